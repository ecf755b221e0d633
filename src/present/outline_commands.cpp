/*
 * Runs the outline window's commands through OutlineWindowPort. A do-now action goes through
 * RunOutlineAction, with a callback that shows the data-entry dialog, and any plan change marks
 * the results stale through ResetCalulationDisplay. menuCalculateNow runs PreCalculationChecks,
 * then Runner or a CalculationRunner, then builds the result windows or the Monte Carlo window.
 * After a successful run caption_ switches to kSimulateCaption, and CommandCalculate reads it to
 * choose the simulation. mcValues_ is shared by reference with the Monte Carlo page, and
 * CalculationDoneWithCurrentData lets a repeat calculation be skipped.
 */
#include "present/outline_commands.h"

#include "model/registry.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"

namespace kel {

namespace {

const std::string kNoCalculation = "Terminating the calculation now. No calculations were performed.";

}  // namespace

bool PreCalculationChecks(Plan& plan, Host& host) {
    // The checks short-circuit in this order, and the shared termination message follows only
    // these three; a failed joint-owner check returns false without it.
    if (!CheckUniqueTitles(plan, host) || !CheckMissingReferences(plan, host) || !CheckValueRanges(plan, host)) {
        host.ShowMessage(kNoCalculation, mb::Exclamation, kAppTitle);
        return false;
    }
    if (!CheckJointOwners(plan, host)) return false;
    // Missing parameters are only reported once every other check has passed.
    if (plan.Params() == nullptr) {
        host.ShowMessage("You have not entered any parameters for your forecast.\n" + kNoCalculation, mb::Exclamation,
                         kAppTitle);
        return false;
    }
    return true;
}

bool CalculateButtonRunsSimulation(const std::string& caption) { return caption == kSimulateCaption; }

CommandStates CommandsAfterResultsStale() {
    // Save follows PlanChanged, which a stale result always comes with.
    return {{MainCommand::Calculate, true},
            {MainCommand::FileSaveAs, true},
            {MainCommand::Commands, true},
            {MainCommand::FileSave, true}};
}

CommandStates CommandsWhileCalculating() { return {{MainCommand::Calculate, false}, {MainCommand::MonteCarlo, false}}; }

CommandStates CommandsAfterResultWindowsMade() {
    return {{MainCommand::ExportSelected, true}, {MainCommand::ExportAllVisible, true},
            {MainCommand::PrintSelected, true},  {MainCommand::PrintPreview, true},
            {MainCommand::PrintAllVisible, true}, {MainCommand::ShowHide, true},
            {MainCommand::Cascade, true},        {MainCommand::MinimizeAll, true},
            {MainCommand::RestoreAll, true}};
}

CommandStates CommandsAfterResultWindowsGone() {
    return {{MainCommand::ExportAllVisible, false}, {MainCommand::PrintAllVisible, false},
            {MainCommand::ShowHide, false},        {MainCommand::Cascade, false},
            {MainCommand::MinimizeAll, false},     {MainCommand::RestoreAll, false},
            {MainCommand::Calculate, true},        {MainCommand::MonteCarlo, false}};
}

OutlineCommands::OutlineCommands(Plan& plan, CalcSession& session, Host& host, const Clock& clock,
                                 OutlineWindowPort& window)
    : plan_(plan), host_(host), clock_(clock), window_(window), session_(session) {}

void OutlineCommands::StartNewSession() {
    const Parameters* p = plan_.Params();
    // With no parameters, both tax switches are read as false.
    session_ = CalcSession::StartingOn(clock_, p != nullptr && p->TaxAct2001RescindedAtSunsetYear,
                                       p != nullptr && p->TaxAct2003RescindedAtSunsetYear);
    // A new session forgets the Monte Carlo page values and any earlier calculation or simulation
    // state.
    mcValues_ = MonteCarloPageValues{};
    CalculationDoneWithCurrentData = false;
    MonteCarloTrialMode = false;
}

void OutlineCommands::Apply(const CommandStates& states) {
    for (const auto& [command, enabled] : states) window_.SetCommandEnabled(command, enabled);
}

int OutlineCommands::WizardDisplayForClasses(PlanObject& object, int pageOption) {
    window_.SetBusy(true);
    // The dialog receives mcValues_ by reference, so whatever the Monte Carlo page edits stays in
    // this object.
    MonteCarloPageValues& values = mcValues_;
    const int code = kel::WizardDisplayForClasses(plan_, object, pageOption, [&](PlanObject& o, int page) {
        // Busy is cleared before the modal dialog opens. It is cleared again after the exchange in
        // case no window was shown.
        window_.SetBusy(false);
        return window_.ShowDataEntry(o, page, values);
    });
    window_.SetBusy(false);
    return code;
}

ActionOutcome OutlineCommands::cmdDoNow(const OutlineSelection& selection, const std::string& tag,
                                        const std::string& location) {
    window_.SetBusy(true);
    MonteCarloPageValues& values = mcValues_;
    const ActionOutcome out = RunOutlineAction(plan_, selection, tag, location, host_, [&](PlanObject& o, int page) {
        window_.SetBusy(false);
        return window_.ShowDataEntry(o, page, values);
    });
    window_.SetBusy(false);
    // Only a changed plan discards the results; the Save entry follows the window's flag either
    // way.
    if (out.PlanChanged) ResetCalulationDisplay();
    window_.SetCommandEnabled(MainCommand::FileSave, window_.PlanChanged());
    return out;
}

void OutlineCommands::ResetCalulationDisplay() {
    window_.SetBusy(true);
    // The plan is marked changed first; then the discard's command states disable MonteCarlo, and
    // CommandsAfterResultsStale re-enables Calculate, Save and the rest.
    window_.SetPlanChanged(true);
    DiscardResultWindows();
    CalculationDoneWithCurrentData = false;
    window_.RebuildOutline();
    caption_ = kCalculateCaption;
    window_.SetCalculateButton(caption_, true);
    window_.ShowBannerByState();
    Apply(CommandsAfterResultsStale());
    window_.SetBusy(false);
}

void OutlineCommands::DiscardResultWindows() {
    window_.UnloadResultWindows();
    Apply(CommandsAfterResultWindowsGone());
}

void OutlineCommands::CreateResultWindows() {
    window_.CreateResultWindows(SplitResultTitles(ListResultTitles(plan_)));
    Apply(CommandsAfterResultWindowsMade());
}

void OutlineCommands::SetupMonteCarloResultsWindow() {
    // Without collected trials there is nothing to show, so the window stays as it is.
    if (!plan_.MonteCarloResults || plan_.MonteCarloResults->ResultsCount() == 0) return;
    window_.ShowMonteCarloWindow();
}

Outcome OutlineCommands::RunTrials(bool monteCarloTrialMode) {
    // A simulation's trials run on every core; the runner keeps the host on this thread and calls
    // the window back when "Show histogram after each trial" is ticked.
    CalculationRunner runner(plan_, session_, host_, clock_);
    // The window callback is installed only when the runner reaches the trial loop.
    runner.MonteCarloTrialMode = monteCarloTrialMode;
    runner.SetupMonteCarloResultsWindow = [this] { SetupMonteCarloResultsWindow(); };
    return runner.RunCalculationTrials();
}

bool OutlineCommands::RunCalculation() {
    // The guard resets CalculationBusy on every return, including the early return when a check
    // fails.
    struct Busy {
        bool& flag;
        ~Busy() { flag = false; }
    } busy{CalculationBusy};
    CalculationBusy = true;

    if (!PreCalculationChecks(plan_, host_)) return false;
    // A Runner set from outside replaces the plan's own runner, so tests can script outcomes.
    const Outcome run = Runner ? Runner(MonteCarloTrialMode) : RunTrials(MonteCarloTrialMode);
    // A failure inside the engine is not the user's stop: say what it was rather than end silently.
    if (run.IsFailed() && !run.Reason().empty())
        host_.ShowMessage("Object error: " + run.Reason(), mb::Critical, kAppTitle);
    // Both a stop and a failure return false, so the caller treats them alike.
    return run.IsCompleted();
}

void OutlineCommands::menuCalculateNow() {
    window_.SetCalculateButton(caption_, false);
    Apply(CommandsWhileCalculating());
    // The iteration state is reset even when the calculation below is skipped.
    PlanMonteCarlo(plan_).InitializeMonteCarloIteration();
    const bool hadResults = window_.HasResultWindows();

    bool ok = true;
    // A deterministic calculation already done on unchanged data is not run again; ok stays true
    // and the result windows are rebuilt.
    if (MonteCarloTrialMode || !CalculationDoneWithCurrentData) {
        window_.ShowProgressWindow(MonteCarloTrialMode);
        window_.DoEvents();
        ok = RunCalculation();
        window_.HideProgressWindow();
        window_.DoEvents();
    }

    if (ok) {
        caption_ = kSimulateCaption;
        window_.SetCommandEnabled(MainCommand::MonteCarlo, true);
        CalculationDoneWithCurrentData = true;
        if (MonteCarloTrialMode) {
            SetupMonteCarloResultsWindow();
        } else {
            // The page's target defaults to the ending estate of this deterministic run.
            mcValues_.TargetValue = session_.DeterministicEndingEstate;
            CreateResultWindows();
            window_.CascadeWindows();
        }
    } else if (MonteCarloTrialMode) {
        // A stopped simulation shows what it collected; the results it started from are still
        // current, so the simulation stays on offer.
        SetupMonteCarloResultsWindow();
        window_.SetCommandEnabled(MainCommand::MonteCarlo, CalculationDoneWithCurrentData);
    } else {
        // hadResults was taken before the run, so the outline is rebuilt only if result windows
        // existed then.
        if (hadResults) {
            window_.HideMonteCarloWindow();
            window_.RebuildOutline();
        }
        // The button offers the calculation again, and so does the menu.
        window_.SetCommandEnabled(MainCommand::Calculate, true);
    }
    window_.SetCalculateButton(caption_, true);
    host_.ClearStopRequest();
}

void OutlineCommands::menuMonteCarloSimulation() {
    Parameters* params = plan_.Params();
    if (params == nullptr) return;
    // Kept so that a cancelled page leaves the values as they were.
    MonteCarloPageValues kept = mcValues_;
    // The page is given the duration of the last calculation.
    mcValues_.LastCalculationSeconds = session_.LastCalculationSeconds;

    const int code = WizardDisplayForClasses(*params, data_entry::MonteCarloPage);
    // Both cancel codes end without a run; CancelRestore has already had the stored form put back
    // by the exchange.
    if (code == data_entry::CancelRestore || code == data_entry::Cancelled) {
        mcValues_ = kept;
        return;
    }
    // A changed page still goes on to the simulation after the plan is marked changed.
    if (code == data_entry::Changed) {
        window_.SetPlanChanged(true);
        window_.SetCommandEnabled(MainCommand::FileSave, true);
    }
    if (code == data_entry::Recalculate) {
        // The reset clears CalculationDoneWithCurrentData, so the deterministic calculation really
        // runs instead of being skipped.
        ResetCalulationDisplay();
        MonteCarloTrialMode = false;
        menuCalculateNow();
        return;
    }
    // Trial mode is set only around this call, so later calculations are deterministic again.
    MonteCarloTrialMode = true;
    menuCalculateNow();
    MonteCarloTrialMode = false;
}

void OutlineCommands::CommandCalculate() {
    // The caption reads kSimulateCaption only after a successful run and goes back to
    // kCalculateCaption on any reset.
    if (CalculateButtonRunsSimulation(caption_)) menuMonteCarloSimulation();
    else menuCalculateNow();
}

}  // namespace kel
