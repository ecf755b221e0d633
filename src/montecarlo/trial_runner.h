// The single entry for running the plan: one plain calculation, or the trials of a Monte Carlo
// simulation, each trial a full calculation with rates drawn from the simulation's sampler.
#pragma once

#include <functional>
#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "montecarlo/monte_carlo.h"

namespace kel {

// The plan's simulation results, made on first use.
MonteCarlo& PlanMonteCarlo(Plan& plan);

// Runs the trials one after another on the plan itself. All trials consume one continuous
// sequence of random numbers in trial order, so a seed, a plan and a number of trials always give
// the same results; that sequence is what keeps the trials from running side by side.
class CalculationRunner {
public:
    CalculationRunner(Plan& plan, CalcSession& session, Host& host, const Clock& clock);

    // True for a simulation of `Trials` trials seeded with the parameters' `Seed`; false for one
    // plain calculation, which also measures LastCalculationSeconds and sets the target value.
    bool MonteCarloTrialMode = false;
    // Seconds on a steady clock, to time a plain calculation; the system's steady clock when empty.
    std::function<double()> Seconds;
    // "Show histogram after each trial": called after every trial that logged a result.
    std::function<void()> SetupMonteCarloResultsWindow;

    // Resets the plan's simulation results, then runs. True when every trial (or the plain
    // calculation) ran to its end; false when the user stopped it, a warning was cancelled or the
    // calculation failed. A stop request takes effect at the driver's next progress update, or at
    // the latest before the next trial begins.
    bool RunCalculationTrials();

    // The runner's cancel flag: the last run was stopped (by the user or by an error).
    bool CalculationCancelled() const { return cancelled_; }
    void ClearCalculationCancelled() { cancelled_ = false; }
    // The last calculation of the run reached its end.
    bool CalculationIsComplete() const { return complete_; }
    // Calculations started by the last run.
    int TrialsRun() const { return trialsRun_; }
    // The failure that stopped the last run, empty when none did.
    const std::string& ErrorText() const { return error_; }

private:
    bool Stop();
    double Now() const;

    Plan& plan_;
    CalcSession& session_;
    Host& host_;
    const Clock& clock_;
    bool cancelled_ = false;
    bool complete_ = false;
    int trialsRun_ = 0;
    std::string error_;
};

// One run with default settings: a plain calculation, or a simulation when monteCarloTrialMode.
bool RunCalculationTrials(Plan& plan, CalcSession& session, Host& host, const Clock& clock,
                          bool monteCarloTrialMode = false);

}  // namespace kel
