// Required distributions, Social Security thresholds and capital gain rates of plans calculated
// under current law, each beside the same plan under the acts of 2001 and 2003, which must keep
// the acts' figures.
//
// Expected divisors are read from data/current-law/ (uniform-lifetime-2022.csv,
// joint-last-survivor-2022.csv, rmd-start-age.csv) and from the acts' tables (uniform 70: 26.2,
// 71: 25.3, 72: 24.4, 80: 17.6; joint-life-table-vi.csv 73/60: 25.7, 73/65: 22.2).

#include "engine/current_law_income.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/account_taxes.h"
#include "engine/phase_codes.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

struct YearsRule {
    bool mustWithdraw = false;
    Single divisor = 0;
    Currency endingBalance;
};

// Runs the plan and notes, at every year's end, what the IRA's rules were that year.
std::map<int, YearsRule> RunNotingRules(EnginePlan& p, const IRA& ira) {
    std::map<int, YearsRule> years;
    CalcContext& ctx = p.NewContext();
    ctx.OnYearEnd = [&years, &ira](const CalcContext& c) {
        years[c.run.Year] = {ira.MustWithdraw, ira.PayoutDivisor, ira.YearsEndingBalance};
    };
    CalculatePlan(ctx);
    return years;
}

const char* LawName(TaxLaw law) { return law == TaxLaw::Current ? "current law" : "acts"; }

// An owner alone with a 100,000 IRA on the single life option and no earnings, from the year
// before 70 to 82; the minimums go to a savings account.
TEST(CurrentLawDistributions, FirstYearAndDivisorFollowTheOwnersBirthDate) {
    constexpr TaxLaw acts = TaxLaw::Acts2001And2003;
    constexpr TaxLaw today = TaxLaw::Current;
    struct Case {
        Ymd born;
        TaxLaw law;
        int firstYear;
        Single divisor;
        // Int(100,000 / divisor), the first minimum.
        double minimum;
        Single divisorAt80;
    };
    const Case cases[] = {
        // Born before 1 July 1949: 70 1/2 under both laws, reached in 2019 by a June birthday;
        // years before 2022 read the acts' table (70: 26.2).
        {{1949, 6, 30}, acts, 2019, 26.2f, 3816, 17.6f},
        {{1949, 6, 30}, today, 2019, 26.2f, 3816, 20.2f},
        // 1 July 1949: the acts wait for 2020 (71: 25.3); today 72 in 2021, still the acts' table.
        {{1949, 7, 1}, acts, 2020, 25.3f, 3952, 17.6f},
        {{1949, 7, 1}, today, 2021, 24.4f, 4098, 20.2f},
        // 1950: 72 in 2022, the first year of the 2022 uniform table (72: 27.4).
        {{1950, 1, 10}, acts, 2020, 26.2f, 3816, 17.6f},
        {{1950, 1, 10}, today, 2022, 27.4f, 3649, 20.2f},
        // 1951, an August birthday: the acts begin at 71 in 2022; today 73 in 2024 (26.5).
        {{1951, 8, 10}, acts, 2022, 25.3f, 3952, 17.6f},
        {{1951, 8, 10}, today, 2024, 26.5f, 3773, 20.2f},
        // 1959: 73 (the proposed regulations' reading), in 2032 whatever the month.
        {{1959, 12, 10}, acts, 2030, 25.3f, 3952, 17.6f},
        {{1959, 12, 10}, today, 2032, 26.5f, 3773, 20.2f},
        // 1960: 75 in 2035 (24.6); at 80 the minimum is 1 / 20.2 = 4.95 % instead of 5.68 %.
        {{1960, 1, 10}, acts, 2030, 26.2f, 3816, 17.6f},
        {{1960, 1, 10}, today, 2035, 24.6f, 4065, 20.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.born.year) + "-" + std::to_string(c.born.month) + "-" +
                     std::to_string(c.born.day) + " under " + LawName(c.law));
        EnginePlan p;
        p.params->Law = c.law;
        p.params->YourEstimatedROI = 0;
        p.params->PlanCalculationStartYear = static_cast<Integer>(c.born.year + 69);
        p.params->PlanPayoutStartYear = p.params->PlanCalculationStartYear;
        p.params->SurplusPayoutDestinationTitle = "Savings";
        PERSON& pat = p.AddPerson("Pat", c.born.year, 82);
        pat.BirthDate = Date::FromYmd(c.born.year, c.born.month, c.born.day);
        p.AddAsset("Savings", "Pat", 0);
        IRA& ira = AddIra(p, "IRA", "Pat", 100000);
        ira.SingleLifeExpectancyPayoutOption = true;

        std::map<int, YearsRule> years = RunNotingRules(p, ira);
        ASSERT_TRUE(years.contains(c.firstYear - 1));
        EXPECT_FALSE(years[c.firstYear - 1].mustWithdraw);
        EXPECT_EQ(years[c.firstYear - 1].endingBalance, Money(100000));
        EXPECT_TRUE(years[c.firstYear].mustWithdraw);
        EXPECT_EQ(years[c.firstYear].divisor, c.divisor);
        EXPECT_EQ(years[c.firstYear].endingBalance, Money(100000 - c.minimum));
        EXPECT_EQ(years[c.born.year + 80].divisor, c.divisorAt80);
    }
}

// Pat, born January 1955, is 73 in 2028: a first minimum today, the fourth under the acts. The
// joint table serves only a spouse more than ten years younger.
TEST(CurrentLawDistributions, OnlyASpouseMoreThanTenYearsYoungerReadsTheJointTable) {
    enum class Option { Spouse, Brother };
    struct Case {
        const char* name;
        Option option;
        int otherBirthYear;
        Single acts;
        Single current;
    };
    const Case cases[] = {
        // 73/60: the acts' joint table 25.7; the 2022 joint table 28.6.
        {"spouse 13 years younger", Option::Spouse, 1968, 25.7f, 28.6f},
        // 73/65: the acts' joint table 22.2; today the uniform table at 73, 26.5 (not joint 25.1).
        {"spouse 8 years younger", Option::Spouse, 1963, 22.2f, 26.5f},
        // A brother never reads today's joint table: uniform 26.5.
        {"brother 13 years younger", Option::Brother, 1968, 25.7f, 26.5f},
    };
    for (const Case& c : cases) {
        for (TaxLaw law : {TaxLaw::Acts2001And2003, TaxLaw::Current}) {
            SCOPED_TRACE(std::string(c.name) + " under " + LawName(law));
            EnginePlan p;
            p.params->Law = law;
            p.params->PlanCalculationStartYear = 2027;
            p.params->PlanPayoutStartYear = 2027;
            p.params->SurplusPayoutDestinationTitle = "Savings";
            p.AddPerson("Pat", 1955, 80);
            p.AddPerson("Lee", c.otherBirthYear, 90, /*principal=*/c.option == Option::Spouse);
            p.AddAsset("Savings", "Pat", 0);
            IRA& ira = AddIra(p, "IRA", "Pat", 100000);
            ira.JointLifeExpectancyWithSpouseOption = c.option == Option::Spouse;
            ira.JointLifeExpectancyWithBrotherOption = c.option == Option::Brother;
            BENEFICIARY& lee = *ira.Beneficiaries.AddNewItem();
            lee.BeneficiaryName = "Lee";
            lee.AllocationPriority = 1;

            std::map<int, YearsRule> years = RunNotingRules(p, ira);
            EXPECT_EQ(years[2027].mustWithdraw, law == TaxLaw::Acts2001And2003);
            EXPECT_TRUE(years[2028].mustWithdraw);
            EXPECT_EQ(years[2028].divisor, law == TaxLaw::Current ? c.current : c.acts);
        }
    }
}

// Pat (born 1960, life expectancy 75) dies in 2035; Lee lives on. 10,000 of Social Security at
// 25 %: half taxed is 1,250, 85 % (0.850000024) is 2,125.
TEST(CurrentLawSocialSecurity, ACoupleHasTheJointThresholdsUntilTheYearAfterTheFirstDeath) {
    struct Case {
        int year;
        double grossedUp;
        double acts;
        double current;
    };
    const Case cases[] = {
        // Both alive: 32,000 and 44,000 today, 25,000 and 34,000 under the acts.
        {2034, 30000, 1250, 0},
        {2034, 32000, 1250, 0},
        {2034, 32000.0001, 1250, 1250},
        {2034, 44000, 2125, 1250},
        {2034, 44000.0001, 2125, 2125},
        // Pat dies in 2035 but was alive on 1 January: still the joint thresholds.
        {2035, 30000, 1250, 0},
        {2035, 40000, 2125, 1250},
        // From 2036 Lee files alone: 25,000 and 34,000 under both laws.
        {2036, 25000, 0, 0},
        {2036, 30000, 1250, 1250},
        {2036, 34000.0001, 2125, 2125},
    };
    for (TaxLaw law : {TaxLaw::Acts2001And2003, TaxLaw::Current}) {
        EnginePlan p;
        p.params->Law = law;
        p.AddPerson("Pat", 1960, 75);
        p.AddPerson("Lee", 1962, 90);
        p.AddPerson("Kim", 1990, 90, /*principal=*/false);  // counts for neither threshold
        PENSION& ss = *p.plan.Pensions.AddNewItem();
        ss.Title = "Social Security";
        ss.Owner = "Lee";
        ss.SocialSecurityBenefit = true;
        ss.SpecificTaxRateForThisAccount = -1;
        CalcContext& ctx = p.NewContext();
        ctx.CombinedTaxRate = 0.25f;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.year) + ", " + std::to_string(c.grossedUp) + " under " +
                         LawName(law));
            ctx.GrossedUpPayout = Money(c.grossedUp);
            EXPECT_EQ(TaxOnWithdrawal(ctx, phase::GETPENSIONPAYMENTS, Money(10000),
                                      static_cast<Integer>(c.year), ss),
                      Money(law == TaxLaw::Current ? c.current : c.acts));
        }
    }
}

// A single principal never has the joint thresholds.
TEST(CurrentLawSocialSecurity, ASinglePrincipalHasTheSingleThresholds) {
    EnginePlan p;
    p.params->Law = TaxLaw::Current;
    p.AddPerson("Pat", 1960, 90);
    p.AddPerson("Kim", 1990, 90, /*principal=*/false);
    const CalcContext& ctx = p.NewContext();
    const SocialSecurityThresholds t = SocialSecurityThresholdsInYear(ctx, 2030);
    EXPECT_EQ(t.Lower, Money(25000));
    EXPECT_EQ(t.Upper, Money(34000));
}

// The household's federal rate picks the long-term capital gain rate; a withdrawal of 10,000 from a
// long-term asset that is all gain pays it.
TEST(CurrentLawCapitalGains, TheFederalRateMapsToZeroFifteenOrTwentyPercent) {
    struct Case {
        Single federal;
        // Under the acts in 2026: 5 % up to the 15 % bracket, 15 % above it.
        Single acts;
        // Today: 0 up to 0.12, 15 % up to 0.35, 20 % above.
        Single current;
        double actsTax;
        double currentTax;
    };
    const Case cases[] = {
        {0.12f, 0.05f, 0.0f, 500, 0},
        {0.22f, 0.15f, 0.15f, 1500, 1500},
        {0.35f, 0.15f, 0.15f, 1500, 1500},
        {0.37f, 0.15f, 0.20f, 1500, 2000},
    };
    for (const Case& c : cases) {
        for (TaxLaw law : {TaxLaw::Acts2001And2003, TaxLaw::Current}) {
            SCOPED_TRACE(std::to_string(c.federal) + " under " + LawName(law));
            EnginePlan p;
            p.params->Law = law;
            p.params->YourFederalTaxRate = c.federal;
            p.AddPerson("Pat", 1960, 90);
            ASSET& fund = p.AddAsset("Fund", "Pat", 10000);
            fund.TaxNormal = false;
            fund.TaxNormalLongTerm = true;
            fund.YearsStartingBalance = Money(10000);
            fund.AdjustedCostBasis = Money(0);
            CalcContext& ctx = p.NewContext();
            ctx.TaxSwitches = TaxActStateForYear(2026, false, false);
            SetupPlanTaxRates(ctx);
            EXPECT_EQ(ctx.PlanCapitalGainRate, law == TaxLaw::Current ? c.current : c.acts);
            EXPECT_EQ(TaxOnWithdrawal(ctx, phase::GETLONGTERMASSETPAYOUTS, Money(10000), 2026, fund),
                      Money(law == TaxLaw::Current ? c.currentTax : c.actsTax));
        }
    }
}

}  // namespace
}  // namespace kel::test
