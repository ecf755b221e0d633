#include "montecarlo/trial_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_fixture.h"

namespace kel {
namespace {

using test::EnginePlan;
using test::Money;

// Records the simulation's progress and can ask to stop at a given "let events run" call.
class ProgressHost : public ScriptedHost {
public:
    bool ShowSimulationProgressControls() override {
        simulationControls = true;
        return StopRequested();
    }
    bool ShowCalculationProgressControls() override {
        calculationControls = true;
        return StopRequested();
    }
    bool SetSimulationPercentage(float fraction) override {
        fractions.push_back(fraction);
        return StopRequested();
    }
    bool SetSimulationComment(const std::string& text) override {
        comments.push_back(text);
        return StopRequested();
    }
    void DoEvents() override {
        if (++events == stopAtEvent) RequestStop();
    }

    bool simulationControls = false;
    bool calculationControls = false;
    std::vector<float> fractions;
    std::vector<std::string> comments;
    int events = 0;
    int stopAtEvent = -1;
};

// Pat (born 1960, life expectancy 72) owns one asset of 100,000 earning 5 %, untaxed, nothing paid
// out. From 2030 the plan runs the years 2030 to 2032; the ending estate is taken at the end of 2031.
class TinyPlan : public ::testing::Test {
protected:
    TinyPlan() {
        ep.params->YourFederalTaxRate = 0;
        ep.params->Seed = 123;
        ep.params->Trials = 5;
        ep.AddPerson("Pat", 1960, 72);
        ep.AddAsset("Savings", "Pat", 100000);
    }

    CalculationRunner Runner(bool simulation) {
        CalculationRunner runner(ep.plan, ep.session, host, ep.clock);
        runner.MonteCarloTrialMode = simulation;
        return runner;
    }

    EnginePlan ep;
    ProgressHost host;
};

TEST_F(TinyPlan, PlainCalculationSetsTheTargetAndTheCalculationTime) {
    CalculationRunner runner = Runner(false);
    std::vector<double> ticks = {100.0, 102.75};
    std::size_t tick = 0;
    runner.Seconds = [&] { return ticks[tick++]; };

    EXPECT_TRUE(runner.RunCalculationTrials());
    EXPECT_TRUE(runner.CalculationIsComplete());
    EXPECT_TRUE(host.calculationControls);
    // 2030: 100,000 x 0.05f = 5,000.0001; 2031: 105,000.0001 x 0.05f = 5,250.0001.
    EXPECT_EQ(ep.session.DeterministicEndingEstate, Money(110250.0002));
    EXPECT_EQ(ep.session.LastCalculationSeconds, 2.75f);
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 0);
    // One trial: the progress shows it with nothing remaining (no time known yet).
    EXPECT_EQ(host.fractions, std::vector<float>{1.0f});
    EXPECT_EQ(host.comments, std::vector<std::string>{"Trial 1,  about  remaining"});
}

TEST_F(TinyPlan, WithoutDeviationsEveryTrialEndsWithTheDeterministicEstate) {
    ASSERT_TRUE(Runner(false).RunCalculationTrials());
    const Currency target = ep.session.DeterministicEndingEstate;
    ep.session.LastCalculationSeconds = 2.4f;
    host.fractions.clear();
    host.comments.clear();

    CalculationRunner runner = Runner(true);
    EXPECT_TRUE(runner.RunCalculationTrials());
    EXPECT_TRUE(host.simulationControls);
    const MonteCarlo& mc = *ep.plan.MonteCarloResults;
    ASSERT_EQ(mc.ResultsCount(), 5);
    for (Currency r : mc.Results()) EXPECT_EQ(r, Money(110250));
    // A trial leaves the target alone.
    EXPECT_EQ(ep.session.DeterministicEndingEstate, target);

    // Progress per trial: the share done and the time left for the remaining trials (2.4 s rounds to 2 s each).
    EXPECT_EQ(host.fractions, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
    EXPECT_EQ(host.comments[0], "Trial 1,  about 8 seconds remaining");
    EXPECT_EQ(host.comments[3], "Trial 4,  about 2 seconds remaining");
    EXPECT_EQ(host.comments[4], "Trial 5,  about 1 second remaining");

    ep.plan.MonteCarloResults->PopulateMonteCarloGrid(host, target);
    EXPECT_EQ(mc.ProbabilityRows(), (std::vector<std::string>{"Probability Is\tThat Estate Is", "close to 100%\t110,250"}));
}

TEST_F(TinyPlan, TrialRatesComeFromTheSeededSequence) {
    // The asset's rate each year is 0.05f + 0.1f x the next standard normal of seed 123 (the cost
    // of living has no deviation and draws nothing): trial 1 takes -0.397076923605134 in 2030 and
    // -0.290369020796059 in 2031, rates 0.0102923075f and 0.0209630989f: 100,000 + 1,029.2307 +
    // 2,117.8858 = 103,147.1165, kept as 103,147.
    ep.params->ROIsd = 0.1f;
    ep.params->Trials = 3;
    ASSERT_TRUE(Runner(true).RunCalculationTrials());
    const std::vector<Currency> first = ep.plan.MonteCarloResults->Results();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], Money(103147));
    EXPECT_NE(first[1], first[0]);

    // The same seed again gives the same trials; another seed other ones.
    ASSERT_TRUE(Runner(true).RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->Results(), first);
    ep.params->Seed = 124;
    ASSERT_TRUE(Runner(true).RunCalculationTrials());
    EXPECT_NE(ep.plan.MonteCarloResults->Results()[0], first[0]);
}

TEST_F(TinyPlan, StopDuringATrialEndsTheRunWithThatTrial) {
    // Events run once before each trial and at the end of each plan year: the 6th is the end of
    // 2030 in trial 2. Trial 2 stops at its next progress update, before its ending estate.
    host.stopAtEvent = 6;
    CalculationRunner runner = Runner(true);
    EXPECT_FALSE(runner.RunCalculationTrials());
    EXPECT_TRUE(runner.CalculationCancelled());
    EXPECT_FALSE(runner.CalculationIsComplete());
    EXPECT_EQ(runner.TrialsRun(), 2);
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 1);
}

TEST_F(TinyPlan, StopAfterTheTrialsLastProgressUpdateEndsTheRunBeforeTheNextTrial) {
    // The 8th event is the end of 2032 in trial 2, after the driver's last progress update: trial 2
    // runs to its end and no third trial starts.
    host.stopAtEvent = 8;
    CalculationRunner runner = Runner(true);
    EXPECT_FALSE(runner.RunCalculationTrials());
    EXPECT_TRUE(runner.CalculationCancelled());
    EXPECT_EQ(runner.TrialsRun(), 2);
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 2);
    EXPECT_EQ(host.comments.size(), 3u);

    // The next run clears the stop request.
    host.stopAtEvent = -1;
    EXPECT_TRUE(runner.RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 5);
}

TEST_F(TinyPlan, CancelledWarningEndsThePlainCalculation) {
    // A plan that needs 500,000 a year from 2030, far more than its one asset holds:
    // the shortfall warning's Cancel stops the run.
    ep.params->PlanYearlyBuyingPower = Money(500000);
    host.QueueAnswer(answer::Cancel);
    CalculationRunner runner = Runner(false);
    EXPECT_FALSE(runner.RunCalculationTrials());
    EXPECT_TRUE(runner.CalculationCancelled());
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages().back().text.rfind("Unable to provide required payout of ", 0), 0u);
    EXPECT_EQ(ep.session.LastCalculationSeconds, 0.0f);
}

TEST_F(TinyPlan, FailureInsideTheCalculationEndsTheRunAsStopped) {
    // A buying power of 900,000,000,000,000 raised by 50 % in 2031 leaves the range of money.
    ep.params->PlanYearlyBuyingPower = Money(9e14);
    ep.params->CostOfLivingAdjustment = 0.5f;
    CalculationRunner runner = Runner(false);
    EXPECT_FALSE(runner.RunCalculationTrials());
    EXPECT_TRUE(runner.CalculationCancelled());
    EXPECT_FALSE(runner.CalculationIsComplete());
    EXPECT_FALSE(runner.ErrorText().empty());
    EXPECT_EQ(ep.session.LastCalculationSeconds, 0.0f);
}

TEST_F(TinyPlan, ShowEachHistogramRefreshesAfterEveryLoggedTrial) {
    class EachHistogramHost : public ProgressHost {
    public:
        bool ShowEachHistogram() const override { return true; }
    } eachHost;
    CalculationRunner runner(ep.plan, ep.session, eachHost, ep.clock);
    runner.MonteCarloTrialMode = true;
    std::vector<int> seen;
    runner.SetupMonteCarloResultsWindow = [&] { seen.push_back(ep.plan.MonteCarloResults->ResultsCount()); };
    EXPECT_TRUE(runner.RunCalculationTrials());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(TinyPlan, EveryRunStartsAFreshCollection) {
    ASSERT_TRUE(Runner(true).RunCalculationTrials());
    ASSERT_TRUE(Runner(true).RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 5);
    ASSERT_TRUE(Runner(false).RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 0);
}

}  // namespace
}  // namespace kel
