#include "montecarlo/monte_carlo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

Currency Whole(std::int64_t units) { return Currency::FromWhole(units); }

MonteCarlo WithResults(const std::vector<std::int64_t>& results) {
    MonteCarlo mc;
    mc.InitializeMonteCarloIteration();
    for (std::int64_t r : results) mc.LogMonteCarloIteration(Whole(r));
    return mc;
}

TEST(FormatProbabilityTest, ThreeFormsByMagnitude) {
    const struct {
        Single p;
        const char* text;
    } cases[] = {
        {0.5f, "50%"},   {1.0f, "100%"},   {0.1f, "10%"},     {0.125f, "13%"},  // "#0%", halves away
        {0.05f, "5.0%"}, {0.0123f, "1.2%"}, {0.01f, "1.0%"},                    // "#.0%"
        {0.005f, "0.50%"}, {0.0001f, "0.01%"},                                   // "0.#0%"
        {0.0f, "0%"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatProbability(c.p), c.text) << c.p;
}

TEST(MonteCarloResultsTest, ResultsAreKeptInWholeUnitsRoundedDown) {
    MonteCarlo mc;
    mc.LogMonteCarloIteration(Currency::FromDouble(1234.5678));
    mc.LogMonteCarloIteration(Currency::FromDouble(-0.5));
    mc.LogMonteCarloIteration(Currency::FromDouble(99.9999));
    EXPECT_EQ(mc.ResultsCount(), 3);
    EXPECT_EQ(mc.Results(), (std::vector<Currency>{Whole(1234), Whole(-1), Whole(99)}));

    mc.InitializeMonteCarloIteration();
    EXPECT_EQ(mc.ResultsCount(), 0);
    EXPECT_TRUE(mc.Results().empty());
}

TEST(MonteCarloResultsTest, CollectionGrowsPastItsFirstCapacityAndAfterBeingTabulated) {
    MonteCarlo mc;
    for (int i = 0; i < 2500; ++i) mc.LogMonteCarloIteration(Whole(i));
    ASSERT_EQ(mc.ResultsCount(), 2500);
    EXPECT_EQ(mc.Results()[2000], Whole(2000));
    EXPECT_EQ(mc.Results()[2499], Whole(2499));

    // Tabulating trims the collection to its results; a trial logged afterwards still fits.
    HeadlessHost host;
    mc.PopulateMonteCarloGrid(host, Currency());
    mc.LogMonteCarloIteration(Whole(7));
    ASSERT_EQ(mc.ResultsCount(), 2501);
    EXPECT_EQ(mc.Results()[2500], Whole(7));
    EXPECT_EQ(mc.Results()[1], Whole(1));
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
    EXPECT_EQ(mc.ProbabilityRows(), expected);
}

TEST_F(ProbabilityTableTest, HistogramHasTwentyBinsFromTheSmallestResult) {
    // Bins of 500: 0, 0 in bin 0; 1,000 in bin 1; 2,000 in 3; 3,000 in 5; 4,000 in 7; 5,000 in 9;
    // 6,000 in 11; 8,000 in 15; 10,000 in bin 19 (>= 9,500).
    const auto& rows = mc.HistogramRows();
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
    const auto& rows = mc.GridRows();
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
    EXPECT_EQ(mc.ProbabilityRows(), (std::vector<std::string>{"Probability Is\tThat Estate Is", "close to 100%\t5,000"}));
    EXPECT_EQ(mc.HistogramRows()[1], "5,000\t100%");
    EXPECT_EQ(mc.HistogramRows()[20], "5,000\t0%");
    EXPECT_EQ(mc.GridRows()[1], "close to 100%\t5,000\t\t5,000 - 5,000\t100%");
    EXPECT_EQ(mc.GridRows()[2], "\t\t\t5,000 - 5,000\t0%");
}

TEST(ProbabilityTableCasesTest, WithoutZeroEstatesTheTableEndsAtTheSmallestResult) {
    // 100 .. 1,000 in steps of 100: bounds 190, 280, .., 1,000; one result per bin, and no target
    // row for a target of 0.
    HeadlessHost host;
    MonteCarlo mc = WithResults({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000});
    mc.PopulateMonteCarloGrid(host, Currency());
    const auto& rows = mc.ProbabilityRows();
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
    const auto& rows = mc.ProbabilityRows();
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
    EXPECT_TRUE(mc.ProbabilityRows().empty());
    EXPECT_TRUE(mc.GridRows().empty());
}

}  // namespace
}  // namespace kel
