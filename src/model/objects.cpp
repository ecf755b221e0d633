#include "model/objects.h"

#include <atomic>
#include <limits>

namespace kel {

namespace {
std::atomic<int> recipientCounter{0};
constexpr int kMaxRecipientIndex = std::numeric_limits<Integer>::max();

void CheckRecipientIndex(const std::vector<Currency>& table, Integer index) {
    if (index < 1 || static_cast<std::size_t>(index) >= table.size()) {
        throw std::out_of_range("Subscript out of range");
    }
}
}  // namespace

Integer NextRecipientIndex() {
    int current = recipientCounter.load();
    do {
        if (current >= kMaxRecipientIndex) throw ModelError(6, "Overflow");
    } while (!recipientCounter.compare_exchange_weak(current, current + 1));
    return static_cast<Integer>(current + 1);
}

Integer RecipientIndexCount() { return static_cast<Integer>(recipientCounter.load()); }

PERSON::PERSON() : PlanObject(type_word::Person), RecipientIndex(NextRecipientIndex()) {}

void PERSON::AddToCumulative2001TaxActGifts(Currency amount) { TotalCumulative2001TaxActGifts += amount; }

void PERSON::ClearTheCumulativeYearlyPremiums(Integer index) {
    CheckRecipientIndex(cumulativeYearlyPremiums_, index);
    cumulativeYearlyPremiums_[static_cast<std::size_t>(index)] = Currency();
}

void PERSON::ClearTheCumulativeYearlyBequeaths(Integer index) {
    CheckRecipientIndex(cumulativeYearlyBequeaths_, index);
    cumulativeYearlyBequeaths_[static_cast<std::size_t>(index)] = Currency();
}

Currency PERSON::GetTheCumulativeYearlyPremiums(Integer index) const {
    CheckRecipientIndex(cumulativeYearlyPremiums_, index);
    return cumulativeYearlyPremiums_[static_cast<std::size_t>(index)];
}

Currency PERSON::GetTheCumulativeYearlyBequeaths(Integer index) const {
    CheckRecipientIndex(cumulativeYearlyBequeaths_, index);
    return cumulativeYearlyBequeaths_[static_cast<std::size_t>(index)];
}

void PERSON::AddToCumulativeYearlyPremiums(Integer index, Currency amount) {
    CheckRecipientIndex(cumulativeYearlyPremiums_, index);
    cumulativeYearlyPremiums_[static_cast<std::size_t>(index)] += amount;
}

void PERSON::AddToCumulativeYearlyBequeaths(Integer index, Currency amount) {
    CheckRecipientIndex(cumulativeYearlyBequeaths_, index);
    cumulativeYearlyBequeaths_[static_cast<std::size_t>(index)] += amount;
}

void PERSON::DimensionCumulativeYearlyPremiums(Integer count) {
    cumulativeYearlyPremiums_.assign(static_cast<std::size_t>(count < 0 ? 0 : count) + 1, Currency());
}

void PERSON::DimensionCumulativeYearlyBequeaths(Integer count) {
    cumulativeYearlyBequeaths_.assign(static_cast<std::size_t>(count < 0 ? 0 : count) + 1, Currency());
}

}  // namespace kel
