/*
 * Keeps one calculation's household results: the combined yearly figures and the estate journal.
 * InitializeAllResults records the start year and resets the stores. PostResultRecord adds each
 * account's year into slot year - start + 1, growing the vector as needed and tracking the highest
 * slot posted. CombinedYearlyData cuts the series back to that slot before returning it.
 * LogEstateEntry appends journal rows through PutEstateRow, reading the Amount values -1 and -2 as
 * markers. While KeepRecords is false, posting and logging return at once, but the start year is
 * still recorded.
 */
#include "engine/plan_results.h"

#include <stdexcept>

namespace kel {

namespace {

constexpr std::size_t kGrowthStep = 20;

// Makes index `index` valid, growing by the usual step and keeping what is there.
template <class T>
void GrowFor(std::vector<T>& array, std::size_t index) {
    // Grows only when the index is past the end, and then with 20 spare slots: index 25 in a
    // vector of 21 resizes it to 46. Existing records are kept.
    if (index + 1 > array.size()) array.resize(index + kGrowthStep + 1);
}

}  // namespace

void PLANRESULTS::InitializeAllResults(Integer calculationStartYear) {
    startYear_ = calculationStartYear;
    if (!KeepRecords) return;
    // 21 records: index 0 stays unused and indexes 1 to 20 hold the first twenty plan years.
    combined_.assign(kGrowthStep + 1, YearlyDataRecord());
    estateJournal_.clear();
    estateCount_ = 0;
    estateTotals_ = EstateGraphTotals{};
    lastYearIndex_ = 0;
    complete_ = false;
}

void PLANRESULTS::PostResultRecord(Integer CurrentYear, Currency YearsStartingBalance,
                                   Currency YearsAdditions, Currency YearsExpenses, Currency YearsNetPayout,
                                   Currency YearsEndingBalance, const Account* /*CallerObject*/) {
    if (!KeepRecords) return;
    // With start 2020, year 2020 goes to index 1 and 2019 to index 0. Year 2018 gives -1 and
    // throws.
    const int i = CurrentYear - startYear_ + 1;
    if (i < 0 || i > INT16_MAX) throw std::out_of_range("Subscript out of range");
    const auto index = static_cast<std::size_t>(i);
    GrowFor(combined_, index);
    YearlyDataRecord& sum = combined_[index];
    sum.CurrentYear = CurrentYear;
    sum.YearsStartingBalance += YearsStartingBalance;
    sum.YearsAdditions += YearsAdditions;
    sum.YearsExpenses += YearsExpenses;
    sum.YearsNetPayout += YearsNetPayout;
    sum.YearsEndingBalance += YearsEndingBalance;
    // Remembers the highest slot posted, so that trimming drops the spare growth slots and keeps
    // every posted year.
    if (i > lastYearIndex_) lastYearIndex_ = static_cast<Integer>(i);
}

void PLANRESULTS::PutEstateRow(Integer count, EstateEntry entry) {
    const auto n = static_cast<std::size_t>(count);
    // Rows between the old size and n are created as Blank entries.
    if (estateJournal_.size() < n) estateJournal_.resize(n);
    estateJournal_[n - 1] = std::move(entry);
}

void PLANRESULTS::LogEstateEntry(Integer CurrentYear, Currency Amount, const std::string& TheEvent) {
    if (!KeepRecords) return;
    // The heading branch can add a second row, so the count stops one below INT16_MAX.
    if (estateCount_ >= INT16_MAX - 1) throw std::overflow_error("Overflow");
    ++estateCount_;

    const Currency heading = Currency::FromWhole(-1);
    const Currency note = Currency::FromWhole(-2);
    if (Amount == note) {
        PutEstateRow(estateCount_, {EstateEntry::Kind::Note, CurrentYear, Currency(), TheEvent});
    } else if (Amount != heading) {
        PutEstateRow(estateCount_, {EstateEntry::Kind::Amount, CurrentYear, Amount, TheEvent});
    } else {
        // A heading after earlier rows comes after an empty separator row.
        if (estateCount_ > 1) {
            PutEstateRow(estateCount_, {EstateEntry::Kind::Separator, 0, Currency(), std::string()});
            // The separator took this row, so the heading goes on the next one. With 3 rows
            // before, the separator is row 4 and the heading row 5. A heading with an empty event
            // leaves only the separator.
            if (!TheEvent.empty()) ++estateCount_;
        }
        if (!TheEvent.empty() && CurrentYear >= 0)
            PutEstateRow(estateCount_, {EstateEntry::Kind::Heading, CurrentYear, Currency(), TheEvent});
    }
    // Sets the size to the count, so a row that was counted but not written becomes Blank. An
    // example is a heading with a negative year after earlier rows.
    estateJournal_.resize(static_cast<std::size_t>(estateCount_));
}

void PLANRESULTS::TrimGraphSeries() {
    const auto keep = static_cast<std::size_t>(lastYearIndex_) + 1;
    if (combined_.size() > keep) combined_.resize(keep);
}

const std::vector<YearlyDataRecord>& PLANRESULTS::CombinedYearlyData() {
    TrimGraphSeries();
    return combined_;
}

}  // namespace kel
