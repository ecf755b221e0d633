#include "montecarlo/trial_runner.h"

#include <chrono>
#include <exception>
#include <memory>

#include "engine/driver.h"
#include "engine/plan_results.h"
#include "model/registry.h"

namespace kel {

namespace {

// What a trial asks of the simulation: its rates and where its ending estate goes.
class SimulationTrial : public TrialHooks {
public:
    SimulationTrial(MonteCarlo& results, const std::function<void()>& show) : results_(results), show_(show) {}

    double DrawNormalRate(double mean, double standardDeviation) override {
        return results_.Sampler.DrawNormalRate(static_cast<Single>(mean), standardDeviation);
    }
    void LogMonteCarloIteration(Currency result, Integer firstShortfallYear) override {
        results_.LogMonteCarloIteration(result, firstShortfallYear);
    }
    void SetupMonteCarloResultsWindow() override {
        if (results_.ResultsCount() > 0 && show_) show_();
    }

private:
    MonteCarlo& results_;
    const std::function<void()>& show_;
};

}  // namespace

MonteCarlo& PlanMonteCarlo(Plan& plan) {
    if (!plan.MonteCarloResults) plan.MonteCarloResults = std::make_shared<MonteCarlo>();
    return *plan.MonteCarloResults;
}

CalculationRunner::CalculationRunner(Plan& plan, CalcSession& session, Host& host, const Clock& clock)
    : plan_(plan), session_(session), host_(host), clock_(clock) {}

double CalculationRunner::Now() const {
    if (Seconds) return Seconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool CalculationRunner::Stop() {
    cancelled_ = true;
    complete_ = false;
    return false;
}

bool CalculationRunner::RunCalculationTrials() {
    cancelled_ = false;
    complete_ = false;
    trialsRun_ = 0;
    error_.clear();
    host_.ClearStopRequest();

    MonteCarlo& simulation = PlanMonteCarlo(plan_);
    simulation.InitializeMonteCarloIteration();
    const Parameters* params = plan_.Params();

    int trials = 1;
    double started = 0;
    if (MonteCarloTrialMode) {
        trials = params != nullptr ? params->Trials : 0;
        simulation.Sampler.SeedRandomGenerator(params != nullptr ? params->Seed : Integer(0));
        host_.ShowSimulationProgressControls();
    } else {
        plan_.PlanResults = std::make_shared<PLANRESULTS>();
        started = Now();
        host_.ShowCalculationProgressControls();
    }

    SimulationTrial hooks(simulation, SetupMonteCarloResultsWindow);
    for (int i = 1; i <= trials; ++i) {
        bool stop = host_.SetSimulationPercentage(static_cast<float>(static_cast<double>(i) / trials));
        const std::string remaining = FormatRunTimeEstimate(trials - i, session_.LastCalculationSeconds);
        stop = host_.SetSimulationComment("Trial " + std::to_string(i) + ",  about " + remaining + " remaining") ||
               stop;
        host_.DoEvents();
        // A stop that came after the driver's last progress update of the previous trial ends the
        // run here rather than being lost.
        if (stop || host_.StopRequested()) return Stop();

        CalcContext ctx(plan_, session_, host_, clock_, MonteCarloTrialMode ? &hooks : nullptr);
        ++trialsRun_;
        try {
            CalculatePlan(ctx);
        } catch (const std::exception& e) {
            error_ = e.what();
            return Stop();
        }
        if (ctx.CalculationCancelled) return Stop();
        complete_ = ctx.CalculationIsComplete;
    }

    if (!MonteCarloTrialMode && complete_) session_.LastCalculationSeconds = static_cast<Single>(Now() - started);
    return true;
}

bool RunCalculationTrials(Plan& plan, CalcSession& session, Host& host, const Clock& clock,
                          bool monteCarloTrialMode) {
    CalculationRunner runner(plan, session, host, clock);
    runner.MonteCarloTrialMode = monteCarloTrialMode;
    return runner.RunCalculationTrials();
}

}  // namespace kel
