// The main window driven offscreen: start-up, the file commands with their prompt, the recent
// files, dropped files, failed opens, the ShowHide list, print and export, the Help windows and
// window placement. Message boxes are answered by a scripted host, dialogs by scripted dialogs.
#include "desktop/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>

#include "core/clock.h"
#include "core/host.h"
#include "desktop/outline_window.h"
#include "desktop/print_preview.h"
#include "desktop/printable_window.h"
#include "desktop/progress_window.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "files/settings.h"
#include "files/temp_dir.h"
#include "files/xml_plan.h"
#include "shell_test_support.h"

namespace kel {
namespace {

using testing::ScriptedDialogs;
using testing::TempDir;

// Sample plans are read from the samples folder under the source tree, whose path is fixed at
// build time by KEL_SOURCE_DIR.
std::filesystem::path SamplePath(const std::string& name) {
    return std::filesystem::path(KEL_SOURCE_DIR) / "samples" / name;
}

std::string Text(const QString& s) { return s.toStdString(); }

// Reads a plan file as Open would, for checking what a save wrote.
bool ReadPlan(const std::filesystem::path& path, Plan& plan) {
    // Returns false when the file cannot be read as an archive, and otherwise whatever loading the
    // archive into the plan reports. The plan is given one parameters item before the load.
    ArchiveValue archive;
    if (!ReadArchiveFile(archive, path)) return false;
    plan.ParametersCollection.AddNewItem();
    return LoadPlanArchive(plan, archive);
}

// Each test gets a scratch folder, a host that answers message boxes from a queue and records
// them, a clock fixed to one day, and dialogs that answer from queues. The window is built from an
// environment that points at all of them.
class ShellWindow : public ::testing::Test {
protected:
    // dir_ is declared before env_, so the scratch folder already exists when Ini() is called
    // here. The environment holds pointers to members that live as long as the fixture.
    ShellWindow() {
        env_.host = &host_;
        env_.clock = &clock_;
        env_.settingsFile = Ini();
        env_.appName = "kelvandrum";
        env_.applicationFolder = KEL_SOURCE_DIR;
        env_.dialogs = &dialogs_;
    }

    std::filesystem::path Ini() const { return dir_ / "kelvandrum.ini"; }

    // A copy of a sample plan in the scratch folder.
    std::string Sample(const std::string& sample, const std::string& name) const {
        const auto target = dir_ / name;
        std::filesystem::copy_file(SamplePath(sample), target, std::filesystem::copy_options::overwrite_existing);
        return target.string();
    }

    FormMasterMDI& Window() {
        // The window is built on first use, so a test can write the ini file before the
        // constructor reads it. Resetting window_ and calling this again gives a fresh start
        // against the same settings.
        if (!window_) window_ = std::make_unique<FormMasterMDI>(env_);
        return *window_;
    }

    // Starts as the program does, the disclaimer acknowledged earlier.
    FormMasterMDI& Started(const std::string& commandLine = "") {
        // Writing the acknowledgement first keeps the disclaimer from opening as a modal window,
        // so only the start-up the test cares about is recorded.
        WriteIniString("Kelvandrum.Disclaimer", "Acknowledged", "true", Ini());
        Window().StartUp(commandLine);
        return *window_;
    }

    FormMasterMDI& OpenedOn(const std::string& path) {
        Started();
        // The path is queued before the click, so the scripted open dialog returns it when
        // menuFileOpen_Click asks.
        dialogs_.openAnswers.push_back(QString::fromStdString(path));
        window_->menuFileOpen_Click();
        return *window_;
    }

    // An edit as the outline makes one: the plan changes and Save is offered.
    void Edit(const std::string& newTitle) {
        // All three steps are needed: the title makes the change visible in a saved file, the flag
        // drives the save prompt, and Save's enabled state is what the menu and tool bar show.
        window_->Outline()->plan().Params()->Title = newTitle;
        window_->SetPlanChanged(true);
        window_->menuFileSave()->setEnabled(true);
    }

    std::string Caption() const { return Text(window_->windowTitle()); }

    std::vector<std::string> RecentCaptions() const {
        std::vector<std::string> captions;
        // Captions include the access-key prefix such as "&1 ", so tests compare the text exactly
        // as the menu holds it.
        for (QAction* a : window_->RecentFileActions()) captions.push_back(Text(a->text()));
        return captions;
    }

    std::vector<std::string> OutlineRows() const {
        std::vector<std::string> rows;
        QTreeWidget* tree = window_->Outline()->OutlineTree();
        // The iterator walks every item of the tree depth first, so the rows include children as
        // well as the top-level headings.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) rows.push_back(Text((*it)->text(0)));
        return rows;
    }

    std::string Ini(const std::string& section, const std::string& key) const {
        // A key that was never written reads as the empty string, which tests use to show that a
        // value was not saved.
        return ReadIniString(section, key, "", Ini());
    }

    TempDir dir_;
    ScriptedHost host_;
    FixedClock clock_{Date::FromYmd(2026, 12, 12)};
    ScriptedDialogs dialogs_;
    ShellEnvironment env_;
    // Declared last, the window is destroyed before the host, the dialogs and the folder it points
    // to.
    std::unique_ptr<FormMasterMDI> window_;
};

// ---- Start-up -------------------------------------------------------------------------------------

TEST_F(ShellWindow, FirstStartShowsTheDisclaimerOnceAndWritesTheDefaults) {
    // StartUp is called directly without an acknowledgement, so the disclaimer must appear.
    Window().StartUp("");
    EXPECT_EQ(dialogs_.modalWindows, std::vector<QString>{"FormDisclaimer"});
    // Without a file on the command line, the splash waits 10 seconds.
    EXPECT_EQ(dialogs_.splashSeconds, std::vector<int>{10});
    EXPECT_EQ(Ini("Kelvandrum.Disclaimer", "Acknowledged"), "true");
    // The default data folder is the canonical samples folder in forward-slash form with a
    // trailing slash. It is both written to the ini and taken as the current folder.
    const std::string samples =
        std::filesystem::weakly_canonical(std::filesystem::path(KEL_SOURCE_DIR) / "samples").generic_string() + "/";
    EXPECT_EQ(Ini("Kelvandrum.Data", "DataFilePath"), samples);
    EXPECT_EQ(window_->CurrentFolder(), samples);
    EXPECT_EQ(Ini("Kelvandrum.RecentFiles", "RecentFilesCount"), "6");
    EXPECT_EQ(Caption(), "Kelvandrum");
    EXPECT_FALSE(window_->OutlineLoaded());

    // With no plan only New, Open, the recent files, Exit, Windows and Help work.
    EXPECT_TRUE(window_->menuFileNew()->isEnabled());
    EXPECT_TRUE(window_->menuFileOpen()->isEnabled());
    EXPECT_TRUE(window_->menuFileExit()->isEnabled());
    EXPECT_FALSE(window_->menuFileClose()->isEnabled());
    EXPECT_FALSE(window_->menuFileSave()->isEnabled());
    EXPECT_FALSE(window_->menuFileSaveAs()->isEnabled());
    EXPECT_FALSE(window_->menuCommands()->isEnabled());
    EXPECT_FALSE(window_->menuShowHide()->isEnabled());
    EXPECT_TRUE(window_->menuWindows()->isEnabled());
    EXPECT_FALSE(window_->menuCascade()->isEnabled());
    // The preview is offered beside Print Selected (inside the disabled Commands menu until a plan
    // is open).
    EXPECT_TRUE(window_->menuPrintPreview()->isVisible());
    // The horizontal tile entry exists but is hidden.
    EXPECT_FALSE(window_->menuTileHorizontal()->isVisible());
    // No banner frame shows until the sponsor box has been ticked.
    EXPECT_TRUE(window_->PictureFrame()->isHidden());

    // Rebuilding the window over the same ini file shows that the acknowledgement written above is
    // read back, so no modal window opens.
    window_.reset();
    dialogs_.modalWindows.clear();
    Window().StartUp("");
    EXPECT_TRUE(dialogs_.modalWindows.empty());
}

TEST_F(ShellWindow, OnlyATrueWordCountsAsAcknowledged) {
    // stored is what the ini holds, and shown is whether StartUp should open the disclaimer.
    struct Case {
        const char* stored;
        bool shown;
    };
    // "Yes", " TRUE " with its spaces and case, and "1" all count as acknowledged, while "y" and
    // "no" do not. Each case resets the window and the list of modal windows so that runs don't
    // mix.
    for (const Case c : {Case{"Yes", false}, Case{" TRUE ", false}, Case{"1", false}, Case{"y", true},
                         Case{"no", true}}) {
        WriteIniString("Kelvandrum.Disclaimer", "Acknowledged", c.stored, Ini());
        dialogs_.modalWindows.clear();
        window_.reset();
        Window().StartUp("");
        EXPECT_EQ(!dialogs_.modalWindows.empty(), c.shown) << c.stored;
        // Showing the disclaimer overwrites whatever was stored with "true".
        if (c.shown) {
            EXPECT_EQ(Ini("Kelvandrum.Disclaimer", "Acknowledged"), "true") << c.stored;
        }
    }
}

TEST_F(ShellWindow, CommandLineSwitchesAreDroppedAndSpacesInThePathKept) {
    // The name holds two spaces in a row, which must survive the splitting of the command line.
    const std::string path = Sample("couple.kel", "my  plan.kel");
    // The program passes a path relative to the folder it was started from.
    const std::string relative = std::filesystem::relative(path).string();
    // The path is relative to the process's working directory, and it must not start with '/',
    // which would have it dropped as a switch.
    ASSERT_NE(relative.front(), '/');
    // "/nologo" and "-x" are removed as switches. Naming a file brings the splash wait down to 2
    // seconds, and the four persons show that the sample was loaded.
    Started("/nologo -x " + relative);
    EXPECT_EQ(dialogs_.splashSeconds, std::vector<int>{2});
    EXPECT_EQ(Caption(), "Kelvandrum - [my  plan.kel]");
    EXPECT_EQ(window_->Outline()->plan().Persons.Count(), 4);
}

TEST_F(ShellWindow, SwitchesAloneOpenNothing) {
    // Switches with no path leave the splash at 10 seconds, open no plan and raise no message.
    Started("/nologo -x");
    EXPECT_EQ(dialogs_.splashSeconds, std::vector<int>{10});
    EXPECT_FALSE(window_->OutlineLoaded());
    EXPECT_TRUE(host_.Messages().empty());
}

TEST(ShellCommandLine, AnAbsolutePathIsNotTakenForASwitch) {
    TempDir dir;
    const auto plan = dir / "plan.kel";
    testing::WriteBytes(plan, "x");
    // CommandLineFromArguments keeps the switch first and rewrites the absolute path so that it no
    // longer starts with '/'. The equivalence check proves it still names the same file.
    const std::string line = CommandLineFromArguments({"--verbose", QString::fromStdString(plan.string())});
    EXPECT_EQ(line.rfind("--verbose ", 0), 0u);
    const std::string path = line.substr(std::string("--verbose ").size());
    EXPECT_NE(path.front(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::absolute(path), plan));
}

// ---- New, Open, Close, Save -----------------------------------------------------------------------

TEST_F(ShellWindow, NewShowsAnEmptyPlan) {
    Started();
    // New gives an untitled plan whose outline has eight rows. The first seven are the section
    // headings, and the eighth is not checked.
    window_->menuFileNew_Click();
    EXPECT_EQ(Caption(), "Kelvandrum - [Untitled]");
    const std::vector<std::string> rows = OutlineRows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 7),
              (std::vector<std::string>{"Persons", "Annuities", "Assets", "Insurances", "IRAs-401(k)s",
                                        "Pensions or Other Income", "Parameters"}));
    EXPECT_TRUE(window_->menuFileClose()->isEnabled());
    EXPECT_TRUE(window_->menuCommands()->isEnabled());
    EXPECT_TRUE(window_->menuCalculate()->isEnabled());
    // A new plan is not yet changed, so Save and Save As stay disabled, and Monte Carlo stays off
    // as well.
    EXPECT_FALSE(window_->menuFileSave()->isEnabled());
    EXPECT_FALSE(window_->menuFileSaveAs()->isEnabled());
    EXPECT_FALSE(window_->menuMonteCarlo()->isEnabled());
    FormOutline* outline = window_->Outline();
    EXPECT_EQ(Text(outline->windowTitle()), "Outline");
    EXPECT_EQ(Text(outline->CommandCalculate()->text()), "Calculate The Forecast With Your Specified Numbers");
    EXPECT_FALSE(outline->SubWindow()->isHidden());
}

TEST_F(ShellWindow, OpenTakesTheFileAsTheCurrentOne) {
    const std::string path = Sample("couple.kel", "couple.kel");
    Started();
    const std::string dataFolder = window_->CurrentFolder();
    dialogs_.openAnswers.push_back(QString::fromStdString(path));
    window_->menuFileOpen_Click();
    // The single request shows Open's title, the data folder as the start folder, and that only
    // existing files may be chosen.
    ASSERT_EQ(dialogs_.openRequests.size(), 1u);
    EXPECT_EQ(Text(dialogs_.openRequests[0].title), "Kelvandrum - Open");
    EXPECT_EQ(Text(dialogs_.openRequests[0].folder), dataFolder);
    EXPECT_TRUE(dialogs_.openRequests[0].mustExist);

    // After the open, the current folder becomes the file's folder with a trailing slash, and the
    // path heads the recent list as "&1 ".
    EXPECT_EQ(Caption(), "Kelvandrum - [couple.kel]");
    EXPECT_EQ(window_->CurrentFileName(), "couple.kel");
    EXPECT_EQ(window_->CurrentFolder(), dir_.Path().string() + "/");
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + path});
    EXPECT_TRUE(window_->menuFileSaveAs()->isEnabled());
    EXPECT_FALSE(window_->menuFileSave()->isEnabled());
    const std::vector<std::string> rows = OutlineRows();
    // A row that only the sample contains proves the outline was filled from the file.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Linda's Teacher Pension"), rows.end());
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(ShellWindow, ClosingAChangedPlanAsksOnceCancelKeepsItNoClosesWithoutSaving) {
    const std::string path = Sample("couple.kel", "couple.kel");
    const std::string before = testing::ReadBytes(path);
    OpenedOn(path);
    Edit("Changed title");

    // Cancel at the prompt leaves the plan, its change flag and the edit in place, and doesn't
    // mark the operation cancelled.
    host_.QueueAnswer(answer::Cancel);
    window_->menuFileClose_Click();
    ASSERT_EQ(host_.Messages().size(), 1u);
    // The prompt names the file and offers Yes, No and Cancel with a question icon.
    EXPECT_EQ(host_.Messages()[0].text, "Do you want to save your changes to the Kelvandrum file \"couple.kel\"?");
    EXPECT_EQ(host_.Messages()[0].buttons, mb::YesNoCancel | mb::Question);
    EXPECT_EQ(host_.Messages()[0].title, "Kelvandrum");
    ASSERT_TRUE(window_->OutlineLoaded());
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_FALSE(window_->OperationCancelled());
    EXPECT_EQ(window_->Outline()->plan().Params()->Title, "Changed title");

    // No at the second prompt closes without writing: the file's bytes match those read before the
    // edit, and the plan commands and the Windows menu are disabled.
    host_.QueueAnswer(answer::No);
    window_->menuFileClose_Click();
    EXPECT_EQ(host_.Messages().size(), 2u);
    EXPECT_FALSE(window_->OutlineLoaded());
    EXPECT_FALSE(window_->PlanChanged());
    EXPECT_EQ(Caption(), "Kelvandrum");
    EXPECT_EQ(testing::ReadBytes(path), before);
    EXPECT_FALSE(window_->menuFileClose()->isEnabled());
    EXPECT_FALSE(window_->menuFileSave()->isEnabled());
    EXPECT_FALSE(window_->menuFileSaveAs()->isEnabled());
    EXPECT_FALSE(window_->menuCommands()->isEnabled());
    EXPECT_FALSE(window_->menuWindows()->isEnabled());
}

TEST_F(ShellWindow, YesSavesBeforeTheCommandGoesOn) {
    const std::string path = Sample("couple.kel", "couple.kel");
    OpenedOn(path);
    Edit("Saved on the way out");
    // Yes at the prompt raised by New saves to the current path first. Reading the file back shows
    // the edited title with all four persons, and New then goes ahead.
    host_.QueueAnswer(answer::Yes);
    window_->menuFileNew_Click();
    EXPECT_EQ(Caption(), "Kelvandrum - [Untitled]");
    Plan saved;
    ASSERT_TRUE(ReadPlan(path, saved));
    EXPECT_EQ(saved.Params()->Title, "Saved on the way out");
    EXPECT_EQ(saved.Persons.Count(), 4);
}

TEST_F(ShellWindow, AnUntitledPlanWhoseSaveIsCancelledStaysAndTheExitStops) {
    Started();
    window_->menuFileNew_Click();
    Edit("Never saved");
    host_.QueueAnswer(answer::Yes);  // save, but the dialog is cancelled
    window_->menuFileClose_Click();
    // No save answer is queued, so the save dialog comes back cancelled. Its request shows the
    // Save As title, the default name Untitled.kel and overwrite confirmation.
    ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
    EXPECT_EQ(Text(dialogs_.saveRequests[0].title), "Kelvandrum - SaveAs");
    EXPECT_EQ(Text(dialogs_.saveRequests[0].fileName), "Untitled.kel");
    EXPECT_TRUE(dialogs_.saveRequests[0].confirmOverwrite);
    // A cancelled save leaves the plan open and changed, without marking the operation cancelled.
    EXPECT_TRUE(window_->OutlineLoaded());
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_FALSE(window_->OperationCancelled());

    host_.QueueAnswer(answer::Cancel);
    // Cancel at the exit prompt makes close() refuse, so the plan stays open.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->OutlineLoaded());
    EXPECT_EQ(window_->Outline()->plan().Params()->Title, "Never saved");
    // The exit went no further than the prompt.
    EXPECT_EQ(Ini("kelvandrum.FormMasterMDI", "Width"), "");
}

TEST_F(ShellWindow, SaveAsXmlExportsAndChangesNothingElse) {
    const std::string path = Sample("couple.kel", "couple.kel");
    OpenedOn(path);
    Edit("Exported");
    // The chosen name ends in ".XML", and the save request offered the current name and folder.
    const std::string chosen = (dir_ / "Plan.XML").string();
    dialogs_.saveAnswers.push_back(QString::fromStdString(chosen));
    window_->menuFileSaveAs_Click();
    ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
    EXPECT_EQ(Text(dialogs_.saveRequests[0].fileName), "couple.kel");
    EXPECT_EQ(Text(dialogs_.saveRequests[0].folder), dir_.Path().string() + "/");

    // The export goes to the name in lower case; the plan stays unsaved.
    const std::string xml = testing::ReadBytes(dir_ / "plan.xml");
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    EXPECT_NE(xml.find("Exported"), std::string::npos);
    // After the export, the plan is still changed and Save stays on. The caption and recent list
    // keep the opened file, but the current file name is now the chosen one, which the next Save
    // uses.
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_TRUE(window_->menuFileSave()->isEnabled());
    EXPECT_EQ(Caption(), "Kelvandrum - [couple.kel]");
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + path});
    EXPECT_EQ(window_->CurrentFileName(), "Plan.XML");
    EXPECT_TRUE(host_.Messages().empty());

    // A plain Save now writes the plan's own format under that name.
    window_->menuFileSave_Click();
    Plan saved;
    // Reading "Plan.XML" back as an archive shows the plan format was written there. The caption
    // then follows the new name and the change flag clears.
    ASSERT_TRUE(ReadPlan(dir_ / "Plan.XML", saved));
    EXPECT_EQ(saved.Params()->Title, "Exported");
    EXPECT_EQ(Caption(), "Kelvandrum - [Plan.XML]");
    EXPECT_FALSE(window_->PlanChanged());
    EXPECT_FALSE(window_->menuFileSave()->isEnabled());
}

TEST_F(ShellWindow, AFailedSaveKeepsTheChangeAndSaysWhere) {
    const std::string path = Sample("couple.kel", "couple.kel");
    const std::string before = testing::ReadBytes(path);
    OpenedOn(path);
    Edit("Changed");
    // The folder doesn't exist, so writing under it fails.
    const std::string unwritable = (dir_ / "no such folder" / "x.kel").string();
    dialogs_.saveAnswers.push_back(QString::fromStdString(unwritable));
    window_->menuFileSaveAs_Click();
    ASSERT_EQ(host_.Messages().size(), 1u);
    // The message says which file and why, and the plan keeps the name it had.
    const std::string& message = host_.Messages()[0].text;
    // The message starts with the path and a blank line, "\r\n\r\n", before the reason.
    EXPECT_EQ(message.rfind("Error writing the plan to " + unwritable + "\r\n\r\n", 0), 0U) << message;
    EXPECT_NE(message.find("The plan was not saved."), std::string::npos) << message;
    // The plan keeps its change, its caption and its file name, and the original file is
    // untouched.
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_EQ(Caption(), "Kelvandrum - [couple.kel]");
    EXPECT_EQ(window_->CurrentFileName(), "couple.kel");
    EXPECT_EQ(testing::ReadBytes(path), before);

    // An untitled plan stays untitled after a failed save, and the exit prompt says so.
    window_->menuFileNew_Click();
    window_->Outline()->plan().Params()->Title = "Fresh";
    window_->SetPlanChanged(true);
    // Save on an untitled plan goes through the save dialog, which is given the same unwritable
    // path.
    dialogs_.saveAnswers.push_back(QString::fromStdString(unwritable));
    window_->menuFileSave_Click();
    EXPECT_EQ(Caption(), "Kelvandrum - [Untitled]");
    // The file name stays empty, and the prompt shows an empty name as "Untitled".
    EXPECT_EQ(window_->CurrentFileName(), "");
    EXPECT_EQ(UnsavedChangesPrompt(window_->CurrentFileName()),
              "Do you want to save your changes to the Kelvandrum file \"Untitled\"?");
}

TEST_F(ShellWindow, AnExitDuringACalculationStopsTheCalculationInstead) {
    OpenedOn(Sample("couple.kel", "couple.kel"));
    // The progress window is loaded and shown with its calculation controls, which makes it modal,
    // as during a run.
    FormProgress* progress = window_->LoadProgressWindow(false);
    progress->ShowCalculationProgressControls();
    EXPECT_TRUE(progress->isModal());
    // While it is up, close() refuses and asks the calculation to stop instead, so the plan stays
    // loaded.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(progress->StopRequested());
    EXPECT_TRUE(window_->OutlineLoaded());
    // Once the progress window is unloaded, close() succeeds; the plan was never changed, so no
    // prompt is raised.
    window_->UnloadProgressWindow();
    EXPECT_TRUE(window_->close());
}

// ---- Recent files -----------------------------------------------------------------------------------

TEST_F(ShellWindow, ARecentFileOpensAndMovesToTheTopAndTheListIsSavedAtExit) {
    // a and c are copies of one sample and b and d of the other, so each caption names a different
    // file.
    const std::string a = Sample("couple.kel", "a.kel"), b = Sample("single.kel", "b.kel"),
                      c = Sample("couple.kel", "c.kel"), d = Sample("single.kel", "d.kel");
    // The ini lists four files with room for six, and Started reads them into the menu in that
    // order.
    testing::WriteBytes(Ini(), "[Kelvandrum.RecentFiles]\nRecentFilesCount=6\nFile1=" + a + "\nFile2=" + b +
                                   "\nFile3=" + c + "\nFile4=" + d + "\n");
    Started();
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"&1 " + a, "&2 " + b, "&3 " + c, "&4 " + d}));
    // Triggering the third entry opens c and moves it to the top, giving c, a, b, d. The rebuilt
    // entries show "&1. " and so on with a dot, while the fourth keeps "&4 ".
    window_->RecentFileActions()[2]->trigger();
    EXPECT_EQ(Caption(), "Kelvandrum - [c.kel]");
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"&1. " + c, "&2. " + a, "&3. " + b, "&4 " + d}));
    // Closing writes the list back in its new order, and the data path becomes the folder c came
    // from.
    ASSERT_TRUE(window_->close());
    EXPECT_EQ(Ini("Kelvandrum.RecentFiles", "File1"), c);
    EXPECT_EQ(Ini("Kelvandrum.RecentFiles", "File2"), a);
    EXPECT_EQ(Ini("Kelvandrum.RecentFiles", "File3"), b);
    EXPECT_EQ(Ini("Kelvandrum.RecentFiles", "File4"), d);
    EXPECT_EQ(Ini("Kelvandrum.Data", "DataFilePath"), dir_.Path().string() + "/");
}

TEST_F(ShellWindow, AnAmpersandInAPathShowsAsItself) {
    // The folder name holds an ampersand.
    std::filesystem::create_directories(dir_ / "R&D");
    const std::string path = (dir_ / "R&D" / "plan.kel").string();
    std::filesystem::copy_file(SamplePath("single.kel"), path);
    OpenedOn(path);
    // The caption doubles it as "&&" so the menu shows it literally instead of taking it as an
    // access key. The stored path keeps the single one and still opens.
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + (dir_ / "R&&D" / "plan.kel").string()});
    EXPECT_EQ(window_->RecentFiles().Paths(), std::vector<std::string>{path});
    window_->RecentFileActions()[0]->trigger();
    EXPECT_EQ(Caption(), "Kelvandrum - [plan.kel]");
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(ShellWindow, AFullListDropsTheOldest) {
    const std::string a = Sample("couple.kel", "a.kel"), b = Sample("single.kel", "b.kel"),
                      c = Sample("couple.kel", "c.kel");
    // With room for only two, opening c puts it first and pushes b, the oldest, out; File3 stays
    // empty after the exit.
    testing::WriteBytes(Ini(), "[Kelvandrum.RecentFiles]\nRecentFilesCount=2\nFile1=" + a + "\nFile2=" + b + "\n");
    OpenedOn(c);
    EXPECT_EQ(RecentCaptions(), (std::vector<std::string>{"&1. " + c, "&2. " + a}));
    ASSERT_TRUE(window_->close());
    EXPECT_EQ(Ini("Kelvandrum.RecentFiles", "File1"), c);
    EXPECT_EQ(Ini("Kelvandrum.RecentFiles", "File2"), a);
    EXPECT_EQ(Ini("Kelvandrum.RecentFiles", "File3"), "");
}

// ---- Dropped files ----------------------------------------------------------------------------------

bool DragAccepted(QWidget& window, const QStringList& files) {
    QMimeData data;
    QList<QUrl> urls;
    // The paths go in as local-file URLs.
    for (const QString& f : files) urls.push_back(QUrl::fromLocalFile(f));
    data.setUrls(urls);
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event starts refused, so acceptance can only come from the window's handler, which must
    // also choose the copy action.
    event.setAccepted(false);
    QCoreApplication::sendEvent(&window, &event);
    return event.isAccepted() && event.dropAction() == Qt::CopyAction;
}

TEST_F(ShellWindow, OneDroppedPlanFileOpensAnythingElseIsRefused) {
    const QString a = QString::fromStdString(Sample("couple.kel", "a.kel"));
    const QString b = QString::fromStdString(Sample("single.kel", "B.KEL"));
    const QString text = QString::fromStdString((dir_ / "notes.txt").string());
    testing::WriteBytes(dir_ / "notes.txt", "notes");
    Started();
    // Two files at once and a text file are refused, while a single plan with an upper-case
    // extension is taken.
    EXPECT_FALSE(DragAccepted(*window_, {a, b}));
    EXPECT_FALSE(DragAccepted(*window_, {text}));
    EXPECT_TRUE(DragAccepted(*window_, {b}));

    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // A drop of two files, sent without a drag enter, opens nothing.
    QDropEvent refused(QPointF(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &refused);
    EXPECT_FALSE(window_->OutlineLoaded());

    // A drag enters before it drops.
    ASSERT_TRUE(DragAccepted(*window_, {a}));
    QMimeData one;
    one.setUrls({QUrl::fromLocalFile(a)});
    // A single-file drop after an accepted enter opens the plan.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_.get(), &drop);
    EXPECT_EQ(Caption(), "Kelvandrum - [a.kel]");
}

// ---- Open failures ----------------------------------------------------------------------------------

// The couple plan as an archive whose parameters record says it was written by version 9.0.0.
std::string NewerVersionFile() {
    Plan plan;
    // The result is checked with EXPECT_TRUE because a helper that returns a value cannot use
    // ASSERT.
    EXPECT_TRUE(ReadPlan(SamplePath("couple.kel"), plan));
    ArchiveValue archive = BuildPlanArchive(plan);
    // Element 1 of the archive is the parameters record, and its first three elements hold the
    // version numbers, set here to 9, 0 and 0.
    ArchiveValue& params = archive.Elements()[1];
    params.Elements()[0] = ArchiveValue::MakeInteger(9);
    params.Elements()[1] = ArchiveValue::MakeInteger(0);
    params.Elements()[2] = ArchiveValue::MakeInteger(0);
    std::string bytes;
    EXPECT_TRUE(EncodeArchive(archive, bytes));
    return bytes;
}

// A well-formed archive whose person record is not a record.
std::string DamagedRecordFile() {
    Plan plan;
    EXPECT_TRUE(ReadPlan(SamplePath("single.kel"), plan));
    ArchiveValue archive = BuildPlanArchive(plan);
    // Element 3, a person record, becomes a plain string while the archive around it stays well
    // formed.
    archive.Elements()[3] = ArchiveValue::MakeString("not a person");
    std::string bytes;
    EXPECT_TRUE(EncodeArchive(archive, bytes));
    return bytes;
}

// Each case names the file, how to write it, and the message expected for its path.
struct BadFile {
    const char* name;
    std::function<std::string()> bytes;  // null: the file is missing
    std::function<std::string(const std::string& path)> lastMessage;
    bool reasonFollows = false;  // the message goes on with the reader's reason
};

// "Error reading from " and the path, with the reason on a paragraph of its own.
std::string ReadingFailedLead(const std::string& path) { return "Error reading from " + path + "\r\n\r\n"; }

const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> files = {
        {"missing.kel", nullptr, [](const std::string& p) { return UnreadableFileMessage(p); }},
        {"notes.kel", [] { return std::string("These are my notes, not a plan.\n"); }, ReadingFailedLead, true},
        {"damaged.kel",
         [] {
             // Half of the sample's bytes make an archive that ends too early.
             const std::string whole = testing::ReadBytes(SamplePath("couple.kel"));
             return whole.substr(0, whole.size() / 2);
         },
         ReadingFailedLead, true},
        {"record.kel", DamagedRecordFile, ReadingFailedLead, true},
        {"newer.kel", NewerVersionFile,
         [](const std::string&) {
             // This case's message is whole, with no reason after it.
             return std::string("The file \"newer.kel\" was created with version 9.0.0\r\n"
                                "and cannot be read, as your program is earlier version 2.0.62.\r\n"
                                "Please go to \"www.kelvandrum.com\" and upgrade to the latest version");
         }},
    };
    return files;
}

TEST_F(ShellWindow, AFileThatCannotBeOpenedLeavesTheOpenPlanAsItWas) {
    const std::string single = Sample("single.kel", "single.kel");
    OpenedOn(single);
    const std::string title = window_->Outline()->plan().Params()->Title;
    const int persons = window_->Outline()->plan().Persons.Count();
    // Each bad file is tried over the same open plan, single.kel.
    for (const BadFile& bad : BadFiles()) {
        const std::string path = (dir_ / bad.name).string();
        // A case with no byte function leaves the file absent.
        if (bad.bytes) testing::WriteBytes(path, bad.bytes());
        // Counting the messages before each try lets the checks look only at what that open
        // raised.
        const std::size_t before = host_.Messages().size();
        dialogs_.openAnswers.push_back(QString::fromStdString(path));
        window_->menuFileOpen_Click();
        ASSERT_GT(host_.Messages().size(), before) << bad.name;
        const std::string& text = host_.Messages().back().text;
        // Where a reason follows, the message must start with the expected lead and run more than
        // five characters past it; otherwise it must match exactly.
        if (bad.reasonFollows) {
            EXPECT_EQ(text.rfind(bad.lastMessage(path), 0), 0U) << text;
            EXPECT_GT(text.size(), bad.lastMessage(path).size() + 5) << bad.name << ": no reason given";
        } else {
            EXPECT_EQ(text, bad.lastMessage(path)) << bad.name;
        }
        EXPECT_EQ(host_.Messages().back().title, "Kelvandrum") << bad.name;
        // After every failure, the caption, file name, title, person count, outline window and
        // recent list are still those of single.kel.
        EXPECT_EQ(Caption(), "Kelvandrum - [single.kel]") << bad.name;
        EXPECT_EQ(window_->CurrentFileName(), "single.kel") << bad.name;
        EXPECT_EQ(window_->Outline()->plan().Params()->Title, title) << bad.name;
        EXPECT_EQ(window_->Outline()->plan().Persons.Count(), persons) << bad.name;
        EXPECT_FALSE(window_->Outline()->SubWindow()->isHidden()) << bad.name;
        EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + single}) << bad.name;
    }
    // A missing file first explains why it cannot be read, then says so.
    EXPECT_NE(host_.Messages()[0].text.find((dir_ / "missing.kel").string()), std::string::npos);
}

// A plan exported as XML opens like a plan file, untitled, so that Save asks for a plan file name
// rather than writing over the XML.
TEST_F(ShellWindow, APlanExportedAsXmlOpens) {
    // The XML sample is copied under a new name, and the expected plan comes from the matching
    // plan file.
    const std::string xml = Sample("couple.xml", "ours.xml");
    Plan expected;
    ASSERT_TRUE(ReadPlan(SamplePath("couple.kel"), expected));
    OpenedOn(xml);
    EXPECT_TRUE(host_.Messages().empty()) << host_.Messages()[0].text;
    ASSERT_TRUE(window_->OutlineLoaded());
    EXPECT_EQ(window_->Outline()->plan().Params()->Title, expected.Params()->Title);
    EXPECT_EQ(window_->Outline()->plan().Persons.Count(), expected.Persons.Count());
    // An XML plan opens untitled and unchanged. The current folder is set to where the file lay,
    // and its canonical path is added to the recent list.
    EXPECT_EQ(Caption(), "Kelvandrum - [Untitled]");
    EXPECT_EQ(window_->CurrentFolder(), dir_.Path().generic_string() + "/");
    EXPECT_FALSE(window_->PlanChanged());
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + CanonicalPlanPath(xml)});

    const std::string before = testing::ReadBytes(xml);
    // Save on the untitled plan asks for a name, and the XML keeps its bytes while the plan file
    // is written.
    dialogs_.saveAnswers.push_back(QString::fromStdString((dir_ / "ours.kel").string()));
    window_->menuFileSave_Click();
    ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
    EXPECT_EQ(testing::ReadBytes(xml), before);
    Plan saved;
    ASSERT_TRUE(ReadPlan(dir_ / "ours.kel", saved));
    EXPECT_EQ(saved.Persons.Count(), expected.Persons.Count());
    EXPECT_EQ(Caption(), "Kelvandrum - [ours.kel]");

    // Dropped on the window, an XML plan is taken too.
    EXPECT_TRUE(AcceptDroppedFiles({xml}));
}

TEST_F(ShellWindow, AFailedOpenWithoutAPlanLeavesNoPlan) {
    const std::string path = (dir_ / "notes.kel").string();
    // Plain text under a plan extension fails to read while no plan is open.
    testing::WriteBytes(path, "notes");
    OpenedOn(path);
    ASSERT_EQ(host_.Messages().size(), 1u);
    EXPECT_EQ(host_.Messages()[0].text.rfind(ReadingFailedLead(path), 0), 0U) << host_.Messages()[0].text;
    // The window stays empty, Close stays off, and the failed file is not added to the recent
    // list.
    EXPECT_EQ(Caption(), "Kelvandrum");
    EXPECT_TRUE(window_->Outline()->SubWindow()->isHidden());
    EXPECT_FALSE(window_->menuFileClose()->isEnabled());
    EXPECT_TRUE(window_->RecentFileActions().empty());
}

// ---- ShowHide -----------------------------------------------------------------------------------------

class FakeResult : public QWidget, public PrintableWindow {
public:
    // The fake records print, preview and export calls by window title in a shared log, and
    // exportWorks decides what ExportIt returns.
    explicit FakeResult(const QString& title, std::vector<std::string>* log, bool exportWorks = true)
        : log_(log), exportWorks_(exportWorks) {
        setWindowTitle(title);
    }
    void PrintIt(bool preview) override {
        log_->push_back((preview ? "preview " : "print ") + windowTitle().toStdString());
    }
    bool ExportIt() override {
        log_->push_back("export " + windowTitle().toStdString());
        return exportWorks_;
    }

private:
    std::vector<std::string>* log_;
    bool exportWorks_;
};

class FakeConnection : public ExportConnection {
public:
    // The connection logs the opening and closing of the workbook, and opening always succeeds.
    explicit FakeConnection(std::vector<std::string>* log) : log_(log) {}
    bool OpenExcel() override {
        log_->push_back("open");
        return true;
    }
    void CloseExcel() override { log_->push_back("close"); }

private:
    std::vector<std::string>* log_;
};

// Each test starts from the opened couple sample plus three fake result windows: two are shown,
// and the third stays hidden with an entry whose two flags are false.
class ShellResults : public ShellWindow {
protected:
    void SetUp() override {
        OpenedOn(Sample("couple.kel", "couple.kel"));
        // The outline is entry 0 and prints and exports itself too; without a printer to choose it
        // prints nothing here, and its workbook is not saved.
        window_->Outline()->Printer().RunPrintDialog = [](QPrinter&) { return false; };
        for (const char* title : {"Combined Yearly Results", "Savings Account", "Monte Carlo Simulation"}) {
            // Every fake's export succeeds except the savings window's, which gives the export run
            // a failure to stop at.
            auto* window = new FakeResult(title, &log_, std::string(title) != "Savings Account");
            window_->AddChildWindow(window);
            results_.push_back(window);
        }
        // Only the first two are shown, inside their placement frames.
        ShowChildWindow(results_[0]);
        ShowChildWindow(results_[1]);
        // The order of this list fixes the action indexes: 0 is the outline, 1 the yearly results,
        // 2 the savings account and 3 the simulation.
        window_->SetResultWindows({{window_->Outline(), "Outline", false, true},
                                   {results_[0], "Combined Yearly Results", true, true},
                                   {results_[1], "Savings Account", true, true},
                                   {results_[2], "Monte Carlo Simulation", false, false}});
        window_->menuShowHide()->setEnabled(true);
    }
    static void ShowChildWindow(QWidget* w) {
        // Both the frame and the widget must be shown for the window to count as visible.
        PlacementFrame(*w).show();
        w->show();
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> shown;
        // Only visible actions are listed, so entries hidden by their flags are left out.
        for (QAction* a : window_->ShowHideActions()) {
            if (a->isVisible()) shown.push_back(Text(a->text()));
        }
        return shown;
    }
    // A window counts as hidden when its placement frame is hidden.
    bool Hidden(int i) const { return PlacementFrame(*results_[static_cast<std::size_t>(i)]).isHidden(); }

    std::vector<std::string> log_;
    std::vector<FakeResult*> results_;
};

TEST_F(ShellResults, EntriesShowAndHideTheirWindowsAndEnableWhatNeedsThem) {
    // The outline and the simulation have no visible entry, so the shown list has two entries,
    // numbered from 1.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"&1 Hide Combined Yearly Results", "&2 Hide Savings Account"}));
    // Index 1 is the yearly results. Hiding it flips its entry to Show and keeps the
    // selected-window commands, since the savings window is still up, while Print All Visible and
    // Cascade turn off with only one result shown.
    window_->ShowHideActions()[1]->trigger();
    EXPECT_TRUE(Hidden(0));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"&1 Show Combined Yearly Results", "&2 Hide Savings Account"}));
    EXPECT_TRUE(window_->menuPrintSelected()->isEnabled());
    EXPECT_TRUE(window_->menuExportSelected()->isEnabled());
    EXPECT_FALSE(window_->menuPrintAllVisible()->isEnabled());
    EXPECT_FALSE(window_->menuCascade()->isEnabled());

    // Hiding the savings window too leaves no result shown, and every print, export and arrange
    // command turns off.
    window_->ShowHideActions()[2]->trigger();
    EXPECT_TRUE(Hidden(1));
    for (QAction* a : {window_->menuPrintSelected(), window_->menuPrintPreview(), window_->menuExportSelected(),
                       window_->menuPrintAllVisible(), window_->menuExportAllVisible(), window_->menuCascade(),
                       window_->menuMinimizeAll(), window_->menuRestoreAll()}) {
        EXPECT_FALSE(a->isEnabled()) << Text(a->text());
    }

    // Show All also shows the simulation, though it has no entry, and the entries then renumber
    // from 2.
    window_->menuShowAll()->trigger();
    EXPECT_FALSE(Hidden(0));
    EXPECT_FALSE(Hidden(1));
    EXPECT_FALSE(Hidden(2));  // the Monte Carlo window too, though it has no entry
    EXPECT_EQ(Entries(), (std::vector<std::string>{"&2 Hide Combined Yearly Results", "&3 Hide Savings Account"}));
    EXPECT_TRUE(window_->menuCascade()->isEnabled());
    EXPECT_TRUE(window_->menuExportAllVisible()->isEnabled());

    // Hide All hides the results but leaves the outline up.
    window_->menuHideAll()->trigger();
    EXPECT_TRUE(Hidden(0));
    EXPECT_TRUE(Hidden(1));
    EXPECT_FALSE(window_->Outline()->SubWindow()->isHidden());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"&1 Show Combined Yearly Results", "&2 Show Savings Account"}));
    EXPECT_FALSE(window_->menuPrintSelected()->isEnabled());
}

TEST_F(ShellResults, TheWindowsMenuListsTheShownWindowsAndArrangesTheResults) {
    // With the savings window hidden, the Windows menu lists only the shown windows.
    window_->ShowHideActions()[2]->trigger();  // the savings window goes out of sight
    QMenu* windows = window_->menuWindows()->menu();
    // Invoking aboutToShow makes the menu fill its window list, as it does when opened.
    QMetaObject::invokeMethod(windows, "aboutToShow");
    std::vector<std::string> listed;
    for (QAction* a : windows->actions()) {
        // Separators, submenus and the tabbed-view toggle are skipped, leaving only the window
        // entries.
        if (a->isVisible() && !a->isSeparator() && a->menu() == nullptr && a != window_->menuTabbedView()) {
            listed.push_back(Text(a->text()));
        }
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"&1 Outline", "&2 Combined Yearly Results"}));

    // The savings window comes back before Minimize All, which then minimises both results and the
    // outline; Restore All brings all three back.
    window_->ShowHideActions()[2]->trigger();
    window_->menuMinimizeAll()->trigger();
    EXPECT_TRUE(PlacementFrame(*results_[0]).isMinimized());
    EXPECT_TRUE(PlacementFrame(*results_[1]).isMinimized());
    // The outline is entry 0 of the list, and shown: it goes down with the rest.
    EXPECT_TRUE(window_->Outline()->SubWindow()->isMinimized());
    window_->menuRestoreAll()->trigger();
    EXPECT_FALSE(window_->Outline()->SubWindow()->isMinimized());
    EXPECT_FALSE(PlacementFrame(*results_[0]).isMinimized());
    EXPECT_FALSE(PlacementFrame(*results_[1]).isMinimized());
}

TEST_F(ShellResults, PrintAndExportReachTheShownWindows) {
    // A fake connection stands in so that the export run can be logged without a real workbook.
    FakeConnection connection(&log_);
    window_->SetExportConnection(&connection);
    // Print All Visible prints the two shown results in list order, and the outline prints nothing
    // because its print dialog returns false.
    window_->PrintAllVisible();
    EXPECT_EQ(log_, (std::vector<std::string>{"print Combined Yearly Results", "print Savings Account"}));

    // The export of the savings window fails: the run stops there and the workbook is closed.
    results_[2]->show();
    // The simulation is shown too, yet its export never runs: the savings window's export fails
    // first, and the workbook is still closed afterwards.
    PlacementFrame(*results_[2]).show();
    log_.clear();
    window_->ExportAllVisible();
    EXPECT_EQ(log_, (std::vector<std::string>{"open", "export Combined Yearly Results", "export Savings Account",
                                              "close"}));

    log_.clear();
    // With the yearly results active, Preview passes true to PrintIt, and Export Selected opens
    // the workbook, exports that one window and closes it.
    window_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(results_[0]->parentWidget()));
    window_->menuPrintPreview()->trigger();
    window_->menuExportSelected()->trigger();
    EXPECT_EQ(log_, (std::vector<std::string>{"preview Combined Yearly Results", "open",
                                              "export Combined Yearly Results", "close"}));
}

TEST_F(ShellResults, ClosingThePlanUnloadsTheResultWindows) {
    // The QPointer turns null once the window is deleted.
    QPointer<FakeResult> result = results_[0];
    // The answer No is queued for any save prompt the close raises.
    host_.QueueAnswer(answer::No);
    window_->menuFileClose_Click();
    // The posted deferred-delete events are delivered here so that the deletion has happened
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(window_->ResultWindowCount(), 0);
    EXPECT_TRUE(window_->MdiArea()->subWindowList().isEmpty());
}

TEST_F(ShellResults, DoNowEntriesMirrorTheActions) {
    std::vector<int> ran;
    // The callback receives the index of the entry that was triggered.
    window_->SetDoNowEntries({"Edit this Person", "Delete this Person"}, [&](int i) { ran.push_back(i); });
    const std::vector<QAction*> actions = window_->DoNowActions();
    ASSERT_EQ(actions.size(), 2u);
    // The first entry's action text gains "..." and the second's doesn't.
    EXPECT_EQ(Text(actions[0]->text()), "Edit this Person...");
    EXPECT_EQ(Text(actions[1]->text()), "Delete this Person");
    actions[1]->trigger();
    EXPECT_EQ(ran, std::vector<int>{1});
    // Disabling the Do Now entries turns off their actions, and a new list replaces the old one,
    // leaving a single action.
    window_->menuDoNowEnabled(false);
    EXPECT_FALSE(actions[0]->isEnabled());
    window_->SetDoNowEntries({"Add a new Person"}, [&](int i) { ran.push_back(i); });
    EXPECT_EQ(window_->DoNowActions().size(), 1u);
}

// ---- Help and the banner ------------------------------------------------------------------------------

TEST_F(ShellWindow, TheSponsorCheckBoxShowsTheBannerAndIsKept) {
    Started();
    // onModal runs while the sponsor window is modal and ticks its box before the window closes.
    dialogs_.onModal = [](QDialog& dialog) {
        if (auto* box = dialog.findChild<QCheckBox*>("Check1")) box->setChecked(true);
    };
    window_->ShowSponsor();
    EXPECT_EQ(dialogs_.modalWindows, std::vector<QString>{"FormSponsor"});
    // Ticking shows the banner frame at once, and the state is stored as "1" in the sponsor
    // window's section.
    EXPECT_FALSE(window_->PictureFrame()->isHidden());
    EXPECT_EQ(Ini("kelvandrum.FormSponsor", "CheckBox.Check1"), "1");

    // A fresh window reads the ticked box and starts with the banner showing.
    window_.reset();
    dialogs_.onModal = nullptr;
    Started();
    EXPECT_TRUE(window_->BannerVisible());
    EXPECT_FALSE(window_->PictureFrame()->isHidden());
    // The frame is 60 pixels plus 100 twips turned into pixels with integer division.
    EXPECT_EQ(window_->PictureFrame()->height(), 60 + 100 / kTwipsPerPixel);
}

TEST_F(ShellWindow, WebPagesOpenTheGuideOrTheConfiguredAddress) {
    Started();
    // Page 1 is the local user guide from the docs folder, and page 2 the default sponsorship
    // address.
    window_->OpenWebPage(1);
    window_->OpenWebPage(2);
    ASSERT_EQ(dialogs_.openedUrls.size(), 2u);
    EXPECT_TRUE(dialogs_.openedUrls[0].isLocalFile());
    EXPECT_TRUE(std::filesystem::equivalent(dialogs_.openedUrls[0].toLocalFile().toStdString(),
                                            std::filesystem::path(KEL_SOURCE_DIR) / "docs" / "user-guide.html"));
    EXPECT_EQ(dialogs_.openedUrls[1].toString().toStdString(), "https://www.kelvandrum.com/kelvandrum/sponsor.htm");

    // An ini entry overrides page 1's address. With browserWorks false, the address is still
    // requested and a single OK-only message reports the failure.
    WriteIniString("Kelvandrum.WebPages", "Page1", "https://example.org/help?helpmenu=1", Ini());
    dialogs_.browserWorks = false;
    window_->OpenWebPage(1);
    EXPECT_EQ(dialogs_.openedUrls.back().toString().toStdString(), "https://example.org/help?helpmenu=1");
    ASSERT_EQ(host_.Messages().size(), 1u);
    EXPECT_EQ(host_.Messages()[0].text, "Unable to start Internet Explorer browser.");
    EXPECT_EQ(host_.Messages()[0].buttons, mb::OKOnly);
}

TEST_F(ShellWindow, TheHelpMenuOpensItsWindows) {
    Started();
    std::vector<std::string> headings;
    // The callback records each dialog's heading and checks the About body's version line.
    dialogs_.onModal = [&](QDialog& dialog) {
        if (auto* heading = dialog.findChild<QLabel*>("Heading")) headings.push_back(Text(heading->text()));
        if (auto* body = dialog.findChild<QLabel*>("Body")) {
            if (dialog.objectName() == "FormAbout") {
                EXPECT_TRUE(body->text().contains("Version 2.0.62"));
            }
        }
    };
    const struct {
        const char* action;
        const char* caption;
    } entries[] = {
        {"menuAbout", "About Kelvandrum..."},       {"menuQuickStart", "Quick Start..."},
        {"menuSomeDetails", "Some Details..."},     {"menuSpecialNote", "Special Note..."},
        {"menuTaxAct2001", "The Tax Relief Act of 2001..."}, {"menuTaxAct2003", "The 2003 Tax Act..."},
        {"menuDisclaimer", "Disclaimer..."},
    };
    // Each action is found by object name, its caption checked, and then triggered; every one
    // opens a modal window.
    for (const auto& e : entries) {
        QAction* action = window_->findChild<QAction*>(e.action);
        ASSERT_NE(action, nullptr) << e.action;
        EXPECT_EQ(Text(action->text()), e.caption);
        action->trigger();
    }
    // Quick Start, Some Details and Special Note share one window class and are told apart by
    // their headings, whose leading spaces are kept.
    EXPECT_EQ(dialogs_.modalWindows,
              (std::vector<QString>{"FormAbout", "FormHelpText", "FormHelpText", "FormHelpText", "FormTaxAct2001",
                                    "FormTaxAct2003", "FormDisclaimer"}));
    EXPECT_EQ(headings[1], "  Monte Carlo Quick Start");
    EXPECT_EQ(headings[2], "   Some Monte Carlo Details");
    EXPECT_EQ(headings[3], "   Special Monte Carlo Note");
    // The web site entry is checked only for its caption.
    EXPECT_EQ(Text(window_->findChild<QAction*>("menuWebSite")->text()), "Go To The Web Site");
}

TEST_F(ShellWindow, MenusHaveTheirCaptionsAndShortcuts) {
    Started();
    const struct {
        const char* name;
        const char* caption;
        // An empty shortcut means the action has none.
        const char* shortcut;
    } entries[] = {
        {"menuFileNew", "&New", ""},
        {"menuFileOpen", "&Open...", ""},
        {"menuFileClose", "&Close", ""},
        {"menuFileSave", "&Save", "Ctrl+S"},
        {"menuFileSaveAs", "Save &As...", ""},
        {"menuFileExit", "E&xit", ""},
        {"menuCommands", "&Commands", ""},
        {"menuCalculate", "&Calculate Forecast Now", "Ctrl+C"},
        {"menuMonteCarlo", "Run &Monte Carlo Simulation", "Ctrl+M"},
        {"menuAccount", "Change &Outline Details", ""},
        {"menuPrintWindows", "&Print Windows", ""},
        {"menuPrintSelected", "Print &Selected Window", ""},
        {"menuPrintPreview", "Print Selected Window &Preview...", ""},
        {"menuPrintAllVisible", "Print All &Visible Windows", ""},
        {"menuExport", "&Export to Excel", ""},
        {"menuExportSelected", "Export &Selected Window To Excel", ""},
        {"menuExportAllVisible", "Export All &Visible Windows To Excel", ""},
        {"menuShowHide", "&ShowHide", ""},
        {"menuShowAll", "Show &All", ""},
        {"menuHideAll", "&Hide All", ""},
        {"menuWindows", "&Windows", ""},
        {"menuArrange", "&Arrange", ""},
        {"menuCascade", "&Cascade", ""},
        {"menuMinimizeAll", "&Minimize All", ""},
        {"menuRestoreAll", "&Restore All", ""},
        {"menuTileHorizontal", "Tile&Horizontal", ""},
        {"menuTileVertical", "Tile&Vertical", ""},
        {"menuHelp", "&Help", ""},
        {"menuSponsor", "Sponsor...", ""},
        {"menuMonteCarloHelp", "Monte Carlo Simulation", ""},
        {"menuProblemReport", "Problem &Report...", ""},
    };
    for (const auto& e : entries) {
        QAction* action = window_->findChild<QAction*>(e.name);
        // Each action is found by object name, so a renamed action fails the ASSERT before its
        // caption is compared.
        ASSERT_NE(action, nullptr) << e.name;
        EXPECT_EQ(Text(action->text()), e.caption) << e.name;
        EXPECT_EQ(Text(action->shortcut().toString()), e.shortcut) << e.name;
    }
    // Problem Report and Edit exist but are hidden.
    EXPECT_FALSE(window_->findChild<QAction*>("menuProblemReport")->isVisible());
    EXPECT_FALSE(window_->findChild<QAction*>("menuEdit")->isVisible());
}

// ---- Keyboard, tool bar, tabs ------------------------------------------------------------------------------

// The menus' access keys need the keyboard in the main window: when the last other window of the
// program goes (the splash, a dialog), the main window takes it.
TEST_F(ShellWindow, TheMainWindowTakesTheKeyboardWhenTheLastOtherWindowGoes) {
    Started();
    // Five passes of event processing give activation changes time to settle.
    auto pump = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    QWidget first;
    QWidget second;
    // Two plain windows stand in for the splash and a dialog, and the second, shown last, takes
    // activation.
    for (QWidget* w : {&first, &second}) {
        w->resize(200, 100);
        w->show();
        w->activateWindow();
        pump();
    }
    ASSERT_EQ(QApplication::activeWindow(), &second);
    // Hiding the second leaves the first open, so the main window must not take the keyboard.
    second.hide();
    pump();
    // Another window of the program is still open: it is left alone.
    EXPECT_NE(QApplication::activeWindow(), window_.get());
    // Once the first is active again and then hidden, no other window remains and the main window
    // becomes active.
    first.activateWindow();
    pump();
    first.hide();
    pump();
    EXPECT_EQ(QApplication::activeWindow(), window_.get());
}

TEST_F(ShellWindow, TheToolBarMirrorsTheEverydayCommands) {
    Started();
    // Buttons are actions found by object name in the tool bar, and the check inside the lambda
    // names any missing one.
    const auto button = [this](const char* name) {
        QAction* b = window_->ToolBar()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    for (const char* name : {"menuFileNewButton", "menuFileOpenButton", "menuFileSaveButton", "menuCalculateButton",
                             "menuMonteCarloButton", "menuPrintPreviewButton", "menuExportSelectedButton"}) {
        ASSERT_NE(button(name), nullptr);
        // Each button must carry an icon.
        EXPECT_FALSE(button(name)->icon().isNull()) << name;
    }
    EXPECT_TRUE(button("menuFileNewButton")->isEnabled());
    EXPECT_TRUE(button("menuFileOpenButton")->isEnabled());
    EXPECT_FALSE(button("menuFileSaveButton")->isEnabled());
    // Inside the Commands menu, which waits for a plan.
    EXPECT_FALSE(button("menuCalculateButton")->isEnabled());
    EXPECT_FALSE(button("menuPrintPreviewButton")->isEnabled());

    // Opening through the tool bar enables the plan commands, but Save waits for a change. After
    // the edit, its button saves to the opened file and clears the flag.
    const std::string path = Sample("couple.kel", "couple.kel");
    dialogs_.openAnswers.push_back(QString::fromStdString(path));
    button("menuFileOpenButton")->trigger();
    ASSERT_TRUE(window_->OutlineLoaded());
    EXPECT_TRUE(button("menuCalculateButton")->isEnabled());
    EXPECT_FALSE(button("menuFileSaveButton")->isEnabled());
    Edit("Changed");
    EXPECT_TRUE(button("menuFileSaveButton")->isEnabled());
    button("menuFileSaveButton")->trigger();
    EXPECT_FALSE(window_->PlanChanged());
    Plan saved;
    ASSERT_TRUE(ReadPlan(path, saved));
    EXPECT_EQ(saved.Params()->Title, "Changed");
}

TEST_F(ShellWindow, TheTabbedViewIsOfferedAndRemembered) {
    Started();
    // A new window starts in the sub-window view, and the toggle switches it to tabs.
    EXPECT_EQ(window_->MdiArea()->viewMode(), QMdiArea::SubWindowView);
    window_->menuTabbedView()->trigger();
    EXPECT_EQ(window_->MdiArea()->viewMode(), QMdiArea::TabbedView);
    // The close stores the choice, so the next start comes back tabbed with the toggle checked.
    // Triggering it again returns to sub-windows.
    ASSERT_TRUE(window_->close());
    window_.reset();
    Started();
    EXPECT_TRUE(window_->menuTabbedView()->isChecked());
    EXPECT_EQ(window_->MdiArea()->viewMode(), QMdiArea::TabbedView);
    window_->menuTabbedView()->trigger();
    EXPECT_EQ(window_->MdiArea()->viewMode(), QMdiArea::SubWindowView);
}

// ---- Placement ---------------------------------------------------------------------------------------------

TEST_F(ShellWindow, TheMainWindowComesBackWhereItWasInTheNormalState) {
    // WindowState=2 stands for maximised here, with normal bounds of Top=1500, Left=3000,
    // Height=6000 and Width=7500 twips. At 15 twips a pixel, that is a frame corner at (200, 100)
    // and a 500 by 400 client.
    testing::WriteBytes(Ini(), "[kelvandrum.FormMasterMDI]\nWindowState=2\nTop=1500\nLeft=3000\nHeight=6000\n"
                               "Width=7500\n");
    Started();
    // Saved maximised, it comes back maximised, over its saved normal bounds.
    EXPECT_TRUE(window_->isMaximized());
    window_->showNormal();
    EXPECT_EQ(window_->frameGeometry().topLeft(), QPoint(200, 100));
    EXPECT_EQ(window_->size(), QSize(500, 400));
    // setGeometry places the client area at (60, 30) at 640 by 480 before maximising, and it is
    // these normal bounds, not the maximised ones, that are saved.
    window_->setGeometry(QRect(60, 30, 640, 480));
    window_->showMaximized();
    ASSERT_TRUE(window_->close());
    EXPECT_EQ(Ini("kelvandrum.FormMasterMDI", "WindowState"), "2");
    // The saved corner is the frame's: the client origin minus the frame offset taken from the
    // window's two geometries, times 15.
    const QPoint frameCorner = QPoint(60, 30) - (window_->geometry().topLeft() - window_->frameGeometry().topLeft());
    EXPECT_EQ(Ini("kelvandrum.FormMasterMDI", "Left"), std::to_string(frameCorner.x() * 15));
    EXPECT_EQ(Ini("kelvandrum.FormMasterMDI", "Top"), std::to_string(frameCorner.y() * 15));
    // The size saved is the client size, 640 by 480 pixels, which is 9600 by 7200 twips.
    EXPECT_EQ(Ini("kelvandrum.FormMasterMDI", "Width"), "9600");
    EXPECT_EQ(Ini("kelvandrum.FormMasterMDI", "Height"), "7200");
}

TEST_F(ShellWindow, AWindowPlacedOnAScreenThatIsGoneStaysInSight) {
    // Left=300000 twips is 20000 pixels, beyond the screen. The window is pulled into the
    // available area, keeping the 100 pixels from Top and its 500 by 400 size.
    testing::WriteBytes(Ini(), "[kelvandrum.FormMasterMDI]\nTop=1500\nLeft=300000\nHeight=6000\nWidth=7500\n");
    Started();
    EXPECT_TRUE(window_->screen()->availableGeometry().contains(window_->frameGeometry()));
    EXPECT_EQ(window_->frameGeometry().top(), 100);
    EXPECT_EQ(window_->geometry().size(), QSize(500, 400));
}

// Sizes and places from a damaged or hand-edited file, or from a larger screen, are held to the
// screen: a 32767-pixel window would take gigabytes.
TEST_F(ShellWindow, AHugeOrFarAwayPlacementIsHeldOnTheScreen) {
    struct Case {
        const char* keys;
    };
    // The first case asks for the largest int in both sizes, the second for negative corners, and
    // the third for a far corner with a 1000-pixel square.
    for (const Case c : {Case{"Top=0\nLeft=0\nHeight=2147483647\nWidth=2147483647\n"},
                         Case{"Top=-2147483648\nLeft=-99999\nHeight=6000\nWidth=7500\n"},
                         Case{"Top=300000\nLeft=300000\nHeight=15000\nWidth=15000\n"}}) {
        // Each case starts a fresh window over the rewritten ini file.
        window_.reset();
        testing::WriteBytes(Ini(), std::string("[kelvandrum.FormMasterMDI]\n") + c.keys);
        Started();
        const QRect area = window_->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(window_->frameGeometry()))
            << c.keys << " frame " << window_->frameGeometry().x() << "," << window_->frameGeometry().y() << " "
            << window_->frameGeometry().width() << "x" << window_->frameGeometry().height() << " in "
            << area.width() << "x" << area.height();
        // Held on the screen, the window must still be wider than 100 pixels rather than
        // collapsed.
        EXPECT_GT(window_->width(), 100) << c.keys;
    }
}

TEST_F(ShellWindow, TheOutlineKeepsItsPlaceWhileItShowsTheOrdinaryButton) {
    OpenedOn(Sample("couple.kel", "couple.kel"));
    // (The outline window is at least 7000 twips high.)
    window_->Outline()->SubWindow()->setGeometry(QRect(30, 40, 600, 480));
    // Closing the plan writes the outline's bounds times 15: 450, 600, 9000 and 7200.
    window_->menuFileClose_Click();
    EXPECT_EQ(Ini("kelvandrum.FormOutline", "Left"), "450");
    EXPECT_EQ(Ini("kelvandrum.FormOutline", "Top"), "600");
    EXPECT_EQ(Ini("kelvandrum.FormOutline", "Width"), "9000");
    EXPECT_EQ(Ini("kelvandrum.FormOutline", "Height"), "7200");
    // New puts the outline back exactly where it was.
    window_->menuFileNew_Click();
    EXPECT_EQ(window_->Outline()->SubWindow()->geometry(), QRect(30, 40, 600, 480));
}

}  // namespace
}  // namespace kel
