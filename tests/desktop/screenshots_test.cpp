// Pictures of the shell's windows for people to look at, written when KEL_SCREENSHOT_DIR is set:
//   scripts/screenshots.sh DIR
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <filesystem>

#include "core/clock.h"
#include "core/host.h"
#include "desktop/info_windows.h"
#include "desktop/main_window.h"
#include "desktop/outline_window.h"
#include "desktop/print_preview.h"
#include "desktop/progress_window.h"
#include "files/settings.h"
#include "files/temp_dir.h"
#include "shell_test_support.h"

namespace kel {
namespace {

using testing::ScriptedDialogs;
using testing::TempDir;

// Runs five rounds of event processing, so that layouts, repaints and events posted by the
// previous round's handlers are finished before a picture is taken.
void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Settles, then grabs the widget as it is drawn. A null picture or a failed save is reported under
// the file's name without ending the test, so the later pictures are still written.
void Save(QWidget& widget, const QString& folder, const char* name) {
    Settle();
    const QPixmap picture = widget.grab();
    EXPECT_FALSE(picture.isNull()) << name;
    EXPECT_TRUE(picture.save(folder + "/" + name)) << name;
}

using Shell = testing::TestShell;

TEST(Screenshots, DISABLED_ShellWindows) {
    const QString folder = qEnvironmentVariable("KEL_SCREENSHOT_DIR");
    // The DISABLED_ prefix keeps this test out of ordinary runs, and without the folder it skips
    // as well. mkpath creates any missing parent folders and succeeds if the folder already
    // exists.
    if (folder.isEmpty()) GTEST_SKIP() << "KEL_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);

    Shell shell;
    const ShellEnvironment& env = shell.env;
    // Stored in the shell's own settings file before the sponsor form is built further down.
    WriteIniString("kelvandrum.FormSponsor", "CheckBox.Check1", "1", env.settingsFile);

    FormMasterMDI window(env);
    window.resize(1100, 760);
    const std::string plan = (std::filesystem::path(KEL_SOURCE_DIR) / "samples" / "couple.kel").string();
    // The path is made relative because StartUp takes a word beginning with "/" as a switch rather
    // than a plan.
    window.StartUp(std::filesystem::relative(plan).string());
    // Sized again after StartUp, so the picture is 1100 by 760 whatever size StartUp left.
    window.resize(1100, 760);
    // Keeps the outline in the top left corner at 760 by 560, leaving the rest of the work area
    // visible.
    window.Outline()->SubWindow()->setGeometry(10, 10, 760, 560);
    Save(window, folder, "main-window.png");

    FormProgress* calculation = window.LoadProgressWindow(false);
    calculation->ShowCalculationProgressControls();
    calculation->SetCalculationYear("Calculating year 2041");
    calculation->SetCalculationPercentage(60);
    Save(*calculation, folder, "progress-calculation.png");
    // Unloaded before the simulation's progress window is loaded, so only one is open at a time.
    window.UnloadProgressWindow();

    FormProgress* simulation = window.LoadProgressWindow(true);
    simulation->ShowSimulationProgressControls();
    simulation->SetCalculationYear("Calculating year 2050");
    simulation->SetCalculationFloodColor(FloodColor::Red);
    simulation->SetCalculationPercentage(60);
    simulation->SetSimulationPercentage(0.35f);
    simulation->SetSimulationComment("Trial 350,  about 2 minutes remaining");
    Save(*simulation, folder, "progress-simulation.png");
    window.UnloadProgressWindow();

    // An opener that does nothing, so the About and Sponsor windows get a callback without
    // anything being opened.
    const auto opener = [](int) {};
    auto about = MakeAboutWindow(&window, opener);
    about->show();
    Save(*about, folder, "about.png");
    auto disclaimer = MakeDisclaimerWindow(&window);
    disclaimer->show();
    Save(*disclaimer, folder, "disclaimer.png");
    FormSponsor sponsor(&window, window.Placement(), opener);
    sponsor.show();
    Save(sponsor, folder, "sponsor.png");
    auto help = MakeMonteCarloHelpWindow(&window, 1);
    help->show();
    Save(*help, folder, "help-quick-start.png");
    auto taxAct = MakeTaxAct2001Window(&window);
    taxAct->show();
    Save(*taxAct, folder, "tax-act-2001.png");
    FormSplash splash(&window);
    splash.show();
    Save(splash, folder, "splash.png");
}

// The main window as a user sees it after a calculation on a 1600 by 1000 screen: the combined
// results in front over the work area, then the same windows as tabs, and the print preview.
TEST(Screenshots, DISABLED_ResultsAfterACalculation) {
    const QString folder = qEnvironmentVariable("KEL_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "KEL_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);

    Shell shell;
    const ShellEnvironment& env = shell.env;

    FormMasterMDI window(env);
    const std::string plan = (std::filesystem::path(KEL_SOURCE_DIR) / "samples" / "couple.kel").string();
    window.StartUp(std::filesystem::relative(plan).string());
    window.resize(1600, 1000);
    // Lays out the 1600 by 1000 window before the calculation fills it.
    Settle();
    window.Outline()->CommandCalculate()->click();
    Save(window, folder, "results-after-calculation.png");

    window.menuTabbedView()->trigger();
    Save(window, folder, "results-tabbed.png");
    // Triggered a second time to return to the windowed view before the print preview.
    window.menuTabbedView()->trigger();

    window.menuPrintPreview()->trigger();
    // Lets the preview build before it is resized to 900 by 960.
    Settle();
    QWidget& preview = window.Outline()->Printer();
    preview.resize(900, 960);
    Save(preview, folder, "print-preview.png");
    // Ends the preview before the main window is destroyed.
    window.Outline()->Printer().CancelPreview();
}

}  // namespace
}  // namespace kel
