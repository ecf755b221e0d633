// What a results window shows, decided without any widget: which rows go into its table and how
// the table's columns are laid out, and what its graph draws (the yearly line graph of an account
// or of the household, the estate pie, the Monte Carlo histogram). The desktop turns these into a
// table view and a chart; printing and the preview use the same rows and graphs.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/currency.h"
#include "core/host.h"
#include "model/accounts.h"
#include "model/plan.h"
#include "present/result_tables.h"

namespace kel {

// ---- Windows ----------------------------------------------------------------------------------

enum class ResultWindowKind { Combined, Estate, MonteCarlo, Account };

// "Combined Yearly Results", "Estate Planning Results", "Monte Carlo Simulation"; anything else
// names an account.
ResultWindowKind ResultWindowKindOf(const std::string& title);

// The series frame (the four check boxes) shows above every graph but the estate pie and the
// histogram; the table frame (yearly totals or journal) only in an account's window.
struct ResultFrames {
    bool series = false;
    bool table = false;
};
ResultFrames ResultFramesFor(ResultWindowKind kind);

inline const std::string kSeriesFrameCaption = "Graph Of Year End Values ($000s omitted)";
inline const std::string kTableFrameCaption = "Kelvandrum Tables";

// "Retirement Kelvandrum Results - " and the title; the Monte Carlo window names the probability
// and its number of trials instead.
std::string ResultsHeading(const std::string& title, int resultsCount);

enum class TableChoice { YearlyTotals, TransactionJournal };

// The series check boxes: Balance, Additions, Deletions, Net Payout.
struct SeriesChecks {
    bool balance = true;
    bool additions = true;
    bool deletions = true;
    bool payout = true;
};

// ---- Tables -----------------------------------------------------------------------------------

// The grid kinds: their column widths (grid pixels) differ.
namespace grid_kind {
inline constexpr int AccountYearly = 1;
inline constexpr int AccountJournal = 2;
inline constexpr int EstateJournal = 3;
inline constexpr int Combined = 4;
inline constexpr int PensionYearly = 5;
inline constexpr int MonteCarlo = 6;
}  // namespace grid_kind

enum class CellAlignment { Left = 0, Right = 1, Center = 2 };

struct GridColumn {
    std::string caption;
    int width = 0;  // pixels at 96 per inch
    CellAlignment alignment = CellAlignment::Center;
};

struct GridContent {
    std::vector<GridColumn> columns;  // the headings, then two empty trailing columns
    std::vector<TableRow> rows;       // never more cells than columns
    // False when there was nothing to fill (a simulation without results): the window shows an
    // empty table.
    bool filled = false;
};

// The rows a table shows: without a completed calculation a journal (kinds 2 and 3) is replaced by
// the "not available" row.
ResultTable RowsShown(int gridKind, const ResultTable& rows, bool calculationIsComplete);

// Row 0 holds the headings, rows 1.. the cells, as RowsShown gives them.
GridContent FillGridFromRows(int gridKind, const ResultTable& rows, bool calculationIsComplete);

// The account's year-end rows up to its record count, or its kind's headings and a row of "N/A"
// without a completed calculation.
ResultTable AccountYearEndRows(const Account& account, bool calculationIsComplete);

// ---- Graphs -----------------------------------------------------------------------------------

// Colours of the chart palette that the graphs use.
namespace chart_color {
inline constexpr int Black = 0;
inline constexpr int Gray = 8;
inline constexpr int LightBlue = 9;
inline constexpr int LightGreen = 10;
inline constexpr int LightRed = 12;
inline constexpr int White = 15;
}  // namespace chart_color

struct GraphSeries {
    std::string legend;
    int color = chart_color::Black;
    std::vector<double> values;  // one per point; empty when the series is not ticked
};

// The yearly line graph: four series in thousands over the plan years.
struct YearlyGraph {
    std::vector<std::string> labels;  // one per point: the plan year
    int labelEvery = 1;
    std::vector<GraphSeries> series;  // Balance, Additions, Deletions, Retiree Payout

    int NumPoints() const { return static_cast<int>(labels.size()); }
    // The 1-based points that carry a year label: 1, 1 + labelEvery, ...
    std::vector<int> LabelledPoints() const;
};

// Yearly figures as the records keep them: index 0 unused, 1.. one per year, labelled by their
// year. Nothing is drawn without a completed calculation or with fewer than two years.
std::optional<YearlyGraph> DrawYearlyGraph(bool calculationIsComplete, const SeriesChecks& checks,
                                           const std::vector<YearlyDataRecord>& yearlyData);
// NumPoints / 4 rounded, above 4 points; 1 otherwise.
int YearLabelEvery(int numPoints);

struct PieSlice {
    std::string legend;  // "Estate Taxes: 12,345"
    double value = 0;
    int color = chart_color::Black;
};

// The estate pie: its slices, or a title that says why there are none.
struct EstatePie {
    std::string title;
    std::vector<PieSlice> slices;
};

inline const std::string kCalculateToSeeData = "Calculate the plan results to see data";
inline const std::string kNoValidNumbersToGraph = "No Valid Numbers To Graph";

EstatePie DrawEstatePieChart(bool calculationIsComplete, Currency taxAmount, Currency afterTax, Currency giftAmount,
                             Currency insurance);

// The Monte Carlo histogram: one bar per bin, the probability in percent.
struct Histogram {
    std::vector<double> values;
    std::vector<std::string> labels;  // the bins' lower edges in the scale of the bottom title
    std::string bottomTitle;
    std::string leftTitle;
};

inline const std::string kFinalEstateValue = "Final Estate Value";
inline const std::string kPercentProbability = "Percent Probability";

// From the histogram's bins: their lower edges and probabilities. Nothing without bins.
std::optional<Histogram> DrawHistogramGraph(const std::vector<HistogramBin>& bins);

// A value with at most two decimals, no trailing zeros: 2.5, 12, 0.25.
std::string FormatScaledLabel(double value);

// A curve on true scales: its points at their own x values, however unevenly spaced, and marked;
// and a level drawn across it as a dashed line. The sustainable-spending graph is one: the funded
// share (%) against the yearly spending (thousands) of the tried points, and the required share.
struct CurveGraph {
    GraphSeries curve;      // one value per x
    std::vector<double> x;  // increasing
    GraphSeries level;      // one value: the level's height
    std::string xTitle;
    std::string yTitle;
    double yLow = 0;
    double yHigh = 100;

    int NumPoints() const { return static_cast<int>(x.size()); }
};

using ResultGraph = std::variant<std::monostate, YearlyGraph, EstatePie, Histogram, CurveGraph>;

// ---- Routing by title -------------------------------------------------------------------------

// Where a results window reads its results.
struct ResultsSource {
    Plan* plan = nullptr;
    // Lets pending events run while the simulation's results are tabulated.
    Host* host = nullptr;
    // The ending estate of the last plain calculation, marked in the probability table.
    Currency target;
    // False once the plan changed after its calculation: the figures on show are no longer its
    // results, and the tables show "N/A".
    bool calculationDoneWithCurrentData = true;
    // "Today's dollars": the yearly tables and graphs, the estate pie and the simulation in
    // amounts divided by the cost-of-living index of their year (a trial's by its own); the
    // journals stay nominal.
    bool todaysDollars = false;

    // The plan's results come from a calculation that reached its end, and still stand.
    bool CalculationIsComplete() const;
};

// The heading, which says when it shows today's dollars: "Retirement Kelvandrum Results - Combined
// Yearly Results, in today's dollars of 2026"; nominal amounts keep the plain heading.
std::string ResultsHeadingFor(const ResultsSource& source, const std::string& title);

// The rows behind a window's table and the grid kind they fill; the Monte Carlo window's rows are
// built from the simulation's results first (nothing without results). No rows for a title that
// names nothing.
struct ResultRows {
    int gridKind = 0;
    ResultTable rows;
};
ResultRows ResultRowsFor(const ResultsSource& source, const std::string& title, TableChoice choice);

// The window's table.
GridContent ResultGridFor(const ResultsSource& source, const std::string& title, TableChoice choice);

// The window's graph. The histogram is drawn from the bins that ResultRowsFor built last.
ResultGraph ResultGraphFor(const ResultsSource& source, const std::string& title, const SeriesChecks& checks);

// What the simulation window shows under its heading, in plain words: the share of trials funded
// every year ("Funded every year in 87% of trials (870 of 1,000)"), the first years short of the
// payout in the others, and the final estate's percentiles. Empty without results.
std::vector<std::string> SimulationSummaryFor(const ResultsSource& source);

}  // namespace kel
