/*
 * Builds and runs the main window: a work area of child windows with a banner strip under it,
 * menus, a tool bar that mirrors some menu entries, and a status bar. It owns the shell state the
 * outline and result windows rely on: the current folder and file name, the recent-file list, the
 * Show/Hide list with result windows kept at matching indexes, the Change Outline Details entries
 * and the single progress window, which it hands to the host when the host is a GuiHost. Most file
 * commands first check for unsaved changes through PromptGoesOn and then pass to the outline
 * window, which is created on first need; SaveWork and SaveWorkTo record a cancel that
 * PromptGoesOn reads back. StartUp runs after construction to restore settings, show the window
 * and open a file named on the command line, and closeEvent writes the settings back.
 */
#include "desktop/main_window.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop/gui_host.h"
#include "desktop/info_windows.h"
#include "desktop/outline_window.h"
#include "desktop/printable_window.h"
#include "desktop/progress_window.h"
#include "desktop/resources.h"
#include "desktop/spending_window.h"
#include "files/plan_archive.h"
#include "files/settings.h"
#include "montecarlo/monte_carlo.h"
#include "present/command_line.h"
#include "present/outline_actions.h"
#include "present/plan_comparison.h"
#include "rules/life_tables.h"

namespace kel {

namespace {

// This name is both the object name and the key for the saved placement and tabbed-view setting,
// so changing it loses those saved settings.
const char* const kWindowName = "FormMasterMDI";

// The path is built from toStdString, which yields UTF-8 bytes.
std::filesystem::path FromQString(const QString& s) { return std::filesystem::path(s.toStdString()); }

// A trailing '/' is added when missing: '/home/u/samples' becomes '/home/u/samples/' and an empty
// path becomes '/'. generic_string gives forward slashes on every platform.
std::string WithSeparator(const std::filesystem::path& folder) {
    std::string s = folder.generic_string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// A menu caption "&n text": the number keeps its access key, while an ampersand in the text (a
// path through "R&D", an account "Bonds & Notes") shows as itself.
QString MenuText(const std::string& caption) {
    // Example: '&1 C:/R&D/a.kel' splits at the first space into '&1' and ' C:/R&D/a.kel'. Only the
    // text part has its ampersand doubled, giving '&1 C:/R&&D/a.kel', which shows as '1
    // C:/R&D/a.kel' with 1 as the access key. A caption with no space is escaped whole.
    const auto space = caption.find(' ');
    QString text = QString::fromStdString(space == std::string::npos ? caption : caption.substr(space));
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return space == std::string::npos ? text : QString::fromStdString(caption.substr(0, space)) + text;
}

// Null when the widget is not a PrintableWindow; this is how windows that don't print are skipped.
PrintableWindow* PrintableOf(QWidget* window) { return dynamic_cast<PrintableWindow*>(window); }

// Visibility is read from the placement frame, not the widget, because hiding a child hides only
// its frame (see ShowChild).
bool IsShown(QWidget* window) { return window != nullptr && !PlacementFrame(*window).isHidden(); }

// Showing needs both the frame and the widget, while hiding the frame alone is enough. A null
// window is ignored.
void ShowChild(QWidget* window, bool shown) {
    if (window == nullptr) return;
    QWidget& frame = PlacementFrame(*window);
    if (shown) {
        frame.show();
        window->show();
    } else {
        frame.hide();
    }
}

// The files of a drag, or nothing when it holds anything but local files.
std::vector<std::string> DraggedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        // A single non-local URL rejects the whole drag, not just that entry.
        if (!url.isLocalFile()) return {};
        files.push_back(url.toLocalFile().toStdString());
    }
    return files;
}

}  // namespace

// ---- Where things are -------------------------------------------------------------------------------

std::filesystem::path DefaultSettingsFile(const std::string& appName) {
    // If Qt reports no config location, ~/.config/Kelvandrum is used. The folder is created so the
    // settings file can be written later, and an empty appName names the file after 'kelvandrum'.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.config/Kelvandrum");
    QDir().mkpath(folder);
    return SettingsFilePath(FromQString(folder) / (appName.empty() ? std::string("kelvandrum") : appName));
}

std::string DefaultDataFolder(const std::filesystem::path& applicationFolder) {
    std::error_code ec;
    // Candidates are tried in order: next to the program, one level up, then a share/kelvandrum
    // layout. The first existing folder wins, with '..' resolved by weakly_canonical. Errors land
    // in ec instead of throwing, so an unreadable candidate simply fails the test.
    for (const auto& candidate : {applicationFolder / "samples", applicationFolder / ".." / "samples",
                                  applicationFolder / ".." / "share" / "kelvandrum" / "samples"}) {
        if (std::filesystem::is_directory(candidate, ec)) {
            return WithSeparator(std::filesystem::weakly_canonical(candidate, ec));
        }
    }
    // When no samples folder exists, the program folder itself is the default.
    return WithSeparator(applicationFolder);
}

std::filesystem::path UserGuideFile(const std::filesystem::path& applicationFolder) {
    std::error_code ec;
    for (const auto& candidate :
         {applicationFolder / "docs" / "user-guide.html", applicationFolder / ".." / "docs" / "user-guide.html",
          applicationFolder / ".." / "share" / "doc" / "kelvandrum" / "user-guide.html"}) {
        // This uses the same three-place search as DefaultDataFolder, here for a regular file.
        if (std::filesystem::is_regular_file(candidate, ec)) return std::filesystem::weakly_canonical(candidate, ec);
    }
    // Installed without the docs folder: the copy inside the program serves.
    InitDesktopResources();
    // The embedded guide is copied into the cache folder, or the temp folder when there is none,
    // on every call. Any old copy is removed first, because QFile::copy will not overwrite an
    // existing file, and the copy is made owner-writable so the next removal can succeed.
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) cache = QDir::tempPath();
    QDir().mkpath(cache);
    const QString target = cache + QStringLiteral("/user-guide.html");
    QFile::remove(target);
    QFile::copy(QStringLiteral(":/kelvandrum/user-guide.html"), target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return FromQString(target);
}

// The arguments are joined with single spaces. Each argument that names an existing file and does
// not start with '-' is replaced by its path relative to the current folder: started in /home/u,
// the argument /home/u/plans/a.kel becomes 'plans/a.kel'. Options and names of missing files pass
// through unchanged.
std::string CommandLineFromArguments(const QStringList& arguments) {
    std::string line;
    for (const QString& argument : arguments) {
        QString word = argument;
        const QFileInfo info(argument);
        if (!argument.startsWith(QLatin1Char('-')) && info.exists()) {
            word = QDir::current().relativeFilePath(info.absoluteFilePath());
        }
        if (!line.empty()) line += ' ';
        line += word.toStdString();
    }
    return line;
}

// ---- The window --------------------------------------------------------------------------------------

FormMasterMDI::FormMasterMDI(ShellEnvironment environment, QWidget* parent) : QMainWindow(parent) {
    // Resources come first, because the window icon and the banner are loaded from them.
    InitDesktopResources();
    setObjectName(kWindowName);
    setProperty("tag", QStringLiteral("MasterMDI"));

    // Any part of the environment may be empty or null. An empty folder or name falls back to the
    // program's own folder and file name, and an empty settings file to DefaultSettingsFile.
    applicationFolder_ = environment.applicationFolder.empty()
                             ? FromQString(QCoreApplication::applicationDirPath())
                             : environment.applicationFolder;
    placement_.appName = environment.appName.empty()
                             ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString()
                             : environment.appName;
    // appName is still empty when the program file has no base name; 'kelvandrum' then names the
    // settings.
    if (placement_.appName.empty()) placement_.appName = "kelvandrum";
    placement_.settingsFile =
        environment.settingsFile.empty() ? DefaultSettingsFile(placement_.appName) : environment.settingsFile;

    // A host, clock or dialogs object passed in is only borrowed. Otherwise a default is made and
    // held in the matching own pointer, which keeps it alive as long as the window.
    if (environment.host != nullptr) {
        host_ = environment.host;
    } else {
        ownHost_ = std::make_unique<GuiHost>(this);
        host_ = ownHost_.get();
    }
    // Null when the host is not a GuiHost; every progress-window hand-over checks for this.
    guiHost_ = dynamic_cast<GuiHost*>(host_);
    if (environment.clock != nullptr) {
        clock_ = environment.clock;
    } else {
        ownClock_ = std::make_unique<SystemClock>();
        clock_ = ownClock_.get();
    }
    if (environment.dialogs != nullptr) {
        dialogs_ = environment.dialogs;
    } else {
        ownDialogs_ = std::make_unique<SystemDialogs>();
        dialogs_ = ownDialogs_.get();
    }

    setWindowTitle(QString::fromStdString(kMainCaption));
    setWindowIcon(QIcon(QStringLiteral(":/kelvandrum/icon.png")));
    // Drops of local files are handled by dragMoveEvent and dropEvent.
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName("MdiArea");
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(mdiArea_, 1);
    setCentralWidget(central);
    // This must run before the next line, which adds the pictureFrame_ it creates. The work area's
    // stretch of 1 gives it all spare height, leaving the strip below at its fixed height.
    BuildBannerStrip();
    layout->addWidget(pictureFrame_);

    // Menus come before the tool bar, whose buttons mirror actions the menus create.
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    // A first start fills most of the screen; a saved placement replaces this.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The window takes nine tenths of the available area, centred: a 1920×1080 area gives
        // 1728×972 at (96, 54).
        resize(area.width() * 9 / 10, area.height() * 9 / 10);
        move(area.center() - QPoint(width() / 2, height() / 2));
    } else {
        resize(1000, 720);
    }
    // Seen for every window of the program: when the last other window goes, this one takes the
    // keyboard again, so the menus' access keys work at once.
    qApp->installEventFilter(this);
}

FormMasterMDI::~FormMasterMDI() {
    // The filter is installed on the application, so it has to be removed before this window goes.
    // The host is also told to drop the progress window, which belongs to this window.
    qApp->removeEventFilter(this);
    if (guiHost_ != nullptr) guiHost_->SetProgressWindow(nullptr);
}

bool FormMasterMDI::eventFilter(QObject* watched, QEvent* event) {
    // Hiding any top-level window other than this one schedules a focus check. The zero-delay
    // timer lets the hide finish first, so OtherWindowOpen no longer counts that window. The event
    // itself is passed on untouched.
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        QTimer::singleShot(0, this, [this] { TakeFocusWhenAlone(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

bool FormMasterMDI::OtherWindowOpen() const {
    // Tooltips, popups and the desktop widget do not count. Any other visible top-level window
    // does, so a dialog or the progress window keeps the focus where it is.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible()) continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::ToolTip || type == Qt::Popup || type == Qt::Desktop) continue;
        return true;
    }
    return false;
}

void FormMasterMDI::TakeFocusWhenAlone() {
    // Nothing happens while this window is hidden or another window is open.
    if (!isVisible() || OtherWindowOpen()) return;
    raise();
    activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Some window managers mark the window active without a focus change Qt hears of; the menus'
    // access keys go by Qt's own idea of the active window.
    QApplication::setActiveWindow(this);
#endif
    // Keyboard focus goes to the widget of the active child window when that widget is visible,
    // and otherwise to the work area itself.
    QWidget* inside = mdiArea_->activeSubWindow() != nullptr ? mdiArea_->activeSubWindow()->widget() : nullptr;
    if (inside != nullptr && inside->isVisible()) {
        inside->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        mdiArea_->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void FormMasterMDI::BuildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Commands"));
    toolBar_->setObjectName("ToolBar");
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The desktop theme's icons, the style's own where the theme has none.
    const auto icon = [this](const char* themed, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QString::fromLatin1(themed), style()->standardIcon(fallback));
    };
    // add makes a tool bar twin of a menu action. Its object name is the menu action's plus
    // 'Button' (menuFileNew becomes menuFileNewButton), its tooltip is the menu text without
    // ampersands ('&New' becomes 'New'), and the pair is recorded for RefreshToolBar.
    const auto add = [this](QAction* source, const QIcon& picture, const QString& text) {
        QAction* button = toolBar_->addAction(picture, text);
        button->setObjectName(source->objectName() + QStringLiteral("Button"));
        button->setToolTip(source->text().remove(QLatin1Char('&')));
        // The button is the menu entry's twin: it runs it and follows its enabled state.
        connect(button, &QAction::triggered, source, &QAction::trigger);
        // Each source's changed signal refreshes every button, not just its own twin.
        connect(source, &QAction::changed, this, [this] { RefreshToolBar(); });
        toolButtons_.push_back({button, source});
        return button;
    };
    add(menuFileNew_, icon("document-new", QStyle::SP_FileIcon), QStringLiteral("New"));
    add(menuFileOpen_, icon("document-open", QStyle::SP_DialogOpenButton), QStringLiteral("Open"));
    add(menuFileSave_, icon("document-save", QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
    toolBar_->addSeparator();
    add(menuCalculate_, icon("media-playback-start", QStyle::SP_MediaPlay), QStringLiteral("Calculate"));
    add(menuMonteCarlo_, icon("media-seek-forward", QStyle::SP_MediaSeekForward),
        QStringLiteral("Monte Carlo"));
    toolBar_->addSeparator();
    add(menuPrintPreview_, icon("document-print-preview", QStyle::SP_FileDialogContentsView),
        QStringLiteral("Print Preview"));
    add(menuExportSelected_, icon("document-send", QStyle::SP_ArrowRight), QStringLiteral("Export"));
    // The Commands menu's own action is watched too, because enabling or disabling that menu
    // changes the four command buttons.
    connect(menuCommands(), &QAction::changed, this, [this] { RefreshToolBar(); });
    RefreshToolBar();
}

void FormMasterMDI::RefreshToolBar() {
    // A menu's own state counts too: the Commands menu is disabled while no plan is open.
    for (const auto& [button, source] : toolButtons_) {
        // A button is enabled only while its menu action is both enabled and visible.
        bool enabled = source->isEnabled() && source->isVisible();
        // Calculate, Monte Carlo, Print Preview and Export sit inside the Commands menu, so they
        // also need that menu enabled. New, Open and Save follow their own actions alone.
        if (source == menuCalculate_ || source == menuMonteCarlo_ || source == menuPrintPreview_ ||
            source == menuExportSelected_) {
            enabled = enabled && menuCommands()->isEnabled();
        }
        button->setEnabled(enabled);
    }
}

void FormMasterMDI::BuildStatusBar() {
    resultsStatus_ = new QLabel(this);
    resultsStatus_->setObjectName("StatusResults");
    timingStatus_ = new QLabel(this);
    timingStatus_->setObjectName("StatusTiming");
    // The results text takes the free width, while the permanent timing text stays at the right
    // edge.
    statusBar()->addWidget(resultsStatus_, 1);
    statusBar()->addPermanentWidget(timingStatus_);
    // At start this shows 'No plan open', because no outline exists yet.
    SetResultsStatus(false);
}

void FormMasterMDI::SetResultsStatus(bool current) {
    // The outline is tested first: without one, the flag is still stored but the text always says
    // no plan is open.
    resultsCurrent_ = current;
    if (!outline_) {
        resultsStatus_->setText(QStringLiteral("No plan open"));
    } else {
        resultsStatus_->setText(current ? QStringLiteral("Results are current")
                                        : QStringLiteral("Results not calculated for the current data"));
    }
}

void FormMasterMDI::SetRunTime(const std::string& what, double seconds) {
    timingStatus_->setText(QString::fromStdString(RunTimeStatus(what, seconds)));
}

void FormMasterMDI::BuildBannerStrip() {
    pictureFrame_ = new QWidget(this);
    pictureFrame_->setObjectName("PictureFrame");
    auto* strip = new QHBoxLayout(pictureFrame_);
    // The banner sits 55 twips below the strip's top; the strip is 100 twips taller than it.
    strip->setContentsMargins(0, 55 / kTwipsPerPixel + 1, 0, 100 / kTwipsPerPixel - 55 / kTwipsPerPixel - 1);
    pictureBanner_ = new ClickablePicture(pictureFrame_);
    pictureBanner_->setObjectName("PictureBanner");
    const QPixmap banner(QStringLiteral(":/kelvandrum/banner.png"));
    pictureBanner_->setPixmap(banner);
    pictureBanner_->setToolTip(QStringLiteral("The sponsorship page"));
    strip->addStretch();
    strip->addWidget(pictureBanner_);
    strip->addStretch();
    // The fixed height is the banner's height plus the pixels of 100 twips, which the two margins
    // above add up to. The +1 and -1 only move one pixel from the bottom margin to the top.
    pictureFrame_->setFixedHeight(banner.height() + 100 / kTwipsPerPixel);
    // A click on the banner opens page 2, the sponsorship page.
    connect(pictureBanner_, &ClickablePicture::clicked, this, [this] { OpenWebPage(2); });
    // The strip starts hidden. StartUp and ShowSponsor show it through ShowBannerStrip when the
    // saved check box is ticked.
    pictureFrame_->hide();
}

void FormMasterMDI::BuildMenus() {
    QMenuBar* bar = menuBar();
    // named sets the object name and returns the action, so an action is created and named in one
    // expression.
    const auto named = [](QAction* action, const char* name) {
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    // File
    fileMenu_ = bar->addMenu(QStringLiteral("&File"));
    fileMenu_->menuAction()->setObjectName("menuFile");
    menuFileNew_ = named(fileMenu_->addAction(QStringLiteral("&New")), "menuFileNew");
    menuFileOpen_ = named(fileMenu_->addAction(QStringLiteral("&Open...")), "menuFileOpen");
    menuFileClose_ = named(fileMenu_->addAction(QStringLiteral("&Close")), "menuFileClose");
    menuFileSave_ = named(fileMenu_->addAction(QStringLiteral("&Save")), "menuFileSave");
    menuFileSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menuFileSaveAs_ = named(fileMenu_->addAction(QStringLiteral("Save &As...")), "menuFileSaveAs");
    // Problem Report and the two separators around it are created but kept invisible.
    QAction* hiddenSeparator1 = fileMenu_->addSeparator();
    QAction* problemReport = named(fileMenu_->addAction(QStringLiteral("Problem &Report...")), "menuProblemReport");
    QAction* hiddenSeparator2 = fileMenu_->addSeparator();
    hiddenSeparator1->setVisible(false);
    problemReport->setVisible(false);
    hiddenSeparator2->setVisible(false);
    fileMenu_->addSeparator();
    // recentSeparator_ marks where recent files go. RefreshRecentFileMenu inserts their actions
    // before it, between the visible separator and Exit, and shows it only while the list has
    // entries.
    recentSeparator_ = fileMenu_->addSeparator();
    recentSeparator_->setVisible(false);
    menuFileExit_ = named(fileMenu_->addAction(QStringLiteral("E&xit")), "menuFileExit");
    // Close and both saves start disabled, because no plan is open yet.
    menuFileClose_->setEnabled(false);
    menuFileSave_->setEnabled(false);
    menuFileSaveAs_->setEnabled(false);
    connect(menuFileNew_, &QAction::triggered, this, [this] { menuFileNew_Click(); });
    connect(menuFileOpen_, &QAction::triggered, this, [this] { menuFileOpen_Click(); });
    connect(menuFileClose_, &QAction::triggered, this, [this] { menuFileClose_Click(); });
    connect(menuFileSave_, &QAction::triggered, this, [this] { menuFileSave_Click(); });
    connect(menuFileSaveAs_, &QAction::triggered, this, [this] { menuFileSaveAs_Click(); });
    connect(menuFileExit_, &QAction::triggered, this, [this] { close(); });

    // Edit: kept, hidden and disabled.
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->menuAction()->setObjectName("menuEdit");
    edit->menuAction()->setVisible(false);
    edit->menuAction()->setEnabled(false);

    // Commands
    commandsMenu_ = bar->addMenu(QStringLiteral("&Commands"));
    commandsMenu_->menuAction()->setObjectName("menuCommands");
    menuCalculate_ = named(commandsMenu_->addAction(QStringLiteral("&Calculate Forecast Now")), "menuCalculate");
    menuCalculate_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    menuMonteCarlo_ =
        named(commandsMenu_->addAction(QStringLiteral("Run &Monte Carlo Simulation")), "menuMonteCarlo");
    menuMonteCarlo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // Offered with the simulation: after a calculation with the current data.
    menuSustainableSpending_ = named(commandsMenu_->addAction(QStringLiteral("Find Sustainable Spending...")),
                                     "menuSustainableSpending");
    menuSustainableSpending_->setEnabled(false);
    // The spending search follows the simulation command's enabled state through changed, so
    // whatever enables Monte Carlo enables it too.
    connect(menuMonteCarlo_, &QAction::changed, this,
            [this] { menuSustainableSpending_->setEnabled(menuMonteCarlo_->isEnabled()); });
    connect(menuSustainableSpending_, &QAction::triggered, this, [this] { menuSustainableSpending_Click(); });
    menuCompare_ = named(commandsMenu_->addAction(QString::fromStdString(kCompareCommandCaption)), "menuCompare");
    // The entries of this submenu are created and reused by SetDoNowEntries.
    doNowMenu_ = commandsMenu_->addMenu(QStringLiteral("Change &Outline Details"));
    doNowMenu_->menuAction()->setObjectName("menuAccount");
    QMenu* print = commandsMenu_->addMenu(QStringLiteral("&Print Windows"));
    print->menuAction()->setObjectName("menuPrintWindows");
    menuPrintSelected_ = named(print->addAction(QStringLiteral("Print &Selected Window")), "menuPrintSelected");
    menuPrintPreview_ =
        named(print->addAction(QStringLiteral("Print Selected Window &Preview...")), "menuPrintPreview");
    menuPrintAllVisible_ =
        named(print->addAction(QStringLiteral("Print All &Visible Windows")), "menuPrintAllVisible");
    QMenu* exportMenu = commandsMenu_->addMenu(QStringLiteral("&Export to Excel"));
    exportMenu->menuAction()->setObjectName("menuExport");
    menuExportSelected_ =
        named(exportMenu->addAction(QStringLiteral("Export &Selected Window To Excel")), "menuExportSelected");
    menuExportAllVisible_ = named(exportMenu->addAction(QStringLiteral("Export All &Visible Windows To Excel")),
                                  "menuExportAllVisible");
    // The whole Commands menu starts disabled, along with the commands that need results or shown
    // windows. ApplyEnabling later turns the print, export and arrange entries on and off from the
    // Show/Hide state.
    commandsMenu_->menuAction()->setEnabled(false);
    menuCalculate_->setEnabled(false);
    menuMonteCarlo_->setEnabled(false);
    menuPrintAllVisible_->setEnabled(false);
    menuExportAllVisible_->setEnabled(false);
    // Both commands do nothing while no outline exists.
    connect(menuCalculate_, &QAction::triggered, this, [this] {
        if (outline_) outline_->menuCalculateNow();
    });
    connect(menuMonteCarlo_, &QAction::triggered, this, [this] {
        if (outline_) outline_->menuMonteCarloSimulation();
    });
    connect(menuCompare_, &QAction::triggered, this, [this] { menuCompare_Click(); });
    connect(menuPrintSelected_, &QAction::triggered, this, [this] { PrintSelected(false); });
    connect(menuPrintPreview_, &QAction::triggered, this, [this] { PrintSelected(true); });
    connect(menuPrintAllVisible_, &QAction::triggered, this, [this] { PrintAllVisible(); });
    connect(menuExportSelected_, &QAction::triggered, this, [this] { ExportSelected(); });
    connect(menuExportAllVisible_, &QAction::triggered, this, [this] { ExportAllVisible(); });

    // ShowHide
    showHideMenu_ = bar->addMenu(QStringLiteral("&ShowHide"));
    showHideMenu_->menuAction()->setObjectName("menuShowHide");
    // Entries for result windows are inserted above this separator, so Show All and Hide All
    // always stay last.
    showHideSeparator_ = showHideMenu_->addSeparator();
    menuShowAll_ = named(showHideMenu_->addAction(QStringLiteral("Show &All")), "menuShowAll");
    menuHideAll_ = named(showHideMenu_->addAction(QStringLiteral("&Hide All")), "menuHideAll");
    showHideMenu_->menuAction()->setEnabled(false);
    connect(menuShowAll_, &QAction::triggered, this, [this] { ShowAllWindows(); });
    connect(menuHideAll_, &QAction::triggered, this, [this] { HideAllWindows(); });

    // Windows
    windowsMenu_ = bar->addMenu(QStringLiteral("&Windows"));
    windowsMenu_->menuAction()->setObjectName("menuWindows");
    QMenu* arrange = windowsMenu_->addMenu(QStringLiteral("&Arrange"));
    arrange->menuAction()->setObjectName("menuArrange");
    menuCascade_ = named(arrange->addAction(QStringLiteral("&Cascade")), "menuCascade");
    menuMinimizeAll_ = named(arrange->addAction(QStringLiteral("&Minimize All")), "menuMinimizeAll");
    menuRestoreAll_ = named(arrange->addAction(QStringLiteral("&Restore All")), "menuRestoreAll");
    menuTileHorizontal_ = named(arrange->addAction(QStringLiteral("Tile&Horizontal")), "menuTileHorizontal");
    menuTileVertical_ = named(arrange->addAction(QStringLiteral("Tile&Vertical")), "menuTileVertical");
    menuCascade_->setEnabled(false);
    menuMinimizeAll_->setEnabled(false);
    menuRestoreAll_->setEnabled(false);
    // Tiling is hidden; of the arrange commands only Cascade, Minimize All and Restore All are
    // offered.
    menuTileHorizontal_->setVisible(false);
    menuTileVertical_->setVisible(false);
    menuTabbedView_ = named(windowsMenu_->addAction(QStringLiteral("&Tabbed View")), "menuTabbedView");
    menuTabbedView_->setCheckable(true);
    // toggled fires only when the checked state actually changes, whether by a click or by
    // setChecked.
    connect(menuTabbedView_, &QAction::toggled, this, [this](bool tabbed) { SetTabbedView(tabbed); });
    // The numbered window list is added below this separator each time the menu opens.
    windowListSeparator_ = windowsMenu_->addSeparator();
    windowListSeparator_->setVisible(false);
    connect(menuCascade_, &QAction::triggered, mdiArea_, [this] { CascadeInside(*mdiArea_); });
    connect(menuTileHorizontal_, &QAction::triggered, mdiArea_, &QMdiArea::tileSubWindows);
    connect(menuTileVertical_, &QAction::triggered, mdiArea_, &QMdiArea::tileSubWindows);
    connect(menuMinimizeAll_, &QAction::triggered, this, [this] { SetListedWindowsState(true); });
    connect(menuRestoreAll_, &QAction::triggered, this, [this] { SetListedWindowsState(false); });
    // The list is rebuilt on every opening, so it always matches the frames shown at that moment.
    connect(windowsMenu_, &QMenu::aboutToShow, this, [this] { FillWindowList(); });

    // Help
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->menuAction()->setObjectName("menuHelp");
    connect(named(help->addAction(QStringLiteral("About Kelvandrum...")), "menuAbout"), &QAction::triggered, this,
            [this] { ShowAbout(); });
    connect(named(help->addAction(QStringLiteral("Sponsor...")), "menuSponsor"), &QAction::triggered, this,
            [this] { ShowSponsor(); });
    QMenu* monteCarlo = help->addMenu(QStringLiteral("Monte Carlo Simulation"));
    monteCarlo->menuAction()->setObjectName("menuMonteCarloHelp");
    connect(named(monteCarlo->addAction(QStringLiteral("Quick Start...")), "menuQuickStart"), &QAction::triggered,
            this, [this] { ShowMonteCarloHelp(1); });
    connect(named(monteCarlo->addAction(QStringLiteral("Some Details...")), "menuSomeDetails"),
            &QAction::triggered, this, [this] { ShowMonteCarloHelp(2); });
    connect(named(monteCarlo->addAction(QStringLiteral("Special Note...")), "menuSpecialNote"),
            &QAction::triggered, this, [this] { ShowMonteCarloHelp(3); });
    connect(named(help->addAction(QStringLiteral("The Tax Relief Act of 2001...")), "menuTaxAct2001"),
            &QAction::triggered, this, [this] { ShowTaxAct2001(); });
    connect(named(help->addAction(QStringLiteral("The 2003 Tax Act...")), "menuTaxAct2003"), &QAction::triggered,
            this, [this] { ShowTaxAct2003(); });
    connect(named(help->addAction(QStringLiteral("Disclaimer...")), "menuDisclaimer"), &QAction::triggered, this,
            [this] { ShowDisclaimer(); });
    connect(named(help->addAction(QStringLiteral("Go To The Web Site")), "menuWebSite"), &QAction::triggered, this,
            [this] { OpenWebPage(1); });
}

// These return each menu's own action, which enables, disables or hides the whole menu.
QAction* FormMasterMDI::menuCommands() const { return commandsMenu_->menuAction(); }
QAction* FormMasterMDI::menuAccount() const { return doNowMenu_->menuAction(); }
QAction* FormMasterMDI::menuShowHide() const { return showHideMenu_->menuAction(); }
QAction* FormMasterMDI::menuWindows() const { return windowsMenu_->menuAction(); }

// ---- Start-up ------------------------------------------------------------------------------------------

void FormMasterMDI::StartUp(const std::string& commandLine) {
    // The last data folder is read from the settings, with a samples folder found by
    // DefaultDataFolder as the default.
    const std::filesystem::path& ini = placement_.settingsFile;
    currentFolder_ =
        ReadIniString(kDataSection, kDataFilePathKey, DefaultDataFolder(applicationFolder_), ini, true);

    // The sponsorship window is made and let go at once: its check box brings back its saved state,
    // which says whether the banner strip shows.
    {
        FormSponsor sponsor(this, placement_, [this](int page) { OpenWebPage(page); });
        // The sponsorship window is never shown. Its destructor at the closing brace writes the
        // state straight back.
        bannerVisible_ = sponsor.BannerChecked();
    }
    ShowBannerStrip();

    // Recent files are read from the same settings file that closeEvent writes them to.
    recentFiles_.Load(ini);
    RefreshRecentFileMenu();

    SetMainCaption(kMainCaption);
    // Placed before it shows, so that the window manager puts the frame where it was.
    WindowTraits traits;
    traits.isMainWindow = true;
    traits.sizableBorder = true;
    traits.hasMinButton = true;
    traits.hasMaxButton = true;
    RestoreWindowPlacement(*this, kWindowName, traits, placement_);
    // A window saved maximised comes back maximised; one saved minimised comes back normal.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    // The action starts unchecked, so setting the check runs SetTabbedView through toggled only
    // when the saved value is true.
    menuTabbedView_->setChecked(ReadIniBoolean(placement_.Section(kWindowName), kTabbedViewKey, "false", ini));
    show();
    KeepOnScreen(*this);

    // When the probe fails, the error window is shown and start-up carries on regardless.
    if (!ProbeScriptingDictionary()) {
        auto error = MakeScriptRuntimeErrorWindow(this, [this](int page) { OpenWebPage(page); });
        RunModal(*error);
    }

    LoadLifeExpectancyTables();

    // The disclaimer is shown until it has been acknowledged once. The flag is written after its
    // window closes, however it was closed.
    if (!ReadIniBoolean(kDisclaimerSection, kAcknowledgedKey, "false", ini)) {
        ShowDisclaimer();
        WriteIniString(kDisclaimerSection, kAcknowledgedKey, "true", ini);
    }

    // The splash lives on this stack frame and is shown by the dialogs object: for ten seconds
    // when there is no file to open, two when there is one. The keyboard focus is taken back after
    // either.
    FormSplash splash(this);
    std::string file = ReduceCommandLine(commandLine);
    if (file.empty()) {
        dialogs_->ShowSplash(splash, 10);
        TakeFocusWhenAlone();
        return;
    }
    dialogs_->ShowSplash(splash, 2);
    TakeFocusWhenAlone();
    // A relative path names a file from where the program was started.
    std::error_code ec;
    // If the path cannot be made absolute, it is left as it was.
    const std::filesystem::path absolute = std::filesystem::absolute(StripEnclosingQuotes(file), ec);
    if (!ec) file = absolute.string();
    FormOutline* outline = EnsureOutline();
    // The outline is created before the file opens. TestDataChanged runs on it first, as the other
    // open paths do through PromptGoesOn, but its outcome is not checked here.
    outline->TestDataChanged();
    outline->menuFileOpen(file);
}

// ---- Shell state ---------------------------------------------------------------------------------------

void FormMasterMDI::TakeCurrentPath(const std::string& path) {
    // The folder is replaced only when the path names one, so a bare file name keeps the current
    // folder. The file name is always replaced.
    const PlanPathParts parts = SplitPlanPath(path);
    if (parts.folder) currentFolder_ = *parts.folder;
    currentFileName_ = parts.fileName;
}

bool FormMasterMDI::OutlineLoaded() const { return !outline_.isNull(); }

FormOutline* FormMasterMDI::Outline() const { return outline_; }

void FormMasterMDI::ShowBannerStrip() { pictureFrame_->setVisible(bannerVisible_); }

void FormMasterMDI::SetMainCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

int FormMasterMDI::RunModal(QDialog& dialog) { return dialogs_->RunModal(dialog); }

// ---- Public methods ----------------------------------------------------------------------------------

bool FormMasterMDI::SaveWork() {
    // The flag is raised first and cleared only after a successful write. So every way out that
    // does not save (no outline, no name chosen, a failed write) leaves a cancel for PromptGoesOn
    // to see.
    operationCancelled_ = true;
    if (!outline_) return false;
    std::string path;
    // A plan without a file name asks the user for one; an empty answer counts as cancelled.
    if (currentFileName_.empty()) {
        path = AskSaveFileName();
        if (path.empty()) return false;
    } else {
        path = JoinFolderAndName(currentFolder_, currentFileName_);
    }
    return SaveWorkTo(path);
}

bool FormMasterMDI::SaveWorkTo(const std::string& path) {
    operationCancelled_ = true;
    if (!outline_) return false;
    bool written = false;
    {
        // The busy pointer lasts while the archive is built and written, and goes at the closing
        // brace.
        BusyCursor busy;
        written = WritePlanFile(BuildPlanArchive(outline_->plan()), path);
    }
    if (!written) return false;
    // Only a file that was actually written clears the changed flag and goes on the recent list.
    planChanged_ = false;
    operationCancelled_ = false;
    NewRecentFile(path);
    return true;
}

std::string FormMasterMDI::AskSaveFileName() {
    FileDialogOptions options;
    options.title = QStringLiteral("Kelvandrum - SaveAs");
    // The dialog suggests the current name, or Untitled.kel for a plan never saved, in the current
    // folder. It adds .kel when no suffix is typed and asks before overwriting.
    options.fileName = QString::fromStdString(currentFileName_.empty() ? std::string("Untitled.kel") : currentFileName_);
    options.folder = QString::fromStdString(currentFolder_);
    options.filter = QStringLiteral("Kelvandrum (*.kel)");
    options.defaultSuffix = QStringLiteral("kel");
    options.confirmOverwrite = true;
    const QString chosen = dialogs_->SaveFileName(this, options);
    // An empty string means the dialog was cancelled.
    return chosen.toStdString();
}

bool FormMasterMDI::WritePlanFile(const ArchiveValue& archive, const std::string& path) {
    std::string error;
    // A failed write shows the error and leaves the current path and the caption unchanged. A
    // successful one makes the written path current.
    if (!WriteArchiveFile(archive, path, &error)) {
        host_->ShowMessage(PlanWriteFailedMessage(path, error), mb::OKOnly, kAppTitle);
        return false;
    }
    TakeCurrentPath(path);
    SetMainCaption(MainCaptionForFile(currentFileName_));
    return true;
}

void FormMasterMDI::NewRecentFile(const std::string& path) {
    // Paths go through CanonicalPlanPath first, so the list holds the canonical form of each path.
    recentFiles_.NewRecentFile(CanonicalPlanPath(path));
    RefreshRecentFileMenu();
}

void FormMasterMDI::RefreshRecentFileMenu() {
    const auto& entries = recentFiles_.Entries();
    // The pool of actions only grows: new actions go before recentSeparator_, each bound to its
    // index, and those beyond the current list are hidden rather than deleted. With three entries
    // and five actions, actions 0 to 2 show the entries and 3 and 4 are hidden.
    while (recentActions_.size() < entries.size()) {
        const int index = static_cast<int>(recentActions_.size());
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("menuRecentFile%1").arg(index + 1));
        // The index is captured, not the path, so a click opens whatever entry sits at that
        // position at the time of the click.
        connect(action, &QAction::triggered, this, [this, index] { OpenRecentFile(index); });
        fileMenu_->insertAction(recentSeparator_, action);
        recentActions_.push_back(action);
    }
    for (std::size_t i = 0; i < recentActions_.size(); ++i) {
        const bool shown = i < entries.size();
        recentActions_[i]->setVisible(shown);
        if (shown) recentActions_[i]->setText(MenuText(entries[i].caption));
    }
    recentSeparator_->setVisible(!entries.empty());
}

// Only visible actions are returned, so the count matches the entries.
std::vector<QAction*> FormMasterMDI::RecentFileActions() const {
    std::vector<QAction*> shown;
    for (QAction* a : recentActions_) {
        if (a->isVisible()) shown.push_back(a);
    }
    return shown;
}

void FormMasterMDI::FormOutlineUnloaded() {
    // The outline's own frame is noted so the loop below leaves it out.
    QMdiSubWindow* outlineFrame = outline_ ? outline_->SubWindow() : nullptr;
    // Result windows and the progress window go first. Every other child frame is then closed,
    // hidden and deleted on the next pass of the event loop, with resultWindowsClosing_ raised
    // around the loop as in UnloadResultWindows.
    UnloadResultWindows();
    UnloadProgressWindow();
    resultWindowsClosing_ = true;
    for (QMdiSubWindow* frame : mdiArea_->subWindowList()) {
        if (frame == outlineFrame) continue;
        frame->close();
        frame->hide();
        frame->deleteLater();
    }
    resultWindowsClosing_ = false;
    outline_ = nullptr;
    // With no texts and an empty function, every Change Outline Details entry is hidden and does
    // nothing.
    SetDoNowEntries({}, {});
    menuFileClose_->setEnabled(false);
    menuFileSave_->setEnabled(false);
    menuFileSaveAs_->setEnabled(false);
    // The menus go back to the state they have when no plan is open.
    menuCommands()->setEnabled(false);
    menuShowHide()->setEnabled(false);
    menuWindows()->setEnabled(false);
    SetMainCaption(kMainCaption);
    SetResultsStatus(false);
    timingStatus_->clear();
}

void FormMasterMDI::menuSustainableSpending_Click() { FindSustainableSpending(*this); }

void FormMasterMDI::InitializeMonteCarloObject() {
    // Each call replaces the plan's results with a new, empty MonteCarlo object; without an
    // outline nothing happens.
    if (outline_) outline_->plan().MonteCarloResults = std::make_shared<MonteCarlo>();
}

void FormMasterMDI::menuDoNowEnabled(bool enabled) {
    for (QAction* a : doNowActions_) a->setEnabled(enabled);
}

void FormMasterMDI::SetDoNowEntries(const std::vector<std::string>& actionTexts, std::function<void(int)> run) {
    // runDoNow_ is replaced before the actions are touched, and each entry calls it with its own
    // index. As with the recent-file menu the pool only grows: with texts for two entries and four
    // actions, 0 and 1 show and 2 and 3 are hidden.
    runDoNow_ = std::move(run);
    while (doNowActions_.size() < actionTexts.size()) {
        const int index = static_cast<int>(doNowActions_.size());
        QAction* action = doNowMenu_->addAction(QString());
        action->setObjectName(QStringLiteral("menuDoNow%1").arg(index));
        connect(action, &QAction::triggered, this, [this, index] {
            if (runDoNow_) runDoNow_(index);
        });
        doNowActions_.push_back(action);
    }
    for (std::size_t i = 0; i < doNowActions_.size(); ++i) {
        const bool used = i < actionTexts.size();
        doNowActions_[i]->setVisible(used);
        if (!used) continue;
        doNowActions_[i]->setText(QString::fromStdString(DoNowMenuCaption(actionTexts[i])));
    }
}

std::vector<QAction*> FormMasterMDI::DoNowActions() const {
    std::vector<QAction*> used;
    for (QAction* a : doNowActions_) {
        if (a->isVisible()) used.push_back(a);
    }
    return used;
}

// ---- Child windows -------------------------------------------------------------------------------------

QMdiSubWindow* FormMasterMDI::AddChildWindow(QWidget* window) {
    // New frames start hidden; the Show/Hide commands or the caller show them.
    QMdiSubWindow* frame = mdiArea_->addSubWindow(window);
    frame->hide();
    return frame;
}

FormOutline* FormMasterMDI::EnsureOutline() {
    // At most one outline exists at a time. It is created only when none exists, and it is told
    // that this window is its parent form.
    if (!outline_) {
        outline_ = new FormOutline(*this);
        outline_->SetParentForm(this);
    }
    return outline_;
}

bool FormMasterMDI::CloseOutline() {
    if (!outline_) return true;
    // The frame's close result is returned, so a prompt in the outline can refuse and the caller
    // then sees false. Having no outline counts as closed.
    if (QMdiSubWindow* frame = outline_->SubWindow()) return frame->close();
    return outline_->close();
}

// ---- The commands --------------------------------------------------------------------------------------

bool FormMasterMDI::PromptGoesOn() {
    // Without an outline there is nothing unsaved, so the command goes on.
    if (!outline_) return true;
    outline_->TestDataChanged();
    // A cancel raised while TestDataChanged ran, such as by SaveWork failing, stops the command.
    // The flag is reset so it does not stop the next command.
    if (operationCancelled_) {
        operationCancelled_ = false;
        return false;
    }
    return true;
}

void FormMasterMDI::menuFileNew_Click() {
    // New creates the outline before prompting, while Open prompts only when an outline already
    // exists and OpenWithOutline creates it afterwards.
    EnsureOutline();
    if (!PromptGoesOn()) return;
    outline_->menuFileNew();
}

void FormMasterMDI::menuFileOpen_Click() {
    if (!PromptGoesOn()) return;
    FileDialogOptions options;
    options.title = QStringLiteral("Kelvandrum - Open");
    options.folder = QString::fromStdString(currentFolder_);
    options.filter = QStringLiteral("Kelvandrum plans (*.kel *.xml);;All files (*)");
    options.defaultSuffix = QStringLiteral("kel");
    // The open dialog accepts only existing files and offers .kel and .xml plans.
    options.mustExist = true;
    const QString chosen = dialogs_->OpenFileName(this, options);
    if (chosen.isEmpty()) return;
    OpenWithOutline(chosen.toStdString());
}

void FormMasterMDI::menuCompare_Click() {
    // Comparing needs an open plan; the chosen file is passed to the outline.
    if (!outline_) return;
    FileDialogOptions options;
    options.title = QStringLiteral("Kelvandrum - Compare With Another Plan");
    options.folder = QString::fromStdString(currentFolder_);
    options.filter = QStringLiteral("Kelvandrum plans (*.kel *.xml);;All files (*)");
    options.mustExist = true;
    const QString chosen = dialogs_->OpenFileName(this, options);
    if (chosen.isEmpty()) return;
    outline_->CompareWithPlanFile(chosen.toStdString());
}

void FormMasterMDI::OpenWithOutline(const std::string& path) { EnsureOutline()->menuFileOpen(path); }

void FormMasterMDI::OpenRecentFile(int entry) {
    const auto& entries = recentFiles_.Entries();
    // Out-of-range entries are ignored. The path is copied before the prompt runs, so a save made
    // during the prompt, which reorders the recent list, does not change which file opens.
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
    const std::string path = entries[static_cast<std::size_t>(entry)].Path();
    EnsureOutline();
    if (!PromptGoesOn()) return;
    outline_->menuFileOpen(path);
}

void FormMasterMDI::OpenDroppedFile(const std::string& path) {
    EnsureOutline();
    if (!PromptGoesOn()) return;
    outline_->menuFileOpen(path);
}

void FormMasterMDI::menuFileSave_Click() {
    if (!outline_) return;
    // A plan that has never been saved goes to Save As instead.
    if (currentFileName_.empty()) {
        menuFileSaveAs_Click();
        return;
    }
    outline_->menuFileSave(JoinFolderAndName(currentFolder_, currentFileName_));
}

void FormMasterMDI::menuFileSaveAs_Click() {
    if (!outline_) return;
    const std::string path = AskSaveFileName();
    if (!path.empty()) outline_->menuFileSaveAs(path);
}

void FormMasterMDI::menuFileClose_Click() { CloseOutline(); }

void FormMasterMDI::closeEvent(QCloseEvent* event) {
    // A calculation is running (its pending events brought this close): stop it instead; the user
    // can leave once it has ended.
    if (progress_ && progress_->isVisible()) {
        // Clicking the progress window's cancel button stops the run just as the user would.
        progress_->CmdCalcCancel()->click();
        event->ignore();
        return;
    }
    // The child windows go first, so the outline's prompt can still cancel the exit.
    if (!CloseOutline()) {
        event->ignore();
        return;
    }
    // Once the outline has agreed to close, the progress window and the remaining frames are
    // closed. Then the data folder, placement, tabbed-view setting and recent files are written.
    UnloadProgressWindow();
    for (QMdiSubWindow* frame : mdiArea_->subWindowList()) frame->close();
    const std::filesystem::path& ini = placement_.settingsFile;
    WriteIniString(kDataSection, kDataFilePathKey, currentFolder_, ini);
    SaveWindowPlacement(*this, kWindowName, placement_);
    WriteIniString(placement_.Section(kWindowName), kTabbedViewKey, menuTabbedView_->isChecked() ? "true" : "false",
                   ini);
    recentFiles_.Save(ini);
    event->accept();
}

// An entering drag is answered as it is while it moves on.
void FormMasterMDI::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void FormMasterMDI::dragMoveEvent(QDragMoveEvent* event) {
    // A drag is accepted only when it holds local files alone and AcceptDroppedFiles approves
    // them, and it is offered as a copy.
    if (AcceptDroppedFiles(DraggedFiles(event->mimeData()))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FormMasterMDI::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = DraggedFiles(event->mimeData());
    if (!AcceptDroppedFiles(files)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Only the first file of a drop is opened, after the unsaved-changes prompt in
    // OpenDroppedFile.
    OpenDroppedFile(files.front());
}

// ---- ShowHide -----------------------------------------------------------------------------------------

void FormMasterMDI::SetResultWindows(const std::vector<ResultWindowEntry>& windows) {
    // Both lists are rebuilt together, so an index means the same window in each: showHide_ entry
    // i belongs to resultWindows_[i].
    showHide_.Clear();
    resultWindows_.clear();
    for (const ResultWindowEntry& entry : windows) {
        showHide_.Add(entry.title, entry.listed, entry.shown);
        resultWindows_.emplace_back(entry.window);
    }
    RefreshShowHideMenu();
}

void FormMasterMDI::SetResultWindowListed(int index, bool listed) {
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= showHide_.Count()) return;
    showHide_.SetListed(index, listed);
    RefreshShowHideMenu();
}

void FormMasterMDI::ResultWindowShownChanged(QWidget* window, bool shown) {
    // A window not in the list is ignored. The first match updates its entry, the menu and the
    // enabling.
    for (int i = 0; i < ResultWindowCount(); ++i) {
        if (resultWindows_[static_cast<std::size_t>(i)] != window) continue;
        showHide_.SetShown(i, shown);
        RefreshShowHideMenu();
        ApplyEnabling(showHide_.Enabling());
        return;
    }
}

QWidget* FormMasterMDI::ResultWindow(int index) const {
    if (index < 0 || index >= ResultWindowCount()) return nullptr;
    return resultWindows_[static_cast<std::size_t>(index)];
}

void FormMasterMDI::RefreshShowHideMenu() {
    // This is the same growing pool as the recent files, inserted above showHideSeparator_. An
    // entry that exists but is not listed keeps its action hidden, so action i still matches entry
    // i.
    while (showHideActions_.size() < static_cast<std::size_t>(showHide_.Count())) {
        const int index = static_cast<int>(showHideActions_.size());
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("menuShowHideEntry%1").arg(index));
        connect(action, &QAction::triggered, this, [this, index] { ClickShowHideEntry(index); });
        showHideMenu_->insertAction(showHideSeparator_, action);
        showHideActions_.push_back(action);
    }
    for (std::size_t i = 0; i < showHideActions_.size(); ++i) {
        const bool used = static_cast<int>(i) < showHide_.Count();
        // Actions past the end of the list take an empty entry only to reach the hidden branch.
        const auto& entry = used ? showHide_.At(static_cast<int>(i)) : ShowHideList::Entry{};
        showHideActions_[i]->setVisible(used && entry.listed);
        if (used) showHideActions_[i]->setText(MenuText(entry.caption));
    }
}

void FormMasterMDI::ApplyEnabling(const ShowHideEnabling& enabling) {
    menuPrintSelected_->setEnabled(enabling.selected);
    menuPrintPreview_->setEnabled(enabling.selected);
    menuExportSelected_->setEnabled(enabling.selected);
    menuPrintAllVisible_->setEnabled(enabling.allVisible);
    menuExportAllVisible_->setEnabled(enabling.allVisible);
    menuCascade_->setEnabled(enabling.allVisible);
    menuMinimizeAll_->setEnabled(enabling.allVisible);
    menuRestoreAll_->setEnabled(enabling.allVisible);
    // The Change Outline Details entries change only when the enabling carries a value for them.
    if (enabling.doNow) menuDoNowEnabled(*enabling.doNow);
}

void FormMasterMDI::ClickShowHideEntry(int index) {
    if (index < 0 || index >= showHide_.Count()) return;
    // The list decides the new state, and the window is then shown or hidden to match its entry.
    const ShowHideEnabling enabling = showHide_.Click(index);
    ShowChild(ResultWindow(index), showHide_.At(index).shown);
    RefreshShowHideMenu();
    ApplyEnabling(enabling);
}

void FormMasterMDI::ShowAllWindows() {
    const ShowHideEnabling enabling = showHide_.ShowAll();
    // Every result window is shown, whether listed or not.
    for (int i = 0; i < ResultWindowCount(); ++i) ShowChild(ResultWindow(i), true);
    RefreshShowHideMenu();
    ApplyEnabling(enabling);
}

void FormMasterMDI::HideAllWindows() {
    const ShowHideEnabling enabling = showHide_.HideAll();
    for (int i = 0; i < ResultWindowCount(); ++i) {
        // Only listed windows are hidden; unlisted ones keep their current state.
        if (showHide_.At(i).listed) ShowChild(ResultWindow(i), false);
    }
    RefreshShowHideMenu();
    ApplyEnabling(enabling);
}

void FormMasterMDI::UnloadResultWindows() {
    resultWindowsClosing_ = true;
    // The loop starts at 1, so the first result window is not closed here, though the list itself
    // is still emptied below.
    for (std::size_t i = 1; i < resultWindows_.size(); ++i) {
        QWidget* window = resultWindows_[i];
        if (window == nullptr) continue;
        QWidget& frame = PlacementFrame(*window);
        frame.close();
        frame.hide();
        frame.deleteLater();
    }
    resultWindowsClosing_ = false;
    resultWindows_.clear();
    showHide_.Clear();
    RefreshShowHideMenu();
}

void FormMasterMDI::SetListedWindowsState(bool minimised) {
    for (int i = 0; i < ResultWindowCount(); ++i) {
        QWidget* window = ResultWindow(i);
        // Only shown windows change, and it is their frames that are minimised or restored.
        if (!IsShown(window)) continue;
        QWidget& frame = PlacementFrame(*window);
        if (minimised) {
            frame.showMinimized();
        } else {
            frame.showNormal();
        }
    }
}

void FormMasterMDI::SetTabbedView(bool tabbed) {
    // When called directly with a value the check does not have, this only sets the check. toggled
    // then calls back with the matching state, and the view changes there, once.
    if (menuTabbedView_->isChecked() != tabbed) {
        menuTabbedView_->setChecked(tabbed);  // comes back here through toggled
        return;
    }
    mdiArea_->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    // The tab settings are applied when entering tabbed view; leaving it only switches the view
    // mode back.
    if (tabbed) {
        mdiArea_->setDocumentMode(true);
        mdiArea_->setTabsMovable(true);
        mdiArea_->setTabPosition(QTabWidget::North);
    }
}

void FormMasterMDI::FillWindowList() {
    // The previous list's actions are removed from the menu and deleted on the next pass of the
    // event loop.
    for (QAction* a : windowListActions_) {
        windowsMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    int n = 0;
    for (QMdiSubWindow* frame : mdiArea_->subWindowList()) {
        // Hidden frames and frames without a widget get no entry, so the numbers count only what
        // is shown: with frames A (hidden), B and C, B gets number 1 and C number 2.
        if (frame->isHidden() || frame->widget() == nullptr) continue;
        ++n;
        QString title = frame->widget()->windowTitle();
        // Ampersands are doubled so titles show them instead of creating access keys.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action =
            windowsMenu_->addAction(QString::fromStdString(MenuNumber(n)) + QLatin1Char(' ') + title);
        action->setCheckable(true);
        action->setChecked(frame == mdiArea_->activeSubWindow());
        // Each entry captures its frame and activates it when clicked.
        connect(action, &QAction::triggered, this, [this, frame] { mdiArea_->setActiveSubWindow(frame); });
        windowListActions_.push_back(action);
    }
    windowListSeparator_->setVisible(n > 0);
}

// ---- Print and export -----------------------------------------------------------------------------------

void FormMasterMDI::PrintSelected(bool preview) {
    // The active child window is used, or the current one when none is active; a window that does
    // not print is ignored.
    QMdiSubWindow* frame = mdiArea_->activeSubWindow() ? mdiArea_->activeSubWindow() : mdiArea_->currentSubWindow();
    if (frame == nullptr) return;
    if (PrintableWindow* printable = PrintableOf(frame->widget())) printable->PrintIt(preview);
}

std::vector<PrintableWindow*> FormMasterMDI::ShownPrintableWindows() const {
    // The listed windows in list order, then the other shown windows that print (a plan
    // comparison, a spending search) in the work area's order.
    std::vector<PrintableWindow*> windows;
    std::vector<QWidget*> listed;
    for (int i = 0; i < ResultWindowCount(); ++i) {
        QWidget* window = ResultWindow(i);
        listed.push_back(window);
        if (!IsShown(window)) continue;
        if (PrintableWindow* printable = PrintableOf(window)) windows.push_back(printable);
    }
    for (QMdiSubWindow* frame : mdiArea_->subWindowList()) {
        QWidget* window = frame->widget();
        if (window == nullptr || std::find(listed.begin(), listed.end(), window) != listed.end()) continue;
        if (!IsShown(window)) continue;
        if (PrintableWindow* printable = PrintableOf(window)) windows.push_back(printable);
    }
    return windows;
}

void FormMasterMDI::PrintAllVisible() {
    // One job with every shown window in order, so one printout (or one PDF file) holds them all,
    // page numbers running on.
    const std::vector<PrintableWindow*> windows = ShownPrintableWindows();
    // With an outline, all windows go into one job through PrintWindows; without one, each window
    // prints on its own.
    if (windows.empty()) return;
    if (outline_) {
        outline_->PrintWindows(windows);
    } else {
        for (PrintableWindow* printable : windows) printable->PrintIt(false);
    }
}

void FormMasterMDI::ExportSelected() {
    QMdiSubWindow* frame = mdiArea_->activeSubWindow() ? mdiArea_->activeSubWindow() : mdiArea_->currentSubWindow();
    PrintableWindow* printable = frame ? PrintableOf(frame->widget()) : nullptr;
    if (printable == nullptr) return;
    // The export connection is optional. When one exists and fails to open, nothing is exported.
    if (exportConnection_ != nullptr && !exportConnection_->OpenExcel()) return;
    printable->ExportIt();
    if (exportConnection_ != nullptr) exportConnection_->CloseExcel();
}

void FormMasterMDI::ExportAllVisible() {
    if (exportConnection_ != nullptr && !exportConnection_->OpenExcel()) return;
    for (PrintableWindow* printable : ShownPrintableWindows()) {
        // Exporting stops at the first window that fails, and the connection is closed either way.
        if (!printable->ExportIt()) break;
    }
    if (exportConnection_ != nullptr) exportConnection_->CloseExcel();
}

// ---- Progress window ------------------------------------------------------------------------------------

FormProgress* FormMasterMDI::LoadProgressWindow(bool simulation) {
    // Only one progress window exists at a time: any old one is unloaded first, and the host is
    // then pointed at the new one.
    UnloadProgressWindow();
    progress_ = new FormProgress(this, placement_, simulation);
    if (guiHost_ != nullptr) guiHost_->SetProgressWindow(progress_);
    return progress_;
}

FormProgress* FormMasterMDI::ProgressWindow() const { return progress_; }

void FormMasterMDI::UnloadProgressWindow() {
    if (!progress_) return;
    // The host lets go of the window before it unloads, so host calls made during the unload do
    // not reach it.
    if (guiHost_ != nullptr) guiHost_->SetProgressWindow(nullptr);
    progress_->Unload();
    progress_ = nullptr;
}

// ---- Help ----------------------------------------------------------------------------------------------

void FormMasterMDI::OpenWebPage(int page) {
    BusyCursor busy;
    const std::string address = WebPageAddress(page, placement_.settingsFile);
    QUrl url;
    // When the page has no address, the local user guide opens instead, at its components anchor
    // for page 4. Otherwise the address is read as user input.
    if (address.empty()) {
        url = QUrl::fromLocalFile(QString::fromStdString(UserGuideFile(applicationFolder_).string()));
        if (page == 4) url.setFragment(QStringLiteral("components"));
    } else {
        url = QUrl::fromUserInput(QString::fromStdString(address));
    }
    // An invalid URL or a failed open shows a message box.
    if (!url.isValid() || !dialogs_->OpenUrl(url)) {
        host_->ShowMessage("Unable to start Internet Explorer browser.", mb::OKOnly, kAppTitle);
    }
}

void FormMasterMDI::ShowAbout() {
    auto window = MakeAboutWindow(this, [this](int page) { OpenWebPage(page); });
    RunModal(*window);
}

void FormMasterMDI::ShowSponsor() {
    {
        // The check box is read inside the inner scope, before the destructor at its end saves it.
        // The strip is then shown or hidden to match.
        FormSponsor sponsor(this, placement_, [this](int page) { OpenWebPage(page); });
        RunModal(sponsor);
        bannerVisible_ = sponsor.BannerChecked();
    }
    ShowBannerStrip();
}

void FormMasterMDI::ShowDisclaimer() {
    auto window = MakeDisclaimerWindow(this);
    RunModal(*window);
}

void FormMasterMDI::ShowMonteCarloHelp(int text) {
    auto window = MakeMonteCarloHelpWindow(this, text);
    RunModal(*window);
}

void FormMasterMDI::ShowTaxAct2001() {
    auto window = MakeTaxAct2001Window(this);
    RunModal(*window);
}

void FormMasterMDI::ShowTaxAct2003() {
    auto window = MakeTaxAct2003Window(this);
    RunModal(*window);
}

}  // namespace kel
