/*
 * Runs the compare command: reads two plans, calculates each once, can also simulate both, and
 * prints them side by side as aligned text columns or as JSON. Each PlanSide owns its plan, its
 * host and the session its plain calculation leaves behind. CalculateSide must run before
 * SimulateSide, which uses that session and does nothing when the calculation did not complete.
 * Run stops early only for an unreadable file, so a plan that stopped still appears in the output,
 * and every difference is B minus A.
 */
#include "cli/compare_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "cli/cli_common.h"
#include "cli/dollars.h"
#include "cli/report.h"
#include "cli/simulation_report.h"
#include "cli/tax_law_option.h"
#include "core/formats.h"
#include "engine/plan_results.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/simulation_summary.h"
#include "montecarlo/trial_runner.h"

namespace kel::cli {

namespace {

// One plan of the comparison: where it comes from, its calculation and the figures shown.
struct PlanSide : ComparedPlan {
    std::string path;
    std::string law;  // --law; empty: the plan's own
    Plan plan;
    // Null until CalculateSide creates it with the answer policy; PlanJson treats a null host as
    // having no messages.
    std::unique_ptr<HeadlessHost> host;
    // What the plain calculation leaves for the simulation (its target and tax-law switches).
    std::optional<CalcSession> session;
    // Left at its defaults when the pre-calculation checks stop the plan, so `ran` stays false and
    // StatusText reports that no calculations were performed.
    CalcOutcome outcome;
};

// The context is the PlanSide registered in CalculateSide; the side owns the host, so it lives as
// long as the listener can be called.
void PrintLabelledMessage(const RecordedMessage& m, void* context) {
    std::cerr << static_cast<const PlanSide*>(context)->label << ": [" << m.title << "] " << m.text << "\n";
}

// Reads, checks and calculates one plan; its figures are taken before any simulation.
int CalculateSide(PlanSide& side, const Clock& clock, bool printMessages, HeadlessHost::Policy policy,
                  bool todaysDollars) {
    // Each side gets its own host, so its messages are recorded apart from the other plan's and
    // can be labelled A or B.
    side.host = std::make_unique<HeadlessHost>(policy);
    // Messages are echoed to standard error only for text output; JSON output carries them in each
    // plan's "messages" array instead.
    if (printMessages) side.host->SetMessageListener(&PrintLabelledMessage, &side);
    if (const int rc = LoadPlan(side.path, side.plan, *side.host); rc != kExitCompleted) return rc;
    // The --law choice is applied after loading and before the checks, so both the checks and the
    // calculation see it.
    ApplyLawOption(side.plan, side.law);
    if (!PreCalculationChecks(side.plan, *side.host)) return kExitStopped;
    // The session is built from the plan's parameters after the law option has changed them.
    side.session = CalcSession::ForPlan(clock, *side.plan.Params());
    side.outcome = CalculateOnce(side.plan, *side.session, *side.host, clock);
    // Figures are taken even from an incomplete calculation, with its completion passed along.
    TakeCalculatedFigures(side, side.plan, side.outcome.complete, side.outcome.endingEstate, todaysDollars);
    return side.outcome.complete ? kExitCompleted : kExitStopped;
}

// The simulation of a calculated plan, after its plain calculation as in `simulate`.
void SimulateSide(PlanSide& side, const Clock& clock, std::optional<int> trials, std::optional<int> seed,
                  int threads, bool todaysDollars) {
    // Without a complete calculation there is no simulation; the side stays unsimulated and the
    // text output says so.
    if (!side.outcome.complete || !side.session) return;
    // The choice is written into this plan's own Parameters, so both sides share --trials and
    // --seed when given but otherwise fall back to their own values.
    ChooseTrialsAndSeed(*side.plan.Params(), trials, seed);
    const bool complete = SimulateCalculatedPlan(side.plan, *side.session, *side.host, clock, threads);
    TakeSimulationFigures(side, side.plan, complete, todaysDollars);
}

// Columns separated by two blanks, the first left-aligned and the others right-aligned.
void PrintColumns(std::ostream& out, const ResultTable& table) {
    // All cells are turned into text first, so each column's width can be measured over every row.
    std::vector<std::vector<std::string>> rows;
    for (const TableRow& row : table) rows.push_back(CellTexts(row));
    std::vector<std::size_t> width;
    for (const auto& row : rows) {
        // Rows may differ in length: the width list grows to the longest row, and a shorter row
        // simply ends early.
        if (width.size() < row.size()) width.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    }
    // Each line is rebuilt and its trailing blanks are trimmed, so a padded first cell with
    // nothing after it leaves no spaces at the end.
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // For example, with widths {4, 6} the row {"Year", "12"} becomes "Year" followed by
            // two blanks, four pad blanks and "12".
            const std::size_t pad = width[c] - row[c].size();
            if (c == 0) {
                line += row[c] + std::string(pad, ' ');
            } else {
                line += "  " + std::string(pad, ' ') + row[c];
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << "\n";
    }
}

std::string StatusText(const PlanSide& side) {
    // `ran` is false when the file was unreadable or the checks stopped the plan before
    // calculating.
    if (!side.outcome.ran) return "no calculations were performed";
    return side.outcome.complete ? "calculation complete" : "calculation stopped before its end";
}

void PrintText(std::ostream& out, const PlanSide& a, const PlanSide& b, bool todaysDollars) {
    out << "Comparing two plans; differences are B minus A.\n";
    // Each plan is deflated by its own index, so the two plans may start from different years.
    if (todaysDollars)
        out << "Amounts in today's dollars: each plan's divided by its own cost of living index from its "
               "start year (A: "
            << CostOfLivingIndex::ForPlan(a.plan).StartYear() << ", B: " << CostOfLivingIndex::ForPlan(b.plan).StartYear()
            << ").\n";
    for (const PlanSide* side : {&a, &b})
        out << side->label << ": " << PlanHeading(side->plan) << " (" << side->path << "), " << StatusText(*side)
            << ", " << TaxLawLine(side->plan) << ".\n";

    out << "\nYear by year\n";
    ResultTable rows = ComparisonYearsTable(a, b);
    // A single row, taken here as the heading, means neither plan has year rows, so a placeholder
    // row is printed under it.
    if (rows.size() == 1) rows.push_back({TextCell("(no years)")});
    PrintColumns(out, rows);

    out << "\nEnding estate and estate distribution\n";
    PrintColumns(out, ComparisonEstateTable(a, b));

    // The simulation section appears when at least one side was simulated; a side without a
    // simulation then gets a one-line note.
    if (!a.simulated && !b.simulated) return;
    out << "\nMonte Carlo Simulation\n";
    for (const PlanSide* side : {&a, &b}) {
        out << side->label << ": ";
        if (!side->simulated) {
            out << "not simulated (the calculation did not reach its end)\n";
            continue;
        }
        out << side->trialsRun << " of " << side->trials << " trials, seed " << side->seed
            << (side->simulationComplete ? "" : " (stopped before its end)") << "\n";
        for (const std::string& line : SimulationSummaryLines(side->summary)) out << "   " << line << "\n";
    }
    out << "\n";
    PrintColumns(out, ComparisonSimulationTable(a, b));
}

// A missing amount becomes JSON null rather than 0, so a reader can tell an absent figure from a
// zero one.
nlohmann::json OptionalAmount(std::optional<Currency> c) {
    return c ? nlohmann::json(c->ToDouble()) : nlohmann::json(nullptr);
}

nlohmann::json Triple(std::optional<Currency> a, std::optional<Currency> b) {
    // The difference is B minus A, and only when both amounts are present; otherwise it is null.
    return {{"a", OptionalAmount(a)},
            {"b", OptionalAmount(b)},
            {"difference", a && b ? nlohmann::json((*b - *a).ToDouble()) : nlohmann::json(nullptr)}};
}

nlohmann::json PlanJson(const PlanSide& side) {
    nlohmann::json j;
    j["label"] = side.label;
    j["file"] = side.path;
    const Parameters* params = side.plan.Params();
    j["title"] = params != nullptr ? params->Title : std::string();
    j["complete"] = side.outcome.complete;
    // The years are keyed by year and iterated in ascending order, so the first and last keys give
    // the start and end years; with no years both are null.
    j["start_year"] =
        side.years.empty() ? nlohmann::json(nullptr) : nlohmann::json(side.years.begin()->first);
    j["end_year"] = side.years.empty() ? nlohmann::json(nullptr) : nlohmann::json(side.years.rbegin()->first);
    j["messages"] = side.host ? MessagesJson(side.host->Messages()) : nlohmann::json::array();
    return j;
}

nlohmann::json SimulationJson(const PlanSide& side) {
    // An unsimulated side is written as null in place of its simulation object.
    if (!side.simulated) return nullptr;
    return {{"trials", side.trials},
            {"seed", side.seed},
            {"trials_run", side.trialsRun},
            {"complete", side.simulationComplete},
            {"funded_every_year", FundedEveryYearJson(side.summary)},
            {"estate_percentiles", EstatePercentilesJson(side.summary)}};
}

nlohmann::json CompareJson(const PlanSide& a, const PlanSide& b, bool withSimulation) {
    nlohmann::json j;
    j["plans"] = {PlanJson(a), PlanJson(b)};
    nlohmann::json years = nlohmann::json::array();
    // One side's figures for a year, or null when that side has no record for the year.
    auto figures = [](const YearlyDataRecord* r) -> nlohmann::json {
        if (r == nullptr) return nullptr;
        return {{"end_balance", r->YearsEndingBalance.ToDouble()}, {"net_payout", r->YearsNetPayout.ToDouble()}};
    };
    // A year held by only one plan gets null for the other side and a null difference.
    for (int year : ComparedYears(a, b)) {
        const YearlyDataRecord* ra = ComparedYear(a, year);
        const YearlyDataRecord* rb = ComparedYear(b, year);
        nlohmann::json difference = nullptr;
        if (ra && rb) {
            difference = {{"end_balance", (rb->YearsEndingBalance - ra->YearsEndingBalance).ToDouble()},
                          {"net_payout", (rb->YearsNetPayout - ra->YearsNetPayout).ToDouble()}};
        }
        years.push_back({{"year", year}, {"a", figures(ra)}, {"b", figures(rb)}, {"difference", difference}});
    }
    j["years"] = years;
    j["ending_estate"] = Triple(a.EndingEstate(), b.EndingEstate());
    nlohmann::json totals;
    // Each estate total is written under its line's key as an a, b and difference triple.
    for (const EstateTotalLine& line : kEstateTotalLines)
        totals[line.key] = Triple(a.Total(line.member), b.Total(line.member));
    j["estate_totals"] = totals;
    if (withSimulation) {
        nlohmann::json simulation = {
            {"a", SimulationJson(a)}, {"b", SimulationJson(b)}, {"difference", nullptr}};
        const std::optional<double> sa = FundedShare(a);
        const std::optional<double> sb = FundedShare(b);
        // Percentile differences are paired by index, so they are written only when both funded
        // shares exist and both summaries list the same number of percentiles; otherwise
        // "difference" stays null.
        if (sa && sb && a.summary.percentiles.size() == b.summary.percentiles.size()) {
            nlohmann::json percentiles = nlohmann::json::array();
            for (std::size_t i = 0; i < a.summary.percentiles.size(); ++i) {
                percentiles.push_back(
                    {{"percentile", a.summary.percentiles[i].percentile},
                     {"estate", (b.summary.percentiles[i].estate - a.summary.percentiles[i].estate).ToDouble()}});
            }
            // Rounding to six places removes float noise: 0.9 - 0.85 gives 0.05000000000000004 in
            // double arithmetic, and here it is written as 0.05.
            simulation["difference"] = {{"funded_share", RoundHalfAway(*sb - *sa, 6)},
                                        {"estate_percentiles", percentiles}};
        }
        j["simulation"] = simulation;
    }
    return j;
}

}  // namespace

CompareCommand::CompareCommand(CLI::App& app) {
    command_ = app.add_subcommand(
        "compare",
        "Calculate two plans and show them side by side: year by year, ending estates, estate distributions");
    command_->add_option("A", planA_, "The first plan (.kel or XML)")->required();
    command_->add_option("B", planB_, "The second plan; differences are B minus A")->required();
    command_->add_option("--today", today_, "The date the calculations take as today (YYYY-MM-DD)");
    command_->add_option("--format", format_, "Output: text or json")->check(CLI::IsMember({"text", "json"}));
    command_->add_option("--trials", trials_, "Also simulate both plans with this many trials")
        ->check(CLI::Range(1, 32767));
    command_->add_option("--seed", seed_, "Random seed of both simulations (default: each plan's, or 123)")
        ->check(CLI::Range(-32768, 32767));
    command_
        ->add_option(
            "--threads", threads_,
            "Worker threads for the simulations' trials (default: one per core); the results are the "
            "same for any number")
        ->check(CLI::Range(1, 1024));
    command_
        ->add_option(
            "--answer", answer_,
            "How message boxes are answered: ok, or cancel (the first box offering Cancel stops that plan)")
        ->check(CLI::IsMember({"ok", "cancel"}));
    AddLawOption(*command_, law_);
    // The dollars option switches every amount in both outputs to today's dollars.
    AddDollarsOption(*command_, dollars_,
                     "each plan's divided by its own cost of living index, a simulation's trials by the inflation "
                     "each drew");
}

int CompareCommand::Run() {
    bool clockOk = true;
    const std::unique_ptr<Clock> clock = MakeClock(today_, clockOk);
    // A bad --today ends the command with the usage code before any plan is read; MakeClock has
    // already printed the reason.
    if (!clockOk) return kExitUsage;
    const HeadlessHost::Policy policy = AnswerPolicy(answer_);
    // The option check allows only text or json, so anything other than "text" means JSON.
    const bool text = format_ == "text";

    PlanSide a;
    a.label = "A";
    a.path = planA_;
    PlanSide b;
    b.label = "B";
    b.path = planB_;
    // Both plans are calculated under the same --law.
    a.law = law_;
    b.law = law_;
    const bool todays = WantsTodaysDollars(dollars_);
    const int rcA = CalculateSide(a, *clock, text, policy, todays);
    // Only an unreadable file ends the command early; if A stops, B is still calculated and both
    // are printed.
    if (rcA == kExitUnreadable) return rcA;
    const int rcB = CalculateSide(b, *clock, text, policy, todays);
    if (rcB == kExitUnreadable) return rcB;

    // Giving --trials at all is what turns the simulations on.
    const bool withSimulation = trials_.has_value();
    if (withSimulation) {
        SimulateSide(a, *clock, trials_, seed_, threads_, todays);
        SimulateSide(b, *clock, trials_, seed_, threads_, todays);
    }

    if (text) {
        PrintText(std::cout, a, b, todays);
    } else {
        nlohmann::json j = CompareJson(a, b, withSimulation);
        // In JSON, "complete" also requires both simulations to have completed when they were
        // asked for.
        bool complete = a.outcome.complete && b.outcome.complete;
        if (withSimulation) complete = complete && a.simulationComplete && b.simulationComplete;
        j["complete"] = complete;
        j["dollars"] = todays ? "today" : "nominal";
        std::cout << j.dump(2) << "\n";
    }
    // Any stop, whether from the checks, the calculation or a simulation, gives kExitStopped, yet
    // the output has already been printed.
    bool complete = rcA == kExitCompleted && rcB == kExitCompleted;
    if (withSimulation) complete = complete && a.simulationComplete && b.simulationComplete;
    return complete ? kExitCompleted : kExitStopped;
}

}  // namespace kel::cli
