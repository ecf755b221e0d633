// The outline window in the main window, offscreen: its actions through the real data-entry
// window, the calculation and the simulation with their result windows, the ShowHide list, and the
// outline's print and export.
#include "desktop/outline_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <algorithm>

#include "desktop/data_entry_dialog.h"
#include "desktop/export_session.h"
#include "desktop/main_window.h"
#include "desktop/outline_panel.h"
#include "desktop/print_preview.h"
#include "desktop/result_charts.h"
#include "desktop/results_window.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "files/settings.h"
#include "files/temp_dir.h"
#include "core/formats.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"
#include "present/outline_fixture.h"
#include "results_fixture.h"
#include "shell_test_support.h"

namespace kel {
namespace {

using testing::ScriptedDialogs;
using testing::TempDir;

// Turns Qt strings into std::string, so gtest can compare them and print them in failure messages.
std::string Text(const QString& s) { return s.toStdString(); }

// The scripted host, which can also ask for a stop once the window thread has let events run a
// number of times (the user pressing Stop while a run goes on).
class TestHost : public ScriptedHost {
public:
    // Calls are counted only while stopAtDoEvents is positive. With 3, the first two calls do
    // nothing, and the third call and each one after it ask for a stop.
    void DoEvents() override {
        if (stopAtDoEvents > 0 && ++doEvents >= stopAtDoEvents) RequestStop();
    }
    // Zero turns the stop off, and it is the value every test starts with.
    int stopAtDoEvents = 0;
    int doEvents = 0;
};

class OutlineWindowTest : public ::testing::Test {
protected:
    // Settings are kept in the scratch folder, so a run never reads or writes the user's own
    // settings file.
    OutlineWindowTest() {
        env_.host = &host_;
        env_.clock = &clock_;
        env_.settingsFile = dir_ / "kelvandrum.ini";
        env_.appName = "kelvandrum";
        env_.applicationFolder = KEL_SOURCE_DIR;
        env_.dialogs = &dialogs_;
        // The disclaimer is written into the scratch settings as already acknowledged before the
        // main window is built and started.
        WriteIniString("Kelvandrum.Disclaimer", "Acknowledged", "true", env_.settingsFile);
        window_ = std::make_unique<FormMasterMDI>(env_);
        window_->resize(1280, 900);
        window_->StartUp("");
        // The window is shown for real, offscreen, because the arrangement tests measure frames,
        // viewports and scroll bars.
        window_->show();
    }

    // Writes a plan built in code into the scratch folder and opens it through File, Open.
    FormOutline& OpenBuilt(const std::function<void(Plan&)>& build, const std::string& name) {
        Plan plan;
        build(plan);
        const std::filesystem::path path = dir_ / name;
        // This check does not stop the test on failure, so the open below is still tried with a
        // file that was never written.
        EXPECT_TRUE(WriteArchiveFile(BuildPlanArchive(plan), path));
        return OpenPath(path.string());
    }
    FormOutline& OpenSample(const std::string& sample) {
        const std::filesystem::path path = dir_ / sample;
        // The sample is copied with overwrite, so a test can open the same sample several times in
        // a row, as the sizes test does.
        std::filesystem::copy_file(std::filesystem::path(KEL_SOURCE_DIR) / "samples" / sample, path,
                                   std::filesystem::copy_options::overwrite_existing);
        return OpenPath(path.string());
    }
    FormOutline& OpenPath(const std::string& path) {
        // The path is queued as the scripted open dialog's answer before the menu action runs,
        // because the action asks for the file while it is running.
        dialogs_.openAnswers.push_back(QString::fromStdString(path));
        window_->menuFileOpen_Click();
        EXPECT_NE(window_->Outline(), nullptr);
        return *window_->Outline();
    }

    FormOutline& Outline() { return *window_->Outline(); }
    OutlinePanel& Panel() { return *Outline().Panel(); }
    Plan& ThePlan() { return Outline().plan(); }

    void Select(const std::string& row) {
        const auto found =
            Outline().OutlineTree()->findItems(QString::fromStdString(row), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << row;
        Outline().OutlineTree()->setCurrentItem(found.first());
    }
    std::string Selected() {
        QTreeWidgetItem* item = Outline().OutlineTree()->currentItem();
        return item ? Text(item->text(0)) : "<none>";
    }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Outline().OutlineTree(), &press);
    }
    // Runs `fill` on the data-entry window once it is open (it is modal: the action waits for it).
    void OnDataEntry(std::function<void(FormDataEntry&)> fill) {
        dialogSeen_ = false;
        QTimer::singleShot(0, [this, fill] {
            auto* dialog = qobject_cast<FormDataEntry*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no data-entry window";
                // Whatever modal window did open is closed, so the action returns and the test
                // does not hang.
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
                return;
            }
            dialogSeen_ = true;
            fill(*dialog);
        });
    }
    static void Type(FormDataEntry& dialog, const std::string& caption, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.FieldControl(caption));
        ASSERT_NE(edit, nullptr) << caption;
        // Selecting everything first makes the insert replace the field's whole text, the way
        // retyping it would.
        edit->selectAll();
        edit->insert(text);
    }

    static void Tick(FormDataEntry& dialog, const std::string& caption, bool ticked) {
        // Any QAbstractButton is taken, so both check boxes and radio buttons can be set.
        auto* box = qobject_cast<QAbstractButton*>(dialog.FieldControl(caption));
        ASSERT_NE(box, nullptr) << caption;
        box->setChecked(ticked);
    }
    static void Choose(FormDataEntry& dialog, const std::string& caption, const QString& text) {
        auto* list = qobject_cast<QComboBox*>(dialog.FieldControl(caption));
        ASSERT_NE(list, nullptr) << caption;
        // setEditText only shows in an editable combo box. The owner lists are filled this way, by
        // typed text rather than by choosing an index.
        list->setEditText(text);
    }
    // Close, or More where the page keeps Close off, until the edit ends.
    static void Finish(FormDataEntry& dialog) {
        // A page that keeps Close disabled moves on with More. The limit of ten clicks stops the
        // loop if the edit never ends. In that case the window is cancelled, so the waiting action
        // returns.
        for (int i = 0; i < 10 && !dialog.Engine().Finished(); ++i) {
            QPushButton* close = dialog.Button(button_code::Close);
            if (close->isEnabled()) {
                close->click();
            } else {
                dialog.Button(button_code::More)->click();
            }
        }
        EXPECT_TRUE(dialog.Engine().Finished()) << "the edit did not end";
        if (!dialog.Engine().Finished()) dialog.Button(button_code::Cancel)->click();
    }
    // Runs the panel's action `tag` on `row` with the data-entry window filled by `fill`.
    void Act(const std::string& row, const std::string& tag, std::function<void(FormDataEntry&)> fill) {
        // The loop does not break, so if two actions share a tag, the last one is used.
        Select(row);
        int index = -1;
        for (std::size_t i = 0; i < Panel().actions().size(); ++i) {
            if (Panel().actions()[i].Tag == tag) index = static_cast<int>(i);
        }
        ASSERT_GE(index, 0) << row << " offers no " << tag;
        // OnDataEntry is armed before the click, because the click blocks until the data-entry
        // window closes.
        OnDataEntry(std::move(fill));
        Panel().actionButton(index)->click();
        EXPECT_TRUE(dialogSeen_) << row << " " << tag;
    }

    // The rows are read flat, in display order, without their indentation, unlike the panel test.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (QTreeWidgetItemIterator it(Outline().OutlineTree()); *it; ++it) rows.push_back(Text((*it)->text(0)));
        return rows;
    }
    // The ShowHide entries the menu lists.
    std::vector<std::string> ShowHideEntries() {
        std::vector<std::string> entries;
        for (QAction* a : window_->ShowHideActions()) {
            // The menu keeps slots for entries it does not list, so only the visible actions
            // count.
            if (a->isVisible()) entries.push_back(Text(a->text()));
        }
        return entries;
    }
    std::vector<std::string> ResultTitles() {
        std::vector<std::string> titles;
        // The windows come back in the window's own order, and index 0 is the outline. A window
        // that was destroyed reads "<gone>".
        for (int i = 0; i < window_->ResultWindowCount(); ++i) {
            QWidget* w = window_->ResultWindow(i);
            titles.push_back(w ? Text(w->property("tag").toString()) : "<gone>");
        }
        return titles;
    }
    void Calculate() {
        Outline().CommandCalculate()->click();
        // A failed calculation prints every message the host collected, which usually says what
        // stopped it.
        ASSERT_TRUE(Outline().CalculationDoneWithCurrentData()) << Messages();
    }
    std::string Messages() {
        std::string all;
        for (const auto& m : host_.Messages()) all += m.text + "\n";
        return all;
    }

    // Members are destroyed in reverse order, so the main window goes first, before the host,
    // clock, dialogs and settings folder it points to.
    TempDir dir_;
    TestHost host_;
    // A fixed clock keeps dates and date-based output the same on every run.
    FixedClock clock_{Date::FromYmd(2026, 12, 12)};
    ScriptedDialogs dialogs_;
    ShellEnvironment env_;
    std::unique_ptr<FormMasterMDI> window_;
    bool dialogSeen_ = false;
};

// The order of the result windows: the outline, the five windows that are shown, and last the
// simulation, which exists but stays hidden.
const std::vector<std::string> kTwoAssetsAndIraWindows = {"Outline",   "Combined Yearly Results", "Estate Planning Results",
                                                          "Savings",   "Brokerage",              "Bob's IRA",
                                                          "Monte Carlo Simulation"};

TEST_F(OutlineWindowTest, AddingAPersonAndCancellingLeavesThePlanAsItWas) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    const std::string before = test::PlanText(ThePlan());
    const std::vector<std::string> rows = Rows();

    Select("Persons");
    // A category row such as Persons offers only its add action.
    ASSERT_EQ(Panel().actions().size(), 1u);
    EXPECT_EQ(Text(Panel().actionLabel(0)->text()), "Add a new Person:");
    OnDataEntry([](FormDataEntry& d) {
        Type(d, "Person's Name:", QStringLiteral("Carol"));
        d.Button(button_code::Cancel)->click();
    });
    Panel().actionButton(0)->click();

    EXPECT_TRUE(dialogSeen_);
    EXPECT_EQ(ThePlan().Persons.Count(), 2);
    EXPECT_EQ(test::PlanText(ThePlan()), before);
    EXPECT_EQ(Rows(), rows);
    EXPECT_FALSE(window_->PlanChanged());
    EXPECT_FALSE(window_->menuFileSave()->isEnabled());
    EXPECT_EQ(Selected(), "Persons");
    // Cancelling must not raise any question or error.
    EXPECT_TRUE(host_.Messages().empty()) << Messages();
}

TEST_F(OutlineWindowTest, AnEditConfirmedWithoutAChangeKeepsTheResultsCurrent) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    Calculate();
    const std::vector<std::string> windows = ResultTitles();
    // Index 3 is the savings account's window. The QPointer turns null if that window is deleted.
    QPointer<QWidget> savingsWindow = window_->ResultWindow(3);

    Select("Savings");
    OnDataEntry([](FormDataEntry& d) { d.Button(button_code::Close)->click(); });
    Key(Qt::Key_Return);  // Enter runs the first action: "Edit this Asset account"

    EXPECT_TRUE(dialogSeen_);
    EXPECT_FALSE(window_->PlanChanged());
    EXPECT_TRUE(Outline().CalculationDoneWithCurrentData());
    EXPECT_EQ(ResultTitles(), windows);
    EXPECT_FALSE(savingsWindow.isNull());
    EXPECT_EQ(Text(Outline().CommandCalculate()->text()), "Run Monte Carlo Simulation With Your Uncertain Numbers");
    EXPECT_EQ(Selected(), "Savings");
    // The flag that marks the object open in the data-entry window is cleared once the edit ends.
    EXPECT_FALSE(ThePlan().Assets.Item(1).CurrentWizardDisplay);
}

TEST_F(OutlineWindowTest, DeletingAnInstructionAsksWithTheGroupAndInstructionOnTheSecondLine) {
    OpenBuilt(
        [](Plan& plan) {
            test::BuildTwoAssetsAndIra(plan);
            // The added deposit and beneficiary give the savings account two groups, so a row
            // follows the deposit that the delete can move up.
            plan.Assets.Item(1).Deposits.AddNewItem()->DepositAmount = Currency::FromWhole(5000);
            plan.Assets.Item(1).Beneficiaries.AddNewItem()->BeneficiaryName = "Carl";
        },
        "deposit.kel");
    Select("$5,000 starting when opened forever");
    EXPECT_EQ(Text(Panel().locationLabel()->text()), "Assets: Savings\nDeposits: $5,000 starting when opened forever");

    // The first answer, No, leaves the deposit in place and the plan unchanged.
    host_.QueueAnswer(answer::No);
    Key(Qt::Key_Delete);
    ASSERT_EQ(host_.Messages().size(), 1u);
    EXPECT_EQ(host_.Messages()[0].text,
              "Do you really want to delete \rAssets: Savings\rDeposits: $5,000 starting when opened forever?");
    EXPECT_EQ(host_.Messages()[0].buttons, mb::YesNo);
    EXPECT_EQ(ThePlan().Assets.Item(1).Deposits.Count(), 1);
    EXPECT_FALSE(window_->PlanChanged());

    host_.QueueAnswer(answer::Yes);
    Key(Qt::Key_Delete);
    EXPECT_EQ(ThePlan().Assets.Item(1).Deposits.Count(), 0);
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_TRUE(window_->menuFileSave()->isEnabled());
    const std::vector<std::string> rows = Rows();
    // Once its only deposit is gone, the group row "Deposits" disappears as well.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Deposits"), 0);
    // The row now at the deleted row's place is selected: the beneficiary that moved up.
    EXPECT_EQ(Selected(), "Carl");
}

TEST_F(OutlineWindowTest, TwoAssetsAndAnIraCalculatedGiveFiveResultWindowsAndAHiddenSimulation) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    // Before any calculation there are no result windows, so the ShowHide menu is off.
    EXPECT_FALSE(window_->menuShowHide()->isEnabled());
    Calculate();

    EXPECT_TRUE(host_.Messages().empty()) << Messages();
    EXPECT_EQ(ResultTitles(), kTwoAssetsAndIraWindows);
    // The entries are numbered &1 to &5 as menu accelerators. The hidden simulation window gets no
    // entry.
    EXPECT_EQ(ShowHideEntries(),
              (std::vector<std::string>{"&1 Hide Combined Yearly Results", "&2 Hide Estate Planning Results",
                                        "&3 Hide Savings", "&4 Hide Brokerage", "&5 Hide Bob's IRA"}));
    for (int i = 1; i <= 5; ++i) {
        auto* display = qobject_cast<FormDisplay*>(window_->ResultWindow(i));
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->IsShown()) << i;
        EXPECT_EQ(display->ResultName(), kTwoAssetsAndIraWindows[static_cast<std::size_t>(i)]);
        // The five windows listed after the outline are each shown with a filled table.
        EXPECT_TRUE(display->Table().filled) << i;
    }
    auto* simulation = qobject_cast<FormDisplay*>(window_->ResultWindow(6));
    ASSERT_NE(simulation, nullptr);
    EXPECT_FALSE(simulation->IsShown());
    // The progress window exists only during a run.
    EXPECT_EQ(window_->ProgressWindow(), nullptr);  // shown for the run, unloaded after it

    EXPECT_EQ(Text(Outline().CommandCalculate()->text()), "Run Monte Carlo Simulation With Your Uncertain Numbers");
    EXPECT_FALSE(window_->menuCalculate()->isEnabled());
    for (QAction* a : {window_->menuMonteCarlo(), window_->menuShowHide(), window_->menuCascade(),
                       window_->menuPrintAllVisible(), window_->menuExportAllVisible()}) {
        EXPECT_TRUE(a->isEnabled()) << Text(a->objectName());
    }
    // The calculation changed nothing the file keeps.
    EXPECT_FALSE(window_->PlanChanged());
}

TEST_F(OutlineWindowTest, AChangeAfterACalculationDiscardsTheResultWindows) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    Calculate();
    std::vector<QPointer<QWidget>> results;
    // Every result window except the outline at index 0 is kept in a QPointer.
    for (int i = 1; i < window_->ResultWindowCount(); ++i) results.emplace_back(window_->ResultWindow(i));

    Select("Brokerage");
    OnDataEntry([](FormDataEntry& d) {
        Type(d, "Starting Value:", QStringLiteral("350,000"));
        d.Button(button_code::Close)->click();
    });
    Panel().actionButton(0)->click();
    // The discarded windows are deleted with deleteLater. Deferred deletes are flushed here so the
    // QPointers can turn null before they are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Item 2 is "Brokerage", the row that was edited.
    EXPECT_EQ(ThePlan().Assets.Item(2).StartingValue, Currency::FromWhole(350000));
    for (const auto& w : results) EXPECT_TRUE(w.isNull());
    // The count reaches zero, so the outline's own entry is cleared with the results.
    EXPECT_EQ(window_->ResultWindowCount(), 0);
    EXPECT_TRUE(ShowHideEntries().empty());
    EXPECT_FALSE(Outline().CalculationDoneWithCurrentData());
    EXPECT_EQ(Text(Outline().CommandCalculate()->text()), "Calculate The Forecast With Your Specified Numbers");
    EXPECT_TRUE(window_->menuCalculate()->isEnabled());
    EXPECT_FALSE(window_->menuMonteCarlo()->isEnabled());
    EXPECT_FALSE(window_->menuShowHide()->isEnabled());
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_EQ(Selected(), "Brokerage");
}

TEST_F(OutlineWindowTest, TheChangeOutlineDetailsMenuMirrorsThePanel) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    Select("Bob's IRA");
    std::vector<std::string> captions;
    // The menu's captions end in "..." for actions that open the data-entry window. Delete asks
    // only a yes or no question, so its caption has none.
    for (QAction* a : window_->DoNowActions()) captions.push_back(Text(a->text()));
    EXPECT_EQ(captions, (std::vector<std::string>{
                            "Edit this IRA-401(k) account...", "Delete this IRA-401(k) account",
                            "Add a Beneficiary instruction...", "Add a Deposit instruction...",
                            "Add a Cost instruction...", "Add a Transfer instruction...",
                            "Add a Withdrawal instruction..."}));

    host_.QueueAnswer(answer::Yes);
    // Index 1 is the delete. With Yes queued, the IRA goes at once, and it was the only one.
    window_->DoNowActions()[1]->trigger();
    EXPECT_EQ(ThePlan().IRAs.Count(), 0);
    EXPECT_EQ(host_.Messages().back().text, "Do you really want to delete \rIRAs-401(k)s: Bob's IRA?");

    Select("Persons");
    ASSERT_EQ(window_->DoNowActions().size(), 1u);
    EXPECT_EQ(Text(window_->DoNowActions()[0]->text()), "Add a new Person...");
}

TEST_F(OutlineWindowTest, TheSimulationShowsItsWindowAndItsEntry) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    Calculate();
    OnDataEntry([](FormDataEntry& d) {
        // McsControl reaches the simulation page's fields by their field id instead of by caption.
        QLineEdit* trials = d.McsControl(McsField::Trials);
        trials->selectAll();
        trials->insert(QStringLiteral("25"));  // as typed
        d.Button(button_code::Close)->click();  // "Run Simulation"
    });
    window_->menuMonteCarlo()->trigger();

    EXPECT_TRUE(dialogSeen_);
    EXPECT_TRUE(host_.Messages().empty()) << Messages();
    // The run uses the typed trial count.
    EXPECT_EQ(PlanMonteCarlo(ThePlan()).ResultsCount(), 25);
    auto* simulation = qobject_cast<FormDisplay*>(Outline().ResultWindowFor("Monte Carlo Simulation"));
    ASSERT_NE(simulation, nullptr);
    EXPECT_TRUE(simulation->IsShown());
    EXPECT_TRUE(simulation->Table().filled);
    EXPECT_EQ(ShowHideEntries().back(), "&6 Hide Monte Carlo Simulation");
    // The trial count was a change to the plan's simulation settings; the results stay.
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_TRUE(Outline().CalculationDoneWithCurrentData());
    EXPECT_EQ(ResultTitles(), kTwoAssetsAndIraWindows);
}

TEST_F(OutlineWindowTest, TheOutlinePrintsItsDetailsAndExportsIntoOneWorkbookPerPlan) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    // This calls the print with true and expects the preview to open, with pages in it.
    Outline().PrintIt(true);
    EXPECT_GT(Outline().Printer().PageCount(), 0);
    EXPECT_TRUE(Outline().Printer().isVisible());
    Outline().Printer().CancelPreview();

    Calculate();
    const std::filesystem::path workbook = dir_ / "two-export.xlsx";
    dialogs_.saveAnswers.push_back(QString::fromStdString(workbook.string()));
    window_->menuExportAllVisible()->trigger();
    ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
    // The dialog suggests a workbook named after the plan file, in the plan's folder. The answer
    // given here is a different file, and the export uses it.
    EXPECT_EQ(Text(dialogs_.saveRequests[0].fileName), "two.xlsx");
    EXPECT_EQ(Text(dialogs_.saveRequests[0].folder), dir_.Path().string());
    EXPECT_TRUE(std::filesystem::exists(workbook));
    ASSERT_EQ(dialogs_.openedUrls.size(), 1u);
    // The workbook is opened after it is written.
    EXPECT_EQ(dialogs_.openedUrls[0].toLocalFile().toStdString(), workbook.string());
    const Workbook* book = Outline().Export().Exporter().ActiveWorkbook();
    ASSERT_NE(book, nullptr);
    // The outline and the five shown results windows, one sheet each.
    EXPECT_EQ(book->Sheets().size(), 6u);

    // A second export goes into the same workbook and file without asking again.
    window_->MdiArea()->setActiveSubWindow(Outline().SubWindow());
    window_->menuExportSelected()->trigger();
    EXPECT_EQ(dialogs_.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs_.openedUrls.size(), 2u);
    EXPECT_EQ(book->Sheets().size(), 6u);
    EXPECT_TRUE(host_.Messages().empty()) << Messages();
}

// ---- Results arrangement and printing --------------------------------------------------------------------

QMdiSubWindow* FrameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

// After a calculation the household's combined results come first, over the whole work area, with
// the graph and the table sharing it; the user's arrangement survives the next calculation, and
// the status bar says whether the results are current and how long they took.
TEST_F(OutlineWindowTest, ResultsAreReadableAtOnceAndKeepTheUsersArrangement) {
    // The window is enlarged before the plan opens, so the first arrangement is made at this size.
    window_->resize(1600, 1000);
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    EXPECT_EQ(Text(window_->ResultsStatusLabel()->text()), "Results not calculated for the current data");
    Calculate();
    // Events are processed so that layouts and the results arrangement settle before anything is
    // measured.
    QApplication::processEvents();
    auto* combined = Outline().ResultWindowFor("Combined Yearly Results");
    ASSERT_NE(combined, nullptr);
    QMdiArea* area = window_->MdiArea();
    EXPECT_EQ(area->activeSubWindow(), FrameOf(combined));
    // The combined window covers the whole viewport, from its top-left corner.
    EXPECT_EQ(FrameOf(combined)->geometry(), QRect(QPoint(0, 0), area->viewport()->size()));
    QTableView* table = combined->GridView();
    // The number of rows that fit is the viewport height divided by the default row height; for
    // example, 600 pixels over 30-pixel rows gives 20.
    const int rows = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, 20) << "table " << table->viewport()->height() << " px high";
    // The graph grows with the window too.
    EXPECT_GT(combined->GraphView()->height(), 240);
    EXPECT_EQ(Text(window_->ResultsStatusLabel()->text()), "Results are current");
    EXPECT_EQ(Text(window_->RunTimeLabel()->text()).rfind("Last calculation: ", 0), 0u);

    // The user arranges: the savings window small in a corner and in front, the splitter moved.
    auto* savings = Outline().ResultWindowFor("Savings");
    ASSERT_NE(savings, nullptr);
    FrameOf(savings)->setGeometry(QRect(10, 20, 500, 420));
    area->setActiveSubWindow(FrameOf(savings));
    // setSizes does not emit splitterMoved. The signal is sent by hand so the window records its
    // new share, as it would for a drag.
    combined->Splitter()->setSizes({300, 300});
    emit combined->Splitter()->splitterMoved(300, 1);

    // A change makes the results stale; the next calculation brings them back as arranged.
    int value = 350000;
    const auto changeAndRecalculate = [&] {
        Select("Brokerage");
        OnDataEntry([&value](FormDataEntry& d) {
            Type(d, "Starting Value:", QString::number(value += 1000));
            d.Button(button_code::Close)->click();
        });
        Panel().actionButton(0)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Text(window_->ResultsStatusLabel()->text()), "Results not calculated for the current data");
        Calculate();
        QApplication::processEvents();
        // A new calculation builds new windows, so the pointers are fetched again.
        savings = Outline().ResultWindowFor("Savings");
        combined = Outline().ResultWindowFor("Combined Yearly Results");
    };
    changeAndRecalculate();
    EXPECT_EQ(FrameOf(savings)->geometry(), QRect(10, 20, 500, 420));
    EXPECT_EQ(area->activeSubWindow(), FrameOf(savings));
    // Equal splitter sizes of 300 and 300 give a share of one half.
    EXPECT_NEAR(combined->GraphShare(), 0.5, 0.01);

    // A maximised window comes back maximised.
    FrameOf(savings)->showMaximized();
    changeAndRecalculate();
    EXPECT_TRUE(FrameOf(savings)->isMaximized());
    EXPECT_EQ(area->activeSubWindow(), FrameOf(savings));

    // The splitter's place outlasts the program.
    ASSERT_TRUE(window_->close());
    // The share is stored as a whole number. For the 0.5 share it reads back as about 500.
    EXPECT_NEAR(std::stoi(ReadIniString("kelvandrum.FormDisplay", "GraphShare", "0", env_.settingsFile)), 500, 5);
}

// The combined results fill the work area as it is once the windows are in place: in a small main
// window too, nothing of the window is cut off and the area needs no scroll bars.
TEST_F(OutlineWindowTest, TheCombinedResultsFitTheWorkAreaAtAnySize) {
    for (const QSize size : {QSize(800, 600), QSize(1024, 700), QSize(1600, 1000)}) {
        window_->resize(size);
        // Each pass opens the sample again, replacing the previous outline, and calculates again
        // at the new size.
        OpenSample("couple.kel");
        Calculate();
        QApplication::processEvents();
        QMdiArea* area = window_->MdiArea();
        QMdiSubWindow* combined = FrameOf(Outline().ResultWindowFor("Combined Yearly Results"));
        EXPECT_EQ(area->activeSubWindow(), combined) << size.width();
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << size.width();
        EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << size.width();
        EXPECT_EQ(combined->geometry(), QRect(QPoint(0, 0), area->viewport()->size())) << size.width();
    }
    // Behind it, an account's window is as large as the cascade leaves room for: at 1600 by 1000
    // its table shows a dozen years, not a handful.
    QTableView* table = Outline().ResultWindowFor("Joint Brokerage Account")->GridView();
    EXPECT_GE(table->viewport()->height() / table->verticalHeader()->defaultSectionSize(), 10);
}

// "Print All Visible Windows" is one job: one file with every shown window in order, and every
// print into a file asks for its file again.
TEST_F(OutlineWindowTest, PrintAllVisibleIsOneJobAndEveryPrintToAFileAsks) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    Calculate();
    // The estate window is put out of sight: it is not printed.
    window_->ShowHideActions()[2]->trigger();
    std::vector<std::string> files = {(dir_ / "first.pdf").string(), (dir_ / "second.pdf").string()};
    int asked = 0;
    // The print dialog is replaced with one that accepts every time, sends output to a PDF, and
    // takes the next name from `files`. `asked` counts how many times it is asked.
    Outline().Printer().RunPrintDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(files[static_cast<std::size_t>(asked++)]));
        return true;
    };
    window_->menuPrintAllVisible()->trigger();
    // All the shown windows print in a single job, so the dialog is asked once.
    EXPECT_EQ(asked, 1);
    const std::string text = test::PdfText(QString::fromStdString(files[0]));
    std::vector<std::size_t> at;
    for (const char* heading : {"The Outline", "Graph Of Overall Results", "Graph Of Savings Results",
                                "Graph Of Brokerage Results", "IRA Results, Year-By-Year"}) {
        at.push_back(text.find(heading));
        EXPECT_NE(at.back(), std::string::npos) << heading;
    }
    // The positions of the headings must rise in the order of the windows. A heading that is
    // missing would give npos and also fail above.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_EQ(text.find("Graph Of Final Estate Distribution"), std::string::npos);

    window_->menuPrintAllVisible()->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(std::filesystem::exists(files[1]));
    // A second print asks for a new file and leaves the first file unchanged.
    EXPECT_EQ(test::PdfText(QString::fromStdString(files[0])), text);
}

// ---- Journeys ------------------------------------------------------------------------------------------

// A new plan from nothing: the parameters, two principals, an asset and a conventional IRA typed into
// the data-entry window, each page refusing an empty required field; a calculation; Save As.
TEST_F(OutlineWindowTest, JourneyANewPlanFromNothing) {
    window_->menuFileNew_Click();
    EXPECT_EQ(Text(window_->windowTitle()), "Kelvandrum - [Untitled]");
    // A new plan's parameters row has an empty title, so the last row is empty.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Persons", "Annuities", "Assets", "Insurances", "IRAs-401(k)s",
                                                "Pensions or Other Income", "Parameters", ""}));

    std::size_t seen = 0;
    // The lambda insists that a new message arrived since its last call and returns the newest
    // one.
    auto lastMessage = [&] {
        EXPECT_GT(host_.Messages().size(), seen);
        seen = host_.Messages().size();
        return seen > 0 ? host_.Messages().back().text : std::string();
    };
    std::string refused;
    Act("Parameters", "Edit", [&](FormDataEntry& d) {
        Type(d, "Descriptive Title For The Forecast:", QString());
        // An empty required field is refused, and the page stays open so it can be filled in.
        d.Button(button_code::Close)->click();  // refused: the page stays
        refused = lastMessage();
        Type(d, "Descriptive Title For The Forecast:", QStringLiteral("First plan"));
        Type(d, "Desired Buying Power (After Taxes):", QStringLiteral("60,000"));
        Type(d, "Calculation Start Year:", QStringLiteral("2027"));
        Type(d, "Retirement Payout Start Year:", QStringLiteral("2027"));
        Type(d, "Cost Of Living Adjustment Percentage:", QStringLiteral("3"));
        Type(d, "Earnings Rate For All Accounts:", QStringLiteral("5"));
        Type(d, "Effective Federal Tax Rate:", QStringLiteral("20"));
        Finish(d);
    });
    EXPECT_EQ(refused,
              "You mistakenly have omitted the text in the \"Descriptive Title For The Forecast:\" field. Please "
              "enter this neccessary data.");
    EXPECT_EQ(ThePlan().Params()->Title, "First plan");
    EXPECT_EQ(ThePlan().Params()->PlanYearlyBuyingPower, Currency::FromWhole(60000));
    // The tax rate is typed in percent and stored as a fraction: 20 becomes 0.20.
    EXPECT_FLOAT_EQ(ThePlan().Params()->YourFederalTaxRate, 0.20f);
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_EQ(Rows().back(), "First plan");

    for (const auto& [name, born] : {std::pair{"Ann", "3/10/1962"}, std::pair{"Bob", "8/21/1960"}}) {
        Act("Persons", "Add", [&](FormDataEntry& d) {
            Type(d, "Person's Name:", QString::fromLatin1(name));
            Type(d, "Age At End Of Life Expectancy:", QStringLiteral("90"));
            // The first Close is made without a birth date, so every pass through the loop gets
            // the refusal.
            d.Button(button_code::Close)->click();  // no birth date yet: refused
            refused = lastMessage();
            Type(d, "Birth Date:", QString::fromLatin1(born));
            Tick(d, "This Person Is A Principal:", true);
            Tick(d, "Is A Source Of Expense Funds:", true);
            Finish(d);
        });
        EXPECT_EQ(refused, "You mistakenly have omitted the date in the \"Birth Date:\" field. Please enter this "
                           "neccessary data.");
    }
    ASSERT_EQ(ThePlan().Persons.Count(), 2);
    // Both persons are ticked as principals, and the second one is marked as the spouse.
    EXPECT_TRUE(ThePlan().Persons.Item(2).IsASpouse);

    Act("Assets", "Add", [&](FormDataEntry& d) {
        Type(d, "Asset Account's Title:", QStringLiteral("Savings"));
        Type(d, "Starting Value:", QStringLiteral("800,000"));
        // Without an owner the asset is refused with its own message, not the omitted-field
        // message.
        d.Button(button_code::Close)->click();  // no owner yet: refused
        refused = lastMessage();
        Choose(d, "Owner:", QStringLiteral("Ann"));
        Finish(d);
    });
    EXPECT_EQ(refused,
              "You did not specify an owner. This account needs an owner for tax determinations (unless it is an "
              "irrevocable trust).");
    Act("IRAs-401(k)s", "Add", [&](FormDataEntry& d) {
        Type(d, "IRA or 401(k) Title:", QStringLiteral("Bob's IRA"));
        Choose(d, "Owner:", QStringLiteral("Bob"));
        Type(d, "Starting Value:", QStringLiteral("250,000"));
        Tick(d, "This is a Roth IRA or a Roth 401(k):", false);
        Finish(d);
    });
    ASSERT_EQ(ThePlan().Assets.Count(), 1);
    EXPECT_EQ(ThePlan().Assets.Item(1).InitialOwner, "Ann");
    EXPECT_EQ(ThePlan().Assets.Item(1).StartingValue, Currency::FromWhole(800000));
    ASSERT_EQ(ThePlan().IRAs.Count(), 1);
    EXPECT_FALSE(ThePlan().IRAs.Item(1).RothIRA);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Persons", "Ann", "Bob", "Annuities", "Assets", "Savings",
                                                "Insurances", "IRAs-401(k)s", "Bob's IRA",
                                                "Pensions or Other Income", "Parameters", "First plan"}));

    seen = host_.Messages().size();
    Calculate();
    // One asset and one IRA give a single account window each, so there is no "Brokerage" window.
    EXPECT_EQ(ResultTitles(), (std::vector<std::string>{"Outline", "Combined Yearly Results", "Estate Planning Results",
                                                        "Savings", "Bob's IRA", "Monte Carlo Simulation"}));
    EXPECT_EQ(Text(Outline().CommandCalculate()->text()), "Run Monte Carlo Simulation With Your Uncertain Numbers");

    const std::string path = (dir_ / "first.kel").string();
    dialogs_.saveAnswers.push_back(QString::fromStdString(path));
    window_->menuFileSaveAs_Click();
    EXPECT_EQ(Text(window_->windowTitle()), "Kelvandrum - [first.kel]");
    // The saved path goes to the front of the recent files list.
    ASSERT_FALSE(window_->RecentFiles().Paths().empty());
    EXPECT_EQ(window_->RecentFiles().Paths().front(), path);
    EXPECT_FALSE(window_->PlanChanged());
    Plan saved;
    // The fresh plan gets a parameters item before loading, like the plan it is compared with.
    saved.ParametersCollection.AddNewItem();
    ArchiveValue archive;
    ASSERT_TRUE(ReadArchiveFile(archive, path));
    ASSERT_TRUE(LoadPlanArchive(saved, archive));
    // Reading the saved file back must give the same plan text, so nothing is lost by saving.
    EXPECT_EQ(test::PlanText(saved), test::PlanText(ThePlan()));
}

// Results go stale on a change and stay on an edit that changes nothing; closing asks once.
TEST_F(OutlineWindowTest, JourneyAChangeMakesTheResultsStale) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    Calculate();

    // Closed without changing anything: nothing is marked changed.
    Act("Savings", "Edit", [](FormDataEntry& d) { Finish(d); });
    EXPECT_FALSE(window_->PlanChanged());
    EXPECT_FALSE(window_->menuFileSave()->isEnabled());
    EXPECT_EQ(ResultTitles(), kTwoAssetsAndIraWindows);

    Act("Savings", "Edit", [](FormDataEntry& d) {
        // A new starting value is a real change, so the results are thrown away.
        Type(d, "Starting Value:", QStringLiteral("750,000"));
        Finish(d);
    });
    EXPECT_TRUE(window_->PlanChanged());
    EXPECT_EQ(window_->ResultWindowCount(), 0);
    EXPECT_EQ(Text(Outline().CommandCalculate()->text()), "Calculate The Forecast With Your Specified Numbers");

    const std::size_t before = host_.Messages().size();
    // Cancel at the save question keeps the outline open with the unsaved edit.
    host_.QueueAnswer(answer::Cancel);
    window_->menuFileClose_Click();
    ASSERT_EQ(host_.Messages().size(), before + 1);
    EXPECT_EQ(host_.Messages().back().text, "Do you want to save your changes to the Kelvandrum file \"two.kel\"?");
    EXPECT_TRUE(window_->OutlineLoaded());
    EXPECT_EQ(ThePlan().Assets.Item(1).StartingValue, Currency::FromWhole(750000));

    // No closes the outline without saving, after one more question.
    host_.QueueAnswer(answer::No);
    window_->menuFileClose_Click();
    EXPECT_EQ(host_.Messages().size(), before + 2);
    EXPECT_FALSE(window_->OutlineLoaded());
}

// Reading the results: the journal and back, a series unticked, the estate pie, hide and show.
TEST_F(OutlineWindowTest, JourneyReadingTheResults) {
    OpenSample("couple.kel");
    Calculate();
    auto* account = Outline().ResultWindowFor("Joint Brokerage Account");
    ASSERT_NE(account, nullptr);
    const std::vector<TableRow> yearly = account->Table().rows;
    int fills = account->GridFills();
    int draws = account->GraphDraws();
    // Switching to the journal refills the table only. The graph is not drawn again and the rows
    // change.
    account->OptionJournal()->click();
    EXPECT_EQ(account->GridFills(), fills + 1);
    EXPECT_EQ(account->GraphDraws(), draws);
    EXPECT_NE(account->Table().rows, yearly);
    // Going back to yearly totals brings back the rows first shown.
    account->OptionYearlyTotals()->click();
    EXPECT_EQ(account->Table().rows, yearly);
    fills = account->GridFills();
    // Unticking a series redraws the graph only and leaves the table alone.
    account->CheckBalance()->click();
    EXPECT_EQ(account->GridFills(), fills);
    EXPECT_EQ(account->GraphDraws(), draws + 1);

    auto* estate = Outline().ResultWindowFor("Estate Planning Results");
    ASSERT_NE(estate, nullptr);
    const auto* pie = std::get_if<EstatePie>(&estate->Graph());
    ASSERT_NE(pie, nullptr);
    std::vector<std::string> legends;
    for (const PieSlice& slice : pie->slices) legends.push_back(slice.legend);
    ASSERT_GE(legends.size(), 2u);
    // The first two slices are the estate taxes and the inheritance after tax, in that order.
    EXPECT_EQ(legends[0].rfind("Estate Taxes: ", 0), 0u) << legends[0];
    EXPECT_EQ(legends[1].rfind("After Tax Inheritance: ", 0), 0u) << legends[1];

    // Through the ShowHide menu: hidden, then shown again with what it showed.
    int entry = -1;
    for (int i = 0; i < window_->ResultWindowCount(); ++i) {
        if (window_->ResultWindow(i) == account) entry = i;
    }
    // The entry must be found and must not be 0, which is the outline.
    ASSERT_GT(entry, 0);
    window_->ShowHideActions()[static_cast<std::size_t>(entry)]->trigger();
    EXPECT_FALSE(account->IsShown());
    EXPECT_NE(Text(window_->ShowHideActions()[static_cast<std::size_t>(entry)]->text()).find(" Show Joint Brokerage"),
              std::string::npos);
    // Showing the window again keeps the view it had, the yearly totals.
    window_->ShowHideActions()[static_cast<std::size_t>(entry)]->trigger();
    EXPECT_TRUE(account->IsShown());
    EXPECT_EQ(account->Table().rows, yearly);
}

// The simulation: the page starts from the calculation's target and time, partner fields follow
// each other, the run fills the window with the target row marked, and Stop ends a run early.
TEST_F(OutlineWindowTest, JourneyUncertainty) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    Calculate();
    // This is the target the simulation page starts from and the simulation marks in its results.
    const Currency target = Outline().session().DeterministicEndingEstate;
    std::string targetShown, estimate, partner;
    OnDataEntry([&](FormDataEntry& d) {
        targetShown = Text(d.TargetLabel()->text());
        QLineEdit* trials = d.McsControl(McsField::Trials);
        trials->selectAll();
        trials->insert(QStringLiteral("400"));
        estimate = Text(d.RunTimeLabel()->text());
        QLineEdit* roi68 = d.McsControl(McsField::ROI68variance);
        roi68->selectAll();
        // Typing the 68% spread fills its partner, the 95% field, with twice the value: 15 gives
        // "30%".
        roi68->insert(QStringLiteral("15"));
        partner = Text(d.McsControl(McsField::ROI95variance)->text());
        d.Button(button_code::Close)->click();  // "Run Simulation"
    });
    // After a calculation the command button runs the simulation and opens its page.
    Outline().CommandCalculate()->click();
    ASSERT_TRUE(dialogSeen_);
    EXPECT_EQ(targetShown, FormatMoney(target));
    EXPECT_EQ(estimate.rfind("About ", 0), 0u) << estimate;
    EXPECT_EQ(partner, "30%");
    // The 68% spread is stored as the fraction 0.15.
    EXPECT_FLOAT_EQ(ThePlan().Params()->ROIsd, 0.15f);

    EXPECT_EQ(PlanMonteCarlo(ThePlan()).ResultsCount(), 400);
    auto* simulation = Outline().ResultWindowFor("Monte Carlo Simulation");
    ASSERT_NE(simulation, nullptr);
    EXPECT_TRUE(simulation->IsShown());
    bool targetRow = false;
    for (const auto& row : simulation->Table().rows) {
        // The target row is the one whose first cell starts with "Target=". Its second cell must
        // show the deterministic target.
        if (!row.empty() && row[0].text.rfind("Target=", 0) == 0) {
            targetRow = true;
            EXPECT_EQ(row[1].text, FormatMoney(target));
        }
    }
    EXPECT_TRUE(targetRow);
    // The simulation left the plan's own results alone.
    EXPECT_EQ(Outline().session().DeterministicEndingEstate, target);

    // Stop: the run ends within the trials in progress, with what they collected so far.
    OnDataEntry([](FormDataEntry& d) {
        QLineEdit* trials = d.McsControl(McsField::Trials);
        trials->selectAll();
        trials->insert(QStringLiteral("30000"));
        d.Button(button_code::Close)->click();
    });
    // The stop is asked for at the third DoEvents of the run. The count is reset so earlier runs
    // do not matter.
    host_.stopAtDoEvents = 3;
    host_.doEvents = 0;
    Outline().CommandCalculate()->click();
    host_.stopAtDoEvents = 0;
    EXPECT_LT(PlanMonteCarlo(ThePlan()).ResultsCount(), 30000);
    // The stop request does not carry over into the next run.
    EXPECT_FALSE(host_.StopRequested());  // cleared for the next run
    EXPECT_TRUE(Outline().CommandCalculate()->isEnabled());
    EXPECT_TRUE(window_->menuMonteCarlo()->isEnabled());
    EXPECT_TRUE(Outline().CalculationDoneWithCurrentData());
}

// ---- Pictures -------------------------------------------------------------------------------------------

class OutlinePictures : public OutlineWindowTest {
public:
    // gtest's Test leaves TestBody pure virtual, so an empty override lets this fixture be built
    // directly outside TEST_F.
    void TestBody() override {}
    void Save(const char* name) {
        // Pending layouts and paints run first, so the grab shows the finished window.
        QApplication::processEvents();
        const QString dir = QString::fromLocal8Bit(qgetenv("KEL_SCREENSHOT_DIR"));
        EXPECT_TRUE(window_->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    }
    void Take() {
        OpenSample("couple.kel");
        Select("Joint Brokerage Account");
        Save("outline-window");
        Calculate();
        Save("outline-after-calculation");
    }
};

// The sample couple's outline with an account selected, then the main window after a calculation
// with the results windows cascaded over it.
TEST(Screenshots, DISABLED_OutlineWindow) {
    // The DISABLED_ prefix keeps this out of normal runs. When it is asked for, it still needs the
    // folder variable or it skips.
    if (qgetenv("KEL_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "KEL_SCREENSHOT_DIR is not set";
    OutlinePictures p;
    p.Take();
}

}  // namespace
}  // namespace kel
