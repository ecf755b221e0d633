// Two plans side by side: by calendar year both plans' end balance and net payout with the
// difference B - A, both ending estates and estate distributions, and, when both were simulated
// with the same trials and seed, the share of trials funded every year and the final estate's
// percentiles. The command line's `compare` and the desktop's "Plan Comparison" window show these
// same tables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/currency.h"
#include "engine/plan_results.h"
#include "model/plan.h"
#include "montecarlo/simulation_summary.h"
#include "present/print_document.h"
#include "present/result_tables.h"
#include "present/results_view.h"

namespace kel {

// The estate distribution's lines as reports list them.
struct EstateTotalLine {
    const char* caption;
    const char* key;
    Currency EstateGraphTotals::*member;
};
inline constexpr EstateTotalLine kEstateTotalLines[] = {
    {"Estate Taxes:", "PieChartTaxAmount", &EstateGraphTotals::PieChartTaxAmount},
    {"After Tax Inheritance:", "PieChartAfterTaxAmount", &EstateGraphTotals::PieChartAfterTaxAmount},
    {"Tax Free Gifts:", "PieChartGiftAmount", &EstateGraphTotals::PieChartGiftAmount},
    {"Insurance Payout:", "PieChartInsurancePayout", &EstateGraphTotals::PieChartInsurancePayout},
};

inline const std::string kPlanComparisonTitle = "Plan Comparison";
inline const std::string kCompareCommandCaption = "Compare With Another Plan...";
inline const std::string kCalculateBeforeComparing =
    "You must do a calculation with the current data before you can compare it with another plan.";

// The figures of one plan that a comparison shows.
struct ComparedPlan {
    std::string label;  // "A" or "B"
    // The calculation reached its end: only then are there an ending estate and estate totals.
    bool complete = false;
    // The combined results by calendar year (a completed calculation only).
    std::map<int, YearlyDataRecord> years;
    Currency endingEstate;
    EstateGraphTotals totals;
    // After a simulation.
    bool simulated = false;
    bool simulationComplete = false;
    int trials = 0;
    int seed = 0;
    int trialsRun = 0;
    SimulationSummary summary;

    std::optional<Currency> EndingEstate() const {
        return complete ? std::optional<Currency>(endingEstate) : std::nullopt;
    }
    std::optional<Currency> Total(Currency EstateGraphTotals::*member) const {
        return complete ? std::optional<Currency>(totals.*member) : std::nullopt;
    }
};

// Takes the figures of a plan just calculated: its combined years, ending estate and estate
// totals, in today's dollars of the plan's own start year when asked (the ending estate and the
// totals divided by the index of the ending estate's year).
void TakeCalculatedFigures(ComparedPlan& side, Plan& plan, bool complete, Currency endingEstate,
                           bool todaysDollars);
// Takes the figures of the plan's simulation (its Trials and Seed, the trials run and their
// summary, in real terms when asked).
void TakeSimulationFigures(ComparedPlan& side, Plan& plan, bool simulationComplete, bool todaysDollars);

// A plan's record of a calendar year; null when the plan has no such year.
const YearlyDataRecord* ComparedYear(const ComparedPlan& side, int year);

// The years of either plan, in order.
std::vector<int> ComparedYears(const ComparedPlan& a, const ComparedPlan& b);

// "Year", "A End Balance", "A Net Payout", "B End Balance", "B Net Payout", "End Balance B - A",
// "Net Payout B - A", then one row per year; a blank where a plan has no such year.
ResultTable ComparisonYearsTable(const ComparedPlan& a, const ComparedPlan& b);
// "", "A", "B", "B - A", then the ending estate of the principals and the estate distribution.
ResultTable ComparisonEstateTable(const ComparedPlan& a, const ComparedPlan& b);
// "", "A", "B", "B - A", then the share of trials funded every year (the difference in points)
// and the final estate's percentiles; blanks for a plan not simulated.
ResultTable ComparisonSimulationTable(const ComparedPlan& a, const ComparedPlan& b);
// Both plans were simulated with the same number of trials and the same seed.
bool SimulationsComparable(const ComparedPlan& a, const ComparedPlan& b);

// The share of trials funded every year; none without trials.
std::optional<double> FundedShare(const ComparedPlan& side);
std::optional<Currency> EstatePercentileOf(const ComparedPlan& side, int percentile);

// A difference of two shares in percentage points, one decimal where it needs one: "+5 points",
// "-2.5 points", "0 points".
std::string PointsText(double difference);

// The line graph of both plans' end balances in thousands over the years of either plan; a plan
// without a year counts 0 there. Nothing with fewer than two years.
std::optional<YearlyGraph> ComparisonGraph(const ComparedPlan& a, const ComparedPlan& b);

// "Plan Comparison - A: Retire at 65 and B: Retire at 67, differences B - A, in nominal dollars".
std::string ComparisonHeading(const std::string& titleA, const std::string& titleB, const std::string& dollarsPhrase);

// The comparison as printed: its heading, the graph of both end balances, the years, the estates
// and, when both simulations are comparable, the simulations.
PrintDocument ComparisonPrintDocument(const PrintRequest& request, const std::string& heading, const ComparedPlan& a,
                                      const ComparedPlan& b);

}  // namespace kel
