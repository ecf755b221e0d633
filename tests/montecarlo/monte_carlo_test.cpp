/*
 * Tests the collector of trial ending estates and the probability formatter. Each trial's estate
 * is logged one at a time and kept in whole units rounded down, and InitializeMonteCarloIteration
 * clears them for a new run. PopulateMonteCarloGrid, given a headless host, tabulates the logged
 * estates into a probability table and a histogram. WithResults gives each table test a fresh
 * collector holding known whole-unit estates.
 */
#include "montecarlo/monte_carlo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kel {
namespace {

Currency Whole(std::int64_t units) { return Currency::FromWhole(units); }

// Starts a run before logging, as a simulation does, then logs each value as one trial's ending
// estate.
MonteCarlo WithResults(const std::vector<std::int64_t>& results) {
    MonteCarlo mc;
    mc.InitializeMonteCarloIteration();
    for (std::int64_t r : results) mc.LogMonteCarloIteration(Whole(r));
    return mc;
}

// The cases place the switches at 10 % and 1 %: 0.1 reads 10%, 0.01 reads 1.0%, 0.005 reads 0.50%;
// zero keeps the whole-percent form.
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
    // Rounding down goes toward minus infinity, so -0.5 is kept as -1, not 0.
    mc.LogMonteCarloIteration(Currency::FromDouble(-0.5));
    mc.LogMonteCarloIteration(Currency::FromDouble(99.9999));
    EXPECT_EQ(mc.ResultsCount(), 3);
    EXPECT_EQ(mc.Results(), (std::vector<Currency>{Whole(1234), Whole(-1), Whole(99)}));

    // A new run empties the collection, so its count starts again from zero.
    mc.InitializeMonteCarloIteration();
    EXPECT_EQ(mc.ResultsCount(), 0);
    EXPECT_TRUE(mc.Results().empty());
}

TEST(MonteCarloResultsTest, CollectionGrowsPastItsFirstCapacityAndAfterBeingTabulated) {
    MonteCarlo mc;
    // Logs enough trials to grow the collection, then checks that late entries kept their values.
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
    // Results logged before the trim keep their values after the collection grows again.
    EXPECT_EQ(mc.Results()[1], Whole(1));
}

// Bounds are computed in money and held as Singles: min 0, max 100,000,010 give the tenth
// 10,000,001 and bound 8 90,000,009, which a Single holds as 90,000,008. The result 90,000,008
// therefore counts in the top bin (>= bound 8): 2 of 3 trials lie above every lower bound.
TEST(ProbabilityTableRowsTest, BoundsAreHeldAsSingles) {
    HeadlessHost host;
    MonteCarlo mc = WithResults({0, 90000008, 100000010});
    mc.PopulateMonteCarloGrid(host, Currency());
    const auto& rows = mc.ProbabilityTable();
    // Twelve rows: the first pairs the maximum with CloseToNone at probability 0, and the last
    // gives the share of estates at zero, here 1 of 3.
    ASSERT_EQ(rows.size(), 12u);
    using Kind = ProbabilityRow::Kind;
    EXPECT_EQ(rows[0], (ProbabilityRow{Kind::CloseToNone, 0, 100000010.0}));
    EXPECT_EQ(rows[1], (ProbabilityRow{Kind::Share, 2.0f / 3.0f, 90000008.0}));
    EXPECT_EQ(rows[10], (ProbabilityRow{Kind::Share, 2.0f / 3.0f, 90000008.0}));  // the smallest estate above 0
    EXPECT_EQ(rows[11], (ProbabilityRow{Kind::ZeroEstates, 1.0f / 3.0f, 0}));
    EXPECT_FALSE(mc.AllTrialsEqual());
    ASSERT_EQ(mc.Histogram().size(), 20u);
    EXPECT_EQ(mc.Histogram()[0].lower, 0.0);
    // The last bin's upper edge is the maximum passed through a Single, so it is compared in that
    // precision.
    EXPECT_EQ(mc.Histogram()[19].upper, static_cast<double>(100000010.0f));
}

TEST(ProbabilityTableRowsTest, NothingHappensWithoutResults) {
    HeadlessHost host;
    MonteCarlo mc;
    // With no logged trials, both tables stay empty, even with a nonzero second argument.
    mc.PopulateMonteCarloGrid(host, Whole(100));
    EXPECT_TRUE(mc.ProbabilityTable().empty());
    EXPECT_TRUE(mc.Histogram().empty());
}

}  // namespace
}  // namespace kel
