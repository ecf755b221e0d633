/*
 * Tests the spreadsheet export: how grid text becomes typed numbers with formats, how sheet names
 * are derived and checked, and how account, combined, estate, simulation and outline windows
 * become cells, column widths, print areas and charts. Most tests use ExportFixture, which builds
 * a plan with typed-in results, exports one window through ExportSelectedWindow, and reads the
 * Worksheet back by name from the exporter's active workbook. The helpers at the top check one
 * cell at a time and name its row and column on failure. The last group checks failures. A failed
 * step records one host message, marks the command's Outcome failed and stops later windows, while
 * a new command starts again.
 */
#include "export/excel_exporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_fixture.h"
#include "model/registry.h"

namespace kel::testing {
namespace {

using Names = std::vector<std::string>;

// The default empty format means the cell must carry no number format, as for years: a year
// written with "#,##0" fails here. ASSERT_NE returns only from this helper, so a missing cell
// skips the other checks but the calling test goes on.
void ExpectNumber(const Worksheet& sheet, long row, long column, double value, const std::string& format = "") {
    const Cell* cell = sheet.Find(row, column);
    ASSERT_NE(cell, nullptr) << "row " << row << ", column " << column;
    // Prints the cell's Text so that a value left as text shows what was actually written.
    EXPECT_TRUE(cell->IsNumber()) << "row " << row << ", column " << column << " holds \"" << cell->Text << "\"";
    EXPECT_DOUBLE_EQ(cell->Number, value) << "row " << row << ", column " << column;
    EXPECT_EQ(cell->Style.NumberFormat, format) << "row " << row << ", column " << column;
}

// Same pattern as ExpectNumber for text cells; the text must match exactly, including leading
// blanks.
void ExpectText(const Worksheet& sheet, long row, long column, const std::string& text) {
    const Cell* cell = sheet.Find(row, column);
    ASSERT_NE(cell, nullptr) << "row " << row << ", column " << column;
    EXPECT_TRUE(cell->IsText()) << "row " << row << ", column " << column;
    EXPECT_EQ(cell->Text, text) << "row " << row << ", column " << column;
}

// A row with no stored cells, or with only cells of kind Empty, counts as empty. A styled corner
// cell with no value therefore does not make its row non-empty.
bool RowIsEmpty(const Worksheet& sheet, long row) {
    // Cells() is keyed by (row, column), so at.first is the row.
    for (const auto& [at, cell] : sheet.Cells())
        if (at.first == row && !cell.IsEmpty()) return false;
    return true;
}

// Keeps the chart's series order, so tests check both which series are present and their order.
Names SeriesNames(const Chart& chart) {
    Names names;
    for (const ChartSeries& s : chart.Series) names.push_back(s.Name);
    return names;
}

// The expected first line of every sheet and of the outline, built from the fixture's parameter
// title and file name; the double and triple blanks between parts must match exactly.
const char* const kHeader =
    "Kelvandrum Version 2.0.62,  File Name: \"our plan.kel\",   Parameters' Descriptive Title: \"Retirement\"";

// ---- Typed text and sheet names ---------------------------------------------------------------

TEST(TypedText, NumbersAmountsAndPercentagesBecomeNumbersAndEverythingElseStaysText) {
    // Number and format are only checked for Number cases, and the text only for Text cases.
    struct Case {
        const char* text;
        Cell::Kind kind;
        double number;
        const char* format;
    };
    // Worked rules: commas in groups of three give "#,##0" ("1,234,567" → 1234567). A percentage
    // is divided by 100 and its decimals pick the format ("0.50%" → 0.005 with "0.00%"). Text
    // around a number, leading blanks, a first group longer than three ("1234,567"), a short group
    // ("12,34") or a range all stay text. The empty string gives an Empty cell.
    const Case cases[] = {
        {"2030", Cell::Kind::Number, 2030, ""},
        {"0", Cell::Kind::Number, 0, ""},
        {"1,234,567", Cell::Kind::Number, 1234567, "#,##0"},
        {"-12,500", Cell::Kind::Number, -12500, "#,##0"},
        {"12%", Cell::Kind::Number, 0.12, "0%"},
        {"5.0%", Cell::Kind::Number, 0.05, "0.0%"},
        {"0.50%", Cell::Kind::Number, 0.005, "0.00%"},
        {"close to 0%", Cell::Kind::Text, 0, ""},
        {"Target=12%", Cell::Kind::Text, 0, ""},
        {"******", Cell::Kind::Text, 0, ""},
        {"  2,000", Cell::Kind::Text, 0, ""},  // the journal's events keep their indent
        {"12,34", Cell::Kind::Text, 0, ""},
        {"1234,567", Cell::Kind::Text, 0, ""},
        {"1,000 - 2,000", Cell::Kind::Text, 0, ""},
        {"N/A", Cell::Kind::Text, 0, ""},
        {"-", Cell::Kind::Text, 0, ""},
        {"", Cell::Kind::Empty, 0, ""},
    };
    // Each case is read on its own, and the failure message quotes the input so that blanks are
    // visible.
    for (const Case& c : cases) {
        const CellValue v = ReadTypedText(c.text);
        EXPECT_EQ(v.Type, c.kind) << '"' << c.text << '"';
        if (c.kind == Cell::Kind::Number) {
            EXPECT_DOUBLE_EQ(v.Number, c.number) << '"' << c.text << '"';
            EXPECT_EQ(v.NumberFormat, c.format) << '"' << c.text << '"';
        }
        if (c.kind == Cell::Kind::Text) {
            // Text cells keep the input verbatim, indent included.
            EXPECT_EQ(v.Text, c.text);
        }
    }
}

// The limit is 31 characters; longer titles keep 28 and add "..." to make 31. For example,
// "Thirty-two characters, exactly!!" (32) keeps "Thirty-two characters, exact" (28).
TEST(SheetNames, TitlesLongerThan31CharactersKeepTheirFirst28AndDots) {
    EXPECT_EQ(SheetNameForTitle("Joint Brokerage Account Of Ann And Robin"), "Joint Brokerage Account Of A...");
    EXPECT_EQ(SheetNameForTitle("Thirty-one characters exactly!!"), "Thirty-one characters exactly!!");
    EXPECT_EQ(SheetNameForTitle("Thirty-two characters, exactly!!"), "Thirty-two characters, exact...");
    // Characters, not bytes: "é" takes two bytes but is one character.
    EXPECT_EQ(SheetNameForTitle("Épargne retraite de Anne et Rob"), "Épargne retraite de Anne et Rob");
}

// Refused: the empty name, any of / : ? [ ] * \, a name quoted by apostrophes, "History", and
// duplicates compared without case, accented letters included ("ÉPARGNE" matches "Épargne").
TEST(SheetNames, NamesNoSpreadsheetAcceptsAreRefused) {
    Workbook book;
    book.AddSheet("Savings");
    book.AddSheet("Épargne");
    for (const char* bad : {"", "IRA/Roth", "A:B", "Why?", "[x]", "star*", "back\\slash", "'quoted'", "History",
                            "SAVINGS", "ÉPARGNE"}) {
        EXPECT_THROW(book.AddSheet(bad), SheetError) << '"' << bad << '"';
    }
    // A refused name leaves the workbook unchanged, still with exactly the two good sheets.
    EXPECT_EQ(book.Sheets().size(), 2u);
    // An apostrophe inside the name, rather than around it, is accepted.
    EXPECT_NO_THROW(book.AddSheet("Ann's IRA"));
}

TEST(HeaderLine, NamesTheVersionTheFileAndThePlanTitle) {
    Plan plan;
    plan.ParametersCollection.AddNewItem()->Title = "Retirement";
    EXPECT_EQ(ExportHeaderLine(plan, "our plan.kel"), kHeader);
    // A plan with no parameters item and an empty file name gives empty quotes rather than an
    // error.
    Plan untitled;
    EXPECT_EQ(ExportHeaderLine(untitled, ""),
              "Kelvandrum Version 2.0.62,  File Name: \"\",   Parameters' Descriptive Title: \"\"");
}

TEST(WorkbookFile, IsOfferedUnderThePlansNameInThePlansFolder) {
    // Only the last extension is replaced ("couple.v2.kel" → "couple.v2.xlsx"), and the file goes
    // into the given folder.
    EXPECT_EQ(DefaultWorkbookPath("plans", "our plan.kel"), std::filesystem::path("plans/our plan.xlsx"));
    EXPECT_EQ(DefaultWorkbookPath("plans", "couple.v2.kel"), std::filesystem::path("plans/couple.v2.xlsx"));
    // With no file name, the workbook falls back to "Untitled".
    EXPECT_EQ(DefaultWorkbookPath("plans", ""), std::filesystem::path("plans/Untitled.xlsx"));
}

// ---- Account sheets ---------------------------------------------------------------------------

using AccountExport = ExportFixture;

// Layout traced from the fixture: header in row 1, table header in row 20, the two years in rows
// 21–22, row 23 blank, journal header in row 24 and its two entries in 25–26. The 2031 end balance
// is 103,500 + 5,175 − 400 − 300 − 2,000 = 105,975.
TEST_F(AccountExport, YearlyTableFromRow20JournalOneRowBelowAndTheLineChartBeside) {
    AddAssetWithResults("Savings");
    ASSERT_TRUE(Export("Savings"));
    const Worksheet& s = Sheet("Savings");

    ExpectText(s, 1, 1, kHeader);
    EXPECT_TRUE(s.Find(1, 1)->Style.Bold);
    EXPECT_EQ(s.Find(1, 1)->Style.Horizontal, HAlign::Left);

    // The yearly table: its header bold, right-aligned and wrapped; amounts are numbers.
    ExpectText(s, 20, 1, "Year");
    ExpectText(s, 20, 8, "End Balance");
    for (long c = 1; c <= 8; ++c) {
        const CellStyle& h = s.Find(20, c)->Style;
        EXPECT_TRUE(h.Bold && h.Wrap && h.Horizontal == HAlign::Right) << "column " << c;
    }
    ExpectNumber(s, 21, 1, 2030);
    ExpectNumber(s, 21, 2, 100000, "#,##0");
    ExpectNumber(s, 22, 8, 105975, "#,##0");

    // Row 23 stays empty; the journal's header is row 24, its events indented by two blanks.
    EXPECT_TRUE(RowIsEmpty(s, 23));
    ExpectText(s, 24, 1, "Year");
    ExpectText(s, 24, 3, "  Event");
    EXPECT_EQ(s.Find(24, 3)->Style.Horizontal, HAlign::Right);
    ExpectNumber(s, 25, 2, 2000, "#,##0");
    ExpectText(s, 25, 3, "  Withdrawal for retiree payout");
    // The journal entry without an amount shows "******", right-aligned like the amounts.
    ExpectText(s, 26, 2, "******");
    EXPECT_EQ(s.Find(26, 2)->Style.Horizontal, HAlign::Right);
    // The print area covers the header, table and journal, from row 1 to row 26 and column 1 to
    // column 8.
    EXPECT_EQ(s.PrintArea, (CellRange{1, 1, 26, 8}));
    EXPECT_EQ(s.ColumnWidth(1), 7.0);
    for (long c = 2; c <= 8; ++c) EXPECT_EQ(s.ColumnWidth(c), 11.0) << "column " << c;

    // The chart's data block from column 8 + 5 = M: the year, the start balance, earnings plus
    // receipts, taxes plus transfers plus payout, and the payout.
    EXPECT_EQ(s.Find(20, 13)->Type, Cell::Kind::Empty);
    // The block's corner cell holds no value but is stored for its alignment, so Find returns it.
    EXPECT_EQ(s.Find(20, 13)->Style.Horizontal, HAlign::Right);
    ExpectText(s, 20, 14, "Balance");
    ExpectText(s, 20, 17, "Retiree Payout");
    // Additions are earnings plus receipts (2030: 5,000 + 1,000 = 6,000). Deletions are taxes,
    // transfers and payout (2031: 400 + 300 + 2,000 = 2,700).
    const double block[2][5] = {{2030, 100000, 6000, 2500, 2000}, {2031, 103500, 5175, 2700, 2000}};
    for (long r = 0; r < 2; ++r)
        for (long k = 0; k < 5; ++k) {
            const Cell* cell = s.Find(21 + r, 13 + k);
            ASSERT_NE(cell, nullptr);
            EXPECT_DOUBLE_EQ(cell->Number, block[r][k]) << "block row " << r << ", column " << k;
        }
    EXPECT_EQ(s.ColumnWidth(13), 7.0);
    for (long c = 14; c <= 17; ++c) EXPECT_EQ(s.ColumnWidth(c), 12.0);

    ASSERT_EQ(s.Charts.size(), 1u);
    const Chart& chart = s.Charts[0];
    EXPECT_EQ(chart.Type, ChartType::Line);
    // Position and size are fixed values, independent of how many years the table holds.
    EXPECT_DOUBLE_EQ(chart.Left, 14.4);
    EXPECT_DOUBLE_EQ(chart.Top, 18);
    EXPECT_DOUBLE_EQ(chart.Width, 432);
    EXPECT_DOUBLE_EQ(chart.Height, 216);
    // The source spans the block's header row 20 through the last data row 22, columns 13 to 17.
    EXPECT_EQ(chart.Source, (CellRange{20, 13, 22, 17}));
    EXPECT_EQ(SeriesNames(chart), (Names{"Balance", "Additions", "Deletions", "Retiree Payout"}));
    // Each series keeps its own colour index; the expected order matches the series order.
    const int colors[] = {5, 4, 3, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        const ChartSeries& series = chart.Series[i];
        EXPECT_EQ(series.LineColorIndex, colors[i]);
        EXPECT_EQ(series.Weight, LineWeight::Medium);
        // Every series takes its categories from the block's year column and its values from its
        // own column, 14 to 17.
        EXPECT_EQ(series.Categories, (CellRange{21, 13, 22, 13}));
        const long column = 14 + static_cast<long>(i);
        EXPECT_EQ(series.Values, (CellRange{21, column, 22, column}));
    }
    EXPECT_TRUE(chart.HasTitle && chart.HasLegend);
    EXPECT_EQ(chart.Title, "Savings");
    EXPECT_EQ(chart.TitleFontSize, 12);
    EXPECT_EQ(chart.CategoryAxisTitle, "Year");
    EXPECT_TRUE(chart.CategoryLabelsUpward);
    EXPECT_FALSE(chart.ValueMajorGridlines);
    EXPECT_EQ(chart.ValueAxisNumberFormat, "###,###,###,##0");
    EXPECT_EQ(chart.ChartAreaColorIndex, 2);
    EXPECT_EQ(chart.PlotAreaColorIndex, 2);
    EXPECT_TRUE(chart.PlotAreaBorderNone);
}

// Unticked series disappear from the chart only. The remaining two keep colours 4 and 3 rather
// than taking the first colours in the list.
TEST_F(AccountExport, UntickedSeriesAreLeftOutOfTheChart) {
    AddAssetWithResults("Savings");
    GraphSeriesTicks ticks;
    ticks.CheckBalance = false;
    ticks.CheckPayout = false;
    ASSERT_TRUE(Export("Savings", ticks));
    const Chart& chart = Sheet("Savings").Charts.at(0);
    EXPECT_EQ(SeriesNames(chart), (Names{"Additions", "Deletions"}));
    EXPECT_EQ(chart.Series[0].LineColorIndex, 4);
    EXPECT_EQ(chart.Series[1].LineColorIndex, 3);
    // The data block still holds every column.
    ExpectText(Sheet("Savings"), 20, 14, "Balance");
}

// Exporting again reuses the same sheet name instead of adding a second sheet, and clears its old
// cells and chart.
TEST_F(AccountExport, ExportingTheWindowAgainReplacesItsSheetAndChart) {
    ASSET& a = AddAssetWithResults("Savings");
    ASSERT_TRUE(Export("Savings"));
    // A new calculation leaves one year only.
    a.ResetResultRecords();
    a.YearEndRecordCount = 0;
    a.TransactionRecordCount = 0;
    PostYear(a, 2030, 90000, 4500, 0, 450, 0, 3000);
    ASSERT_TRUE(Export("Savings"));

    EXPECT_EQ(SheetNames(), (Names{"Savings"}));
    const Worksheet& s = Sheet("Savings");
    EXPECT_EQ(s.Charts.size(), 1u);
    ExpectNumber(s, 21, 2, 90000, "#,##0");
    // Nothing of the first export's second year or journal is left.
    EXPECT_TRUE(RowIsEmpty(s, 22));
    EXPECT_TRUE(RowIsEmpty(s, 25));
    // With one data row the chart's source now ends at row 21.
    EXPECT_EQ(s.Charts[0].Source, (CellRange{20, 13, 21, 17}));
}

// Only the sheet name is cut to 31 characters; the chart title keeps the full 40.
TEST_F(AccountExport, FortyCharacterTitleNamesTheSheetByItsFirst28Characters) {
    AddAssetWithResults("Joint Brokerage Account Of Ann And Robin");
    ASSERT_TRUE(Export("Joint Brokerage Account Of Ann And Robin"));
    EXPECT_EQ(SheetNames(), (Names{"Joint Brokerage Account Of A..."}));
    // The chart keeps the whole title.
    EXPECT_EQ(Sheet("Joint Brokerage Account Of A...").Charts.at(0).Title, "Joint Brokerage Account Of Ann And Robin");
}

// The pension's one year: additions 24,000; deletions = tax 4,800 + payout 19,200 = 24,000; start
// balance 0. With six exported columns, the block starts at 6 + 5 = 11.
TEST_F(AccountExport, PensionGraphsItsIncomeWithoutABalance) {
    AddPensionWithResults("Teacher Pension");
    ASSERT_TRUE(Export("Teacher Pension"));
    const Worksheet& s = Sheet("Teacher Pension");
    ExpectText(s, 20, 4, "Retiree Payout");
    ExpectNumber(s, 21, 3, 4800, "#,##0");
    // Six columns are exported, so the block starts at column 11 (K).
    const double block[] = {2030, 0, 24000, 24000, 19200};
    for (long k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(s.Find(21, 11 + k)->Number, block[k]) << "column " << k;
    EXPECT_EQ(s.ColumnWidth(1), 7.0);
    for (long c = 2; c <= 6; ++c) EXPECT_EQ(s.ColumnWidth(c), 14.0);
    // The pension has no journal entries: the print area ends with the row kept free for them.
    EXPECT_EQ(s.PrintArea, (CellRange{1, 1, 22, 6}));
    EXPECT_EQ(s.Charts.at(0).Source, (CellRange{20, 11, 21, 15}));
}

// ---- Combined, estate and simulation sheets ----------------------------------------------------

using ResultsExport = ExportFixture;

// Combined results also export six columns, so their block starts at column 11; row 22 is the 2031
// row of the fixture's results.
TEST_F(ResultsExport, CombinedResultsCopyTheirColumnsIntoTheBlock) {
    AddPlanResults();
    ASSERT_TRUE(Export("Combined Yearly Results"));
    const Worksheet& s = Sheet("Combined Yearly Results");
    ExpectText(s, 20, 3, "Total Additions");
    ExpectNumber(s, 22, 6, 105975, "#,##0");
    const double block[] = {2031, 103500, 5175, 2700, 2000};
    for (long k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(s.Find(22, 11 + k)->Number, block[k]) << "column " << k;
    EXPECT_EQ(s.ColumnWidth(1), 7.0);
    EXPECT_EQ(s.ColumnWidth(6), 14.0);
    ASSERT_EQ(s.Charts.size(), 1u);
    EXPECT_EQ(s.Charts[0].Title, "Combined Yearly Results");
    EXPECT_EQ(s.Charts[0].Series.size(), 4u);
}

// Of the four totals, the 0.5 gift is below 1 and is dropped. That leaves three slices, in columns
// 20–22, and nothing at column 23.
TEST_F(ResultsExport, EstatePieHasASliceForEachTotalPresentInItsOrderAndColours) {
    AddPlanResults();
    env.EstateTotals.PieChartAfterTaxAmount = Money(1000000);
    env.EstateTotals.PieChartTaxAmount = Money(250000);
    env.EstateTotals.PieChartGiftAmount = Money(0.5);  // below 1: no slice
    env.EstateTotals.PieChartInsurancePayout = Money(50000);
    ASSERT_TRUE(Export("Estate Planning Results"));
    const Worksheet& s = Sheet("Estate Planning Results");

    // The journal: its event column wide, centred in the header, every row top-aligned and wrapped.
    ExpectText(s, 20, 3, "  Event");
    EXPECT_EQ(s.Find(20, 3)->Style.Horizontal, HAlign::Center);
    // The estate journal's first entry, a heading without an amount, shows "******"; the tax
    // follows on row 22.
    ExpectText(s, 21, 2, "******");
    ExpectNumber(s, 22, 2, 250000, "#,##0");
    ExpectText(s, 22, 3, "  Estate tax");
    EXPECT_EQ(s.Find(22, 1)->Style.Vertical, VAlign::Top);
    EXPECT_TRUE(s.Find(22, 1)->Style.Wrap);
    EXPECT_EQ(s.ColumnWidth(3), 64.0);
    EXPECT_EQ(s.ColumnWidth(2), 14.0);
    EXPECT_EQ(s.ColumnWidth(1), 7.0);
    // The journal's spare row is part of the table.
    EXPECT_EQ(s.PrintArea, (CellRange{1, 1, 23, 3}));

    // The pie's data range sits to the right: a label in row 19, slice names in row 20 and amounts
    // in row 21.
    ExpectText(s, 19, 20, "Chart Data Range");
    ExpectText(s, 20, 20, "After Tax Inheritance");
    ExpectText(s, 20, 21, "Estate Taxes");
    ExpectText(s, 20, 22, "Insurance Payout");
    ExpectNumber(s, 21, 20, 1000000, "#,##0");
    ExpectNumber(s, 21, 22, 50000, "#,##0");
    EXPECT_EQ(s.Find(20, 23), nullptr);
    for (long c = 20; c <= 22; ++c) EXPECT_EQ(s.ColumnWidth(c), 20.0);

    ASSERT_EQ(s.Charts.size(), 1u);
    const Chart& pie = s.Charts[0];
    EXPECT_EQ(pie.Type, ChartType::Pie);
    EXPECT_EQ(pie.Title, "Estate Planning Results");
    // The pie plots by rows, so its single series reads names from row 20 and values from row 21.
    EXPECT_EQ(pie.SeriesIn, PlotBy::Rows);
    ASSERT_EQ(pie.Series.size(), 1u);
    EXPECT_EQ(pie.Series[0].Categories, (CellRange{20, 20, 20, 22}));
    EXPECT_EQ(pie.Series[0].Values, (CellRange{21, 20, 21, 22}));
    EXPECT_EQ(pie.Series[0].PointColorIndexes, (std::vector<int>{4, 3, 8}));
    EXPECT_TRUE(pie.Series[0].ShowValues && pie.Series[0].ShowLegendKeys);
}

// With only the after-tax amount set, the estate tax of 0 still gets a column and a slice. The 0
// is written with no number format, and no "no numbers" notice appears at B10.
TEST_F(ResultsExport, EstateTaxOfZeroIsStillASlice) {
    AddPlanResults();
    env.EstateTotals.PieChartAfterTaxAmount = Money(500000);
    ASSERT_TRUE(Export("Estate Planning Results"));
    const Worksheet& s = Sheet("Estate Planning Results");
    ExpectText(s, 20, 21, "Estate Taxes");
    ExpectNumber(s, 21, 21, 0);
    EXPECT_EQ(s.Charts.at(0).Series.at(0).PointColorIndexes, (std::vector<int>{4, 3}));
    EXPECT_EQ(s.Find(10, 2), nullptr);
}

// After-tax 0.99 and gift 0.5 are both below 1, so the tax is the only total. A tax-only estate
// writes the notice in B10 and no data range at row 19.
TEST_F(ResultsExport, TaxOnlyEstateHasNoPie) {
    AddPlanResults();
    env.EstateTotals.PieChartTaxAmount = Money(300000);
    env.EstateTotals.PieChartAfterTaxAmount = Money(0.99);
    env.EstateTotals.PieChartGiftAmount = Money(0.5);
    ASSERT_TRUE(Export("Estate Planning Results"));
    const Worksheet& s = Sheet("Estate Planning Results");
    ExpectText(s, 10, 2, "No Valid Numbers To Graph");
    EXPECT_TRUE(s.Find(10, 2)->Style.Bold);
    EXPECT_EQ(s.Find(19, 20), nullptr);
    // The chart object is there, empty.
    ASSERT_EQ(s.Charts.size(), 1u);
    EXPECT_TRUE(s.Charts[0].Series.empty());
}

// Ten trials from 100,000 to 1,000,000, each with a probability of 1/10 = 0.1 in its bin. The
// grid's "close to 0%" stays text, per the typed-text rules, while its amount becomes a number.
TEST_F(ResultsExport, SimulationChartsEachBinsLowerEdgeAndProbability) {
    AddSimulation();
    ASSERT_TRUE(Export("Monte Carlo Simulation"));
    const Worksheet& s = Sheet("Monte Carlo Simulation");
    ExpectText(s, 20, 1, "Probability Is");
    ExpectText(s, 21, 1, "close to 0%");
    ExpectNumber(s, 21, 2, 1000000, "#,##0");
    EXPECT_EQ(s.Find(21, 1)->Style.Horizontal, HAlign::Center);
    // Rows 2 to 19, above the table, all get height 18.
    for (long r = 2; r <= 19; ++r) EXPECT_EQ(s.RowHeight(r), 18.0) << "row " << r;
    EXPECT_EQ(s.ColumnWidth(1), 14.0);
    EXPECT_EQ(s.ColumnWidth(2), 14.0);
    EXPECT_EQ(s.ColumnWidth(3), 6.0);
    EXPECT_EQ(s.ColumnWidth(4), 24.0);
    EXPECT_EQ(s.ColumnWidth(5), 14.0);
    // The sheet prints down to the simulation's summary under the table (the last percentile).
    EXPECT_EQ(s.PrintArea, (CellRange{1, 1, 50, 5}));

    // Twenty bins of (1,000,000 - 100,000) / 20 = 45,000: the first holds 100,000, the second
    // nothing, the third (190,000 to 235,000) holds 200,000.
    ExpectText(s, 20, 10, "Final Estate Value");
    ExpectText(s, 20, 11, "Percent Probability");
    ExpectNumber(s, 21, 10, 100000, "#,##0");
    ExpectNumber(s, 21, 11, 0.1, "0%");
    ExpectNumber(s, 22, 10, 145000, "#,##0");
    ExpectNumber(s, 22, 11, 0, "0%");
    ExpectNumber(s, 23, 10, 190000, "#,##0");
    ExpectNumber(s, 23, 11, 0.1, "0%");

    // One clustered column chart whose title carries the trial count (10), with no legend and
    // percentages on the value axis.
    ASSERT_EQ(s.Charts.size(), 1u);
    const Chart& chart = s.Charts[0];
    EXPECT_EQ(chart.Type, ChartType::ColumnClustered);
    EXPECT_DOUBLE_EQ(chart.Height, 3.1 * 72);
    EXPECT_EQ(chart.Title, "Percent Probability Of Estate Value - 10 Trials");
    EXPECT_TRUE(chart.TitleBold);
    EXPECT_FALSE(chart.HasLegend);
    EXPECT_EQ(chart.ValueAxisNumberFormat, "0%");
    ASSERT_EQ(chart.Series.size(), 1u);
    EXPECT_EQ(chart.Series[0].Name, "Percent Probability");
    // Twenty bins occupy rows 21 to 40: values in column 11 and lower edges in column 10 as
    // categories.
    EXPECT_EQ(chart.Series[0].Values, (CellRange{21, 11, 40, 11}));
    EXPECT_EQ(chart.Series[0].Categories, (CellRange{21, 10, 40, 10}));
}

// Four trials: 100,000 short first in 2031, 200,000 funded, 300,000 short first in 2035, 400,000
// funded. Half were funded every year; the nearest-rank percentiles of four are the 1st, 1st, 2nd,
// 3rd and 4th estates.
TEST_F(ResultsExport, SimulationSummaryGoesBelowTheTableAwayFromTheChartsData) {
    // Uses the plan's simulation directly instead of AddSimulation, to log four trials with their
    // first short years. A year of 0 marks a trial that was funded every year, as the expected 2
    // of 4 shows.
    MonteCarlo& mc = PlanMonteCarlo(plan);
    mc.InitializeMonteCarloIteration();
    mc.LogMonteCarloIteration(Money(100000), 2031);
    mc.LogMonteCarloIteration(Money(200000), 0);
    mc.LogMonteCarloIteration(Money(300000), 2035);
    mc.LogMonteCarloIteration(Money(400000), 0);
    mc.PopulateMonteCarloGrid(host, Currency());
    ASSERT_TRUE(Export("Monte Carlo Simulation"));
    const Worksheet& s = Sheet("Monte Carlo Simulation");
    // The table ends at row 40; row 41 stays empty.
    ExpectText(s, 40, 4, "385,000 - 400,000");
    EXPECT_TRUE(RowIsEmpty(s, 41));
    ExpectText(s, 42, 1, "Funded every year in 50% of trials (2 of 4)");
    ExpectText(s, 43, 1,
               "First year short of the required payout in the other trials: earliest 2031, median 2031, "
               "latest 2035");
    // Nothing beside the lines, so they read across the empty cells.
    for (long c = 2; c <= 11; ++c) {
        EXPECT_EQ(s.Find(42, c), nullptr) << c;
        EXPECT_EQ(s.Find(43, c), nullptr) << c;
    }
    EXPECT_TRUE(RowIsEmpty(s, 44));
    ExpectText(s, 45, 1, "Final Estate Percentile");
    ExpectText(s, 45, 2, "Final Estate Value");
    EXPECT_TRUE(s.Find(45, 2)->Style.Bold);
    const struct {
        const char* name;
        double estate;
    } rows[] = {{"10th", 100000}, {"25th", 100000}, {"50th", 200000}, {"75th", 300000}, {"90th", 400000}};
    for (long i = 0; i < 5; ++i) {
        ExpectText(s, 46 + i, 1, rows[i].name);
        ExpectNumber(s, 46 + i, 2, rows[i].estate, "#,##0");
    }
    EXPECT_TRUE(RowIsEmpty(s, 51));
    // The print area ends at row 50, the last percentile row, and five columns wide.
    EXPECT_EQ(s.PrintArea, (CellRange{1, 1, 50, 5}));
    // The chart still reads the twenty bins in columns J and K, rows 21 to 40.
    ASSERT_EQ(s.Charts.size(), 1u);
    EXPECT_EQ(s.Charts[0].Series[0].Values, (CellRange{21, 11, 40, 11}));
}

// ---- The outline --------------------------------------------------------------------------------

class OutlineExport : public ExportFixture {
protected:
    // Adds an asset with an owner, no results and −1 for its three specific rates, so only its
    // outline entries are exported.
    ASSET& AddPlainAsset(const std::string& title) {
        ASSET& a = *plan.Assets.AddNewItem();
        a.Title = title;
        a.InitialOwner = "Ann";
        a.SpecificROIForThisAccount = -1;
        a.SpecificSDForThisAccountROI = -1;
        a.SpecificTaxRateForThisAccount = -1;
        return a;
    }
};

// Row trace: Parameters heading in B5 with items in C6–C14, blank row 15, person heading in B16
// with items in C17–C23, blank row 24, asset heading in B25 with items in C26–C31.
TEST_F(OutlineExport, OnePersonAndOneAssetLayOutInColumnsBAndC) {
    AddPlainAsset("Savings");
    ASSERT_TRUE(Export("Outline"));
    const Worksheet& s = Sheet("Outline");
    ExpectText(s, 1, 1, kHeader);
    ExpectText(s, 2, 1, "Outline of Parameters and Data");
    EXPECT_TRUE(s.Find(2, 1)->Style.Bold);

    // The parameters: heading in B5, nine items in C6 to C14.
    ExpectText(s, 5, 2, "Parameters");
    EXPECT_TRUE(s.Find(5, 2)->Style.Bold);
    ExpectText(s, 6, 3, "Desired Buying Power (After Taxes):  0");
    ExpectText(s, 14, 3, "Tax Relief Act of 2003 Rescinded in 2008: False");
    // One empty row, then the person's seven items.
    EXPECT_TRUE(RowIsEmpty(s, 15));
    ExpectText(s, 16, 2, "Person Details");
    ExpectText(s, 17, 3, "Person's Name:  Ann");
    ExpectText(s, 23, 3, "Description:  ");
    EXPECT_TRUE(RowIsEmpty(s, 24));
    // The asset: title, owner, starting value, cost basis, trust kind and rank.
    ExpectText(s, 25, 2, "Asset Details");
    ExpectText(s, 26, 3, "Asset Account's Title:  Savings");
    ExpectText(s, 31, 3, "Shortfall Withdrawal Rank:  0");
    // Two empty rows follow an account without instructions.
    EXPECT_EQ(exporter.Cursor.OutlineRow, 33);
    EXPECT_EQ(exporter.Cursor.OutlineColumn, 2);
    // Cells are ordered by row first, so the last key's row is the lowest row nothing is written
    // below: 31.
    EXPECT_EQ(s.Cells().rbegin()->first.first, 31);
    EXPECT_TRUE(s.Charts.empty());
}

// The second asset's heading lands at row 34 after blank rows 32 and 33. Deposits are written
// before beneficiaries even though the beneficiary was added first. Instruction headings go one
// column right (C) and their items two columns right (D).
TEST_F(OutlineExport, InstructionsGoOneColumnInDepositsFirstAfterTwoEmptyRowsOfThePreviousAccount) {
    AddPlainAsset("Savings");
    ASSET& second = AddPlainAsset("Brokerage");
    second.Beneficiaries.AddNewItem()->BeneficiaryName = "Bob";
    second.Deposits.AddNewItem()->DepositAmount = Money(5000);
    ASSERT_TRUE(Export("Outline"));
    const Worksheet& s = Sheet("Outline");
    EXPECT_TRUE(RowIsEmpty(s, 32));
    EXPECT_TRUE(RowIsEmpty(s, 33));
    ExpectText(s, 34, 2, "Asset Details");
    ExpectText(s, 35, 3, "Asset Account's Title:  Brokerage");
    EXPECT_TRUE(RowIsEmpty(s, 41));
    ExpectText(s, 42, 3, "Deposit Details");
    EXPECT_TRUE(s.Find(42, 3)->Style.Bold);
    ExpectText(s, 43, 4, "Deposit Amount:  5,000");
    ExpectText(s, 45, 3, "Beneficiary Details");
    ExpectText(s, 46, 4, "Beneficiary Name:  Bob");
    ExpectText(s, 47, 4, "Beneficiary Is A Spouse:  False");
    // No extra row after an account with instructions.
    EXPECT_EQ(exporter.Cursor.OutlineRow, 48);
}

// ---- Failures -----------------------------------------------------------------------------------

using ExportFailures = ExportFixture;

// "Stocks/Bonds" is a name no sheet accepts, so creating its sheet fails. The command stops there:
// Savings and the estate window, listed after it, are never exported.
TEST_F(ExportFailures, ExportAllVisibleStopsAfterASheetThatCannotBeMade) {
    AddPlanResults();
    AddAssetWithResults("Stocks/Bonds");
    AddAssetWithResults("Savings");
    const std::vector<ExportedWindow> windows = {
        {"Combined Yearly Results", {}}, {"Stocks/Bonds", {}}, {"Savings", {}}, {"Estate Planning Results", {}}};
    const Outcome outcome = ExportAllVisibleWindows(exporter, plan, windows, env);
    ASSERT_EQ(host.Messages().size(), 1u);
    const RecordedMessage& m = host.Messages()[0];
    // rfind with position 0 tests only that the message starts with this prefix; the error text
    // after the code is not fixed here.
    EXPECT_EQ(m.text.rfind("Excel CreateWorksheet Failed\n1004 - ", 0), 0u) << m.text;
    EXPECT_TRUE(outcome.IsFailed());
    EXPECT_EQ(outcome.Reason(), m.text);
    // The message box carries the program's title and the exclamation style, and the Outcome's
    // reason is the same text.
    EXPECT_EQ(m.title, "Kelvandrum");
    EXPECT_EQ(m.buttons, mb::Exclamation);
    EXPECT_EQ(SheetNames(), (Names{"Combined Yearly Results"}));

    // The next command starts afresh and adds to the same workbook.
    EXPECT_TRUE(Export("Savings"));
    EXPECT_EQ(SheetNames(), (Names{"Combined Yearly Results", "Savings"}));
}

TEST_F(ExportFailures, ACancelledTokenStopsExportAllVisibleBeforeItsNextWindow) {
    AddPlanResults();
    AddAssetWithResults("Savings");
    const std::vector<ExportedWindow> windows = {{"Combined Yearly Results", {}}, {"Savings", {}}};
    CancelToken cancel;
    // A token that was never cancelled lets every window export.
    EXPECT_TRUE(ExportAllVisibleWindows(exporter, plan, windows, env, &cancel).IsCompleted());
    EXPECT_EQ(SheetNames(), (Names{"Combined Yearly Results", "Savings"}));

    cancel.Cancel();
    exporter.CloseWorkbook();
    // A cancelled token stops the command before its first window. Nothing is created, the Outcome
    // is stopped rather than failed, and no message is shown.
    const Outcome outcome = ExportAllVisibleWindows(exporter, plan, windows, env, &cancel);
    EXPECT_TRUE(outcome.IsStopped());
    EXPECT_EQ(exporter.ActiveWorkbook(), nullptr);
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(ExportFailures, AnExportWithoutAnOpenConnectionMakesNoSheet) {
    AddAssetWithResults("Savings");
    // Calling ExportObject without OpenExcel fails with error 91 and leaves no workbook.
    const Outcome outcome = exporter.ExportObject(plan, {"Savings", {}}, env);
    EXPECT_TRUE(outcome.IsFailed());
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "Excel CreateWorksheet Failed\n91 - Object variable or With block variable not set");
    EXPECT_EQ(outcome.Reason(), host.Messages()[0].text);
    EXPECT_EQ(exporter.ActiveWorkbook(), nullptr);
}

TEST_F(ExportFailures, AFailedSheetOperationAbandonsTheTableAndStopsFurtherExports) {
    AddAssetWithResults("Savings");
    exporter.OpenExcel();
    Worksheet* sheet = exporter.CreateWorksheet("Savings");
    ASSERT_NE(sheet, nullptr);
    // A table so wide that its chart's data block would lie right of the sheet's last column.
    const ResultTable rows = {{TextCell("Year")}, {YearCell(2030)}};
    // The data block starts at the table width plus five, here kMaxSheetColumns + 2, which is the
    // column 16386 named in the message.
    EXPECT_FALSE(exporter.ExportGrid(*sheet, "Savings", rows, grid_kind::CombinedResults, kMaxSheetColumns - 3));
    EXPECT_TRUE(exporter.CommandOutcome().IsFailed());
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "Excel Operation Failed\nWS=Savings\n1004 - Application-defined or object-defined error: no cell at "
              "row 20, column 16386");
    // The table was written before the failure; the next window is not exported and the command
    // stays failed with the first reason.
    ExpectNumber(*sheet, 21, 1, 2030);
    // Once the command has failed, ExportObject returns the first reason without adding a message
    // or a sheet.
    EXPECT_EQ(exporter.ExportObject(plan, {"Savings", {}}, env).Reason(), host.Messages()[0].text);
    EXPECT_EQ(host.Messages().size(), 1u);
    // Closes the connection opened with OpenExcel at the start of this test.
    exporter.CloseExcel();
}

TEST_F(ExportFailures, WindowsWithoutAResultObjectExportNothing) {
    // A window whose result object does not exist yet exports nothing but still counts as
    // completed, as does an unknown title.
    EXPECT_TRUE(Export("Combined Yearly Results"));  // no calculation yet
    EXPECT_TRUE(Export("Nobody"));
    EXPECT_EQ(exporter.ActiveWorkbook(), nullptr);
    std::string error;
    // WriteWorkbook reports failure through its error text when no workbook was ever created.
    EXPECT_FALSE(exporter.WriteWorkbook("never.xlsx", error));
    EXPECT_EQ(error, "Nothing has been exported yet, so there is no workbook to write.");
}

}  // namespace
}  // namespace kel::testing
