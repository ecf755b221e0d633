#include "montecarlo/simulation_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "montecarlo/monte_carlo.h"

namespace kel {
namespace {

Currency Whole(std::int64_t units) { return Currency::FromWhole(units); }

std::vector<std::int64_t> Estates(const std::vector<EstatePercentile>& percentiles) {
    std::vector<std::int64_t> out;
    for (const EstatePercentile& p : percentiles) out.push_back(p.estate.Raw() / Currency::kScale);
    return out;
}

// Nearest rank: the P-th percentile of N values is the value at rank ceil(P x N / 100) in
// ascending order.
TEST(EstatePercentilesTest, NearestRankOfKnownSets) {
    const struct {
        std::vector<std::int64_t> values;
        std::vector<std::int64_t> expected;  // 10th, 25th, 50th, 75th, 90th
    } cases[] = {
        // N = 10: ranks 1, 3 (2.5 up), 5, 8 (7.5 up), 9; given out of order.
        {{7000, 1000, 10000, 3000, 5000, 2000, 9000, 4000, 8000, 6000}, {1000, 3000, 5000, 8000, 9000}},
        // N = 4: ranks 1 (0.4 up), 1, 2, 3, 4 (3.6 up).
        {{400, 100, 300, 200}, {100, 100, 200, 300, 400}},
        // One trial: every percentile is that trial.
        {{250}, {250, 250, 250, 250, 250}},
        // N = 5, estates of 0 and below as they are: ranks 1 (0.5 up), 2 (1.25 up), 3, 4, 5.
        {{0, -50, 0, 100, 0}, {-50, 0, 0, 0, 100}},
    };
    for (const auto& c : cases) {
        std::vector<Currency> values;
        for (std::int64_t v : c.values) values.push_back(Whole(v));
        const auto percentiles = EstatePercentiles(values);
        ASSERT_EQ(percentiles.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(percentiles[i].percentile, kEstatePercentiles[i]);
        EXPECT_EQ(Estates(percentiles), c.expected) << ::testing::PrintToString(c.values);
    }
    EXPECT_TRUE(EstatePercentiles({}).empty());
}

TEST(FundedEveryYearTest, CountsTrialsWithoutShortfallAndTheFirstShortfallYears) {
    const FundedEveryYear f = CountFundedEveryYear({0, 2031, 0, 2040, 2035, 0, 2033});
    EXPECT_EQ(f.trials, 7);
    EXPECT_EQ(f.funded, 3);
    EXPECT_EQ(f.earliestShortfall, 2031);
    // Four years 2031, 2033, 2035, 2040: the median at rank 2 is the earlier middle year.
    EXPECT_EQ(f.medianShortfall, 2033);
    EXPECT_EQ(f.latestShortfall, 2040);

    const FundedEveryYear all = CountFundedEveryYear({0, 0});
    EXPECT_EQ(all.funded, 2);
    EXPECT_FALSE(all.earliestShortfall.has_value());
    EXPECT_FALSE(all.medianShortfall.has_value());
}

TEST(FundedEveryYearTest, ShareNeverReadsNoneOrAllWhileSomeButNotAllCount) {
    const struct {
        int part, whole;
        const char* text;
    } cases[] = {
        {870, 1000, "87%"},        {1, 3, "33%"}, {2, 3, "67%"},  {999, 1000, "99.9%"}, {1, 1000, "0.1%"},
        {32766, 32767, "99.997%"}, {0, 5, "0%"},  {5, 5, "100%"}, {0, 0, "0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatShareOfTrials(c.part, c.whole), c.text) << c.part << "/" << c.whole;
}

TEST(SimulationSummaryTest, SummarizesTheCollectedTrialsInPlainWords) {
    MonteCarlo mc;
    mc.InitializeMonteCarloIteration();
    // Ending estates are kept in whole units rounded down: 1,500.9 counts as 1,500.
    mc.LogMonteCarloIteration(Currency::FromDouble(1500.9), 0);
    mc.LogMonteCarloIteration(Whole(0), 2031);
    mc.LogMonteCarloIteration(Whole(2500000), 0);
    mc.LogMonteCarloIteration(Whole(800), 2029);
    const SimulationSummary s = SummarizeSimulation(mc);
    EXPECT_EQ(s.funding.trials, 4);
    EXPECT_EQ(s.funding.funded, 2);
    EXPECT_EQ(Estates(s.percentiles), (std::vector<std::int64_t>{0, 0, 800, 1500, 2500000}));
    EXPECT_EQ(SimulationSummaryLines(s),
              (std::vector<std::string>{
                  "Funded every year in 50% of trials (2 of 4)",
                  "First year short of the required payout in the other trials: earliest 2029, median 2029, "
                  "latest 2031",
                  "Final estate percentiles: 10th 0; 25th 0; 50th 800; 75th 1,500; 90th 2,500,000"}));

    // A new run forgets the last one's trials.
    mc.InitializeMonteCarloIteration();
    EXPECT_TRUE(SimulationSummaryLines(SummarizeSimulation(mc)).empty());
    mc.LogMonteCarloIteration(Whole(10));
    EXPECT_EQ(SimulationSummaryLines(SummarizeSimulation(mc)).front(),
              "Funded every year in 100% of trials (1 of 1)");
}

}  // namespace
}  // namespace kel
