/*
 * Builds calculation sessions and contexts and serves a few context needs: plan results created on
 * first use, a per-run cache of lookups for titles that stay fixed, and normal-rate draws passed
 * to the trial's hooks.
 */
#include "engine/calc_context.h"

#include "engine/plan_results.h"

namespace kel {

CalcSession CalcSession::StartingOn(const Clock& clock, bool taxAct2001RescindedAtSunsetYear,
                                    bool taxAct2003RescindedAtSunsetYear) {
    CalcSession session;
    // The switches are set for the clock's current calendar year.
    session.TaxSwitches = TaxActStateForYear(clock.Today().Year(), taxAct2001RescindedAtSunsetYear,
                                             taxAct2003RescindedAtSunsetYear);
    return session;
}

CalcSession CalcSession::ForPlan(const Clock& clock, const Parameters& params) {
    return StartingOn(clock, params.TaxAct2001RescindedAtSunsetYear, params.TaxAct2003RescindedAtSunsetYear);
}

CalcContext::CalcContext(Plan& plan_, CalcSession& session_, Host& host_, const Clock& clock_,
                         TrialHooks* trial_, CancelToken* token)
    : plan(plan_),
      session(session_),
      host(host_),
      clock(clock_),
      trial(trial_),
      cancel(token != nullptr ? *token : ownToken_),
      MonteCarloTrialMode(trial_ != nullptr),
      TaxSwitches(session_.TaxSwitches),
      Monitor(std::make_unique<TaxDeferredMonitor>()) {}

CalcContext::~CalcContext() = default;

PLANRESULTS& CalcContext::Results() {
    // The results object is created on first use and kept by the plan, so later runs reuse it.
    if (!plan.PlanResults) plan.PlanResults = std::make_shared<PLANRESULTS>();
    return *plan.PlanResults;
}

FoundObject FindFixedTitle(CalcContext& ctx, const std::string& title) {
    std::vector<std::pair<const std::string*, FoundObject>>& known = ctx.run.FixedTitles;
    // The cache is keyed by the title's address, not its text, so the string must stay at the same
    // address for the whole run.
    for (const auto& [at, found] : known) {
        if (at == &title) return found;
    }
    const FoundObject found = FindObjectByTitle(ctx.plan, title);
    // Finds that name a results object are never cached, so they are looked up again on each call.
    if (found.PlanResults == nullptr && found.MonteCarloResults == nullptr) known.emplace_back(&title, found);
    return found;
}

Single CalcContext::DrawNormalRate(Single mean, Single standardDeviation) {
    // Outside a trial, or without hooks, the mean is returned unchanged.
    if (!MonteCarloTrialMode || trial == nullptr) return mean;
    return static_cast<Single>(trial->DrawNormalRate(mean, standardDeviation));
}

}  // namespace kel
