#include "engine/plan_results.h"

#include <stdexcept>

#include "core/formats.h"

namespace kel {

namespace {

constexpr std::size_t kGrowthStep = 20;
const std::string kEstateHeader = "Year\tAmount\tEvent";
const std::string kCombinedHeader =
    "Year\tStart Balance\tTotal Additions\tTotal Deletions\tRetiree Payout\tEnd Balance";

template <class T>
void Fresh(std::vector<T>& array) {
    array.assign(kGrowthStep + 1, T());
}

// Makes index `index` valid, growing by the usual step and keeping what is there.
template <class T>
void GrowFor(std::vector<T>& array, std::size_t index) {
    if (index + 1 > array.size()) array.resize(index + kGrowthStep + 1);
}

}  // namespace

void PLANRESULTS::InitializeAllResults(Integer calculationStartYear) {
    startYear_ = calculationStartYear;
    if (!KeepRecords) return;
    Fresh(yearLabels_);
    Fresh(combined_);
    Fresh(estateJournal_);
    estateCount_ = 0;
    estateTotals_ = EstateGraphTotals{};
    lastYearIndex_ = 0;
    // One object serves every trial of a simulation: rows built for an earlier result are stale.
    rows_.clear();
    rowsBuilt_ = false;
    complete_ = false;
}

void PLANRESULTS::PostResultRecord(Integer CurrentYear, Currency YearsStartingBalance,
                                   Currency YearsAdditions, Currency YearsExpenses, Currency YearsNetPayout,
                                   Currency YearsEndingBalance, const Account* /*CallerObject*/) {
    if (!KeepRecords) return;
    const int i = CurrentYear - startYear_ + 1;
    if (i < 0 || i > INT16_MAX) throw std::out_of_range("Subscript out of range");
    const auto index = static_cast<std::size_t>(i);
    GrowFor(yearLabels_, index);
    GrowFor(combined_, index);
    YearlyDataRecord sum = combined_[index];
    sum.CurrentYear = CurrentYear;
    sum.YearsStartingBalance += YearsStartingBalance;
    sum.YearsAdditions += YearsAdditions;
    sum.YearsExpenses += YearsExpenses;
    sum.YearsNetPayout += YearsNetPayout;
    sum.YearsEndingBalance += YearsEndingBalance;
    combined_[index] = sum;
    yearLabels_[index] = std::to_string(CurrentYear);
    if (i > lastYearIndex_) lastYearIndex_ = static_cast<Integer>(i);
}

void PLANRESULTS::LogEstateEntry(Integer CurrentYear, Currency Amount, const std::string& TheEvent) {
    if (!KeepRecords) return;
    if (estateJournal_.empty()) Fresh(estateJournal_);
    if (estateCount_ == 0) estateJournal_[0] = kEstateHeader;
    if (estateCount_ >= INT16_MAX - 1) throw std::overflow_error("Overflow");
    ++estateCount_;
    auto count = static_cast<std::size_t>(estateCount_);
    if (estateJournal_.size() < count + 2) estateJournal_.resize(count + kGrowthStep + 1);

    const Currency heading = Currency::FromWhole(-1);
    const Currency note = Currency::FromWhole(-2);
    if (Amount == note) {
        estateJournal_[count] = " \t \t" + TheEvent;
        return;
    }
    if (Amount != heading) {
        estateJournal_[count] = std::to_string(CurrentYear) + "\t" + FormatMoney(Amount) + "\t" + TheEvent;
        return;
    }
    if (estateCount_ > 1) {
        estateJournal_[count] = " \t \t ";
        if (!TheEvent.empty()) {
            ++estateCount_;
            count = static_cast<std::size_t>(estateCount_);
            GrowFor(estateJournal_, count);
        }
    }
    if (!TheEvent.empty() && CurrentYear >= 0) {
        const std::string year = CurrentYear == 0 ? std::string(" ") : std::to_string(CurrentYear);
        estateJournal_[count] = year + "\t" + kNoAmountText + "\t" + TheEvent;
    }
}

const std::vector<std::string>& PLANRESULTS::AllResultRows(bool calculationIsComplete) {
    if (rowsBuilt_ && rowsBuiltComplete_ == calculationIsComplete) return rows_;
    rowsBuilt_ = true;
    rowsBuiltComplete_ = calculationIsComplete;
    rows_.assign(static_cast<std::size_t>(calculationIsComplete ? lastYearIndex_ : 2) + 1, std::string());
    rows_[0] = kCombinedHeader;
    if (calculationIsComplete) {
        for (std::size_t i = 1; i < rows_.size(); ++i) {
            const YearlyDataRecord& r = i < combined_.size() ? combined_[i] : YearlyDataRecord{};
            rows_[i] = std::to_string(r.CurrentYear) + "\t" + FormatMoney(r.YearsStartingBalance) + "\t" +
                       FormatMoney(r.YearsAdditions) + "\t" + FormatMoney(r.YearsExpenses) + "\t" +
                       FormatMoney(r.YearsNetPayout) + "\t" + FormatMoney(r.YearsEndingBalance);
        }
    } else {
        rows_[1] = "N/A\tN/A\tN/A\tN/A\tN/A\tN/A";
    }
    gridColumns_ = 6;
    return rows_;
}

std::vector<std::string> PLANRESULTS::EstateRows() {
    estateJournal_.resize(static_cast<std::size_t>(estateCount_) + 2);
    return estateJournal_;
}

void PLANRESULTS::TrimGraphSeries() {
    const auto keep = static_cast<std::size_t>(lastYearIndex_) + 1;
    if (yearLabels_.size() > keep) yearLabels_.resize(keep);
    if (combined_.size() > keep) combined_.resize(keep);
}

const std::vector<std::string>& PLANRESULTS::YearLabels() {
    TrimGraphSeries();
    return yearLabels_;
}

const std::vector<YearlyDataRecord>& PLANRESULTS::CombinedYearlyData() {
    TrimGraphSeries();
    return combined_;
}

}  // namespace kel
