// The shared formatters: records in, the exact texts every window, printed page, workbook and
// report shows, worked out from the formats by hand.

#include "present/result_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.h"

namespace kel {
namespace {

Currency Whole(std::int64_t units) { return Currency::FromWhole(units); }
Currency Exact(double amount) { return Currency::FromDouble(amount); }

MonteCarlo WithResults(const std::vector<std::int64_t>& results) {
    MonteCarlo mc;
    mc.InitializeMonteCarloIteration();
    for (std::int64_t r : results) mc.LogMonteCarloIteration(Whole(r));
    return mc;
}

// A table's rows as tab-joined lines, so that whole rows read as one expectation.
std::string Line(const TableRow& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i].text;
    return line;
}
std::vector<std::string> Lines(const ResultTable& table) {
    std::vector<std::string> lines;
    for (const TableRow& row : table) lines.push_back(Line(row));
    return lines;
}

YearlyDataRecord Year(int year, double start, double income, double receipts, double tax, double transfers,
                      double payout, double end) {
    YearlyDataRecord r;
    r.CurrentYear = static_cast<Integer>(year);
    r.YearsStartingBalance = Exact(start);
    r.YearsIncome = Exact(income);
    r.YearsReceipts = Exact(receipts);
    r.YearsTaxPayments = Exact(tax);
    r.YearsTransfers = Exact(transfers);
    r.YearsNetPayout = Exact(payout);
    r.YearsEndingBalance = Exact(end);
    r.YearsAdditions = r.YearsIncome + r.YearsReceipts;
    r.YearsExpenses = r.YearsTaxPayments + r.YearsTransfers + r.YearsNetPayout;
    return r;
}

// Whole units, halves away from zero, grouped by thousands; a negative amount keeps its sign
// unless it shows as 0.
TEST(ResultTables, YearlyRowsOfEachTable) {
    const YearlyDataRecord y = Year(2031, 103500.5, 5175.4999, 0, -1234.5, -0.4, 1999999.5, 0);
    EXPECT_EQ(Line(AccountYearEndRow(y, false)), "2031\t103,501\t5,175\t0\t-1,235\t0\t2,000,000\t0");
    EXPECT_EQ(Line(AccountYearEndRow(y, true)), "2031\t5,175\t-1,235\t2,000,000");
    // Additions 5,175.4999; deletions -1,234.5 - 0.4 + 1,999,999.5 = 1,998,764.6.
    EXPECT_EQ(Line(CombinedRow(y)), "2031\t103,501\t5,175\t1,998,765\t2,000,000\t0");

    EXPECT_EQ(Lines(AccountYearEndTable(false, {y})),
              (std::vector<std::string>{"Year\tStart Balance\tEarnings\tReceipts\tTax Payments\tTransfers Out\t"
                                        "Retiree Payout\tEnd Balance",
                                        "2031\t103,501\t5,175\t0\t-1,235\t0\t2,000,000\t0"}));
    EXPECT_EQ(Lines(AccountYearEndNotAvailableTable(true)),
              (std::vector<std::string>{"Year\tIncome\tTax Payment\tRetiree Payout", "N/A\tN/A\tN/A\tN/A"}));
    EXPECT_EQ(Lines(CombinedNotAvailableTable()),
              (std::vector<std::string>{"Year\tStart Balance\tTotal Additions\tTotal Deletions\tRetiree Payout\t"
                                        "End Balance",
                                        "N/A\tN/A\tN/A\tN/A\tN/A\tN/A", ""}));
}

// The cells keep their numbers: the exact amount, not the whole units shown.
TEST(ResultTables, CellsKeepTheExactAmountAndTheYear) {
    const TableRow row = AccountYearEndRow(Year(2031, 103500.5, 0, 0, 0, 0, 0, -7.25), false);
    EXPECT_EQ(row[0].kind, CellKind::Year);
    EXPECT_EQ(row[0].value, 2031.0);
    EXPECT_EQ(row[1].kind, CellKind::Money);
    EXPECT_EQ(row[1].value, 103500.5);
    EXPECT_EQ(row[7].text, "-7");
    EXPECT_EQ(row[7].value, -7.25);
    const TableCell p = ProbabilityCell(0.05f);
    EXPECT_EQ(p.text, "5.0%");
    EXPECT_EQ(p.kind, CellKind::Percent);
    EXPECT_EQ(p.decimals, 1);
    EXPECT_EQ(ShownPercent(0.05f), 5.0);
    EXPECT_EQ(ShownPercent(0.12345f), 12.0);
    EXPECT_EQ(ShownPercent(0.0012345f), 0.12);
}

TEST(ResultTables, JournalAndEstateRows) {
    const struct {
        JournalEntry entry;
        const char* line;
    } journal[] = {
        {{2030, JournalEvent::Movement, Exact(2000.5), "", "Withdrawal for retiree payout"},
         "2030\t2,001\tWithdrawal for retiree payout"},
        {{2031, JournalEvent::Notice, std::nullopt, "", "Death of Ann, age 85"}, "2031\t******\tDeath of Ann, age 85"},
        {{0, JournalEvent::Warning, Currency(), "", "A warning"}, "0\t0\tA warning"},
    };
    for (const auto& c : journal) EXPECT_EQ(Line(JournalRow(c.entry)), c.line) << c.line;
    EXPECT_EQ(JournalRow(journal[1].entry)[1].kind, CellKind::NoAmount);

    using Kind = EstateEntry::Kind;
    const struct {
        EstateEntry entry;
        const char* line;
    } estate[] = {
        {{Kind::Amount, 2032, Whole(250000), "Total estate tax paid by Pat"}, "2032\t250,000\tTotal estate tax paid by Pat"},
        {{Kind::Heading, 2032, Currency(), "Summary"}, "2032\t******\tSummary"},
        {{Kind::Heading, 0, Currency(), "  ----IMPORTANT NOTE----"}, " \t******\t  ----IMPORTANT NOTE----"},
        {{Kind::Note, 0, Currency(), "Federal taxes only"}, " \t \tFederal taxes only"},
        {{Kind::Separator, 0, Currency(), ""}, " \t \t "},
        {{Kind::Blank, 0, Currency(), ""}, ""},
    };
    for (const auto& c : estate) EXPECT_EQ(Line(EstateRow(c.entry)), c.line) << c.line;
    EXPECT_TRUE(EstateRow(estate[5].entry).empty());

    PLANRESULTS results;
    results.InitializeAllResults(2030);
    EXPECT_TRUE(EstateJournalTable(results).empty());
    results.LogEstateEntry(2031, Whole(5), "Gift");
    EXPECT_EQ(Lines(EstateJournalTable(results)), (std::vector<std::string>{"Year\tAmount\tEvent", "2031\t5\tGift"}));
}

// Ten results between 0 and 10,000, logged out of order. Ten bins of 1,000 (bounds 1,000 ..
// 10,000): bin 0 (<= 1,000) holds 0, 0 and 1,000; bins 1 to 5 hold 2,000 .. 6,000; bin 7 holds
// 8,000; bin 9 (>= 9,000) holds 10,000. Counting down from bin 9: 1, 1, 2, 2, 3, 4, 5, 6, 7 of 10.
// The target 5,500 lies between the bounds 5,000 and 6,000.
class ProbabilityTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        mc = WithResults({5000, 0, 10000, 2000, 8000, 1000, 3000, 0, 6000, 4000});
        mc.PopulateMonteCarloGrid(host, Whole(5500));
    }
    HeadlessHost host;
    MonteCarlo mc;
};

TEST_F(ProbabilityTableTest, RowsCountDownFromTheTopBinAndEndWithTheZeroEstates) {
    const std::vector<std::string> expected = {
        "Probability Is\tThat Estate Is More Than",
        "close to 0%\t10,000",
        "10%\t9,000",
        "10%\t8,000",
        "20%\t7,000",
        "20%\t6,000",
        "Target=30%\t5,500",
        "30%\t5,000",
        "40%\t4,000",
        "50%\t3,000",
        "60%\t2,000",
        "70%\t1,000",
        "80%\t1,000",  // the estates above 0 and the smallest of them
        "20%\tYour estate is 0",
    };
    EXPECT_EQ(Lines(ProbabilityTable(mc)), expected);
}

TEST_F(ProbabilityTableTest, HistogramHasTwentyBinsFromTheSmallestResult) {
    // Bins of 500: 0, 0 in bin 0; 1,000 in bin 1; 2,000 in 3; 3,000 in 5; 4,000 in 7; 5,000 in 9;
    // 6,000 in 11; 8,000 in 15; 10,000 in bin 19 (>= 9,500).
    const auto rows = Lines(HistogramTable(mc));
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0], "Final Estate Value\tProbability");
    EXPECT_EQ(rows[1], "0\t20%");
    EXPECT_EQ(rows[2], "500\t10%");
    EXPECT_EQ(rows[3], "1,000\t0%");
    EXPECT_EQ(rows[4], "1,500\t10%");
    EXPECT_EQ(rows[16], "7,500\t10%");
    EXPECT_EQ(rows[17], "8,000\t0%");
    EXPECT_EQ(rows[20], "9,500\t10%");
}

TEST_F(ProbabilityTableTest, GridPutsTableAndHistogramSideBySide) {
    const auto rows = Lines(MonteCarloGridTable(mc));
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(rows[0], "Probability Is\tThat Estate Is More Than\t\tFinal Estate Value\tProbability");
    EXPECT_EQ(rows[1], "close to 0%\t10,000\t\t0 - 500\t20%");
    EXPECT_EQ(rows[13], "20%\tYour estate is 0\t\t6,000 - 6,500\t0%");
    // Below the table: two blank columns.
    EXPECT_EQ(rows[14], "\t\t\t6,500 - 7,000\t0%");
    EXPECT_EQ(rows[20], "\t\t\t9,500 - 10,000\t10%");
    // The results stay in trial order.
    EXPECT_EQ(mc.Results().front(), Whole(5000));
}

TEST(ProbabilityTableCasesTest, SameEstateInEveryTrialGivesTheTwoRowForm) {
    HeadlessHost host;
    MonteCarlo mc = WithResults({5000, 5000, 5000});
    mc.PopulateMonteCarloGrid(host, Whole(5000));
    EXPECT_EQ(Lines(ProbabilityTable(mc)), (std::vector<std::string>{"Probability Is\tThat Estate Is", "close to 100%\t5,000"}));
    EXPECT_EQ(Lines(HistogramTable(mc))[1], "5,000\t100%");
    EXPECT_EQ(Lines(HistogramTable(mc))[20], "5,000\t0%");
    EXPECT_EQ(Lines(MonteCarloGridTable(mc))[1], "close to 100%\t5,000\t\t5,000 - 5,000\t100%");
    EXPECT_EQ(Lines(MonteCarloGridTable(mc))[2], "\t\t\t5,000 - 5,000\t0%");
}

TEST(ProbabilityTableCasesTest, WithoutZeroEstatesTheTableEndsAtTheSmallestResult) {
    // 100 .. 1,000 in steps of 100: bounds 190, 280, .., 1,000; one result per bin, and no target
    // row for a target of 0.
    HeadlessHost host;
    MonteCarlo mc = WithResults({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
    mc.PopulateMonteCarloGrid(host, Currency());
    const auto rows = Lines(ProbabilityTable(mc));
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[1], "close to 0%\t1,000");
    EXPECT_EQ(rows[2], "10%\t910");
    EXPECT_EQ(rows[10], "90%\t190");
    EXPECT_EQ(rows[11], "close to 100%\t100");
}

TEST(ProbabilityTableCasesTest, BoundsAreHeldAsSingles) {
    // Min 0, max 100,000,010: the tenth is 10,000,001, so bound 8 is 90,000,009 in money, which a
    // Single holds as 90,000,008. The result 90,000,008 therefore counts in the top bin (>= bound 8)
    // and the table prints the Single.
    HeadlessHost host;
    MonteCarlo mc = WithResults({0, 90000008, 100000010});
    mc.PopulateMonteCarloGrid(host, Currency());
    const auto rows = Lines(ProbabilityTable(mc));
    EXPECT_EQ(rows[1], "close to 0%\t100,000,010");
    EXPECT_EQ(rows[2], "67%\t90,000,008");
    EXPECT_EQ(rows[3], "67%\t80,000,008");
    EXPECT_EQ(rows[rows.size() - 2], "67%\t90,000,008");
    EXPECT_EQ(rows.back(), "33%\tYour estate is 0");
}

TEST(ProbabilityTableCasesTest, NothingHappensWithoutResults) {
    HeadlessHost host;
    MonteCarlo mc;
    mc.PopulateMonteCarloGrid(host, Whole(100));
    EXPECT_TRUE(Lines(ProbabilityTable(mc)).empty());
    EXPECT_TRUE(Lines(MonteCarloGridTable(mc)).empty());
}

}  // namespace
}  // namespace kel
