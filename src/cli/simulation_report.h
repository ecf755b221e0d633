// What the command-line tool prints about a simulation beside its probability table: the share of
// trials funded every year and the final estate's percentiles.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "montecarlo/simulation_summary.h"

namespace kel::cli {

// "funded_every_year" and "estate_percentiles" of a simulation's JSON:
//   {"trials", "funded", "share" (a fraction), "text", "first_shortfall": {"earliest", "median",
//   "latest"} or null} and [{"percentile", "estate"}, ...].
nlohmann::json FundedEveryYearJson(const SimulationSummary& summary);
// A share of trials as the JSON outputs give it: a fraction to six decimals, 0 without trials.
double TrialShareJson(int part, int whole);
nlohmann::json EstatePercentilesJson(const SimulationSummary& summary);

// The summary's lines, one per line.
void PrintSimulationSummary(std::ostream& out, const SimulationSummary& summary);

// The trials of a simulation on a plan that was just calculated, with the plan's Trials and Seed,
// on `threads` worker threads (0: one per core). False when it was stopped or failed (the failure
// on standard error).
bool SimulateCalculatedPlan(Plan& plan, CalcSession& session, Host& host, const Clock& clock,
                            int threads = 0);

}  // namespace kel::cli
