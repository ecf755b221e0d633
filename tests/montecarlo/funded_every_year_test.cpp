// Counting the trials that funded the required payout in every plan year: each trial notes the
// first year the shortfall check found the payout short by more than 1,000.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "montecarlo/simulation_summary.h"
#include "montecarlo/trial_plans.h"
#include "montecarlo/trial_runner.h"

namespace kel {
namespace {

using test::EnginePlan;
using test::Money;

// Pat draws 10,000 a year from 2030 to 2034 out of one asset that earns nothing and pays no tax
// (BuildShortPlan); each test gives the asset.
class ShortPlan : public ::testing::Test {
protected:
    explicit ShortPlan() { test::BuildShortPlan(ep); }

    bool Run(bool simulation, int threads = 0) {
        CalculationRunner runner(ep.plan, ep.session, ep.host, ep.clock);
        runner.MonteCarloTrialMode = simulation;
        runner.Threads = threads;
        return runner.RunCalculationTrials().CalculationIsComplete();
    }

    EnginePlan ep;
};

// Without uncertainty every trial is the plain calculation: all trials or none fund every year.
TEST_F(ShortPlan, WithoutUncertaintyAllTrialsOrNoneAreFundedEveryYear) {
    const struct {
        double savings;
        int firstShortfall;  // 0: funded every year
        double endingEstate;
    } cases[] = {
        {100000, 0, 60000},  // four years of 10,000 leave 60,000
        {25000, 2032, 0},    // 2032 collects the last 5,000: 5,000 short
        {39000, 0, 0},       // 2033 collects 9,000: short by exactly 1,000, which the check lets pass
        {38999, 2033, 0},    // 2033 collects 8,999: short by 1,001
        {0, 2030, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savings);
        ep.plan.Assets.Clear();
        ep.AddAsset("Savings", "Pat", c.savings);
        const std::size_t before = ep.host.Messages().size();
        ASSERT_TRUE(Run(false));
        EXPECT_EQ(ep.session.DeterministicEndingEstate, Money(c.endingEstate));
        // The plain calculation warns about the same year.
        const auto& messages = ep.host.Messages();
        if (c.firstShortfall != 0) {
            ASSERT_EQ(messages.size(), before + 1);
            EXPECT_NE(messages.back().text.find(" in " + std::to_string(c.firstShortfall) + ". Only "),
                      std::string::npos)
                << messages.back().text;
        } else {
            EXPECT_EQ(messages.size(), before);
        }

        const std::size_t plain = ep.host.Messages().size();
        ASSERT_TRUE(Run(true));
        // The trials warn about nothing, and counting leaves their ending estates as they were.
        EXPECT_EQ(ep.host.Messages().size(), plain);
        const MonteCarlo& mc = PlanMonteCarlo(ep.plan);
        EXPECT_EQ(mc.Results(), std::vector<Currency>(3, Money(c.endingEstate)));
        const FundedEveryYear f = SummarizeSimulation(mc).funding;
        EXPECT_EQ(f.trials, 3);
        EXPECT_EQ(f.funded, c.firstShortfall == 0 ? 3 : 0);
        if (c.firstShortfall != 0) {
            EXPECT_EQ(f.earliestShortfall, c.firstShortfall);
            EXPECT_EQ(f.medianShortfall, c.firstShortfall);
            EXPECT_EQ(f.latestShortfall, c.firstShortfall);
        } else {
            EXPECT_FALSE(f.earliestShortfall.has_value());
        }
    }
}

// With uncertain returns around 0 % some trials outlast the payout and some do not. A trial that
// fell short had spent everything, so it ends with nothing; the same seed counts the same trials
// on any number of threads.
TEST_F(ShortPlan, UncertainReturnsFundSomeTrialsAndEveryShortTrialEndsEmpty) {
    ep.AddAsset("Savings", "Pat", 41000);
    ep.params->ROIsd = 0.15f;
    ep.params->Trials = 200;
    ASSERT_TRUE(Run(false));
    ASSERT_TRUE(Run(true));
    const MonteCarlo& mc = PlanMonteCarlo(ep.plan);
    const std::vector<Currency> estates = mc.Results();
    const std::vector<Integer> years = mc.FirstShortfallYears();
    ASSERT_EQ(estates.size(), 200u);
    ASSERT_EQ(years.size(), 200u);
    int shortTrials = 0;
    for (std::size_t i = 0; i < years.size(); ++i) {
        if (years[i] == 0) continue;
        ++shortTrials;
        EXPECT_GE(years[i], 2030) << i;
        EXPECT_LE(years[i], 2033) << i;
        EXPECT_EQ(estates[i], Currency()) << i;
    }
    EXPECT_GT(shortTrials, 0);
    EXPECT_LT(shortTrials, 200);
    const FundedEveryYear f = SummarizeSimulation(mc).funding;
    EXPECT_EQ(f.funded, 200 - shortTrials);
    EXPECT_LE(*f.earliestShortfall, *f.medianShortfall);
    EXPECT_LE(*f.medianShortfall, *f.latestShortfall);

    // The same trials at any number of threads.
    for (int threads : {1, 3}) {
        ASSERT_TRUE(Run(true, threads));
        EXPECT_EQ(PlanMonteCarlo(ep.plan).FirstShortfallYears(), years) << threads;
        EXPECT_EQ(PlanMonteCarlo(ep.plan).Results(), estates) << threads;
    }
}

}  // namespace
}  // namespace kel
