// kelvandrum-cli export, end to end: the built tool run on the sample plan, its workbook read back,
// and read again after a real spreadsheet program has opened and saved it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "export/xlsx_reader.h"

namespace {

namespace fs = std::filesystem;
using kel::testing::CliResult;
using kel::testing::ReadXlsx;
using kel::testing::ShellQuote;
using kel::testing::XlsxBook;
using kel::testing::XlsxSheet;

// The sample couple's windows after a calculation, in the order of the results list.
const std::vector<std::string> kCoupleSheets = {
    "Outline",
    "Combined Yearly Results",
    "Estate Planning Results",
    "Lifetime Income Annuity",
    "Joint Brokerage Account",
    "Savings Account",
    "Hartwell Family Living Trust",
    "Hartwell Irrevocable Life In...",
    "Survivorship Life Policy",
    "Robert's Rollover IRA",
    "Linda's Roth IRA",
    "Linda's 403(b)",
    "Robert's Social Security",
    "Linda's Social Security",
    "Linda's Teacher Pension",
};

class ExportCli : public kel::testing::CliRunner {
protected:
    void SetUp() override {
        if (!kel::testing::UnzipAvailable()) GTEST_SKIP() << "the unzip program is missing, so workbooks cannot be read back";
        CliRunner::SetUp();
    }

    static std::vector<std::string> Names(const XlsxBook& book) {
        std::vector<std::string> names;
        for (const XlsxSheet& s : book.Sheets) names.push_back(s.Name);
        return names;
    }
};

std::string Column(int n) { return std::string(1, static_cast<char>('A' + n - 1)); }

// A money text of the calculation's report as the number the sheet holds.
double Amount(const nlohmann::json& v) { return std::round(v.get<double>()); }

TEST_F(ExportCli, CoupleGivesASheetPerWindowWithTheCalculatedTablesAndCharts) {
    const fs::path out = dir_ / "couple.xlsx";
    const CliResult r = Run("export " + ShellQuote(Sample("couple.kel")) + " " + ShellQuote(out.string()) +
                            " --today 2026-12-12 --trials 40 --seed 7");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const XlsxBook book = ReadXlsx(out);
    ASSERT_EQ(book.Error, "");
    std::vector<std::string> expected = kCoupleSheets;
    expected.push_back("Monte Carlo Simulation");
    EXPECT_EQ(Names(book), expected);

    for (const XlsxSheet& s : book.Sheets) {
        EXPECT_EQ(s.Text("A1").rfind("Kelvandrum Version 2.0.62,  File Name: \"couple.kel\",   Parameters' Descriptive "
                                     "Title: \"",
                                     0),
                  0u)
            << s.Name << ": " << s.Text("A1");
        // Every results window has its chart; the couple's estate has tax and an inheritance.
        EXPECT_EQ(s.Charts.size(), s.Name == "Outline" ? 0u : 1u) << s.Name;
    }
    EXPECT_EQ(book.Sheet("Outline")->Text("B5"), "Parameters");
    EXPECT_EQ(book.Sheet("Monte Carlo Simulation")->Text("A20"), "Probability Is");
    EXPECT_NE(book.Sheets.back().Charts[0].find("Percent Probability Of Estate Value - 40 Trials"), std::string::npos);

    // The combined table holds what the calculation reports, row by row.
    const CliResult calc = Run("calc " + ShellQuote(Sample("couple.kel")) + " --today 2026-12-12 --format json");
    ASSERT_EQ(calc.status, 0) << calc.err;
    const auto j = nlohmann::json::parse(calc.out);
    const XlsxSheet& combined = *book.Sheet("Combined Yearly Results");
    EXPECT_EQ(combined.Text("B20"), "Start Balance");
    const auto& rows = j.at("combined");
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string row = std::to_string(21 + i);
        EXPECT_EQ(combined.Number("A" + row), rows[i].at("year").get<double>()) << row;
        const char* keys[] = {"start", "additions", "expenses", "net_payout", "end"};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(combined.Number(Column(k + 2) + row), Amount(rows[i].at(keys[k]))) << row << " " << keys[k];
    }
    EXPECT_EQ(combined.Find("A" + std::to_string(21 + rows.size())), nullptr);
}

TEST_F(ExportCli, WithoutTrialsThereIsNoSimulationSheet) {
    const fs::path out = dir_ / "couple.xlsx";
    const CliResult r = Run("export " + ShellQuote(Sample("couple.kel")) + " " + ShellQuote(out.string()) + " --today 2026-12-12");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Names(ReadXlsx(out)), kCoupleSheets);
    EXPECT_NE(r.out.find("Wrote " + out.string()), std::string::npos);
}

TEST_F(ExportCli, StoppedCalculationExportsTheOutlineOnlyAndFailuresGiveTheirExitCodes) {
    // The shortfall warning offers Cancel, which stops the calculation.
    const fs::path out = dir_ / "stopped.xlsx";
    const CliResult stopped = Run("export " + ShellQuote(Fixture("shortfall.xml")) + " " + ShellQuote(out.string()) +
                                  " --today 2026-12-12 --answer cancel");
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find("Unable to provide required payout"), std::string::npos);
    EXPECT_EQ(Names(ReadXlsx(out)), std::vector<std::string>{"Outline"});

    const std::string unwritable = (dir_ / "missing" / "x.xlsx").string();
    const CliResult noFolder = Run("export " + ShellQuote(Sample("single.kel")) + " " + ShellQuote(unwritable));
    EXPECT_EQ(noFolder.status, 3);
    EXPECT_NE(noFolder.err.find("The workbook could not be written to \"" + unwritable + "\""), std::string::npos);

    EXPECT_EQ(Run("export " + ShellQuote((dir_ / "none.kel").string()) + " " + ShellQuote(out.string())).status, 3);
    EXPECT_EQ(Run("export " + ShellQuote(Sample("single.kel")) + " " + ShellQuote(out.string()) + " --today 2026-13-01").status, 2);
    EXPECT_EQ(Run("export " + ShellQuote(Sample("single.kel"))).status, 2);
}

// A real spreadsheet program opens the workbook, finds every sheet, cell and chart, and saves them
// again unchanged.
TEST_F(ExportCli, LibreOfficeReadsTheSameSheetsCellsAndCharts) {
    if (std::system("soffice --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps.sh --office installs it";
    const fs::path out = dir_ / "couple.xlsx";
    const CliResult r = Run("export " + ShellQuote(Sample("couple.kel")) + " " + ShellQuote(out.string()) +
                            " --today 2026-12-12 --trials 40 --seed 7");
    ASSERT_EQ(r.status, 0) << r.err;

    // Its own profile, so that a running office does not get in the way; kept in the build tree, as
    // making a new one takes longer than the conversion.
    const fs::path converted = dir_ / "converted";
    const fs::path profile = fs::path(KEL_BINARY_DIR) / "cli-test" / "libreoffice-profile";
    const std::string cmd = "soffice -env:UserInstallation=file://" + profile.string() +
                            " --headless --norestore --convert-to xlsx --outdir " + ShellQuote(converted.string()) + " " +
                            ShellQuote(out.string()) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const XlsxBook mine = ReadXlsx(out);
    const XlsxBook theirs = ReadXlsx(converted / "couple.xlsx");
    ASSERT_EQ(theirs.Error, "");
    ASSERT_EQ(Names(theirs), Names(mine));
    for (std::size_t i = 0; i < mine.Sheets.size(); ++i) {
        const XlsxSheet& a = mine.Sheets[i];
        const XlsxSheet& b = theirs.Sheets[i];
        EXPECT_EQ(b.Cells.size(), a.Cells.size()) << a.Name;
        for (const auto& [ref, cell] : a.Cells) {
            const kel::testing::XlsxCell* other = b.Find(ref);
            ASSERT_NE(other, nullptr) << a.Name << "!" << ref;
            EXPECT_EQ(other->IsNumber, cell.IsNumber) << a.Name << "!" << ref;
            if (cell.IsNumber)
                EXPECT_NEAR(other->Number, cell.Number, 1e-9 * std::max(1.0, std::fabs(cell.Number))) << a.Name << "!" << ref;
            else
                EXPECT_EQ(other->Text, cell.Text) << a.Name << "!" << ref;
        }
        EXPECT_EQ(b.Charts.size(), a.Charts.size()) << a.Name;
    }
}

}  // namespace

namespace {

// three-years.xml (worked by hand in planners_cli_test): in today's dollars 2027 starts at
// 90,000 / 1.03 = 87,378.64, pays 10,299 / 1.03 = 9,999.03 and ends at 77,379.61 (shown 87,379,
// 9,999 and 77,380); the journal keeps the nominal 10,299; every trial draws alike (no standard
// deviations), so each ends at 79,701, 77,379 in whole units of today's dollars.
TEST_F(ExportCli, TodaysDollarsDividesTheYearlySheetsAndTheSimulationAndKeepsTheJournals) {
    const fs::path out = dir_ / "three.xlsx";
    const CliResult r = Run("export " + ShellQuote(Fixture("three-years.xml")) + " " + ShellQuote(out.string()) +
                            " --today 2026-01-15 --trials 5 --threads 2 --dollars today");
    ASSERT_EQ(r.status, 0) << r.err;
    const XlsxBook book = ReadXlsx(out);
    ASSERT_EQ(book.Error, "");
    const XlsxSheet* combined = book.Sheet("Combined Yearly Results");
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->Number("A22"), 2027);
    // The sheet holds the whole amounts the table shows.
    EXPECT_EQ(combined->Number("B22"), 87379);
    EXPECT_EQ(combined->Number("E22"), 9999);
    EXPECT_EQ(combined->Number("F22"), 77380);
    EXPECT_NE(combined->Text("A1").find("Amounts in today's dollars of 2026 (3% a year)"), std::string::npos);
    const XlsxSheet* savings = book.Sheet("Savings");
    ASSERT_NE(savings, nullptr);
    bool nominalJournal = false;
    for (const auto& [ref, cell] : savings->Cells) nominalJournal = nominalJournal || (cell.IsNumber && cell.Number == 10299);
    EXPECT_TRUE(nominalJournal);
    const XlsxSheet* simulation = book.Sheet("Monte Carlo Simulation");
    ASSERT_NE(simulation, nullptr);
    EXPECT_EQ(simulation->Text("A21"), "close to 100%");
    EXPECT_EQ(simulation->Number("B21"), 77379);
}

}  // namespace
