/*
 * Keeps an account's result records and reaches members that only some account classes have. The
 * yearly data is a 1-based array that grows in blocks: PostYearEnd counts the year, widens the
 * array when the count passes its upper index, then posts the record at that count. The journal is
 * a vector whose length tracks TransactionRecordCount. Every recording step returns at once when
 * KeepResultRecords is false. ResetResultRecords opens a calculation and TrimResultRecords closes
 * it.
 */
#include "model/accounts.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <type_traits>


namespace kel {

namespace {

// Size of each growth of the yearly data; a fresh array has indexes 0..20.
constexpr std::size_t kGrowthStep = 20;
constexpr int kMaxIndex = std::numeric_limits<Integer>::max();

template <class T>
void ReDim(std::vector<T>& array, Integer count) {
    if (count < 0) throw std::invalid_argument("Subscript out of range");
    if (count == 0) {
        // Count 0 discards the old records and starts a new 21-slot array; any other count keeps
        // the records that fit.
        array.assign(kGrowthStep + 1, T());
    } else {
        array.resize(static_cast<std::size_t>(count) + 1);
    }
}

template <class T>
Integer Ubound(const std::vector<T>& array) {
    // An array never dimensioned has size 0, so this gives -1.
    return static_cast<Integer>(static_cast<int>(array.size()) - 1);
}

template <class T>
T& At(std::vector<T>& array, Integer index) {
    if (index < 0 || static_cast<std::size_t>(index) >= array.size()) {
        throw std::out_of_range("Subscript out of range");
    }
    return array[static_cast<std::size_t>(index)];
}

// Counters and indexes are 16-bit; running past the top is an overflow, never a wrap.
Integer Increment(Integer value) {
    // Throws rather than wrapping, so a count can never turn negative.
    if (value >= kMaxIndex) throw std::overflow_error("Overflow");
    return static_cast<Integer>(value + 1);
}

Integer GrownBound(Integer count) {
    // Computed in int so the sum cannot wrap before the cap. Example: count 21 gives bound 41.
    int bound = count + static_cast<int>(kGrowthStep);
    return static_cast<Integer>(bound > kMaxIndex ? kMaxIndex : bound);
}

}  // namespace

Account::Account(AccountKind kind, const char* typeWord)
    : PlanObject(typeWord), RecipientIndex(NextRecipientIndex()), kind_(kind) {}

CollectionBase& Account::WizardGetChildCollection(int ChildCollectionIndex) {
    switch (ChildCollectionIndex) {
        case 2:
            return Deposits;
        case 3:
            return Payins;
        case 4:
            return Payouts;
        case 5:
            return Transfers;
        default:
            // Covers index 1 and every index outside 2..5.
            return Beneficiaries;
    }
}

void Account::ReDimYearlyData(Integer Count) { ReDim(yearlyData_, Count); }

Integer Account::UboundYearlyData() const { return Ubound(yearlyData_); }

void Account::PostYearlyData(Integer Index, const YearlyDataRecord& data) { At(yearlyData_, Index) = data; }

void Account::LogJournalEntry(Integer CurrentYear, Currency Amount, const std::string& TheEvent,
                              const std::string& Counterpart) {
    if (!KeepResultRecords) return;
    JournalEntry entry;
    entry.CurrentYear = CurrentYear;
    // A notice's Amount stays empty. A notice in year 0 stays a notice, not a warning.
    if (Amount == kNotEnteredMoney) {
        entry.Kind = JournalEvent::Notice;
    } else {
        entry.Amount = Amount;
        if (CurrentYear == 0) entry.Kind = JournalEvent::Warning;
    }
    entry.Counterpart = Counterpart;
    entry.TheEvent = TheEvent;
    LogJournalEntry(std::move(entry));
}

void Account::LogJournalEntry(JournalEntry entry) {
    if (!KeepResultRecords) return;
    // While the count is 0, leftover entries are dropped first, so the vector's length keeps
    // matching the count.
    if (TransactionRecordCount == 0) journal_.clear();
    TransactionRecordCount = Increment(TransactionRecordCount);
    journal_.push_back(std::move(entry));
    journalStarted_ = true;
}

void Account::PostYearEnd(const YearlyDataRecord& data) {
    if (!KeepResultRecords) return;
    YearEndRecordCount = Increment(YearEndRecordCount);
    const Integer count = YearEndRecordCount;
    // Example: after ResetResultRecords the upper index is 20, so the 21st year grows the array to
    // 0..41.
    if (count > UboundYearlyData()) ReDimYearlyData(GrownBound(count));
    // The year totals are taken from the account, overriding whatever the caller put in those four
    // fields.
    YearlyDataRecord record = data;
    record.YearsIncome = YearsIncome;
    record.YearsReceipts = YearsReceipts;
    record.YearsTaxPayments = YearsTaxPayments;
    record.YearsTransfers = YearsTransfers;
    PostYearlyData(count, record);
}

void Account::ResetResultRecords() {
    if (!KeepResultRecords) return;
    ReDimYearlyData(0);
    YearEndRecordCount = 0;
    journal_.clear();
    TransactionRecordCount = 0;
    // Marks the journal started, so even an empty journal shows its heading.
    journalStarted_ = true;
}

void Account::TrimResultRecords() {
    if (!KeepResultRecords) return;
    // With no year-end records, this gives the fresh 0..20 array rather than a lone slot 0.
    ReDimYearlyData(YearEndRecordCount);
    // Negative counts are treated as 0.
    journal_.resize(static_cast<std::size_t>(std::max<int>(0, TransactionRecordCount)));
    journalStarted_ = true;
}

namespace {

template <class R, class A, class F>
R* MemberOf(A& account, F pick) {
    // As<T> is called only for the matching kind, so the dereference never sees a null pointer.
    switch (account.Kind()) {
        case AccountKind::Asset:
            return pick(*account.template As<ASSET>());
        case AccountKind::Ira:
            return pick(*account.template As<IRA>());
        case AccountKind::Annuity:
            return pick(*account.template As<ANNUITY>());
        case AccountKind::Insurance:
            return pick(*account.template As<INSURANCE>());
        case AccountKind::Pension:
            return pick(*account.template As<PENSION>());
    }
    // Reached only for an AccountKind value not listed above.
    return nullptr;
}

}  // namespace

// For each class the condition picks, at compile time, either the member's address or null, so
// classes without the member still compile. The const overload reuses the non-const one.
#define KEL_MEMBER_ACCESSOR(Func, Type, Member, ...)          \
    Type* Func(Account& account) {                            \
        return MemberOf<Type>(account, [](auto& a) -> Type* { \
            using A = std::remove_reference_t<decltype(a)>;   \
            if constexpr (__VA_ARGS__)                        \
                return &a.Member;                             \
            else                                              \
                return nullptr;                               \
        });                                                   \
    }                                                         \
    const Type* Func(const Account& account) { return Func(const_cast<Account&>(account)); }

KEL_MEMBER_ACCESSOR(SpecificROIOf, Single, SpecificROIForThisAccount, !std::is_same_v<A, PENSION>)
KEL_MEMBER_ACCESSOR(SpecificSDOf, Single, SpecificSDForThisAccountROI, !std::is_same_v<A, PENSION>)
KEL_MEMBER_ACCESSOR(StartingValueOf, Currency, StartingValue,
                    std::is_same_v<A, ASSET> || std::is_same_v<A, IRA> || std::is_same_v<A, ANNUITY>)
KEL_MEMBER_ACCESSOR(ShortfallPayoutRankOf, Integer, ShortfallPayoutRank,
                    std::is_same_v<A, ASSET> || std::is_same_v<A, IRA> || std::is_same_v<A, ANNUITY>)
KEL_MEMBER_ACCESSOR(InitialOwnerOf, std::string, InitialOwner,
                    std::is_same_v<A, ASSET> || std::is_same_v<A, ANNUITY>)
KEL_MEMBER_ACCESSOR(InitialJointOwnerOf, std::string, InitialJointOwner,
                    std::is_same_v<A, ASSET> || std::is_same_v<A, ANNUITY>)
#undef KEL_MEMBER_ACCESSOR

}  // namespace kel
