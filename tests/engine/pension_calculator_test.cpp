// Pensions, Social Security benefits and other income: the yearly payment by payout option, its
// indexing, its tax and where it goes.
//
// Rates are single precision (2 % is 0.0199999995529651641845703125, 20 % is
// 0.20000000298023223876953125); the growth (1 + rate) ^ years is taken in double from them, so
// 10,000 indexed five years at 2 % is 11,040.8080 and its tax Int(2,208.1616...) = 2,208.

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/phase_codes.h"
#include "engine_fixture.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// Adds a pension to the plan and returns a reference to it for the test to configure. The two -1
// fields mean the pension has no rate of its own. In the tests below, such a pension is not
// indexed, except Social Security, which then follows the year's cost-of-living rate. Its payments
// are taxed at 20 %.
PENSION& AddPension(EnginePlan& p, const std::string& title, const std::string& owner, int startYear) {
    PENSION& pension = *p.plan.Pensions.AddNewItem();
    pension.Title = title;
    pension.Owner = owner;
    pension.PensionStartYear = static_cast<Integer>(startYear);
    pension.IndexRate = -1;
    pension.SpecificTaxRateForThisAccount = -1;
    return pension;
}

// The row posted last (the arrays are trimmed only at the end of a calculation).
std::string LastRow(const Account& account) {
    // Row 0 is the header, so the row for the k-th posted year sits at index k. After three years
    // the count is 3 and index 3 holds the third year's row.
    return YearEndLines(account)[account.YearEndRecordCount];
}

// A priority of 1 makes the beneficiary the first one considered. The spousal flag matters only
// when the survivor dies in the last plan year.
BENEFICIARY& AddBeneficiary(Account& account, const std::string& name, int priority, bool spousal = false) {
    BENEFICIARY& b = *account.Beneficiaries.AddNewItem();
    b.BeneficiaryName = name;
    b.AllocationPriority = static_cast<Integer>(priority);
    b.Spousal = spousal;
    return b;
}

// Whole projections with one pension.
class PensionPlan : public ::testing::Test {
protected:
    // A fresh plan for each test, filled in by the test body before Calculate.
    EnginePlan p;
};

// Trace: 10,000 × 1.02 ^ 5 = 11,040.808 gross, 2,208 tax and 8,832.808 net. The rows show these
// rounded as 11,041 and 8,833.
TEST_F(PensionPlan, SingleLifePaymentIsIndexedYearlyAndStopsInTheYearTheOwnerIsFoundDead) {
    // Pat is 70 in 2030 and dies at 76, in 2036, the last plan year. The payout of 8,000 is met
    // by the pension alone (its net rises to 8,832: never a surplus of more than 1,000).
    p.AddPerson("Pat", 1960, 76);
    // A payout of 8,000 is met by the 8,000 net in 2030, so no other account is needed.
    p.params->PlanYearlyBuyingPower = Money(8000);
    PENSION& pension = AddPension(p, "Pension", "Pat", 2030);
    pension.SingleLifeAnnuityPayoutOption = true;
    pension.SingleLifeAnnuityAmount = Money(10000);
    pension.IndexRate = 0.02f;

    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    // Pat is born in 1960 and dies at 76, so the plan ends in 2036 (1960 + 76).
    EXPECT_EQ(ctx.PlanEndYear, 2036);
    EXPECT_TRUE(p.host.Messages().empty());

    // Columns are year, gross payment, tax and net. 2036 posts a zero row because the owner is
    // found dead that year.
    EXPECT_EQ(YearEndLines(pension),
              (std::vector<std::string>{kPensionYearEndLineHeader, "2030\t10,000\t2,000\t8,000",
                                        "2031\t10,200\t2,040\t8,160", "2032\t10,404\t2,080\t8,324",
                                        "2033\t10,612\t2,122\t8,490", "2034\t10,824\t2,164\t8,660",
                                        "2035\t11,041\t2,208\t8,833", "2036\t0\t0\t0"}));
    const auto& data = pension.YearlyData();
    ASSERT_EQ(data.size(), 8u);
    // data[6] is the 2035 record. Unlike the text rows, these figures keep their fractions
    // (11,040.808, 8,832.808).
    EXPECT_EQ(GraphFigures(data[6]), (YearlyDataRecord{2035, Money(0), Money(11040.808), Money(11040.808), Money(8832.808),
                                         Money(0)}));
    EXPECT_EQ(GraphFigures(data[7]), (YearlyDataRecord{2036, Money(0), Money(0), Money(0), Money(0), Money(0)}));

    const std::vector<std::string> journal = Journal(pension);
    // 19 lines: six paying years (2030 to 2035) at three lines each, plus the death line in 2036.
    ASSERT_EQ(journal.size(), 19u);
    EXPECT_EQ(journal[0], "2030\t10,000\tPension payment to Pat");
    EXPECT_EQ(journal[1], "2030\t2,000\tTax payment due for pension payment");
    EXPECT_EQ(journal[2], "2030\t8,000\tNet pension payout to Pat");
    EXPECT_EQ(journal[15], "2035\t11,041\tPension payment to Pat");
    EXPECT_EQ(journal[17], "2035\t8,833\tNet pension payout to Pat");
    EXPECT_EQ(journal[18], "2036\t******\tDeath of Pat, age 76");

    // Every pension counts for the household, without a balance.
    const auto& combined = CombinedLines(p.Results());
    // A header plus the seven plan years 2030 to 2036. Each row's columns follow the pension's own
    // figures, with zero balances.
    ASSERT_EQ(combined.size(), 8u);
    EXPECT_EQ(combined[1], "2030\t0\t10,000\t10,000\t8,000\t0");
    EXPECT_EQ(combined[6], "2035\t0\t11,041\t11,041\t8,833\t0");
}

// For Pat, the savings pay 20,000 − 8,000 = 12,000 and end at 100,000 + 5,000 − 1,000 − 12,000 =
// 92,000. For Kim, who is not principal, the pension posts zeros and the savings pay all 20,000,
// ending at 84,000.
TEST_F(PensionPlan, PaymentCountsTowardThePayoutOnlyWhenItsRecipientIsASourceOfFunds) {
    struct Case {
        const char* owner;
        const char* pensionRow;
        const char* savingsRow;
    };
    // Pension 10,000 (net 8,000) toward a payout of 20,000; the savings make up the rest.
    // Savings: 100,000 earns 5,000.0001, taxed 1,000.
    const Case cases[] = {
        {"Pat", "2030\t10,000\t2,000\t8,000", "2030\t100,000\t5,000\t0\t1,000\t0\t12,000\t92,000"},
        {"Kim", "2030\t0\t0\t0", "2030\t100,000\t5,000\t0\t1,000\t0\t20,000\t84,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        // A new plan for each case, so no pension or message carries over from the previous one.
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 72);
        plan.AddPerson("Kim", 1995, 90, /*principal=*/false);
        plan.params->PlanYearlyBuyingPower = Money(20000);
        ASSET& savings = plan.AddAsset("Savings", "Pat", 100000);
        PENSION& pension = AddPension(plan, "Pension", c.owner, 2030);
        pension.SingleLifeAnnuityPayoutOption = true;
        pension.SingleLifeAnnuityAmount = Money(10000);

        CalcContext& ctx = plan.Calculate();
        ASSERT_TRUE(ctx.CalculationIsComplete());
        EXPECT_TRUE(plan.host.Messages().empty());
        ASSERT_GE(YearEndLines(pension).size(), 2u);
        EXPECT_EQ(YearEndLines(pension)[1], c.pensionRow);
        ASSERT_GE(YearEndLines(savings).size(), 2u);
        EXPECT_EQ(YearEndLines(savings)[1], c.savingsRow);
    }
}

// The warning is raised anew by each Calculate call. Two calls therefore give exactly two
// identical messages, and it is also journalled with year and amount 0.
TEST_F(PensionPlan, BeneficiaryOfAPensionThatNeverPaysOneIsReportedAtEveryCalculation) {
    struct Case {
        bool otherIncome;
        const char* kind;
    };
    const Case cases[] = {
        {false, "a single life annuity payout option pension"},
        {true, "an other income payout option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 72);
        plan.AddPerson("Sam", 1962, 80);
        PENSION& pension = AddPension(plan, "Pension", "Pat", 2030);
        pension.SingleLifeAnnuityPayoutOption = !c.otherIncome;
        pension.OtherIncome = c.otherIncome;
        // A term is set even for the single life case. The warning still names the payout option,
        // not the term.
        pension.TermCertainPeriod = 20;
        AddBeneficiary(pension, "Sam", 1);
        const std::string text =
            std::string("You have mistakenly specified a beneficiary for Pension. But since this is ") +
            c.kind + ", payments will never be made to this beneficiary. Please correct.";

        plan.Calculate();
        plan.Calculate();
        ASSERT_EQ(plan.host.Messages().size(), 2u);
        for (const RecordedMessage& m : plan.host.Messages()) {
            EXPECT_EQ(m.text, text);
            // Only the OK/Cancel bits of the buttons are checked, so other flags may be present.
            EXPECT_EQ(m.buttons & mb::OKCancel, mb::OKCancel);
        }
        ASSERT_FALSE(Journal(pension).empty());
        EXPECT_EQ(Journal(pension)[0], "0\t0\t" + text);
    }
}

// One pension carried through plan years by hand, phase by phase.
class PensionYears : public ::testing::Test {
protected:
    // Pat (1960, 73) dies in 2033, Sam is a second principal who outlives the plan, and Kim is not
    // principal. The pension starts in 2030, the first year Start runs.
    PensionYears() {
        p.AddPerson("Pat", 1960, 73);  // dies in 2033
        p.AddPerson("Sam", 1962, 90);
        p.AddPerson("Kim", 1995, 90, /*principal=*/false);
        pension = &AddPension(p, "Pension", "Pat", 2030);
    }
    // Must be called once before Year. The end year of 2045 lets years after Pat's death still
    // run, and initialization resets the pension for this calculation.
    void Start() {
        ctx = &ContextInYear(p, 2030);
        ctx->PlanEndYear = 2045;
        RunAccountPhase(*ctx, *pension, phase::INITIALIZECALCULATION, 2030, collected, required);
    }
    // Runs the year's phases; returns what the pension added to the collected payout.
    Currency Year(int year) {
        collected = Currency();
        for (Integer code : kYearPhases) {
            RunAccountPhase(*ctx, *pension, code, static_cast<Integer>(year), collected, required);
        }
        return collected;
    }
    EnginePlan p;
    PENSION* pension = nullptr;
    CalcContext* ctx = nullptr;
    Currency collected, required;
};

// Indexed case: 2033 is 20,000 × 1.03 ^ 3 × 0.5 = 10,927.27 with tax 2,185 and net 8,742.27. 2034
// is 11,255.088, taxed 2,251, net 9,004.0881. Frozen case: 20,000 × 1.03 ^ 2 × 0.5 = 10,609 in
// both years, taxed Int(2,121.8) = 2,121, net 8,488.
TEST_F(PensionYears, ContingentSurvivorGetsItsShareIndexedOrFrozenAtTheLevelBeforeTheDeath) {
    // 20,000 indexed at 3 %: 20,000, 20,600, 21,218 to Pat. Pat dies in 2033; Sam gets 50 % of
    // 20,000, either indexed on (x 1.03 ^ 3 and ^ 4) or frozen at the 2032 level (x 1.03 ^ 2).
    struct Case {
        bool indexContinues;
        const char* row2033;
        const char* row2034;
        double net2033;
        double net2034;
    };
    const Case cases[] = {
        {true, "2033\t10,927\t2,185\t8,742", "2034\t11,255\t2,251\t9,004", 8742.27, 9004.0881},
        {false, "2033\t10,609\t2,121\t8,488", "2034\t10,609\t2,121\t8,488", 8488, 8488},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indexContinues);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 73);
        plan.AddPerson("Sam", 1962, 90);
        PENSION& pension = AddPension(plan, "Pension", "Pat", 2030);
        pension.ContingentAnnuitantPayoutOption = true;
        pension.ContingentAnnuitantLifeAnnuityAmount = Money(20000);
        pension.ContingentBeneficiaryPercentage = 0.5f;
        pension.IndexRate = 0.03f;
        pension.IndexContinues = c.indexContinues;
        AddBeneficiary(pension, "Sam", 1, /*spousal=*/true);
        CalcContext& ctx = ContextInYear(plan, 2030);
        ctx.PlanEndYear = 2045;
        Currency collected, required;
        RunAccountPhase(ctx, pension, phase::INITIALIZECALCULATION, 2030, collected, required);
        std::vector<Currency> collectedByYear;
        for (int year = 2030; year <= 2034; ++year) {
            collected = Currency();
            for (Integer code : kYearPhases)
                RunAccountPhase(ctx, pension, code, static_cast<Integer>(year), collected, required);
            collectedByYear.push_back(collected);
        }
        // Finishing the calculation trims the arrays, so the year-end lines hold exactly the
        // header and five rows.
        RunAccountPhase(ctx, pension, phase::FINISHCALCULATION, 2035, collected, required);
        EXPECT_EQ(YearEndLines(pension),
                  (std::vector<std::string>{kPensionYearEndLineHeader, "2030\t20,000\t4,000\t16,000",
                                            "2031\t20,600\t4,120\t16,480", "2032\t21,218\t4,243\t16,975",
                                            c.row2033, c.row2034}));
        // The collected payout takes whole amounts.
        EXPECT_EQ(collectedByYear, (std::vector<Currency>{Money(16000), Money(16480), Money(16975),
                                                          Money(c.net2033).Int(), Money(c.net2034).Int()}));
        // YearsNetPayout keeps the cents (9,004.0881), while collected took only 9,004.
        EXPECT_EQ(pension.YearsNetPayout, Money(c.net2034));
        EXPECT_EQ(pension.CurrentBeneficialOwner, "Sam");
        EXPECT_EQ(Journal(pension).back(), std::string("2034\t") + (c.indexContinues ? "9,004" : "8,488") +
                                               "\tNet pension payout to Sam");
    }
}

// Trace: 12,000 × 0.5 = 6,000 gross, 1,200 tax, 4,800 net, with the same 4,800 again in 2034.
TEST_F(PensionYears, SurvivorOfAnOwnerWhoDiesInTheStartYearGetsTheShareOfTheBaseAmount) {
    // Never indexed before the death, so nothing is taken off the 6,000 (not 6,000 / 1.03).
    pension->PensionStartYear = 2033;
    pension->ContingentAnnuitantPayoutOption = true;
    pension->ContingentAnnuitantLifeAnnuityAmount = Money(12000);
    pension->ContingentBeneficiaryPercentage = 0.5f;
    pension->IndexRate = 0.03f;
    AddBeneficiary(*pension, "Sam", 1);
    Start();
    EXPECT_EQ(Year(2033), Money(4800));
    EXPECT_EQ(pension->YearsIncome, Money(6000));
    EXPECT_EQ(Year(2034), Money(4800));
}

// Each option runs through the same six years with Sam as beneficiary. Only the payment schedule
// and the final owner differ.
TEST_F(PensionYears, AfterTheOwnersDeathEachOptionPaysItsSurvivorOrNothing) {
    // Start 2030, 12,000 a year taxed at 20 %; Pat dies in 2033 and Sam is the beneficiary.
    struct Case {
        const char* name;
        void (*setup)(PENSION&);
        std::vector<double> payments;  // 2030 .. 2035
        const char* lastRecipient;
    };
    const Case cases[] = {
        {"single life",
         [](PENSION& x) {
             x.SingleLifeAnnuityPayoutOption = true;
             x.SingleLifeAnnuityAmount = Money(12000);
         },
         {12000, 12000, 12000, 0, 0, 0},
         ""},
        // Term of 4 years: five payments 2030 to 2034, the last two to the beneficiary.
        {"term certain",
         [](PENSION& x) {
             x.TermCertainPayoutOption = true;
             x.TermCertainAmount = Money(12000);
             x.TermCertainPeriod = 4;
         },
         {12000, 12000, 12000, 12000, 12000, 0},
         ""},
        {"other income",
         [](PENSION& x) {
             x.OtherIncome = true;
             x.TermCertainAmount = Money(12000);
             x.TermCertainPeriod = 4;
         },
         {12000, 12000, 12000, 0, 0, 0},
         ""},
        {"contingent annuitant",
         [](PENSION& x) {
             x.ContingentAnnuitantPayoutOption = true;
             x.ContingentAnnuitantLifeAnnuityAmount = Money(12000);
             x.ContingentBeneficiaryPercentage = 0.25f;
         },
         {12000, 12000, 12000, 3000, 3000, 3000},
         "Sam"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 73);
        plan.AddPerson("Sam", 1962, 90);
        PENSION& pension = AddPension(plan, "Pension", "Pat", 2030);
        c.setup(pension);
        AddBeneficiary(pension, "Sam", 1);
        CalcContext& ctx = ContextInYear(plan, 2030);
        ctx.PlanEndYear = 2045;
        Currency collected, required;
        RunAccountPhase(ctx, pension, phase::INITIALIZECALCULATION, 2030, collected, required);
        for (int year = 2030; year <= 2035; ++year) {
            for (Integer code : kYearPhases)
                RunAccountPhase(ctx, pension, code, static_cast<Integer>(year), collected, required);
            // Maps year 2030 to index 0 of the 2030 to 2035 schedule.
            const Currency expected = Money(c.payments[static_cast<std::size_t>(year - 2030)]);
            EXPECT_EQ(pension.YearsIncome, expected) << year;
            // Tax is the whole part of 20 % of the payment: 12,000 gives 2,400 and 3,000 gives
            // 600.
            EXPECT_EQ(pension.YearsTaxPayments, (expected * 0.2).Int()) << year;
            // Only options still paying in 2034 (term certain, contingent annuitant) must have
            // passed ownership to Sam by then.
            if (year == 2034 && expected > Currency()) {
                EXPECT_EQ(pension.CurrentBeneficialOwner, "Sam");
            }
        }
        EXPECT_EQ(pension.CurrentBeneficialOwner, c.lastRecipient);
        // Single life and other income warned at the start about their beneficiary; no option
        // found its survivor missing.
        for (const RecordedMessage& m : plan.host.Messages()) {
            EXPECT_EQ(m.text.find("not found"), std::string::npos) << m.text;
        }
    }
}

TEST_F(PensionYears, OtherIncomeEndsWithItsTermWhileTheOwnerLives) {
    // A term of 1 year from 2030: 2030 and 2031 pay 5,000 (net 4,000), 2032 nothing though Pat lives.
    pension->OtherIncome = true;
    pension->TermCertainAmount = Money(5000);
    pension->TermCertainPeriod = 1;
    Start();
    EXPECT_EQ(Year(2030), Money(4000));
    EXPECT_EQ(Year(2031), Money(4000));
    EXPECT_EQ(Year(2032), Money(0));
    // A year without payment still posts a zero row.
    EXPECT_EQ(LastRow(*pension), "2032\t0\t0\t0");
    EXPECT_TRUE(p.host.Messages().empty());
}

// Kim, the survivor, is not principal. The pension stops counting as a source at the death, so her
// share adds neither to the payout nor to the pension's income.
TEST_F(PensionYears, SurvivorWhoIsNoSourceOfFundsAddsNothingToTheResults) {
    pension->ContingentAnnuitantPayoutOption = true;
    pension->ContingentAnnuitantLifeAnnuityAmount = Money(12000);
    pension->ContingentBeneficiaryPercentage = 0.5f;
    AddBeneficiary(*pension, "Kim", 1);
    Start();
    // 12,000 less 20 % tax while Pat lives and the pension is still a source of funds.
    EXPECT_EQ(Year(2032), Money(9600));
    EXPECT_TRUE(pension->AccountIsSourceOfPayoutFunds);

    EXPECT_EQ(Year(2033), Money(0));
    EXPECT_FALSE(pension->AccountIsSourceOfPayoutFunds);
    EXPECT_EQ(pension->CurrentBeneficialOwner, "Kim");
    EXPECT_EQ(pension->YearsIncome, Money(0));
    EXPECT_EQ(LastRow(*pension), "2033\t0\t0\t0");
    EXPECT_EQ(Journal(*pension).back(), "2033\t******\tDeath of Pat, age 73");
    EXPECT_TRUE(p.host.Messages().empty());
}

TEST_F(PensionYears, MissingSurvivorIsReportedOnceUnlessASpouseDiesInTheLastPlanYear) {
    pension->ContingentAnnuitantPayoutOption = true;
    pension->ContingentAnnuitantLifeAnnuityAmount = Money(12000);
    pension->ContingentBeneficiaryPercentage = 0.5f;
    Start();
    Year(2032);
    // With no beneficiary, the contingent share is lost from the death year on. 2034 adds nothing
    // and raises no second message.
    EXPECT_EQ(Year(2033), Money(0));
    EXPECT_EQ(Year(2034), Money(0));
    const std::string text = "Beneficiary for Pension not found. Payments from 2033 on are lost.";
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text, text);
    EXPECT_EQ(p.host.Messages()[0].buttons & mb::OKCancel, mb::OKCancel);
    EXPECT_EQ(LastRow(*pension), "2034\t0\t0\t0");
    EXPECT_EQ(Journal(*pension)[4], "0\t0\t" + text);  // after 2032's lines and the death

    // The survivor dies in the same year as the owner. In the last plan year a first beneficiary
    // who is spousal is not missed; in any other year, or when not spousal, the loss is reported.
    struct Case {
        bool spousal;
        int planEndYear;
        bool warned;
    };
    // The warning is skipped only when the beneficiary is spousal and the death year is the plan's
    // last year. Moving the end to 2034 or clearing the spousal flag brings it back.
    const Case cases[] = {{true, 2033, false}, {false, 2033, true}, {true, 2034, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planEndYear);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 73);
        // 1962 + 71 = 2033, the same year as Pat.
        plan.AddPerson("Sam", 1962, 71);  // also dies in 2033
        PENSION& survivorPension = AddPension(plan, "Pension", "Pat", 2030);
        survivorPension.ContingentAnnuitantPayoutOption = true;
        survivorPension.ContingentAnnuitantLifeAnnuityAmount = Money(12000);
        survivorPension.ContingentBeneficiaryPercentage = 0.5f;
        AddBeneficiary(survivorPension, "Sam", 1, c.spousal);
        // The context starts in 2033 although the pension began in 2030. Initialization and the
        // year's phases both run in that death year.
        CalcContext& ctx = ContextInYear(plan, 2033);
        ctx.PlanEndYear = static_cast<Integer>(c.planEndYear);
        Currency collected, required;
        RunAccountPhase(ctx, survivorPension, phase::INITIALIZECALCULATION, 2033, collected, required);
        for (Integer code : kYearPhases)
            RunAccountPhase(ctx, survivorPension, code, 2033, collected, required);
        EXPECT_EQ(survivorPension.YearsIncome, Money(0));
        EXPECT_EQ(plan.host.Messages().size(), c.warned ? 1u : 0u);
    }
}

// Trace: 2031 pays 20,000 × 1.01 = 20,200. 2032 pays 20,000 × 1.03 ^ 2 = 21,218, with the current
// rate applied over the whole span rather than compounding the earlier 1 %.
TEST_F(PensionYears, SocialSecurityIsIndexedWithEachYearsCostOfLivingRate) {
    pension->SocialSecurityBenefit = true;
    pension->ContingentAnnuitantPayoutOption = true;
    pension->ContingentAnnuitantLifeAnnuityAmount = Money(20000);
    Start();
    // The grossed-up payout decides how much of a Social Security benefit is taxed (see the next
    // test). It is set once and read in every year below.
    ctx->GrossedUpPayout = Money(50000);
    // The whole span since the start is indexed at the current year's rate.
    struct YearCase {
        int year;
        float cola;
        double payment;
    };
    // The expected payment depends only on the current year's rate and the years since 2030.
    const YearCase years[] = {{2030, 0.03f, 20000}, {2031, 0.01f, 20200}, {2032, 0.03f, 21218}};
    for (const YearCase& y : years) {
        ctx->YearsCOLA = y.cola;
        Year(y.year);
        EXPECT_EQ(pension->EffectiveIndexRate, y.cola);
        EXPECT_EQ(pension->YearsIncome, Money(y.payment)) << y.year;
    }

    // A rate of its own wins over the cost-of-living rate.
    pension->IndexRate = 0.02f;
    ctx->YearsCOLA = 0.05f;
    Year(2033);
    // Once the pension has its own rate, the effective rate is 2 % although the year's rate is 5
    // %.
    EXPECT_EQ(pension->EffectiveIndexRate, 0.02f);
}

TEST_F(PensionYears, SocialSecurityIsTaxedOnAShareSetByTheGrossedUpPayout) {
    // 21,218 in 2032 at the 20 % rate: untaxed up to 25,000, half taxed up to 34,000, 85 % above.
    struct Case {
        double grossedUp;
        double tax;
    };
    // Trace on 21,218: at 25,000 nothing is taxed. Just above 25,000 and at 34,000, half is taxed,
    // so 10,609 × 0.2 gives 2,121. Above 34,000, 85 % is taxed, so 18,035.3 × 0.2 gives 3,607.
    const Case cases[] = {{25000, 0}, {25000.0001, 2121}, {34000, 2121}, {34000.0001, 3607}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grossedUp);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 90);
        PENSION& ss = AddPension(plan, "Social Security", "Pat", 2030);
        ss.SocialSecurityBenefit = true;
        ss.ContingentAnnuitantPayoutOption = true;
        ss.ContingentAnnuitantLifeAnnuityAmount = Money(20000);
        // Entering in 2032 with a 3 % rate gives 20,000 × 1.03 ^ 2 = 21,218 as the gross.
        CalcContext& ctx = ContextInYear(plan, 2032);
        Currency collected, required;
        RunAccountPhase(ctx, ss, phase::INITIALIZECALCULATION, 2032, collected, required);
        // Both values are set after initialization and before the year's phases that read them.
        ctx.YearsCOLA = 0.03f;
        ctx.GrossedUpPayout = Money(c.grossedUp);
        for (Integer code : kYearPhases) RunAccountPhase(ctx, ss, code, 2032, collected, required);
        EXPECT_EQ(ss.YearsTaxPayments, Money(c.tax));
        // Collected is the whole gross less the whole tax, for example 21,218 − 2,121 = 19,097.
        EXPECT_EQ(collected, Money(21218 - c.tax));
    }
}

TEST_F(PensionYears, NothingIsPaidBeforeTheStartYearAndARateLeftByAnEarlierRunIsForgotten) {
    pension->PensionStartYear = 2031;
    pension->SingleLifeAnnuityPayoutOption = true;
    pension->SingleLifeAnnuityAmount = Money(10000);
    pension->EffectiveIndexRate = 0.04f;  // as an earlier calculation with a rate of 4 % left it
    // Initialization must clear the stale 4 % left in EffectiveIndexRate. Otherwise 2032 would be
    // indexed above 10,000.
    Start();
    EXPECT_EQ(Year(2030), Money(0));
    // Before the start year a zero row is still posted and nothing is collected.
    EXPECT_EQ(LastRow(*pension), "2030\t0\t0\t0");
    EXPECT_EQ(Year(2031), Money(8000));
    EXPECT_EQ(Year(2032), Money(8000));  // no rate of its own: not indexed
}

}  // namespace
}  // namespace kel::test
