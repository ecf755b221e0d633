/*
 * Turns a simulation's summary into the JSON pieces and text lines the command-line tool prints,
 * and runs the trials for a plan just calculated. The JSON and print helpers read only the
 * SimulationSummary; SimulateCalculatedPlan drives a CalculationRunner in Monte Carlo trial mode.
 */
#include "cli/simulation_report.h"

#include <iostream>

#include "core/numbers.h"
#include "montecarlo/trial_runner.h"

namespace kel::cli {

nlohmann::json FundedEveryYearJson(const SimulationSummary& summary) {
    const FundedEveryYear& f = summary.funding;
    nlohmann::json j;
    j["trials"] = f.trials;
    j["funded"] = f.funded;
    j["share"] = TrialShareJson(f.funded, f.trials);
    const std::vector<std::string> lines = SimulationSummaryLines(summary);
    // The first summary line becomes "text", or an empty string when there are none.
    j["text"] = lines.empty() ? std::string() : lines.front();
    if (f.earliestShortfall) {
        // Median and latest are read whenever earliest is present.
        j["first_shortfall"] = {{"earliest", *f.earliestShortfall},
                                {"median", *f.medianShortfall},
                                {"latest", *f.latestShortfall}};
    } else {
        j["first_shortfall"] = nullptr;
    }
    return j;
}

double TrialShareJson(int part, int whole) {
    // A whole of 873 trials with 873 funded gives 1.0 and 873 of 1000 gives 0.873; a whole of 0 or
    // less gives 0 instead of dividing.
    return whole > 0 ? RoundHalfAway(static_cast<double>(part) / whole, 6) : 0.0;
}

nlohmann::json EstatePercentilesJson(const SimulationSummary& summary) {
    nlohmann::json j = nlohmann::json::array();
    for (const EstatePercentile& p : summary.percentiles)
        j.push_back({{"percentile", p.percentile}, {"estate", p.estate.ToDouble()}});
    return j;
}

void PrintSimulationSummary(std::ostream& out, const SimulationSummary& summary) {
    for (const std::string& line : SimulationSummaryLines(summary)) out << line << "\n";
}

bool SimulateCalculatedPlan(Plan& plan, CalcSession& session, Host& host, const Clock& clock, int threads) {
    CalculationRunner runner(plan, session, host, clock);
    runner.MonteCarloTrialMode = true;
    runner.Threads = threads;
    const Outcome outcome = runner.RunCalculationTrials();
    // A stopped run returns false without a message; only a failure with a reason writes to
    // standard error.
    if (outcome.IsFailed() && !outcome.Reason().empty())
        std::cerr << "kelvandrum-cli: the simulation failed: " << outcome.Reason() << "\n";
    return outcome.IsCompleted();
}

}  // namespace kel::cli
