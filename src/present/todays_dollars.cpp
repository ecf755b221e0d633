/*
 * Turns nominal plan amounts into start-year dollars by dividing them by a cost-of-living index
 * that compounds the plan's one rate from its start year. Records and estate totals are divided by
 * the index of their own year. A simulation is converted trial by trial with the index each trial
 * stored. The note and phrase functions give the text that tells the reader which dollars are
 * shown.
 */
#include "present/todays_dollars.h"

#include <algorithm>

#include "core/formats.h"
#include "model/number_entry.h"
#include "montecarlo/monte_carlo.h"

namespace kel {

CostOfLivingIndex CostOfLivingIndex::ForPlan(const Plan& plan) {
    const Parameters* p = plan.Params();
    // A plan without parameters gets start year 0 and rate 0, so At gives 1 for every year and
    // nothing changes.
    if (p == nullptr) return {0, 0};
    // The not-entered sentinel counts as a rate of 0, which keeps the index at 1.
    const Single rate = p->CostOfLivingAdjustment == kNotEnteredRate ? 0.0f : p->CostOfLivingAdjustment;
    return {p->PlanCalculationStartYear, rate};
}

double CostOfLivingIndex::At(int year) const {
    // Year by year, as the buying power grows: (1 + the year's rate) times the year before.
    double index = 1.0;
    // Years at or before the start year skip the loop and stay at 1. For example, with start 2026
    // and a 3% rate, 2028 gives 1.03 × 1.03 = 1.0609.
    for (int y = startYear_ + 1; y <= year; ++y) index *= 1.0 + static_cast<double>(rate_);
    return index;
}

// At that index, 106,090 nominal in 2028 becomes 100,000 in 2026 dollars.
Currency CostOfLivingIndex::InTodaysDollars(Currency nominal, int year) const { return nominal / At(year); }

YearlyDataRecord RecordInTodaysDollars(const YearlyDataRecord& record, const CostOfLivingIndex& index) {
    const int year = record.CurrentYear;
    // The copy keeps the record's year and its other fields; only the nine amounts below are
    // divided, each by the index of the record's own year.
    YearlyDataRecord r = record;
    r.YearsStartingBalance = index.InTodaysDollars(record.YearsStartingBalance, year);
    r.YearsAdditions = index.InTodaysDollars(record.YearsAdditions, year);
    r.YearsExpenses = index.InTodaysDollars(record.YearsExpenses, year);
    r.YearsNetPayout = index.InTodaysDollars(record.YearsNetPayout, year);
    r.YearsEndingBalance = index.InTodaysDollars(record.YearsEndingBalance, year);
    r.YearsIncome = index.InTodaysDollars(record.YearsIncome, year);
    r.YearsReceipts = index.InTodaysDollars(record.YearsReceipts, year);
    r.YearsTaxPayments = index.InTodaysDollars(record.YearsTaxPayments, year);
    r.YearsTransfers = index.InTodaysDollars(record.YearsTransfers, year);
    return r;
}

std::vector<YearlyDataRecord> RecordsInTodaysDollars(std::vector<YearlyDataRecord> records,
                                                     const CostOfLivingIndex& index) {
    for (YearlyDataRecord& r : records)
        if (r.CurrentYear != 0) r = RecordInTodaysDollars(r, index);
    return records;
}

int EndingEstateYear(Plan& plan, bool calculationIsComplete) {
    const Parameters* params = plan.Params();
    const int start = params != nullptr ? params->PlanCalculationStartYear : 0;
    // Without a finished calculation the start year is used, where the index is 1, so the estate
    // keeps its nominal amounts.
    if (!calculationIsComplete || !plan.PlanResults) return start;
    const auto& data = plan.PlanResults->CombinedYearlyData();
    const int last = plan.PlanResults->LastYearIndex();
    // The last-year index must be positive and within the combined data, or the start year is
    // used.
    if (last <= 0 || last >= static_cast<int>(data.size())) return start;
    // The ending estate is taken a year before the last record's year: a last record of 2060 gives
    // 2059, but never earlier than the start year.
    return std::max(start, data[static_cast<std::size_t>(last)].CurrentYear - 1);
}

EstateGraphTotals EstateTotalsInTodaysDollars(const EstateGraphTotals& totals, const CostOfLivingIndex& index,
                                              int year) {
    EstateGraphTotals t = totals;
    t.PieChartTaxAmount = index.InTodaysDollars(totals.PieChartTaxAmount, year);
    t.PieChartAfterTaxAmount = index.InTodaysDollars(totals.PieChartAfterTaxAmount, year);
    t.PieChartGiftAmount = index.InTodaysDollars(totals.PieChartGiftAmount, year);
    t.PieChartInsurancePayout = index.InTodaysDollars(totals.PieChartInsurancePayout, year);
    return t;
}

MonteCarlo SimulationInTodaysDollars(const MonteCarlo& results) {
    MonteCarlo real;
    const std::vector<Currency> estates = results.Results();
    const std::vector<Integer>& shortfalls = results.FirstShortfallYears();
    const std::vector<double>& indexes = results.CostOfLivingIndexes();
    for (std::size_t i = 0; i < estates.size(); ++i) {
        // A trial with no stored index, or one not above 0, is divided by 1, so it keeps its
        // nominal estate and no division by zero occurs.
        const double index = i < indexes.size() && indexes[i] > 0 ? indexes[i] : 1.0;
        // A trial past the end of the shortfall list is logged with 0 as its first shortfall year.
        real.LogMonteCarloIteration(estates[i] / index, i < shortfalls.size() ? shortfalls[i] : 0, 1.0);
    }
    return real;
}

std::string TodaysDollarsNote(const CostOfLivingIndex& index) {
    // When FormatPercent returns empty text, the note shows "0%" in its place.
    const std::string rate = FormatPercent(index.Rate());
    return "Amounts in today's dollars of " + std::to_string(index.StartYear()) +
           ": the combined results, the account tables and the ending estate are divided by the cost of "
           "living "
           "index of their year (" +
           (rate.empty() ? std::string("0%") : rate) + " a year from " + std::to_string(index.StartYear()) +
           "). The journals and the estate distribution keep their nominal amounts.";
}

std::string SimulationTodaysDollarsNote(const CostOfLivingIndex& index) {
    return "Ending estates in today's dollars of " + std::to_string(index.StartYear()) +
           ": each trial's divided by its own cost of living index, from the inflation it drew; the "
           "target by the plan's index.";
}

std::string TodaysDollarsPrintedLine(const CostOfLivingIndex& index) {
    const std::string rate = FormatPercent(index.Rate());
    return "Amounts in today's dollars of " + std::to_string(index.StartYear()) + " (" +
           (rate.empty() ? std::string("0%") : rate) + " a year); journals in nominal dollars";
}

std::string DollarsShownPhrase(bool todaysDollars, const CostOfLivingIndex& index) {
    // The nominal phrase does not use the index at all.
    if (!todaysDollars) return "in nominal dollars";
    return "in today's dollars of " + std::to_string(index.StartYear());
}

}  // namespace kel
