// Times one plain projection of a couple's plan with several assets over about forty years.

#include <benchmark/benchmark.h>

#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "model/plan.h"
#include "bench_plans.h"

namespace {

using bench::BuildCouplesPlan;
using bench::QuietHost;

void BM_CalculatePlan(benchmark::State& state) {
    kel::Plan plan;
    BuildCouplesPlan(plan);
    QuietHost host;
    kel::FixedClock clock(kel::Date::FromYmd(2029, 3, 1));
    // The session is made once, before the loop, and every timed context shares it; its
    // DeterministicEndingEstate is read after each run.
    kel::CalcSession session = kel::CalcSession::StartingOn(clock);
    for (auto _ : state) {
        // A new context is built in each iteration, so its construction is part of the timed work.
        kel::CalcContext ctx(plan, session, host, clock);
        kel::CalculatePlan(ctx);
        // An incomplete calculation ends the benchmark with an error instead of timing partial
        // work.
        if (!ctx.CalculationIsComplete()) {
            state.SkipWithError("the calculation did not complete");
            break;
        }
        benchmark::DoNotOptimize(session.DeterministicEndingEstate);
    }
}
BENCHMARK(BM_CalculatePlan)->Unit(benchmark::kMicrosecond);

// The bundled sample plan, as a user would calculate it.
void BM_CalculateSamplePlan(benchmark::State& state) {
    kel::Plan plan;
    kel::ArchiveValue archive;
    std::string error;
    // The sample is read before timing; a failed file read or a failed load skips the benchmark
    // with the reader's reason.
    if (!kel::ReadArchiveFile(archive, std::string(KEL_SOURCE_DIR) + "/samples/couple.kel", &error) ||
        !kel::LoadPlanArchive(plan, archive, &error)) {
        state.SkipWithError(("cannot read the sample plan: " + error).c_str());
        return;
    }
    QuietHost host;
    kel::FixedClock clock(kel::Date::FromYmd(2026, 12, 12));
    kel::CalcSession session = kel::CalcSession::StartingOn(clock);
    for (auto _ : state) {
        kel::CalcContext ctx(plan, session, host, clock);
        // Unlike BM_CalculatePlan, completion is not checked here, so an incomplete run is still
        // timed.
        kel::CalculatePlan(ctx);
        benchmark::DoNotOptimize(session.DeterministicEndingEstate);
    }
}
BENCHMARK(BM_CalculateSamplePlan)->Unit(benchmark::kMicrosecond);

}  // namespace
