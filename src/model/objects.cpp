#include "model/objects.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace kel {

namespace {
std::atomic<RecipientSerial> recipientCounter{0};
constexpr RecipientSerial kMaxRecipientIndex = std::numeric_limits<RecipientSerial>::max();
}  // namespace

RecipientSerial NextRecipientIndex() {
    RecipientSerial current = recipientCounter.load();
    do {
        if (current >= kMaxRecipientIndex) throw ModelError(6, "Overflow");
    } while (!recipientCounter.compare_exchange_weak(current, current + 1));
    return current + 1;
}

RecipientSerial RecipientIndexCount() { return recipientCounter.load(); }

PERSON::PERSON() : PlanObject(type_word::Person), RecipientIndex(NextRecipientIndex()) {}

void PERSON::RecipientTable::Dimension(std::vector<RecipientSerial> list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    recipients = std::move(list);
    amounts.assign(recipients.size(), Currency());
}

std::size_t PERSON::RecipientTable::Slot(RecipientSerial index) const {
    const auto it = std::lower_bound(recipients.begin(), recipients.end(), index);
    if (it == recipients.end() || *it != index) throw std::out_of_range("Subscript out of range");
    return static_cast<std::size_t>(it - recipients.begin());
}

void PERSON::AddToCumulative2001TaxActGifts(Currency amount) { TotalCumulative2001TaxActGifts += amount; }

void PERSON::ClearTheCumulativeYearlyPremiums(RecipientSerial index) {
    cumulativeYearlyPremiums_.amounts[cumulativeYearlyPremiums_.Slot(index)] = Currency();
}

void PERSON::ClearTheCumulativeYearlyBequeaths(RecipientSerial index) {
    cumulativeYearlyBequeaths_.amounts[cumulativeYearlyBequeaths_.Slot(index)] = Currency();
}

Currency PERSON::GetTheCumulativeYearlyPremiums(RecipientSerial index) const {
    return cumulativeYearlyPremiums_.amounts[cumulativeYearlyPremiums_.Slot(index)];
}

Currency PERSON::GetTheCumulativeYearlyBequeaths(RecipientSerial index) const {
    return cumulativeYearlyBequeaths_.amounts[cumulativeYearlyBequeaths_.Slot(index)];
}

void PERSON::AddToCumulativeYearlyPremiums(RecipientSerial index, Currency amount) {
    cumulativeYearlyPremiums_.amounts[cumulativeYearlyPremiums_.Slot(index)] += amount;
}

void PERSON::AddToCumulativeYearlyBequeaths(RecipientSerial index, Currency amount) {
    cumulativeYearlyBequeaths_.amounts[cumulativeYearlyBequeaths_.Slot(index)] += amount;
}

void PERSON::DimensionCumulativeYearlyPremiums(std::vector<RecipientSerial> recipients) {
    cumulativeYearlyPremiums_.Dimension(std::move(recipients));
}

void PERSON::DimensionCumulativeYearlyBequeaths(std::vector<RecipientSerial> recipients) {
    cumulativeYearlyBequeaths_.Dimension(std::move(recipients));
}

}  // namespace kel
