/*
 * Implements the solve subcommand: it parses its options, loads the plan, runs the
 * sustainable-spending search and reports it as text or JSON. Run keeps a fixed order: build the
 * clock, make a headless host that answers messages per --answer, load the plan, apply --law, run
 * the pre-calculation checks, settle Trials and Seed into the plan's parameters, then build the
 * solver options from those parameters. Text output sends messages and progress to standard error
 * and the result to standard output; JSON output writes one object to standard output, including
 * when the checks stop the run.
 */
#include "cli/solve_command.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/cli_common.h"
#include "cli/report.h"
#include "cli/simulation_report.h"
#include "cli/tax_law_option.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "montecarlo/spending_solver.h"

namespace kel::cli {

namespace {

// The kind as the JSON "result" word; a value outside the three cases gives an empty string.
const char* KindWord(SpendingSolution::Kind kind) {
    switch (kind) {
        case SpendingSolution::Kind::Found:
            return "found";
        case SpendingSolution::Kind::SmallestFails:
            return "smallest_fails";
        case SpendingSolution::Kind::LargestPasses:
            return "largest_passes";
    }
    return "";
}

double Share(const SpendingCandidate& c) { return TrialShareJson(c.funded, c.trials); }

nlohmann::json SolutionJson(const Plan& plan, const SpendingSolution& s, const SpendingSolveOptions& options,
                            const std::vector<RecordedMessage>& messages) {
    // Parameters are read without a check; Run calls this only after the plan loaded and passed
    // its checks.
    const Parameters& params = *plan.Params();
    nlohmann::json j;
    j["plan"] = {{"title", params.Title}, {"buying_power", params.PlanYearlyBuyingPower.ToDouble()}};
    j["plan"]["tax_law"] = TaxLawWord(plan);
    j["complete"] = s.outcome.IsCompleted();
    if (s.outcome.IsFailed()) j["error"] = s.outcome.Reason();
    j["funded_percent"] = options.fundedPercent;
    j["trials"] = options.trials;
    // The seed is 0 when the options carry none.
    j["seed"] = options.seed ? *options.seed : 0;
    j["step"] = options.step.ToDouble();
    j["smallest"] = s.smallest.ToDouble();
    j["largest"] = s.largest.ToDouble();
    // A search that did not complete reports "none" whatever kind was set.
    j["result"] = s.outcome.IsCompleted() ? KindWord(s.kind) : "none";
    j["buying_power"] = s.answer ? nlohmann::json(s.answer->buyingPower.ToDouble()) : nlohmann::json(nullptr);
    j["funded_share"] = s.answer ? nlohmann::json(Share(*s.answer)) : nlohmann::json(nullptr);
    // The next candidate is reported only for a Found answer; for the other kinds
    // funded_share_next is null.
    const bool nextIsOneStepMore = s.next && s.kind == SpendingSolution::Kind::Found;
    j["funded_share_next"] = nextIsOneStepMore ? nlohmann::json(Share(*s.next)) : nlohmann::json(nullptr);
    j["median_estate"] = s.answer ? nlohmann::json(s.answer->medianEstate.ToDouble()) : nlohmann::json(nullptr);
    nlohmann::json tried = nlohmann::json::array();
    for (const SpendingCandidate& c : s.tried)
        tried.push_back({{"buying_power", c.buyingPower.ToDouble()}, {"funded_share", Share(c)}});
    j["tried"] = tried;
    // Monotone is true exactly when no rise was recorded; each rise gives the lower and the higher
    // buying power of its pair.
    j["monotone"] = s.rises.empty();
    nlohmann::json rises = nlohmann::json::array();
    for (const auto& [lower, higher] : s.rises)
        rises.push_back({{"from", lower.buyingPower.ToDouble()}, {"to", higher.buyingPower.ToDouble()}});
    j["rises"] = rises;
    j["text"] = SpendingSolutionLines(s);
    j["messages"] = MessagesJson(messages);
    return j;
}

void PrintSolution(std::ostream& out, const Plan& plan, const SpendingSolution& s, const SpendingSolveOptions& options) {
    out << PlanHeading(plan) << "\n" << TaxLawLine(plan) << "\n";
    // The seed is read without a check because Run fills options.seed from the plan's Seed.
    out << "Sustainable spending: the largest yearly buying power, in steps of " << FormatMoney(options.step)
        << ", funded every year in at least " << options.fundedPercent
        << "% of " << GroupThousands(std::to_string(options.trials)) << " trials (seed " << *options.seed
        << "); tried from " << FormatMoney(s.smallest) << " to " << FormatMoney(s.largest) << "\n\n";
    for (const std::string& line : SpendingSolutionLines(s)) out << line << "\n";
    // With no candidate tried the list is skipped; otherwise candidates print ordered by spending,
    // each failing one marked "(below)".
    if (s.tried.empty()) return;
    out << "\nTried, by spending:\n";
    const std::vector<SpendingCandidate> points = s.TriedBySpending();
    for (const SpendingCandidate& c : points) {
        out << "  " << FormatMoney(c.buyingPower) << " a year: " << FundedShareText(c, options.fundedPercent)
            << (PassesFundedShare(c, options.fundedPercent) ? "" : "  (below)") << "\n";
    }
}

}  // namespace

SolveCommand::SolveCommand(CLI::App& app) {
    command_ = app.add_subcommand(
        "solve", "Find the largest yearly buying power funded every year in at least P% of simulated trials");
    // PLAN is the only required argument; CLI11 checks each option's range when parsing, so Run
    // sees in-range values or parsing fails.
    command_->add_option("PLAN", plan_, "A .kel plan file or an XML plan")->required();
    command_->add_option("--funded", funded_, "The share of trials, in percent, that must be funded every year (default 90)")
        ->check(CLI::Range(0.0, 100.0));
    // Trials and seed stay unset when not given, so ChooseTrialsAndSeed in Run can fall back to
    // the plan's own values.
    command_->add_option("--trials", trials_, "Trials per candidate (default: the plan's, or 1000)")->check(CLI::Range(1, 32767));
    command_->add_option("--seed", seed_, "Random seed of every candidate (default: the plan's, or 123)")
        ->check(CLI::Range(-32768, 32767));
    // Accepts 1 to 1024; without the option, threads_ keeps 0 and is passed on as 0.
    command_
        ->add_option("--threads", threads_,
                     "Worker threads for the trials (default: one per core); the results are the same for any number")
        ->check(CLI::Range(1, 1024));
    command_->add_option("--step", step_, "The answer is a multiple of this amount (default 100)")
        ->check(CLI::Range(1LL, 100000000LL));
    command_->add_option("--today", today_, "The date the calculations take as today (YYYY-MM-DD)");
    AddLawOption(*command_, law_);
    command_->add_option("--format", format_, "Output: text or json")->check(CLI::IsMember({"text", "json"}));
    command_->add_option("--answer", answer_, "How message boxes are answered: ok or cancel")
        ->check(CLI::IsMember({"ok", "cancel"}));
}

int SolveCommand::Run() {
    bool clockOk = true;
    const std::unique_ptr<Clock> clock = MakeClock(today_, clockOk);
    // A bad --today is reported through clockOk, and the run ends with the usage code before the
    // plan is read.
    if (!clockOk) return kExitUsage;
    const bool text = format_ == "text";
    HeadlessHost host(AnswerPolicy(answer_));
    // Only text mode echoes messages to standard error; in JSON mode they stay in the host for the
    // "messages" array.
    if (text) host.SetMessageListener(&PrintMessageToStderr, nullptr);

    Plan plan;
    // A load failure returns its own exit code unchanged.
    if (const int rc = LoadPlan(plan_, plan, host); rc != kExitCompleted) return rc;
    ApplyLawOption(plan, law_);
    // When the checks stop the run, JSON mode still prints a calculation report with a default
    // CalcOutcome (ran false), so the messages are listed.
    if (!PreCalculationChecks(plan, host)) {
        if (!text) {
            CalcOutcome none;
            std::cout << CalcReportJson(plan, none, host.Messages()).dump(2) << "\n";
        }
        return kExitStopped;
    }
    Parameters& params = *plan.Params();
    // The options take Trials and Seed from params after this call, so the search and the printed
    // header use the same values.
    ChooseTrialsAndSeed(params, trials_, seed_);

    SpendingSolveOptions options;
    options.fundedPercent = funded_;
    options.trials = params.Trials;
    options.seed = params.Seed;
    options.threads = threads_;
    options.step = Currency::FromWhole(step_);
    const CalcSession session = CalcSession::ForPlan(*clock, params);
    // Progress goes to standard error in text mode only; p.last is read for each report.
    const auto progress = [&](const SpendingProgress& p) {
        if (text) std::cerr << "Tried " << FormatMoney(p.last->buyingPower) << " a year: " << FundedShareText(*p.last, options.fundedPercent) << "\n";
    };
    const SpendingSolution solution = SolveSustainableSpending(plan, session, host, *clock, options, progress);

    if (text) {
        PrintSolution(std::cout, plan, solution, options);
    } else {
        std::cout << SolutionJson(plan, solution, options, host.Messages()).dump(2) << "\n";
    }
    // A search that ran to its end exits as completed even when it found no answer.
    return solution.outcome.IsCompleted() ? kExitCompleted : kExitStopped;
}

}  // namespace kel::cli
