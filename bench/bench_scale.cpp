// How the cost of a calculation and of a simulation grows with the size of the plan: 10, 100 and
// 1,000 persons (with 10 accounts), and 10, 100 and 500 accounts (with 10 persons). The first ten
// accounts give a yearly transfer to an heir, and every account pays into the next one, named by
// title, so that gifts and look-ups by title are part of the work. The time per person or per account should stay about
// level as the plan grows; compare the rows of one run rather than absolute figures, since other
// work on the machine shows in them.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_plans.h"
#include "core/clock.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"

namespace {

using bench::QuietHost;
using kel::Currency;

const kel::Date kToday = kel::Date::FromYmd(2029, 3, 1);

// A couple of 55 and 53 in 2030 living to 90 (plan years 2030..2067), `persons - 2` heirs who
// outlive the plan, and `accounts` assets owned in turn by the two spouses. Account i transfers
// 500 a year to account i + 1 (the other spouse's: not a gift), and the first ten also 1,000 to
// heir i. More gifts would not fit the estate journal, which holds 32,766 lines.
void BuildScalePlan(kel::Plan& plan, int persons, int accounts) {
    kel::Parameters& p = bench::AddParameters(plan, "Scale", 40000, 2035, "Account 1");
    p.ROIsd = 0.12f;
    p.COLAsd = 0.01f;
    p.Seed = 123;
    bench::AddPerson(plan, "Alex", 1975, 90, true);
    bench::AddPerson(plan, "Sam", 1977, 90, true);
    const int heirs = persons - 2;
    for (int i = 1; i <= heirs; ++i) bench::AddPerson(plan, "Heir " + std::to_string(i), 2000, 90, false);

    for (int i = 1; i <= accounts; ++i) {
        const std::string title = "Account " + std::to_string(i);
        kel::ASSET& a = bench::AddAsset(plan, title.c_str(), i % 2 == 1 ? "Alex" : "Sam", "", 200000);
        if (heirs > 0 && i <= 10) {
            kel::TRANSFER& gift = *a.Transfers.AddNewItem();
            gift.DestinationTitle = "Heir " + std::to_string((i - 1) % heirs + 1);
            gift.TransferAmount = Currency::FromDouble(1000);
        }
        if (i < accounts) {
            kel::TRANSFER& onward = *a.Transfers.AddNewItem();
            onward.DestinationTitle = "Account " + std::to_string(i + 1);
            onward.TransferAmount = Currency::FromDouble(500);
        }
    }
}

void TimeCalculation(benchmark::State& state, int persons, int accounts) {
    kel::Plan plan;
    BuildScalePlan(plan, persons, accounts);
    bench::TimeCalculations(state, plan, kToday);
}

// 200 trials on one worker thread, after the plain calculation that gives the target.
void TimeSimulation(benchmark::State& state, int persons, int accounts) {
    kel::Plan plan;
    BuildScalePlan(plan, persons, accounts);
    QuietHost host;
    kel::FixedClock clock(kToday);
    kel::CalcSession session = kel::CalcSession::StartingOn(clock);
    kel::RunCalculationTrials(plan, session, host, clock);
    kel::CalculationRunner runner(plan, session, host, clock);
    runner.MonteCarloTrialMode = true;
    runner.Trials = 200;
    runner.Threads = 1;
    for (auto _ : state) {
        if (!runner.RunCalculationTrials() || plan.MonteCarloResults->ResultsCount() != runner.Trials) {
            state.SkipWithError("the simulation did not complete");
            break;
        }
    }
}

void BM_CalculatePersons(benchmark::State& state) { TimeCalculation(state, static_cast<int>(state.range(0)), 10); }
void BM_CalculateAccounts(benchmark::State& state) { TimeCalculation(state, 10, static_cast<int>(state.range(0))); }
void BM_SimulatePersons(benchmark::State& state) { TimeSimulation(state, static_cast<int>(state.range(0)), 10); }
void BM_SimulateAccounts(benchmark::State& state) { TimeSimulation(state, 10, static_cast<int>(state.range(0))); }

BENCHMARK(BM_CalculatePersons)->ArgName("persons")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculateAccounts)->ArgName("accounts")->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulatePersons)
    ->ArgName("persons")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SimulateAccounts)
    ->ArgName("accounts")
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
