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

// The figures of one plan that the comparison shows.
struct PlanSide {
    std::string label;  // "A" or "B"
    std::string path;
    std::string law;  // --law; empty: the plan's own
    Plan plan;
    std::unique_ptr<HeadlessHost> host;
    // What the plain calculation leaves for the simulation (its target and tax-law switches).
    std::optional<CalcSession> session;
    CalcOutcome outcome;
    // The combined results by calendar year (a completed calculation only).
    std::map<int, YearlyDataRecord> years;
    EstateGraphTotals totals;
    // With --trials.
    bool simulated = false;
    bool simulationComplete = false;
    int trials = 0;
    int seed = 0;
    int trialsRun = 0;
    SimulationSummary summary;

    // Only a calculation that reached its end has an ending estate and estate totals to compare.
    std::optional<Currency> EndingEstate() const {
        return outcome.complete ? std::optional<Currency>(outcome.endingEstate) : std::nullopt;
    }
    std::optional<Currency> Total(Currency EstateGraphTotals::*member) const {
        return outcome.complete ? std::optional<Currency>(totals.*member) : std::nullopt;
    }
};

void PrintLabelledMessage(const RecordedMessage& m, void* context) {
    std::cerr << static_cast<const PlanSide*>(context)->label << ": [" << m.title << "] " << m.text << "\n";
}

// Reads, checks and calculates one plan; its figures are taken before any simulation.
int CalculateSide(PlanSide& side, const Clock& clock, bool printMessages, HeadlessHost::Policy policy) {
    side.host = std::make_unique<HeadlessHost>(policy);
    if (printMessages) side.host->SetMessageListener(&PrintLabelledMessage, &side);
    if (const int rc = LoadPlan(side.path, side.plan, *side.host); rc != kExitCompleted) return rc;
    ApplyLawOption(side.plan, side.law);
    if (!PreCalculationChecks(side.plan, *side.host)) return kExitStopped;
    side.session = StartSession(*side.plan.Params(), clock);
    side.outcome = CalculateOnce(side.plan, *side.session, *side.host, clock);
    if (side.outcome.complete && side.plan.PlanResults) {
        PLANRESULTS& results = *side.plan.PlanResults;
        const auto& data = results.CombinedYearlyData();
        for (int i = 1; i <= results.LastYearIndex() && i < static_cast<int>(data.size()); ++i)
            side.years[data[static_cast<std::size_t>(i)].CurrentYear] = data[static_cast<std::size_t>(i)];
        side.totals = results.EstateTotals();
    }
    return side.outcome.complete ? kExitCompleted : kExitStopped;
}

// The simulation of a calculated plan, after its plain calculation as in `simulate`.
void SimulateSide(PlanSide& side, const Clock& clock, std::optional<int> trials, std::optional<int> seed,
                  int threads) {
    if (!side.outcome.complete || !side.session) return;
    Parameters& params = *side.plan.Params();
    ChooseTrialsAndSeed(params, trials, seed);
    side.simulated = true;
    side.trials = params.Trials;
    side.seed = params.Seed;
    side.simulationComplete = SimulateCalculatedPlan(side.plan, *side.session, *side.host, clock, threads);
    const MonteCarlo& results = PlanMonteCarlo(side.plan);
    side.trialsRun = results.ResultsCount();
    side.summary = SummarizeSimulation(results);
}

std::optional<Currency> EstatePercentileOf(const PlanSide& side, int percentile) {
    for (const EstatePercentile& p : side.summary.percentiles)
        if (p.percentile == percentile) return p.estate;
    return std::nullopt;
}

std::optional<double> FundedShare(const PlanSide& side) {
    const FundedEveryYear& f = side.summary.funding;
    if (f.trials <= 0) return std::nullopt;
    return static_cast<double>(f.funded) / f.trials;
}

// A difference of two shares in percentage points, one decimal where it needs one: "+5 points",
// "-2.5 points", "0 points".
std::string PointsText(double difference) {
    const double points = RoundHalfAway(difference * 100.0, 1);
    char buf[32];
    if (points == std::floor(points)) {
        std::snprintf(buf, sizeof buf, "%+.0f", points);
    } else {
        std::snprintf(buf, sizeof buf, "%+.1f", points);
    }
    std::string text = points == 0 ? std::string("0") : std::string(buf);
    return text + " points";
}

// Columns separated by two blanks, the first left-aligned and the others right-aligned.
void PrintColumns(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> width;
    for (const auto& row : rows) {
        if (width.size() < row.size()) width.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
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
    if (!side.outcome.ran) return "no calculations were performed";
    return side.outcome.complete ? "calculation complete" : "calculation stopped before its end";
}

std::set<int> AllYears(const PlanSide& a, const PlanSide& b) {
    std::set<int> years;
    for (const auto& [year, record] : a.years) years.insert(year);
    for (const auto& [year, record] : b.years) years.insert(year);
    return years;
}

const YearlyDataRecord* YearOf(const PlanSide& side, int year) {
    const auto it = side.years.find(year);
    return it == side.years.end() ? nullptr : &it->second;
}

// A caption, both amounts and their difference; a blank for an amount a plan does not have.
std::vector<std::string> MoneyRow(const std::string& caption, std::optional<Currency> a,
                                  std::optional<Currency> b) {
    return {caption, a ? FormatMoney(*a) : "", b ? FormatMoney(*b) : "", a && b ? FormatMoney(*b - *a) : ""};
}

void PrintText(std::ostream& out, const PlanSide& a, const PlanSide& b) {
    out << "Comparing two plans; differences are B minus A.\n";
    for (const PlanSide* side : {&a, &b})
        out << side->label << ": " << PlanHeading(side->plan) << " (" << side->path << "), " << StatusText(*side)
            << ", " << TaxLawLine(side->plan) << ".\n";

    out << "\nYear by year\n";
    std::vector<std::vector<std::string>> rows = {{"Year", "A End Balance", "A Net Payout", "B End Balance",
                                                   "B Net Payout", "End Balance B - A", "Net Payout B - A"}};
    for (int year : AllYears(a, b)) {
        const YearlyDataRecord* ra = YearOf(a, year);
        const YearlyDataRecord* rb = YearOf(b, year);
        std::vector<std::string> row = {std::to_string(year)};
        for (const YearlyDataRecord* r : {ra, rb}) {
            row.push_back(r ? FormatMoney(r->YearsEndingBalance) : "");
            row.push_back(r ? FormatMoney(r->YearsNetPayout) : "");
        }
        row.push_back(ra && rb ? FormatMoney(rb->YearsEndingBalance - ra->YearsEndingBalance) : "");
        row.push_back(ra && rb ? FormatMoney(rb->YearsNetPayout - ra->YearsNetPayout) : "");
        rows.push_back(std::move(row));
    }
    if (rows.size() == 1) rows.push_back({"(no years)"});
    PrintColumns(out, rows);

    out << "\nEnding estate and estate distribution\n";
    rows = {{"", "A", "B", "B - A"}};
    rows.push_back(MoneyRow("Ending estate of the principals:", a.EndingEstate(), b.EndingEstate()));
    for (const EstateTotalLine& line : kEstateTotalLines)
        rows.push_back(MoneyRow(line.caption, a.Total(line.member), b.Total(line.member)));
    PrintColumns(out, rows);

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
    rows = {{"", "A", "B", "B - A"}};
    const std::optional<double> sa = FundedShare(a);
    const std::optional<double> sb = FundedShare(b);
    rows.push_back({"Funded every year, share of trials:",
                    sa ? FormatShareOfTrials(a.summary.funding.funded, a.summary.funding.trials) : "",
                    sb ? FormatShareOfTrials(b.summary.funding.funded, b.summary.funding.trials) : "",
                    sa && sb ? PointsText(*sb - *sa) : ""});
    for (int p : kEstatePercentiles)
        rows.push_back(MoneyRow("Final estate, " + Ordinal(p) + " percentile:", EstatePercentileOf(a, p),
                                EstatePercentileOf(b, p)));
    out << "\n";
    PrintColumns(out, rows);
}

nlohmann::json OptionalAmount(std::optional<Currency> c) {
    return c ? nlohmann::json(c->ToDouble()) : nlohmann::json(nullptr);
}

nlohmann::json Triple(std::optional<Currency> a, std::optional<Currency> b) {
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
    j["start_year"] =
        side.years.empty() ? nlohmann::json(nullptr) : nlohmann::json(side.years.begin()->first);
    j["end_year"] = side.years.empty() ? nlohmann::json(nullptr) : nlohmann::json(side.years.rbegin()->first);
    j["messages"] = side.host ? MessagesJson(side.host->Messages()) : nlohmann::json::array();
    return j;
}

nlohmann::json SimulationJson(const PlanSide& side) {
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
    auto figures = [](const YearlyDataRecord* r) -> nlohmann::json {
        if (r == nullptr) return nullptr;
        return {{"end_balance", r->YearsEndingBalance.ToDouble()}, {"net_payout", r->YearsNetPayout.ToDouble()}};
    };
    for (int year : AllYears(a, b)) {
        const YearlyDataRecord* ra = YearOf(a, year);
        const YearlyDataRecord* rb = YearOf(b, year);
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
    for (const EstateTotalLine& line : kEstateTotalLines)
        totals[line.key] = Triple(a.Total(line.member), b.Total(line.member));
    j["estate_totals"] = totals;
    if (withSimulation) {
        nlohmann::json simulation = {
            {"a", SimulationJson(a)}, {"b", SimulationJson(b)}, {"difference", nullptr}};
        const std::optional<double> sa = FundedShare(a);
        const std::optional<double> sb = FundedShare(b);
        if (sa && sb && a.summary.percentiles.size() == b.summary.percentiles.size()) {
            nlohmann::json percentiles = nlohmann::json::array();
            for (std::size_t i = 0; i < a.summary.percentiles.size(); ++i) {
                percentiles.push_back(
                    {{"percentile", a.summary.percentiles[i].percentile},
                     {"estate", (b.summary.percentiles[i].estate - a.summary.percentiles[i].estate).ToDouble()}});
            }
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
}

int CompareCommand::Run() {
    bool clockOk = true;
    const std::unique_ptr<Clock> clock = MakeClock(today_, clockOk);
    if (!clockOk) return kExitUsage;
    const HeadlessHost::Policy policy = AnswerPolicy(answer_);
    const bool text = format_ == "text";

    PlanSide a;
    a.label = "A";
    a.path = planA_;
    PlanSide b;
    b.label = "B";
    b.path = planB_;
    a.law = law_;
    b.law = law_;
    const int rcA = CalculateSide(a, *clock, text, policy);
    if (rcA == kExitUnreadable) return rcA;
    const int rcB = CalculateSide(b, *clock, text, policy);
    if (rcB == kExitUnreadable) return rcB;

    const bool withSimulation = trials_.has_value();
    if (withSimulation) {
        SimulateSide(a, *clock, trials_, seed_, threads_);
        SimulateSide(b, *clock, trials_, seed_, threads_);
    }

    if (text) {
        PrintText(std::cout, a, b);
    } else {
        nlohmann::json j = CompareJson(a, b, withSimulation);
        bool complete = a.outcome.complete && b.outcome.complete;
        if (withSimulation) complete = complete && a.simulationComplete && b.simulationComplete;
        j["complete"] = complete;
        std::cout << j.dump(2) << "\n";
    }
    bool complete = rcA == kExitCompleted && rcB == kExitCompleted;
    if (withSimulation) complete = complete && a.simulationComplete && b.simulationComplete;
    return complete ? kExitCompleted : kExitStopped;
}

}  // namespace kel::cli
