// The driver's year loop: plan length, payout series, gift exclusion, cancelling, visiting order.

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include "engine/phase_codes.h"
#include "engine_fixture.h"
#include "model/registry.h"

namespace kel::test {
namespace {

TEST(CountPlanYears, LongestRemainingLifeExpectancyOfThePrincipals) {
    struct Person {
        int birthYear;
        int lifeExpectancy;
        bool principal;
    };
    struct Case {
        const char* name;
        std::vector<Person> persons;
        int expected;
    };
    const std::vector<Case> cases = {
        {"one principal", {{1960, 85, true}}, 15},                        // 70 in 2030
        {"the longer of two", {{1960, 85, true}, {1965, 90, true}}, 25},  // 85-70, 90-65
        {"others do not count", {{1960, 85, true}, {2000, 90, false}}, 15},
        {"all past life expectancy", {{1940, 85, true}}, 0},  // 90 in 2030
        {"no principal", {{1960, 85, false}}, 0},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan p;
        int n = 0;
        for (const Person& person : c.persons) {
            p.AddPerson("P" + std::to_string(++n), person.birthYear, person.lifeExpectancy, person.principal);
        }
        EXPECT_EQ(CountPlanYears(p.NewContext(), 2030), c.expected);
    }
}

// A plan read from a file without the checks of the entry pages may name a life expectancy that
// puts its last year beyond what a year can hold (32,767): the calculation refuses to start instead
// of wrapping around to a plan of no years that looks complete.
TEST(CalculatePlan, RefusesAPlanWhoseLastYearCannotBeCounted) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 32767);  // 70 in 2030: 32,697 years left, ending in 34,727
    p.AddAsset("Savings", "Pat", 1000);
    CalcContext& ctx = p.Calculate();
    EXPECT_FALSE(ctx.CalculationIsComplete());
    ASSERT_FALSE(p.host.Messages().empty());
    EXPECT_EQ(p.host.Messages().back().text,
              "The plan would end in the year 34727, later than a calculation can count. Please check the birth "
              "dates and life expectancies of the principals.");
    // The count itself no longer wraps to a negative number of years.
    EXPECT_EQ(CountPlanYears(p.NewContext(), 2030), 32697);
}

TEST(FindSeniorSpouse, OldestLivingPrincipalOfPositiveAge) {
    EnginePlan p;
    p.AddPerson("Young", 1970, 90);
    PERSON& old = p.AddPerson("Old", 1960, 90);
    p.AddPerson("Twin", 1960, 90);
    p.AddPerson("Parent", 1930, 110, /*principal=*/false);
    CalcContext& ctx = p.NewContext();
    EXPECT_EQ(FindSeniorSpouse(ctx, 2030), "Old");  // first of two equal ages
    old.Dead = true;
    EXPECT_EQ(FindSeniorSpouse(ctx, 2030), "Twin");
    EXPECT_EQ(FindSeniorSpouse(ctx, 1960), "");  // only ages above 0 count
}

TEST(SpousesExpenseReduction, RatesOfLivingPrincipalsAtOrPastLifeExpectancy) {
    EnginePlan p;
    PERSON& a = p.AddPerson("A", 1960, 80);
    a.ExpensesReductionRate = 0.3f;
    PERSON& b = p.AddPerson("B", 1962, 80);
    b.ExpensesReductionRate = 0.2f;
    PERSON& c = p.AddPerson("C", 1950, 80, /*principal=*/false);
    c.ExpensesReductionRate = 0.5f;
    CalcContext& ctx = p.NewContext();
    EXPECT_EQ(SpousesExpenseReduction(ctx, 2039), 0.0f);
    EXPECT_EQ(SpousesExpenseReduction(ctx, 2040), 0.3f);
    EXPECT_EQ(SpousesExpenseReduction(ctx, 2042), 0.3f + 0.2f);
    a.Dead = true;
    EXPECT_EQ(SpousesExpenseReduction(ctx, 2042), 0.2f);
}

TEST(PersonsAccountHoldings, OwnAccountsInFullJointOnesHalfTrustsAndUnresolvedOnesNot) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 85);
    p.AddPerson("Lee", 1962, 85);
    auto add = [&](const char* title, const char* owner, const char* joint, double end) -> ASSET& {
        ASSET& a = p.AddAsset(title, owner, 0);
        a.InitialJointOwner = joint;
        a.Owner = owner;
        a.JointOwner = joint;
        a.YearsEndingBalance = Money(end);
        return a;
    };
    add("Own", "Pat", "", 1000);
    add("Joint", "Lee", "Pat", 3000.0002);  // half each: 1,500.0001
    ASSET& trust = add("Trust", "Pat", "", 7000);
    trust.IrrevocableTrust = true;
    add("Held by trust", "Trust", "", 9000);
    add("Missing owner", "Nobody", "", 5000);
    ResolveAllAccountOwners(p.plan);
    CalcContext& ctx = p.NewContext();
    // The trust itself is Pat's; what the trust owns is nobody's.
    EXPECT_EQ(PersonsAccountHoldings(ctx, "Pat"), Money(1000 + 1500.0001 + 7000));
    EXPECT_EQ(PersonsAccountHoldings(ctx, "Lee"), Money(1500.0001));
    EXPECT_EQ(SpousesEndingEstate(ctx), Money(1000 + 3000.0002 + 7000));
}

TEST(SpousesEndingEstate, PrincipalWhoseHoldingsCannotBeAddedIsPassedOver) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 85);
    p.AddPerson("Lee", 1962, 85);
    p.AddPerson("Kim", 1990, 85);
    auto add = [&](const char* title, const char* owner, Currency end) {
        ASSET& a = p.AddAsset(title, owner, 0);
        a.Owner = owner;
        a.YearsEndingBalance = end;
    };
    const Currency nearTop = Currency::Max() - Money(1000);
    add("Pat's", "Pat", nearTop);
    add("Lee's", "Lee", nearTop);  // Pat's and Lee's together are beyond the range of money
    add("Kim's", "Kim", Money(250));
    ResolveAllAccountOwners(p.plan);
    CalcContext& ctx = p.NewContext();
    // Lee's holdings are skipped; Kim's still count.
    EXPECT_EQ(SpousesEndingEstate(ctx), nearTop + Money(250));
}

// A couple paying 50,000.50 a year from 2030 at a cost-of-living rate of 3 %.
class PayoutPlan : public ::testing::Test {
protected:
    PayoutPlan() {
        p.AddPerson("Pat", 1960, 75);  // 70 in 2030: plan years 2030..2035
        // Not drawn on for the payout, so nothing is ever collected.
        p.AddAsset("Savings", "Pat", 1000).WithdrawalsForPlanPayoutAreUnrestricted = false;
        p.params->PlanYearlyBuyingPower = Money(50000.50);
        p.params->CostOfLivingAdjustment = 0.03f;
    }
    struct YearSeen {
        int year;
        Currency buyingPower;
        Currency required;
        Currency grossedUp;
        Currency giftExclusion;
    };
    std::vector<YearSeen> Run() {
        std::vector<YearSeen> seen;
        CalcContext& ctx = p.NewContext();
        ctx.OnYearEnd = [&](const CalcContext& c) {
            seen.push_back({c.run.Year, c.run.BuyingPower, c.run.RequiredPayout, c.GrossedUpPayout,
                            c.AnnualGiftExclusion});
        };
        CalculatePlan(ctx);
        return seen;
    }
    EnginePlan p;
};

TEST_F(PayoutPlan, BuyingPowerGrowsByTheRateAndIsTruncated) {
    const std::vector<YearSeen> seen = Run();
    ASSERT_EQ(seen.size(), 6u);
    // The first year takes the entered value as it is; 50,000.50 x 1.03 = 51,500.515 -> 51,500;
    // 0.03 as a Single is 0.0299999993, so 51,500 x 1.03 = 53,044.99996 -> 53,044.
    EXPECT_EQ(seen[0].buyingPower, Money(50000.50));
    EXPECT_EQ(seen[0].required, Money(50000));
    EXPECT_EQ(seen[1].buyingPower, Money(51500));
    EXPECT_EQ(seen[1].required, Money(51500));
    EXPECT_EQ(seen[2].buyingPower, Money(53044));
    EXPECT_EQ(seen[2].required, Money(53044));
    // 50,000 / (1 - 0.2) with 0.8 as a Single (0.800000011920929) = 62,499.99906868.
    EXPECT_EQ(seen[0].grossedUp, Money(62499.9991));

    // Nothing pays the household: the shortfall is reported once, in the first year.
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text,
              "Unable to provide required payout of 50,000 in 2030. Only 0 available.");
    EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKCancel | mb::Exclamation);
}

TEST_F(PayoutPlan, NothingIsRequiredBeforeThePayoutStartYear) {
    p.params->PlanPayoutStartYear = 2032;
    const std::vector<YearSeen> seen = Run();
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].required, Money(0));
    EXPECT_EQ(seen[1].required, Money(0));
    EXPECT_EQ(seen[1].buyingPower, Money(51500));  // the buying power grows all the same
    EXPECT_EQ(seen[2].required, Money(53044));
    EXPECT_EQ(p.host.Messages()[0].text,
              "Unable to provide required payout of 53,044 in 2032. Only 0 available.");
}

TEST_F(PayoutPlan, PrincipalReachingLifeExpectancyLowersTheRequiredPayout) {
    p.plan.Persons.Item(1).ExpensesReductionRate = 0.3f;
    PERSON& lee = p.AddPerson("Lee", 1965, 67);  // reaches life expectancy in 2032
    lee.ExpensesReductionRate = 0.3f;
    const std::vector<YearSeen> seen = Run();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1].required, Money(51500));
    // 1 - 0.3 as a Single is 0.699999988: 53,044 x 0.699999988 = 37,130.7994 -> 37,130.
    EXPECT_EQ(seen[2].required, Money(37130));
}

TEST_F(PayoutPlan, GiftExclusionIsIndexedInWholeThousands) {
    p.params->PlanCalculationStartYear = 2024;
    p.params->PlanPayoutStartYear = 2024;
    p.plan.Persons.Item(1).LifeExpectancy = 68;  // 64 in 2024: plan years 2024..2028
    const std::vector<YearSeen> seen = Run();
    ASSERT_EQ(seen.size(), 5u);
    // 10,000 x 1.03^25 = 20,937 -> 20,000 (base 2024); 20,600 -> no change; 21,218 -> 21,000
    // (base 2026); 21,630 -> no change; 22,278 -> 22,000.
    const double expected[] = {20000, 20000, 21000, 21000, 22000};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(seen[i].year);
        EXPECT_EQ(seen[i].giftExclusion, Money(expected[i]));
    }
}

TEST_F(PayoutPlan, AnsweringCancelToTheShortfallWarningEndsTheRunIncomplete) {
    p.host.QueueAnswer(answer::Cancel);
    const std::vector<YearSeen> seen = Run();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(p.ctx->CalculationCancelled());
    EXPECT_FALSE(p.ctx->CalculationIsComplete());
    EXPECT_EQ(p.plan.Assets.Item(1).YearEndRecordCount, 0);
}

TEST(CalculatePlan, StopRequestedThroughTheProgressWindowEndsTheRunIncomplete) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 72);
    ASSET& asset = p.AddAsset("Savings", "Pat", 100000);
    p.session.DeterministicEndingEstate = Money(123);
    // Year 2030 makes two progress calls; the third (the year text of 2031) reports the stop.
    p.host.StopAfterProgressCalls(3);
    CalcContext& ctx = p.Calculate();
    EXPECT_TRUE(ctx.CalculationCancelled());
    EXPECT_FALSE(ctx.CalculationIsComplete());
    EXPECT_EQ(p.host.YearTexts(),
              (std::vector<std::string>{"Calculating year 2030", "Calculating year 2031"}));
    EXPECT_EQ(asset.YearEndRecordCount, 1);
    EXPECT_EQ(asset.UboundYearlyData(), 20);  // never trimmed
    EXPECT_EQ(p.session.DeterministicEndingEstate, Money(123));

    // The same plan runs to its end when nobody stops it.
    EnginePlan q;
    q.AddPerson("Pat", 1960, 72);
    q.AddAsset("Savings", "Pat", 100000);
    CalcContext& full = q.Calculate();
    EXPECT_TRUE(full.CalculationIsComplete());
    EXPECT_FALSE(full.CalculationCancelled());
}

TEST(CalculatePlan, PlanWithEveryPrincipalPastLifeExpectancyRunsOneYear) {
    EnginePlan p;
    p.AddPerson("Pat", 1940, 85);
    ASSET& asset = p.AddAsset("Savings", "Pat", 1000);
    p.params->PlanYearlyBuyingPower = Money(50000);
    p.session.DeterministicEndingEstate = Money(123);
    CalcContext& ctx = p.Calculate();
    EXPECT_TRUE(ctx.CalculationIsComplete());
    EXPECT_EQ(ctx.PlanEndYear, 2030);
    EXPECT_EQ(asset.YearEndRecordCount, 1);
    EXPECT_EQ(p.host.ProgressCalls(), 1);    // the year text only, no percentage
    EXPECT_TRUE(p.host.Messages().empty());  // no shortfall check in the last year
    EXPECT_EQ(p.session.DeterministicEndingEstate, Money(123));
}

TEST(CalculatePlan, PayoutWithoutALivingSourceOfFundsEndsBeforeAnyPhase) {
    EnginePlan p;
    PERSON& pat = p.AddPerson("Pat", 1960, 72);
    pat.IsASourceOfPayoutFunds = false;
    ASSET& asset = p.AddAsset("Savings", "Pat", 1000);
    p.params->PlanYearlyBuyingPower = Money(1);
    p.params->CostOfLivingAdjustment = -1;
    CalcContext& ctx = p.Calculate();
    EXPECT_FALSE(ctx.CalculationIsComplete());
    EXPECT_FALSE(ctx.CalculationCancelled());
    EXPECT_EQ(asset.TransactionCode, 0);
    EXPECT_EQ(p.params->CostOfLivingAdjustment, -1.0f);  // the run ended before it was set to 0

    p.params->PlanYearlyBuyingPower = Money(0);
    CalculatePlan(p.NewContext());
    EXPECT_TRUE(p.ctx->CalculationIsComplete());
    EXPECT_EQ(p.params->CostOfLivingAdjustment, 0.0f);
}

TEST(RunPhase, SeniorSpousesAssetsComeFirst) {
    EnginePlan p;
    p.AddPerson("Junior", 1965, 85);
    p.AddPerson("Senior", 1960, 85);
    // Each asset warns once about a capital gain share on tax-free earnings when it earns, so the
    // warnings show the order in which the earnings phase reached the accounts.
    auto add = [&](const char* title, const char* owner, const char* joint) {
        ASSET& a = p.AddAsset(title, owner, 1000);
        a.InitialJointOwner = joint;
        a.TaxNormal = false;
        a.TaxExemptFed = true;
        a.TaxExemptState = true;
        a.LongTermCapitalGainPercentage = 0.1f;
    };
    add("Junior's", "Junior", "");
    add("Senior's", "Senior", "");
    add("Joint", "Junior", "Senior");
    add("Junior's too", "Junior", "");
    p.Calculate();
    std::vector<std::string> order;
    // Senior's death in 2045 brings a warning of its own (no beneficiaries while Junior lives).
    for (const RecordedMessage& m : p.host.Messages()) {
        if (m.text.rfind("For ", 0) == 0) order.push_back(m.text.substr(4, m.text.find(',') - 4));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Senior's", "Joint", "Junior's", "Junior's too"}));
}

TEST(CalcSession, CapitalGainRatesComeFromTheSwitchesTheLastCalculationLeft) {
    EnginePlan p(Date::FromYmd(2002, 3, 1));  // before the 2003 act: 20 % above the bracket
    p.AddPerson("Pat", 1960, 72);
    p.AddAsset("Savings", "Pat", 1000).ShortfallPayoutRank = 1;
    p.params->YourFederalTaxRate = 0.25f;
    // Building the default sequence would set the rates again for the start year; the user's own
    // sequence keeps those of the start of the run.
    p.params->IsSpecifiedPayoutSequence = true;
    CalcContext& first = p.Calculate();
    EXPECT_EQ(first.PlanCapitalGainRate, 0.20f);
    // The last phase ran for 2033, under the 2003 act's rates.
    EXPECT_EQ(p.session.TaxSwitches.HigherCapitalGainRate, 0.15f);
    CalcContext& second = p.Calculate();
    EXPECT_EQ(second.PlanCapitalGainRate, 0.15f);
}

}  // namespace
}  // namespace kel::test

namespace kel::test {
namespace {

// A principal drawing a fixed 5,000 a year from an asset without any required payout: every year
// has a surplus for the surplus destination.
class SurplusPlan : public ::testing::Test {
protected:
    SurplusPlan() {
        p.AddPerson("Pat", 1960, 72);
        ASSET& savings = p.AddAsset("Savings", "Pat", 100000);
        PAYOUT& payout = *savings.Payouts.AddNewItem();
        payout.PayoutAmount = Money(5000);
        payout.ParentTitle = "Savings";
        reserve = &p.AddAsset("Reserve", "Pat", 0);
    }
    void SetPayout(double amount) { p.plan.Assets.Item(1).Payouts.Item(1).PayoutAmount = Money(amount); }
    EnginePlan p;
    ASSET* reserve = nullptr;
};

TEST_F(SurplusPlan, SurplusGoesToTheDestinationAccount) {
    p.params->SurplusPayoutDestinationTitle = "Reserve";
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_TRUE(p.host.Messages().empty());
    EXPECT_EQ(YearEndLines(*reserve)[1], "2030\t0\t0\t5,000\t0\t0\t0\t5,000");
    // 5,000 x 0.05 = 250 earned, 50 tax, and the next 5,000.
    EXPECT_EQ(YearEndLines(*reserve)[2], "2031\t5,000\t250\t5,000\t50\t0\t0\t10,200");
}

TEST_F(SurplusPlan, MissingDestinationIsReportedOnceAtTheFirstSurplus) {
    const std::string tail =
        "\r\n\r\nPlan results may be in error.\r\n\r\nThis account is specified in the "
        "Parameters data entry window.";
    const std::string unable =
        " to receive any excess payout from large required IRA distributions, large "
        "pension or annuity payments, or large external income.";
    struct Case {
        const char* title;
        double payout;
        std::string message;  // empty: none
    };
    const Case cases[] = {
        {"", 5000,
         "You mistakenly forgot to specify an account to receive any excess payout from large required IRA "
         "distributions, large pension or annuity payments, or large external income. You have one or more "
         "of "
         "these assets" +
             tail},
        {"Nowhere", 5000, "Unable to find account Nowhere" + unable + tail},
        {"Pat", 5000, "Unable to find account Pat" + unable + tail},  // a person takes no money in
        {"", 1000, ""},                                               // exactly 1,000 is no surplus
        {"", 1001, "You mistakenly forgot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.payout));
        p.params->SurplusPayoutDestinationTitle = c.title;
        SetPayout(c.payout);
        const std::size_t before = p.host.Messages().size();
        CalcContext& ctx = p.Calculate();
        EXPECT_TRUE(ctx.CalculationIsComplete());
        const std::size_t shown = p.host.Messages().size() - before;
        if (c.message.empty()) {
            EXPECT_EQ(shown, 0u);
            continue;
        }
        ASSERT_EQ(shown, 1u);
        const RecordedMessage& m = p.host.Messages().back();
        EXPECT_EQ(m.text.substr(0, c.message.size()), c.message);
        EXPECT_EQ(m.buttons, mb::OKCancel | mb::Exclamation);
        EXPECT_EQ(reserve->YearsReceipts, Money(0));
    }
}

TEST_F(SurplusPlan, CancelInTheSurplusWarningEndsTheRun) {
    p.host.QueueAnswer(answer::Cancel);
    CalcContext& ctx = p.Calculate();
    EXPECT_TRUE(ctx.CalculationCancelled());
    EXPECT_FALSE(ctx.CalculationIsComplete());
}

// Notes the colour of the calculation's progress bar.
class ColourHost : public ScriptedHost {
public:
    bool SetCalculationFloodColor(FloodColor color) override {
        colours.push_back(color);
        return false;
    }
    std::vector<FloodColor> colours;
};

TEST_F(SurplusPlan, ShortfallOfExactly1000TurnsTheBarRedWithoutAWarning) {
    // Savings pays its fixed 5,000 and nothing more; the plan runs 2030 to 2032 and the last year
    // is not checked.
    p.plan.Assets.Item(1).WithdrawalsForPlanPayoutAreUnrestricted = false;
    p.params->SurplusPayoutDestinationTitle = "Reserve";
    p.params->CostOfLivingAdjustment = 0;
    using enum FloodColor;
    struct Case {
        double buyingPower;
        std::vector<FloodColor> colours;  // the first one is the run's start
        std::string warning;              // empty: none
    };
    const Case cases[] = {
        {5999, {Blue, Blue, Blue}, ""},
        {6000, {Blue, Red, Red}, ""},
        {6001, {Blue, Red, Red}, "Unable to provide required payout of 6,001 in 2030. Only 5,000 available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buyingPower);
        p.params->PlanYearlyBuyingPower = Money(c.buyingPower);
        ColourHost host;
        CalcContext ctx(p.plan, p.session, host, p.clock);
        CalculatePlan(ctx);
        EXPECT_TRUE(ctx.CalculationIsComplete());
        EXPECT_EQ(host.colours, c.colours);
        if (c.warning.empty()) {
            EXPECT_TRUE(host.Messages().empty());
        } else {
            ASSERT_EQ(host.Messages().size(), 1u);
            EXPECT_EQ(host.Messages()[0].text, c.warning);
        }
    }
}

TEST(CalculatePlan, ThirtyYearsGrowTheRecordArraysAndTrimThemToTheYearsPosted) {
    EnginePlan p;
    p.AddPerson("Pat", 1960, 99);  // 70 in 2030: plan years 2030..2059
    ASSET& asset = p.AddAsset("Savings", "Pat", 1000);
    asset.SpecificROIForThisAccount = 0;
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_EQ(asset.YearEndRecordCount, 30);
    EXPECT_EQ(asset.UboundYearlyData(), 30);
    EXPECT_EQ(asset.UboundYearlyData(), 30);
    EXPECT_EQ(asset.UboundYearlyData(), 30);
    EXPECT_EQ(YearEndLines(asset)[21], "2050\t1,000\t0\t0\t0\t0\t0\t1,000");
    EXPECT_EQ(YearEndLines(asset)[30], "2059\t1,000\t0\t0\t0\t0\t0\t1,000");
    EXPECT_EQ(GraphLabels(asset)[30], "2059");
    EXPECT_EQ(p.Results().LastYearIndex(), 30);
}

}  // namespace
}  // namespace kel::test
