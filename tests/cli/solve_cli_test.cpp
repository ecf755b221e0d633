// kelvandrum-cli solve: the largest sustainable spending, checked against separate simulate runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli_runner.h"

namespace kel::testing {
namespace {

namespace fs = std::filesystem;

class SolveCli : public CliRunner {
protected:
    // Pat, born 1950 with a life expectancy of 78, spends `buyingPower` a year from 2026 out of
    // 41,000 of savings whose return is 0 % on average with a deviation of 15 %; no tax, no
    // inflation. The plan runs 2026 to 2028.
    fs::path Plan(const std::string& name, long buyingPower) const {
        const fs::path p = dir_ / name;
        std::ofstream(p) << R"(<?xml version="1.0"?><kelvandrum major="2" minor="0" revision="62"><parameters count="1"><params id="1"><title>Uncertain savings</title><planyearlybuyingpower>)"
                         << buyingPower
                         << R"(</planyearlybuyingpower><plancalculationstartyear>2026</plancalculationstartyear><planpayoutstartyear>2026</planpayoutstartyear><costoflivingadjustment>0</costoflivingadjustment><yourestimatedroi>0</yourestimatedroi><yourfederaltaxrate>0</yourfederaltaxrate><yourstatetaxrate>0</yourstatetaxrate><surpluspayoutdestinationtitle>Savings</surpluspayoutdestinationtitle><roisd>0.15</roisd><colasd>0</colasd><seed>5</seed><trials>400</trials></params></parameters><persons count="1"><person id="1"><title>Pat</title><birthdate>3/15/1950</birthdate><lifeexpectancy>78</lifeexpectancy><isaspouse>True</isaspouse><isasourceofpayoutfunds>True</isasourceofpayoutfunds></person></persons><assets count="1"><asset id="1"><title>Savings</title><initialowner>Pat</initialowner><startingvalue>41000</startingvalue><withdrawalsforplanpayoutareunrestricted>True</withdrawalsforplanpayoutareunrestricted><taxnormal>True</taxnormal><specificroiforthisaccount>-1</specificroiforthisaccount><specifictaxrateforthisaccount>-1</specifictaxrateforthisaccount></asset></assets></kelvandrum>)";
        return p;
    }

    // The share of trials funded every year in a separate simulation of the plan at that spending.
    double SimulatedShare(long buyingPower) const {
        const fs::path p = Plan("at-" + std::to_string(buyingPower) + ".xml", buyingPower);
        const CliResult r = Run("simulate " + Q(p.string()) + " --today 2026-01-15 --format json");
        EXPECT_EQ(r.status, 0) << r.err;
        return Json(r).at("funded_every_year").at("share").get<double>();
    }
};

TEST_F(SolveCli, TheAnswerReachesTheShareAndOneStepMoreDoesNotInSeparateSimulations) {
    const fs::path plan = Plan("plan.xml", 12000);
    const CliResult r = Run("solve " + Q(plan.string()) + " --funded 80 --step 50 --today 2026-01-15 --format json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = Json(r);
    ASSERT_EQ(j.at("result"), "found");
    const long answer = std::lround(j.at("buying_power").get<double>());
    EXPECT_EQ(answer % 50, 0);
    EXPECT_EQ(j.at("trials"), 400);
    EXPECT_EQ(j.at("seed"), 5);

    const double atAnswer = SimulatedShare(answer);
    const double oneStepMore = SimulatedShare(answer + 50);
    EXPECT_GE(atAnswer, 0.8);
    EXPECT_LT(oneStepMore, 0.8);
    EXPECT_LT(atAnswer, 1.0);  // the uncertainty matters at the boundary
    EXPECT_DOUBLE_EQ(j.at("funded_share").get<double>(), atAnswer);
    EXPECT_DOUBLE_EQ(j.at("funded_share_next").get<double>(), oneStepMore);

    // The tried points fall in share as spending rises, and include the answer and one step more.
    EXPECT_EQ(j.at("monotone"), true);
    bool sawAnswer = false, sawNext = false;
    for (const auto& t : j.at("tried")) {
        const long spending = std::lround(t.at("buying_power").get<double>());
        const double share = t.at("funded_share").get<double>();
        sawAnswer = sawAnswer || spending == answer;
        sawNext = sawNext || spending == answer + 50;
        if (spending <= answer) {
            EXPECT_GE(share, 0.8) << spending;
        } else {
            EXPECT_LT(share, 0.8) << spending;
        }
    }
    EXPECT_TRUE(sawAnswer);
    EXPECT_TRUE(sawNext);

    // The text says the same.
    const CliResult text = Run("solve " + Q(plan.string()) + " --funded 80 --step 50 --today 2026-01-15");
    ASSERT_EQ(text.status, 0) << text.err;
    char grouped[32];
    std::snprintf(grouped, sizeof grouped, "%ld,%03ld", answer / 1000, answer % 1000);
    EXPECT_NE(text.out.find("Sustainable spending: " + std::string(grouped) + " a year, funded every year in "),
              std::string::npos)
        << text.out;
}

TEST_F(SolveCli, ArgumentsAreChecked) {
    const fs::path plan = Plan("plan.xml", 12000);
    for (const char* bad : {"--funded 101", "--step 0", "--trials 0", "--format csv", "--law other"}) {
        EXPECT_EQ(Run("solve " + Q(plan.string()) + " " + bad).status, 2) << bad;
    }
    EXPECT_EQ(Run("solve " + Q((dir_ / "none.kel").string())).status, 3);
}

}  // namespace
}  // namespace kel::testing
