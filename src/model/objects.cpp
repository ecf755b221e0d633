/*
 * Gives each PERSON a serial from a process-wide atomic counter, and keeps per-person running
 * totals of yearly premiums and bequeaths keyed by recipient serial. Each total lives in a
 * RecipientTable holding a shared, sorted, duplicate-free list of covered serials, plus a vector
 * of (serial, amount) cells sorted by serial and created on first add. Every read, add or clear
 * throws std::out_of_range for a serial outside the covered list. Dimensioning replaces that list
 * and drops all cells, so it must come before any adds.
 */
#include "model/objects.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

namespace kel {

namespace {
// Starts at 0 and serials are issued as the incremented value, so the first serial is 1 and
// RecipientIndexCount returns the last one issued.
std::atomic<RecipientSerial> recipientCounter{0};
constexpr RecipientSerial kMaxRecipientIndex = std::numeric_limits<RecipientSerial>::max();
}  // namespace

RecipientSerial NextRecipientIndex() {
    // On failure compare_exchange_weak reloads the current value, so the overflow check reruns on
    // the fresh value. The counter therefore never passes the maximum of RecipientSerial.
    RecipientSerial current = recipientCounter.load();
    do {
        if (current >= kMaxRecipientIndex) throw ModelError(6, "Overflow");
    } while (!recipientCounter.compare_exchange_weak(current, current + 1));
    return current + 1;
}

RecipientSerial RecipientIndexCount() { return recipientCounter.load(); }

// Every construction through this constructor takes the next serial from the shared counter.
PERSON::PERSON() : PlanObject(type_word::Person), RecipientIndex(NextRecipientIndex()) {}

namespace {

// Sorting and removing duplicates let RequireCovered use binary_search. For example, {5, 2, 5}
// becomes {2, 5}.
std::shared_ptr<const std::vector<RecipientSerial>> SortedRecipients(std::vector<RecipientSerial> list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return std::make_shared<const std::vector<RecipientSerial>>(std::move(list));
}

bool CellBefore(const std::pair<RecipientSerial, Currency>& cell, RecipientSerial index) { return cell.first < index; }

}  // namespace

// A table that was never dimensioned covers nothing, so every access to it throws.
const std::vector<RecipientSerial>& PERSON::RecipientTable::Covered() const {
    static const std::vector<RecipientSerial> none;
    return covered ? *covered : none;
}

void PERSON::RecipientTable::RequireCovered(RecipientSerial index) const {
    const std::vector<RecipientSerial>& list = Covered();
    if (!std::binary_search(list.begin(), list.end(), index)) throw std::out_of_range("Subscript out of range");
}

// Never inserts; a covered serial with no cell reads as zero.
Currency PERSON::RecipientTable::Get(RecipientSerial index) const {
    RequireCovered(index);
    const auto it = std::lower_bound(cells.begin(), cells.end(), index, CellBefore);
    return it != cells.end() && it->first == index ? it->second : Currency();
}

Currency& PERSON::RecipientTable::Cell(RecipientSerial index) {
    RequireCovered(index);
    auto it = std::lower_bound(cells.begin(), cells.end(), index, CellBefore);
    // Inserting at the lower_bound position keeps the cells sorted. The returned reference stays
    // valid only until the next insertion into the same vector.
    if (it == cells.end() || it->first != index) it = cells.insert(it, {index, Currency()});
    return it->second;
}

// Zeroes the cell but keeps it, so the serial still appears in YearlyGiftRecipients.
void PERSON::RecipientTable::Clear(RecipientSerial index) {
    RequireCovered(index);
    const auto it = std::lower_bound(cells.begin(), cells.end(), index, CellBefore);
    if (it != cells.end() && it->first == index) it->second = Currency();
}

// A plain running sum with no recipient and no range check.
void PERSON::AddToCumulative2001TaxActGifts(Currency amount) { TotalCumulative2001TaxActGifts += amount; }

void PERSON::ClearTheCumulativeYearlyPremiums(RecipientSerial index) { cumulativeYearlyPremiums_.Clear(index); }

void PERSON::ClearTheCumulativeYearlyBequeaths(RecipientSerial index) { cumulativeYearlyBequeaths_.Clear(index); }

Currency PERSON::GetTheCumulativeYearlyPremiums(RecipientSerial index) const {
    return cumulativeYearlyPremiums_.Get(index);
}

Currency PERSON::GetTheCumulativeYearlyBequeaths(RecipientSerial index) const {
    return cumulativeYearlyBequeaths_.Get(index);
}

void PERSON::AddToCumulativeYearlyPremiums(RecipientSerial index, Currency amount) {
    cumulativeYearlyPremiums_.Cell(index) += amount;
}

void PERSON::AddToCumulativeYearlyBequeaths(RecipientSerial index, Currency amount) {
    cumulativeYearlyBequeaths_.Cell(index) += amount;
}

// The by-value list is sorted and deduplicated before it is shared.
void PERSON::DimensionCumulativeYearlyPremiums(std::vector<RecipientSerial> recipients) {
    DimensionCumulativeYearlyPremiums(SortedRecipients(std::move(recipients)));
}

void PERSON::DimensionCumulativeYearlyBequeaths(std::vector<RecipientSerial> recipients) {
    DimensionCumulativeYearlyBequeaths(SortedRecipients(std::move(recipients)));
}

// Accepts a list already shared and is trusted to be sorted, since this overload does not sort it.
// Any earlier totals are discarded.
void PERSON::DimensionCumulativeYearlyPremiums(std::shared_ptr<const std::vector<RecipientSerial>> recipients) {
    cumulativeYearlyPremiums_.covered = std::move(recipients);
    cumulativeYearlyPremiums_.cells.clear();
}

void PERSON::DimensionCumulativeYearlyBequeaths(std::shared_ptr<const std::vector<RecipientSerial>> recipients) {
    cumulativeYearlyBequeaths_.covered = std::move(recipients);
    cumulativeYearlyBequeaths_.cells.clear();
}

// Returns the sorted union of serials that have a cell in either table, including cells that were
// cleared to zero.
std::vector<RecipientSerial> PERSON::YearlyGiftRecipients() const {
    std::vector<RecipientSerial> both;
    both.reserve(cumulativeYearlyBequeaths_.cells.size() + cumulativeYearlyPremiums_.cells.size());
    for (const auto& cell : cumulativeYearlyBequeaths_.cells) both.push_back(cell.first);
    for (const auto& cell : cumulativeYearlyPremiums_.cells) both.push_back(cell.first);
    std::sort(both.begin(), both.end());
    both.erase(std::unique(both.begin(), both.end()), both.end());
    return both;
}

}  // namespace kel
