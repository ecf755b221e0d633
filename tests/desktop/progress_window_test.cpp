// The progress window and the GUI host: a real calculation feeding the window, Stop taking effect
// at the next year, the bar's two-coloured text, the message boxes with their flags and results and
// the window lowered around them, the saved check box and placement, and updates from another
// thread.
#include "desktop/progress_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <thread>

#include "core/clock.h"
#include "desktop/gui_host.h"
#include "engine/calc_context.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "files/settings.h"
#include "files/temp_dir.h"
#include "montecarlo/trial_runner.h"
#include "shell_test_support.h"

namespace kel {
namespace {

using testing::AnswerNextBox;
using testing::BoxSeen;
using testing::TempDir;

// Reads the couple sample from the source tree into a fresh plan. An ASSERT failing here returns
// only from this helper: the fatal failure is recorded, but the calling test goes on with whatever
// was loaded.
void LoadCouple(Plan& plan) {
    ArchiveValue archive;
    ASSERT_TRUE(ReadArchiveFile(archive, std::filesystem::path(KEL_SOURCE_DIR) / "samples" / "couple.kel"));
    plan.ParametersCollection.AddNewItem();
    ASSERT_TRUE(LoadPlanArchive(plan, archive));
}

// The GUI host with a hand on the progress window: after the n-th percentage update it presses the
// window's button, as a user clicking in the middle of a run.
class ClickingHost : public GuiHost {
public:
    // Updates are counted from 1, so the default of -1 never matches and the host then never
    // clicks.
    int clickAfterPercentage = -1;
    // The count is never reset, so it goes on across several runs of the same runner with this
    // host.
    int percentages = 0;
    // The base host's stop answer is taken before the click. A click made during this update
    // therefore shows up only at the next update, which is how the next test sees Stop take effect
    // a year later.
    bool SetCalculationPercentage(int percent) override {
        const bool stop = GuiHost::SetCalculationPercentage(percent);
        // With clickAfterPercentage at 3, the pre-increment makes the third update the one that
        // presses the button.
        if (++percentages == clickAfterPercentage) ProgressWindow()->CmdCalcCancel()->click();
        return stop;
    }
};

// Each test gets its own temporary folder and settings file, so a check box or placement saved by
// one test is never read by another.
class Progress : public ::testing::Test {
protected:
    Progress() { placement_.settingsFile = dir_ / "kelvandrum.ini"; }
    // Reads a key of the progress window's section, with "" as the default, so a key never written
    // reads as an empty string.
    std::string Ini(const std::string& key) const {
        return ReadIniString("kelvandrum.FormProgress", key, "", placement_.settingsFile);
    }
    TempDir dir_;
    PlacementContext placement_;
    // A fixed date, so the calculation session starts on the same day whenever the test runs.
    FixedClock clock_{Date::FromYmd(2026, 12, 12)};
};

TEST_F(Progress, ACalculationFillsTheWindowToTheLastYear) {
    Plan plan;
    LoadCouple(plan);
    CalcSession session = CalcSession::StartingOn(clock_);
    // With false as the third argument the window is made as for a plain calculation; the
    // simulation tests pass true.
    FormProgress window(nullptr, placement_, false);
    GuiHost host;
    // The host sends its progress reports to this window.
    host.SetProgressWindow(&window);
    // A box nobody expected would wait forever offscreen: answer it and fail.
    BoxSeen unexpected;
    AnswerNextBox(QMessageBox::Ok, &unexpected, 20);
    CalculationRunner runner(plan, session, host, clock_);
    ASSERT_TRUE(runner.RunCalculationTrials());
    // If a box did appear, its text is printed with the failure.
    EXPECT_FALSE(unexpected.seen) << unexpected.text.toStdString();

    EXPECT_EQ(window.windowTitle().toStdString(), "Kelvandrum Progress Report");
    EXPECT_EQ(window.LabelPrompt()->text().toStdString(), "Calculating Forecast . . .");
    const std::string year = window.LabelCalcYear()->text().toStdString();
    // rfind with position 0 matches only at the start, so this checks the prefix.
    ASSERT_EQ(year.rfind("Calculating year ", 0), 0u) << year;
    // 17 is the length of "Calculating year ", so the rest is the last year shown, which must be
    // past 2040.
    EXPECT_GT(std::stoi(year.substr(17)), 2040);
    EXPECT_EQ(window.CalculationBar()->Text().toStdString(), "100%");
    EXPECT_EQ(window.CmdCalcCancel()->text().toStdString(), "Cancel");
    // A plain calculation hides the simulation bar and the histogram check box.
    EXPECT_TRUE(window.SimulationBar()->isHidden());
    EXPECT_TRUE(window.CheckShowEachHistogram()->isHidden());
}

TEST_F(Progress, CancelTakesEffectAtTheNextYearAndIsClearedForTheNextRun) {
    Plan plan;
    LoadCouple(plan);
    CalcSession session = CalcSession::StartingOn(clock_);
    FormProgress window(nullptr, placement_, false);
    ClickingHost host;
    host.SetProgressWindow(&window);
    host.clickAfterPercentage = 3;  // pressed while 2028, the third year, is calculated
    CalculationRunner runner(plan, session, host, clock_);
    // An Outcome reads as false when the run did not complete, and a cancelled run is one such
    // case.
    const Outcome run = runner.RunCalculationTrials();
    EXPECT_FALSE(run);
    EXPECT_TRUE(run.CalculationCancelled());
    // The next update of the window, the year's payout colour at the end of 2028, ends the run.
    EXPECT_EQ(window.LabelCalcYear()->text().toStdString(), "Calculating year 2028");
    // A fraction below 1 shows that the run stopped before its last year.
    EXPECT_LT(window.CalculationBar()->Fraction(), 1.0);

    // The count from the first run goes on, but -1 matches no update. The second run completing on
    // the same runner shows that the earlier Stop no longer holds.
    host.clickAfterPercentage = -1;
    EXPECT_TRUE(runner.RunCalculationTrials());
}

// A simulation's progress comes from the coordinating thread a few times a second; Stop pressed
// at the first update ends the run with the trials then in progress, long before the last.
class StoppingHost : public GuiHost {
public:
    // Counts comment updates; the first one presses Stop.
    int comments = 0;
    bool SetSimulationComment(const std::string& text) override {
        const bool stop = GuiHost::SetSimulationComment(text);
        if (++comments == 1) ProgressWindow()->CmdCalcCancel()->click();
        return stop;
    }
};

TEST_F(Progress, StopEndsASimulationWithTheTrialsInProgress) {
    Plan plan;
    LoadCouple(plan);
    // Many trials, so that a stop at the first update lands well before the last trial.
    plan.Params()->Trials = 30000;
    CalcSession session = CalcSession::StartingOn(clock_);
    // True makes the window for a simulation.
    FormProgress window(nullptr, placement_, true);
    StoppingHost host;
    host.SetProgressWindow(&window);
    CalculationRunner runner(plan, session, host, clock_);
    // Runs the Monte Carlo trials rather than a single calculation.
    runner.MonteCarloTrialMode = true;
    const Outcome run = runner.RunCalculationTrials();
    EXPECT_FALSE(run);
    EXPECT_TRUE(run.CalculationCancelled());
    EXPECT_LT(runner.TrialsRun(), 30000);
    EXPECT_EQ(window.LabelPrompt()->text().toStdString(), "Running Monte Carlo Simulation . . .");
    // In a simulation the button reads Stop; a plain calculation shows Cancel.
    EXPECT_EQ(window.CmdCalcCancel()->text().toStdString(), "Stop");
    EXPECT_EQ(window.LabelSimProgress()->text().toStdString().rfind("Trial ", 0), 0u);
    EXPECT_LT(window.SimulationBar()->Fraction(), 1.0);
    EXPECT_FALSE(window.SimulationBar()->isHidden());
    EXPECT_FALSE(window.CheckShowEachHistogram()->isHidden());
}

TEST_F(Progress, TheTwoLayouts) {
    FormProgress window(nullptr, placement_, false);
    // The plain calculation layout is laid out first, so its height can be compared with the
    // simulation layout that follows.
    window.ShowCalculationProgressControls();
    const int calculationHeight = window.height();
    EXPECT_EQ(window.LabelCalcYear()->text().toStdString(), "Please Wait . . .");
    window.ShowSimulationProgressControls();
    // The simulation layout adds the second bar and the check box, so the window grows.
    EXPECT_GT(window.height(), calculationHeight);
    EXPECT_EQ(window.LabelSimProgress()->text().toStdString(), "Please Wait . . .");
    EXPECT_EQ(window.CheckShowEachHistogram()->text().toStdString(), "Show histogram after each trial");
    // The window cannot be resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

// Light pixels (the white text) and dark pixels (the black text) in a band of the bar.
struct Ink {
    int white = 0;
    int black = 0;
};
// Counts pixels in the columns fromX up to but not including toX, skipping three rows at the top
// and at the bottom. A pixel whose channels are all above 200 counts as light, and one whose
// channels are all below 90 counts as dark. Any other pixel counts as neither.
Ink InkIn(const QImage& image, int fromX, int toX) {
    Ink ink;
    for (int x = fromX; x < toX; ++x) {
        for (int y = 3; y < image.height() - 3; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) ++ink.white;
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++ink.black;
        }
    }
    return ink;
}

TEST_F(Progress, ThePercentageChangesColourWhereTheFillEnds) {
    ProgressBarBox bar;
    bar.resize(200, 22);
    // On a bar 200 wide, a fraction of 0.5 ends the fill at x = 100.
    bar.SetFraction(0.5);
    const QImage half = bar.grab().toImage();
    // x = 20 lies inside the fill, and x = 180 lies in the unfilled part, which is white.
    EXPECT_EQ(half.pixelColor(20, 11), FormProgress::kBlueFlood);
    EXPECT_EQ(half.pixelColor(180, 11), QColor(Qt::white));
    // "50%" is centred on the whole bar: its left half is white on blue, its right half black.
    const Ink left = InkIn(half, 70, 99);
    // The two bands lie on either side of the fill's edge at 100, leaving out columns 99 and 100
    // where the colours meet.
    const Ink right = InkIn(half, 101, 130);
    EXPECT_GT(left.white, 10);
    EXPECT_EQ(left.black, 0);
    EXPECT_GT(right.black, 10);

    // Only the fill colour changes; the fraction stays at 0.5.
    bar.SetFillColor(FormProgress::kRedFlood);
    EXPECT_EQ(bar.grab().toImage().pixelColor(20, 11), FormProgress::kRedFlood);
    bar.SetFraction(0);  // draws nothing: the bar stays as it was
    // The text stays at the last fraction drawn.
    EXPECT_EQ(bar.Text().toStdString(), "50%");

    ProgressBarBox empty;
    empty.resize(200, 22);
    // A bar that was never given a fraction draws no dark text anywhere across its width.
    EXPECT_EQ(InkIn(empty.grab().toImage(), 2, 198).black, 0);
}

TEST_F(Progress, TheCheckBoxIsKeptAndThePlacementOnlyInASimulation) {
    {
        // The windows are made with new and not deleted by the test. The DeferredDelete events
        // sent at the end let any deleteLater made by Unload run.
        auto* window = new FormProgress(nullptr, placement_, false);
        window->CheckShowEachHistogram()->setChecked(true);
        EXPECT_TRUE(window->ShowEachHistogram());
        window->Unload();
        // Unloading the window also counts as a stop request.
        EXPECT_TRUE(window->StopRequested());
    }
    // The check box is saved as "1" even though this window was made for a plain calculation.
    EXPECT_EQ(Ini("CheckBox.CheckShowEachHistogram"), "1");
    // No placement was written for that window.
    EXPECT_EQ(Ini("Top"), "");

    auto* window = new FormProgress(nullptr, placement_, true);
    // A new window reads the saved check box back.
    EXPECT_TRUE(window->CheckShowEachHistogram()->isChecked());
    EXPECT_TRUE(window->ShowEachHistogram());
    window->move(40, 50);
    window->Unload();
    // The saved values are not the pixel position itself: 40 and 50 are stored as 600 and 750.
    EXPECT_EQ(Ini("Left"), "600");
    EXPECT_EQ(Ini("Top"), "750");

    auto* again = new FormProgress(nullptr, placement_, true);
    // Reading them back puts the next window at the same pixel position.
    EXPECT_EQ(again->pos(), QPoint(40, 50));
    again->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Progress, UpdatesFromAnotherThreadArriveOnTheWindowThread) {
    FormProgress window(nullptr, placement_, true);
    window.ShowSimulationProgressControls();
    // Stop is pressed before the other thread starts.
    window.CmdCalcCancel()->click();
    bool stopSeen = false;
    // The thread calls the setters as the coordinating thread of a simulation would.
    std::thread coordinator([&] {
        window.SetSimulationComment("Trial 7,  about 1 second remaining");
        window.SetSimulationPercentage(0.35f);
        // The stop answer comes back at once, even from this thread; the display changes wait for
        // the window thread.
        stopSeen = window.SetCalculationPercentage(60);
    });
    coordinator.join();
    EXPECT_TRUE(stopSeen);
    // Delivers the updates queued by the other thread; the labels are read only after this.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.LabelSimProgress()->text().toStdString(), "Trial 7,  about 1 second remaining");
    // The fraction 0.35 is shown as the rounded percentage.
    EXPECT_EQ(window.SimulationBar()->Text().toStdString(), "35%");
    EXPECT_EQ(window.CalculationBar()->Text().toStdString(), "60%");
}

// ---- Message boxes ---------------------------------------------------------------------------------------

TEST(GuiHostBoxes, FlagsChooseButtonsIconsAndDefaults) {
    // The icon bits do not change the buttons: OKCancel with Exclamation still gives only Ok and
    // Cancel.
    EXPECT_EQ(GuiHost::ButtonsFor(mb::OKOnly), QMessageBox::Ok);
    EXPECT_EQ(GuiHost::ButtonsFor(mb::OKCancel | mb::Exclamation), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(GuiHost::ButtonsFor(mb::YesNoCancel | mb::Question),
              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(GuiHost::ButtonsFor(mb::YesNo), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(GuiHost::ButtonsFor(mb::RetryCancel), QMessageBox::Retry | QMessageBox::Cancel);
    EXPECT_EQ(GuiHost::ButtonsFor(mb::AbortRetryIgnore),
              QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    // Exclamation maps to the Warning icon, and flags with no icon bit give NoIcon.
    EXPECT_EQ(GuiHost::IconFor(mb::Critical), QMessageBox::Critical);
    EXPECT_EQ(GuiHost::IconFor(mb::YesNoCancel | mb::Question), QMessageBox::Question);
    EXPECT_EQ(GuiHost::IconFor(mb::Exclamation), QMessageBox::Warning);
    EXPECT_EQ(GuiHost::IconFor(mb::Information), QMessageBox::Information);
    EXPECT_EQ(GuiHost::IconFor(mb::OKOnly), QMessageBox::NoIcon);
    // With no extra bits the first button is the default. The added 256 or 512 picks the second or
    // third button, and the first is expected when the box has only two.
    EXPECT_EQ(GuiHost::DefaultButtonFor(mb::YesNoCancel), QMessageBox::Yes);
    EXPECT_EQ(GuiHost::DefaultButtonFor(mb::YesNoCancel | 256), QMessageBox::No);
    EXPECT_EQ(GuiHost::DefaultButtonFor(mb::YesNoCancel | 512), QMessageBox::Cancel);
    EXPECT_EQ(GuiHost::DefaultButtonFor(mb::OKCancel | 512), QMessageBox::Ok);
}

TEST(GuiHostBoxes, TheBoxAnswersWithThePlatformValuesAndTheProgressWindowStepsBack) {
    TempDir dir;
    PlacementContext placement;
    placement.settingsFile = dir / "kelvandrum.ini";
    FormProgress window(nullptr, placement, false);
    window.ShowCalculationProgressControls();
    GuiHost host;
    host.SetProgressWindow(&window);
    // The window stays on top before any box is shown.
    ASSERT_TRUE(window.StaysOnTop());

    BoxSeen seen;
    bool onTopDuring = true;
    // Runs while the box is open, recording whether the window was lowered at that moment.
    seen.during = [&] { onTopDuring = window.StaysOnTop(); };
    AnswerNextBox(QMessageBox::No, &seen);
    // The CRLF pair in the text arrives in the box as a single newline.
    EXPECT_EQ(host.ShowMessage("First line\r\nSecond line", mb::YesNoCancel | mb::Question, "Kelvandrum"),
              answer::No);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.text.toStdString(), "First line\nSecond line");
    EXPECT_EQ(seen.title.toStdString(), "Kelvandrum");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The window was lowered during the box, raised again after it, and stayed visible throughout.
    EXPECT_FALSE(onTopDuring);
    EXPECT_TRUE(window.StaysOnTop());
    EXPECT_TRUE(window.isVisible());

    // Each pressed button must come back as the matching answer value for its flags.
    for (const auto& [button, flags, result] :
         {std::tuple{QMessageBox::Yes, mb::YesNoCancel, answer::Yes},
          std::tuple{QMessageBox::Cancel, mb::OKCancel, answer::Cancel},
          std::tuple{QMessageBox::Ok, mb::OKOnly, answer::OK},
          std::tuple{QMessageBox::Retry, mb::RetryCancel, answer::Retry},
          std::tuple{QMessageBox::Ignore, mb::AbortRetryIgnore, answer::Ignore}}) {
        AnswerNextBox(button);
        // On a failure the flags are printed, so the failing row can be told apart.
        EXPECT_EQ(host.ShowMessage("text", flags, "Kelvandrum"), result) << flags;
    }
}

TEST(GuiHostBoxes, ABoxAskedForFromAnotherThreadIsShownOnTheWindowThread) {
    GuiHost host;
    BoxSeen seen;
    // 0 means no answer yet. The value is atomic because the worker writes it while this thread
    // reads it.
    std::atomic<int> result{0};
    std::thread worker([&] { result = host.ShowMessage("From a worker", mb::OKCancel, "Kelvandrum"); });
    // The box is run only from this thread's events, so the answer set here is in place before the
    // box appears.
    AnswerNextBox(QMessageBox::Cancel, &seen);
    // The worker waits for the window thread, which runs the box from its pending events.
    while (result == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_TRUE(seen.seen);
    EXPECT_EQ(result, answer::Cancel);
}

}  // namespace
}  // namespace kel
