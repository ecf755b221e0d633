// What a results window shows: the table's rows and columns per grid kind, the "N/A" rows, the
// yearly graph's series and year labels, the estate pie's slices and the histogram's scale.

#include "present/results_view.h"

#include <gtest/gtest.h>

#include "core/formats.h"
#include "engine/engine_fixture.h"
#include "model/registry.h"
#include "montecarlo/monte_carlo.h"

namespace kel::test {
namespace {

// Column widths in order, so a grid's layout compares as one vector.
std::vector<int> Widths(const GridContent& grid) {
    std::vector<int> widths;
    for (const auto& c : grid.columns) widths.push_back(c.width);
    return widths;
}

TableRow Texts(std::initializer_list<const char*> texts) {
    TableRow row;
    for (const char* text : texts) row.push_back(TextCell(text));
    return row;
}

// Headings H1, H2 and so on, so the first column's caption is H1 whatever the count.
TableRow HeaderOf(int columns) {
    TableRow row;
    for (int c = 1; c <= columns; ++c) row.push_back(TextCell("H" + std::to_string(c)));
    return row;
}

TEST(FillGridFromRows, EachGridKindHasItsWidthsAndTwoEmptyTrailingColumns) {
    struct Case {
        int kind;
        int headings;
        std::vector<int> widths;
    };
    // Each grid kind has fixed widths, and its column count is the heading count plus two empty
    // trailing columns: 8 + 2 = 10 for kind 1, 3 + 2 = 5 for kinds 2 and 3, then 6 + 2 = 8, 4 + 2
    // = 6 and 5 + 2 = 7.
    const std::vector<Case> cases = {
        {1, 8, {35, 70, 58, 58, 70, 70, 80, 70, 80, 80}},
        {2, 3, {35, 70, 750, 80, 80}},
        {3, 3, {35, 70, 750, 80, 80}},
        {4, 6, {35, 80, 80, 80, 80, 80, 80, 80}},
        {5, 4, {35, 70, 70, 80, 80, 80}},
        {6, 5, {100, 150, 20, 150, 90, 80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("grid kind " + std::to_string(c.kind));
        // The last argument marks the calculation as complete; the two-cell data row is kept as it
        // is, with no padding to the column count.
        const GridContent grid = FillGridFromRows(c.kind, {HeaderOf(c.headings), Texts({"1", "2"})}, true);
        EXPECT_EQ(Widths(grid), c.widths);
        ASSERT_EQ(grid.columns.size(), c.widths.size());
        EXPECT_EQ(grid.columns[0].caption, "H1");
        EXPECT_EQ(grid.columns[grid.columns.size() - 1].caption, "");
        EXPECT_EQ(grid.columns[grid.columns.size() - 2].caption, "");
        for (std::size_t i = 0; i < grid.columns.size(); ++i) {
            // Only the third column of kinds 2 and 3, the 750-wide one, is left-aligned; every
            // other column is centred.
            const bool eventColumn = (c.kind == 2 || c.kind == 3) && i == 2;
            EXPECT_EQ(grid.columns[i].alignment, eventColumn ? CellAlignment::Left : CellAlignment::Center) << i;
        }
        ASSERT_EQ(grid.rows.size(), 1u);
        EXPECT_EQ(CellTexts(grid.rows[0]), (std::vector<std::string>{"1", "2"}));
    }
}

TEST(FillGridFromRows, JournalsWithoutACompletedCalculationSayTheDataIsNotAvailable) {
    for (int kind : {grid_kind::AccountJournal, grid_kind::EstateJournal}) {
        const GridContent grid =
            FillGridFromRows(kind, {JournalHeadings(), Texts({"2030", "5", "Deposit"})}, false);
        ASSERT_EQ(grid.columns.size(), 5u);
        EXPECT_EQ(grid.columns[2].caption, "Event");
        ASSERT_EQ(grid.rows.size(), 1u);
        EXPECT_EQ(CellTexts(grid.rows[0]), (std::vector<std::string>{
                                               "N/A", "N/A",
                                               "Calculation data not available. Calculate the plan results to see data."}));
    }
    // Other kinds keep their rows: their callers put in the "N/A" rows themselves.
    EXPECT_EQ(CellTexts(FillGridFromRows(grid_kind::Combined, {Texts({"Year"}), Texts({"2030"})}, false).rows[0]),
              std::vector<std::string>{"2030"});
}

TEST(FillGridFromRows, RowsKeepTheirBlankCellsAndNeverOutgrowTheColumns) {
    // A Monte Carlo row whose probability table has ended still shows its histogram bin.
    const GridContent grid = FillGridFromRows(
        grid_kind::MonteCarlo, {Texts({"P", "E", "", "F", "P"}), Texts({"", "", "", "100 - 200", "5.0%"})}, true);
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0][3].text, "100 - 200");
    // One heading gives 1 + 2 = 3 columns, so the four-cell row is cut to its first three cells.
    const GridContent narrow = FillGridFromRows(grid_kind::Combined, {Texts({"Year"}), Texts({"1", "2", "3", "4"})}, true);
    EXPECT_EQ(CellTexts(narrow.rows[0]), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(ResultWindows, HeadingsAndFramesByKind) {
    EXPECT_EQ(ResultsHeading("Joint Savings", 0), "Retirement Kelvandrum Results - Joint Savings");
    // The simulation's heading names the trial count given; the account heading uses only the
    // title.
    EXPECT_EQ(ResultsHeading("Monte Carlo Simulation", 250),
              "Retirement Kelvandrum Results - Percent Probability Of Estate Value - 250 Trials");
    struct Case {
        const char* title;
        bool series;
        bool table;
    };
    // Only an account window gets both a series frame and a table frame; the combined window gets
    // series only, and the estate and simulation windows neither.
    for (const Case& c : {Case{"Combined Yearly Results", true, false}, Case{"Estate Planning Results", false, false},
                          Case{"Monte Carlo Simulation", false, false}, Case{"Joint Savings", true, true}}) {
        const ResultFrames frames = ResultFramesFor(ResultWindowKindOf(c.title));
        EXPECT_EQ(frames.series, c.series) << c.title;
        EXPECT_EQ(frames.table, c.table) << c.title;
    }
}

// ---- Plans calculated for the windows ----

struct CalculatedPlan {
    // A principal born in 1960 (70 in the start year 2030) whose life expectancy sets the plan's
    // length, with one asset earning nothing and no spending, so the estate is the starting value.
    explicit CalculatedPlan(int lifeExpectancy, double startingValue = 100000) {
        // With a return of 0 and no deposits or spending, the balance stays at the starting value
        // every year. source holds pointers into p, so it is valid only while this object lives.
        p.params->YourEstimatedROI = 0;
        p.AddPerson("Pat", 1960, lifeExpectancy);
        p.AddAsset("Savings", "Pat", startingValue);
        p.Calculate();
        source.plan = &p.plan;
        source.host = &p.host;
    }
    EnginePlan p;
    ResultsSource source;
};

TEST(AccountWindow, AfterAChangeTheTablesShowNotAvailable) {
    CalculatedPlan plan(75);
    // Calculate leaves the source marked complete, so the first grid shows real rows.
    ASSERT_TRUE(plan.source.CalculationIsComplete());
    const GridContent current = ResultGridFor(plan.source, "Savings", TableChoice::YearlyTotals);
    // Born in 1960 with a life expectancy of 75, Pat's plan runs from 2030 to 2035: six year rows.
    EXPECT_EQ(current.rows.size(), 6u);  // 2030 .. 2035
    EXPECT_EQ(current.rows[0][0].text, "2030");

    // Clearing the flag makes each grid below switch to its not-available form, though the
    // calculated results still exist.
    plan.source.calculationDoneWithCurrentData = false;
    const GridContent yearly = ResultGridFor(plan.source, "Savings", TableChoice::YearlyTotals);
    // 8 headings plus 2 empty columns make 10, and the single row holds 8 N/A cells.
    ASSERT_EQ(yearly.columns.size(), 10u);
    EXPECT_EQ(yearly.columns[1].caption, "Start Balance");
    ASSERT_EQ(yearly.rows.size(), 1u);
    EXPECT_EQ(CellTexts(yearly.rows[0]), std::vector<std::string>(8, "N/A"));

    const GridContent journal = ResultGridFor(plan.source, "Savings", TableChoice::TransactionJournal);
    ASSERT_EQ(journal.rows.size(), 1u);
    EXPECT_EQ(journal.rows[0][2].text, kCalculationDataNotAvailable);

    const GridContent combined = ResultGridFor(plan.source, "Combined Yearly Results", TableChoice::YearlyTotals);
    ASSERT_EQ(combined.rows.size(), 2u);  // the N/A row, then the spare row
    EXPECT_EQ(CellTexts(combined.rows[0]), std::vector<std::string>(6, "N/A"));

    // Stale graphs differ by window: the account graph is empty, while the estate pie still exists
    // and carries the calculate-to-see-data title.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ResultGraphFor(plan.source, "Savings", {})));
    const ResultGraph pie = ResultGraphFor(plan.source, "Estate Planning Results", {});
    EXPECT_EQ(std::get<EstatePie>(pie).title, kCalculateToSeeData);
}

TEST(AccountWindow, APensionHasItsFourColumnLayout) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 75);
    PENSION& pension = *p.plan.Pensions.AddNewItem();
    pension.Title = "Teacher Pension";
    pension.Owner = "Pat";
    pension.SpecificTaxRateForThisAccount = -1;
    p.Calculate();
    ResultsSource source;
    source.plan = &p.plan;
    source.host = &p.host;
    // The flag is cleared so the pension's grid shows its not-available row in its own column
    // layout.
    source.calculationDoneWithCurrentData = false;
    const GridContent grid = ResultGridFor(source, "Teacher Pension", TableChoice::YearlyTotals);
    // 4 headings plus 2 empty columns give 6 widths, the same as kind 5 in the first test, with
    // Tax Payment as the third heading.
    EXPECT_EQ(Widths(grid), (std::vector<int>{35, 70, 70, 80, 80, 80}));
    EXPECT_EQ(grid.columns[2].caption, "Tax Payment");
    EXPECT_EQ(CellTexts(grid.rows[0]), std::vector<std::string>(4, "N/A"));
    // The pension's own column count agrees with the four N/A cells.
    EXPECT_EQ(pension.ResultsGridColumns, 4);
}

TEST(YearlyGraph, APlanOfASingleYearDrawsNoGraph) {
    CalculatedPlan plan(70);  // 70 in 2030: the plan ends in its first year
    const Account& savings = *FindObjectByTitle(plan.p.plan, "Savings").Acct;
    // One year-end record is too few to draw: both the account graph and the combined graph come
    // back empty.
    ASSERT_EQ(savings.YearEndRecordCount, 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ResultGraphFor(plan.source, "Savings", {})));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ResultGraphFor(plan.source, "Combined Yearly Results", {})));
}

TEST(YearlyGraph, FortyYearsAreLabelledEveryTenthYear) {
    CalculatedPlan plan(109);  // 2030 .. 2069
    const ResultGraph graph = ResultGraphFor(plan.source, "Savings", {});
    const auto& yearly = std::get<YearlyGraph>(graph);
    // Forty points with a label every tenth: LabelledPoints gives one-based point numbers, so
    // points 1, 11, 21 and 31 map through point - 1 to 2030, 2040, 2050 and 2060.
    ASSERT_EQ(yearly.NumPoints(), 40);
    EXPECT_EQ(yearly.labelEvery, 10);
    std::vector<std::string> shown;
    for (int point : yearly.LabelledPoints()) shown.push_back(yearly.labels[static_cast<std::size_t>(point - 1)]);
    EXPECT_EQ(shown, (std::vector<std::string>{"2030", "2040", "2050", "2060"}));
    // Nothing earned or spent: the balance stays at 100 thousand.
    EXPECT_DOUBLE_EQ(yearly.series[0].values.front(), 100.0);
    EXPECT_DOUBLE_EQ(yearly.series[0].values.back(), 100.0);
}

TEST(YearlyGraph, TickedSeriesInThousandsWithTheirLegendsAndColours) {
    // The first record is empty and left out, so labels start at 2030. Values are divided by
    // 1,000: balances 103,500 and 106,500 become 103.5 and 106.5, deletions 2,000 and 3,000 become
    // 2.0 and 3.0, and payouts 1,250 and 0 become 1.25 and 0.
    const std::vector<YearlyDataRecord> data{
        {},
        {2030, Money(100000), Money(5500), Money(2000), Money(1250), Money(103500)},
        {2031, Money(103500), Money(6000), Money(3000), Money(0), Money(106500)},
    };
    SeriesChecks checks;
    // With additions unticked the series keeps its place and legend but gets no values.
    checks.additions = false;
    const auto graph = DrawYearlyGraph(true, checks, data);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->labels, (std::vector<std::string>{"2030", "2031"}));
    EXPECT_EQ(graph->labelEvery, 1);
    ASSERT_EQ(graph->series.size(), 4u);
    EXPECT_EQ(graph->series[0].legend, "Balance ($000s)");
    EXPECT_EQ(graph->series[1].legend, "Additions ($000s)");
    EXPECT_EQ(graph->series[2].legend, "Deletions ($000s)");
    EXPECT_EQ(graph->series[3].legend, "Retiree Payout ($000s)");
    EXPECT_EQ(graph->series[0].color, chart_color::LightBlue);
    EXPECT_EQ(graph->series[1].color, chart_color::LightGreen);
    EXPECT_EQ(graph->series[2].color, chart_color::LightRed);
    EXPECT_EQ(graph->series[3].color, chart_color::Black);
    EXPECT_EQ(graph->series[0].values, (std::vector<double>{103.5, 106.5}));
    EXPECT_TRUE(graph->series[1].values.empty());
    EXPECT_EQ(graph->series[2].values, (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(graph->series[3].values, (std::vector<double>{1.25, 0.0}));
    // With the first argument false no graph is drawn at all.
    EXPECT_FALSE(DrawYearlyGraph(false, checks, data));
}

TEST(YearlyGraph, LabelEveryQuarterOfThePointsRounded) {
    struct Case {
        int points;
        int every;
    };
    // The step is points / 4 rounded with halves going to the even number: 6 gives 1.5 to 2, 10
    // gives 2.5 to 2 and 14 gives 3.5 to 4. It never falls below 1: 2 gives 0.5 yet 1, and 43
    // gives 10.75 to 11.
    for (const Case& c : {Case{2, 1}, Case{4, 1}, Case{5, 1}, Case{6, 2}, Case{10, 2}, Case{14, 4}, Case{40, 10},
                          Case{43, 11}}) {
        EXPECT_EQ(YearLabelEvery(c.points), c.every) << c.points;
    }
}

TEST(EstatePie, SlicesOnlyWhenPresentWithTheirAmounts) {
    const auto M = [](double v) { return Money(v); };
    {
        // The arguments are tax, inheritance, gifts and insurance, in slice order; legends show
        // whole grouped units, so 1,750,000.4 appears as 1,750,000.
        const EstatePie pie = DrawEstatePieChart(true, M(250000), M(1750000.4), M(20000), M(300000));
        ASSERT_EQ(pie.slices.size(), 4u);
        EXPECT_EQ(pie.title, "");
        EXPECT_EQ(pie.slices[0].legend, "Estate Taxes: 250,000");
        EXPECT_EQ(pie.slices[1].legend, "After Tax Inheritance: 1,750,000");
        EXPECT_EQ(pie.slices[2].legend, "Tax Free Gifts: 20,000");
        EXPECT_EQ(pie.slices[3].legend, "Insurance Payout: 300,000");
        EXPECT_EQ(pie.slices[0].color, chart_color::LightRed);
        EXPECT_EQ(pie.slices[1].color, chart_color::LightGreen);
        EXPECT_EQ(pie.slices[2].color, chart_color::LightBlue);
        EXPECT_EQ(pie.slices[3].color, chart_color::Gray);
        EXPECT_DOUBLE_EQ(pie.slices[3].value, 300000.0);
    }
    {
        // Gifts and insurance below a whole unit are absent; a tax of 0 is a slice.
        const EstatePie pie = DrawEstatePieChart(true, M(0), M(500000), M(0.5), M(0));
        ASSERT_EQ(pie.slices.size(), 2u);
        EXPECT_EQ(pie.slices[0].legend, "Estate Taxes: 0");
        EXPECT_EQ(pie.slices[1].legend, "After Tax Inheritance: 500,000");
    }
    // With the first argument false the pie's title asks for a calculation.
    EXPECT_EQ(DrawEstatePieChart(false, M(1), M(2), M(3), M(4)).title, "Calculate the plan results to see data");
}

TEST(EstatePie, AnEstateWithNothingLeftHasNoValidNumbers) {
    // No tax, no gifts, no insurance and nothing to inherit: the tax slice of 0 alone is one slice.
    CalculatedPlan empty(75, 0);
    // A lone tax slice of 0 is not enough: the pie gets the no-valid-numbers title and no slices.
    const EstatePie pie = std::get<EstatePie>(ResultGraphFor(empty.source, "Estate Planning Results", {}));
    EXPECT_EQ(pie.title, "No Valid Numbers To Graph");
    EXPECT_TRUE(pie.slices.empty());

    // The same plan with savings that earn nothing: the heirs receive the starting value untaxed.
    CalculatedPlan savings(75, 100000);
    const EstatePie inherited = std::get<EstatePie>(ResultGraphFor(savings.source, "Estate Planning Results", {}));
    ASSERT_EQ(inherited.slices.size(), 2u);
    EXPECT_EQ(inherited.slices[0].legend, "Estate Taxes: 0");
    EXPECT_EQ(inherited.slices[1].legend, "After Tax Inheritance: 100,000");
}

// Twenty bins from `lowest`, each `width` wide, of 5 % each but the fourth (0.5 %).
std::vector<HistogramBin> HistogramRows(double lowest, double width) {
    // Bin k spans lowest + k × width to lowest + (k + 1) × width; in percent, the fourth bin's
    // 0.005 shows as 0.5 and the others' 0.05 as 5.0.
    std::vector<HistogramBin> bins;
    for (int k = 0; k < 20; ++k)
        bins.push_back({lowest + k * width, lowest + (k + 1) * width, k == 3 ? 0.005f : 0.05f});
    return bins;
}

TEST(Histogram, TwentyBarsScaledByTheLastLowerEdge) {
    struct Case {
        double lowest;
        double width;
        const char* title;
        const char* lastLabel;
    };
    const std::vector<Case> cases = {
        {600000, 100000, "Final Estate Value - ($000,000s)", "2.5"},     // last edge 2,500,000
        {500, 100, "Final Estate Value - ($000s)", "2.4"},               // 2,400
        {100, 10, "Final Estate Value", "290"},                          // 290
        {1100000000, 100000000, "Final Estate Value - ($000,000,000s)", "3"},  // 3,000,000,000
        {1000, 0, "Final Estate Value", "1000"},                         // 1,000 is not above 1,000
    };
    // The scale comes from the last lower edge, lowest + 19 × width; each label is a lower edge in
    // that unit, so the first edge, 600,000, prints as 0.6 in millions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto histogram = DrawHistogramGraph(HistogramRows(c.lowest, c.width));
        ASSERT_TRUE(histogram);
        EXPECT_EQ(histogram->bottomTitle, c.title);
        EXPECT_EQ(histogram->leftTitle, "Percent Probability");
        ASSERT_EQ(histogram->values.size(), 20u);
        EXPECT_EQ(histogram->labels.back(), c.lastLabel);
        EXPECT_DOUBLE_EQ(histogram->values[0], 5.0);
        EXPECT_DOUBLE_EQ(histogram->values[3], 0.5);
    }
    EXPECT_EQ(DrawHistogramGraph(HistogramRows(600000, 100000))->labels[0], "0.6");
    // No bins give no graph.
    EXPECT_FALSE(DrawHistogramGraph({}));
}

TEST(Histogram, FromASimulationsResults) {
    EnginePlan p;
    p.plan.MonteCarloResults = std::make_shared<MonteCarlo>();
    MonteCarlo& mc = *p.plan.MonteCarloResults;
    // Results from 1,000,000 to 3,000,000: twenty bins of 100,000, the last from 2,900,000.
    for (int i = 0; i <= 20; ++i) mc.LogMonteCarloIteration(Money(1000000 + i * 100000));
    ResultsSource source;
    source.plan = &p.plan;
    source.host = &p.host;
    // The grid has the simulation's 5 headings plus 2 empty columns, and 20 rows below its
    // heading.
    const GridContent grid = ResultGridFor(source, "Monte Carlo Simulation", TableChoice::YearlyTotals);
    EXPECT_EQ(grid.columns.size(), 7u);
    EXPECT_EQ(grid.columns[0].caption, "Probability Is");
    EXPECT_EQ(grid.rows.size(), 20u);
    const Histogram histogram = std::get<Histogram>(ResultGraphFor(source, "Monte Carlo Simulation", {}));
    EXPECT_EQ(histogram.bottomTitle, "Final Estate Value - ($000,000s)");
    // The lowest edge, 1,000,000, is 1 in millions, and the last, 2,900,000, is 2.9.
    EXPECT_EQ(histogram.labels.front(), "1");
    EXPECT_EQ(histogram.labels.back(), "2.9");

    // Without results the window has nothing to show.
    mc.InitializeMonteCarloIteration();
    EXPECT_FALSE(ResultGridFor(source, "Monte Carlo Simulation", TableChoice::YearlyTotals).filled);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ResultGraphFor(source, "Monte Carlo Simulation", {})));
}

TEST(ResultWindows, ATitleThatNamesNothingShowsNothing) {
    CalculatedPlan plan(75);
    // An unknown title leaves the grid unfilled and the graph empty.
    EXPECT_FALSE(ResultGridFor(plan.source, "No Such Account", TableChoice::YearlyTotals).filled);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ResultGraphFor(plan.source, "No Such Account", {})));
}

}  // namespace
}  // namespace kel::test
