// The sustainable-spending search on the bundled sample plan: 10,000 trials per candidate, funded
// every year in 90 % of trials, in steps of 100, on every core. The whole search should take under
// three seconds on a two-core machine.
//
// Wall-clock time (UseRealTime): the trials run on worker threads. Other work on the machine shows
// in it; compare medians of repeated runs (--benchmark_repetitions=5).

#include <benchmark/benchmark.h>

#include <string>

#include "bench_plans.h"
#include "core/clock.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "montecarlo/spending_solver.h"

namespace {

void BM_SolveSampleSpending(benchmark::State& state) {
    kel::Plan plan;
    std::string error;
    if (!bench::LoadSample(plan, error)) {
        state.SkipWithError(("cannot read the sample plan: " + error).c_str());
        return;
    }
    bench::QuietHost host;
    kel::FixedClock clock(kel::Date::FromYmd(2026, 12, 12));
    const kel::CalcSession session = kel::CalcSession::StartingOn(clock);
    kel::SpendingSolveOptions options;
    options.trials = 10000;
    options.threads = static_cast<int>(state.range(0));
    std::size_t candidates = 0;
    const double cpuBefore = bench::ProcessCpuSeconds();
    for (auto _ : state) {
        const kel::SpendingSolution solution = kel::SolveSustainableSpending(plan, session, host, clock, options);
        if (!solution.outcome.IsCompleted()) {
            state.SkipWithError("the search did not complete");
            break;
        }
        candidates = solution.tried.size();
        benchmark::DoNotOptimize(solution.answer);
    }
    // Processor seconds of one search, all threads together: on a machine shared with other work
    // the wall time says little, and this divided by the cores is what an idle machine would take.
    state.counters["cpu_s"] = (bench::ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["trials/s"] = benchmark::Counter(static_cast<double>(candidates) * options.trials,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SolveSampleSpending)->ArgName("threads")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
