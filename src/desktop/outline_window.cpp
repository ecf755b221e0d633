/*
 * The outline window of the main window's work area: it holds the plan in memory, the calculation
 * session and the export session, passes command work to OutlineCommands, and serves as that
 * object's window port for data entry, the busy cursor, progress and result windows. File commands
 * go through DoFileCommand by mode number. Open reads into a separate Plan that TakeLoadedPlan
 * swaps in, and New, Save, Save As to the plan's own format and a successful Open all end in
 * CommonEnding, which rebuilds the outline panel. Each calculation makes FormDisplay result
 * windows; their arrangement is remembered by result name and replayed by CascadeWindows. The
 * graph share and the today's-dollars choice are read at construction and written back to the
 * results window's section of the settings file.
 */
#include "desktop/outline_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "desktop/comparison_window.h"
#include "desktop/data_entry_dialog.h"
#include "desktop/export_session.h"
#include "desktop/main_window.h"
#include "desktop/outline_panel.h"
#include "desktop/print_preview.h"
#include "desktop/results_window.h"
#include "desktop/window_placement.h"
#include "engine/payout_funding.h"
#include "engine/plan_results.h"
#include "files/plan_archive.h"
#include "files/xml_plan.h"
#include "model/outline.h"
#include "model/registry.h"
#include "present/shell_rules.h"

namespace kel {

namespace {

// Used both as the widget's object name and as the key under which the window's placement is saved
// and restored.
const char* const kWindowName = "FormOutline";
// Where the results windows' splitter position is kept: "GraphShare", the graph's share of the
// height in thousandths.
const char* const kResultsWindowName = "FormDisplay";
const char* const kGraphShareKey = "GraphShare";
// Kept beside GraphShare in the same section, written as the text "true" or "false" and read back
// as a boolean.
const char* const kTodaysDollarsKey = "TodaysDollars";
// The caption the calculate button has before any plan is shown.
const char* const kDesignedCalculateCaption = "Calculate Forecast Now With Your Fixed Numbers";
// The window's size when it is made, before the saved placement: 9258 by 6200 twips.
constexpr int kCreationWidth = 9258 / kTwipsPerPixel;
// Both sizes use integer division, so any remainder of a pixel is dropped.
constexpr int kCreationHeight = 6200 / kTwipsPerPixel;

}  // namespace

FormOutline::FormOutline(FormMasterMDI& main) : main_(&main) {
    // The commands and the export session are built over this window's plan and session members,
    // and the window passes itself as the port through which the commands reach the screen.
    commands_ = std::make_unique<OutlineCommands>(plan_, session_, main_->host(), main_->clock(),
                                                  static_cast<OutlineWindowPort&>(*this));
    // The lambdas capture the main window pointer held now rather than main_, so a later
    // SetParentForm does not change where the export session asks for the current folder and file
    // name.
    FormMasterMDI* shell = main_;
    export_ = std::make_unique<ExportSession>(
        plan_, main_->host(), main_->Dialogs(), [shell] { return shell->CurrentFolder(); },
        [shell] { return shell->CurrentFileName(); }, main_);
    // Cleared again in closeEvent, before the main window is told the outline has gone.
    main_->SetExportConnection(export_.get());
    setObjectName(kWindowName);
    // The "tag" property names a window in the shell's lists; result windows carry their title as
    // tag, which ResultWindowFor matches.
    setProperty("tag", QString::fromStdString(kOutlineTag));
    setWindowTitle(QString::fromStdString(kMainCaption));
    // Nothing may be dropped on the outline; only the main window takes a plan file.
    setAcceptDrops(true);
    // Must come before anything below that touches the panel or the calculate button, since
    // BuildBody creates them.
    BuildBody();

    main_->SetPlanChanged(false);
    InitializeParentCollections();
    session_ = CalcSession::StartingOn(main_->clock());
    // Stored as an integer in thousandths, so a saved 600 becomes a share of 0.6; SaveGraphShare
    // writes it back the same way.
    graphShare_ = ReadIniInteger(main_->Placement().Section(kResultsWindowName), kGraphShareKey,
                                 static_cast<int>(kDefaultGraphShare * 1000), main_->SettingsFile()) /
                  1000.0;
    todaysDollars_ = ReadIniBoolean(main_->Placement().Section(kResultsWindowName), kTodaysDollarsKey, "false",
                                    main_->SettingsFile());
    // Both callbacks read the members at call time, so a later change of the dollars setting or a
    // new session is seen without telling the export session again.
    export_->FollowDollars([this] { return todaysDollars_; }, [this] { return session_.DeterministicEndingEstate; });

    QMdiSubWindow* frame = main_->AddChildWindow(this);
    // The size set here is only a starting point; the saved placement restored next may replace
    // it.
    frame->resize(kCreationWidth, kCreationHeight);
    WindowTraits traits;
    traits.isChildWindow = true;
    traits.sizableBorder = true;
    traits.hasMinButton = true;
    traits.hasMaxButton = true;
    RestoreWindowPlacement(*this, kWindowName, traits, main_->Placement());
    // Never smaller than the outline beside a panel that shows all of an account's actions and
    // the calculate button, whatever the saved placement or an arrangement says.
    frame->setMinimumSize(frame->minimumSizeHint());
    // Grows the frame to the minimum in any direction where it is smaller, leaving larger sides
    // alone.
    frame->resize(frame->size().expandedTo(frame->minimumSize()));
    // Whatever minimized or maximized state the frame has is cleared, and it stays hidden until
    // ShowOutlineWindow shows a plan.
    frame->setWindowState(Qt::WindowNoState);
    frame->hide();
}

FormOutline::~FormOutline() = default;

void FormOutline::SetParentForm(FormMasterMDI* main) {
    main_ = main;
    // The Windows menu is only enabled once an outline has a parent form.
    main_->menuWindows()->setEnabled(true);
}

// Null when the widget has not been placed in a sub-window frame.
QMdiSubWindow* FormOutline::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// ---- File commands ------------------------------------------------------------------------------

void FormOutline::TestDataChanged() {
    // Nothing is asked when the plan has no unsaved change. Cancel is reported only through the
    // main window's OperationCancelled flag, which the caller must check and reset, as closeEvent
    // does.
    if (!main_->PlanChanged()) return;
    const int answer = main_->host().ShowMessage(UnsavedChangesPrompt(main_->CurrentFileName()),
                                                 mb::YesNoCancel | mb::Question, kAppTitle);
    switch (DecidePrompt(answer)) {
        case PromptDecision::Save:
            main_->SaveWork();
            break;
        case PromptDecision::Discard:
            break;
        case PromptDecision::Cancel:
            main_->SetOperationCancelled(true);
            break;
    }
}

// The modes of DoFileCommand: 0 saves, 1 saves under a new name, 2 starts a new plan, 3 opens a
// file.
void FormOutline::menuFileNew() { DoFileCommand(2, {}); }
void FormOutline::menuFileOpen(const std::string& path) { DoFileCommand(3, path); }
void FormOutline::menuFileSave(const std::string& path) { DoFileCommand(0, path); }
void FormOutline::menuFileSaveAs(const std::string& path) { DoFileCommand(1, path); }

void FormOutline::DoFileCommand(int mode, std::string path) {
    // A path that arrives wrapped in quote marks is used without them.
    path = StripEnclosingQuotes(path);
    Host& host = main_->host();
    switch (mode) {
        case 0:
            // If saving fails, nothing else happens: the plan stays marked as changed and the
            // outline is not rebuilt.
            if (!main_->SaveWork()) return;
            main_->SetPlanChanged(false);
            CommonEnding();
            return;
        case 1:
            // The XML branch returns without clearing the changed flag or rebuilding, so the plan
            // still counts as unsaved after an XML export.
            if (IsXmlFileName(path)) {
                // The chosen name is the current one from here on, even for an export: a later Save
                // writes the plan's own format under it.
                main_->TakeCurrentPath(path);
                std::string error;
                if (!SavePlanAsXML(plan_, path, &error)) {
                    // The message names the path that XmlExportPath derives from the chosen one,
                    // which is the path reported as not written.
                    host.ShowMessage(PlanWriteFailedMessage(XmlExportPath(path).string(), error), mb::OKOnly,
                                     kAppTitle);
                }
                return;
            }
            // A failed save leaves the plan's name and caption as they were.
            if (!main_->SaveWorkTo(path)) return;
            main_->SetPlanChanged(false);
            main_->NewRecentFile(path);
            CommonEnding();
            return;
        case 2:
            // Order matters: result windows go and the plan is cleared before the remembered
            // arrangement, the session and the export state are reset for the fresh plan.
            ResetDataEntry();
            arrangement_.clear();
            commands_->StartNewSession();
            export_->NewPlan();
            main_->SetCurrentFileName({});
            main_->SetMainCaption(MainCaptionUntitled());
            main_->SetPlanChanged(false);
            ShowLoadedPlan();
            CommonEnding();
            return;
        case 3:
            OpenPlanFile(path);
            return;
        default:
            return;
    }
}

void FormOutline::OpenPlanFile(const std::string& path) {
    Host& host = main_->host();
    std::string text;
    // The text read here is used only to classify the file; an archive is read again below by
    // ReadPlanFile.
    const int kind = ReadPlanFileText(host, path, text);
    if (kind == kPlanFileUnreadable) {
        OpenFailed();
        host.ShowMessage(UnreadableFileMessage(path), mb::OKOnly, kAppTitle);
        return;
    }
    // A file read as an archive but named like an XML file is still opened as XML.
    if (kind == kPlanFileXml || (kind == kPlanFileArchive && IsXmlFileName(path))) {
        OpenXmlPlan(path);
        return;
    }
    if (kind == kPlanFileBase64Xml) {
        OpenFailed();
        host.ShowMessage(NotVersion2FileMessage(path), mb::OKOnly, kAppTitle);
        return;
    }

    ArchiveValue archive;
    if (!ReadPlanFile(archive, path)) return;

    const std::string fileName = SplitPlanPath(path).fileName;
    bool versionMessageShown = false;
    // The flag records that the callback ran, so the no-plan message below appears only when the
    // version test refused the file without calling it.
    const auto hide = [&] {
        versionMessageShown = true;
        OpenFailed();
    };
    if (!CheckArchiveVersion(host, archive, fileName, hide)) {
        // An archive that holds no plan at all is refused without a word by the version test; the
        // user still needs to hear that the file was not opened.
        if (!versionMessageShown) {
            OpenFailed();
            host.ShowMessage(PlanReadFailedMessage(path, "The file holds no plan."), mb::OKOnly, kAppTitle);
        }
        return;
    }

    // The plan is read into a plan of its own and takes the place of the one in memory only once
    // the whole file has been read, so a damaged file leaves the open plan as it was.
    Plan loaded;
    // The loaded plan gets a parameters item before reading, as a new plan does, but its law is
    // not set here, so the one from the file stands.
    loaded.ParametersCollection.AddNewItem(&host);
    std::string error;
    if (!LoadPlanArchive(loaded, archive, &error)) {
        OpenFailed();
        host.ShowMessage(PlanReadFailedMessage(path, error), mb::OKOnly, kAppTitle);
        return;
    }
    // true marks a plan-format file, which keeps its name; see TakeLoadedPlan.
    TakeLoadedPlan(std::move(loaded), path, true);
}

void FormOutline::OpenXmlPlan(const std::string& path) {
    Host& host = main_->host();
    Plan loaded;
    loaded.ParametersCollection.AddNewItem(&host);
    std::string error;
    if (!LoadPlanFromXmlFile(loaded, path, &error)) {
        OpenFailed();
        host.ShowMessage(PlanReadFailedMessage(path, error), mb::OKOnly, kAppTitle);
        return;
    }
    TakeLoadedPlan(std::move(loaded), path, false);
}

void FormOutline::TakeLoadedPlan(Plan loaded, const std::string& path, bool planFile) {
    // The plan in memory is cleared and its result windows discarded before the loaded plan is
    // moved in, so nothing of the old plan stays on screen.
    ResetDataEntry();
    arrangement_.clear();
    plan_ = std::move(loaded);
    // The loaded plan gets fresh, empty shortfall and results objects, so no results count as
    // belonging to it until it is calculated.
    plan_.ShortfallList = std::make_shared<ShortfallList>();
    plan_.PlanResults = std::make_shared<PLANRESULTS>();
    commands_->StartNewSession();
    export_->NewPlan();
    if (planFile) {
        main_->TakeCurrentPath(path);
        // The caption names the file only when the main window kept a file name for the path.
        if (!main_->CurrentFileName().empty()) main_->SetMainCaption(MainCaptionForFile(main_->CurrentFileName()));
    } else {
        // Plans are saved in their own format only: a plan read from XML starts untitled, in the
        // XML file's folder, so Save asks for a name instead of writing the plan format over the XML.
        main_->TakeCurrentPath(path);
        main_->SetCurrentFileName({});
        main_->SetMainCaption(MainCaptionUntitled());
    }
    main_->SetPlanChanged(false);
    main_->NewRecentFile(path);
    main_->menuFileSaveAs()->setEnabled(true);
    ShowLoadedPlan();
    // Focus goes to the calculate button, the usual next step after opening.
    commandCalculate_->setFocus();
    CommonEnding();
}

bool FormOutline::ReadPlanFile(ArchiveValue& archive, const std::string& path) {
    Host& host = main_->host();
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be checked is reported as not found.
    if (!std::filesystem::exists(path, ec)) {
        OpenFailed();
        host.ShowMessage("File not found: \r\n" + path, mb::OKOnly, kAppTitle);
        return false;
    }
    std::string error;
    if (!ReadArchiveFile(archive, path, &error)) {
        OpenFailed();
        host.ShowMessage(PlanReadFailedMessage(path, error), mb::OKOnly, kAppTitle);
        return false;
    }
    return true;
}

void FormOutline::ShowLoadedPlan() {
    main_->menuFileClose()->setEnabled(true);
    main_->menuCommands()->setEnabled(true);
    main_->menuCalculate()->setEnabled(true);
    main_->ShowBannerStrip();
    SetCalculateButton(kCalculateCaption, true, true);
    setWindowTitle(QString::fromStdString(kOutlineCaption));
    // Once set, OpenFailed no longer hides the window, since a plan is on show.
    planLoaded_ = true;
    ShowOutlineWindow();
}

void FormOutline::OpenFailed() {
    // A plan that is open stays on screen; a window made for this Open alone goes out of sight.
    if (planLoaded_) return;
    // Only a window that has never shown a plan is hidden, so an Open that fails after a plan is
    // loaded leaves that plan in view.
    if (QMdiSubWindow* frame = SubWindow()) frame->hide();
}

void FormOutline::CommonEnding() {
    setWindowTitle(QString::fromStdString(kOutlineCaption));
    ResetScrollBars();
    // Save is enabled only while the plan has unsaved changes.
    main_->menuFileSave()->setEnabled(main_->PlanChanged());
    // Cleared so CompareWithPlanFile refuses until the plan is calculated again.
    commands_->CalculationDoneWithCurrentData = false;
    // Must precede BuildOutline so the rebuild selects the first row instead of the last
    // remembered position.
    ResetClickPoint();
    BuildOutline();
    main_->InitializeMonteCarloObject();
    main_->SetResultsStatus(false);
}

void FormOutline::ResetDataEntry() {
    // Result windows go first, then the plan is emptied and given fresh collections as a new plan.
    DiscardResultWindows();
    ClearPlan(plan_);
    InitializeParentCollections();
}

void FormOutline::InitializeParentCollections() {
    plan_.ShortfallList = std::make_shared<ShortfallList>();
    // A new plan is made under today's law; a plan read from a file takes the file's.
    if (Parameters* params = plan_.ParametersCollection.AddNewItem(&main_->host())) params->Law = TaxLaw::Current;
    plan_.PlanResults = std::make_shared<PLANRESULTS>();
}

void FormOutline::DiscardResultWindows() { commands_->DiscardResultWindows(); }

void FormOutline::ShowOutlineWindow() {
    if (QMdiSubWindow* frame = SubWindow()) {
        frame->show();
        // Showing the frame alone would leave another sub-window active, so the outline is made
        // the active one.
        main_->MdiArea()->setActiveSubWindow(frame);
    }
    show();
}

void FormOutline::closeEvent(QCloseEvent* event) {
    // A second close after the window has unloaded goes through without asking again.
    if (unloaded_) {
        event->accept();
        return;
    }
    TestDataChanged();
    // The flag is reset here so the next command does not see a stale cancel.
    if (main_->OperationCancelled()) {
        main_->SetOperationCancelled(false);
        event->ignore();
        return;
    }
    unloaded_ = true;
    main_->SetPlanChanged(false);
    // The placement is kept only while the window shows its ordinary size, before results.
    if (commandCalculate_->text().toStdString() == kCalculateCaption && commandCalculate_->isEnabled()) {
        SaveWindowPlacement(*this, kWindowName, main_->Placement());
    }
    if (printer_) printer_->hide();
    SaveGraphShare();
    main_->SetExportConnection(nullptr);
    main_->FormOutlineUnloaded();
    event->accept();
}

// Every drag over the outline is refused, whatever setAcceptDrops allows.
void FormOutline::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }

// ---- The body -------------------------------------------------------------------------------------

void FormOutline::BuildBody() {
    // The panel owns the tree, the action rows and the calculate button; the window keeps pointers
    // to them for its own use.
    panel_ = new OutlinePanel(this);
    outlineTree_ = panel_->tree();
    pictureControls_ = panel_->actionPanel();
    commandCalculate_ = panel_->calculateButton();
    // This caption stays only until a plan is shown, when ShowLoadedPlan sets kCalculateCaption.
    commandCalculate_->setText(QString::fromLatin1(kDesignedCalculateCaption));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);

    connect(commandCalculate_, &QPushButton::clicked, this, [this] { CommandCalculate_Click(); });
    // Button, double click, Enter and Delete in the panel all arrive here as an index into the
    // panel's actions.
    connect(panel_, &OutlinePanel::actionRequested, this, [this](int index) { cmdDoNow_Click(index); });
    // Each selection change refreshes the main window's do-now entries from the panel's new action
    // list.
    connect(panel_, &OutlinePanel::selectionChanged, this, [this] { OfferDoNowEntries(); });
}

void FormOutline::SetCalculateButton(const std::string& caption, bool enabled, bool visible) {
    commandCalculate_->setText(QString::fromStdString(caption));
    commandCalculate_->setEnabled(enabled);
    commandCalculate_->setVisible(visible);
}

void FormOutline::BuildOutline() {
    // The rebuild selects a row, and the panel's selectionChanged offers its do-now entries.
    panel_->Rebuild(plan_);
}

void FormOutline::OfferDoNowEntries() {
    // The main window's "Change Outline Details" mirrors the panel's actions.
    std::vector<std::string> texts;
    for (const OutlineAction& action : panel_->actions()) texts.push_back(action.Text);
    // The menu entries use the same indexes as the panel's actions, so both paths reach
    // cmdDoNow_Click with the same meaning.
    main_->SetDoNowEntries(texts, [this](int index) { cmdDoNow_Click(index); });
}

void FormOutline::ResetScrollBars() {
    // Both scroll bars return to the start before the outline is rebuilt.
    outlineTree_->horizontalScrollBar()->setValue(0);
    outlineTree_->verticalScrollBar()->setValue(0);
}

void FormOutline::ResetClickPoint() { panel_->ResetClickPoint(); }

// ---- Calculation and actions ------------------------------------------------------------------------

void FormOutline::menuCalculateNow() { commands_->menuCalculateNow(); }
void FormOutline::menuMonteCarloSimulation() { commands_->menuMonteCarloSimulation(); }
void FormOutline::CommandCalculate_Click() {
    // The caption on show decides, as the user reads it.
    if (CalculateButtonRunsSimulation(commandCalculate_->text().toStdString())) {
        menuMonteCarloSimulation();
    } else {
        menuCalculateNow();
    }
}

void FormOutline::cmdDoNow_Click(int index) {
    // Copies are taken, so what the command receives stays fixed even if the panel rebuilds while
    // it runs.
    const std::vector<OutlineAction> actions = panel_->actions();
    // An index outside the current list, such as -1 or one left from an older list, is ignored.
    if (index < 0 || index >= static_cast<int>(actions.size())) return;
    const OutlineSelection selection = panel_->selection();
    commands_->cmdDoNow(selection, actions[static_cast<std::size_t>(index)].Tag, panel_->location().Text);
}

int FormOutline::WizardDisplayForClasses(PlanObject& object, int pageOption) {
    return commands_->WizardDisplayForClasses(object, pageOption);
}

void FormOutline::ResetCalulationDisplay() { commands_->ResetCalulationDisplay(); }
void FormOutline::SetupMonteCarloResultsWindow() { commands_->SetupMonteCarloResultsWindow(); }
void FormOutline::SetTrialRunner(TrialRunner runner) { commands_->Runner = std::move(runner); }

FormDisplay* FormOutline::ResultWindowFor(const std::string& title) const {
    for (const QPointer<FormDisplay>& window : resultWindows_) {
        // Frames already destroyed leave null QPointers, which are skipped; the first live window
        // whose tag equals the title wins.
        if (window && window->property("tag").toString().toStdString() == title) return window;
    }
    return nullptr;
}

// ---- The window side of the commands -------------------------------------------------------------------

int FormOutline::ShowDataEntry(PlanObject& object, int pageOption, MonteCarloPageValues& values) {
    // When a data-entry hook has been set, it replaces the dialog entirely and the tax switches
    // option is not passed.
    if (dataEntry_) return dataEntry_(object, pageOption, values);
    DataEntryOptions options;
    options.taxSwitches = &session_.TaxSwitches;
    // The dialog gets the session's tax switches through the options, so changes made there land
    // in the session.
    return RunDataEntry(main_, plan_, object, pageOption, main_->host(), main_->clock(), &values,
                        main_->SettingsFile().string(), &options);
}

bool FormOutline::PlanChanged() const { return main_->PlanChanged(); }
void FormOutline::SetPlanChanged(bool changed) { main_->SetPlanChanged(changed); }

void FormOutline::SetCommandEnabled(MainCommand command, bool enabled) {
    QAction* action = nullptr;
    switch (command) {
        case MainCommand::FileSave: action = main_->menuFileSave(); break;
        case MainCommand::FileSaveAs: action = main_->menuFileSaveAs(); break;
        case MainCommand::Commands: action = main_->menuCommands(); break;
        case MainCommand::Calculate: action = main_->menuCalculate(); break;
        case MainCommand::MonteCarlo: action = main_->menuMonteCarlo(); break;
        case MainCommand::ShowHide: action = main_->menuShowHide(); break;
        case MainCommand::Cascade: action = main_->menuCascade(); break;
        case MainCommand::MinimizeAll: action = main_->menuMinimizeAll(); break;
        case MainCommand::RestoreAll: action = main_->menuRestoreAll(); break;
        case MainCommand::PrintSelected: action = main_->menuPrintSelected(); break;
        case MainCommand::PrintPreview: action = main_->menuPrintPreview(); break;
        case MainCommand::PrintAllVisible: action = main_->menuPrintAllVisible(); break;
        case MainCommand::ExportSelected: action = main_->menuExportSelected(); break;
        case MainCommand::ExportAllVisible: action = main_->menuExportAllVisible(); break;
    }
    // A command with no matching case leaves action null and nothing changes.
    if (action != nullptr) action->setEnabled(enabled);
}

void FormOutline::SetCalculateButton(const std::string& caption, bool enabled) {
    // Calls from the commands always leave the button visible.
    SetCalculateButton(caption, enabled, true);
}

void FormOutline::SetBusy(bool busy) {
    // Balanced: the commands raise and lower it in pairs, and nothing is left behind.
    if (busy) {
        // Example: two raises set the wait cursor once; two lowers restore it only on the second;
        // a lower with the count at zero is ignored.
        if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0) {
        if (--busy_ == 0) QApplication::restoreOverrideCursor();
    }
}

void FormOutline::ShowBannerByState() { main_->ShowBannerStrip(); }

void FormOutline::ShowProgressWindow(bool simulation) {
    // The start time is kept for ShowMonteCarloWindow, which reports the simulation's run time
    // from it.
    runStarted_ = std::chrono::steady_clock::now();
    main_->LoadProgressWindow(simulation);
}
void FormOutline::HideProgressWindow() { main_->UnloadProgressWindow(); }
void FormOutline::DoEvents() { QApplication::processEvents(); }

// CreateResultWindows lists the outline itself first among its entries, so more than one is
// needed.
bool FormOutline::HasResultWindows() const { return main_->ResultWindowCount() > 1; }

ResultsContext FormOutline::MakeResultsContext() {
    ResultsContext context;
    // The context holds pointers to this window's members and lambdas that read them when called,
    // so result windows see the current plan, session and settings.
    context.plan = &plan_;
    context.host = &main_->host();
    context.clock = &main_->clock();
    context.session = &session_;
    FormMasterMDI* main = main_;
    context.fileName = [main] { return main->CurrentFileName(); };
    context.calculationDoneWithCurrentData = [this] { return commands_->CalculationDoneWithCurrentData; };
    context.resultWindowsClosing = [main] { return main->ResultWindowsClosing(); };
    context.visibilityChanged = [main](FormDisplay* window, bool shown) { main->ResultWindowShownChanged(window, shown); };
    context.exportIt = [this](FormDisplay* window) {
        const SeriesChecks checks = window->Checks();
        ExportedWindow exported{window->ResultName(),
                                GraphSeriesTicks{checks.balance, checks.additions, checks.deletions, checks.payout}};
        // The export is marked complete only when the plan has results and their calculation is
        // complete.
        return export_->ExportWindow(exported, plan_.PlanResults && plan_.PlanResults->CalculationIsComplete())
            .IsCompleted();
    };
    context.printer = &Printer();
    context.graphShare = &graphShare_;
    context.todaysDollars = [this] { return todaysDollars_; };
    context.setTodaysDollars = [this](bool on) { SetTodaysDollars(on); };
    return context;
}

void FormOutline::SetTodaysDollars(bool on) {
    // Setting the same value again writes nothing and tells no window.
    if (todaysDollars_ == on) return;
    todaysDollars_ = on;
    WriteIniString(main_->Placement().Section(kResultsWindowName), kTodaysDollarsKey, on ? "true" : "false",
                   main_->SettingsFile());
    // Each live result window and the comparison window, if any, redraw to follow the new setting.
    for (const QPointer<FormDisplay>& window : resultWindows_)
        if (window) window->FollowDollarsSetting();
    if (comparison_) comparison_->FollowDollarsSetting();
}

FormComparison* FormOutline::ComparisonWindow() const { return comparison_.data(); }

void FormOutline::CompareWithPlanFile(const std::string& path) {
    // Comparing needs results made from the current data; CommonEnding clears that flag after each
    // file command.
    if (!commands_->CalculationDoneWithCurrentData || !plan_.PlanResults) {
        main_->host().ShowMessage(kCalculateBeforeComparing, mb::OKOnly | mb::Information, kAppTitle);
        return;
    }
    ComparisonContext context;
    context.plan = &plan_;
    context.session = &session_;
    context.host = &main_->host();
    context.clock = &main_->clock();
    FormMasterMDI* main = main_;
    context.fileName = [main] { return main->CurrentFileName(); };
    context.todaysDollars = [this] { return todaysDollars_; };
    context.setTodaysDollars = [this](bool on) { SetTodaysDollars(on); };
    context.printer = &Printer();
    context.exportTables = [this](const std::string& title, const std::string& heading,
                                  const std::vector<std::pair<std::string, ResultTable>>& tables) {
        return export_->ExportTables(title, {heading}, tables).IsCompleted();
    };
    auto window = std::make_unique<FormComparison>(std::move(context));
    // If the comparison fails, the new window is dropped and any comparison already on show stays.
    if (!window->ComparePlanFile(path)) return;
    // One comparison at a time: the newest takes the place of the last.
    CloseComparison();
    // Ownership passes to the Qt parent set by AddChildWindow; comparison_ only tracks the window.
    comparison_ = window.release();
    QMdiSubWindow* frame = main_->AddChildWindow(comparison_);
    // The frame is 900 by 700 pixels, or smaller where the work area is smaller.
    frame->resize(std::min(900, main_->MdiArea()->width()), std::min(700, main_->MdiArea()->height()));
    frame->show();
    comparison_->show();
    main_->MdiArea()->setActiveSubWindow(frame);
}

void FormOutline::CloseComparison() {
    if (!comparison_) return;
    // The frame is the sub-window when there is one, otherwise the comparison itself; it is
    // deleted later so any event still being handled can finish.
    QWidget* frame = comparison_->parentWidget() ? comparison_->parentWidget() : comparison_.data();
    frame->hide();
    frame->deleteLater();
    comparison_.clear();
}

void FormOutline::CreateResultWindows(const std::vector<std::string>& titles) {
    // The windows of an earlier calculation go first (their arrangement is remembered).
    UnloadResultWindows();

    std::vector<ResultWindowEntry> entries;
    // The outline itself heads the list, so result window indexes in the list start at one.
    entries.push_back({this, kOutlineTag, false, true});
    for (const std::string& title : titles) {
        auto* window = new FormDisplay(MakeResultsContext());
        window->setWindowTitle(QString::fromStdString(title));
        window->setProperty("tag", QString::fromStdString(title));
        QMdiSubWindow* frame = main_->AddChildWindow(window);
        const bool simulation = title == kMonteCarloSimulationTitle;
        if (simulation) {
            // Waits, hidden and out of the ShowHide list, until a simulation has results.
            const QSize area = main_->MdiArea()->size();
            // The hidden simulation window is centred in the work area, clamped at zero when it is
            // larger than the area.
            frame->move(std::max(0, (area.width() - frame->width()) / 2), std::max(0, (area.height() - frame->height()) / 2));
            frame->hide();
            // The index is the entry's position in the list: with titles A and the simulation, the
            // outline is 0, A is 1 and the simulation is 2.
            monteCarloWindowIndex_ = static_cast<int>(entries.size());
        } else {
            window->DisplayCalculations(title);
            frame->show();
            window->show();
        }
        resultWindows_.emplace_back(window);
        // The simulation's entry is neither listed nor shown until ShowMonteCarloWindow lists it.
        entries.push_back({window, title, !simulation, !simulation});
    }
    main_->SetResultWindows(entries);
    main_->SetResultsStatus(true);
    main_->SetRunTime("calculation", session_.LastCalculationSeconds);
}

void FormOutline::SaveGraphShare() const {
    WriteIniString(main_->Placement().Section(kResultsWindowName), kGraphShareKey,
                   std::to_string(static_cast<int>(graphShare_ * 1000 + 0.5)), main_->SettingsFile());
}

void FormOutline::RememberArrangement() {
    const QMdiSubWindow* active = main_->MdiArea()->activeSubWindow();
    for (const QPointer<FormDisplay>& window : resultWindows_) {
        if (!window) continue;
        auto* frame = qobject_cast<QMdiSubWindow*>(window->Frame());
        if (frame == nullptr) continue;
        WindowArrangement& kept = arrangement_[window->ResultName()];
        kept.state = frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
        // A minimized or maximized window keeps its last normal geometry, so restoring it later
        // puts it back where the user had it.
        kept.geometry = kept.state == Qt::WindowNoState ? frame->geometry() : kept.geometry;
        // A window first seen in a minimized or maximized state has no normal geometry yet and
        // takes its current one.
        if (kept.geometry.isEmpty()) kept.geometry = frame->geometry();
        kept.shown = window->IsShown();
        kept.active = frame == active;
    }
}

void FormOutline::CascadeWindows() {
    QMdiArea* area = main_->MdiArea();
    QMdiSubWindow* toFront = nullptr;
    QMdiSubWindow* combined = nullptr;
    bool rearranged = false;
    for (const QPointer<FormDisplay>& window : resultWindows_) {
        // The simulation window is left out, since it stays hidden until a simulation has results.
        if (!window || window->ResultName() == kMonteCarloSimulationTitle) continue;
        auto* frame = qobject_cast<QMdiSubWindow*>(window->Frame());
        if (frame == nullptr) continue;
        if (window->ResultName() == kCombinedYearlyResultsTitle) combined = frame;
        const auto kept = arrangement_.find(window->ResultName());
        // Windows without a remembered arrangement keep wherever the shell placed them.
        if (kept == arrangement_.end()) continue;
        // The user's arrangement of the last results, window by window.
        rearranged = true;
        frame->setGeometry(kept->second.geometry);
        if (kept->second.state != Qt::WindowNoState) frame->setWindowState(kept->second.state);
        if (!kept->second.shown) window->HideWindow();
        if (kept->second.active) toFront = frame;
    }
    // Only when no window had a remembered arrangement does the default layout apply.
    if (!rearranged) {
        // First results of this plan: the others in a cascade, the household's combined results
        // in front over the whole work area, where its graph and table can be read at once.
        CascadeInside(*area, combined);
        if (combined != nullptr) {
            // The area as it is once the cascade is in place, without scroll bars.
            combined->setGeometry(QRect(QPoint(0, 0), WorkAreaSize(*area)));
            toFront = combined;
        }
    }
    // A hidden window is never made active, even if it was active when remembered.
    if (toFront != nullptr && !toFront->isHidden()) {
        area->setActiveSubWindow(toFront);
        toFront->raise();
    }
}

void FormOutline::PrintWindows(const std::vector<PrintableWindow*>& windows) {
    std::vector<std::string> tags;
    for (PrintableWindow* printable : windows) {
        // The outline and result windows go into one combined print document; any other printable
        // window prints itself.
        if (printable == this) {
            tags.push_back(kOutlineTag);
        } else if (auto* display = dynamic_cast<FormDisplay*>(printable)) {
            tags.push_back(display->ResultName());
        } else {
            printable->PrintIt(false);
        }
    }
    // Nothing is sent to the printer when only other windows were chosen.
    if (!tags.empty()) Printer().PrintIt(WindowsPrintDocument(MakeResultsContext(), tags), false);
}

void FormOutline::UnloadResultWindows() {
    // Must come before the windows go, as it reads their frames.
    RememberArrangement();
    // The comparison shows the results that go now.
    CloseComparison();
    main_->UnloadResultWindows();
    main_->SetResultsStatus(false);
    resultWindows_.clear();
    // -1 marks that no simulation window is listed.
    monteCarloWindowIndex_ = -1;
}

void FormOutline::ShowMonteCarloWindow() {
    FormDisplay* window = ResultWindowFor(kMonteCarloSimulationTitle);
    // Nothing happens when there are no result windows from a calculation.
    if (window == nullptr) return;
    window->DisplayCalculations(kMonteCarloSimulationTitle);
    // The run time counts from the last ShowProgressWindow call.
    main_->SetRunTime("simulation",
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - runStarted_).count());
    main_->SetResultWindowListed(monteCarloWindowIndex_, true);
    window->ShowWindow();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->Frame())) main_->MdiArea()->setActiveSubWindow(frame);
    window->setFocus();
}

void FormOutline::HideMonteCarloWindow() {
    FormDisplay* window = ResultWindowFor(kMonteCarloSimulationTitle);
    if (window == nullptr) return;
    window->HideWindow();
    // The window also leaves the ShowHide list, as when it was made.
    main_->SetResultWindowListed(monteCarloWindowIndex_, false);
}

// ---- Print and export ----------------------------------------------------------------------------------

FormPrinter& FormOutline::Printer() {
    // Made on first use and kept; closeEvent hides it but does not delete it.
    if (!printer_) {
        // One print window for the plan's windows, a window of its own that goes with the outline.
        printer_ = new FormPrinter(main_->host(), this);
        // Although it is a child of the outline, the window flag gives it a top-level window of
        // its own.
        printer_->setWindowFlag(Qt::Window, true);
        printer_->hide();
    }
    return *printer_;
}

void FormOutline::PrintIt(bool preview) { PrintOutline(MakeResultsContext(), Printer(), preview); }

// The outline is always exported as complete, unlike result windows, which depend on the
// calculation.
bool FormOutline::ExportIt() { return export_->ExportWindow(ExportedWindow{kOutlineTitle, {}}, true).IsCompleted(); }

}  // namespace kel
