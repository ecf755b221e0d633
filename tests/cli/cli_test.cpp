// End-to-end tests of kelvandrum-cli: the built tool run on the sample plans and on damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "cli/cli_runner.h"

namespace {

namespace fs = std::filesystem;

using kel::testing::CliResult;
using kel::testing::ReadFileText;
using kel::testing::ShellQuote;

// Binary mode writes the bytes exactly as given, including zero bytes and no newline translation;
// trunc replaces any earlier content.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// Gives the suite its own name; SetUp's per-test folder comes from CliRunner.
class CliTest : public kel::testing::CliRunner {};

// Amounts are JSON numbers with at most four decimals.
void ExpectAmount(const nlohmann::json& v, const std::string& what) {
    ASSERT_TRUE(v.is_number()) << what;
    // Scaling by 10,000 moves four decimals into the integer part: 258381.5137 becomes 2583815137
    // and passes, while 1.23456 becomes 12345.6 and fails. ASSERT_TRUE leaves only this helper.
    const double x = v.get<double>() * 10000.0;
    EXPECT_NEAR(x, std::round(x), 1e-3) << what;
}

// Each row needs an integer year and the five amounts; at() throws on a missing key, which fails
// the test.
void ExpectYearly(const nlohmann::json& rows, const std::string& what) {
    ASSERT_TRUE(rows.is_array()) << what;
    for (const auto& r : rows) {
        ASSERT_TRUE(r.at("year").is_number_integer()) << what;
        for (const char* k : {"start", "additions", "expenses", "net_payout", "end"}) ExpectAmount(r.at(k), what + "." + k);
    }
}

// Journal cells, year and amount included, are preformatted text, not numbers.
void ExpectJournal(const nlohmann::json& rows, const std::string& what) {
    ASSERT_TRUE(rows.is_array()) << what;
    for (const auto& r : rows)
        for (const char* k : {"year", "amount", "event"}) EXPECT_TRUE(r.at(k).is_string()) << what << "." << k;
}

TEST_F(CliTest, CalcJsonHasTheDocumentedShape) {
    // A fixed --today pins the start year at 2026, so the result does not depend on the day the
    // test runs.
    const CliResult r = Run("calc " + ShellQuote(Sample("couple.kel")) + " --today 2026-12-12 --format json");
    ASSERT_EQ(r.status, 0) << r.err;
    // This parse throws on output that is not JSON, which fails the test.
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.at("plan").at("title").is_string());
    EXPECT_EQ(j.at("plan").at("start_year"), 2026);
    ASSERT_TRUE(j.at("plan").at("end_year").is_number_integer());
    EXPECT_GT(j.at("plan").at("end_year").get<int>(), 2026);
    EXPECT_EQ(j.at("complete"), true);
    for (const auto& m : j.at("messages")) {
        EXPECT_TRUE(m.at("text").is_string());
        EXPECT_TRUE(m.at("title").is_string());
        EXPECT_TRUE(m.at("buttons").is_number_integer());
        EXPECT_TRUE(m.at("answer").is_number_integer());
    }
    ExpectYearly(j.at("combined"), "combined");
    // One combined row per plan year, first year first.
    ASSERT_FALSE(j.at("combined").empty());
    EXPECT_EQ(j.at("combined").front().at("year"), 2026);
    EXPECT_EQ(j.at("combined").back().at("year"), j.at("plan").at("end_year"));
    ExpectJournal(j.at("estate_journal"), "estate_journal");
    ExpectAmount(j.at("ending_estate"), "ending_estate");
    // Exactly four totals: any extra key fails here, before the named keys are checked.
    ASSERT_EQ(j.at("estate_totals").size(), 4u);
    for (const char* k :
         {"PieChartTaxAmount", "PieChartAfterTaxAmount", "PieChartGiftAmount", "PieChartInsurancePayout"})
        ExpectAmount(j.at("estate_totals").at(k), k);
    ASSERT_FALSE(j.at("accounts").empty());
    for (const auto& a : j.at("accounts")) {
        ASSERT_TRUE(a.at("title").is_string());
        const std::string type = a.at("type");
        // Accounts carry one of five type names.
        EXPECT_TRUE(type == "asset" || type == "ira" || type == "pension" || type == "annuity" || type == "insurance") << type;
        ExpectYearly(a.at("yearly"), a.at("title"));
        ASSERT_TRUE(a.at("rows").is_array());
        // Account rows are arrays of display text.
        for (const auto& row : a.at("rows")) {
            ASSERT_TRUE(row.is_array());
            for (const auto& cell : row) EXPECT_TRUE(cell.is_string());
        }
        ExpectJournal(a.at("journal"), a.at("title"));
    }
}

// The bundled samples are what a new user sees first: they calculate to the end without a warning.
TEST_F(CliTest, SamplesCalculateWithoutWarnings) {
    for (const char* sample : {"couple.kel", "single.kel"}) {
        const CliResult r = Run("calc " + ShellQuote(Sample(sample)) + " --today 2026-12-12 --format json");
        ASSERT_EQ(r.status, 0) << sample << ": " << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j.at("complete"), true) << sample;
        // Dumping the messages shows which warning appeared when the check fails.
        EXPECT_TRUE(j.at("messages").empty()) << sample << ": " << j.at("messages").dump();
    }
}

TEST_F(CliTest, CalcTextShowsTheTablesAndIsRepeatable) {
    const CliResult a = Run("calc " + ShellQuote(Sample("single.kel")) + " --today 2026-12-12");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("Combined Yearly Results"), std::string::npos);
    EXPECT_NE(a.out.find("Estate Planning Results"), std::string::npos);
    EXPECT_NE(a.out.find("Start Balance"), std::string::npos);
    // The same plan and the same day give the same report.
    const CliResult b = Run("calc " + ShellQuote(Sample("single.kel")) + " --today 2026-12-12");
    // Byte-for-byte equality: headings, spacing and amounts must match on both runs.
    EXPECT_EQ(a.out, b.out);
}

// Pat (70 in 2030, dies at 80 in 2040) gives an ownerless life-insurance trust 14,000 a year for
// ten years; the trust earns 1/16 a year untaxed and receives Pat's 200,000 policy. Under the old
// law (2001 act rescinded) each gift is 10,000 tax free and 4,000 taxable; the estate of 200,000
// (40,000 of bequests and 160,000 of savings) pays no tax. Net inheritance 300,000 less 100,000 of
// plain gifts, plus the trust's gain of 58,381.5137 (the engine's test works it year by year).
TEST_F(CliTest, CalcReportsTheEstateGraphTotals) {
    const CliResult json =
        Run("calc " + ShellQuote(Fixture("trust-gifts.xml")) + " --today 2025-01-15 --format json");
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_TRUE(j.at("messages").empty()) << j.at("messages").dump();
    const auto& totals = j.at("estate_totals");
    EXPECT_EQ(totals.size(), 4u);
    EXPECT_EQ(totals.at("PieChartTaxAmount"), 0);
    // EXPECT_EQ compares JSON numbers exactly, so the trust's gain must come out to its four
    // decimals: 200,000 + 58,381.5137.
    EXPECT_EQ(totals.at("PieChartAfterTaxAmount"), 258381.5137);
    EXPECT_EQ(totals.at("PieChartGiftAmount"), 100000);
    EXPECT_EQ(totals.at("PieChartInsurancePayout"), 200000);

    const CliResult text = Run("calc " + ShellQuote(Fixture("trust-gifts.xml")) + " --today 2025-01-15");
    ASSERT_EQ(text.status, 0) << text.err;
    // The text report rounds to whole units with thousands separators (258,381.5137 shows as
    // 258,382) and pads amounts to one column; the padding is part of the match.
    const std::string block =
        "\nEstate distribution\n"
        "Estate Taxes:                 0\n"
        "After Tax Inheritance:  258,382\n"
        "Tax Free Gifts:         100,000\n"
        "Insurance Payout:       200,000\n";
    const std::size_t at = text.out.find(block);
    ASSERT_NE(at, std::string::npos) << text.out;
    // After the estate journal, before the accounts.
    EXPECT_LT(text.out.find("Any additional effect of your state estate tax is not included"), at);
    EXPECT_GT(text.out.find("Savings (asset)"), at);

    // Without a calculation the totals are 0.
    const auto none =
        nlohmann::json::parse(Run("calc " + ShellQuote(Fixture("missing-owner.xml")) + " --format json").out);
    EXPECT_EQ(none.at("estate_totals").at("PieChartAfterTaxAmount"), 0);
}

TEST_F(CliTest, CancelAnswerStopsTheRunAtTheFirstBoxOfferingCancel) {
    // A buying power no account can fund: the shortfall warning offers OK and Cancel.
    const CliResult ok = Run("calc " + ShellQuote(Fixture("shortfall.xml")) + " --today 2026-12-12 --format json");
    ASSERT_EQ(ok.status, 0) << ok.err;
    const auto j = nlohmann::json::parse(ok.out);
    ASSERT_FALSE(j.at("messages").empty());
    EXPECT_EQ(j.at("messages")[0].at("text"), "Unable to provide required payout of 1,000,000 in 2026. Only 0 available.");
    // The expected buttons value is checked as the tool reports it.
    EXPECT_EQ(j.at("messages")[0].at("buttons"), 49);
    EXPECT_EQ(j.at("messages")[0].at("title"), "Kelvandrum");

    // With --answer cancel the first box offering Cancel stops the run: exit 1, the box text on
    // stderr, and a partial report on stdout that says it stopped.
    const CliResult cancel = Run("calc " + ShellQuote(Fixture("shortfall.xml")) + " --today 2026-12-12 --answer cancel");
    EXPECT_EQ(cancel.status, 1);
    EXPECT_NE(cancel.err.find("Unable to provide required payout"), std::string::npos);
    EXPECT_NE(cancel.out.find("Calculation stopped before its end."), std::string::npos);
}

TEST_F(CliTest, SimulateIsRepeatableForASeedAndCollapsesWithoutUncertainty) {
    // Seed 7 and 200 trials fix every draw, which makes the later equality checks possible.
    const std::string args = "simulate " + ShellQuote(Sample("couple.kel")) + " --today 2026-12-12 --trials 200 --seed 7 --format json";
    const CliResult a = Run(args);
    ASSERT_EQ(a.status, 0) << a.err;
    const auto j = nlohmann::json::parse(a.out);
    EXPECT_EQ(j.at("trials"), 200);
    EXPECT_EQ(j.at("trials_run"), 200);
    EXPECT_EQ(j.at("seed"), 7);
    ExpectAmount(j.at("target"), "target");
    ASSERT_FALSE(j.at("probability").empty());
    // Each probability row is a pair: a label and an amount.
    for (const auto& row : j.at("probability")) ASSERT_EQ(row.size(), 2u);
    // The same seed gives the same table, at any number of threads; another seed a different one.
    EXPECT_EQ(Run(args).out, a.out);
    // One or three threads must produce the same output as the default.
    EXPECT_EQ(Run(args + " --threads 1").out, a.out);
    EXPECT_EQ(Run(args + " --threads 3").out, a.out);
    const auto other = nlohmann::json::parse(Run("simulate " + ShellQuote(Sample("couple.kel")) +
                                                 " --today 2026-12-12 --trials 200 --seed 8 --format json").out);
    // Seed 8 must change the table, so the seed reaches the draws.
    EXPECT_NE(other.at("probability"), j.at("probability"));

    // A plan without standard deviations ends every trial at the target (rounded down to whole units).
    const auto flat = nlohmann::json::parse(
        Run("simulate " + ShellQuote(Fixture("odd-titles.xml")) + " --today 2026-12-12 --trials 50 --format json").out);
    ASSERT_EQ(flat.at("probability").size(), 1u);
    // With no spread every trial ends at the same value, so the table collapses to one row.
    EXPECT_EQ(flat.at("probability")[0][0], "close to 100%");
    // 100,000 from 2027 to 2034: earnings at 5 % (0.05 as a Single), tax at 20 % on them in whole
    // units (1,000; 1,040; 1,081; 1,124; 1,169; 1,216; 1,265; 1,315): 136,861.7024 at the end of 2034.
    EXPECT_EQ(flat.at("target"), 136861.7024);
    // The whole-unit text drops the decimals: 136,861.7024 shows as 136,861, not 136,862.
    EXPECT_EQ(flat.at("probability")[0][1], "136,861");
}

TEST_F(CliTest, CheckReportsAFailedCheckWithItsMessage) {
    const CliResult good = Run("check " + ShellQuote(Sample("couple.kel")));
    // check exits 0 on a good plan and 1 on a failed check, with the reason on stderr.
    EXPECT_EQ(good.status, 0) << good.err;
    const CliResult bad = Run("check " + ShellQuote(Fixture("missing-owner.xml")));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("The following name of a person, or title of an account, is missing:"), std::string::npos);
    EXPECT_NE(bad.err.find("Terminating the calculation now. No calculations were performed."), std::string::npos);
    // simulate reports the same message in its JSON.
    const CliResult sim = Run("simulate " + ShellQuote(Fixture("missing-owner.xml")) + " --format json");
    // simulate also exits 1 yet still writes JSON, with complete false and two messages.
    EXPECT_EQ(sim.status, 1);
    const auto j = nlohmann::json::parse(sim.out);
    EXPECT_EQ(j.at("complete"), false);
    ASSERT_EQ(j.at("messages").size(), 2u);
    EXPECT_EQ(j.at("messages")[0].at("text"),
              "The following name of a person, or title of an account, is missing:\r\n\"Nobody\", owner of asset \"Savings\"");
    // calc stops at the same check without calculating.
    const CliResult calc = Run("calc " + ShellQuote(Fixture("missing-owner.xml")) + " --today 2026-12-12");
    EXPECT_EQ(calc.status, 1);
    // calc prints the stop notice on stdout, not stderr.
    EXPECT_NE(calc.out.find("No calculations were performed."), std::string::npos);
}

TEST_F(CliTest, ShowPrintsTheOutline) {
    const CliResult r = Run("show " + ShellQuote(Sample("couple.kel")));
    ASSERT_EQ(r.status, 0) << r.err;
    // Each heading must end its line, so a word inside other text does not match.
    for (const char* category : {"Persons\n", "Annuities\n", "Assets\n", "Insurances\n", "IRAs-401(k)s\n",
                                 "Pensions or Other Income\n", "Parameters\n"})
        EXPECT_NE(r.out.find(category), std::string::npos) << category;
}

TEST_F(CliTest, ConvertRoundTripsThroughXml) {
    const fs::path xml = dir_ / "couple.xml";
    const fs::path kel = dir_ / "couple.kel";
    ASSERT_EQ(Run("convert " + ShellQuote(Sample("couple.kel")) + " " + ShellQuote(xml.string())).status, 0);
    // rfind(..., 0) == 0 tests that the file starts with this header.
    EXPECT_EQ(ReadFileText(xml).rfind("<?xml version=\"1.0\"?><kelvandrum major=\"2\" minor=\"0\" revision=\"62\">", 0), 0u);
    ASSERT_EQ(Run("convert " + ShellQuote(xml.string()) + " " + ShellQuote(kel.string())).status, 0);
    // kel to XML and back must reproduce the sample byte for byte.
    EXPECT_EQ(ReadFileText(kel), ReadFileText(Sample("couple.kel")));
}

TEST_F(CliTest, CsvWritesOneSafelyNamedFilePerTable) {
    const fs::path out = dir_ / "csv";
    // The csv folder does not exist yet, so the tool must create it.
    const CliResult r = Run("calc " + ShellQuote(Fixture("odd-titles.xml")) + " --today 2026-12-12 --format csv --out " + ShellQuote(out.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(out / "combined.csv"));
    EXPECT_TRUE(fs::exists(out / "estate.csv"));
    // A title with path characters stays inside the folder.
    EXPECT_TRUE(fs::exists(out / "___escape-yearly.csv"));
    EXPECT_TRUE(fs::exists(out / "___escape-journal.csv"));
    EXPECT_FALSE(fs::exists(dir_ / "escape-yearly.csv"));
    const std::string combined = ReadFileText(out / "combined.csv");
    // The header starts the file, and rows end in \r\n.
    EXPECT_EQ(combined.rfind("Year,Start Balance,Total Additions,Total Deletions,Retiree Payout,End Balance\r\n", 0), 0u);
    // Money cells carry thousands separators, so they are quoted.
    EXPECT_NE(combined.find(",\"100,000\","), std::string::npos);
}

TEST_F(CliTest, UnreadablePlansExitWithStatus3AndTheReason) {
    const std::string good = ReadFileText(Sample("couple.kel"));
    ASSERT_GT(good.size(), 100u);
    // Half of a valid plan is a cut-off file.
    WriteAll(dir_ / "truncated.kel", good.substr(0, good.size() / 2));
    WriteAll(dir_ / "empty.kel", "");
    std::mt19937 rng(7);
    std::string noise(4096, '\0');
    // The low byte of each mt19937 draw; seed 7 gives the same 4096 bytes on every run.
    for (char& c : noise) c = static_cast<char>(rng() & 0xFF);
    WriteAll(dir_ / "noise.kel", noise);
    // A folder with a plan's name, for the case where the path is not a file.
    fs::create_directories(dir_ / "folder.kel");

    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {(dir_ / "truncated.kel").string(), "damaged"},
        {(dir_ / "empty.kel").string(), "empty"},
        {(dir_ / "noise.kel").string(), "damaged"},
        {(dir_ / "folder.kel").string(), "folder"},
        {(dir_ / "missing.kel").string(), "not found"},
    };
    for (const auto& c : cases) {
        // Five cases times three commands make fifteen runs; each must exit 3 and name its reason
        // on stderr.
        for (const char* cmd : {"calc", "show", "check"}) {
            const CliResult r = Run(std::string(cmd) + " " + ShellQuote(c.path));
            EXPECT_EQ(r.status, 3) << cmd << " " << c.path;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << cmd << " " << c.path << ": " << r.err;
        }
    }
}

TEST_F(CliTest, UsageErrorsExitWithStatus2) {
    // Exit 2 covers no command, an unknown command, calc without a file, an unknown format and an
    // impossible date; the date error names the expected form, and --help exits 0.
    EXPECT_EQ(Run("").status, 2);
    EXPECT_EQ(Run("frobnicate").status, 2);
    EXPECT_EQ(Run("calc").status, 2);
    EXPECT_EQ(Run("calc " + ShellQuote(Sample("couple.kel")) + " --format yaml").status, 2);
    const CliResult badDay = Run("calc " + ShellQuote(Sample("couple.kel")) + " --today 2026-02-30");
    EXPECT_EQ(badDay.status, 2);
    EXPECT_NE(badDay.err.find("YYYY-MM-DD"), std::string::npos);
    EXPECT_EQ(Run("calc --help").status, 0);
}

}  // namespace

namespace {

// Lee dies in 2039 owning nothing, Pat in 2040 leaving 6,000,000 to Kim; the file names no law
// and rescinds the 2001 act. Under the acts: 1,000,000 exempt, then 200,000 + 210,000 + 450,000 +
// 1,000,000 + 550,000 = 2,410,000 (40 % to 55 %). Under current law Pat's 15,000,000 plus the
// 15,000,000 Lee left unused cover it: nothing.
TEST_F(CliTest, LawOptionCalculatesUnderTheNamedLawWhateverThePlanSays) {
    const std::string acts = Fixture("estate-couple.xml");
    std::string xml = ReadFileText(acts);
    const std::string params = "<params id=\"1\">";
    // Inserts the law element just after the params opening tag, so the copy differs from the
    // fixture only in its law.
    xml.insert(xml.find(params) + params.size(), "<taxlaw>Current law</taxlaw>");
    const fs::path current = dir_ / "current.xml";
    WriteAll(current, xml);

    struct Case {
        std::string plan;
        std::string option;
        const char* law;
        double tax;
    };
    // The four cases pair each plan's own law with an override in both directions; --law decides
    // whenever it is given.
    const Case cases[] = {
        {acts, "", "acts", 2410000},
        {acts, " --law current", "current", 0},
        {current.string(), "", "current", 0},
        {current.string(), " --law acts", "acts", 2410000},
    };
    for (const Case& c : cases) {
        // Labels any failure in the loop with its plan and option.
        SCOPED_TRACE(c.plan + c.option);
        const CliResult r = Run("calc " + ShellQuote(c.plan) + c.option + " --today 2025-01-15 --format json");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j.at("plan").at("tax_law"), c.law);
        // The old brackets' rates are single precision: a fraction of a cent off.
        EXPECT_NEAR(j.at("estate_totals").at("PieChartTaxAmount").get<double>(), c.tax, 0.01);
    }
    // The plan file itself is left as it was.
    EXPECT_EQ(ReadFileText(current), xml);

    const CliResult text = Run("calc " + ShellQuote(acts) + " --law current --today 2025-01-15");
    EXPECT_NE(text.out.find("\nTax law: Current law\n"), std::string::npos) << text.out;
    const CliResult sim =
        Run("simulate " + ShellQuote(acts) + " --law current --trials 2 --today 2025-01-15 --format json");
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(nlohmann::json::parse(sim.out).at("plan").at("tax_law"), "current");
    const CliResult compare = Run("compare " + ShellQuote(acts) + " " + ShellQuote(current.string()) +
                                  " --law acts --today 2025-01-15");
    ASSERT_EQ(compare.status, 0) << compare.err;
    // With --law acts, compare names the acts law before the B: section, even though current.xml
    // names current law.
    EXPECT_NE(compare.out.find("Tax law: Tax Relief Acts of 2001 and 2003.\nB:"), std::string::npos) << compare.out;
    const std::string workbook = ShellQuote((dir_ / "estate.xlsx").string());
    EXPECT_EQ(Run("export " + ShellQuote(acts) + " " + workbook + " --law current --today 2025-01-15").status, 0);
    for (const std::string& args : {"calc " + ShellQuote(acts), "simulate " + ShellQuote(acts),
                                    "compare " + ShellQuote(acts) + " " + ShellQuote(acts),
                                    "export " + ShellQuote(acts) + " " + workbook}) {
        SCOPED_TRACE(args);
        // 2017 is not an accepted law name, so each of the four commands rejects it as a usage
        // error.
        EXPECT_EQ(Run(args + " --law 2017").status, 2);
    }
}

}  // namespace
