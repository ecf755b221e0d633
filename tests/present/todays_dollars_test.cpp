// Today's dollars divide the exact amounts of a year by its cost-of-living index, and round only
// when the table shows them.
#include "present/todays_dollars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/calc_context.h"
#include "engine/driver.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"
#include "present/plan_source.h"
#include "present/result_tables.h"

namespace kel {
namespace {

std::string Line(const TableRow& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i].text;
    return line;
}

YearlyDataRecord EveryColumn(int year, double amount) {
    const Currency a = Currency::FromDouble(amount);
    YearlyDataRecord r;
    r.CurrentYear = static_cast<Integer>(year);
    r.YearsStartingBalance = r.YearsIncome = r.YearsReceipts = r.YearsTaxPayments = r.YearsTransfers =
        r.YearsNetPayout = r.YearsEndingBalance = r.YearsAdditions = r.YearsExpenses = a;
    return r;
}

// Three years from 2026 at 3 %: the index is 1, then 1.03, then 1.03 x 1.03 = 1.0609 (the rate held
// as a Single, 0.0299999993, changes neither figure below).
//   2026: 2,000.5 / 1 = 2,000.5, shown 2,001 (halves away from zero).
//   2027: 1,030.51 / 1.03 = 1,000.495, shown 1,000; the shown 1,031 divided gave 1,000.97, 1,001.
//   2028: 1,061.45 / 1.0609 = 1,000.518, shown 1,001; the shown 1,061 divided gave 1,000.09, 1,000.
TEST(TodaysDollars, EachExactAmountIsDividedByItsYearsIndexBeforeItIsShown) {
    const CostOfLivingIndex index(2026, 0.03f);
    const struct {
        int year;
        double amount;
        const char* shown;
    } cases[] = {{2026, 2000.5, "2,001"}, {2027, 1030.51, "1,000"}, {2028, 1061.45, "1,001"}};
    for (const auto& c : cases) {
        const YearlyDataRecord today = RecordInTodaysDollars(EveryColumn(c.year, c.amount), index);
        const std::string s = c.shown;
        EXPECT_EQ(Line(AccountYearEndRow(today, false)),
                  std::to_string(c.year) + "\t" + s + "\t" + s + "\t" + s + "\t" + s + "\t" + s + "\t" + s + "\t" + s);
        EXPECT_EQ(Line(AccountYearEndRow(today, true)), std::to_string(c.year) + "\t" + s + "\t" + s + "\t" + s);
        EXPECT_EQ(Line(CombinedRow(today)), std::to_string(c.year) + "\t" + s + "\t" + s + "\t" + s + "\t" + s + "\t" + s);
    }
    EXPECT_NEAR(index.At(2028), 1.0609, 1e-6);
}

}  // namespace
}  // namespace kel

// ---- Simulations in real terms ----------------------------------------------------------------

namespace kel {
namespace {

// three-years.xml: Pat (born 1950, life expectancy 78) runs 2026 to 2028 on 100,000 of savings that
// pay no tax, drawing a buying power of 10,000 raised 3 % a year; the ending estate is taken at the
// end of 2027.
struct ThreeYears {
    ThreeYears() : clock(Date::FromYmd(2026, 1, 15)) {
        std::string reason;
        EXPECT_EQ(cli::LoadPlanFile(std::string(KEL_SOURCE_DIR) + "/tests/data/three-years.xml", plan, host, reason),
                  cli::LoadStatus::Ok)
            << reason;
    }
    Plan plan;
    HeadlessHost host;
    FixedClock clock;
    CalcSession session;
};

// One trial whose cost-of-living rate is drawn as `drawn` every year; every other rate is its mean.
class DrawnInflation : public TrialHooks {
public:
    explicit DrawnInflation(double drawn) : drawn_(drawn) {}
    double DrawNormalRate(double mean, double standardDeviation) override {
        return standardDeviation > 0 ? drawn_ : mean;
    }
    void LogCostOfLivingIndex(double index) override { Index = index; }
    void LogMonteCarloIteration(Currency result, Integer firstShortfallYear) override {
        Estate = result;
        FirstShortfall = firstShortfallYear;
    }
    double Index = 0;
    Currency Estate;
    Integer FirstShortfall = -1;

private:
    double drawn_;
};

// Two trials of the three-year plan, one drawing 5 % inflation, one 1 % (both held as Singles):
//   5 %: 2026 pays the 10,000 entered; 2027 pays 10,000 x 1.0500000007 = 10,500 (truncated), so the
//        estate at the end of 2027 is 100,000 - 10,000 - 10,500 = 79,500. The trial's own index is
//        1.05: 79,500 / 1.05 = 75,714.29, whole units 75,714. Divided by the plan's index (1.03)
//        instead it would read 77,184: the dearer trial is worth less in today's money.
//   1 %: 2027 pays 10,000 x 1.0099999998 = 10,099 (truncated), the estate is 79,901, and
//        79,901 / 1.01 = 79,109.90, whole units 79,109, above the 77,573 that 79,901 / 1.03 gives.
TEST(RealTerms, EachTrialIsDividedByTheInflationItDrewNotByThePlans) {
    const struct {
        double drawn;
        double index;
        double nominal;
        double real;
        double byPlanIndex;
    } cases[] = {{0.05, 1.05, 79500, 75714, 77184}, {0.01, 1.01, 79901, 79109, 77573}};
    MonteCarlo results;
    for (const auto& c : cases) {
        ThreeYears p;
        p.plan.Params()->COLAsd = 0.02f;
        DrawnInflation trial(c.drawn);
        CalcContext ctx(p.plan, p.session, p.host, p.clock, &trial);
        ASSERT_TRUE(CalculatePlan(ctx).CalculationIsComplete());
        EXPECT_NEAR(trial.Index, c.index, 1e-6) << c.drawn;
        EXPECT_EQ(trial.Estate, Currency::FromWhole(static_cast<std::int64_t>(c.nominal))) << c.drawn;
        EXPECT_EQ(trial.FirstShortfall, 0);
        results.LogMonteCarloIteration(trial.Estate, trial.FirstShortfall, trial.Index);
    }
    const MonteCarlo real = SimulationInTodaysDollars(results);
    ASSERT_EQ(real.ResultsCount(), 2);
    const CostOfLivingIndex plans(2026, 0.03f);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(real.Results()[i], Currency::FromWhole(static_cast<std::int64_t>(cases[i].real)));
        EXPECT_EQ(plans.InTodaysDollars(results.Results()[i], 2027).Int(),
                  Currency::FromWhole(static_cast<std::int64_t>(cases[i].byPlanIndex)));
    }
    // Higher drawn inflation lands below the plan-index figure, lower inflation above it.
    EXPECT_LT(real.Results()[0], plans.InTodaysDollars(results.Results()[0], 2027));
    EXPECT_GT(real.Results()[1], plans.InTodaysDollars(results.Results()[1], 2027));
}

// Without inflation uncertainty every trial's index is the plan's, so real terms are the nominal
// estates divided by the plan's index of 2027 (1.03), whatever the returns drew.
TEST(RealTerms, WithoutInflationUncertaintyEveryTrialIsDividedByThePlansIndex) {
    ThreeYears p;
    Parameters& params = *p.plan.Params();
    params.YourEstimatedROI = 0.05f;
    params.ROIsd = 0.10f;
    params.COLAsd = 0;
    params.Trials = 40;
    params.Seed = 123;
    p.session = CalcSession::StartingOn(p.clock);
    ASSERT_TRUE(RunCalculationTrials(p.plan, p.session, p.host, p.clock).IsCompleted());
    ASSERT_TRUE(RunCalculationTrials(p.plan, p.session, p.host, p.clock, true).IsCompleted());
    const MonteCarlo& nominal = PlanMonteCarlo(p.plan);
    ASSERT_EQ(nominal.ResultsCount(), 40);
    const MonteCarlo real = SimulationInTodaysDollars(nominal);
    const CostOfLivingIndex plans = CostOfLivingIndex::ForPlan(p.plan);
    std::set<std::int64_t> distinct;
    for (int i = 0; i < 40; ++i) {
        const Currency n = nominal.Results()[static_cast<std::size_t>(i)];
        distinct.insert(n.Raw());
        EXPECT_EQ(nominal.CostOfLivingIndexes()[static_cast<std::size_t>(i)], plans.At(2027));
        EXPECT_EQ(real.Results()[static_cast<std::size_t>(i)], (n / (1.0 + static_cast<double>(0.03f))).Int()) << i;
    }
    EXPECT_GT(distinct.size(), 10u) << "the returns' draws should spread the estates";
}

}  // namespace
}  // namespace kel
