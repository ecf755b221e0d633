// The sustainable-spending search: the largest yearly buying power, in steps, that a simulation
// funds every year in at least P % of its trials.
#include "montecarlo/spending_solver.h"

#include <gtest/gtest.h>

#include <map>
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

// Pat draws the buying power (10,000 as the plan has it) from 2030 out of one asset that earns
// nothing and pays no tax; nothing rises with inflation (BuildShortPlan). The shortfall check looks
// at 2030 to 2033 and lets a shortfall of up to 1,000 pass. With savings S and spending B, 2030 to
// 2032 pay B in full while S >= 3B, and 2033 collects what is left, S - 3B: every year is funded
// when 4B - S <= 1,000. With S < 3B the last checked year collects nothing and is funded only
// while B <= 1,000.
class SpendingSearch : public ::testing::Test {
protected:
    SpendingSearch() { test::BuildShortPlan(ep); }

    SpendingSolution Solve(double step, int threads = 0) {
        SpendingSolveOptions options;
        options.step = Money(step);
        options.threads = threads;
        return SolveSustainableSpending(ep.plan, ep.session, ep.host, ep.clock, options);
    }

    EnginePlan ep;
};

TEST_F(SpendingSearch, WithoutUncertaintyFindsTheLargestSpendingTheDeterministicPlanFunds) {
    const struct {
        double savings;
        double step;
        double answer;  // 0: none
        double next;
    } cases[] = {
        {39000, 100, 10000, 10100},  // 4 x 10,000 - 39,000 = 1,000: just passes; 10,100 is 1,400 short
        {40000, 100, 10200, 10300},  // 4B <= 41,000: 10,250 is not a multiple of 100
        {40000, 250, 10250, 10500},  // ... but is of 250, exactly 1,000 short in 2033
        {250000, 100, 62700, 62800},  // far above the plan's own 10,000: 4B <= 251,000
        {2000, 100, 1000, 1100},      // savings gone by 2032: only the 1,000 short the check lets pass
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savings);
        SCOPED_TRACE(c.step);
        ep.plan.Assets.Clear();
        ep.AddAsset("Savings", "Pat", c.savings);
        const SpendingSolution s = Solve(c.step);
        ASSERT_TRUE(s.outcome.IsCompleted()) << s.outcome.Reason();
        ASSERT_EQ(s.kind, SpendingSolution::Kind::Found);
        EXPECT_EQ(s.answer->buyingPower, Money(c.answer));
        EXPECT_EQ(s.answer->funded, 3);
        EXPECT_EQ(s.next->buyingPower, Money(c.next));
        EXPECT_EQ(s.next->funded, 0);
        EXPECT_TRUE(s.rises.empty());
        // Every point tried at or below the answer passed, every one above failed.
        for (const SpendingCandidate& t : s.tried) {
            EXPECT_EQ(t.funded, t.buyingPower <= Money(c.answer) ? 3 : 0) << t.buyingPower.ToDouble();
        }
    }
    // The plan itself is left as it was.
    EXPECT_EQ(ep.params->PlanYearlyBuyingPower, Money(10000));
    EXPECT_FALSE(ep.plan.MonteCarloResults);
}

TEST_F(SpendingSearch, SaysSoWhenEvenOneStepFailsOrTenTimesThePlansOwnStillPasses) {
    // Nothing saved: 2,000 a year is 2,000 short from the first year.
    ep.AddAsset("Savings", "Pat", 0);
    SpendingSolution s = Solve(2000);
    ASSERT_TRUE(s.outcome.IsCompleted());
    EXPECT_EQ(s.kind, SpendingSolution::Kind::SmallestFails);
    EXPECT_FALSE(s.answer.has_value());
    EXPECT_EQ(s.next->buyingPower, Money(2000));
    EXPECT_EQ(s.tried.back().buyingPower, Money(2000));

    // Ten million saved: ten times the plan's 10,000 is 100,000 a year, 400,000 over the four
    // checked years, leaving 9,600,000 at the end of 2033.
    ep.plan.Assets.Clear();
    ep.AddAsset("Savings", "Pat", 10000000);
    s = Solve(100);
    ASSERT_TRUE(s.outcome.IsCompleted());
    EXPECT_EQ(s.kind, SpendingSolution::Kind::LargestPasses);
    EXPECT_EQ(s.largest, Money(100000));
    EXPECT_EQ(s.answer->buyingPower, Money(100000));
    EXPECT_EQ(s.answer->medianEstate, Money(9600000));
    EXPECT_FALSE(s.next.has_value());
    const std::vector<std::string> lines = SpendingSolutionLines(s);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "The largest spending tried, 100,000 a year (ten times the plan's own), is still funded every year "
              "in 100% of trials (3 of 3): the plan sustains at least that much");
}

// With uncertain returns around 0 % the share falls gradually with spending. The answer reaches the
// share and one step more does not, each candidate drawing the same rates: a separate simulation of
// the plan at either spending counts the same trials. The same seed gives the same search on any
// number of threads.
TEST_F(SpendingSearch, WithUncertaintyTheAnswerReachesTheShareAndOneStepMoreFallsBelow) {
    ep.AddAsset("Savings", "Pat", 41000);
    ep.params->ROIsd = 0.15f;
    ep.params->Trials = 300;
    const SpendingSolution s = Solve(100, 2);
    ASSERT_TRUE(s.outcome.IsCompleted());
    ASSERT_EQ(s.kind, SpendingSolution::Kind::Found);
    EXPECT_TRUE(PassesFundedShare(*s.answer, 90));
    EXPECT_FALSE(PassesFundedShare(*s.next, 90));
    EXPECT_EQ(s.next->buyingPower, s.answer->buyingPower + Money(100));
    EXPECT_LT(s.answer->funded, 300);  // the uncertainty matters at the boundary

    const CalcSession start = ep.session;
    for (const SpendingCandidate* c : {&*s.answer, &*s.next}) {
        ep.session = start;
        ep.params->PlanYearlyBuyingPower = c->buyingPower;
        CalculationRunner plain(ep.plan, ep.session, ep.host, ep.clock);
        ASSERT_TRUE(plain.RunCalculationTrials());
        CalculationRunner trials(ep.plan, ep.session, ep.host, ep.clock);
        trials.MonteCarloTrialMode = true;
        ASSERT_TRUE(trials.RunCalculationTrials());
        const FundedEveryYear f = SummarizeSimulation(PlanMonteCarlo(ep.plan)).funding;
        EXPECT_EQ(f.trials, c->trials);
        EXPECT_EQ(f.funded, c->funded) << c->buyingPower.ToDouble();
    }

    ep.params->PlanYearlyBuyingPower = Money(10000);
    const SpendingSolution oneThread = Solve(100, 1);
    ASSERT_EQ(oneThread.tried.size(), s.tried.size());
    for (std::size_t i = 0; i < s.tried.size(); ++i) {
        EXPECT_EQ(oneThread.tried[i].buyingPower, s.tried[i].buyingPower) << i;
        EXPECT_EQ(oneThread.tried[i].funded, s.tried[i].funded) << i;
    }
}

TEST(SpendingShares, RisesAreThePairsWhereMoreSpendingIsFundedMoreOften) {
    const auto point = [](double spending, int funded) {
        SpendingCandidate c;
        c.buyingPower = Money(spending);
        c.trials = 100;
        c.funded = funded;
        return c;
    };
    // Given out of order, as the search tries them.
    const std::vector<SpendingCandidate> falling = {point(300, 40), point(100, 95), point(200, 90), point(250, 90)};
    EXPECT_TRUE(FindRisingShares(falling).empty());

    const std::vector<SpendingCandidate> noisy = {point(300, 40), point(100, 88), point(200, 91), point(250, 89)};
    const auto rises = FindRisingShares(noisy);
    ASSERT_EQ(rises.size(), 2u);
    EXPECT_EQ(rises[0].first.buyingPower, Money(100));
    EXPECT_EQ(rises[0].second.buyingPower, Money(200));
    EXPECT_EQ(rises[1].first.buyingPower, Money(100));
    EXPECT_EQ(rises[1].second.buyingPower, Money(250));

    // Shares compared as fractions of different trial counts: 9 of 10 is less than 91 of 100.
    SpendingCandidate fewer = point(100, 9);
    fewer.trials = 10;
    EXPECT_EQ(FindRisingShares({fewer, point(200, 91)}).size(), 1u);
}

TEST(SpendingShares, TheShareReadsOnTheRightSideOfTheRequiredShare) {
    const struct {
        int funded;
        int trials;
        double percent;
        const char* text;
    } cases[] = {
        {8986, 10000, 90, "89.9%"},  // rounds to 90 % but falls short of it
        {8999, 10000, 90, "89.99%"},
        {9000, 10000, 90, "90%"},
        {9031, 10000, 90, "90%"},
        {10000, 10000, 90, "100%"},
        {0, 10000, 90, "0%"},
    };
    for (const auto& c : cases) {
        SpendingCandidate candidate;
        candidate.funded = c.funded;
        candidate.trials = c.trials;
        EXPECT_EQ(SharePercentText(candidate, c.percent), c.text) << c.funded << " " << c.percent;
    }
}

TEST(SpendingSearchWarnings, AStopEndsTheSearchEachWarningIsShownOnceAndShortfallsNotAtAll) {
    // Every calculation of this plan warns about each child's low life expectancy; spending far
    // above what the savings give warns of the shortfall in the plain calculation.
    EnginePlan ep;
    test::BuildChildrenDieEarlyPlan(ep);
    ep.params->PlanYearlyBuyingPower = Money(400000);
    ep.params->Trials = 5;
    SpendingSolveOptions options;
    int told = 0;
    const SpendingSolution s = SolveSustainableSpending(ep.plan, ep.session, ep.host, ep.clock, options,
                                                        [&](const SpendingProgress& p) {
                                                            ++told;
                                                            EXPECT_EQ(p.candidate, told);
                                                            if (told == 2) ep.host.RequestStop();
                                                        });
    EXPECT_TRUE(s.outcome.IsStopped());
    EXPECT_EQ(s.tried.size(), 2u);
    EXPECT_FALSE(s.answer.has_value());
    std::map<std::string, int> lowLifeExpectancy;
    for (const RecordedMessage& m : ep.host.Messages()) {
        EXPECT_NE(m.id.kind, MessageKind::PayoutShortfall) << m.text;
        if (m.id.kind == MessageKind::LowLifeExpectancy) ++lowLifeExpectancy[m.id.subject];
    }
    EXPECT_EQ(lowLifeExpectancy, (std::map<std::string, int>{{"Alex", 1}, {"Sam", 1}}));
    const std::vector<std::string> lines = SpendingSolutionLines(s);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "The search was stopped before its end.");
}

}  // namespace
}  // namespace kel
