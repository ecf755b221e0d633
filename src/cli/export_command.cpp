/*
 * Runs the export subcommand: it reads the plan, applies --law, runs the pre-calculation checks
 * and one calculation, then hands the outline to the Excel exporter, plus every results window
 * when the calculation finished. The environment given to the exporter carries the plan's file
 * name, completeness, the today's-dollars choice, the estate graph totals and the plain run's
 * ending estate as simulation target. With --trials a simulation runs afterwards on the same plan
 * and adds one more sheet. The workbook is written even when something stopped, and its sheet
 * names are listed on standard output.
 */
#include "cli/export_command.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/cli_common.h"
#include "cli/dollars.h"
#include "cli/simulation_report.h"
#include "cli/tax_law_option.h"
#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/plan_results.h"
#include "export/excel_exporter.h"
#include "model/registry.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"

namespace kel::cli {

namespace {

// One plain calculation, as the desktop's Calculate command makes it; the estate graph's totals
// stay with the plan results.
bool CalculateForExport(Plan& plan, CalcSession& session, Host& host, const Clock& clock, EstateGraphTotals& totals) {
    PlanMonteCarlo(plan).InitializeMonteCarloIteration();
    const CalcOutcome outcome = CalculateOnce(plan, session, host, clock);
    // When the calculation left no plan results, totals keep whatever the caller passed in.
    if (plan.PlanResults) totals = plan.PlanResults->EstateTotals();
    // Only completeness goes back; the caller uses it to decide whether results windows are
    // exported.
    return outcome.complete;
}

// The results windows a calculation opens, in their order: the combined and estate results, then
// the accounts (annuities, assets, insurance policies, IRAs, pensions). The list ends at the first
// account without a title.
std::vector<std::string> ResultTitles(const Plan& plan) {
    std::vector<std::string> titles = {kCombinedYearlyResultsTitle, kEstatePlanningResultsTitle};
    // Once set, ended stays true, so every account after the first untitled one is skipped even if
    // it has a title: accounts A, (untitled), B give Combined, Estate, A.
    bool ended = false;
    plan.ForEachAccount([&](const Account& account) {
        if (ended || account.Title.empty()) {
            ended = true;
            return;
        }
        titles.push_back(account.Title);
    });
    return titles;
}

}  // namespace

ExportCommand::ExportCommand(CLI::App& app) {
    command_ = app.add_subcommand(
        "export", "Calculate the plan and write the outline and every results window to an .xlsx workbook");
    command_->add_option("PLAN", plan_, "A .kel plan file or an XML plan")->required();
    command_->add_option("OUT", out_, "The workbook to write (.xlsx)")->required();
    command_->add_option("--today", today_, "The date the calculation takes as today (YYYY-MM-DD)");
    command_->add_option("--trials", trials_, "Also run a Monte Carlo simulation of this many trials")
        ->check(CLI::Range(1, 32767));
    command_->add_option("--seed", seed_, "Random seed of the simulation (default: the plan's, or 123)")
        ->check(CLI::Range(-32768, 32767));
    command_->add_option("--answer", answer_,
                         "How message boxes are answered: ok, or cancel (the first box offering Cancel stops the run)")
        ->check(CLI::IsMember({"ok", "cancel"}));
    AddLawOption(*command_, law_);
    command_
        ->add_option("--threads", threads_,
                     "Worker threads for the simulation's trials (default: one per core); the results are the "
                     "same for any number")
        ->check(CLI::Range(1, 1024));
    AddDollarsOption(*command_, dollars_,
                     "the sheets as the desktop's results windows show them with \"Today's dollars\" ticked; the "
                     "journals stay nominal");
}

int ExportCommand::Run() {
    bool clockOk = true;
    // A --today that cannot be read ends the run with the usage code before any plan is opened.
    const std::unique_ptr<Clock> clock = MakeClock(today_, clockOk);
    if (!clockOk) return kExitUsage;

    HeadlessHost host(AnswerPolicy(answer_));
    host.SetMessageListener(&PrintMessageToStderr, nullptr);

    Plan plan;
    if (const int rc = LoadPlan(plan_, plan, host); rc != kExitCompleted) return rc;
    ApplyLawOption(plan, law_);
    // Failing the checks returns before any exporter exists, so nothing is written to OUT.
    if (!PreCalculationChecks(plan, host)) return kExitStopped;

    CalcSession session = CalcSession::ForPlan(*clock, *plan.Params());
    ExportEnvironment environment;
    environment.CurrentFileName = std::filesystem::path(plan_).filename().string();
    const bool complete = CalculateForExport(plan, session, host, *clock, environment.EstateTotals);
    environment.CalculationIsComplete = complete;
    environment.TodaysDollars = WantsTodaysDollars(dollars_);
    // The plain run's ending estate is the simulation target, the same value
    // PopulateMonteCarloGrid receives below.
    environment.SimulationTarget = session.DeterministicEndingEstate;

    // The windows the desktop shows after the calculation, every graph series ticked. A stopped
    // calculation opens no results windows: only the outline goes out.
    std::vector<ExportedWindow> windows = {{kOutlineTitle, {}}};
    if (complete)
        for (const std::string& title : ResultTitles(plan)) windows.push_back({title, {}});

    ExcelExporter exporter(host);
    Outcome exported = ExportAllVisibleWindows(exporter, plan, windows, environment);

    // The simulation runs on the plan itself, so it comes after the plain results were exported.
    bool simulated = true;
    // Runs only when the calculation finished, the plain export succeeded and --trials was given;
    // otherwise simulated stays true and does not affect the exit code.
    if (complete && exported && trials_) {
        // Trial count and seed go into the plan's parameters before the trials read them.
        ChooseTrialsAndSeed(*plan.Params(), trials_, seed_);
        simulated = SimulateCalculatedPlan(plan, session, host, *clock, threads_);
        if (simulated) {
            PlanMonteCarlo(plan).PopulateMonteCarloGrid(host, session.DeterministicEndingEstate);
            // The simulation sheet's outcome replaces the earlier one, so a failed simulation
            // export alone gives exit 1.
            exported = ExportSelectedWindow(exporter, plan, {kMonteCarloSimulationTitle, {}}, environment);
        }
    }

    std::string error;
    // The workbook is written even after a stop, holding whatever sheets were exported; a write
    // failure returns 3, like an unreadable plan.
    if (!exporter.WriteWorkbook(out_, error)) {
        std::cerr << "kelvandrum-cli: " << error << "\n";
        return kExitUnreadable;
    }
    std::cout << "Wrote " << out_ << ":\n";
    for (const auto& sheet : exporter.ActiveWorkbook()->Sheets()) std::cout << "  " << sheet->Name << "\n";
    if (!complete) std::cout << "Calculation stopped before its end; only the outline was exported.\n";
    if (!simulated) std::cout << "The simulation stopped before its end; it was not exported.\n";
    // Exit 0 needs all three: the calculation complete, every export succeeded, and the simulation
    // finished if one was asked for.
    return complete && exported && simulated ? kExitCompleted : kExitStopped;
}

}  // namespace kel::cli
