// The results windows offscreen: what each kind shows, the check boxes and table options, the N/A
// rows, the graphs' edge cases, hiding and showing again, refused drops, and printing's guard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPieSeries>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QValueAxis>

#include "desktop/print_preview.h"
#include "desktop/result_charts.h"
#include "desktop/results_window.h"
#include "model/registry.h"
#include "results_fixture.h"

namespace kel::test {
namespace {

// The horizontal heading text of every column of the view's model, left to right.
QStringList Headers(QTableView* table) {
    QStringList headers;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        headers << table->model()->headerData(c, Qt::Horizontal).toString();
    return headers;
}

// The display text of every cell of one row.
QStringList RowText(QTableView* table, int row) {
    QStringList cells;
    for (int c = 0; c < table->model()->columnCount(); ++c) cells << table->model()->index(row, c).data().toString();
    return cells;
}

// AlignBottom asks for the chart's horizontal axes and any other alignment asks for the vertical
// ones. The first such axis is returned, or null when there is none.
QAbstractAxis* Axis(QChart* chart, Qt::Alignment alignment) {
    const auto axes = chart->axes(alignment == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
    return axes.isEmpty() ? nullptr : axes.first();
}

// The couple is loaded and calculated once for the whole suite, and every test shares it.
class CoupleWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        couple = new CalculatedPlan;
        ASSERT_TRUE(couple->LoadSample("couple.kel"));
        ASSERT_TRUE(couple->Calculate());
        // No message may have come up while loading or calculating.
        ASSERT_TRUE(couple->host.Messages().empty());
    }
    static void TearDownTestSuite() {
        delete couple;
        couple = nullptr;
    }
    // Tests that set done to false would otherwise leave it false for the tests after them.
    void SetUp() override { couple->done = true; }

    static CalculatedPlan* couple;
};
CalculatedPlan* CoupleWindows::couple = nullptr;

TEST_F(CoupleWindows, EachKindShowsItsHeadingFramesTableAndGraph) {
    FormDisplay combined(couple->Context());
    // The name passed picks which kind of results the window shows.
    combined.DisplayCalculations("Combined Yearly Results");
    EXPECT_EQ(combined.windowTitle(), "Combined Yearly Results");
    EXPECT_EQ(combined.Heading()->text(), "Retirement Kelvandrum Results - Combined Yearly Results");
    // The combined results show the series check boxes but not the table options.
    EXPECT_TRUE(combined.SeriesFrame()->isVisibleTo(&combined));
    EXPECT_FALSE(combined.TableFrame()->isVisibleTo(&combined));
    EXPECT_EQ(Headers(combined.GridView()), (QStringList{"Year", "Start Balance", "Total Additions", "Total Deletions",
                                                         "Retiree Payout", "End Balance", "", ""}));
    // The first row starts in 2026, the year of the fixture's fixed date.
    EXPECT_EQ(combined.GridView()->model()->index(0, 0).data().toString(), "2026");
    EXPECT_EQ(combined.GraphView()->chart()->series().size(), 4);

    FormDisplay estate(couple->Context());
    estate.DisplayCalculations("Estate Planning Results");
    EXPECT_FALSE(estate.SeriesFrame()->isVisibleTo(&estate));
    EXPECT_FALSE(estate.TableFrame()->isVisibleTo(&estate));
    EXPECT_EQ(Headers(estate.GridView()), (QStringList{"Year", "Amount", "Event", "", ""}));
    ASSERT_EQ(estate.GraphView()->chart()->series().size(), 1);
    // The estate graph is a single pie whose first two slices are the taxes and the inheritance.
    auto* pie = qobject_cast<QPieSeries*>(estate.GraphView()->chart()->series().first());
    ASSERT_NE(pie, nullptr);
    EXPECT_TRUE(pie->slices().first()->label().startsWith("Estate Taxes: "));
    EXPECT_TRUE(pie->slices().at(1)->label().startsWith("After Tax Inheritance: "));

    // The asset's title comes from the sample, so the test follows whatever the file names it.
    const std::string account = couple->plan.Assets.Item(1).Title;
    FormDisplay asset(couple->Context());
    asset.DisplayCalculations(account);
    EXPECT_EQ(asset.Heading()->text().toStdString(), "Retirement Kelvandrum Results - " + account);
    EXPECT_TRUE(asset.SeriesFrame()->isVisibleTo(&asset));
    EXPECT_TRUE(asset.TableFrame()->isVisibleTo(&asset));
    EXPECT_TRUE(asset.OptionYearlyTotals()->isChecked());
    EXPECT_EQ(Headers(asset.GridView()).mid(0, 8),
              (QStringList{"Year", "Start Balance", "Earnings", "Receipts", "Tax Payments", "Transfers Out",
                           "Retiree Payout", "End Balance"}));
    // The grid's widths, widened where a heading would be cut off.
    const QFontMetrics metrics(asset.GridView()->horizontalHeader()->font());
    // The lowest width expected for each of the first ten columns. Each column must also be at
    // least as wide as its heading's text.
    const int widths[] = {35, 70, 58, 58, 70, 70, 80, 70, 80, 80};
    for (int c = 0; c < 10; ++c) {
        EXPECT_GE(asset.GridView()->columnWidth(c), widths[c]) << c;
        EXPECT_GE(asset.GridView()->columnWidth(c),
                  metrics.horizontalAdvance(asset.GridView()->model()->headerData(c, Qt::Horizontal).toString()))
            << c;
    }
    // The table opens with its current cell at the top left.
    EXPECT_EQ(asset.GridView()->currentIndex().row(), 0);
    EXPECT_EQ(asset.GridView()->currentIndex().column(), 0);
}

TEST_F(CoupleWindows, ACheckBoxRedrawsOnlyTheGraphAndAnOptionRefillsOnlyTheTable) {
    const std::string account = couple->plan.Assets.Item(1).Title;
    FormDisplay window(couple->Context());
    window.DisplayCalculations(account);
    // The counts before any click, so that each click's effect can be measured.
    const int fills = window.GridFills();
    const int draws = window.GraphDraws();
    const int years = window.GridView()->model()->rowCount();

    // The click leaves the Balance series in place but empty, and redraws the graph without
    // refilling the table.
    window.CheckBalance()->click();
    EXPECT_EQ(window.GraphDraws(), draws + 1);
    EXPECT_EQ(window.GridFills(), fills);
    auto* balance = qobject_cast<QLineSeries*>(window.GraphView()->chart()->series().first());
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->name(), "Balance ($000s)");
    EXPECT_EQ(balance->count(), 0);
    auto* additions = qobject_cast<QLineSeries*>(window.GraphView()->chart()->series().at(1));
    // The Additions series still has one point for each year of the table.
    EXPECT_EQ(additions->count(), years);

    // Changing the table option refills the table but draws no new graph.
    window.OptionJournal()->click();
    EXPECT_EQ(window.GridFills(), fills + 1);
    EXPECT_EQ(window.GraphDraws(), draws + 1);
    EXPECT_EQ(Headers(window.GridView()), (QStringList{"Year", "Amount", "Event", "", ""}));
    window.OptionYearlyTotals()->click();
    EXPECT_EQ(window.GridView()->model()->rowCount(), years);
}

TEST_F(CoupleWindows, AfterAChangeTheTablesShowNotAvailable) {
    const std::string account = couple->plan.Assets.Item(1).Title;
    FormDisplay window(couple->Context());
    window.DisplayCalculations(account);
    ASSERT_GT(window.GridView()->model()->rowCount(), 1);

    // Marking the plan as changed makes the same window show N/A when it is displayed again.
    couple->done = false;  // the plan changed after its calculation
    window.DisplayCalculations(account);
    ASSERT_EQ(window.GridView()->model()->rowCount(), 1);
    EXPECT_EQ(RowText(window.GridView(), 0).mid(0, 8), QStringList(8, QString("N/A")));
    // The graph holds no data and the chart has no series.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(window.Graph()));
    EXPECT_TRUE(window.GraphView()->chart()->series().isEmpty());

    // The journal form gives its N/A row with the message in the event column.
    window.OptionJournal()->click();
    ASSERT_EQ(window.GridView()->model()->rowCount(), 1);
    EXPECT_EQ(RowText(window.GridView(), 0).mid(0, 3),
              (QStringList{"N/A", "N/A", "Calculation data not available. Calculate the plan results to see data."}));
}

TEST_F(CoupleWindows, PrintingNeedsACalculationWithTheCurrentData) {
    FormDisplay window(couple->Context());
    window.DisplayCalculations("Combined Yearly Results");
    // Printing is refused once the calculation no longer matches the data.
    couple->done = false;
    const std::size_t before = couple->host.Messages().size();
    window.PrintIt(true);
    // Exactly one message is added, and the test reads the last one.
    ASSERT_EQ(couple->host.Messages().size(), before + 1);
    const RecordedMessage& message = couple->host.Messages().back();
    EXPECT_EQ(message.text, "You must do a calculation with the current data before you can print the forecast.");
    EXPECT_EQ(message.buttons, mb::OKOnly | mb::Information);
    EXPECT_EQ(message.title, "Kelvandrum");
    // The preview is neither shown nor given a layout.
    EXPECT_FALSE(window.Printer().isVisible());
    EXPECT_EQ(window.Printer().Layout(), nullptr);
}

TEST_F(CoupleWindows, ClosingHidesTheWindowWithItsContentsUntilTheResultsAreDiscarded) {
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    std::vector<std::pair<FormDisplay*, bool>> told;
    ResultsContext context = couple->Context();
    // Records each change of the window's visibility together with the window it concerns.
    context.visibilityChanged = [&](FormDisplay* w, bool shown) { told.emplace_back(w, shown); };
    auto* window = new FormDisplay(context);
    // The QPointer turns null if the subwindow is deleted, which tells a hide apart from a close.
    QPointer<QMdiSubWindow> sub = area.addSubWindow(window);
    window->DisplayCalculations("Combined Yearly Results");
    sub->show();
    // The Payout check box is changed here and read again once the window is shown again.
    window->CheckPayout()->click();
    const int rows = window->GridView()->model()->rowCount();
    ASSERT_TRUE(window->IsShown());

    // While the results are not closing, closing the subwindow only hides it.
    sub->close();
    ProcessEvents();
    ASSERT_FALSE(sub.isNull());
    EXPECT_TRUE(sub->isHidden());
    EXPECT_FALSE(window->IsShown());
    // Exactly one notice, of the window being hidden.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_pair(window, false));

    // The same subwindow comes back with the same rows, check box and heading.
    window->ShowWindow();
    EXPECT_FALSE(sub->isHidden());
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(told.back(), std::make_pair(window, true));
    EXPECT_EQ(window->GridView()->model()->rowCount(), rows);
    EXPECT_FALSE(window->CheckPayout()->isChecked());
    EXPECT_EQ(window->Heading()->text(), "Retirement Kelvandrum Results - Combined Yearly Results");

    // With closing set, closing the subwindow deletes it. The flag is reset afterwards because the
    // plan is shared by the suite.
    couple->closing = true;
    sub->close();
    ProcessEvents();
    couple->closing = false;
    EXPECT_TRUE(sub.isNull());
}

// A parent that would take any drop: nothing dropped on a results window may reach it.
class DropTarget : public QWidget {
public:
    // Accepts drops, so any drag event passed up to it would be counted.
    DropTarget() { setAcceptDrops(true); }
    // Counts the drag enters that reached this parent.
    int enters = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        ++enters;
        event->acceptProposedAction();
    }
};

TEST_F(CoupleWindows, DroppedDataIsRefused) {
    DropTarget parent;
    auto* window = new FormDisplay(couple->Context(), &parent);
    window->DisplayCalculations("Combined Yearly Results");
    parent.resize(800, 600);
    parent.show();
    QMimeData data;
    // A plan file's URL, the kind of data a drop might carry.
    data.setUrls({QUrl::fromLocalFile(QDir::tempPath() + "/other.kel")});
    for (QWidget* target : {static_cast<QWidget*>(window), window->GridView()->viewport(),
                            static_cast<QWidget*>(window->SeriesFrame())}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
        QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        EXPECT_FALSE(move.isAccepted());
        QDropEvent drop(QPointF(6, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    // No drag enter was passed on to the parent.
    EXPECT_EQ(parent.enters, 0);
}

TEST(ResultGraphs, APlanOfOneYearDrawsNoYearlyGraph) {
    CalculatedPlan small;
    // Pat, born in 1960 with a life expectancy of 70, gives a plan of the single year 2030.
    BuildSmallPlan(small.plan, 70, 100000);
    ASSERT_TRUE(small.Calculate());
    FormDisplay window(small.Context());
    window.DisplayCalculations("Savings");
    EXPECT_EQ(window.GridView()->model()->rowCount(), 1);
    // A single year draws no graph, either for the asset or for the combined results.
    EXPECT_TRUE(window.GraphView()->chart()->series().isEmpty());
    window.DisplayCalculations("Combined Yearly Results");
    EXPECT_TRUE(window.GraphView()->chart()->series().isEmpty());
}

TEST(ResultGraphs, FortyYearsAreLabelledEveryTenthYear) {
    CalculatedPlan small;
    // 1960 plus 109 is 2069, so the plan runs 40 years.
    BuildSmallPlan(small.plan, 109, 100000);  // 2030 .. 2069
    ASSERT_TRUE(small.Calculate());
    FormDisplay window(small.Context());
    window.DisplayCalculations("Combined Yearly Results");
    auto* years = qobject_cast<QCategoryAxis*>(Axis(window.GraphView()->chart(), Qt::AlignBottom));
    ASSERT_NE(years, nullptr);
    // Only every tenth year is labelled.
    EXPECT_EQ(years->categoriesLabels(), (QStringList{"2030", "2040", "2050", "2060"}));
    EXPECT_EQ(years->endValue("2040"), 11);
    auto* balance = qobject_cast<QLineSeries*>(window.GraphView()->chart()->series().first());
    EXPECT_EQ(balance->count(), 40);
    // The starting value of 100,000 is drawn in thousands, so the first point is 100.
    EXPECT_DOUBLE_EQ(balance->at(0).y(), 100.0);  // thousands
}

TEST(ResultGraphs, AnEstateWithNoTaxGiftsOrInsuranceHasNoValidNumbers) {
    CalculatedPlan small;
    // A starting value of 0 leaves the estate with nothing to put in the pie.
    BuildSmallPlan(small.plan, 75, 0);
    ASSERT_TRUE(small.Calculate());
    FormDisplay window(small.Context());
    window.DisplayCalculations("Estate Planning Results");
    EXPECT_EQ(window.GraphView()->chart()->title(), "No Valid Numbers To Graph");
    EXPECT_TRUE(window.GraphView()->chart()->series().isEmpty());

    // With the calculation out of date, the chart title and the table both ask for a calculation.
    small.done = false;
    window.DisplayCalculations("Estate Planning Results");
    EXPECT_EQ(window.GraphView()->chart()->title(), "Calculate the plan results to see data");
    EXPECT_EQ(RowText(window.GridView(), 0).at(2),
              "Calculation data not available. Calculate the plan results to see data.");
}

TEST(ResultGraphs, AHistogramOfMillionsIsLabelledInMillions) {
    CalculatedPlan small;
    BuildSmallPlan(small.plan, 75, 100000);
    ASSERT_TRUE(small.Calculate());
    MonteCarlo& mc = PlanMonteCarlo(small.plan);
    // 1,000,000 to 3,000,000: twenty bins of 100,000, the last from 2,900,000.
    for (int i = 0; i <= 20; ++i) mc.LogMonteCarloIteration(Currency::FromWhole(1000000 + i * 100000));
    FormDisplay window(small.Context());
    window.DisplayCalculations("Monte Carlo Simulation");
    EXPECT_EQ(window.Heading()->text(),
              "Retirement Kelvandrum Results - Percent Probability Of Estate Value - 21 Trials");
    EXPECT_FALSE(window.SeriesFrame()->isVisibleTo(&window));
    EXPECT_EQ(window.GridView()->model()->columnCount(), 7);
    // One row for each of the twenty bins.
    EXPECT_EQ(window.GridView()->model()->rowCount(), 20);
    QChart* chart = window.GraphView()->chart();
    auto* edges = qobject_cast<QBarCategoryAxis*>(Axis(chart, Qt::AlignBottom));
    ASSERT_NE(edges, nullptr);
    // The values run into millions, so the axis title and the bin labels are given in millions: 1
    // for the first bin and 2.9 for the last.
    EXPECT_EQ(edges->titleText(), "Final Estate Value - ($000,000s)");
    EXPECT_EQ(edges->count(), 20);
    EXPECT_EQ(edges->at(0), "1");
    EXPECT_EQ(edges->at(19), "2.9");
    EXPECT_EQ(Axis(chart, Qt::AlignLeft)->titleText(), "Percent Probability");
}

}  // namespace
}  // namespace kel::test
