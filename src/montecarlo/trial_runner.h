// The single entry for running the plan: one plain calculation, or the trials of a Monte Carlo
// simulation, each trial a calculation with rates drawn from its own random stream.
//
// Threads. The thread that calls RunCalculationTrials is the coordinating thread; in the desktop it
// is the window thread. A plain calculation runs on it, on the plan itself. A simulation runs its
// trials on worker threads, each worker on its own copy of the plan, and the coordinating thread
// waits for them while it keeps the user informed:
//   - only the coordinating thread talks to the Host: progress (SetSimulationPercentage,
//     SetSimulationComment) several times a second, Host::DoEvents between short waits, the Host's
//     stop request, and every message box;
//   - a warning raised inside a trial travels to the coordinating thread, which shows it through
//     the Host and hands the answer back to the trial. A warning is shown once per simulation,
//     known by its id (its kind and the account or person it concerns; a message without one by
//     its text); the answer given then is the answer for every later trial that raises it. Cancel
//     stops the simulation;
//   - Stop (the Host's stop request, or a Cancel) cancels the token that every trial reads, and
//     so ends the simulation within the trials in progress; the results keep the trials that
//     ended before, in trial order;
//   - "Show histogram after each trial" (Host::ShowEachHistogram) calls SetupMonteCarloResultsWindow
//     on the coordinating thread at most a few times a second, and once more at the end.
// RunCalculationTrials returns once every worker has ended. It must not be called again (or the
// plan changed) while it runs, for instance from an event that DoEvents lets through.
//
// Reproducibility. Every trial draws from its own random stream, derived from the simulation's key
// (the generator seeded with the parameters' Seed) and the trial's number, and the plan's MonteCarlo
// results receive the ending estates in trial order. The same plan and Seed therefore give the
// same results at any number of threads.
//
// A simulation never touches the plan's own calculation results: the accounts' records, the plan
// results and DeterministicEndingEstate stay those of the last plain calculation.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "core/outcome.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/normal_distribution.h"

namespace kel {

// The plan's simulation results, made on first use.
MonteCarlo& PlanMonteCarlo(Plan& plan);

// What one trial needs from the simulation: rates from the trial's own stream; it keeps the ending
// estate the trial logged (none when the plan ended before it was taken) and the first year the
// trial's payout fell short by more than 1,000 (0 when it never did).
class StreamTrial : public TrialHooks {
public:
    StreamTrial(std::uint64_t simulationKey, std::uint64_t trial) : stream_(simulationKey, trial) {}

    double DrawNormalRate(double mean, double standardDeviation) override {
        return stream_.DrawNormalRate(static_cast<Single>(mean), standardDeviation);
    }
    void LogMonteCarloIteration(Currency result, Integer firstShortfallYear) override {
        EndingEstate = result;
        FirstShortfallYear = firstShortfallYear;
    }
    void LogCostOfLivingIndex(double index) override { CostOfLivingIndex = index; }

    std::optional<Currency> EndingEstate;
    Integer FirstShortfallYear = 0;
    double CostOfLivingIndex = 1.0;

private:
    TrialRandomStream stream_;
};

class CalculationRunner {
public:
    CalculationRunner(Plan& plan, CalcSession& session, Host& host, const Clock& clock);

    // True for a simulation of `Trials` trials seeded with the parameters' `Seed`; false for one
    // plain calculation, which also measures LastCalculationSeconds and sets the target value.
    bool MonteCarloTrialMode = false;
    // Worker threads of a simulation; 0 for one per processor core.
    int Threads = 0;
    // Trials of a simulation; 0 for the parameters' `Trials`.
    int Trials = 0;
    // Seconds on a steady clock, to time a plain calculation and to pace the progress of a
    // simulation; the system's steady clock when empty.
    std::function<double()> Seconds;
    // "Show histogram after each trial": refreshes the results window (coordinating thread only).
    std::function<void()> SetupMonteCarloResultsWindow;

    // Resets the plan's simulation results, then runs. Completed when no trial (or the plain
    // calculation) was stopped, and complete (CalculationIsComplete) when the last one reached its
    // end; stopped when the user stopped it or cancelled a warning; failed with the reason.
    Outcome RunCalculationTrials();

    // Calculations started by the last run.
    int TrialsRun() const { return trialsRun_; }
    // Worker threads the last simulation used.
    int ThreadsUsed() const { return threadsUsed_; }

private:
    double Now() const;
    Outcome RunPlainCalculation();
    Outcome RunSimulation();

    Plan& plan_;
    CalcSession& session_;
    Host& host_;
    const Clock& clock_;
    int trialsRun_ = 0;
    int threadsUsed_ = 0;
};

// One run with default settings: a plain calculation, or a simulation when monteCarloTrialMode
// (on `threads` worker threads, 0 for one per core).
Outcome RunCalculationTrials(Plan& plan, CalcSession& session, Host& host, const Clock& clock,
                          bool monteCarloTrialMode = false, int threads = 0);

}  // namespace kel
