// Trials per second of a Monte Carlo simulation of a couple's plan with several assets over about
// forty years, and the tabulation of its results.

#include <benchmark/benchmark.h>

#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"
#include "bench_plans.h"

namespace {

using bench::BuildCouplesPlan;
using bench::QuietHost;
using kel::Currency;

// The benchmark couple without its trust, with uncertain returns and inflation.
void BuildSimulatedPlan(kel::Plan& plan, int trials) {
    BuildCouplesPlan(plan, /*withTrust=*/false);
    kel::Parameters& p = *plan.Params();
    p.COLAsd = 0.01f;
    p.ROIsd = 0.12f;
    p.Seed = 123;
    p.Trials = static_cast<kel::Integer>(trials);
    for (kel::ASSET& a : plan.Assets) {
        if (a.Title == "Sam Savings") a.SpecificSDForThisAccountROI = 0.01f;
    }
}

// One simulation of range(0) trials per iteration; reports trials per second.
void BM_SimulationTrials(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0));
    kel::Plan plan;
    BuildSimulatedPlan(plan, trials);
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
