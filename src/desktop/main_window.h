// The main window: a multi-document frame that holds every other window (the outline, the
// data-entry window, the progress window, the results windows and the print preview). It owns the
// start-up, the menu bar, the file commands and the unsaved-changes prompt, the recent-file list,
// the ShowHide list, the print and export commands, the Help windows and the orderly end.
//
// It holds no plan: the outline window (FormOutline) holds the plan and performs the file
// operations; this window runs the dialogs and prompts around them.
//
// For the windows built on it:
// - Shell state: CurrentFolder, CurrentFileName, PlanChanged, OperationCancelled, OutlineLoaded,
//   BannerVisible, with their setters.
// - SaveWork, NewRecentFile, FormOutlineUnloaded, InitializeMonteCarloObject, menuDoNowEnabled.
// - The menu entries by their names (menuFileSave(), menuCalculate(), ...): set their enabled and
//   visible states directly. Each also carries its name as the QAction's objectName.
// - SetDoNowEntries fills "Change Outline Details" with the outline's current actions.
// - The ShowHide list: SetResultWindows (index 0 the outline window), SetResultWindowListed,
//   ResultWindowShownChanged, UnloadResultWindows.
// - AddChildWindow puts a window into the multi-document area.
// - Print and export act on windows that implement PrintableWindow; an ExportConnection, when set,
//   opens and closes the workbook around an export command.
// - LoadProgressWindow / UnloadProgressWindow: the progress window, which the GUI host then feeds.
// - Host(), Clock(), Placement(), Dialogs(): what child windows need from their surroundings.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/host.h"
#include "desktop/shell_dialogs.h"
#include "desktop/window_placement.h"
#include "files/archive.h"
#include "present/shell_rules.h"

class QAction;
class QDialog;
class QLabel;
class QToolBar;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace kel {

class ClickablePicture;
class ExportConnection;
class FormOutline;
class PrintableWindow;
class FormProgress;
class GuiHost;

// What the main window takes from its surroundings. Anything left empty gets the program's own:
// a GuiHost, the system clock, the settings file in the user's configuration folder, the folder of
// the executable, and the system's dialogs and browser.
struct ShellEnvironment {
    Host* host = nullptr;
    const Clock* clock = nullptr;
    std::filesystem::path settingsFile;
    // Starts the windows' sections in the settings file: the program's file name without extension.
    std::string appName;
    // Where the bundled samples folder and user guide are looked for (beside it or one level up).
    std::filesystem::path applicationFolder;
    ShellDialogs* dialogs = nullptr;
};

// The settings file in the user's configuration folder: the program's folder is read-only once it
// is installed, so the file cannot live beside the program.
std::filesystem::path DefaultSettingsFile(const std::string& appName);
// The bundled samples folder (beside the program, one level up, or in share/kelvandrum), ending in
// a separator; the program's folder when none is found.
std::string DefaultDataFolder(const std::filesystem::path& applicationFolder);
// The user guide that ships with the program: docs/user-guide.html beside the program or one level
// up; else the copy inside the program, written out to the cache folder.
std::filesystem::path UserGuideFile(const std::filesystem::path& applicationFolder);

// The command line as one text, from the program's arguments joined with single spaces. An
// argument that names an existing file is written relative to the current folder: a path that
// begins with "/" would otherwise be taken for a switch and dropped.
std::string CommandLineFromArguments(const QStringList& arguments);

// A window listed in the ShowHide menu.
struct ResultWindowEntry {
    QWidget* window = nullptr;
    std::string title;
    bool listed = true;  // a visible menu entry
    bool shown = true;   // the window is shown
};

class FormMasterMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit FormMasterMDI(ShellEnvironment environment = {}, QWidget* parent = nullptr);
    ~FormMasterMDI() override;

    // The start-up after the window is made: settings, banner, recent files, placement, the
    // component probe, the rule tables, the disclaimer once, the splash, and the plan named on the
    // command line (switches dropped).
    void StartUp(const std::string& commandLine);

    // ---- Shell state --------------------------------------------------------------------------
    const std::string& CurrentFolder() const { return currentFolder_; }
    void SetCurrentFolder(const std::string& folder) { currentFolder_ = folder; }
    const std::string& CurrentFileName() const { return currentFileName_; }
    void SetCurrentFileName(const std::string& name) { currentFileName_ = name; }
    // Splits a chosen or opened path into CurrentFolder and CurrentFileName.
    void TakeCurrentPath(const std::string& path);
    bool PlanChanged() const { return planChanged_; }
    void SetPlanChanged(bool changed) { planChanged_ = changed; }
    bool OperationCancelled() const { return operationCancelled_; }
    void SetOperationCancelled(bool cancelled) { operationCancelled_ = cancelled; }
    bool OutlineLoaded() const;
    FormOutline* Outline() const;
    bool BannerVisible() const { return bannerVisible_; }
    void SetBannerVisible(bool visible) { bannerVisible_ = visible; }
    // Shows or hides the banner strip by BannerVisible.
    void ShowBannerStrip();
    // "Kelvandrum", "Kelvandrum - [Untitled]" or "Kelvandrum - [" file "]".
    void SetMainCaption(const std::string& caption);

    Host& host() const { return *host_; }
    const Clock& clock() const { return *clock_; }
    const PlacementContext& Placement() const { return placement_; }
    const std::filesystem::path& SettingsFile() const { return placement_.settingsFile; }
    ShellDialogs& Dialogs() const { return *dialogs_; }

    // ---- Public methods of the main window ----------------------------------------------------
    // Saves the plan under the current name (asking for one while the plan is untitled). True when
    // saved; otherwise OperationCancelled stays set, so a command that prompted stops.
    bool SaveWork();
    // Writes the plan to `path` (Save As); the path becomes the current file only once written.
    bool SaveWorkTo(const std::string& path);
    void NewRecentFile(const std::string& path);
    // The outline window went: every other child window goes too, and the menus return to "no plan".
    void FormOutlineUnloaded();
    // Discards the plan's simulation results.
    void InitializeMonteCarloObject();
    void menuDoNowEnabled(bool enabled);
    // The save dialog: the chosen path, or empty when cancelled. The current file changes only when
    // the plan has been written there.
    std::string AskSaveFileName();
    // Writes the plan archive; on success the path becomes the current file and the caption names
    // it; on failure the message names the file and the reason, and name and caption stay.
    bool WritePlanFile(const ArchiveValue& archive, const std::string& path);

    // ---- Menu entries by name ------------------------------------------------------------------
    QAction* menuFileNew() const { return menuFileNew_; }
    QAction* menuFileOpen() const { return menuFileOpen_; }
    QAction* menuFileClose() const { return menuFileClose_; }
    QAction* menuFileSave() const { return menuFileSave_; }
    QAction* menuFileSaveAs() const { return menuFileSaveAs_; }
    QAction* menuFileExit() const { return menuFileExit_; }
    QAction* menuCommands() const;
    QAction* menuCalculate() const { return menuCalculate_; }
    QAction* menuMonteCarlo() const { return menuMonteCarlo_; }
    QAction* menuSustainableSpending() const { return menuSustainableSpending_; }
    QAction* menuCompare() const { return menuCompare_; }
    // "Compare With Another Plan...": asks for a plan file and opens the comparison with it.
    void menuCompare_Click();
    // "Change &Outline Details": the submenu of do-now entries.
    QAction* menuAccount() const;
    QAction* menuPrintSelected() const { return menuPrintSelected_; }
    QAction* menuPrintPreview() const { return menuPrintPreview_; }
    QAction* menuPrintAllVisible() const { return menuPrintAllVisible_; }
    QAction* menuExportSelected() const { return menuExportSelected_; }
    QAction* menuExportAllVisible() const { return menuExportAllVisible_; }
    QAction* menuShowHide() const;
    QAction* menuShowAll() const { return menuShowAll_; }
    QAction* menuHideAll() const { return menuHideAll_; }
    QAction* menuWindows() const;
    QAction* menuCascade() const { return menuCascade_; }
    QAction* menuMinimizeAll() const { return menuMinimizeAll_; }
    QAction* menuRestoreAll() const { return menuRestoreAll_; }
    QAction* menuTileHorizontal() const { return menuTileHorizontal_; }
    QAction* menuTileVertical() const { return menuTileVertical_; }
    // Windows menu: the child windows as tabs instead of overlapping windows (remembered).
    QAction* menuTabbedView() const { return menuTabbedView_; }
    void SetTabbedView(bool tabbed);
    QToolBar* ToolBar() const { return toolBar_; }
    QWidget* PictureFrame() const { return pictureFrame_; }
    ClickablePicture* PictureBanner() const { return pictureBanner_; }
    // The recent-file entries as the File menu shows them.
    std::vector<QAction*> RecentFileActions() const;
    const RecentFileList& RecentFiles() const { return recentFiles_; }

    // ---- Do-now entries ------------------------------------------------------------------------
    // Entry i reads action text i, followed by "..." unless it holds "Delete", and runs run(i).
    void SetDoNowEntries(const std::vector<std::string>& actionTexts, std::function<void(int)> run);
    std::vector<QAction*> DoNowActions() const;

    // ---- Child windows -------------------------------------------------------------------------
    QMdiArea* MdiArea() const { return mdiArea_; }
    // Puts a window into the multi-document area (hidden until shown) and returns its frame.
    QMdiSubWindow* AddChildWindow(QWidget* window);
    // The outline window, made when first needed.
    FormOutline* EnsureOutline();

    // ---- ShowHide --------------------------------------------------------------------------------
    // Replaces the list (index 0 the outline window) and its menu entries.
    void SetResultWindows(const std::vector<ResultWindowEntry>& windows);
    void SetResultWindowListed(int index, bool listed);
    // A listed window was shown or hidden by other means (its own close box hides a results
    // window): the entry follows.
    void ResultWindowShownChanged(QWidget* window, bool shown);
    int ResultWindowCount() const { return static_cast<int>(resultWindows_.size()); }
    QWidget* ResultWindow(int index) const;
    const ShowHideList& ShowHideEntries() const { return showHide_; }
    std::vector<QAction*> ShowHideActions() const { return showHideActions_; }
    void ClickShowHideEntry(int index);
    void ShowAllWindows();
    void HideAllWindows();
    // Unloads the windows of the list after index 0 and empties the list. ResultWindowsClosing is
    // true meanwhile, so a results window's close handler lets it go instead of hiding it.
    void UnloadResultWindows();
    bool ResultWindowsClosing() const { return resultWindowsClosing_; }

    // ---- Print and export ------------------------------------------------------------------------
    void SetExportConnection(ExportConnection* connection) { exportConnection_ = connection; }
    void PrintSelected(bool preview);
    // Every shown window that prints: the ShowHide list's in its order, then the others.
    std::vector<PrintableWindow*> ShownPrintableWindows() const;
    void PrintAllVisible();
    void ExportSelected();
    void ExportAllVisible();

    // ---- Status bar ----------------------------------------------------------------------------------
    // Whether the results on show belong to the plan as it is now.
    void SetResultsStatus(bool current);
    // How long the last calculation or simulation took ("Calculation" or "Simulation").
    void SetRunTime(const std::string& what, double seconds);
    QLabel* ResultsStatusLabel() const { return resultsStatus_; }
    QLabel* RunTimeLabel() const { return timingStatus_; }

    // ---- Progress window -------------------------------------------------------------------------
    FormProgress* LoadProgressWindow(bool simulation);
    void UnloadProgressWindow();
    FormProgress* ProgressWindow() const;

    // ---- Help ----------------------------------------------------------------------------------------
    // Opens Help page n in the browser (page 1 and 4: the user guide unless the settings name
    // another address); "Unable to start Internet Explorer browser." when nothing opens it.
    void OpenWebPage(int page);
    void ShowAbout();
    void ShowSponsor();
    void ShowDisclaimer();
    void ShowMonteCarloHelp(int text);
    void ShowTaxAct2001();
    void ShowTaxAct2003();

    // ---- The commands (menu handlers) ---------------------------------------------------------------
    void menuFileNew_Click();
    void menuFileOpen_Click();
    void menuFileClose_Click();
    void menuFileSave_Click();
    void menuFileSaveAs_Click();
    // Commands > "Find Sustainable Spending...".
    void menuSustainableSpending_Click();
    void OpenRecentFile(int entry);
    // A file dropped on the window (after the drop was allowed).
    void OpenDroppedFile(const std::string& path);
    // Unloads the outline window by its own rules; false when its prompt was cancelled.
    bool CloseOutline();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void RefreshToolBar();
    void BuildStatusBar();
    // True while another window of the program (a dialog, the splash, the progress window) is up.
    bool OtherWindowOpen() const;
    // Takes the keyboard when no other window of the program is open.
    void TakeFocusWhenAlone();
    void BuildBannerStrip();
    void RefreshRecentFileMenu();
    void RefreshShowHideMenu();
    void ApplyEnabling(const ShowHideEnabling& enabling);
    void FillWindowList();
    void SetListedWindowsState(bool minimised);
    // Runs the prompt if a plan is open; false (and the flag cleared) when the user cancelled.
    bool PromptGoesOn();
    void OpenWithOutline(const std::string& path);
    int RunModal(QDialog& dialog);

    std::unique_ptr<Host> ownHost_;
    std::unique_ptr<Clock> ownClock_;
    std::unique_ptr<ShellDialogs> ownDialogs_;
    Host* host_;
    GuiHost* guiHost_;
    const Clock* clock_;
    ShellDialogs* dialogs_;
    PlacementContext placement_;
    std::filesystem::path applicationFolder_;

    std::string currentFolder_;
    std::string currentFileName_;
    bool planChanged_ = false;
    bool operationCancelled_ = false;
    bool bannerVisible_ = false;
    bool resultWindowsClosing_ = false;

    QMdiArea* mdiArea_ = nullptr;
    QPointer<FormOutline> outline_;
    QPointer<FormProgress> progress_;
    ExportConnection* exportConnection_ = nullptr;
    RecentFileList recentFiles_;
    ShowHideList showHide_;
    std::vector<QPointer<QWidget>> resultWindows_;
    std::vector<QAction*> showHideActions_;
    std::vector<QAction*> recentActions_;
    std::vector<QAction*> doNowActions_;
    std::function<void(int)> runDoNow_;

    QMenu* fileMenu_ = nullptr;
    QMenu* commandsMenu_ = nullptr;
    QMenu* doNowMenu_ = nullptr;
    QMenu* showHideMenu_ = nullptr;
    QMenu* windowsMenu_ = nullptr;
    QAction* menuFileNew_ = nullptr;
    QAction* menuFileOpen_ = nullptr;
    QAction* menuFileClose_ = nullptr;
    QAction* menuFileSave_ = nullptr;
    QAction* menuFileSaveAs_ = nullptr;
    QAction* menuFileExit_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QAction* menuCalculate_ = nullptr;
    QAction* menuMonteCarlo_ = nullptr;
    QAction* menuSustainableSpending_ = nullptr;
    QAction* menuCompare_ = nullptr;
    QAction* menuPrintSelected_ = nullptr;
    QAction* menuPrintPreview_ = nullptr;
    QAction* menuPrintAllVisible_ = nullptr;
    QAction* menuExportSelected_ = nullptr;
    QAction* menuExportAllVisible_ = nullptr;
    QAction* showHideSeparator_ = nullptr;
    QAction* menuShowAll_ = nullptr;
    QAction* menuHideAll_ = nullptr;
    QAction* menuCascade_ = nullptr;
    QAction* menuMinimizeAll_ = nullptr;
    QAction* menuRestoreAll_ = nullptr;
    QAction* menuTileHorizontal_ = nullptr;
    QAction* menuTileVertical_ = nullptr;
    QAction* windowListSeparator_ = nullptr;
    std::vector<QAction*> windowListActions_;
    QAction* menuTabbedView_ = nullptr;
    QWidget* pictureFrame_ = nullptr;
    ClickablePicture* pictureBanner_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::vector<std::pair<QAction*, QAction*>> toolButtons_;  // button, menu entry
    QLabel* resultsStatus_ = nullptr;
    QLabel* timingStatus_ = nullptr;
    bool resultsCurrent_ = false;
};

}  // namespace kel
