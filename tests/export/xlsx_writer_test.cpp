/*
 * Checks that the exporter's workbook file holds what the exported windows showed, by reading it
 * back with ReadXlsx or by opening the archive's parts directly. The WrittenWorkbook fixture
 * builds on ExportFixture and skips when unzip is missing. Each test gets its own folder, named
 * from the test name and process id, which TearDown removes. WriteAndRead writes through
 * exporter.WriteWorkbook and reads the result back, recording failures without stopping the test.
 * The tests cover sheet names and order, cell values and their types, chart XML fragments, print
 * ranges, row heights for wrapped text, and what happens when a write fails or replaces an earlier
 * file.
 */
#include "export/xlsx_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/export_fixture.h"
#include "export/xlsx_reader.h"

namespace kel::testing {
namespace {

namespace fs = std::filesystem;

// The heading expected in A1 of every exported sheet. It is compared whole, so its spacing and
// quotes must match the exporter's output character for character.
const char* const kHeader =
    "Kelvandrum Version 2.0.62,  File Name: \"our plan.kel\",   Parameters' Descriptive Title: \"Retirement\"";

// Counts overlapping matches too, because each search restarts one character past the last hit:
// "aaa" holds "aa" twice.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class WrittenWorkbook : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        // GTEST_SKIP in SetUp marks the test skipped and its body does not run; dir_ stays empty
        // in that case.
        if (!UnzipAvailable()) GTEST_SKIP() << "the unzip program is missing, so the written file cannot be read back";
        // The test name and process id keep different tests, and parallel runs, out of each
        // other's folders.
        dir_ = fs::path(KEL_BINARY_DIR) / "export-test-tmp" /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // Clears anything left by an earlier run with the same name before the folder is made
        // again.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // Nothing is removed when SetUp skipped before dir_ was set.
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // EXPECT rather than ASSERT, so a failed write still reaches the read, and the caller gets
    // whatever sheets were read before any failure.
    XlsxBook WriteAndRead(const std::string& name = "plan.xlsx") {
        std::string error;
        const fs::path file = dir_ / name;
        EXPECT_TRUE(exporter.WriteWorkbook(file, error)) << error;
        XlsxBook book = ReadXlsx(file);
        EXPECT_EQ(book.Error, "");
        return book;
    }

    fs::path dir_;
};

TEST_F(WrittenWorkbook, HoldsEverySheetWithItsCellsAndOneNativeChartPerResultsSheet) {
    AddPlanResults();
    AddAssetWithResults("Savings");
    AddAssetWithResults("Ann's IRA");
    AddPensionWithResults("Teacher Pension");
    AddSimulation();
    env.EstateTotals.PieChartAfterTaxAmount = Money(1000000);
    env.EstateTotals.PieChartTaxAmount = Money(250000);
    // Unticking the balance series for Savings should leave that series out of its chart; the
    // checks below look for three series and no column N range.
    GraphSeriesTicks noBalance;
    noBalance.CheckBalance = false;
    const std::vector<ExportedWindow> windows = {
        {"Outline", {}},   {"Combined Yearly Results", {}}, {"Estate Planning Results", {}}, {"Savings", noBalance},
        {"Ann's IRA", {}}, {"Teacher Pension", {}},         {"Monte Carlo Simulation", {}}};
    ASSERT_TRUE(ExportAllVisibleWindows(exporter, plan, windows, env));

    const XlsxBook book = WriteAndRead();
    std::vector<std::string> names;
    for (const XlsxSheet& s : book.Sheets) names.push_back(s.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Outline", "Combined Yearly Results", "Estate Planning Results",
                                               "Savings", "Ann's IRA", "Teacher Pension", "Monte Carlo Simulation"}));
    // Every sheet, not just the first, must carry the heading.
    for (const XlsxSheet& s : book.Sheets) EXPECT_EQ(s.Text("A1"), kHeader) << s.Name;

    // Dereferencing Sheet's result relies on the name check above having passed.
    const XlsxSheet& outline = *book.Sheet("Outline");
    EXPECT_EQ(outline.Text("B5"), "Parameters");
    EXPECT_EQ(outline.Text("C6"), "Desired Buying Power (After Taxes):  0");
    EXPECT_TRUE(outline.Charts.empty());

    // Numbers are stored as numbers, texts as texts.
    const XlsxSheet& savings = *book.Sheet("Savings");
    EXPECT_EQ(savings.Text("A20"), "Year");
    // Number gives -1e300 for a cell stored as text, so a number written as text fails here
    // instead of matching.
    EXPECT_EQ(savings.Number("A21"), 2030);
    EXPECT_EQ(savings.Number("B21"), 100000);
    EXPECT_EQ(savings.Number("O22"), 5175);
    EXPECT_EQ(savings.Text("C25"), "  Withdrawal for retiree payout");
    EXPECT_EQ(savings.Text("B26"), "******");
    ASSERT_EQ(savings.Charts.size(), 1u);
    const std::string& line = savings.Charts[0];
    EXPECT_EQ(Count(line, "<c:lineChart>"), 1);
    EXPECT_EQ(Count(line, "<c:ser>"), 3);  // Balance unticked
    // The chart refers to the sheet's own cells: column O supplies values and M the categories,
    // while the N range appears only in the chart of the sheet named with an apostrophe.
    EXPECT_NE(line.find("Savings!$O$21:$O$22"), std::string::npos);
    EXPECT_NE(line.find("Savings!$M$21:$M$22"), std::string::npos);  // the years are the categories
    EXPECT_EQ(line.find("Savings!$N$21:$N$22"), std::string::npos);
    // Additions green (4), deletions red (3), the payout black (1), medium lines of 1.5 points.
    EXPECT_NE(line.find("<a:srgbClr val=\"00FF00\"/>"), std::string::npos);
    EXPECT_NE(line.find("<a:srgbClr val=\"FF0000\"/>"), std::string::npos);
    EXPECT_NE(line.find("<a:srgbClr val=\"000000\"/>"), std::string::npos);
    EXPECT_NE(line.find("w=\"19050\""), std::string::npos);
    EXPECT_NE(line.find("Year"), std::string::npos);
    EXPECT_NE(line.find("###,###,###,##0"), std::string::npos);
    EXPECT_NE(line.find("rot=\"-5400000\""), std::string::npos);

    // A sheet name with an apostrophe is quoted in the chart's references.
    const XlsxSheet& ira = *book.Sheet("Ann's IRA");
    ASSERT_EQ(ira.Charts.size(), 1u);
    // The sheet name is wrapped in single quotes with its apostrophe doubled, the form a formula
    // reference needs for such names.
    EXPECT_NE(ira.Charts[0].find("'Ann''s IRA'!$N$21:$N$22"), std::string::npos);

    const XlsxSheet& estate = *book.Sheet("Estate Planning Results");
    EXPECT_EQ(estate.Text("T20"), "After Tax Inheritance");
    // U21 holds the tax amount set at the top of the test.
    EXPECT_EQ(estate.Number("U21"), 250000);
    ASSERT_EQ(estate.Charts.size(), 1u);
    const std::string& pie = estate.Charts[0];
    EXPECT_EQ(Count(pie, "<c:pieChart>"), 1);
    // Two data points, one for the after-tax amount and one for the tax amount.
    EXPECT_EQ(Count(pie, "<c:dPt>"), 2);
    EXPECT_NE(pie.find("<c:showLegendKey val=\"1\"/>"), std::string::npos);
    EXPECT_NE(pie.find("<c:showVal val=\"1\"/>"), std::string::npos);
    EXPECT_NE(pie.find("Estate Planning Results"), std::string::npos);

    const XlsxSheet& pension = *book.Sheet("Teacher Pension");
    EXPECT_EQ(pension.Number("N21"), 24000);
    EXPECT_EQ(pension.Charts.size(), 1u);

    const XlsxSheet& mc = *book.Sheet("Monte Carlo Simulation");
    EXPECT_EQ(mc.Text("A21"), "close to 0%");
    EXPECT_DOUBLE_EQ(mc.Number("K21"), 0.1);
    ASSERT_EQ(mc.Charts.size(), 1u);
    EXPECT_NE(mc.Charts[0].find("<c:barDir val=\"col\"/>"), std::string::npos);
    EXPECT_NE(mc.Charts[0].find("Percent Probability Of Estate Value - 10 Trials"), std::string::npos);
    // The simulation's column chart carries no legend.
    EXPECT_EQ(Count(mc.Charts[0], "<c:legend>"), 0);

    // Each table sheet prints down to its last row.
    const std::string workbookXml = xlsx_detail::Member(dir_ / "plan.xlsx", "xl/workbook.xml");
    // The Savings print area ends at row 26, the last row the cell checks above reach.
    EXPECT_NE(workbookXml.find("Savings!$A$1:$H$26"), std::string::npos);
    // The simulation's sheet prints its summary under the table too.
    EXPECT_NE(workbookXml.find("'Monte Carlo Simulation'!$A$1:$E$50"), std::string::npos);
}

// With only a tax amount set there is nothing to graph, so the sheet shows a message in place of a
// chart.
TEST_F(WrittenWorkbook, TaxOnlyEstateSheetSaysSoAndHasNoChart) {
    AddPlanResults();
    env.EstateTotals.PieChartTaxAmount = Money(300000);
    ASSERT_TRUE(Export("Estate Planning Results"));
    const XlsxBook book = WriteAndRead();
    ASSERT_EQ(book.Sheets.size(), 1u);
    EXPECT_EQ(book.Sheets[0].Text("B10"), "No Valid Numbers To Graph");
    EXPECT_TRUE(book.Sheets[0].Charts.empty());
}

// Wrapped texts that need more than one line get rows tall enough to show them whole.
TEST_F(WrittenWorkbook, RowsOfWrappedTextGrowToShowEveryLine) {
    // Two long journal entries in the same year; only the first is expected to wrap.
    PLANRESULTS& results = AddPlanResults();
    // 109 characters with the indent: two lines in the journal's column of 64.
    results.LogEstateEntry(2032, Money(15300),
                           "Transferred to Hartwell Irrevocable Life Insurance Trust from Joint Brokerage Account, gift "
                           "tax not required");
    results.LogEstateEntry(2032, Money(7650), "Total year's gifts made by Robert Hartwell, taxes paid as shown above");
    ASSERT_TRUE(Export("Estate Planning Results"));
    AddAssetWithResults("Savings");
    ASSERT_TRUE(Export("Savings"));
    WriteAndRead();
    // Opens the archive directly because ReadXlsx keeps no row attributes; sheet1 and sheet2
    // follow the order of the two exports.
    const xlsx_detail::Unpacked file(dir_ / "plan.xlsx");
    const std::string estate = file.Member("xl/worksheets/sheet1.xml");
    EXPECT_NE(estate.find("<row r=\"23\" spans=\"1:3\" ht=\"30\" customHeight=\"1\">"), std::string::npos) << estate;
    // Exactly one row carries a height, so rows that fit on one line keep the default.
    EXPECT_EQ(Count(estate, " ht=\""), 1);
    // The yearly table's bold headings "Start Balance", "Tax Payments", "Transfers Out" and
    // "Retiree Payout" take two lines in columns 11 wide.
    const std::string savings = file.Member("xl/worksheets/sheet2.xml");
    EXPECT_NE(savings.find("<row r=\"20\" spans=\"1:17\" ht=\"30\" customHeight=\"1\">"), std::string::npos);
    // Likewise only the heading row of the yearly table is made taller.
    EXPECT_EQ(Count(savings, " ht=\""), 1);
}

TEST_F(WrittenWorkbook, AFailedWriteSaysWhereAndLeavesTheEarlierFileAlone) {
    AddAssetWithResults("Savings");
    ASSERT_TRUE(Export("Savings"));
    std::string error;
    // The inner folder is never created, so this write has to fail.
    const fs::path missing = dir_ / "no such folder" / "plan.xlsx";
    EXPECT_FALSE(exporter.WriteWorkbook(missing, error));
    // rfind with position 0 checks only that the message starts with this prefix, which names the
    // target path.
    EXPECT_EQ(error.rfind("The workbook could not be written to \"" + missing.string() + "\": ", 0), 0u) << error;
    // The failed write must not create the missing folder either.
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // Writing again over a good file replaces it whole, leaving nothing else behind.
    const fs::path file = dir_ / "plan.xlsx";
    // A good file exists first, so the next write replaces it rather than creating it.
    ASSERT_TRUE(exporter.WriteWorkbook(file, error)) << error;
    AddPensionWithResults("Teacher Pension");
    ASSERT_TRUE(Export("Teacher Pension"));
    ASSERT_TRUE(exporter.WriteWorkbook(file, error)) << error;
    // Two sheets come back, one per export, so the replacement holds the whole new workbook.
    EXPECT_EQ(ReadXlsx(file).Sheets.size(), 2u);
    int entries = 0;
    // A single entry means plan.xlsx alone: no temporary file is left beside it and the failed
    // target's folder was never made.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace kel::testing
