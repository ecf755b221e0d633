// The outline window's commands without the window: the do-now actions with their data-entry
// exchange, marking the results stale, the calculation and the Monte Carlo simulation with their
// checks, and which main-window commands each step enables. The window implements
// OutlineWindowPort; tests drive the same code with a scripted port.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/currency.h"
#include "core/host.h"
#include "core/numbers.h"
#include "core/outcome.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "present/monte_carlo_page.h"
#include "present/outline_actions.h"
#include "present/shell_rules.h"

namespace kel {

// The button runs the simulation exactly when it reads the second caption.
bool CalculateButtonRunsSimulation(const std::string& caption);

// The checks made before every calculation, with their messages: unique titles and missing
// references ("Terminating the calculation now. ..." after either's own message), joint owners,
// and a plan without parameters. False stops the calculation.
bool PreCalculationChecks(Plan& plan, Host& host);

// Main-window commands whose state the outline's commands set.
enum class MainCommand {
    FileSave,
    FileSaveAs,
    Commands,
    Calculate,
    MonteCarlo,
    ShowHide,
    Cascade,
    MinimizeAll,
    RestoreAll,
    PrintSelected,
    PrintPreview,
    PrintAllVisible,
    ExportSelected,
    ExportAllVisible,
};

// What each step enables (true) or disables (false), in this order.
using CommandStates = std::vector<std::pair<MainCommand, bool>>;
CommandStates CommandsAfterResultsStale();      // ResetCalulationDisplay
CommandStates CommandsWhileCalculating();       // start of a calculation or simulation
CommandStates CommandsAfterResultWindowsMade();  // CreateResultWindows
CommandStates CommandsAfterResultWindowsGone();  // DiscardResultWindows

// A run of the calculation runner: completed, stopped by the user, or failed with its reason.
using TrialRunner = std::function<Outcome(bool monteCarloTrialMode)>;

// The window side of the commands.
class OutlineWindowPort {
public:
    virtual ~OutlineWindowPort() = default;

    // The data-entry window, modal; returns its code (43 when closed without one).
    virtual int ShowDataEntry(PlanObject& object, int pageOption, MonteCarloPageValues& values) = 0;

    // Application state and the main window's menus.
    virtual bool PlanChanged() const = 0;
    virtual void SetPlanChanged(bool changed) = 0;
    virtual void SetCommandEnabled(MainCommand command, bool enabled) = 0;

    // The outline itself.
    virtual void RebuildOutline() = 0;
    virtual void SetCalculateButton(const std::string& caption, bool enabled) = 0;
    virtual void SetBusy(bool /*busy*/) {}
    virtual void ShowBannerByState() {}

    // The progress window around a run, and pending events.
    virtual void ShowProgressWindow(bool /*simulation*/) {}
    virtual void HideProgressWindow() {}
    virtual void DoEvents() {}

    // The result windows.
    virtual bool HasResultWindows() const = 0;
    virtual void CreateResultWindows(const std::vector<std::string>& titles) = 0;
    // Unloads the result windows (the command sets the menus).
    virtual void UnloadResultWindows() = 0;
    virtual void CascadeWindows() {}
    // Shows (and fills) the Monte Carlo window and its ShowHide entry; hides both.
    virtual void ShowMonteCarloWindow() = 0;
    virtual void HideMonteCarloWindow() = 0;
};

class OutlineCommands {
public:
    OutlineCommands(Plan& plan, CalcSession& session, Host& host, const Clock& clock, OutlineWindowPort& window);

    // State read by the result windows and the file commands.
    bool CalculationDoneWithCurrentData = false;
    bool MonteCarloTrialMode = false;
    bool CalculationBusy = false;
    const std::string& CalculateCaption() const { return caption_; }

    // What one calculation leaves for the next and for the Monte Carlo page (the window keeps it).
    CalcSession& Session() { return session_; }
    // A new or opened plan: a new session (tax switches of today's year and the plan's acts), no
    // target, no results.
    void StartNewSession();

    // Runs the calculations: the plan's runner (a simulation on every core) unless replaced.
    TrialRunner Runner;

    // The do-now action `tag` on the selection: the action, then the results stale when the plan
    // changed, then the Save entry follows PlanChanged.
    ActionOutcome cmdDoNow(const OutlineSelection& selection, const std::string& tag, const std::string& location);
    // The data-entry exchange through the window's data-entry dialog.
    int WizardDisplayForClasses(PlanObject& object, int pageOption);

    void ResetCalulationDisplay();
    void menuCalculateNow();
    bool RunCalculation();
    void menuMonteCarloSimulation();
    // The calculate button: the simulation when it offers it, else the calculation.
    void CommandCalculate();
    void SetupMonteCarloResultsWindow();
    void CreateResultWindows();
    void DiscardResultWindows();

    // The values the Monte Carlo page started from last time.
    const MonteCarloPageValues& LastMonteCarloValues() const { return mcValues_; }

private:
    void Apply(const CommandStates& states);
    Outcome RunTrials(bool monteCarloTrialMode);

    Plan& plan_;
    Host& host_;
    const Clock& clock_;
    OutlineWindowPort& window_;
    CalcSession& session_;
    std::string caption_ = kCalculateCaption;
    MonteCarloPageValues mcValues_;
};

}  // namespace kel
