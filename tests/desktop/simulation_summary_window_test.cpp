// The simulation window's summary under its heading: the share of trials funded every year, the
// first years short of the payout and the final estate's percentiles.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTableView>

#include "desktop/result_charts.h"
#include "desktop/results_window.h"
#include "montecarlo/trial_runner.h"
#include "results_fixture.h"

namespace kel::test {
namespace {

TEST(SimulationSummaryWindow, TheSimulationWindowShowsTheSummaryUnderItsHeading) {
    CalculatedPlan small;
    BuildSmallPlan(small.plan, 75, 100000);
    ASSERT_TRUE(small.Calculate());
    MonteCarlo& mc = PlanMonteCarlo(small.plan);
    mc.InitializeMonteCarloIteration();
    // Four trials, two of them short of the payout first in 2036 and 2033.
    mc.LogMonteCarloIteration(Currency::FromWhole(0), 2036);
    mc.LogMonteCarloIteration(Currency::FromWhole(250000), 0);
    mc.LogMonteCarloIteration(Currency::FromWhole(0), 2033);
    mc.LogMonteCarloIteration(Currency::FromWhole(500000), 0);

    FormDisplay window(small.Context());
    window.DisplayCalculations("Monte Carlo Simulation");
    window.show();
    ProcessEvents();
    QLabel* summary = window.SimulationSummary();
    ASSERT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->text().toStdString(),
              "Funded every year in 50% of trials (2 of 4)\n"
              "First year short of the required payout in the other trials: earliest 2033, median 2033, "
              "latest 2036\n"
              "Final estate percentiles: 10th 0; 25th 0; 50th 0; 75th 250,000; 90th 500,000");
    // Between the heading and the graph; the table and the histogram stay as they were.
    EXPECT_GT(summary->y(), window.Heading()->y());
    EXPECT_LT(summary->y() + summary->height(), window.GraphView()->mapTo(&window, QPoint(0, 0)).y());
    EXPECT_EQ(window.GridView()->model()->rowCount(), 20);
    EXPECT_EQ(window.Heading()->text(),
              "Retirement Kelvandrum Results - Percent Probability Of Estate Value - 4 Trials");

    // The other results windows have no summary, and neither has a simulation without trials.
    window.DisplayCalculations("Combined Yearly Results");
    EXPECT_FALSE(summary->isVisible());
    mc.InitializeMonteCarloIteration();
    window.DisplayCalculations("Monte Carlo Simulation");
    EXPECT_FALSE(summary->isVisible());
}

TEST(Screenshots, DISABLED_SimulationSummaryWindow) {
    const QString dir = qEnvironmentVariable("KEL_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "KEL_SCREENSHOT_DIR is not set";
    QDir().mkpath(dir);
    // Ten years of 30,000 a year out of 280,000 earning 3 % give or take 12 %: some trials run dry.
    CalculatedPlan small;
    BuildSmallPlan(small.plan, 80, 280000);
    Parameters& params = *small.plan.Params();
    params.PlanYearlyBuyingPower = Currency::FromWhole(30000);
    params.YourFederalTaxRate = 0;
    params.YourEstimatedROI = 0.03f;
    params.ROIsd = 0.12f;
    params.Seed = 123;
    ASSERT_TRUE(small.Calculate());
    ASSERT_TRUE(small.Simulate(500));
    FormDisplay window(small.Context());
    window.resize(900, 640);
    window.DisplayCalculations("Monte Carlo Simulation");
    window.show();
    ProcessEvents();
    window.grab().save(dir + "/results-montecarlo-summary.png");
}

}  // namespace
}  // namespace kel::test
