// Commands > "Find Sustainable Spending...": the dialog, the search under the progress window with
// its Stop button, the results window, its printing and export, and applying the answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <filesystem>
#include <vector>

#include "core/clock.h"
#include "core/formats.h"
#include "core/host.h"
#include "desktop/export_session.h"
#include "desktop/gui_host.h"
#include "desktop/main_window.h"
#include "desktop/outline_window.h"
#include "desktop/print_preview.h"
#include "desktop/progress_window.h"
#include "desktop/spending_window.h"
#include "files/settings.h"
#include "files/temp_dir.h"
#include "shell_test_support.h"

namespace kel {
namespace {

using testing::ScriptedDialogs;

void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The window system's host, so that the progress window's Stop reaches the search, with every
// message box answered OK and kept instead of shown.
class AnsweringGuiHost : public GuiHost {
public:
    int ShowMessage(const std::string& text, int, const std::string&) override {
        messages.push_back(text);
        return answer::OK;
    }
    std::vector<std::string> messages;
};

// The main window on the sample couple, in a test shell whose host answers every box.
struct SampleShell : testing::BasicTestShell<AnsweringGuiHost> {
    SampleShell() {
        window = std::make_unique<FormMasterMDI>(env);
        const std::string plan = (std::filesystem::path(KEL_SOURCE_DIR) / "samples" / "couple.kel").string();
        window->StartUp(std::filesystem::relative(plan).string());
        window->resize(1400, 950);
        Settle();
    }

    std::unique_ptr<FormMasterMDI> window;
};

class SpendingCommand : public ::testing::Test {
protected:
    // Answers the dialog with this share and these trials; with `stop`, presses the progress
    // window's Stop as soon as the search lets events run.
    void AnswerDialog(double percent, int trials, bool stop = false) {
        dialogs.onModal = [this, percent, trials, stop](QDialog& dialog) {
            if (dialog.objectName() != kSpendingDialogName) return;
            dialog.findChild<QDoubleSpinBox*>(kSpendingFundedField)->setValue(percent);
            dialog.findChild<QSpinBox*>(kSpendingTrialsField)->setValue(trials);
            if (!stop) return;
            PressStopOnTheNextProgressWindow(window->findChildren<FormProgress*>().size());
        };
    }

    // Presses Stop on the search's progress window as soon as it exists: the one made after the
    // `before` there were (the calculation's may still wait for its deletion).
    void PressStopOnTheNextProgressWindow(qsizetype before) {
        QTimer::singleShot(0, window.get(), [this, before] {
            const QList<FormProgress*> windows = window->findChildren<FormProgress*>();
            if (windows.size() > before) {
                windows.back()->CmdCalcCancel()->click();
                stopPressed = true;
            } else if (!searchEnded) {
                PressStopOnTheNextProgressWindow(before);
            }
        });
    }
    bool stopPressed = false;
    bool searchEnded = false;

    FormSpending* Results() const {
        FormSpending* found = nullptr;
        for (QMdiSubWindow* frame : window->MdiArea()->subWindowList()) {
            if (auto* w = qobject_cast<FormSpending*>(frame->widget()); w && frame->isVisible()) found = w;
        }
        return found;
    }

    SampleShell shell;
    ScriptedDialogs& dialogs = shell.dialogs;
    std::unique_ptr<FormMasterMDI>& window = shell.window;
};

TEST_F(SpendingCommand, OfferedAfterACalculationStoppedByStopAndAppliedAsAnEdit) {
    EXPECT_FALSE(window->menuSustainableSpending()->isEnabled());
    window->Outline()->CommandCalculate()->click();
    ASSERT_TRUE(window->Outline()->CalculationDoneWithCurrentData());
    ASSERT_TRUE(window->menuSustainableSpending()->isEnabled());
    window->SetPlanChanged(false);
    window->menuFileSave()->setEnabled(false);
    Parameters& params = *window->Outline()->plan().Params();
    const Currency own = params.PlanYearlyBuyingPower;

    // Stop during the first candidate: nothing to apply, and the window says why.
    AnswerDialog(90, 40, /*stop=*/true);
    window->menuSustainableSpending()->trigger();
    searchEnded = true;
    ASSERT_TRUE(stopPressed);
    Settle();
    FormSpending* stopped = Results();
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(stopped->Solution().outcome.IsStopped());
    EXPECT_LE(stopped->Solution().tried.size(), 1u);
    EXPECT_EQ(stopped->Summary()->text().toStdString().rfind("The search was stopped before its end.", 0), 0u)
        << stopped->Summary()->text().toStdString();
    EXPECT_FALSE(stopped->ApplyButton()->isEnabled());
    for (FormProgress* progress : window->findChildren<FormProgress*>()) EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(params.PlanYearlyBuyingPower, own);
    EXPECT_FALSE(window->PlanChanged());

    // A whole search: one window replaces the other, with the graph and a row per tried point.
    AnswerDialog(90, 40);
    window->menuSustainableSpending()->trigger();
    Settle();
    FormSpending* found = Results();
    ASSERT_NE(found, nullptr);
    const SpendingSolution& s = found->Solution();
    ASSERT_TRUE(s.outcome.IsCompleted());
    ASSERT_EQ(s.kind, SpendingSolution::Kind::Found);
    EXPECT_EQ(s.fundedPercent, 90);
    EXPECT_EQ(s.answer->trials, 40);
    EXPECT_EQ(found->GridView()->model()->rowCount(), static_cast<int>(s.tried.size()));
    // The graph: the share in percent at each spending tried (in thousands), lowest first, and the
    // 90 % line across them.
    const QList<QAbstractSeries*> series = found->GraphView()->chart()->series();
    ASSERT_EQ(series.size(), 3);
    const QList<QPointF> points = static_cast<QLineSeries*>(series[0])->points();
    const std::vector<SpendingCandidate> bySpending = s.TriedBySpending();
    ASSERT_EQ(points.size(), static_cast<qsizetype>(bySpending.size()));
    for (std::size_t i = 0; i < bySpending.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[static_cast<qsizetype>(i)].x(), bySpending[i].buyingPower.ToDouble() / 1000);
        EXPECT_DOUBLE_EQ(points[static_cast<qsizetype>(i)].y(), 100.0 * bySpending[i].funded / bySpending[i].trials);
    }
    for (const QPointF& p : static_cast<QLineSeries*>(series[2])->points()) EXPECT_EQ(p.y(), 90.0);
    EXPECT_EQ(found->Summary()->text().toStdString().rfind("Sustainable spending: " + FormatMoney(s.answer->buyingPower), 0),
              0u);
    EXPECT_EQ(params.PlanYearlyBuyingPower, own);  // the search leaves the plan alone

    // Printed and exported like the other results windows.
    found->PrintIt(true);
    Settle();
    EXPECT_GE(window->Outline()->Printer().PageCount(), 1);
    window->Outline()->Printer().CancelPreview();
    found->ExportIt();
    const Workbook* book = window->Outline()->Export().Exporter().ActiveWorkbook();
    ASSERT_NE(book, nullptr);
    EXPECT_NE(book->FindSheet("Sustainable Spending"), nullptr);

    // Apply: the parameters take the answer; the results are stale and Save is offered.
    ASSERT_TRUE(found->ApplyButton()->isEnabled());
    found->ApplyButton()->click();
    Settle();
    EXPECT_EQ(params.PlanYearlyBuyingPower, s.answer->buyingPower);
    EXPECT_TRUE(window->PlanChanged());
    EXPECT_TRUE(window->menuFileSave()->isEnabled());
    EXPECT_FALSE(window->Outline()->CalculationDoneWithCurrentData());
    EXPECT_FALSE(found->ApplyButton()->isEnabled());
    // The sample warns about nothing, and the search of no spending's shortfall.
    EXPECT_TRUE(shell.host.messages.empty()) << shell.host.messages.front();
}

}  // namespace

TEST(Screenshots, DISABLED_SustainableSpending) {
    const QString folder = qEnvironmentVariable("KEL_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "KEL_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    SampleShell shell;
    FormMasterMDI& window = *shell.window;
    window.Outline()->CommandCalculate()->click();
    shell.dialogs.onModal = [](QDialog& dialog) {
        if (dialog.objectName() == kSpendingDialogName) dialog.findChild<QSpinBox*>(kSpendingTrialsField)->setValue(500);
    };
    FormSpending* results = FindSustainableSpending(window);
    ASSERT_NE(results, nullptr);
    Settle();
    QWidget* frame = results->parentWidget();
    frame->resize(760, 620);
    Settle();
    EXPECT_TRUE(frame->grab().save(folder + "/sustainable-spending.png"));

    results->PrintIt(true);
    Settle();
    QWidget& preview = window.Outline()->Printer();
    preview.resize(900, 960);
    Settle();
    EXPECT_TRUE(preview.grab().save(folder + "/sustainable-spending-print.png"));
    window.Outline()->Printer().CancelPreview();
}

}  // namespace kel
