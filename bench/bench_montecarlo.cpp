// Trials per second of a Monte Carlo simulation at one and two worker threads, for the benchmark
// couple (about forty years) and for the bundled sample plan; the peak memory of a simulation of
// 100,000 trials; and the tabulation of the results.
//
// The trials run on worker threads, so the times are wall-clock times (UseRealTime): the
// coordinating thread mostly waits. Other work on the machine shows in them; compare medians of
// repeated runs (--benchmark_repetitions=5) and note the load.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "bench_plans.h"
#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "model/plan.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"

namespace {

using bench::BuildCouplesPlan;
using bench::LoadSample;
using bench::ProcessCpuSeconds;
using bench::QuietHost;
using kel::Currency;

// The benchmark couple without its trust, with uncertain returns and inflation.
void BuildSimulatedPlan(kel::Plan& plan) {
    BuildCouplesPlan(plan, /*withTrust=*/false);
    kel::Parameters& p = *plan.Params();
    p.COLAsd = 0.01f;
    p.ROIsd = 0.12f;
    p.Seed = 123;
    for (kel::ASSET& a : plan.Assets) {
        if (a.Title == "Sam Savings") a.SpecificSDForThisAccountROI = 0.01f;
    }
}

// Runs simulations of `trials` trials on `threads` threads (after one plain calculation for the
// target, as a user would) and reports trials per second of wall time.
void TimeSimulations(benchmark::State& state, kel::Plan& plan, kel::Date today, int trials, int threads) {
    QuietHost host;
    kel::FixedClock clock(today);
    kel::CalcSession session = kel::CalcSession::StartingOn(clock);
    kel::RunCalculationTrials(plan, session, host, clock);
    kel::CalculationRunner runner(plan, session, host, clock);
    runner.MonteCarloTrialMode = true;
    runner.Trials = trials;
    runner.Threads = threads;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        if (!runner.RunCalculationTrials() || plan.MonteCarloResults->ResultsCount() != trials) {
            state.SkipWithError("the simulation did not complete");
            break;
        }
    }
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    state.counters["trials/s"] =
        benchmark::Counter(static_cast<double>(trials), benchmark::Counter::kIsIterationInvariantRate);
    // Trials per second of processor time, all threads together: what one core gives when the
    // machine is shared.
    if (cpu > 0) state.counters["trials/cpu_s"] = static_cast<double>(trials) * state.iterations() / cpu;
}

// The benchmark couple; range(0) is the number of threads.
void BM_SimulationTrials(benchmark::State& state) {
    kel::Plan plan;
    BuildSimulatedPlan(plan);
    TimeSimulations(state, plan, kel::Date::FromYmd(2029, 3, 1), 5000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SimulationTrials)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The bundled sample plan as shipped (its own deviations and seed); range(0) is the number of threads.
void BM_SampleSimulationTrials(benchmark::State& state) {
    kel::Plan plan;
    std::string error;
    if (!LoadSample(plan, error)) {
        state.SkipWithError(("cannot read the sample plan: " + error).c_str());
        return;
    }
    TimeSimulations(state, plan, kel::Date::FromYmd(2026, 12, 12), 2000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SampleSimulationTrials)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One simulation of 100,000 trials of the benchmark couple on every core, with its table; reports
// the process's peak resident memory afterwards (run this benchmark alone for its own peak).
void BM_PeakMemory100000Trials(benchmark::State& state) {
    kel::Plan plan;
    BuildSimulatedPlan(plan);
    QuietHost host;
    kel::FixedClock clock(kel::Date::FromYmd(2029, 3, 1));
    kel::CalcSession session = kel::CalcSession::StartingOn(clock);
    kel::RunCalculationTrials(plan, session, host, clock);
    kel::CalculationRunner runner(plan, session, host, clock);
    runner.MonteCarloTrialMode = true;
    runner.Trials = 100000;
    for (auto _ : state) {
        if (!runner.RunCalculationTrials() || plan.MonteCarloResults->ResultsCount() != runner.Trials) {
            state.SkipWithError("the simulation did not complete");
            break;
        }
        plan.MonteCarloResults->PopulateMonteCarloGrid(host, session.DeterministicEndingEstate);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["trials/s"] =
        benchmark::Counter(static_cast<double>(runner.Trials), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PeakMemory100000Trials)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        benchmark::DoNotOptimize(mc.Histogram().data());
    }
}
BENCHMARK(BM_PopulateMonteCarloGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
