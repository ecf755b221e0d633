// Today's dollars: amounts of later plan years divided by the cost-of-living index of their year,
// so that a plan's years can be compared at the buying power of its start year. The command-line
// tool, the results windows, printing and the workbook all divide the records' exact amounts by
// this one rule and round only when a table shows them.
#pragma once

#include <string>
#include <vector>

#include "core/currency.h"
#include "core/numbers.h"
#include "engine/plan_results.h"
#include "model/accounts.h"
#include "model/plan.h"

namespace kel {

class MonteCarlo;

// The cost-of-living index of the plan's years: 1 in the start year (and before it), raised in
// every later year by that year's cost-of-living rate, compounding the way the calculation raises
// the household's buying power. A plain calculation's rate is the plan's CostOfLivingAdjustment
// every year.
class CostOfLivingIndex {
public:
    CostOfLivingIndex(Integer startYear, Single rate) : startYear_(startYear), rate_(rate) {}
    // The plan's start year and cost-of-living rate (0 while not entered), as the calculation left
    // them.
    static CostOfLivingIndex ForPlan(const Plan& plan);

    Integer StartYear() const { return startYear_; }
    Single Rate() const { return rate_; }

    double At(int year) const;
    // The amount of `year` in start-year dollars.
    Currency InTodaysDollars(Currency nominal, int year) const;

private:
    Integer startYear_;
    Single rate_;
};

// A year's record with every amount in today's dollars: each exact amount is divided by its
// year's index before it is shown.
YearlyDataRecord RecordInTodaysDollars(const YearlyDataRecord& record, const CostOfLivingIndex& index);
// Every record of a list converted alike (a record of year 0, such as an unused first slot, stays
// as it is).
std::vector<YearlyDataRecord> RecordsInTodaysDollars(std::vector<YearlyDataRecord> records,
                                                     const CostOfLivingIndex& index);

// The year the ending estate is taken: the year before the last plan year of a calculation that
// reached its end, never before the start year; the start year otherwise.
int EndingEstateYear(Plan& plan, bool calculationIsComplete);

// The estate distribution's amounts in dollars of the ending estate's year.
EstateGraphTotals EstateTotalsInTodaysDollars(const EstateGraphTotals& totals, const CostOfLivingIndex& index,
                                              int year);

// A simulation's results in real terms: each trial's ending estate divided by that trial's own
// cost-of-living index at its end (the inflation it drew), in whole units rounded down as the
// nominal results are; each trial keeps its first year short of the payout. The copy's tables are
// built by PopulateMonteCarloGrid like the original's.
MonteCarlo SimulationInTodaysDollars(const MonteCarlo& results);

// The line a report in today's dollars starts with.
std::string TodaysDollarsNote(const CostOfLivingIndex& index);

// What a heading adds to say which amounts are shown: "in today's dollars of 2026" or
// "in nominal dollars".
std::string DollarsShownPhrase(bool todaysDollars, const CostOfLivingIndex& index);

// The line a simulation in today's dollars starts with.
std::string SimulationTodaysDollarsNote(const CostOfLivingIndex& index);

// The line a printed window or a workbook sheet in today's dollars starts with: "Amounts in
// today's dollars of 2026 (3% a year); journals in nominal dollars".
std::string TodaysDollarsPrintedLine(const CostOfLivingIndex& index);

inline const std::string kTodaysDollarsCaption = "Today's dollars";

}  // namespace kel
