/*
 * Searches for the largest sustainable yearly spending by running a full simulation for each
 * candidate on a copy of the plan. Search owns a SearchHost around the caller's host, which
 * remembers the answers to warnings and keeps a stop once asked for. Try simulates one number of
 * steps and records the candidate both in order of trial and by step count. Run brackets the
 * answer, bisects, and then picks the answer and the next step from those records. The free
 * functions turn a solution into sentences, choosing decimals so that a share never reads on the
 * wrong side of the required percentage.
 */
#include "montecarlo/spending_solver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "core/formats.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/simulation_summary.h"
#include "montecarlo/trial_runner.h"

namespace kel {

namespace {

// The host every candidate's calculations see. It passes progress on, naming the spending being
// tried; shows each warning once for the whole search (a plan problem comes back in every
// candidate) and none about a payout the accounts cannot provide; and keeps a stop once asked for,
// so that no candidate's run clears it.
class SearchHost : public Host {
public:
    explicit SearchHost(Host& outer) : outer_(outer) {}

    // Must be called before each candidate's runs, since SetSimulationComment prefixes every
    // comment with this text.
    void Trying(Currency buyingPower, int candidate) {
        prefix_ = "Spending " + FormatMoney(buyingPower) + " a year (try " + std::to_string(candidate) + "): ";
    }

    int ShowMessage(const std::string& text, int buttons, const std::string& title) override {
        // The answer is remembered by text, buttons and title joined by 0x1F separators, so an
        // identical message from a later candidate gets the first answer without a box.
        return Answer("text\x1f" + title + '\x1f' + std::to_string(buttons) + '\x1f' + text,
                      [&] { return outer_.ShowMessage(text, buttons, title); });
    }
    int ShowWarning(const MessageId& id, const std::string& text, int buttons, const std::string& title) override {
        // A warning without a kind is treated as a plain message, keyed by its text.
        if (id.kind == MessageKind::None) return ShowMessage(text, buttons, title);
        // A spending the accounts cannot provide is what the search looks for, not a problem of
        // the plan: the candidates' calculations go on without the box.
        if (id.kind == MessageKind::PayoutShortfall) return answer::OK;
        // Keyed by kind and subject only: a later warning of the same kind and subject gets the
        // first answer even if its text differs.
        return Answer("id\x1f" + std::to_string(static_cast<int>(id.kind)) + '\x1f' + id.subject,
                      [&] { return outer_.ShowWarning(id, text, buttons, title); });
    }

    // Each progress call forwards to the outer host and reads its return value as a stop request,
    // which is latched; the combined stop is returned.
    bool ShowCalculationProgressControls() override { return Stop(outer_.ShowCalculationProgressControls()); }
    bool ShowSimulationProgressControls() override { return Stop(outer_.ShowSimulationProgressControls()); }
    bool SetCalculationYear(const std::string& text) override { return Stop(outer_.SetCalculationYear(text)); }
    bool SetCalculationPercentage(int percent) override { return Stop(outer_.SetCalculationPercentage(percent)); }
    bool SetSimulationPercentage(float fraction) override { return Stop(outer_.SetSimulationPercentage(fraction)); }
    bool SetCalculationFloodColor(FloodColor color) override { return Stop(outer_.SetCalculationFloodColor(color)); }
    bool SetSimulationFloodColor(FloodColor color) override { return Stop(outer_.SetSimulationFloodColor(color)); }
    bool SetSimulationComment(const std::string& text) override {
        return Stop(outer_.SetSimulationComment(prefix_ + text));
    }
    bool StopRequested() const override { return stopped_ || outer_.StopRequested(); }
    // Each candidate's run begins by clearing the stop request; the search's stop must outlast it.
    void ClearStopRequest() override {}
    // No histogram is shown for a single candidate.
    bool ShowEachHistogram() const override { return false; }
    void DoEvents() override {
        outer_.DoEvents();
        // Polls the outer host's stop after pumping events, so that a Stop pressed meanwhile is
        // latched.
        Stop(outer_.StopRequested());
    }

private:
    // Once true, stopped_ is never reset, because ClearStopRequest does nothing.
    bool Stop(bool requested) {
        if (requested) stopped_ = true;
        return StopRequested();
    }
    template <class F>
    int Answer(std::string key, F&& show) {
        // The first answer to a key is stored and returned for every later request with that key.
        if (const auto known = answers_.find(key); known != answers_.end()) return known->second;
        const int answer = show();
        answers_.emplace(std::move(key), answer);
        return answer;
    }

    Host& outer_;
    std::string prefix_;
    bool stopped_ = false;
    // Keys start with "text" or "id", so a plain message and a warning never share an entry.
    std::map<std::string, int> answers_;
};

// The search works on whole numbers of steps; k steps is the spending k x step.
class Search {
public:
    // Holds references to the caller's objects, which must outlive Run; SolveSustainableSpending
    // meets this by keeping the Search local to its own call.
    Search(const Plan& plan, const CalcSession& session, Host& host, const Clock& clock,
           const SpendingSolveOptions& options, const std::function<void(const SpendingProgress&)>& onCandidate)
        : plan_(plan), session_(session), host_(host), clock_(clock), options_(options), onCandidate_(onCandidate) {}

    SpendingSolution Run();

private:
    // Simulates k steps; false when the search must end (stopped or failed).
    bool Try(long long k, bool& passes);

    const Plan& plan_;
    const CalcSession& session_;
    SearchHost host_;
    const Clock& clock_;
    const SpendingSolveOptions& options_;
    const std::function<void(const SpendingProgress&)>& onCandidate_;
    SpendingSolution solution_;
    // Candidates by number of steps, so that Run can fetch the answer and the next step after
    // bisection whatever order they were tried in.
    std::map<long long, SpendingCandidate> byStep_;
};

bool Search::Try(long long k, bool& passes) {
    // Checked before any work, so a stop made before the search begins ends it before its first
    // candidate.
    if (host_.StopRequested()) {
        solution_.outcome = Outcome::Stopped();
        return false;
    }
    const Currency buyingPower = Currency::FromRaw(options_.step.Raw() * k);
    // One-based; tried grows by exactly one per successful Try, and a failed Try ends the search,
    // so the numbers run without gaps.
    const int number = static_cast<int>(solution_.tried.size()) + 1;
    host_.Trying(buyingPower, number);

    // Each candidate changes only its own copy; plan_ stays as the caller gave it.
    Plan copy = plan_.Copy();
    Parameters& params = *copy.Params();
    params.PlanYearlyBuyingPower = buyingPower;
    // Trials and seed are overridden only when given, and otherwise keep the plan's own values;
    // either way every candidate runs with the same seed.
    if (options_.trials > 0) params.Trials = static_cast<Integer>(options_.trials);
    if (options_.seed) params.Seed = static_cast<Integer>(*options_.seed);
    // Each candidate starts from the same session state, not from the previous candidate's.
    CalcSession session = session_;

    // The plain calculation first, as before any simulation: the trials start from the tax-law
    // switches it leaves.
    CalculationRunner plain(copy, session, host_, clock_);
    Outcome outcome = plain.RunCalculationTrials();
    // A run that completes without completing the calculation becomes a failure naming the
    // spending.
    if (outcome.IsCompleted() && !outcome.CalculationIsComplete()) {
        outcome = Outcome::Failed("The plan cannot be calculated with a yearly spending of " + FormatMoney(buyingPower) +
                                  ".");
    }
    if (outcome.IsCompleted()) {
        // Runs on the same copy and session after the plain run, so the trials see what it left.
        CalculationRunner trials(copy, session, host_, clock_);
        trials.MonteCarloTrialMode = true;
        trials.Threads = options_.threads;
        outcome = trials.RunCalculationTrials();
    }
    if (!outcome.IsCompleted()) {
        solution_.outcome = outcome;
        return false;
    }

    // Read from the copy, whose simulation results this candidate's trials produced.
    const SimulationSummary summary = SummarizeSimulation(PlanMonteCarlo(copy));
    SpendingCandidate candidate;
    candidate.buyingPower = buyingPower;
    candidate.trials = summary.funding.trials;
    candidate.funded = summary.funding.funded;
    for (const EstatePercentile& p : summary.percentiles) {
        // Without percentiles (no estates) medianEstate keeps its default.
        if (p.percentile == 50) candidate.medianEstate = p.estate;
    }
    // With no trial reaching the end there is no share to compare, so the search ends as failed.
    if (candidate.trials == 0) {
        solution_.outcome = Outcome::Failed("No trial of the simulation with a yearly spending of " +
                                            FormatMoney(buyingPower) + " reached the end of the plan.");
        return false;
    }
    solution_.tried.push_back(candidate);
    byStep_[k] = candidate;
    passes = PassesFundedShare(candidate, options_.fundedPercent);
    // The pointer is to the vector's last element, which a later push_back may move, so it is only
    // for use during the call.
    if (onCandidate_) onCandidate_(SpendingProgress{number, &solution_.tried.back()});
    return true;
}

SpendingSolution Search::Run() {
    solution_.fundedPercent = options_.fundedPercent;
    const Parameters* params = plan_.Params();
    // A step of zero or less would make every division below meaningless, so the search refuses
    // it.
    if (params == nullptr || options_.step <= Currency()) {
        solution_.outcome = Outcome::Failed("The plan has no parameters to search on.");
        return solution_;
    }
    const Currency step = options_.step;
    // Whole steps in an amount, rounded down.
    const auto stepsIn = [&](Currency amount) { return static_cast<long long>(amount.Raw() / step.Raw()); };
    const Currency own = std::max(params->PlanYearlyBuyingPower, step);
    // The largest is ten times the plan's own spending in whole steps, computed without
    // multiplying the amount by ten first. For own 2,550 and step 100 it gives 10 x 25 plus (10 x
    // 50) / 100 = 255 steps, which is 25,500.
    const long long largest = std::max(1LL, 10 * stepsIn(own) + (10 * (own.Raw() % step.Raw())) / step.Raw());
    solution_.smallest = step;
    solution_.largest = Currency::FromRaw(step.Raw() * largest);

    // Bracket: from the plan's own spending outwards, by a distance that doubles each time.
    long long lo = 0;  // the largest passing number of steps known; 0 for none
    long long hi = 0;  // the smallest failing number of steps known; 0 for none
    // Starts at the plan's own spending in whole steps, kept within 1 to largest: 2,550 with step
    // 100 gives 25.
    long long k = std::clamp(stepsIn(params->PlanYearlyBuyingPower), 1LL, largest);
    // The first distance is an eighth of the start, at least 1: 3 for 25.
    long long distance = std::max(1LL, k / 8);
    bool passes = false;
    if (!Try(k, passes)) return solution_;
    (passes ? lo : hi) = k;
    // Expands while only one side is known: upwards from a pass until a failure or the largest,
    // downwards from a failure until a pass or one step. From a pass at 25 with distance 3 the
    // tries are 28, then 34 with distance 6, then 46 with distance 12.
    while (hi == 0 || lo == 0) {
        if (hi == 0) {
            // Largest passes: the bracket cannot close above, so the result is LargestPasses.
            if (lo == largest) break;
            k = std::min(lo + distance, largest);
        } else {
            // One step fails: nothing smaller exists, so the result is SmallestFails.
            if (hi == 1) break;
            k = std::max(hi - distance, 1LL);
        }
        distance *= 2;
        if (!Try(k, passes)) return solution_;
        (passes ? lo : hi) = k;
        // A pass above a known failure, or a failure below a known pass, closes the bracket too.
    }
    // Bisect down to one step.
    while (lo != 0 && hi != 0 && hi - lo > 1) {
        // Moving up only raises lo and moving down only lowers hi, so lo < hi holds here; the
        // midpoint of 28 and 34 is 31, and each try halves the gap.
        k = lo + (hi - lo) / 2;
        if (!Try(k, passes)) return solution_;
        (passes ? lo : hi) = k;
    }

    // lo is 0 only after the loop broke at hi == 1, so step 1 is in byStep_.
    if (lo == 0) {
        solution_.kind = SpendingSolution::Kind::SmallestFails;
        solution_.next = byStep_.at(1);
    } else if (hi == 0) {
        solution_.kind = SpendingSolution::Kind::LargestPasses;
        solution_.answer = byStep_.at(lo);
    } else {
        solution_.kind = SpendingSolution::Kind::Found;
        solution_.answer = byStep_.at(lo);
        solution_.next = byStep_.at(hi);
    }
    // Filled only when the search completes; a stopped or failed search returns earlier with rises
    // empty.
    solution_.rises = FindRisingShares(solution_.tried);
    return solution_;
}

}  // namespace

std::string RequiredPercentText(double percent) {
    char buf[32];
    // Up to six significant digits with trailing zeros dropped: 90 gives "90%", 92.5 gives
    // "92.5%".
    std::snprintf(buf, sizeof buf, "%.6g%%", percent);
    return buf;
}

std::vector<SpendingCandidate> SpendingSolution::TriedBySpending() const {
    std::vector<SpendingCandidate> points = tried;
    std::sort(points.begin(), points.end(),
              [](const SpendingCandidate& a, const SpendingCandidate& b) { return a.buyingPower < b.buyingPower; });
    return points;
}

bool PassesFundedShare(const SpendingCandidate& candidate, double fundedPercent) {
    // In whole trials, so that 90 % of 10,000 trials is 9,000 without a rounding question.
    return candidate.trials > 0 &&
           static_cast<double>(candidate.funded) * 100.0 >= fundedPercent * static_cast<double>(candidate.trials);
}

// Compares every pair, not only neighbours, so a rise across points in between is reported too;
// pairs with equal spending are skipped.
std::vector<std::pair<SpendingCandidate, SpendingCandidate>> FindRisingShares(std::vector<SpendingCandidate> points) {
    std::sort(points.begin(), points.end(),
              [](const SpendingCandidate& a, const SpendingCandidate& b) { return a.buyingPower < b.buyingPower; });
    std::vector<std::pair<SpendingCandidate, SpendingCandidate>> rises;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            // Compared as fractions without dividing: funded_j / trials_j > funded_i / trials_i.
            if (points[j].buyingPower > points[i].buyingPower &&
                static_cast<long long>(points[j].funded) * points[i].trials >
                    static_cast<long long>(points[i].funded) * points[j].trials) {
                rises.emplace_back(points[i], points[j]);
            }
        }
    }
    return rises;
}

std::string SharePercentText(const SpendingCandidate& candidate, double fundedPercent) {
    // At none or all, the plain share ("0%" or "100%") cannot be misread.
    if (candidate.funded <= 0 || candidate.funded >= candidate.trials) {
        return FormatShareOfTrials(candidate.funded, candidate.trials);
    }
    // As many decimals as it takes for the share not to read as reaching the required share when
    // it does not (8,986 of 10,000 is "89.9%" against 90 %, not "90%"), nor the other way round.
    const bool passes = PassesFundedShare(candidate, fundedPercent);
    const double percent = 100.0 * candidate.funded / candidate.trials;
    char buf[32];
    // Stops at the first number of decimals whose rounded value lies strictly between 0 and 100
    // and on the same side of the required share as the exact count. For 8,986 of 10,000 against
    // 90, "90" reads as passing, so "89.9" is chosen; for 9,031, "90" already agrees. After six
    // decimals the last text is kept.
    for (int decimals = 0; decimals <= 6; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, percent);
        const double shown = std::atof(buf);
        if (shown > 0.0 && shown < 100.0 && (shown >= fundedPercent) == passes) break;
    }
    return std::string(buf) + "%";
}

std::string FundedShareText(const SpendingCandidate& candidate, double fundedPercent) {
    return "funded every year in " + SharePercentText(candidate, fundedPercent) + " of trials (" +
           GroupThousands(std::to_string(candidate.funded)) + " of " + GroupThousands(std::to_string(candidate.trials)) +
           ")";
}

std::vector<std::string> SpendingSolutionLines(const SpendingSolution& solution) {
    std::vector<std::string> lines;
    const std::string percent = RequiredPercentText(solution.fundedPercent);
    const auto amount = [](const SpendingCandidate& c) { return FormatMoney(c.buyingPower) + " a year"; };
    // A stopped or failed search gets only its reason; the result sentences need a completed
    // outcome.
    if (solution.outcome.IsStopped()) lines.push_back("The search was stopped before its end.");
    if (solution.outcome.IsFailed()) lines.push_back("The search failed: " + solution.outcome.Reason());
    if (solution.outcome.IsCompleted()) {
        switch (solution.kind) {
            case SpendingSolution::Kind::Found:
                lines.push_back("Sustainable spending: " + amount(*solution.answer) + ", " +
                                FundedShareText(*solution.answer, solution.fundedPercent));
                lines.push_back("One step more, " + amount(*solution.next) + ", is " + FundedShareText(*solution.next, solution.fundedPercent) +
                                ", below " + percent);
                break;
            case SpendingSolution::Kind::SmallestFails:
                lines.push_back("No spending is sustainable: even the smallest, " + amount(*solution.next) + ", is " +
                                FundedShareText(*solution.next, solution.fundedPercent) + ", below " + percent);
                break;
            case SpendingSolution::Kind::LargestPasses:
                lines.push_back("The largest spending tried, " + amount(*solution.answer) +
                                " (ten times the plan's own), is still " + FundedShareText(*solution.answer, solution.fundedPercent) +
                                ": the plan sustains at least that much");
                break;
        }
        // Only Found and LargestPasses have an answer; SmallestFails gets no median line.
        if (solution.answer) {
            lines.push_back("Median final estate at " + amount(*solution.answer) + ": " +
                            FormatMoney(solution.answer->medianEstate));
        }
    }
    for (const auto& [lower, higher] : solution.rises) {
        lines.push_back("The funded share rises with spending from " + amount(lower) + " (" +
                        SharePercentText(lower, solution.fundedPercent) + ") to " + amount(higher) + " (" +
                        SharePercentText(higher, solution.fundedPercent) +
                        "): the trials' noise hides the boundary there; run more trials before relying on it");
    }
    return lines;
}

SpendingSolution SolveSustainableSpending(const Plan& plan, const CalcSession& session, Host& host,
                                          const Clock& clock, const SpendingSolveOptions& options,
                                          const std::function<void(const SpendingProgress&)>& onCandidate) {
    // Each call builds a new Search, so remembered answers and a latched stop never carry over
    // from one search to the next.
    Search search(plan, session, host, clock, options, onCandidate);
    return search.Run();
}

}  // namespace kel
