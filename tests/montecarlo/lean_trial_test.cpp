// A Monte Carlo trial runs lean: it builds no journals, rows or household results, visits only the
// accounts that act on a phase and takes the set-up that earlier trials on its plan kept. These
// tests run every trial both ways, on the same drawn rates, and require the same ending estate to
// the ten-thousandth and the same first year short of the payout.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/host.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "model/accounts.h"
#include "montecarlo/normal_distribution.h"
#include "montecarlo/trial_plans.h"
#include "montecarlo/trial_runner.h"
#include "rules/tax_law.h"

namespace kel {
namespace {

using test::EnginePlan;

// One calculation path: its own copy of the plan and its own session, trials run one after the
// other on them as a worker runs them.
class TrialPath {
public:
    TrialPath(const Plan& plan, Date today, bool lean)
        : plan_(plan.Copy()), clock_(today), session_(CalcSession::StartingOn(clock_)), lean_(lean) {}

    struct Outcome {
        std::optional<Currency> estate;
        Integer firstShortfallYear = 0;
        bool complete = false;
        bool cancelled = false;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    Outcome Run(std::uint64_t key, int trial) {
        StreamTrial hooks(key, static_cast<std::uint64_t>(trial));
        CalcContext ctx(plan_, session_, host_, clock_, &hooks);
        ctx.LeanTrial = lean_;
        // A lean path runs its trials as a simulation's worker does: each takes what the runs before
        // it on this plan kept.
        if (lean_) ctx.LeanMemo = &memo_;
        CalculatePlan(ctx);
        return {hooks.EndingEstate, hooks.FirstShortfallYear, ctx.CalculationIsComplete(), ctx.CalculationCancelled()};
    }

    const HeadlessHost& Host() const { return host_; }

private:
    Plan plan_;
    FixedClock clock_;
    CalcSession session_;
    HeadlessHost host_;
    bool lean_;
    LeanRunMemo memo_;
};

// Gives every plan-wide and account deviation a value, so that every rate is drawn.
void DrawEverything(Plan& plan) {
    Parameters& p = *plan.Params();
    if (!(p.ROIsd > 0)) p.ROIsd = 0.11f;
    if (!(p.COLAsd > 0)) p.COLAsd = 0.012f;
}

void ExpectLeanEqualsFull(const std::string& name, const Plan& plan, Date today) {
    // Keys of seeds 1, 123 and 32767, and one that a negative seed mixes in.
    std::vector<std::uint64_t> keys;
    for (Integer seed : {Integer(1), Integer(123), Integer(32767), Integer(-9)}) {
        NormalDistribution sampler;
        sampler.SeedRandomGenerator(seed);
        keys.push_back(sampler.TakeSimulationKey());
    }
    for (std::uint64_t key : keys) {
        TrialPath full(plan, today, false);
        TrialPath lean(plan, today, true);
        int estates = 0;
        for (int trial = 1; trial <= 12; ++trial) {
            const TrialPath::Outcome a = full.Run(key, trial);
            const TrialPath::Outcome b = lean.Run(key, trial);
            ASSERT_EQ(a, b) << name << ", key " << key << ", trial " << trial << ": full "
                            << (a.estate ? a.estate->Raw() : -1) << ", lean "
                            << (b.estate ? b.estate->Raw() : -1);
            if (a.estate) ++estates;
        }
        // The comparison is only worth something when trials reach their ending estate.
        EXPECT_GT(estates, 0) << name;
        // The same warnings, in the same order: the lean path skips records, not checks.
        std::vector<std::string> fullTexts, leanTexts;
        for (const auto& m : full.Host().Messages()) fullTexts.push_back(m.text);
        for (const auto& m : lean.Host().Messages()) leanTexts.push_back(m.text);
        EXPECT_EQ(fullTexts, leanTexts) << name;
    }
}

TEST(LeanTrialTest, SamplePlansEndWithTheSameEstateAsTheFullCalculation) {
    struct Case {
        const char* path;
        Date today;
        TaxLaw law = TaxLaw::Acts2001And2003;
    } cases[] = {
        {"samples/couple.kel", Date::FromYmd(2026, 12, 12)},
        // Today's law: the IRAs begin at 73 and 75, the couple's Social Security has the joint
        // thresholds until Robert's death, and the capital gain rate is today's.
        {"samples/couple.kel", Date::FromYmd(2026, 12, 12), TaxLaw::Current},
        {"samples/couple.kel", Date::FromYmd(2026, 3, 1)},  // earnings in the first year
        {"samples/single.kel", Date::FromYmd(2026, 12, 12)},
        {"tests/data/shortfall.xml", Date::FromYmd(2025, 1, 15)},
        {"tests/data/missing-owner.xml", Date::FromYmd(2025, 1, 15)},
        {"tests/data/odd-titles.xml", Date::FromYmd(2025, 1, 15)},
    };
    for (const Case& c : cases) {
        Plan plan;
        std::string error;
        ASSERT_TRUE(test::LoadSourcePlan(c.path, plan, error)) << c.path << ": " << error;
        plan.Params()->Law = c.law;
        DrawEverything(plan);
        ExpectLeanEqualsFull(std::string(c.path) + " under " + TaxLawName(c.law), plan, c.today);
    }
}

// The mixed-accounts plan with the payout sequence ranked by the user, in the reverse of the
// accounts' order; `complete` false leaves the first account unranked.
void RankPayoutSequence(EnginePlan& ep, bool complete) {
    test::BuildMixedAccountsPlan(ep);
    ep.params->IsSpecifiedPayoutSequence = true;
    std::vector<Account*> ranked;
    for (auto& a : ep.plan.IRAs) ranked.push_back(&a);
    for (auto& a : ep.plan.Assets) ranked.push_back(&a);
    for (auto& a : ep.plan.Annuities) ranked.push_back(&a);
    Integer rank = 0;
    for (auto it = ranked.rbegin(); it != ranked.rend(); ++it) {
        if (Integer* r = ShortfallPayoutRankOf(**it)) *r = ++rank;
    }
    if (!complete) *ShortfallPayoutRankOf(*ranked.front()) = 0;
}

TEST(LeanTrialTest, PlansBuiltInCodeEndWithTheSameEstateAsTheFullCalculation) {
    struct Case {
        const char* name;
        std::function<void(EnginePlan&)> build;
    } cases[] = {
        {"children die early", test::BuildChildrenDieEarlyPlan},
        {"mixed accounts", test::BuildMixedAccountsPlan},
        // Dana's IRA must distribute from 2041 (75), Lee's Social Security is taxed with the joint
        // thresholds until Dana dies in 2050 and the single ones after.
        {"mixed accounts under current law",
         [](EnginePlan& ep) {
             test::BuildMixedAccountsPlan(ep);
             ep.params->Law = TaxLaw::Current;
         }},
        // A lean trial takes transfers entered in priority order as they are and sorts the others;
        // it finds an owner through another account and an IRA's joint-life beneficiary (here an
        // account) once per run, and writes no gift lines.
        {"transfers against their priorities, owners through accounts",
         [](EnginePlan& ep) {
             test::BuildMixedAccountsPlan(ep);
             ep.AddAsset("Holding", "Dana", 50000);
             ASSET& brokerage = ep.AddAsset("Brokerage", "Holding", 250000);
             for (const auto& [destination, priority] :
                  {std::pair{"Robin Fund", 2}, std::pair{"Joint Trust", 1}, std::pair{"Holding", 1}}) {
                 TRANSFER& t = *brokerage.Transfers.AddNewItem();
                 t.DestinationTitle = destination;
                 t.TransferAmount = test::Money(4000);
                 t.TransferStartYear = 2030;
                 t.TransferPeriodLimitYears = 15;
                 t.Priority = static_cast<Integer>(priority);
                 t.ParentTitle = brokerage.Title;
             }
             IRA& ira = ep.plan.IRAs.Item(1);
             ira.SingleLifeExpectancyPayoutOption = false;
             ira.JointLifeExpectancyWithChildOption = true;
             BENEFICIARY& heir = *ira.Beneficiaries.AddNewItem();
             heir.BeneficiaryName = "Robin Fund";
             heir.AllocationPriority = 1;
             heir.BeneficiaryPercent = 1.0f;
             heir.ParentTitle = ira.Title;
             ira.Beneficiaries.Item(1).AllocationPriority = 2;
         }},
        // The user's own ranking of the payout sequence; left incomplete, the first run warns and
        // takes the default sequence from then on.
        {"ranked payout sequence", [](EnginePlan& ep) { RankPayoutSequence(ep, true); }},
        {"incomplete ranked payout sequence", [](EnginePlan& ep) { RankPayoutSequence(ep, false); }},
    };
    for (const Case& c : cases) {
        EnginePlan ep;
        c.build(ep);
        ExpectLeanEqualsFull(c.name, ep.plan, ep.clock.Today());
    }
}

}  // namespace
}  // namespace kel
