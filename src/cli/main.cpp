// kelvandrum-cli: calculate, check, show and convert plans without the desktop.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/plan_source.h"
#include "cli/report.h"
#include "core/clock.h"
#include "core/formats.h"
#include "core/version.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/plan_results.h"
#include "model/outline.h"
#include "model/registry.h"

namespace kel::cli {
namespace {

constexpr int kExitCompleted = 0;
constexpr int kExitStopped = 1;
constexpr int kExitUsage = 2;
constexpr int kExitUnreadable = 3;

void PrintMessageToStderr(const RecordedMessage& m, void*) {
    std::cerr << "[" << m.title << "] " << m.text << "\n";
}

bool ParseToday(const std::string& text, Date& out) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    const Date date = Date::FromYmd(y, m, d);
    if (!(date.ToYmd() == Ymd{y, m, d}) || y < 1900) return false;
    out = date;
    return true;
}

int Load(const std::string& path, Plan& plan, Host& host) {
    std::string reason;
    const LoadStatus status = LoadPlanFile(path, plan, host, reason);
    if (status == LoadStatus::Ok) return kExitCompleted;
    std::cerr << "kelvandrum-cli: " << path << ": " << reason << "\n";
    return kExitUnreadable;
}

// The checks the desktop runs before a calculation, in its order. False stops the run.
bool PreCalculationChecks(Plan& plan, Host& host) {
    if (!CheckUniqueTitles(plan, host) || !CheckMissingReferences(plan, host)) {
        host.ShowMessage("Terminating the calculation now. No calculations were performed.", mb::Exclamation, kAppTitle);
        return false;
    }
    if (!CheckJointOwners(plan, host)) return false;
    if (plan.Params() == nullptr) {
        host.ShowMessage(
            "You have not entered any parameters for your forecast.\nTerminating the calculation now. No calculations "
            "were performed.",
            mb::Exclamation, kAppTitle);
        return false;
    }
    return true;
}

struct CalcOptions {
    std::string plan;
    std::string today;
    std::string format = "text";
    std::string answer = "ok";
    std::string out;
};

int RunCalc(const CalcOptions& o) {
    std::unique_ptr<Clock> clock;
    if (!o.today.empty()) {
        Date d;
        if (!ParseToday(o.today, d)) {
            std::cerr << "kelvandrum-cli: --today takes a date as YYYY-MM-DD, not \"" << o.today << "\"\n";
            return kExitUsage;
        }
        clock = std::make_unique<FixedClock>(d);
    } else {
        clock = std::make_unique<SystemClock>();
    }
    if (o.format == "csv" && o.out.empty()) {
        std::cerr << "kelvandrum-cli: --format csv needs --out DIR\n";
        return kExitUsage;
    }

    HeadlessHost host(o.answer == "cancel" ? HeadlessHost::Policy::Cancel : HeadlessHost::Policy::Accept);
    if (o.format == "text") host.SetMessageListener(&PrintMessageToStderr, nullptr);

    Plan plan;
    if (const int rc = Load(o.plan, plan, host); rc != kExitCompleted) return rc;

    CalcOutcome outcome;
    if (PreCalculationChecks(plan, host)) {
        const Parameters& params = *plan.Params();
        CalcSession session = CalcSession::StartingOn(*clock, params.TaxAct2001RescindedAtSunsetYear,
                                                      params.TaxAct2003RescindedAtSunsetYear);
        plan.PlanResults = std::make_shared<PLANRESULTS>();
        CalcContext ctx(plan, session, host, *clock);
        host.ShowCalculationProgressControls();
        CalculatePlan(ctx);
        outcome.ran = true;
        outcome.complete = ctx.CalculationIsComplete && !ctx.CalculationCancelled;
        outcome.endingEstate = session.DeterministicEndingEstate;
    }

    if (o.format == "json") {
        std::cout << CalcReportJson(plan, outcome, host.Messages()).dump(2) << "\n";
    } else if (o.format == "csv") {
        std::string error;
        if (!WriteCalcCsv(o.out, plan, outcome, error)) {
            std::cerr << "kelvandrum-cli: " << error << "\n";
            return kExitUnreadable;
        }
    } else {
        PrintCalcReport(std::cout, plan, outcome);
    }
    return outcome.complete ? kExitCompleted : kExitStopped;
}

int RunCheck(const std::string& path) {
    HeadlessHost host;
    host.SetMessageListener(&PrintMessageToStderr, nullptr);
    Plan plan;
    if (const int rc = Load(path, plan, host); rc != kExitCompleted) return rc;
    const bool ok = PreCalculationChecks(plan, host);
    std::cout << (ok ? "The plan passed the checks made before a calculation.\n"
                     : "The plan did not pass the checks made before a calculation.\n");
    return ok ? kExitCompleted : kExitStopped;
}

int RunShow(const std::string& path) {
    HeadlessHost host;
    host.SetMessageListener(&PrintMessageToStderr, nullptr);
    Plan plan;
    if (const int rc = Load(path, plan, host); rc != kExitCompleted) return rc;
    for (const OutlineNode& n : BuildOutlineNodes(plan)) std::cout << std::string(2 * n.Level, ' ') << n.Text << "\n";
    return kExitCompleted;
}

int RunConvert(const std::string& in, const std::string& out) {
    HeadlessHost host;
    host.SetMessageListener(&PrintMessageToStderr, nullptr);
    Plan plan;
    if (const int rc = Load(in, plan, host); rc != kExitCompleted) return rc;
    std::string reason;
    if (!SavePlanFile(out, plan, reason)) {
        std::cerr << "kelvandrum-cli: " << out << ": " << reason << "\n";
        return kExitUnreadable;
    }
    return kExitCompleted;
}

}  // namespace
}  // namespace kel::cli

int main(int argc, char** argv) {
    using namespace kel::cli;
    CLI::App app{"Kelvandrum: household retirement and estate planning, without the desktop."};
    app.set_version_flag("--version", std::string("kelvandrum-cli ") + kel::kVersionText);
    app.require_subcommand(1);

    CalcOptions calc;
    auto* calcCmd = app.add_subcommand("calc", "Check the plan and calculate it once");
    calcCmd->add_option("PLAN", calc.plan, "A .kel plan file or an XML plan")->required();
    calcCmd->add_option("--today", calc.today, "The date the calculation takes as today (YYYY-MM-DD)");
    calcCmd->add_option("--format", calc.format, "Output: text, json or csv")
        ->check(CLI::IsMember({"text", "json", "csv"}));
    calcCmd->add_option("--answer", calc.answer, "How message boxes are answered: ok, or cancel (the first box offering Cancel stops the run)")
        ->check(CLI::IsMember({"ok", "cancel"}));
    calcCmd->add_option("--out", calc.out, "Folder for --format csv");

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

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    try {
        if (*calcCmd) return RunCalc(calc);
        if (*checkCmd) return RunCheck(checkPath);
        if (*showCmd) return RunShow(showPath);
        if (*convertCmd) return RunConvert(convertIn, convertOut);
    } catch (const std::exception& e) {
        std::cerr << "kelvandrum-cli: " << e.what() << "\n";
        return 1;
    }
    return 2;
}
