#include "montecarlo/trial_runner.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/formats.h"
#include "engine/engine_fixture.h"
#include "montecarlo/trial_plans.h"

namespace kel {
namespace {

using test::EnginePlan;
using test::Money;

// Records the simulation's progress, the thread of every host call, and can ask to stop at a given
// "let events run" call.
class ProgressHost : public ScriptedHost {
public:
    int ShowMessage(const std::string& text, int buttons, const std::string& title) override {
        Note();
        return ScriptedHost::ShowMessage(text, buttons, title);
    }
    bool ShowSimulationProgressControls() override {
        Note();
        simulationControls = true;
        return StopRequested();
    }
    bool ShowCalculationProgressControls() override {
        Note();
        calculationControls = true;
        return StopRequested();
    }
    bool SetSimulationPercentage(float fraction) override {
        Note();
        fractions.push_back(fraction);
        return StopRequested();
    }
    bool SetSimulationComment(const std::string& text) override {
        Note();
        comments.push_back(text);
        return StopRequested();
    }
    bool SetCalculationYear(const std::string& text) override {
        Note();
        return ScriptedHost::SetCalculationYear(text);
    }
    bool SetCalculationPercentage(int percent) override {
        Note();
        return ScriptedHost::SetCalculationPercentage(percent);
    }
    bool StopRequested() const override {
        Note();
        return ScriptedHost::StopRequested();
    }
    bool ShowEachHistogram() const override {
        Note();
        return eachHistogram;
    }
    void DoEvents() override {
        Note();
        if (++events == stopAtEvent) RequestStop();
    }

    // Every thread that called the host.
    std::set<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    bool simulationControls = false;
    bool calculationControls = false;
    bool eachHistogram = false;
    std::vector<float> fractions;
    std::vector<std::string> comments;
    int events = 0;
    int stopAtEvent = -1;

private:
    void Note() const {
        std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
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

    CalculationRunner Runner(bool simulation, int threads = 0) {
        CalculationRunner runner(ep.plan, ep.session, host, ep.clock);
        runner.MonteCarloTrialMode = simulation;
        runner.Threads = threads;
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

    const Outcome run = runner.RunCalculationTrials();
    EXPECT_TRUE(run);
    EXPECT_TRUE(run.CalculationIsComplete());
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

    CalculationRunner runner = Runner(true, 1);
    EXPECT_TRUE(runner.RunCalculationTrials());
    EXPECT_TRUE(host.simulationControls);
    const MonteCarlo& mc = *ep.plan.MonteCarloResults;
    ASSERT_EQ(mc.ResultsCount(), 5);
    for (Currency r : mc.Results()) EXPECT_EQ(r, Money(110250));
    // A trial leaves the target alone.
    EXPECT_EQ(ep.session.DeterministicEndingEstate, target);

    // Before any trial has ended the time left is the plain calculation's for each remaining trial
    // (2.4 s rounds to 2 s: 4 x 2); the last update shows the last trial and the whole bar.
    ASSERT_FALSE(host.comments.empty());
    EXPECT_EQ(host.fractions.front(), 0.2f);
    EXPECT_EQ(host.comments.front(), "Trial 1,  about 8 seconds remaining");
    EXPECT_EQ(host.fractions.back(), 1.0f);
    EXPECT_EQ(host.comments.back().rfind("Trial 5,  about ", 0), 0u) << host.comments.back();
    for (std::size_t i = 1; i < host.fractions.size(); ++i)
        EXPECT_LE(host.fractions[i - 1], host.fractions[i]);

    ep.plan.MonteCarloResults->PopulateMonteCarloGrid(host, target);
    EXPECT_TRUE(mc.AllTrialsEqual());
    EXPECT_EQ(mc.ProbabilityTable(),
              (std::vector<ProbabilityRow>{{ProbabilityRow::Kind::CloseToAll, 0, 110250.0}}));
}

TEST_F(TinyPlan, EachTrialDrawsFromItsOwnStream) {
    // Trial 1 of seed 123 draws from xoshiro256** seeded with output 1 of SplitMix64 started at the
    // simulation key 0xD090D93F53757459 (the seeded generator's state): 0xE843462264D91058. Its
    // first uniforms (x 2^-24) are 2272324, 16461395, 6742521 and 3839516, giving standard normals
    // -1.39527573482687 and 0.313716448684677. The asset's rates are 0.05f + 0.1f x those, as
    // Singles: -0.0895275772f and 0.0813716426f. 2030: 100,000 x -0.0895275772 = -8,952.7577;
    // 2031: 91,047.2423 x 0.0813716426 = 7,408.6637; the estate 98,455.9060 is kept as 98,455.
    ep.params->ROIsd = 0.1f;
    ep.params->Trials = 3;
    ASSERT_TRUE(Runner(true, 1).RunCalculationTrials());
    const std::vector<Currency> first = ep.plan.MonteCarloResults->Results();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], Money(98455));
    EXPECT_NE(first[1], first[0]);

    // The same seed again gives the same trials; another seed other ones. A trial's result does
    // not depend on how many trials there are.
    ASSERT_TRUE(Runner(true, 2).RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->Results(), first);
    ep.params->Trials = 1;
    ASSERT_TRUE(Runner(true, 1).RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->Results(), std::vector<Currency>{first[0]});
    ep.params->Trials = 3;
    ep.params->Seed = 124;
    ASSERT_TRUE(Runner(true, 1).RunCalculationTrials());
    EXPECT_NE(ep.plan.MonteCarloResults->Results()[0], first[0]);
}

TEST_F(TinyPlan, OnlyTheCallingThreadTalksToTheHost) {
    ep.params->ROIsd = 0.1f;
    ep.params->Trials = 2000;
    host.eachHistogram = true;
    CalculationRunner runner = Runner(true, 4);
    int refreshes = 0;
    runner.SetupMonteCarloResultsWindow = [&] { ++refreshes; };
    ASSERT_TRUE(runner.RunCalculationTrials());
    EXPECT_EQ(runner.ThreadsUsed(), 4);
    EXPECT_EQ(host.Threads(), std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_GE(refreshes, 1);
}

TEST_F(TinyPlan, StopBeforeTheFirstTrialRunsNone) {
    host.RequestStop();
    // The runner clears an old stop request; this one comes with the first progress update.
    host.stopAtEvent = 1;
    CalculationRunner runner = Runner(true, 2);
    const Outcome run = runner.RunCalculationTrials();
    EXPECT_FALSE(run);
    EXPECT_TRUE(run.CalculationCancelled());
    EXPECT_FALSE(run.CalculationIsComplete());
    EXPECT_EQ(runner.TrialsRun(), 0);
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 0);
}

TEST_F(TinyPlan, StopEndsTheSimulationWithTheTrialsEndedBeforeInTrialOrder) {
    // Far more trials than can run before the coordinating thread first lets events run, where
    // the stop is asked for.
    ep.params->ROIsd = 0.1f;
    host.stopAtEvent = 2;
    CalculationRunner runner = Runner(true, 2);
    runner.Trials = 1'000'000;
    const Outcome run = runner.RunCalculationTrials();
    EXPECT_FALSE(run);
    EXPECT_TRUE(run.CalculationCancelled());
    const std::vector<Currency> kept = ep.plan.MonteCarloResults->Results();
    ASSERT_LT(kept.size(), 1'000'000u);
    EXPECT_LE(static_cast<int>(kept.size()), runner.TrialsRun());

    // What was kept is the start of the simulation: the same trials run on their own.
    if (kept.empty()) return;
    host.stopAtEvent = -1;
    CalculationRunner again = Runner(true, 1);
    again.Trials = static_cast<int>(kept.size());
    ASSERT_TRUE(again.RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->Results(), kept);
}

TEST_F(TinyPlan, CancelledWarningEndsThePlainCalculation) {
    // A plan that needs 500,000 a year from 2030, far more than its one asset holds:
    // the shortfall warning's Cancel stops the run.
    ep.params->PlanYearlyBuyingPower = Money(500000);
    host.QueueAnswer(answer::Cancel);
    CalculationRunner runner = Runner(false);
    const Outcome run = runner.RunCalculationTrials();
    EXPECT_FALSE(run);
    EXPECT_TRUE(run.CalculationCancelled());
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages().back().text.rfind("Unable to provide required payout of ", 0), 0u);
    EXPECT_EQ(ep.session.LastCalculationSeconds, 0.0f);
}

TEST_F(TinyPlan, WarningsThatNameDifferentAccountsAreShownEach) {
    // Two accounts spent yearly that name beneficiaries: every trial warns about each, with OK and
    // Cancel, in texts that differ only in the account's title.
    for (const char* title : {"Fund 1", "Fund 2"}) {
        ASSET& fund = ep.AddAsset(title, "Pat", 1000);
        fund.TotalBalanceIsSpentYearly = true;
        fund.WithdrawalsForPlanPayoutAreUnrestricted = false;
        fund.Beneficiaries.AddNewItem()->BeneficiaryName = "Pat";
    }
    ep.params->Trials = 40;
    ASSERT_TRUE(Runner(true, 2).RunCalculationTrials());
    ASSERT_EQ(host.Messages().size(), 2u);
    EXPECT_NE(host.Messages()[0].text, host.Messages()[1].text);
    for (const auto& m : host.Messages()) {
        EXPECT_EQ(m.text.rfind("You mistakenly have added beneficiaries to an account", 0), 0u) << m.text;
    }
}

TEST_F(TinyPlan, ShortfallWarningIsNotShownInASimulation) {
    ep.params->PlanYearlyBuyingPower = Money(500000);
    ep.params->Trials = 20;
    ASSERT_TRUE(Runner(true, 2).RunCalculationTrials());
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 20);
}

TEST_F(TinyPlan, FailureInsideTheCalculationEndsTheRunAsStopped) {
    // A buying power of 900,000,000,000,000 raised by 50 % in 2031 leaves the range of money.
    ep.params->PlanYearlyBuyingPower = Money(9e14);
    ep.params->CostOfLivingAdjustment = 0.5f;
    for (bool simulation : {false, true}) {
        CalculationRunner runner = Runner(simulation, 2);
        const Outcome run = runner.RunCalculationTrials();
        EXPECT_FALSE(run) << simulation;
        EXPECT_TRUE(run.CalculationCancelled()) << simulation;
        EXPECT_FALSE(run.CalculationIsComplete()) << simulation;
        EXPECT_FALSE(run.Reason().empty()) << simulation;
    }
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 0);
    EXPECT_EQ(ep.session.LastCalculationSeconds, 0.0f);
}

TEST_F(TinyPlan, ShowEachHistogramRefreshesOnTheCallingThreadAndOnceAtTheEnd) {
    host.eachHistogram = true;
    CalculationRunner runner = Runner(true, 2);
    std::vector<int> seen;
    std::set<std::thread::id> threads;
    runner.SetupMonteCarloResultsWindow = [&] {
        seen.push_back(ep.plan.MonteCarloResults->ResultsCount());
        threads.insert(std::this_thread::get_id());
    };
    EXPECT_TRUE(runner.RunCalculationTrials());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 5);
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});

    // Without the check box the results window is left alone.
    host.eachHistogram = false;
    seen.clear();
    EXPECT_TRUE(runner.RunCalculationTrials());
    EXPECT_TRUE(seen.empty());
}

TEST_F(TinyPlan, EveryRunStartsAFreshCollection) {
    ASSERT_TRUE(Runner(true).RunCalculationTrials());
    ASSERT_TRUE(Runner(true).RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 5);
    ASSERT_TRUE(Runner(false).RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 0);
}

// The shipped couple's plan, calculated once for its target.
class SamplePlan : public ::testing::Test {
protected:
    SamplePlan() : clock(Date::FromYmd(2026, 12, 12)), session(CalcSession::StartingOn(clock)) {
        std::string error;
        loaded = test::LoadSourcePlan("samples/couple.kel", plan, error);
        if (loaded) loaded = RunCalculationTrials(plan, session, host, clock).IsCompleted();
        plan.Params()->Trials = 300;
    }

    // A simulation on `threads` threads; the table and histogram of its results.
    struct Tables {
        std::vector<Currency> results;
        std::vector<ProbabilityRow> probability;
        std::vector<HistogramBin> histogram;
    };
    Tables Simulate(int threads) {
        EXPECT_TRUE(RunCalculationTrials(plan, session, host, clock, true, threads));
        MonteCarlo& mc = *plan.MonteCarloResults;
        Tables t{mc.Results(), {}, {}};
        mc.PopulateMonteCarloGrid(host, session.DeterministicEndingEstate);
        t.probability = mc.ProbabilityTable();
        t.histogram = mc.Histogram();
        return t;
    }

    FixedClock clock;
    CalcSession session;
    HeadlessHost host;
    Plan plan;
    bool loaded = false;
};

TEST_F(SamplePlan, SameTableAndHistogramAtAnyNumberOfThreads) {
    ASSERT_TRUE(loaded);
    const Tables one = Simulate(1);
    ASSERT_EQ(one.results.size(), 300u);
    ASSERT_GT(one.probability.size(), 2u);
    for (int threads : {2, 4}) {
        const Tables many = Simulate(threads);
        EXPECT_EQ(many.results, one.results) << threads;
        EXPECT_EQ(many.probability, one.probability) << threads;
        EXPECT_EQ(many.histogram, one.histogram) << threads;
    }
}

TEST_F(SamplePlan, WithoutDeviationsEveryTrialEndsWithTheTarget) {
    ASSERT_TRUE(loaded);
    Parameters& p = *plan.Params();
    p.ROIsd = 0;
    p.COLAsd = 0;
    plan.ForEachAccount([](Account& a) {
        if (Single* sd = SpecificSDOf(a)) *sd = 0;
    });
    const Currency target = session.DeterministicEndingEstate;
    ASSERT_GT(target, Currency());
    const Tables t = Simulate(2);
    ASSERT_EQ(t.results.size(), 300u);
    for (Currency r : t.results) ASSERT_EQ(r, target.Int());
    EXPECT_EQ(t.probability,
              (std::vector<ProbabilityRow>{{ProbabilityRow::Kind::CloseToAll, 0, target.Int().ToDouble()}}));
}

TEST_F(SamplePlan, SimulationLeavesThePlainResultsAlone) {
    ASSERT_TRUE(loaded);
    struct AccountRecords {
        std::vector<JournalEntry> journal;
        std::vector<YearlyDataRecord> data;
        Currency ending;
        bool operator==(const AccountRecords&) const = default;
    };
    auto snapshot = [&] {
        std::vector<AccountRecords> all;
        plan.ForEachAccount([&](const Account& a) {
            all.push_back({a.Journal(), a.YearlyData(), a.YearsEndingBalance});
        });
        return all;
    };
    const std::vector<AccountRecords> before = snapshot();
    const std::shared_ptr<PLANRESULTS> results = plan.PlanResults;
    const std::vector<YearlyDataRecord> combined = results->CombinedYearlyData();
    const std::vector<EstateEntry> estate = results->EstateJournal();
    const Currency target = session.DeterministicEndingEstate;

    Simulate(2);

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(plan.PlanResults, results);
    EXPECT_EQ(plan.PlanResults->CombinedYearlyData(), combined);
    EXPECT_EQ(plan.PlanResults->EstateJournal(), estate);
    EXPECT_EQ(session.DeterministicEndingEstate, target);
}

// A plan whose children die young: every trial raises the same warnings.
class WarningsPlan : public ::testing::Test {
protected:
    WarningsPlan() {
        test::BuildChildrenDieEarlyPlan(ep);
        ep.params->Seed = 7;
        ep.params->Trials = 50;
    }
    EnginePlan ep;
    ProgressHost host;
};

// Texts with their amounts and years (four digits or more, or with separators) left out, as the
// simulation tells warnings apart.
std::string WithoutAmounts(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    while (i < text.size()) {
        if (!digit(i)) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (digit(end) || ((text[end] == ',' || text[end] == '.') && digit(end + 1))) ++end;
        const std::string number = text.substr(i, end - i);
        const bool amount = number.size() >= 4 || number.find_first_of(",.") != std::string::npos;
        out += amount ? std::string("#") : number;
        i = end;
    }
    return out;
}

TEST_F(WarningsPlan, EachWarningIsShownOncePerSimulation) {
    // One plain calculation shows its warnings; a simulation would repeat them in every trial.
    CalculationRunner plain(ep.plan, ep.session, host, ep.clock);
    ASSERT_TRUE(plain.RunCalculationTrials());
    std::set<std::string> plainTexts;
    for (const auto& m : host.Messages()) plainTexts.insert(WithoutAmounts(m.text));
    ASSERT_GE(plainTexts.size(), 2u);
    const std::size_t plainCount = host.Messages().size();

    CalculationRunner runner(ep.plan, ep.session, host, ep.clock);
    runner.MonteCarloTrialMode = true;
    runner.Threads = 2;
    ASSERT_TRUE(runner.RunCalculationTrials());
    EXPECT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 50);
    std::map<std::string, int> shown;
    for (std::size_t i = plainCount; i < host.Messages().size(); ++i)
        ++shown[WithoutAmounts(host.Messages()[i].text)];
    // The warnings every trial raises are among them, and no text came twice (a trial may also
    // warn about what only its own rates bring about).
    for (const std::string& text : plainTexts) {
        if (text.rfind("Unable to provide required payout", 0) == 0) continue;  // never in a simulation
        EXPECT_EQ(shown.count(text), 1u) << text;
    }
    for (const auto& [text, count] : shown) EXPECT_EQ(count, 1) << text;
}

TEST_F(WarningsPlan, ASimulationRaisesNoMoreBoxesThanOneCalculationHasDistinctWarnings) {
    // One calculation warns at most once per problem and account or person. Sam (born 2020) and
    // Alex (2022) reach their life expectancy of 12 in 2032 and 2034; each one's college fund then
    // goes to a principal named in person, which is warned about rather than paid.
    CalculationRunner plain(ep.plan, ep.session, host, ep.clock);
    ASSERT_TRUE(plain.RunCalculationTrials());
    std::set<MessageId> distinct;
    for (const auto& m : host.Messages()) {
        EXPECT_NE(m.id.kind, MessageKind::None) << m.text;
        distinct.insert(m.id);
    }
    for (const MessageId& expected :
         {MessageId{MessageKind::LowLifeExpectancy, "Sam"}, MessageId{MessageKind::LowLifeExpectancy, "Alex"},
          MessageId{MessageKind::SpouseAsBeneficiary, "Sam College Fund"},
          MessageId{MessageKind::SpouseAsBeneficiary, "Alex College Fund"}}) {
        EXPECT_EQ(distinct.count(expected), 1u) << expected.subject;
    }
    const std::size_t plainCount = host.Messages().size();

    // Fifty trials draw other rates, so balances and years in the texts differ from trial to
    // trial; still each warning is one box.
    CalculationRunner runner(ep.plan, ep.session, host, ep.clock);
    runner.MonteCarloTrialMode = true;
    runner.Threads = 2;
    ASSERT_TRUE(runner.RunCalculationTrials());
    ASSERT_EQ(ep.plan.MonteCarloResults->ResultsCount(), 50);
    std::set<MessageId> shown;
    for (std::size_t i = plainCount; i < host.Messages().size(); ++i) {
        EXPECT_TRUE(shown.insert(host.Messages()[i].id).second) << host.Messages()[i].text;
    }
    EXPECT_LE(host.Messages().size() - plainCount, distinct.size());
}

TEST_F(WarningsPlan, CancelOnAWarningStopsTheSimulation) {
    // Every trial warns, with OK and Cancel, that a spouse is named directly as a beneficiary; the
    // first such box is answered Cancel.
    ep.params->Trials = 5000;
    int cancellable = 0;
    class CancelHost : public ProgressHost {
    public:
        explicit CancelHost(int& offered) : offered_(offered) {}
        int ShowMessage(const std::string& text, int buttons, const std::string& title) override {
            const bool cancel = (buttons & mb::ButtonMask) == mb::OKCancel;
            if (cancel) ++offered_;
            if (cancel) QueueAnswer(answer::Cancel);
            return ProgressHost::ShowMessage(text, buttons, title);
        }

    private:
        int& offered_;
    } cancelHost(cancellable);
    CalculationRunner runner(ep.plan, ep.session, cancelHost, ep.clock);
    runner.MonteCarloTrialMode = true;
    runner.Threads = 2;
    const Outcome run = runner.RunCalculationTrials();
    EXPECT_FALSE(run);
    EXPECT_TRUE(run.CalculationCancelled());
    EXPECT_EQ(cancellable, 1);
    EXPECT_LT(ep.plan.MonteCarloResults->ResultsCount(), 5000);
}

TEST_F(WarningsPlan, AHostThatFailsStopsTheWorkersBeforeTheFailureGoesOn) {
    // The trial waiting for the box is answered and every worker ends; the failure reaches the caller.
    class FailingHost : public ProgressHost {
    public:
        int ShowMessage(const std::string&, int, const std::string&) override {
            throw std::runtime_error("no window");
        }
    } failing;
    ep.params->Trials = 5000;
    CalculationRunner runner(ep.plan, ep.session, failing, ep.clock);
    runner.MonteCarloTrialMode = true;
    runner.Threads = 2;
    EXPECT_THROW(runner.RunCalculationTrials(), std::runtime_error);
    EXPECT_LT(ep.plan.MonteCarloResults->ResultsCount(), 5000);
}

}  // namespace
}  // namespace kel
