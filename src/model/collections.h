// The twelve collection classes. All have the same shape: a CollectionType word and an ordered,
// owning list of members numbered from 1. Members are found by title by scanning (registry.h).
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/host.h"
#include "model/objects.h"

namespace kel {

class ASSET;
class IRA;
class PENSION;
class ANNUITY;
class INSURANCE;

// What every collection offers without knowing its member class (the outline walks an account's
// instruction collections through it).
class CollectionBase {
public:
    explicit CollectionBase(const char* typeWord) : CollectionType(typeWord) {}
    virtual ~CollectionBase() = default;

    virtual int Count() const = 0;
    // 1-based; an index outside 1..Count throws std::out_of_range.
    virtual PlanObject& ItemObject(int index) = 0;
    virtual void Remove(int index) = 0;
    // Creates and appends a member; null on failure (a message went to the host when given one).
    virtual PlanObject* AddNewObject(Host* host = nullptr) = 0;

    std::string CollectionType;
};

// The type word and the class-module text of each collection's member class.
template <class T>
struct CollectionTraits;

#define KEL_COLLECTION_TRAITS(Member, Word, Name)      \
    template <>                                        \
    struct CollectionTraits<Member> {                  \
        static constexpr const char* TypeWord = Word;  \
        static constexpr const char* ClassName = Name; \
    }
KEL_COLLECTION_TRAITS(Parameters, "params", "ParametersCollection");
KEL_COLLECTION_TRAITS(PERSON, "person", "Persons");
KEL_COLLECTION_TRAITS(ANNUITY, "annuity", "Annuities");
KEL_COLLECTION_TRAITS(ASSET, "asset", "Assets");
KEL_COLLECTION_TRAITS(INSURANCE, "insurance", "Insurances");
KEL_COLLECTION_TRAITS(IRA, "ira", "IRAs");
KEL_COLLECTION_TRAITS(PENSION, "pension", "Pensions");
KEL_COLLECTION_TRAITS(BENEFICIARY, "beneficiary", "Beneficiaries");
KEL_COLLECTION_TRAITS(PAYIN, "payin", "Payins");
KEL_COLLECTION_TRAITS(PAYOUT, "payout", "Payouts");
KEL_COLLECTION_TRAITS(TRANSFER, "transfer", "Transfers");
KEL_COLLECTION_TRAITS(DEPOSIT, "deposit", "Deposits");
#undef KEL_COLLECTION_TRAITS

// Shows the message of a failed AddNewItem: "Error # " + the number (with a leading blank when not
// negative) + " was generated in " + "<ClassName> class module." + CR + description.
void ReportAddNewItemFailure(Host* host, const char* className, int number, const std::string& description);

template <class T>
class Collection final : public CollectionBase {
public:
    using value_type = T;
    static constexpr const char* ClassName = CollectionTraits<T>::ClassName;

    Collection() : CollectionBase(CollectionTraits<T>::TypeWord) {}
    Collection(Collection&&) = default;
    Collection& operator=(Collection&&) = default;
    // A deep copy: every member is copied, serial numbers included (a simulation's trials each work
    // on their own copy of the plan).
    Collection(const Collection& other) : CollectionBase(other) {
        items_.reserve(other.items_.size());
        for (const auto& item : other.items_) items_.push_back(std::make_unique<T>(*item));
    }
    Collection& operator=(const Collection&) = delete;

    // Creates a member (running its creation step), appends it and returns it; the collection owns
    // it. The parameters collection never holds more than one member: once it has one, it returns
    // that member instead. On failure the host (if any) shows the error and null is returned.
    T* AddNewItem(Host* host = nullptr) {
        if constexpr (std::is_same_v<T, Parameters>) {
            if (!items_.empty()) return items_.front().get();
        }
        try {
            items_.push_back(std::make_unique<T>());
            return items_.back().get();
        } catch (const ModelError& e) {
            ReportAddNewItemFailure(host, ClassName, e.Number, e.what());
        } catch (const std::bad_alloc&) {
            ReportAddNewItemFailure(host, ClassName, 7, "Out of memory");
        } catch (const std::exception& e) {
            ReportAddNewItemFailure(host, ClassName, 5, e.what());
        }
        return nullptr;
    }

    int Count() const override { return static_cast<int>(items_.size()); }

    T& Item(int index) { return *items_[Checked(index)]; }
    const T& Item(int index) const { return *items_[Checked(index)]; }

    // Later members move down by one.
    void Remove(int index) override {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(Checked(index)));
    }
    void Clear() { items_.clear(); }
    bool Empty() const { return items_.empty(); }

    PlanObject& ItemObject(int index) override { return Item(index); }
    PlanObject* AddNewObject(Host* host = nullptr) override { return AddNewItem(host); }

    // Range-for over the members, in order.
    template <bool Const>
    class Iter {
        using Base = std::conditional_t<Const, typename std::vector<std::unique_ptr<T>>::const_iterator,
                                        typename std::vector<std::unique_ptr<T>>::iterator>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;
        using pointer = std::conditional_t<Const, const T*, T*>;

        Iter() = default;
        explicit Iter(Base it) : it_(it) {}
        reference operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
        Iter& operator++() {
            ++it_;
            return *this;
        }
        Iter operator++(int) {
            Iter old = *this;
            ++it_;
            return old;
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.it_ == b.it_; }

    private:
        Base it_{};
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.cbegin()); }
    const_iterator end() const { return const_iterator(items_.cend()); }

private:
    std::size_t Checked(int index) const {
        if (index < 1 || index > Count()) throw std::out_of_range("Subscript out of range");
        return static_cast<std::size_t>(index - 1);
    }

    std::vector<std::unique_ptr<T>> items_;
};

using ParametersCollection = Collection<Parameters>;
using Persons = Collection<PERSON>;
using Annuities = Collection<ANNUITY>;
using Assets = Collection<ASSET>;
using Insurances = Collection<INSURANCE>;
using IRAs = Collection<IRA>;
using Pensions = Collection<PENSION>;
using Beneficiaries = Collection<BENEFICIARY>;
using Payins = Collection<PAYIN>;
using Payouts = Collection<PAYOUT>;
using Transfers = Collection<TRANSFER>;
using Deposits = Collection<DEPOSIT>;

}  // namespace kel
