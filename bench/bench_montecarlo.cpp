// Trials per second of a Monte Carlo simulation of a couple's plan with several assets over about
// forty years, and the tabulation of its results.

#include <benchmark/benchmark.h>

#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"

namespace {

using kel::Currency;

// Answers every box with OK and keeps nothing, so that repeated runs do not accumulate messages.
class QuietHost : public kel::Host {
public:
    int ShowMessage(const std::string&, int, const std::string&) override { return kel::answer::OK; }
};

kel::ASSET& AddAsset(kel::Plan& plan, const char* title, const char* owner, const char* joint, double value) {
    kel::ASSET& a = *plan.Assets.AddNewItem();
    a.Title = title;
    a.InitialOwner = owner;
    a.InitialJointOwner = joint;
    a.StartingValue = Currency::FromDouble(value);
    a.TaxNormal = true;
    a.WithdrawalsForPlanPayoutAreUnrestricted = true;
    a.SpecificROIForThisAccount = -1;
    a.SpecificSDForThisAccountROI = -1;
    a.SpecificTaxRateForThisAccount = -1;
    return a;
}

void BuildCouplesPlan(kel::Plan& plan, int trials) {
    kel::Parameters& p = *plan.ParametersCollection.AddNewItem();
    p.Title = "Benchmark couple";
    p.PlanYearlyBuyingPower = Currency::FromDouble(60000);
    p.PlanCalculationStartYear = 2030;
    p.PlanPayoutStartYear = 2040;
    p.CostOfLivingAdjustment = 0.03f;
    p.COLAsd = 0.01f;
    p.YourEstimatedROI = 0.06f;
    p.ROIsd = 0.12f;
    p.YourFederalTaxRate = 0.22f;
    p.YourStateTaxRate = 0.05f;
    p.SurplusPayoutDestinationTitle = "Joint Brokerage";
    p.Seed = 123;
    p.Trials = static_cast<kel::Integer>(trials);

    auto person = [&](const char* title, int birthYear) {
        kel::PERSON& person = *plan.Persons.AddNewItem();
        person.Title = title;
        person.BirthDate = kel::Date::FromYmd(birthYear, 4, 1);
        person.LifeExpectancy = 95;
        person.IsASpouse = true;
        person.IsASourceOfPayoutFunds = true;
        person.ExpensesReductionRate = 0.2f;
    };
    person("Alex", 1975);  // 55 in 2030: plan years 2030..2072
    person("Sam", 1977);

    AddAsset(plan, "Joint Brokerage", "Alex", "Sam", 400000);
    AddAsset(plan, "Alex Savings", "Alex", "", 80000);
    kel::ASSET& savings = AddAsset(plan, "Sam Savings", "Sam", "", 60000);
    savings.SpecificROIForThisAccount = 0.03f;
    savings.SpecificSDForThisAccountROI = 0.01f;
    kel::ASSET& growth = AddAsset(plan, "Growth Fund", "Sam", "", 250000);
    growth.TaxNormal = false;
    growth.TaxNormalLongTerm = true;
    growth.CostBasis = Currency::FromDouble(150000);
    kel::ASSET& muni = AddAsset(plan, "Municipal Bonds", "Alex", "", 120000);
    muni.TaxNormal = false;
    muni.TaxExemptFed = true;
    muni.TaxExemptState = true;
    kel::ASSET& dividends = AddAsset(plan, "Dividend Fund", "Alex", "Sam", 90000);
    dividends.LongTermCapitalGainPercentage = 0.3f;
}

// One simulation of range(0) trials per iteration; reports trials per second.
void BM_SimulationTrials(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0));
    kel::Plan plan;
    BuildCouplesPlan(plan, trials);
    QuietHost host;
    kel::FixedClock clock(kel::Date::FromYmd(2029, 3, 1));
    kel::CalcSession session = kel::CalcSession::StartingOn(clock);
    kel::CalculationRunner runner(plan, session, host, clock);
    runner.MonteCarloTrialMode = true;
    for (auto _ : state) {
        if (!runner.RunCalculationTrials() || plan.MonteCarloResults->ResultsCount() != trials) {
            state.SkipWithError("the simulation did not complete");
            break;
        }
    }
    state.counters["trials/s"] =
        benchmark::Counter(static_cast<double>(trials), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SimulationTrials)->Arg(100)->Unit(benchmark::kMillisecond);

// The probability table and histogram of 1,000 spread-out results.
void BM_PopulateMonteCarloGrid(benchmark::State& state) {
    kel::MonteCarlo mc;
    kel::NormalDistribution sampler;
    sampler.SeedRandomGenerator(123);
    for (int i = 0; i < 1000; ++i) {
        const double value = sampler.DrawNormalRate(2000000.0f, 800000.0);
        mc.LogMonteCarloIteration(Currency::FromDouble(value > 0 ? value : 0));
    }
    QuietHost host;
    for (auto _ : state) {
        mc.PopulateMonteCarloGrid(host, Currency::FromWhole(2000000));
        benchmark::DoNotOptimize(mc.GridRows().data());
    }
}
BENCHMARK(BM_PopulateMonteCarloGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
