// kelvandrum-cli: calculate, check, show and convert plans without the desktop.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/cli_common.h"
#include "cli/compare_command.h"
#include "cli/dollars.h"
#include "present/todays_dollars.h"
#include "cli/export_command.h"
#include "cli/plan_source.h"
#include "cli/report.h"
#include "cli/simulation_report.h"
#include "cli/solve_command.h"
#include "present/result_tables.h"
#include "cli/tax_law_option.h"
#include "core/clock.h"
#include "core/formats.h"
#include "core/version.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/plan_results.h"
#include "files/xml_plan.h"
#include "model/outline.h"
#include "model/registry.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"

namespace kel::cli {
namespace {

// Options shared by calc and simulate; calc never sets trials, seed or threads and simulate has no
// --out, so each runner reads only its own fields.
struct CalcOptions {
    std::string plan;
    std::string today;
    std::string format = "text";
    std::string answer = "ok";
    std::string out;
    std::string dollars = "nominal";  // or "today"
    // simulate only
    std::optional<int> trials;
    std::optional<int> seed;
    int threads = 0;  // 0: one per core
    std::string law;  // --law; empty: the plan's own
};

// Loads the plan, applies --law, checks and calculates once, then reports in the chosen format,
// converting to today's dollars only when asked.
int RunCalc(const CalcOptions& o) {
    bool clockOk = true;
    const std::unique_ptr<Clock> clock = MakeClock(o.today, clockOk);
    if (!clockOk) return kExitUsage;
    // Checked before the plan is loaded, so a CSV request without a folder fails at once with the
    // usage code.
    if (o.format == "csv" && o.out.empty()) {
        std::cerr << "kelvandrum-cli: --format csv needs --out DIR\n";
        return kExitUsage;
    }

    HeadlessHost host(AnswerPolicy(o.answer));
    // Only text output prints messages as they arrive; the JSON report includes them from
    // host.Messages(), and CSV output does not print them.
    if (o.format == "text") host.SetMessageListener(&PrintMessageToStderr, nullptr);

    Plan plan;
    if (const int rc = LoadPlan(o.plan, plan, host); rc != kExitCompleted) return rc;
    ApplyLawOption(plan, o.law);

    // When the checks fail no calculation runs, and the default-constructed outcome is what gets
    // reported.
    CalcOutcome outcome;
    if (PreCalculationChecks(plan, host)) {
        CalcSession session = CalcSession::ForPlan(*clock, *plan.Params());
        outcome = CalculateOnce(plan, session, host, *clock);
    }

    // The index is read after the calculation, which fills in a start year or a rate left empty.
    std::optional<CostOfLivingIndex> index;
    if (WantsTodaysDollars(o.dollars)) index = CostOfLivingIndex::ForPlan(plan);
    // A null pointer tells the reports to keep nominal amounts.
    const CostOfLivingIndex* todays = index ? &*index : nullptr;
    if (o.format == "json") {
        std::cout << CalcReportJson(plan, outcome, host.Messages(), todays).dump(2) << "\n";
    } else if (o.format == "csv") {
        std::string error;
        // A CSV write failure returns 3, the same code as an unreadable plan.
        if (!WriteCalcCsv(o.out, plan, outcome, error, todays)) {
            std::cerr << "kelvandrum-cli: " << error << "\n";
            return kExitUnreadable;
        }
    } else {
        PrintCalcReport(std::cout, plan, outcome, todays);
    }
    // The full report is still produced before the stopped code is returned.
    return outcome.complete ? kExitCompleted : kExitStopped;
}

// A plain calculation for the target value, then the trials of a simulation.
int RunSimulate(const CalcOptions& o) {
    bool clockOk = true;
    const std::unique_ptr<Clock> clock = MakeClock(o.today, clockOk);
    if (!clockOk) return kExitUsage;
    // The plain run shows its messages; the simulation each warning of its trials once.
    HeadlessHost host(AnswerPolicy(o.answer));
    if (o.format == "text") host.SetMessageListener(&PrintMessageToStderr, nullptr);

    Plan plan;
    if (const int rc = LoadPlan(o.plan, plan, host); rc != kExitCompleted) return rc;
    ApplyLawOption(plan, o.law);
    // Failing the checks skips both the plain run and the trials; JSON output still gets a report
    // with an empty outcome, text output only the messages already printed.
    if (!PreCalculationChecks(plan, host)) {
        if (o.format == "json") {
            CalcOutcome none;
            std::cout << CalcReportJson(plan, none, host.Messages()).dump(2) << "\n";
        }
        return kExitStopped;
    }
    Parameters& params = *plan.Params();
    // Trials and seed are settled in the parameters before the session is built from them.
    ChooseTrialsAndSeed(params, o.trials, o.seed);

    CalcSession session = CalcSession::ForPlan(*clock, params);
    const CalcOutcome plain = CalculateOnce(plan, session, host, *clock);
    // The && short-circuits: trials run only after a complete plain calculation, and complete is
    // false if either stopped.
    const bool complete = plain.complete && SimulateCalculatedPlan(plan, session, host, *clock, o.threads);
    // In today's dollars each trial's ending estate is divided by the index of the inflation that
    // trial drew, and the target by the plan's own index of the ending estate's year.
    const bool todays = WantsTodaysDollars(o.dollars);
    // Built from the plan after the plain run; with nominal dollars it is not used.
    const CostOfLivingIndex index = CostOfLivingIndex::ForPlan(plan);
    // The target is converted with the index of the year the plain run's ending estate falls in,
    // so trials and target are in the same dollars.
    const Currency target = todays ? index.InTodaysDollars(session.DeterministicEndingEstate,
                                                           EndingEstateYear(plan, plain))
                                   : session.DeterministicEndingEstate;
    // real holds the converted results as a separate object; mc refers to whichever set, converted
    // or the plan's own, is graded and reported.
    MonteCarlo real;
    if (todays) real = SimulationInTodaysDollars(PlanMonteCarlo(plan));
    MonteCarlo& mc = todays ? real : PlanMonteCarlo(plan);
    // The grid is filled against the target before the summary and tables read it.
    mc.PopulateMonteCarloGrid(host, target);
    const SimulationSummary summary = SummarizeSimulation(mc);

    if (o.format == "json") {
        nlohmann::json j;
        j["plan"] = {{"title", params.Title}, {"start_year", params.PlanCalculationStartYear}};
        j["plan"]["tax_law"] = TaxLawWord(plan);
        j["complete"] = complete;
        j["trials"] = params.Trials;
        j["seed"] = params.Seed;
        // trials_run can be fewer than trials when the simulation stopped early.
        j["trials_run"] = mc.ResultsCount();
        j["target"] = target.ToDouble();
        j["dollars"] = todays ? "today" : "nominal";
        nlohmann::json probability = nlohmann::json::array();
        const ResultTable probabilityRows = ProbabilityTable(mc);
        // The loop starts at index 1, leaving each table's first row out of the JSON array.
        for (std::size_t i = 1; i < probabilityRows.size(); ++i) probability.push_back(CellTexts(probabilityRows[i]));
        j["probability"] = probability;
        nlohmann::json histogram = nlohmann::json::array();
        const ResultTable histogramRows = HistogramTable(mc);
        for (std::size_t i = 1; i < histogramRows.size(); ++i) histogram.push_back(CellTexts(histogramRows[i]));
        j["histogram"] = histogram;
        j["funded_every_year"] = FundedEveryYearJson(summary);
        j["estate_percentiles"] = EstatePercentilesJson(summary);
        j["messages"] = MessagesJson(host.Messages());
        std::cout << j.dump(2) << "\n";
    } else {
        std::cout << PlanHeading(plan) << "\n";
        std::cout << TaxLawLine(plan) << "\n";
        std::cout << "Monte Carlo Simulation: " << mc.ResultsCount() << " of " << params.Trials << " trials, seed "
                  << params.Seed << (complete ? "" : " (stopped before its end)") << "\n";
        if (todays) std::cout << SimulationTodaysDollarsNote(index) << "\n";
        std::cout << "Ending value without uncertainties (Target): " << FormatMoney(target) << "\n\n";
        // With no finished trials only the heading lines and the target are printed.
        if (mc.ResultsCount() > 0) {
            PrintSimulationSummary(std::cout, summary);
            std::cout << "\n";
            PrintTable(std::cout, ProbabilityTable(mc));
            std::cout << "\nHistogram\n";
            PrintTable(std::cout, HistogramTable(mc));
        }
    }
    return complete ? kExitCompleted : kExitStopped;
}

// Uses the host's default answer policy; exit 0 when the checks pass, 1 when not, or the load code
// when the plan cannot be loaded.
int RunCheck(const std::string& path) {
    HeadlessHost host;
    host.SetMessageListener(&PrintMessageToStderr, nullptr);
    Plan plan;
    if (const int rc = LoadPlan(path, plan, host); rc != kExitCompleted) return rc;
    const bool ok = PreCalculationChecks(plan, host);
    std::cout << (ok ? "The plan passed the checks made before a calculation.\n"
                     : "The plan did not pass the checks made before a calculation.\n");
    return ok ? kExitCompleted : kExitStopped;
}

int RunShow(const std::string& path) {
    HeadlessHost host;
    host.SetMessageListener(&PrintMessageToStderr, nullptr);
    Plan plan;
    if (const int rc = LoadPlan(path, plan, host); rc != kExitCompleted) return rc;
    // Each outline level indents two spaces: a node at level 3 starts after six.
    for (const OutlineNode& n : BuildOutlineNodes(plan)) std::cout << std::string(2 * n.Level, ' ') << n.Text << "\n";
    return kExitCompleted;
}

int RunConvert(const std::string& in, const std::string& out) {
    HeadlessHost host;
    host.SetMessageListener(&PrintMessageToStderr, nullptr);
    Plan plan;
    if (const int rc = LoadPlan(in, plan, host); rc != kExitCompleted) return rc;
    std::string reason;
    // The output format follows OUT's name, as the convert help text states; a save failure prints
    // the reason and returns 3.
    if (!SavePlanFile(out, plan, reason)) {
        std::cerr << "kelvandrum-cli: " << out << ": " << reason << "\n";
        return kExitUnreadable;
    }
    // An XML export takes its name in lower case, so the file written may not be the one named.
    const std::string written = IsXmlFileName(out) ? XmlExportPath(out).string() : out;
    std::cout << "Wrote " << written << "\n";
    return kExitCompleted;
}

}  // namespace
}  // namespace kel::cli

// Registers every subcommand, parses the arguments and runs the chosen one, mapping parse errors
// to 2 and escaped exceptions to 3.
int main(int argc, char** argv) {
    using namespace kel::cli;
    // Titles come from plan files, which anybody may have written: nothing printed may steer the terminal.
    const EscapedOutput escapedOut(std::cout);
    const EscapedOutput escapedErr(std::cerr);
    CLI::App app{"Kelvandrum: household retirement and estate planning, without the desktop."};
    // --version prints the tool name with the version text and exits through the parse handler
    // below.
    app.set_version_flag("--version", std::string("kelvandrum-cli ") + kel::kVersionText);
    // Exactly one subcommand must be given; giving none or two makes parsing fail with the usage
    // code.
    app.require_subcommand(1);

    // calc and simulate each get their own CalcOptions, so a value parsed for one cannot leak into
    // the other.
    CalcOptions calc;
    auto* calcCmd = app.add_subcommand("calc", "Check the plan and calculate it once");
    calcCmd->add_option("PLAN", calc.plan, "A .kel plan file or an XML plan")->required();
    calcCmd->add_option("--today", calc.today, "The date the calculation takes as today (YYYY-MM-DD)");
    calcCmd->add_option("--format", calc.format, "Output: text, json or csv")
        ->check(CLI::IsMember({"text", "json", "csv"}));
    calcCmd->add_option("--answer", calc.answer, "How message boxes are answered: ok, or cancel (the first box offering Cancel stops the run)")
        ->check(CLI::IsMember({"ok", "cancel"}));
    calcCmd->add_option("--out", calc.out, "Folder for --format csv");
    AddLawOption(*calcCmd, calc.law);
    AddDollarsOption(*calcCmd, calc.dollars, "divided by the cost of living index of their year");

    CalcOptions sim;
    auto* simCmd = app.add_subcommand("simulate", "Calculate once for the target, then run a Monte Carlo simulation");
    simCmd->add_option("PLAN", sim.plan, "A .kel plan file or an XML plan")->required();
    simCmd->add_option("--today", sim.today, "The date the calculation takes as today (YYYY-MM-DD)");
    AddLawOption(*simCmd, sim.law);
    // Trials range from 1 to 32767 and the seed from -32768 to 32767; values outside these ranges
    // fail parsing with exit 2.
    simCmd->add_option("--trials", sim.trials, "Number of trials (default: the plan's, or 1000)")->check(CLI::Range(1, 32767));
    simCmd->add_option("--seed", sim.seed, "Random seed (default: the plan's, or 123)")->check(CLI::Range(-32768, 32767));
    // Left unset, threads stays 0, meaning one per core; an explicit value must be 1 to 1024.
    simCmd->add_option("--threads", sim.threads, "Worker threads for the trials (default: one per core); the results are the same for any number")
        ->check(CLI::Range(1, 1024));
    simCmd->add_option("--format", sim.format, "Output: text or json")->check(CLI::IsMember({"text", "json"}));
    simCmd->add_option("--answer", sim.answer, "How message boxes are answered: ok or cancel")->check(CLI::IsMember({"ok", "cancel"}));
    AddDollarsOption(*simCmd, sim.dollars,
                     "each trial's ending estate divided by the cost of living index of the inflation it drew");

    std::string checkPath;
    auto* checkCmd = app.add_subcommand("check", "Run the checks made before a calculation");
    checkCmd->add_option("PLAN", checkPath, "A .kel plan file or an XML plan")->required();

    std::string showPath;
    auto* showCmd = app.add_subcommand("show", "Print the plan as an outline");
    showCmd->add_option("PLAN", showPath, "A .kel plan file or an XML plan")->required();

    std::string convertIn, convertOut;
    auto* convertCmd = app.add_subcommand("convert", "Convert between .kel and XML (by OUT's extension)");
    convertCmd->add_option("IN", convertIn, "The plan to read")->required();
    convertCmd->add_option("OUT", convertOut, "The file to write: .xml for XML, anything else a .kel plan file")->required();

    // These constructors register their own subcommands on app, so they must run before parse.
    ExportCommand exportCmd(app);
    CompareCommand compareCmd(app);
    SolveCommand solveCmd(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, version or error message; help and version give 0, and any
        // other parse failure is reported as 2.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    try {
        // Only one of these tests can hold after a successful parse, as exactly one subcommand is
        // required.
        if (*calcCmd) return RunCalc(calc);
        if (*simCmd) return RunSimulate(sim);
        if (*checkCmd) return RunCheck(checkPath);
        if (*showCmd) return RunShow(showPath);
        if (*convertCmd) return RunConvert(convertIn, convertOut);
        if (exportCmd.Chosen()) return exportCmd.Run();
        if (compareCmd.Chosen()) return compareCmd.Run();
        if (solveCmd.Chosen()) return solveCmd.Run();
    } catch (const std::exception& e) {
        // Exit 1 means a check or the user stopped the run; a failure of the program itself is not that.
        std::cerr << "kelvandrum-cli: internal error: " << e.what() << "\n";
        // Any std::exception a runner lets out becomes exit 3 after an internal-error line on
        // standard error.
        return kExitUnreadable;
    }
    // Reached only if no subcommand reports being chosen; the usage code is returned.
    return 2;
}
