#include "cli/dollars.h"

#include "core/formats.h"
#include "model/number_entry.h"

namespace kel::cli {

CostOfLivingIndex CostOfLivingIndex::ForPlan(const Plan& plan) {
    const Parameters* p = plan.Params();
    if (p == nullptr) return {0, 0};
    const Single rate = p->CostOfLivingAdjustment == kNotEnteredRate ? 0.0f : p->CostOfLivingAdjustment;
    return {p->PlanCalculationStartYear, rate};
}

double CostOfLivingIndex::At(int year) const {
    // Year by year, as the buying power grows: (1 + the year's rate) times the year before.
    double index = 1.0;
    for (int y = startYear_ + 1; y <= year; ++y) index *= 1.0 + static_cast<double>(rate_);
    return index;
}

Currency CostOfLivingIndex::InTodaysDollars(Currency nominal, int year) const { return nominal / At(year); }

YearlyDataRecord RecordInTodaysDollars(const YearlyDataRecord& record, const CostOfLivingIndex& index) {
    const int year = record.CurrentYear;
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

std::string TodaysDollarsNote(const CostOfLivingIndex& index) {
    const std::string rate = FormatPercent(index.Rate());
    return "Amounts in today's dollars of " + std::to_string(index.StartYear()) +
           ": the combined results, the account tables and the ending estate are divided by the cost of "
           "living "
           "index of their year (" +
           (rate.empty() ? std::string("0%") : rate) + " a year from " + std::to_string(index.StartYear()) +
           "). The journals and the estate distribution keep their nominal amounts.";
}

}  // namespace kel::cli
