// How much can the household spend? The largest yearly buying power, in multiples of a step, for
// which a simulation funds every plan year in at least a given share of its trials.
//
// Each candidate is calculated as the simulate command and the desktop's simulation do it: a copy
// of the plan with only PlanYearlyBuyingPower changed, one plain calculation (for the target and
// the tax-law switches the trials start from), then the trials, with the same seed for every
// candidate so that every candidate sees the same draws. The search brackets the answer by steps
// that double outwards from the plan's own buying power, then bisects down to one step.
//
// A larger spending should never be funded in more trials than a smaller one; with few trials the
// noise of the draws can break that. The solution lists every pair of tried points where the share
// rises with spending, so that the caller says so instead of presenting a boundary it cannot trust.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/currency.h"
#include "core/host.h"
#include "core/outcome.h"
#include "engine/calc_context.h"
#include "model/plan.h"

namespace kel {

struct SpendingSolveOptions {
    // The share of trials that must be funded every year, in percent (0 to 100).
    double fundedPercent = 90;
    // Trials per candidate; 0 for the plan's own `Trials`.
    int trials = 0;
    // The seed of every candidate's simulation; none for the plan's own `Seed`.
    std::optional<int> seed;
    // Worker threads of each simulation; 0 for one per processor core.
    int threads = 0;
    // The answer is a multiple of this amount (whole units, more than 0).
    Currency step = Currency::FromWhole(100);
};

// One tried buying power and how its simulation went.
struct SpendingCandidate {
    Currency buyingPower;
    int trials = 0;  // trials with an ending estate
    int funded = 0;  // of those, funded every year
    Currency medianEstate;

    double FundedShare() const { return trials > 0 ? static_cast<double>(funded) / trials : 0.0; }
};

struct SpendingSolution {
    enum class Kind {
        Found,          // buyingPower passes and one step more fails
        SmallestFails,  // even one step fails
        LargestPasses,  // the largest spending tried (ten times the plan's own) still passes
    };

    // Completed when the search ran to its end; stopped or failed otherwise (what was tried is kept).
    Outcome outcome = Outcome::Completed();
    Kind kind = Kind::Found;
    // The answer and its simulation (Found, LargestPasses).
    std::optional<SpendingCandidate> answer;
    // One step more (Found), or the smallest tried spending that failed (SmallestFails).
    std::optional<SpendingCandidate> next;
    // The bounds of the search: one step, and ten times the plan's own buying power (at least one
    // step), rounded down to a step.
    Currency smallest;
    Currency largest;
    double fundedPercent = 0;
    // Every candidate in the order it was tried.
    std::vector<SpendingCandidate> tried;
    // Pairs of tried points, lower spending first, where the larger spending was funded in more
    // trials; empty when the shares fall (or stay) as spending grows.
    std::vector<std::pair<SpendingCandidate, SpendingCandidate>> rises;

    // The tried points in order of spending.
    std::vector<SpendingCandidate> TriedBySpending() const;
};

// The point at which the search is, after each candidate's simulation (the window thread).
struct SpendingProgress {
    int candidate = 0;  // 1 for the first
    const SpendingCandidate* last = nullptr;
};

// The required share as the user typed it: "90%", "92.5%".
std::string RequiredPercentText(double percent);

// Whether a candidate's share reaches `fundedPercent`.
bool PassesFundedShare(const SpendingCandidate& candidate, double fundedPercent);

// The pairs of points (in any order) where the funded share rises with spending, lower spending first.
std::vector<std::pair<SpendingCandidate, SpendingCandidate>> FindRisingShares(std::vector<SpendingCandidate> points);

// A candidate's share in percent, with as many decimals as it takes to read on the right side of
// the required share: "90%" for 9,031 of 10,000 against 90 %, but "89.9%" for 8,986.
std::string SharePercentText(const SpendingCandidate& candidate, double fundedPercent);
// "funded every year in 90.3% of trials (9,030 of 10,000)"
std::string FundedShareText(const SpendingCandidate& candidate, double fundedPercent);

// The solution in plain words, one sentence a line: the answer (or why there is none), one step
// more, the median final estate at the answer, any rise of the share with spending, and whether
// the search was stopped.
std::vector<std::string> SpendingSolutionLines(const SpendingSolution& solution);

// Searches for the largest sustainable buying power of `plan`, which stays unchanged. Every
// candidate starts from a copy of `session`. Progress and warnings go through `host`: each warning
// is shown once per search, its answer given again to every later candidate that raises it, and the
// shortfall warning of a spending the accounts cannot provide is not shown at all; the
// host's stop request (the progress window's Stop) ends the search, and one made before it starts
// ends it before its first candidate. `onCandidate` is told after
// each candidate.
SpendingSolution SolveSustainableSpending(const Plan& plan, const CalcSession& session, Host& host,
                                          const Clock& clock, const SpendingSolveOptions& options,
                                          const std::function<void(const SpendingProgress&)>& onCandidate = {});

}  // namespace kel
