// The outline window: the child of the main window that holds the plan in memory and performs the
// file commands (New, Open, Save, Save As) that the main window starts. Its body shows the plan as
// an outline with the action panel and the calculate button beside it; every edit and every
// calculation starts here.
//
// The file side (DoFileCommand and everything around it, the unload rules) is kept apart from the
// body (the OutlinePanel) and from the commands, whose decisions live in OutlineCommands; this
// window is their OutlineWindowPort.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/printable_window.h"
#include "engine/calc_context.h"
#include "files/archive.h"
#include "model/plan.h"
#include "present/monte_carlo_page.h"
#include "present/outline_commands.h"

class QLabel;
class QMdiSubWindow;
class QPushButton;
class QTreeWidget;

namespace kel {

class ExportSession;
class FormComparison;
class FormDisplay;
class FormMasterMDI;
class FormPrinter;
class OutlinePanel;
struct ResultsContext;

class FormOutline : public QWidget, public PrintableWindow, private OutlineWindowPort {
    Q_OBJECT
public:
    // Made by the main window when a plan is created or opened: its caption reads "Kelvandrum", the
    // plan is empty (one parameters object), the window sits in the main window's area at its saved
    // placement, in the normal state, hidden until a plan is shown. The session's tax switches are
    // those of today's year.
    explicit FormOutline(FormMasterMDI& main);
    ~FormOutline() override;

    // Also enables the main window's Windows menu.
    void SetParentForm(FormMasterMDI* main);
    FormMasterMDI& ParentForm() const { return *main_; }

    Plan& plan() { return plan_; }
    const Plan& plan() const { return plan_; }
    CalcSession& session() { return session_; }
    // A calculation has run since the plan last changed.
    bool CalculationDoneWithCurrentData() const { return commands_->CalculationDoneWithCurrentData; }
    void SetCalculationDoneWithCurrentData(bool done) { commands_->CalculationDoneWithCurrentData = done; }
    // A New or an Open has succeeded in this window.
    bool PlanLoaded() const { return planLoaded_; }
    QMdiSubWindow* SubWindow() const;

    // ---- File commands ------------------------------------------------------------------------
    // The unsaved-changes prompt: nothing while the plan is unchanged; else Yes saves (SaveWork),
    // No goes on, Cancel sets OperationCancelled.
    void TestDataChanged();
    void menuFileNew();
    void menuFileOpen(const std::string& path);
    void menuFileSave(const std::string& path);
    void menuFileSaveAs(const std::string& path);

    // Discards the results windows, clears the plan and makes the empty plan-wide collections.
    void ResetDataEntry();
    // A new payout sequence, the parameters collection with its one Parameters object, empty
    // persons and accounts, new household results.
    void InitializeParentCollections();
    // Unloads the results windows and sets the menu entries that depend on them.
    void DiscardResultWindows();
    // Shows the window in the main window's area and brings it forward.
    void ShowOutlineWindow();

    // ---- The body ----------------------------------------------------------------------------------
    // Rebuilds the outline from the plan.
    void BuildOutline();
    void ResetScrollBars();
    // The remembered click point back to its default, on the first row.
    void ResetClickPoint();
    QTreeWidget* OutlineTree() const { return outlineTree_; }
    QPushButton* CommandCalculate() const { return commandCalculate_; }
    QWidget* PictureControls() const { return pictureControls_; }
    OutlinePanel* Panel() const { return panel_; }

    // ---- Calculation and actions ---------------------------------------------------------------------
    // The calculate button and the main window's Calculate, Monte Carlo and do-now entries lead
    // here.
    void menuCalculateNow();
    void menuMonteCarloSimulation();
    // Runs action `index` of the panel's list for the selected row.
    void cmdDoNow_Click(int index);
    // The calculate button: the simulation when it offers it, else the calculation.
    void CommandCalculate_Click();
    // The data-entry exchange (1: the object's pages, 2: the Monte Carlo page).
    int WizardDisplayForClasses(PlanObject& object, int pageOption);
    // The plan changed: the results are stale and their windows go.
    void ResetCalulationDisplay();
    void SetupMonteCarloResultsWindow();
    OutlineCommands& Commands() { return *commands_; }
    // The results window of a title, while the result windows exist.
    FormDisplay* ResultWindowFor(const std::string& title) const;

    // The data-entry window: the real dialog unless a test scripts it. It gets the object, the
    // page option and the Monte Carlo page's values and returns the dialog's code.
    using DataEntryWindowFunction = std::function<int(PlanObject&, int pageOption, MonteCarloPageValues&)>;
    void SetDataEntryWindow(DataEntryWindowFunction window) { dataEntry_ = std::move(window); }
    // The calculation runner: the plan's own runner unless replaced.
    void SetTrialRunner(TrialRunner runner);

    // ---- Print and export ------------------------------------------------------------------------------
    // The outline's document (the plan's details) to the printer or the preview.
    void PrintIt(bool preview = false) override;
    // "Print All Visible Windows": the documents of these windows (the outline and results windows)
    // as one print job, in this order; any other window prints on its own.
    void PrintWindows(const std::vector<PrintableWindow*>& windows);
    // The outline's sheet in the workbook.
    bool ExportIt() override;
    // The print window every window of this plan shares.
    FormPrinter& Printer();
    ExportSession& Export() { return *export_; }

    // ---- Today's dollars and the comparison ----------------------------------------------------------
    // The results windows' "Today's dollars" setting, remembered in the settings file; changing it
    // refills every results window and the comparison.
    bool TodaysDollars() const { return todaysDollars_; }
    void SetTodaysDollars(bool on);
    // "Compare With Another Plan...": a "Plan Comparison" window of the plan and the plan file at
    // `path`. The plan's results must be current; the window goes with them.
    void CompareWithPlanFile(const std::string& path);
    FormComparison* ComparisonWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    // 0 Save, 1 Save As, 2 New, 3 Open.
    void DoFileCommand(int mode, std::string path);
    void OpenPlanFile(const std::string& path);
    void OpenXmlPlan(const std::string& path);
    // The plan read from `path` takes the place of the one in memory; `planFile` false for a plan
    // read from XML, which starts untitled.
    void TakeLoadedPlan(Plan loaded, const std::string& path, bool planFile);
    // Notes where the results windows are before they go, so the next results come back there.
    void RememberArrangement();
    void SaveGraphShare() const;
    bool ReadPlanFile(ArchiveValue& archive, const std::string& path);
    // An Open that failed: the plan in memory stays; a window that holds no plan yet is hidden.
    void OpenFailed();
    // A New or an Open succeeded: the plan's menus, the banner and the calculate button come on,
    // and the window shows.
    void ShowLoadedPlan();
    void CommonEnding();
    void SetCalculateButton(const std::string& caption, bool enabled, bool visible);
    void BuildBody();
    void OfferDoNowEntries();
    ResultsContext MakeResultsContext();

    // ---- OutlineWindowPort -------------------------------------------------------------------------
    int ShowDataEntry(PlanObject& object, int pageOption, MonteCarloPageValues& values) override;
    bool PlanChanged() const override;
    void SetPlanChanged(bool changed) override;
    void SetCommandEnabled(MainCommand command, bool enabled) override;
    void RebuildOutline() override { BuildOutline(); }
    void SetCalculateButton(const std::string& caption, bool enabled) override;
    void SetBusy(bool busy) override;
    void ShowBannerByState() override;
    void ShowProgressWindow(bool simulation) override;
    void HideProgressWindow() override;
    void DoEvents() override;
    bool HasResultWindows() const override;
    void CreateResultWindows(const std::vector<std::string>& titles) override;
    void UnloadResultWindows() override;
    void CascadeWindows() override;
    void ShowMonteCarloWindow() override;
    void HideMonteCarloWindow() override;

    FormMasterMDI* main_;
    Plan plan_;
    CalcSession session_;
    std::unique_ptr<OutlineCommands> commands_;
    std::unique_ptr<ExportSession> export_;
    DataEntryWindowFunction dataEntry_;
    bool planLoaded_ = false;
    bool unloaded_ = false;
    int busy_ = 0;

    OutlinePanel* panel_ = nullptr;
    QTreeWidget* outlineTree_ = nullptr;
    QWidget* pictureControls_ = nullptr;
    QPushButton* commandCalculate_ = nullptr;
    QPointer<FormPrinter> printer_;
    std::vector<QPointer<FormDisplay>> resultWindows_;
    struct WindowArrangement {
        QRect geometry;
        Qt::WindowStates state = Qt::WindowNoState;
        bool shown = true;
        bool active = false;
    };
    // By result title; forgotten when another plan is opened or a new one started.
    std::map<std::string, WindowArrangement> arrangement_;
    // The results windows' graph share of their height (their splitters move it).
    double graphShare_ = 0;  // read from the settings when the window is made
    // When the progress window last opened: the simulation's run time for the status bar.
    std::chrono::steady_clock::time_point runStarted_;
    int monteCarloWindowIndex_ = -1;
    // Closes the comparison window, frame and all, when there is one.
    void CloseComparison();
    bool todaysDollars_ = false;  // read from the settings when the window is made
    QPointer<FormComparison> comparison_;
};

}  // namespace kel
