// What planners ask first, end to end through kelvandrum-cli: today's dollars, two plans side by
// side, and the share of simulation trials funded every year with the final estate's percentiles.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_runner.h"

namespace {

using kel::testing::CliResult;
using kel::testing::CliRunner;

class PlannersCli : public CliRunner {};

// three-years.xml: Pat (born 1950, life expectancy 78) runs 2026 to 2028 on 100,000 of savings
// that earn nothing and pay no tax, drawing a buying power of 10,000 raised 3 % a year.
// Nominal: 2026 pays 10,000 (end 90,000); 2027 pays 10,000 x 1.03 = 10,300 truncated after the
// rate's single precision (0.03 is 0.0299999993) to 10,299 (end 79,701); in 2028 Pat dies and
// nothing is paid (end 79,701). The index is 1 in 2026, 1.03 in 2027, 1.0609 in 2028, so in
// today's dollars 2027 starts at 90,000 / 1.03 = 87,378.64, pays 10,299 / 1.03 = 9,999.03 and ends
// at 79,701 / 1.03 = 77,379.61; 2028 starts and ends at 79,701 / 1.0609 = 75,125.83. The ending
// estate, taken at the end of 2027, is 77,379.61.
TEST_F(PlannersCli, CalcInTodaysDollarsDividesByTheCostOfLivingIndexOfEachYear) {
    const std::string plan = Q(Fixture("three-years.xml")) + " --today 2026-01-15";
    const auto j = Json(Run("calc " + plan + " --dollars today --format json"));
    EXPECT_EQ(j.at("dollars"), "today");
    EXPECT_EQ(j.at("cost_of_living").at("start_year"), 2026);
    EXPECT_NEAR(j.at("cost_of_living").at("rate").get<double>(), 0.03, 1e-6);
    const auto& combined = j.at("combined");
    ASSERT_EQ(combined.size(), 3u);
    const struct {
        int year;
        double start, payout, end;
    } expected[] = {
        {2026, 100000, 10000, 90000}, {2027, 87378.64, 9999.03, 77379.61}, {2028, 75125.83, 0, 75125.83}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = combined[i];
        EXPECT_EQ(row.at("year"), expected[i].year);
        EXPECT_NEAR(row.at("start").get<double>(), expected[i].start, 0.01) << expected[i].year;
        EXPECT_NEAR(row.at("net_payout").get<double>(), expected[i].payout, 0.01) << expected[i].year;
        EXPECT_NEAR(row.at("end").get<double>(), expected[i].end, 0.01) << expected[i].year;
        // The account's own yearly figures and its table convert alike.
        const auto& account = j.at("accounts")[0];
        EXPECT_NEAR(account.at("yearly")[i].at("end").get<double>(), expected[i].end, 0.01);
    }
    EXPECT_EQ(j.at("accounts")[0].at("rows")[2],
              (nlohmann::json{"2027", "87,379", "0", "0", "0", "0", "9,999", "77,380"}));
    EXPECT_NEAR(j.at("ending_estate").get<double>(), 77379.61, 0.01);
    // The journals and the estate totals keep their nominal amounts.
    EXPECT_EQ(j.at("accounts")[0].at("journal")[1].at("amount"), "10,299");
    EXPECT_EQ(j.at("estate_totals").at("PieChartAfterTaxAmount"), 79701);

    const CliResult text = Run("calc " + plan + " --dollars today");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(
        text.out.find("Amounts in today's dollars of 2026: the combined results, the account tables and the "
                      "ending estate are divided by the cost of living index of their year (3% a year from "
                      "2026). The journals and the estate distribution keep their nominal amounts.\n"),
        std::string::npos)
        << text.out;
    EXPECT_NE(
        text.out.find("2027         87,379                0            9,999           9,999       77,380\n"),
        std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Ending estate of the principals: 77,380\n"), std::string::npos);
    EXPECT_NE(text.out.find("2027  10,299  Withdrawal for payout contribution"), std::string::npos);

    const auto csv = dir_ / "csv";
    ASSERT_EQ(Run("calc " + plan + " --dollars today --format csv --out " + Q(csv.string())).status, 0);
    EXPECT_NE(kel::testing::ReadFileText(csv / "combined.csv")
                  .find("\r\n2027,\"87,379\",0,\"9,999\",\"9,999\",\"77,380\"\r\n"),
              std::string::npos);

    // Nominal is the default, and says nothing about the index.
    const auto nominal = Json(Run("calc " + plan + " --format json"));
    EXPECT_EQ(nominal.at("dollars"), "nominal");
    EXPECT_FALSE(nominal.contains("cost_of_living"));
    EXPECT_EQ(nominal.at("combined")[1].at("net_payout"), 10299);
    EXPECT_EQ(nominal.at("ending_estate"), 79701);
    EXPECT_EQ(Run("calc " + plan).out.find("today's dollars"), std::string::npos);
    EXPECT_EQ(Run("calc " + plan + " --dollars yesterday").status, 2);
}

TEST_F(PlannersCli, CompareOfAPlanWithItselfShowsNoDifferences) {
    const std::string couple = Q(Sample("couple.kel"));
    const CliResult r =
        Run("compare " + couple + " " + couple + " --today 2026-12-12 --trials 50 --format json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = Json(r);
    EXPECT_EQ(j.at("complete"), true);
    ASSERT_GT(j.at("years").size(), 20u);
    EXPECT_EQ(j.at("years")[0].at("year"), 2026);
    for (const auto& y : j.at("years")) {
        EXPECT_EQ(y.at("a"), y.at("b")) << y.at("year");
        EXPECT_EQ(y.at("difference").at("end_balance"), 0) << y.at("year");
        EXPECT_EQ(y.at("difference").at("net_payout"), 0) << y.at("year");
    }
    EXPECT_GT(j.at("ending_estate").at("a").get<double>(), 0);
    EXPECT_EQ(j.at("ending_estate").at("difference"), 0);
    ASSERT_EQ(j.at("estate_totals").size(), 4u);
    for (const auto& [key, total] : j.at("estate_totals").items())
        EXPECT_EQ(total.at("difference"), 0) << key;
    const auto& sim = j.at("simulation");
    EXPECT_EQ(sim.at("a"), sim.at("b"));
    EXPECT_EQ(sim.at("difference").at("funded_share"), 0);
    ASSERT_EQ(sim.at("difference").at("estate_percentiles").size(), 5u);
    for (const auto& p : sim.at("difference").at("estate_percentiles")) EXPECT_EQ(p.at("estate"), 0);

    // Each side's simulation is the one `simulate` runs with the same trials and seed.
    const auto alone =
        Json(Run("simulate " + couple + " --today 2026-12-12 --trials 50 --seed 123 --format json"));
    EXPECT_EQ(sim.at("a").at("funded_every_year"), alone.at("funded_every_year"));
    EXPECT_EQ(sim.at("a").at("estate_percentiles"), alone.at("estate_percentiles"));

    const CliResult text = Run("compare " + couple + " " + couple + " --today 2026-12-12 --trials 50");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Funded every year, share of trials:"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("0 points\n"), std::string::npos);
    // Every difference column reads 0: the year rows end in two zero differences.
    EXPECT_NE(text.out.find("\n2026 "), std::string::npos);
    std::size_t rows = 0;
    for (std::size_t at = text.out.find("\n20"); at != std::string::npos;
         at = text.out.find("\n20", at + 1)) {
        const std::size_t end = text.out.find('\n', at + 1);
        const std::string line = text.out.substr(at + 1, end - at - 1);
        EXPECT_EQ(line.substr(line.size() - 3), "  0") << line;
        ++rows;
    }
    EXPECT_EQ(rows, j.at("years").size());
}

// three-years.xml against odd-titles.xml (100,000 from 2026 earning 5 % taxed at 20 %, none in the
// first year as it is calculated in December, to 2035): the years are lined up by calendar year.
TEST_F(PlannersCli, CompareLinesUpTheYearsOfTwoPlans) {
    const CliResult r = Run("compare " + Q(Fixture("three-years.xml")) + " " + Q(Fixture("odd-titles.xml")) +
                            " --today 2026-12-12 --format json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = Json(r);
    EXPECT_EQ(j.at("plans")[0].at("title"), "Three years");
    EXPECT_EQ(j.at("plans")[0].at("end_year"), 2028);
    EXPECT_EQ(j.at("plans")[1].at("end_year"), 2035);
    const auto& years = j.at("years");
    ASSERT_EQ(years.size(), 10u);
    // 2026: 90,000 and 10,000 paid against 100,000 and nothing paid.
    EXPECT_EQ(years[0].at("year"), 2026);
    EXPECT_EQ(years[0].at("a").at("end_balance"), 90000);
    EXPECT_EQ(years[0].at("b").at("end_balance"), 100000);
    EXPECT_EQ(years[0].at("difference").at("end_balance"), 10000);
    EXPECT_EQ(years[0].at("difference").at("net_payout"), -10000);
    // 2027: 79,701 against 100,000 earning 5,000.0001 (0.05 as a single is 0.0500000007) less 1,000
    // of tax: 104,000.0001.
    EXPECT_EQ(years[1].at("difference").at("end_balance"), 24299.0001);
    // From 2029 only B has years.
    EXPECT_EQ(years[3].at("year"), 2029);
    EXPECT_TRUE(years[3].at("a").is_null());
    EXPECT_TRUE(years[3].at("difference").is_null());
    // Ending estates: 79,701 at the end of 2027, and B's 136,861.7024 at the end of 2034.
    EXPECT_EQ(j.at("ending_estate").at("a"), 79701);
    EXPECT_EQ(j.at("ending_estate").at("b"), 136861.7024);
    EXPECT_EQ(j.at("ending_estate").at("difference"), 57160.7024);
    EXPECT_FALSE(j.contains("simulation"));
}

TEST_F(PlannersCli, CompareReportsAPlanThatStopsOrCannotBeRead) {
    const std::string a = Q(Fixture("three-years.xml"));
    const CliResult stopped = Run("compare " + a + " " + Q(Fixture("missing-owner.xml")) + " --format json");
    EXPECT_EQ(stopped.status, 1);
    const auto j = Json(stopped);
    EXPECT_EQ(j.at("complete"), false);
    EXPECT_EQ(j.at("plans")[1].at("complete"), false);
    EXPECT_FALSE(j.at("plans")[1].at("messages").empty());
    EXPECT_TRUE(j.at("ending_estate").at("b").is_null());
    EXPECT_TRUE(j.at("ending_estate").at("difference").is_null());

    const CliResult missing = Run("compare " + a + " " + Q((dir_ / "none.kel").string()));
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.err.find("not found"), std::string::npos) << missing.err;
    EXPECT_EQ(Run("compare " + a).status, 2);
}

// Without standard deviations every trial is the plain calculation. shortfall.xml asks 1,000,000 a
// year of an empty account from 2026: no trial is funded, each falls short first in 2026 and ends
// with nothing. three-years.xml pays its 10,000 and 10,299 in full and ends at 79,701 every time.
TEST_F(PlannersCli, SimulateReportsTheShareFundedEveryYearAndThePercentiles) {
    const CliResult none =
        Run("simulate " + Q(Fixture("shortfall.xml")) + " --today 2026-12-12 --trials 20 --format json");
    ASSERT_EQ(none.status, 0) << none.err;
    const auto j = Json(none);
    const auto& funded = j.at("funded_every_year");
    EXPECT_EQ(funded.at("trials"), 20);
    EXPECT_EQ(funded.at("funded"), 0);
    EXPECT_EQ(funded.at("share"), 0);
    EXPECT_EQ(funded.at("text"), "Funded every year in 0% of trials (0 of 20)");
    EXPECT_EQ(funded.at("first_shortfall"),
              (nlohmann::json{{"earliest", 2026}, {"median", 2026}, {"latest", 2026}}));
    ASSERT_EQ(j.at("estate_percentiles").size(), 5u);
    for (const auto& p : j.at("estate_percentiles")) EXPECT_EQ(p.at("estate"), 0);
    // Only the plain calculation warned about the shortfall; the trials stayed silent.
    EXPECT_EQ(j.at("messages").size(), 1u);

    const CliResult all =
        Run("simulate " + Q(Fixture("three-years.xml")) + " --today 2026-01-15 --trials 10");
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(
        all.out.find(
            "\nFunded every year in 100% of trials (10 of 10)\n"
            "Final estate percentiles: 10th 79,701; 25th 79,701; 50th 79,701; 75th 79,701; 90th 79,701\n"
            "\nProbability Is"),
        std::string::npos)
        << all.out;
    EXPECT_EQ(all.out.find("First year short"), std::string::npos);

    // compare --trials sets the two shares side by side: B minus A is 100 points fewer.
    const auto both =
        Json(Run("compare " + Q(Fixture("three-years.xml")) + " " + Q(Fixture("shortfall.xml")) +
                 " --today 2026-12-12 --trials 20 --format json"));
    EXPECT_EQ(both.at("simulation").at("a").at("funded_every_year").at("funded"), 20);
    EXPECT_EQ(both.at("simulation").at("b").at("funded_every_year").at("funded"), 0);
    EXPECT_EQ(both.at("simulation").at("difference").at("funded_share"), -1);
}

}  // namespace

namespace {

// In today's dollars, three-years.xml (worked above): without standard deviations every trial draws
// the plan's 3 % and ends at 79,701 at the end of 2027, 79,701 / 1.03 = 77,379.61, kept as 77,379
// in whole units like every trial's estate; the target, the plain calculation's 79,701, is divided
// by the same 1.03. Comparing the plan with itself, each side is divided alike: 2027 ends at
// 77,379.61 on both sides and the differences stay 0.
TEST_F(PlannersCli, SimulateAndCompareInTodaysDollars) {
    const std::string plan = Q(Fixture("three-years.xml"));
    const CliResult sim = Run("simulate " + plan + " --today 2026-01-15 --trials 10 --dollars today --format json");
    ASSERT_EQ(sim.status, 0) << sim.err;
    const auto s = Json(sim);
    EXPECT_EQ(s.at("dollars"), "today");
    EXPECT_NEAR(s.at("target").get<double>(), 77379.61, 0.005);
    EXPECT_EQ(s.at("probability")[0], (nlohmann::json{"close to 100%", "77,379"}));
    for (const auto& p : s.at("estate_percentiles")) EXPECT_EQ(p.at("estate"), 77379);
    const auto nominal = Json(Run("simulate " + plan + " --today 2026-01-15 --trials 10 --format json"));
    EXPECT_EQ(nominal.at("dollars"), "nominal");
    EXPECT_EQ(nominal.at("probability")[0], (nlohmann::json{"close to 100%", "79,701"}));
    const CliResult text = Run("simulate " + plan + " --today 2026-01-15 --trials 10 --dollars today");
    EXPECT_NE(text.out.find("Ending value without uncertainties (Target): 77,380\n"), std::string::npos) << text.out;

    const CliResult cmp = Run("compare " + plan + " " + plan + " --today 2026-01-15 --dollars today --format json");
    ASSERT_EQ(cmp.status, 0) << cmp.err;
    const auto c = Json(cmp);
    EXPECT_EQ(c.at("dollars"), "today");
    ASSERT_EQ(c.at("years").size(), 3u);
    EXPECT_NEAR(c.at("years")[1].at("a").at("end_balance").get<double>(), 77379.61, 0.005);
    EXPECT_NEAR(c.at("years")[1].at("a").at("net_payout").get<double>(), 9999.03, 0.005);
    EXPECT_EQ(c.at("years")[1].at("difference").at("end_balance"), 0);
    EXPECT_NEAR(c.at("ending_estate").at("a").get<double>(), 77379.61, 0.005);
    EXPECT_EQ(Run("compare " + plan + " " + plan + " --dollars tomorrow").status, 2);
}

}  // namespace
