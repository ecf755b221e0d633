// The outline window in the main window, offscreen: its actions through the real data-entry
// window, the calculation and the simulation with their result windows, the ShowHide list, and the
// outline's print and export.
#include "desktop/outline_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "desktop/data_entry_dialog.h"
#include "desktop/export_session.h"
#include "desktop/main_window.h"
#include "desktop/outline_panel.h"
#include "desktop/print_preview.h"
#include "desktop/results_window.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "files/settings.h"
#include "files/temp_dir.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"
#include "present/outline_fixture.h"
#include "shell_test_support.h"

namespace kel {
namespace {

using testing::ScriptedDialogs;
using testing::TempDir;

std::string Text(const QString& s) { return s.toStdString(); }

class OutlineWindowTest : public ::testing::Test {
protected:
    OutlineWindowTest() {
        env_.host = &host_;
        env_.clock = &clock_;
        env_.settingsFile = dir_ / "kelvandrum.ini";
        env_.appName = "kelvandrum";
        env_.applicationFolder = KEL_SOURCE_DIR;
        env_.dialogs = &dialogs_;
        WriteIniString("Kelvandrum.Disclaimer", "Acknowledged", "true", env_.settingsFile);
        window_ = std::make_unique<FormMasterMDI>(env_);
        window_->resize(1280, 900);
        window_->StartUp("");
        window_->show();
    }

    // Writes a plan built in code into the scratch folder and opens it through File, Open.
    FormOutline& OpenBuilt(const std::function<void(Plan&)>& build, const std::string& name) {
        Plan plan;
        build(plan);
        const std::filesystem::path path = dir_ / name;
        EXPECT_TRUE(WriteArchiveFile(BuildPlanArchive(plan), path));
        return OpenPath(path.string());
    }
    FormOutline& OpenSample(const std::string& sample) {
        const std::filesystem::path path = dir_ / sample;
        std::filesystem::copy_file(std::filesystem::path(KEL_SOURCE_DIR) / "samples" / sample, path,
                                   std::filesystem::copy_options::overwrite_existing);
        return OpenPath(path.string());
    }
    FormOutline& OpenPath(const std::string& path) {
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
        edit->selectAll();
        edit->insert(text);
    }

    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (QTreeWidgetItemIterator it(Outline().OutlineTree()); *it; ++it) rows.push_back(Text((*it)->text(0)));
        return rows;
    }
    // The ShowHide entries the menu lists.
    std::vector<std::string> ShowHideEntries() {
        std::vector<std::string> entries;
        for (QAction* a : window_->ShowHideActions()) {
            if (a->isVisible()) entries.push_back(Text(a->text()));
        }
        return entries;
    }
    std::vector<std::string> ResultTitles() {
        std::vector<std::string> titles;
        for (int i = 0; i < window_->ResultWindowCount(); ++i) {
            QWidget* w = window_->ResultWindow(i);
            titles.push_back(w ? Text(w->property("tag").toString()) : "<gone>");
        }
        return titles;
    }
    void Calculate() {
        Outline().CommandCalculate()->click();
        ASSERT_TRUE(Outline().CalculationDoneWithCurrentData()) << Messages();
    }
    std::string Messages() {
        std::string all;
        for (const auto& m : host_.Messages()) all += m.text + "\n";
        return all;
    }

    TempDir dir_;
    ScriptedHost host_;
    FixedClock clock_{Date::FromYmd(2026, 12, 12)};
    ScriptedDialogs dialogs_;
    ShellEnvironment env_;
    std::unique_ptr<FormMasterMDI> window_;
    bool dialogSeen_ = false;
};

const std::vector<std::string> kTwoAssetsAndIraWindows = {"Outline",   "Combined Yearly Results", "Estate Planning Results",
                                                          "Savings",   "Brokerage",              "Bob's IRA",
                                                          "Monte Carlo Simulation"};

TEST_F(OutlineWindowTest, AddingAPersonAndCancellingLeavesThePlanAsItWas) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    const std::string before = test::PlanText(ThePlan());
    const std::vector<std::string> rows = Rows();

    Select("Persons");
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
    EXPECT_TRUE(host_.Messages().empty()) << Messages();
}

TEST_F(OutlineWindowTest, AnEditConfirmedWithoutAChangeKeepsTheResultsCurrent) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    Calculate();
    const std::vector<std::string> windows = ResultTitles();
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
    EXPECT_FALSE(ThePlan().Assets.Item(1).CurrentWizardDisplay);
}

TEST_F(OutlineWindowTest, DeletingAnInstructionAsksWithTheGroupAndInstructionOnTheSecondLine) {
    OpenBuilt(
        [](Plan& plan) {
            test::BuildTwoAssetsAndIra(plan);
            plan.Assets.Item(1).Deposits.AddNewItem()->DepositAmount = Currency::FromWhole(5000);
            plan.Assets.Item(1).Beneficiaries.AddNewItem()->BeneficiaryName = "Carl";
        },
        "deposit.kel");
    Select("$5,000 starting when opened forever");
    EXPECT_EQ(Text(Panel().locationLabel()->text()), "Assets: Savings\nDeposits: $5,000 starting when opened forever");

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
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Deposits"), 0);
    // The row now at the deleted row's place is selected: the beneficiary that moved up.
    EXPECT_EQ(Selected(), "Carl");
}

TEST_F(OutlineWindowTest, TwoAssetsAndAnIraCalculatedGiveFiveResultWindowsAndAHiddenSimulation) {
    OpenBuilt(test::BuildTwoAssetsAndIra, "two.kel");
    EXPECT_FALSE(window_->menuShowHide()->isEnabled());
    Calculate();

    EXPECT_TRUE(host_.Messages().empty()) << Messages();
    EXPECT_EQ(ResultTitles(), kTwoAssetsAndIraWindows);
    EXPECT_EQ(ShowHideEntries(),
              (std::vector<std::string>{"&1 Hide Combined Yearly Results", "&2 Hide Estate Planning Results",
                                        "&3 Hide Savings", "&4 Hide Brokerage", "&5 Hide Bob's IRA"}));
    for (int i = 1; i <= 5; ++i) {
        auto* display = qobject_cast<FormDisplay*>(window_->ResultWindow(i));
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->IsShown()) << i;
        EXPECT_EQ(display->ResultName(), kTwoAssetsAndIraWindows[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(display->Table().filled) << i;
    }
    auto* simulation = qobject_cast<FormDisplay*>(window_->ResultWindow(6));
    ASSERT_NE(simulation, nullptr);
    EXPECT_FALSE(simulation->IsShown());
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
    for (int i = 1; i < window_->ResultWindowCount(); ++i) results.emplace_back(window_->ResultWindow(i));

    Select("Brokerage");
    OnDataEntry([](FormDataEntry& d) {
        Type(d, "Starting Value:", QStringLiteral("350,000"));
        d.Button(button_code::Close)->click();
    });
    Panel().actionButton(0)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(ThePlan().Assets.Item(2).StartingValue, Currency::FromWhole(350000));
    for (const auto& w : results) EXPECT_TRUE(w.isNull());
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
    for (QAction* a : window_->DoNowActions()) captions.push_back(Text(a->text()));
    EXPECT_EQ(captions, (std::vector<std::string>{
                            "Edit this IRA-401(k) account...", "Delete this IRA-401(k) account",
                            "Add a Beneficiary instruction...", "Add a Deposit instruction...",
                            "Add a Cost instruction...", "Add a Transfer instruction...",
                            "Add a Withdrawal instruction..."}));

    host_.QueueAnswer(answer::Yes);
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
        QLineEdit* trials = d.McsControl(McsField::Trials);
        trials->selectAll();
        trials->insert(QStringLiteral("25"));  // as typed
        d.Button(button_code::Close)->click();  // "Run Simulation"
    });
    window_->menuMonteCarlo()->trigger();

    EXPECT_TRUE(dialogSeen_);
    EXPECT_TRUE(host_.Messages().empty()) << Messages();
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
    Outline().PrintIt(true);
    EXPECT_GT(Outline().Printer().PageCount(), 0);
    EXPECT_TRUE(Outline().Printer().isVisible());
    Outline().Printer().CancelPreview();

    Calculate();
    const std::filesystem::path workbook = dir_ / "two-export.xlsx";
    dialogs_.saveAnswers.push_back(QString::fromStdString(workbook.string()));
    window_->menuExportAllVisible()->trigger();
    ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
    EXPECT_EQ(Text(dialogs_.saveRequests[0].fileName), "two.xlsx");
    EXPECT_EQ(Text(dialogs_.saveRequests[0].folder), dir_.Path().string());
    EXPECT_TRUE(std::filesystem::exists(workbook));
    ASSERT_EQ(dialogs_.openedUrls.size(), 1u);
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

// ---- Pictures -------------------------------------------------------------------------------------------

class OutlinePictures : public OutlineWindowTest {
public:
    void TestBody() override {}
    void Save(const char* name) {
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
    if (qgetenv("KEL_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "KEL_SCREENSHOT_DIR is not set";
    OutlinePictures p;
    p.Take();
}

}  // namespace
}  // namespace kel
