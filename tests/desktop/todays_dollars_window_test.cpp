// Today's dollars in the results windows, one setting for all of them and remembered in the
// settings file; and the "Plan Comparison" window, on screen, printed and in pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>
#include <filesystem>

#include "desktop/comparison_window.h"
#include "desktop/export_session.h"
#include "desktop/main_window.h"
#include "desktop/outline_window.h"
#include "desktop/print_preview.h"
#include "desktop/result_table_model.h"
#include "desktop/results_window.h"
#include "files/settings.h"
#include "files/temp_dir.h"
#include "model/registry.h"
#include "present/plan_source.h"
#include "results_fixture.h"
#include "shell_test_support.h"

namespace kel::test {
namespace {

double Number(const ResultTableModel* model, int row, int column) {
    return model->index(row, column).data(Qt::UserRole).toDouble();
}

QString Text(const ResultTableModel* model, int row, int column) {
    return model->index(row, column).data().toString();
}

bool LoadThreeYears(CalculatedPlan& p) {
    std::string reason;
    const bool ok = cli::LoadPlanFile(std::string(KEL_SOURCE_DIR) + "/tests/data/three-years.xml", p.plan, p.host,
                                      reason) == cli::LoadStatus::Ok;
    EXPECT_TRUE(ok) << reason;
    return ok;
}

// The windows of one plan sharing one setting, as the outline makes them.
struct SharedSetting {
    bool on = false;
    std::vector<FormDisplay*> windows;
    void Attach(ResultsContext& context) {
        context.todaysDollars = [this] { return on; };
        context.setTodaysDollars = [this](bool value) {
            on = value;
            for (FormDisplay* w : windows) w->FollowDollarsSetting();
        };
    }
};

// three-years.xml: Pat (born 1950, life expectancy 78) runs 2026 to 2028 on 100,000 of savings
// that earn nothing and pay no tax, drawing a buying power of 10,000 raised 3 % a year.
// Nominal: 2026 starts at 100,000, pays 10,000 and ends at 90,000; 2027 pays 10,000 x 1.03 =
// 10,300, truncated after the rate's single precision (0.03 is 0.0299999993) to 10,299, and ends at
// 79,701; in 2028 Pat dies and nothing is paid. The index is 1 in 2026, 1.03 in 2027 and
// 1.03 x 1.03 = 1.0609 in 2028, so in today's dollars:
//   2027 starts at 90,000 / 1.03 = 87,378.64, pays 10,299 / 1.03 = 9,999.03, ends 79,701 / 1.03 =
//        77,379.61 (shown 87,379, 9,999 and 77,380);
//   2028 starts and ends at 79,701 / 1.0609 = 75,125.84.
// These are the figures `calc --dollars today` gives for the same plan (tests/cli).
TEST(TodaysDollarsWindows, TheThreeYearPlanShowsTheHandWorkedFiguresToTheCentInEveryWindow) {
    CalculatedPlan p;
    ASSERT_TRUE(LoadThreeYears(p));
    ASSERT_TRUE(p.Calculate());
    SharedSetting setting;
    ResultsContext context = p.Context();
    setting.Attach(context);
    FormDisplay combined(context);
    FormDisplay savings(context);
    setting.windows = {&combined, &savings};
    combined.DisplayCalculations(kCombinedYearlyResultsTitle);
    savings.DisplayCalculations("Savings");

    // Combined columns: year, start, additions, deletions, payout, end; the account's: year,
    // start, earnings, receipts, taxes, transfers, payout, end.
    const struct {
        int row;
        double start, payout, end;
        const char* shown;
    } today[] = {{0, 100000, 10000, 90000, "90,000"},
                 {1, 87378.64, 9999.03, 77379.61, "77,380"},
                 {2, 75125.84, 0, 75125.84, "75,126"}};
    const struct {
        double start, payout, end;
    } nominal[] = {{100000, 10000, 90000}, {90000, 10299, 79701}, {79701, 0, 79701}};

    combined.CheckTodaysDollars()->click();
    EXPECT_TRUE(setting.on);
    EXPECT_TRUE(savings.CheckTodaysDollars()->isChecked()) << "one setting for every window";
    EXPECT_TRUE(combined.Heading()->text().endsWith(", in today's dollars of 2026")) << combined.Heading()->text().toStdString();
    EXPECT_TRUE(savings.Heading()->text().endsWith(", in today's dollars of 2026"));
    for (const auto& c : today) {
        EXPECT_NEAR(Number(combined.GridModel(), c.row, 1), c.start, 0.005) << c.row;
        EXPECT_NEAR(Number(combined.GridModel(), c.row, 4), c.payout, 0.005) << c.row;
        EXPECT_NEAR(Number(combined.GridModel(), c.row, 5), c.end, 0.005) << c.row;
        EXPECT_EQ(Text(combined.GridModel(), c.row, 5).toStdString(), c.shown);
        EXPECT_NEAR(Number(savings.GridModel(), c.row, 1), c.start, 0.005) << c.row;
        EXPECT_NEAR(Number(savings.GridModel(), c.row, 6), c.payout, 0.005) << c.row;
        EXPECT_NEAR(Number(savings.GridModel(), c.row, 7), c.end, 0.005) << c.row;
    }
    // The graph follows, in thousands.
    const auto* graph = std::get_if<YearlyGraph>(&combined.Graph());
    ASSERT_NE(graph, nullptr);
    EXPECT_NEAR(graph->series[0].values[1], 77.37961, 1e-5);

    // The journal stays nominal.
    savings.OptionJournal()->setChecked(true);
    bool nominalPayout = false;
    for (int r = 0; r < savings.GridModel()->rowCount(); ++r)
        nominalPayout = nominalPayout || Text(savings.GridModel(), r, 1) == "10,299";
    EXPECT_TRUE(nominalPayout);

    // Printing takes what the window shows, and says so.
    const std::vector<std::string> lines = WindowPrintDocument(context, kCombinedYearlyResultsTitle).Lines();
    const auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("Amounts in today's dollars of 2026 (3% a year); journals in nominal dollars"));
    EXPECT_TRUE(has("2027\t87,379\t0\t9,999\t9,999\t77,380"));
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("79,701") != std::string::npos; }));

    // Unticked in the other window: every window is nominal again.
    savings.CheckTodaysDollars()->click();
    EXPECT_FALSE(setting.on);
    EXPECT_FALSE(combined.CheckTodaysDollars()->isChecked());
    EXPECT_EQ(combined.Heading()->text().toStdString(), "Retirement Kelvandrum Results - Combined Yearly Results");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Number(combined.GridModel(), row, 1), nominal[row].start) << row;
        EXPECT_EQ(Number(combined.GridModel(), row, 4), nominal[row].payout) << row;
        EXPECT_EQ(Number(combined.GridModel(), row, 5), nominal[row].end) << row;
    }
}

// The estate pie is divided by the index of the ending estate's year (2027: 1.03); its journal
// stays nominal. The sample couple leaves an after-tax inheritance to divide.
TEST(TodaysDollarsWindows, TheEstatePieIsDividedByTheIndexOfTheEndingEstatesYear) {
    CalculatedPlan p;
    ASSERT_TRUE(p.LoadSample("couple.kel"));
    ASSERT_TRUE(p.Calculate());
    FormDisplay estate(p.Context());
    estate.DisplayCalculations(kEstatePlanningResultsTitle);
    const auto* nominal = std::get_if<EstatePie>(&estate.Graph());
    ASSERT_NE(nominal, nullptr);
    ASSERT_GE(nominal->slices.size(), 2u);
    const std::vector<PieSlice> nominalSlices = nominal->slices;
    const int journalRows = estate.GridModel()->rowCount();
    const QString firstJournalAmount = Text(estate.GridModel(), 0, 1);

    estate.CheckTodaysDollars()->click();
    const auto* today = std::get_if<EstatePie>(&estate.Graph());
    ASSERT_NE(today, nullptr);
    ASSERT_EQ(today->slices.size(), nominalSlices.size());
    const Parameters& params = *p.plan.Params();
    const auto& data = p.plan.PlanResults->CombinedYearlyData();
    const int year = data[static_cast<std::size_t>(p.plan.PlanResults->LastYearIndex())].CurrentYear - 1;
    double index = 1;
    for (int y = params.PlanCalculationStartYear + 1; y <= year; ++y) index *= 1.0 + static_cast<double>(params.CostOfLivingAdjustment);
    for (std::size_t i = 0; i < nominalSlices.size(); ++i)
        EXPECT_NEAR(today->slices[i].value, nominalSlices[i].value / index, 0.0001) << nominalSlices[i].legend;
    EXPECT_EQ(estate.GridModel()->rowCount(), journalRows);
    EXPECT_EQ(Text(estate.GridModel(), 0, 1), firstJournalAmount);
}

// The simulation window in real terms: three-years.xml without standard deviations ends every
// trial at 79,701 at the end of 2027, whose own index is the plan's 1.03: 79,701 / 1.03 =
// 77,379.61, kept as 77,379 in whole units like every trial's estate.
TEST(TodaysDollarsWindows, TheSimulationWindowShowsEachTrialInTheDollarsOfItsOwnInflation) {
    CalculatedPlan p;
    ASSERT_TRUE(LoadThreeYears(p));
    ASSERT_TRUE(p.Calculate());
    ASSERT_TRUE(p.Simulate(6));
    FormDisplay window(p.Context());
    window.DisplayCalculations(kMonteCarloSimulationTitle);
    EXPECT_EQ(Text(window.GridModel(), 0, 0), "close to 100%");
    EXPECT_EQ(Text(window.GridModel(), 0, 1), "79,701");
    window.CheckTodaysDollars()->click();
    EXPECT_EQ(Text(window.GridModel(), 0, 0), "close to 100%");
    EXPECT_EQ(Text(window.GridModel(), 0, 1), "77,379");
    EXPECT_TRUE(window.Heading()->text().endsWith("6 Trials, in today's dollars of 2026"));
    EXPECT_TRUE(window.SimulationSummary()->text().contains("77,379"));
}

// A plan compared with itself: every difference is 0, in nominal amounts and in today's dollars,
// and with both simulations drawn alike the shares and percentiles agree too.
TEST(PlanComparisonWindow, APlanComparedWithItselfShowsNoDifferences) {
    CalculatedPlan p;
    ASSERT_TRUE(p.LoadSample("couple.kel"));
    ASSERT_TRUE(p.Calculate());
    ASSERT_TRUE(p.Simulate(40));
    ComparisonContext context;
    context.plan = &p.plan;
    context.session = &p.session;
    context.host = &p.host;
    context.clock = &p.clock;
    FormComparison window(context);
    ASSERT_TRUE(window.ComparePlanFile(std::string(KEL_SOURCE_DIR) + "/samples/couple.kel"));
    EXPECT_EQ(window.PlanB().Params()->Trials, 40);

    for (bool todays : {false, true}) {
        if (todays) window.CheckTodaysDollars()->click();
        SCOPED_TRACE(todays ? "today's dollars" : "nominal");
        const ResultTableModel* years = window.YearsModel();
        ASSERT_GT(years->rowCount(), 20);
        for (int r = 0; r < years->rowCount(); ++r) {
            EXPECT_EQ(Number(years, r, 1), Number(years, r, 3)) << r;
            EXPECT_EQ(Text(years, r, 5), "0") << r;
            EXPECT_EQ(Text(years, r, 6), "0") << r;
        }
        const ResultTableModel* estate = window.EstateModel();
        ASSERT_EQ(estate->rowCount(), 5);
        EXPECT_GT(Number(estate, 0, 1), 0);
        for (int r = 0; r < estate->rowCount(); ++r) EXPECT_EQ(Text(estate, r, 3), "0") << r;
        ASSERT_FALSE(window.SimulationView()->isHidden());
        const ResultTableModel* simulation = window.SimulationModel();
        ASSERT_EQ(simulation->rowCount(), 6);
        EXPECT_EQ(Text(simulation, 0, 3), "0 points");
        for (int r = 1; r < simulation->rowCount(); ++r) EXPECT_EQ(Text(simulation, r, 3), "0") << r;
        EXPECT_TRUE(window.Heading()->text().contains(todays ? "in today's dollars of" : "in nominal dollars"));
    }
    // In today's dollars the estate is smaller than its nominal amount.
    window.CheckTodaysDollars()->click();
    const double nominalEstate = Number(window.EstateModel(), 0, 1);
    window.CheckTodaysDollars()->click();
    EXPECT_LT(Number(window.EstateModel(), 0, 1), nominalEstate);

    // The printed page holds the heading and the three tables.
    const std::vector<std::string> lines = window.Document().Lines();
    const auto has = [&](const std::string& first, const std::string& last) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(first, 0) == 0 && l.size() >= last.size() && l.substr(l.size() - last.size()) == last;
        });
    };
    EXPECT_TRUE(has("Both Plans, Year-By-Year", ""));
    EXPECT_TRUE(has("Ending estate of the principals:\t", "\t0"));
    EXPECT_TRUE(has("Funded every year, share of trials:\t", "\t0 points"));
}

TEST(PlanComparisonWindow, APlanFileThatCannotBeReadIsRefusedWithItsReason) {
    CalculatedPlan p;
    ASSERT_TRUE(p.LoadSample("single.kel"));
    ASSERT_TRUE(p.Calculate());
    ComparisonContext context;
    context.plan = &p.plan;
    context.session = &p.session;
    context.host = &p.host;
    FormComparison window(context);
    EXPECT_FALSE(window.ComparePlanFile(std::string(KEL_SOURCE_DIR) + "/samples/no-such-plan.kel"));
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text, "Unable to compare with no-such-plan.kel: not found.");
}

// ---- Through the main window: the setting in the settings file, the menu command --------------

using Shell = testing::TestShell;

// Lets the windows settle as the event loop would, deleting what was let go (a redrawn graph's old
// axis labels) as well.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

std::vector<FormDisplay*> ResultsWindows(FormMasterMDI& window) {
    std::vector<FormDisplay*> found;
    for (QMdiSubWindow* sub : window.MdiArea()->subWindowList())
        if (auto* display = qobject_cast<FormDisplay*>(sub->widget())) found.push_back(display);
    return found;
}

// Relative: a start-up word beginning with "/" is a switch, not a plan.
std::string Couple() {
    return std::filesystem::relative(std::filesystem::path(KEL_SOURCE_DIR) / "samples" / "couple.kel").string();
}

// Starts the main window on a plan and calculates it.
void StartAndCalculate(FormMasterMDI& window, const std::string& plan) {
    window.StartUp(plan);
    Settle();
    window.Outline()->CommandCalculate()->click();
    Settle();
}

TEST(TodaysDollarsShell, TheSettingIsOneForAllWindowsAndIsRememberedInTheSettingsFile) {
    Shell shell;
    {
        FormMasterMDI window(shell.env);
        StartAndCalculate(window, Couple());
        const std::vector<FormDisplay*> windows = ResultsWindows(window);
        ASSERT_GT(windows.size(), 2u);
        windows[0]->CheckTodaysDollars()->click();
        for (FormDisplay* w : windows) EXPECT_TRUE(w->CheckTodaysDollars()->isChecked()) << w->ResultName();
        EXPECT_TRUE(ReadIniBoolean(window.Placement().Section("FormDisplay"), "TodaysDollars", "false",
                                   shell.env.settingsFile));
    }
    FormMasterMDI again(shell.env);
    again.StartUp(Couple());
    Settle();
    EXPECT_TRUE(again.Outline()->TodaysDollars());
    again.Outline()->CommandCalculate()->click();
    Settle();
    for (FormDisplay* w : ResultsWindows(again)) {
        EXPECT_TRUE(w->CheckTodaysDollars()->isChecked()) << w->ResultName();
        // The simulation's window waits, empty, for a simulation.
        if (!w->ResultName().empty()) {
            EXPECT_TRUE(w->Heading()->text().contains("in today's dollars of")) << w->ResultName();
        }
    }
}

TEST(TodaysDollarsShell, CompareWithAnotherPlanOpensThePlanComparisonWindow) {
    Shell shell;
    FormMasterMDI window(shell.env);
    StartAndCalculate(window, Couple());
    EXPECT_EQ(window.menuCompare()->text().toStdString(), "Compare With Another Plan...");
    shell.dialogs.openAnswers.push_back(
        QString::fromStdString((std::filesystem::path(KEL_SOURCE_DIR) / "samples" / "single.xml").string()));
    window.menuCompare()->trigger();
    Settle();
    FormComparison* comparison = window.Outline()->ComparisonWindow();
    ASSERT_NE(comparison, nullptr);
    EXPECT_EQ(comparison->windowTitle().toStdString(), "Plan Comparison");
    EXPECT_GT(comparison->YearsModel()->rowCount(), 10);
    // Print All Visible and Export All Visible take it too, after the listed windows.
    const std::vector<PrintableWindow*> shown = window.ShownPrintableWindows();
    ASSERT_GT(shown.size(), 1u);
    EXPECT_EQ(shown.back(), static_cast<PrintableWindow*>(comparison));
    window.ExportAllVisible();
    const Workbook* book = window.Outline()->Export().Exporter().ActiveWorkbook();
    ASSERT_NE(book, nullptr);
    EXPECT_NE(book->FindSheet("Plan Comparison"), nullptr);
    EXPECT_NE(book->FindSheet(kCombinedYearlyResultsTitle), nullptr);
    // A change to the plan makes its results stale: the comparison goes with them.
    window.Outline()->ResetCalulationDisplay();
    Settle();
    EXPECT_EQ(window.Outline()->ComparisonWindow(), nullptr);
}

// ---- Pictures -----------------------------------------------------------------------------------

void Save(QWidget& widget, const QString& folder, const char* name) {
    Settle();
    const QPixmap picture = widget.grab();
    EXPECT_FALSE(picture.isNull()) << name;
    EXPECT_TRUE(picture.save(folder + "/" + name)) << name;
}

TEST(Screenshots, DISABLED_TodaysDollarsAndPlanComparison) {
    const QString folder = qEnvironmentVariable("KEL_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "KEL_SCREENSHOT_DIR is not set";
    QDir().mkpath(folder);
    Shell shell;
    FormMasterMDI window(shell.env);
    window.resize(1600, 1000);
    StartAndCalculate(window, Couple());
    FormDisplay* combined = nullptr;
    for (FormDisplay* w : ResultsWindows(window))
        if (w->ResultName() == kCombinedYearlyResultsTitle) combined = w;
    ASSERT_NE(combined, nullptr);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(combined->Frame())) {
        window.MdiArea()->setActiveSubWindow(frame);
        frame->resize(900, 700);
    }
    Save(*combined, folder, "todays-dollars-off.png");
    combined->CheckTodaysDollars()->click();
    Save(*combined, folder, "todays-dollars-on.png");
    combined->CheckTodaysDollars()->click();

    shell.dialogs.openAnswers.push_back(
        QString::fromStdString((std::filesystem::path(KEL_SOURCE_DIR) / "samples" / "single.kel").string()));
    window.menuCompare()->trigger();
    Settle();
    FormComparison* comparison = window.Outline()->ComparisonWindow();
    ASSERT_NE(comparison, nullptr);
    comparison->parentWidget()->resize(1100, 900);
    Save(*comparison, folder, "plan-comparison.png");

    comparison->PrintIt(true);
    Settle();
    QWidget& preview = window.Outline()->Printer();
    preview.resize(900, 960);
    Save(preview, folder, "plan-comparison-print.png");
    window.Outline()->Printer().CancelPreview();
}

}  // namespace
}  // namespace kel::test
