/*
 * Works out what each results window shows, without any widget: the title picks a window kind, and
 * the kind picks the frames, the table rows with their grid layout, and the graph. ResultRowsFor
 * and ResultGraphFor find the plan object named by the title and read its results; when the source
 * asks for today's dollars they pass the yearly records, the estate totals or the simulation
 * through a cost-of-living conversion first. FillGridFromRows then turns the rows into columns and
 * cells for the grid kind. The Monte Carlo table rebuilds its tables on the shown simulation
 * before reading them. The nominal histogram reads the plan's bins as they stand, so the table
 * should be built before the graph.
 */
#include "present/results_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/formats.h"
#include "core/numbers.h"
#include "engine/plan_results.h"
#include "model/registry.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/simulation_summary.h"
#include "present/todays_dollars.h"

namespace kel {

// Titles are compared exactly. Any other string, an empty one included, is taken as an account's
// title; if no account has that title, the later lookup finds nothing and the window gets empty
// results.
ResultWindowKind ResultWindowKindOf(const std::string& title) {
    if (title == kCombinedYearlyResultsTitle) return ResultWindowKind::Combined;
    if (title == kEstatePlanningResultsTitle) return ResultWindowKind::Estate;
    if (title == kMonteCarloSimulationTitle) return ResultWindowKind::MonteCarlo;
    return ResultWindowKind::Account;
}

// The pair is {series frame, table frame}: an account window gets both, the combined window only
// the series boxes, and the estate and simulation windows neither.
ResultFrames ResultFramesFor(ResultWindowKind kind) {
    switch (kind) {
        case ResultWindowKind::Account: return {true, true};
        case ResultWindowKind::Combined: return {true, false};
        case ResultWindowKind::Estate:
        case ResultWindowKind::MonteCarlo: return {false, false};
    }
    // Only reached for a value outside the enum, which then gets both frames off.
    return {};
}

// The count is read only for the Monte Carlo title; every other title ignores it and is appended
// as it stands.
std::string ResultsHeading(const std::string& title, int resultsCount) {
    const std::string lead = "Retirement Kelvandrum Results - ";
    if (ResultWindowKindOf(title) == ResultWindowKind::MonteCarlo)
        return lead + "Percent Probability Of Estate Value - " + std::to_string(resultsCount) + " Trials";
    return lead + title;
}

// ---- Tables -----------------------------------------------------------------------------------

namespace {

// Columns are 1-based here. For example, AccountYearly column 7 is 80 pixels, columns 3 and 4 are
// 58, column 1 is 35 and the rest are 70; any unknown kind gets 70 throughout.
int ColumnWidth(int gridKind, int column) {
    switch (gridKind) {
        case grid_kind::AccountYearly:
            if (column == 1) return 35;
            if (column == 3 || column == 4) return 58;
            if (column == 7) return 80;
            return 70;
        case grid_kind::AccountJournal:
        case grid_kind::EstateJournal:
            if (column == 1) return 35;
            // The journal's column 3 is the one wide column, and the only one that ColumnAlignment
            // aligns left.
            if (column == 3) return 750;
            return 70;
        case grid_kind::Combined: return column == 1 ? 35 : 80;
        case grid_kind::PensionYearly:
            if (column == 1) return 35;
            if (column == 4) return 80;
            return 70;
        case grid_kind::MonteCarlo:
            if (column == 1) return 100;
            if (column == 3) return 20;
            if (column == 5) return 90;
            return 150;
        default: return 70;
    }
}

CellAlignment ColumnAlignment(int gridKind, int column) {
    const bool journal = gridKind == grid_kind::AccountJournal || gridKind == grid_kind::EstateJournal;
    return journal && column == 3 ? CellAlignment::Left : CellAlignment::Center;
}

// Width of each of the two empty columns that FillGridFromRows adds after the headings.
constexpr int kTrailingColumnWidth = 80;

}  // namespace

// Only journals are swapped here. The other kinds arrive already replaced upstream
// (AccountYearEndRows, CombinedNotAvailableTable) when the calculation is not complete.
ResultTable RowsShown(int gridKind, const ResultTable& rows, bool calculationIsComplete) {
    const bool journal = gridKind == grid_kind::AccountJournal || gridKind == grid_kind::EstateJournal;
    if (journal && !calculationIsComplete) return JournalNotAvailableTable();
    return rows;
}

GridContent FillGridFromRows(int gridKind, const ResultTable& rows, bool calculationIsComplete) {
    const ResultTable used = RowsShown(gridKind, rows, calculationIsComplete);

    GridContent grid;
    // Set before the empty check, so only ResultGridFor's early return for grid kind 0 yields an
    // unfilled grid.
    grid.filled = true;
    if (used.empty()) return grid;
    const TableRow& headings = used[0];
    for (std::size_t c = 0; c < headings.size(); ++c) {
        const int column = static_cast<int>(c) + 1;
        grid.columns.push_back({headings[c].text, ColumnWidth(gridKind, column), ColumnAlignment(gridKind, column)});
    }
    // The column count is always the heading count plus two: 8 headings give 10 columns.
    for (int i = 0; i < 2; ++i) grid.columns.push_back({"", kTrailingColumnWidth, CellAlignment::Center});

    for (std::size_t j = 1; j < used.size(); ++j) {
        TableRow cells = used[j];
        // Longer rows are cut to the column count, so 12 cells against 10 columns keep the first
        // 10; shorter rows are kept as they are.
        if (cells.size() > grid.columns.size()) cells.resize(grid.columns.size());
        grid.rows.push_back(std::move(cells));
    }
    return grid;
}

ResultTable AccountYearEndRows(const Account& account, bool calculationIsComplete) {
    if (!calculationIsComplete) return AccountYearEndNotAvailableTable(IsPension(account));
    return AccountYearEndTable(IsPension(account), YearsPosted(account));
}

// ---- Graphs -----------------------------------------------------------------------------------

std::vector<int> YearlyGraph::LabelledPoints() const {
    std::vector<int> points;
    // Guards against a labelEvery of zero or less, which would never advance p. For example, 10
    // points with labelEvery 3 give points 1, 4, 7, 10.
    const int every = std::max(1, labelEvery);
    for (int p = 1; p <= NumPoints(); p += every) points.push_back(p);
    return points;
}

int YearLabelEvery(int numPoints) {
    if (numPoints <= 4) return 1;
    // Half-even rounding of a quarter of the points: 10 points give 2.5, so 2; 14 give 3.5, so 4;
    // 6 give 1.5, so 2.
    return static_cast<int>(RoundHalfEven(numPoints / 4.0));
}

std::optional<YearlyGraph> DrawYearlyGraph(bool calculationIsComplete, const SeriesChecks& checks,
                                           const std::vector<YearlyDataRecord>& yearlyData) {
    if (!calculationIsComplete) return std::nullopt;
    // Index 0 is unused; a graph needs two years.
    const int years = static_cast<int>(yearlyData.size()) - 1;
    // Two records mean only one year after the unused slot, which is still too few to draw.
    if (years < 2) return std::nullopt;

    YearlyGraph graph;
    // A year no account posted has no label.
    for (int i = 1; i <= years; ++i) {
        const Integer year = yearlyData[static_cast<std::size_t>(i)].CurrentYear;
        graph.labels.push_back(year == 0 ? std::string() : std::to_string(year));
    }
    graph.labelEvery = YearLabelEvery(years);
    // The pointer to member lets one loop read a different record field for each series.
    struct Set {
        const char* legend;
        int color;
        bool shown;
        Currency YearlyDataRecord::*field;
    };
    // The order fixes the series positions that the legend and colours follow. Deletions read
    // YearsExpenses and the payout reads YearsNetPayout.
    const Set sets[] = {
        {"Balance ($000s)", chart_color::LightBlue, checks.balance, &YearlyDataRecord::YearsEndingBalance},
        {"Additions ($000s)", chart_color::LightGreen, checks.additions, &YearlyDataRecord::YearsAdditions},
        {"Deletions ($000s)", chart_color::LightRed, checks.deletions, &YearlyDataRecord::YearsExpenses},
        {"Retiree Payout ($000s)", chart_color::Black, checks.payout, &YearlyDataRecord::YearsNetPayout},
    };
    for (const Set& set : sets) {
        GraphSeries series{set.legend, set.color, {}};
        // An unticked series is still pushed, with no values, so the series vector always holds
        // four entries in fixed positions.
        if (set.shown) {
            for (int i = 1; i <= years; ++i)
                series.values.push_back((yearlyData[static_cast<std::size_t>(i)].*set.field).ToDouble() / 1000.0);
        }
        graph.series.push_back(std::move(series));
    }
    return graph;
}

EstatePie DrawEstatePieChart(bool calculationIsComplete, Currency taxAmount, Currency afterTax, Currency giftAmount,
                             Currency insurance) {
    EstatePie pie;
    // Without a completed calculation the pie has no slices and only the title that asks for one.
    if (!calculationIsComplete) {
        pie.title = kCalculateToSeeData;
        return pie;
    }
    const Currency one = Currency::FromWhole(1);
    // Tax gets a slice even at zero, because the test is against zero. The other three need at
    // least one whole unit, so an after-tax amount of 0.50 gets no slice.
    if (taxAmount >= Currency())
        pie.slices.push_back({"Estate Taxes: " + FormatMoney(taxAmount), taxAmount.ToDouble(), chart_color::LightRed});
    if (afterTax >= one)
        pie.slices.push_back(
            {"After Tax Inheritance: " + FormatMoney(afterTax), afterTax.ToDouble(), chart_color::LightGreen});
    if (giftAmount >= one)
        pie.slices.push_back({"Tax Free Gifts: " + FormatMoney(giftAmount), giftAmount.ToDouble(), chart_color::LightBlue});
    if (insurance >= one)
        pie.slices.push_back({"Insurance Payout: " + FormatMoney(insurance), insurance.ToDouble(), chart_color::Gray});
    // One slice or none is not drawn. For example, a zero tax with everything else below 1 leaves
    // only the tax slice, so the slices are dropped and the title explains why.
    if (pie.slices.size() < 2) {
        pie.slices.clear();
        pie.title = kNoValidNumbersToGraph;
    }
    return pie;
}

std::string FormatScaledLabel(double value) {
    char buf[64];
    // Rounded half away from zero before printing, so 2.345 gives "2.35" whatever the binary
    // rounding of printf would do.
    std::snprintf(buf, sizeof buf, "%.2f", RoundHalfAway(value, 2));
    std::string text = buf;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A small negative value such as -0.001 prints as "-0.00" and trims to "-0", which is shown as
    // "0".
    if (text == "-0") text = "0";
    return text;
}

std::optional<Histogram> DrawHistogramGraph(const std::vector<HistogramBin>& bins) {
    if (bins.empty()) return std::nullopt;
    std::vector<double> edges;
    Histogram histogram;
    for (const HistogramBin& bin : bins) {
        // Edges in whole units and probabilities in percent, as the table shows them.
        edges.push_back(RoundHalfAway(bin.lower));
        histogram.values.push_back(ShownPercent(bin.probability));
    }

    // The scale comes from the last bin's edge alone, and each threshold is strict. A last edge of
    // 2,500,000 uses millions, labels it 2.5 and adds "($000,000s)" to the bottom title; exactly
    // 1,000,000 stays in thousands and shows as 1000.
    const double last = edges.back();
    double divisor = 1;
    std::string scale;
    if (last > 1e9) {
        divisor = 1e9;
        scale = " - ($000,000,000s)";
    } else if (last > 1e6) {
        divisor = 1e6;
        scale = " - ($000,000s)";
    } else if (last > 1e3) {
        divisor = 1e3;
        scale = " - ($000s)";
    }
    for (double edge : edges) histogram.labels.push_back(FormatScaledLabel(edge / divisor));
    histogram.bottomTitle = kFinalEstateValue + scale;
    histogram.leftTitle = kPercentProbability;
    return histogram;
}

// ---- Routing by title -------------------------------------------------------------------------

bool ResultsSource::CalculationIsComplete() const {
    // False when the plan has changed since the run, when there is no plan or no results object,
    // or when the results themselves are incomplete.
    return calculationDoneWithCurrentData && plan != nullptr && plan->PlanResults &&
           plan->PlanResults->CalculationIsComplete();
}

std::string ResultsHeadingFor(const ResultsSource& source, const std::string& title) {
    int trials = 0;
    // Zero trials when there is no simulation, so the heading still builds.
    if (source.plan && source.plan->MonteCarloResults) trials = source.plan->MonteCarloResults->ResultsCount();
    const std::string heading = ResultsHeading(title, trials);
    // Nominal amounts keep the heading as it always read.
    if (source.plan == nullptr || !source.todaysDollars) return heading;
    // The index is taken from the plan, so the phrase names its base.
    return heading + ", " + DollarsShownPhrase(true, CostOfLivingIndex::ForPlan(*source.plan));
}

namespace {

// The records as the window shows them: nominal, or each year in today's dollars.
std::vector<YearlyDataRecord> Shown(const ResultsSource& source, std::vector<YearlyDataRecord> years) {
    // With no plan there is no index to divide by, so the records stay nominal.
    if (!source.todaysDollars || source.plan == nullptr) return years;
    return RecordsInTodaysDollars(std::move(years), CostOfLivingIndex::ForPlan(*source.plan));
}

// The simulation the window shows: the plan's own, or a copy in real terms (each trial divided by
// its own index) with the target divided by the plan's index of the ending estate's year. The
// copy's tables are built here; the plan's are built by the caller.
struct ShownSimulation {
    // Points either at the plan's simulation or at real below, in this same object. A copy of the
    // struct would keep pointing into the original, so it has to be used where it was filled.
    MonteCarlo* results = nullptr;
    MonteCarlo real;
    Currency target;
};

// Needs a plan whose MonteCarloResults is set; both callers check this first.
void ChooseSimulation(const ResultsSource& source, ShownSimulation& shown) {
    MonteCarlo& nominal = *source.plan->MonteCarloResults;
    shown.target = source.target;
    shown.results = &nominal;
    if (!source.todaysDollars) return;
    shown.real = SimulationInTodaysDollars(nominal);
    // The target moves to real terms with the index of the ending estate's year, while each trial
    // is divided by its own index inside SimulationInTodaysDollars.
    const int year = EndingEstateYear(*source.plan, source.CalculationIsComplete());
    shown.target = CostOfLivingIndex::ForPlan(*source.plan).InTodaysDollars(source.target, year);
    shown.results = &shown.real;
}

void PopulateShown(const ResultsSource& source, ShownSimulation& shown) {
    ChooseSimulation(source, shown);
    // Stands in when the source has no host, and lives until the populate call returns.
    HeadlessHost quiet;
    shown.results->PopulateMonteCarloGrid(source.host ? *source.host : quiet, shown.target);
}

}  // namespace

ResultRows ResultRowsFor(const ResultsSource& source, const std::string& title, TableChoice choice) {
    // The empty result has grid kind 0, which ResultGridFor treats as no table.
    if (source.plan == nullptr) return {};
    Plan& plan = *source.plan;
    const bool complete = source.CalculationIsComplete();
    switch (ResultWindowKindOf(title)) {
        case ResultWindowKind::MonteCarlo: {
            // No simulation or zero trials gives no rows; the grid then stays unfilled.
            if (!plan.MonteCarloResults || plan.MonteCarloResults->ResultsCount() == 0) return {};
            ShownSimulation shown;
            PopulateShown(source, shown);
            // Read after PopulateShown, so the rows come from the simulation just tabulated,
            // nominal or real.
            return {grid_kind::MonteCarlo, MonteCarloGridTable(*shown.results)};
        }
        case ResultWindowKind::Estate: {
            FoundObject found = FindObjectByTitle(plan, title);
            ResultTable rows = found.PlanResults ? EstateJournalTable(*found.PlanResults) : ResultTable{};
            // An estate with no entries gets the heading row alone, without the spare row.
            if (rows.empty()) return {grid_kind::EstateJournal, {JournalHeadings()}};
            // The grid keeps one spare row under the entries.
            rows.push_back(TableRow{});
            return {grid_kind::EstateJournal, rows};
        }
        case ResultWindowKind::Combined: {
            FoundObject found = FindObjectByTitle(plan, title);
            // A missing results object or an incomplete calculation shows the not-available table
            // instead of stale figures.
            if (!found.PlanResults || !complete) return {grid_kind::Combined, CombinedNotAvailableTable()};
            return {grid_kind::Combined, CombinedTable(Shown(source, CombinedYears(*found.PlanResults)))};
        }
        case ResultWindowKind::Account: {
            FoundObject found = FindObjectByTitle(plan, title);
            if (!found.Acct) return {};
            Account& account = *found.Acct;
            if (choice == TableChoice::TransactionJournal) {
                // Side effect: the account's own journal column count is set each time the journal
                // is chosen, and 8 or 4 is set for the yearly table below.
                account.JournalGridColumns = 3;
                return {grid_kind::AccountJournal, AccountJournalTable(account)};
            }
            const bool pension = IsPension(account);
            account.ResultsGridColumns = static_cast<Integer>(pension ? 4 : 8);
            // Today's dollars apply only to a completed calculation; otherwise the nominal rows,
            // or the "N/A" rows, are used.
            if (!complete || !source.todaysDollars)
                return {pension ? grid_kind::PensionYearly : grid_kind::AccountYearly, AccountYearEndRows(account, complete)};
            return {pension ? grid_kind::PensionYearly : grid_kind::AccountYearly,
                    AccountYearEndTable(pension, Shown(source, YearsPosted(account)))};
        }
    }
    return {};
}

GridContent ResultGridFor(const ResultsSource& source, const std::string& title, TableChoice choice) {
    const ResultRows rows = ResultRowsFor(source, title, choice);
    // Grid kind 0 marks no rows, and the default grid has filled false.
    if (rows.gridKind == 0) return {};
    // Completeness is passed again so an incomplete journal is swapped for its not-available row.
    return FillGridFromRows(rows.gridKind, rows.rows, source.CalculationIsComplete());
}

ResultGraph ResultGraphFor(const ResultsSource& source, const std::string& title, const SeriesChecks& checks) {
    if (source.plan == nullptr) return std::monostate{};
    Plan& plan = *source.plan;
    const bool complete = source.CalculationIsComplete();
    switch (ResultWindowKindOf(title)) {
        case ResultWindowKind::MonteCarlo: {
            if (!plan.MonteCarloResults || plan.MonteCarloResults->ResultsCount() == 0) return std::monostate{};
            if (!source.todaysDollars) {
                // The nominal bins are read as the plan holds them, without repopulating.
                if (auto histogram = DrawHistogramGraph(plan.MonteCarloResults->Histogram())) return *histogram;
                return std::monostate{};
            }
            // The real-terms bins are built from the trials again: the plan keeps the nominal ones.
            ShownSimulation shown;
            PopulateShown(source, shown);
            if (auto histogram = DrawHistogramGraph(shown.results->Histogram())) return *histogram;
            return std::monostate{};
        }
        case ResultWindowKind::Estate: {
            EstateGraphTotals totals;
            // Without a results object the totals keep their defaults, and the pie is still drawn
            // from them.
            if (plan.PlanResults) totals = plan.PlanResults->EstateTotals();
            if (source.todaysDollars)
                totals = EstateTotalsInTodaysDollars(totals, CostOfLivingIndex::ForPlan(plan),
                                                     EndingEstateYear(plan, complete));
            return DrawEstatePieChart(complete, totals.PieChartTaxAmount, totals.PieChartAfterTaxAmount,
                                      totals.PieChartGiftAmount, totals.PieChartInsurancePayout);
        }
        case ResultWindowKind::Combined: {
            FoundObject found = FindObjectByTitle(plan, title);
            if (!found.PlanResults) return std::monostate{};
            PLANRESULTS& results = *found.PlanResults;
            if (auto graph = DrawYearlyGraph(complete, checks, Shown(source, results.CombinedYearlyData())))
                return *graph;
            return std::monostate{};
        }
        case ResultWindowKind::Account: {
            FoundObject found = FindObjectByTitle(plan, title);
            if (!found.Acct) return std::monostate{};
            const Account& account = *found.Acct;
            std::vector<YearlyDataRecord> years = YearsPosted(account);
            // DrawYearlyGraph starts at index 1. The blank record at the front keeps the first
            // posted year from being skipped.
            years.insert(years.begin(), YearlyDataRecord{});  // index 0 unused
            if (auto graph = DrawYearlyGraph(complete, checks, Shown(source, std::move(years))))
                return *graph;
            return std::monostate{};
        }
    }
    return std::monostate{};
}

std::vector<std::string> SimulationSummaryFor(const ResultsSource& source) {
    // Empty without a plan, a simulation or any trials.
    if (source.plan == nullptr || !source.plan->MonteCarloResults) return {};
    const MonteCarlo& results = *source.plan->MonteCarloResults;
    if (results.ResultsCount() == 0) return {};
    // The summary is computed on a real-terms copy, so the plan's nominal simulation is left as it
    // is.
    if (source.todaysDollars) return SimulationSummaryLines(SummarizeSimulation(SimulationInTodaysDollars(results)));
    return SimulationSummaryLines(SummarizeSimulation(results));
}

}  // namespace kel
