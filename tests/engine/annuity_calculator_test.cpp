// Annuities: a variable annuity accumulating until it commences, the yearly payment of each policy,
// the contribution value that keeps part of each payment untaxed, and the owner's death.
//
// Rates are single precision: 5 % earns 5,000.0001 on 100,000, 6.5 % of 200,000 is 12,999.9995,
// and a 20 % tax on a whole amount carries a remainder that Int drops.

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include "core/formats.h"
#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/phase_codes.h"
#include "engine_fixture.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

std::string Row(const char* year, const char* start, const char* earnings, const char* receipts,
                const char* tax, const char* transfers, const char* payout, const char* end) {
    return std::string(year) + "\t" + start + "\t" + earnings + "\t" + receipts + "\t" + tax + "\t" +
           transfers + "\t" + payout + "\t" + end;
}

std::string LastRow(const Account& account) {
    return YearEndLines(account)[account.YearEndRecordCount];
}

// One annuity carried through plan years by hand, phase by phase.
class AnnuityYears : public ::testing::Test {
protected:
    void Start(int year = 2030) {
        ctx = &ContextInYear(p, year);
        ctx->PlanEndYear = 2045;
        RunAccountPhase(*ctx, *annuity, phase::INITIALIZECALCULATION, static_cast<Integer>(year), collected,
                        required);
    }
    // Runs the year's phases; returns what the annuity added to the collected payout.
    Currency Year(int year) {
        collected = Currency();
        for (Integer code : kYearPhases) {
            RunAccountPhase(*ctx, *annuity, code, static_cast<Integer>(year), collected, required);
        }
        return collected;
    }
    EnginePlan p;
    ANNUITY* annuity = nullptr;
    CalcContext* ctx = nullptr;
    Currency collected, required;
};

TEST(AnnuityPlan, VariableAnnuityAccumulatesThenPaysALifeAnnuityFixedInItsCommencementYear) {
    // Pat is 65 in 2030 and dies at 71, in 2036. Deposits of 10,000 in 2030 and 2031; the annuity
    // commences in 2032 at age 67 (6.9 %). The surplus of each payment goes to Pat's savings.
    EnginePlan p;
    p.AddPerson("Pat", 1965, 71);
    p.AddAsset("Savings", "Pat", 0);
    p.params->SurplusPayoutDestinationTitle = "Savings";
    ANNUITY& annuity = AddAnnuity(p, "Annuity", "Pat", 100000, 80000);
    annuity.AnnuityCommencementYear = 2032;
    DEPOSIT& deposit = *annuity.Deposits.AddNewItem();
    deposit.DepositAmount = Money(10000);
    deposit.DepositStartYear = 2030;
    deposit.DepositPeriodYears = 2;
    std::vector<Currency> contributions;
    p.NewContext();
    CalcContext& ctx = *p.ctx;
    ctx.OnYearEnd = [&](const CalcContext&) { contributions.push_back(annuity.CumulativeContributionValue); };
    CalculatePlan(ctx);
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_TRUE(p.host.Messages().empty());

    // 2030: 100,000 earns 5,000.0001; 2031: 115,000.0001 earns 5,750.0001, ending 130,750.0002.
    // 2032: 130,750.0002 x 0.069 = 9,021.7498 a year. Its gain (balance less the 100,000 paid
    // in) covers the payment until 2035, when only 3,684.7508 of gain is left: that much is taxed
    // and the contribution value falls to the balance after the payment.
    EXPECT_EQ(annuity.SingleLifeAnnuityAmount, Money(9021.7498));
    EXPECT_EQ(YearEndLines(annuity),
              (std::vector<std::string>{kAccountYearEndHeader,
                                        Row("2030", "100,000", "5,000", "10,000", "0", "0", "0", "115,000"),
                                        Row("2031", "115,000", "5,750", "10,000", "0", "0", "0", "130,750"),
                                        Row("2032", "130,750", "0", "0", "1,804", "0", "7,218", "121,728"),
                                        Row("2033", "121,728", "0", "0", "1,804", "0", "7,218", "112,707"),
                                        Row("2034", "112,707", "0", "0", "1,804", "0", "7,218", "103,685"),
                                        Row("2035", "103,685", "0", "0", "736", "0", "8,286", "94,663"),
                                        Row("2036", "94,663", "0", "0", "0", "0", "0", "94,663")}));
    EXPECT_EQ(contributions, (std::vector<Currency>{Money(90000), Money(100000), Money(100000), Money(100000),
                                                    Money(100000), Money(94663.001), Money(94663.001)}));
    EXPECT_EQ(annuity.YearsEndingBalance, Money(94663.001));

    const std::vector<std::string> journal = Journal(annuity);
    ASSERT_EQ(journal.size(), 15u);
    EXPECT_EQ(journal[0], "2030\t10,000\tDeposit received.");
    EXPECT_EQ(journal[2], "2032\t9,022\tAnnuity payment to Pat");
    EXPECT_EQ(journal[3], "2032\t1,804\tTax payment due for annuity payment");
    EXPECT_EQ(journal[4], "2032\t7,218\tNet annuity payout to Pat");
    EXPECT_EQ(journal[12], "2035\t736\tTax payment due for annuity payment");
    // A single life annuity ends with its owner, without a word about a beneficiary.
    EXPECT_EQ(journal[14], "2036\t******\tDeath of Pat, age 71");

    // Every annuity counts for the household.
    const auto& data = p.Results().CombinedYearlyData();
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(data[1].YearsAdditions, Money(15000.0001));
}

TEST(AnnuityPlan, AccumulatingAnnuityMakesUpAShortfallPayingOutItsGainFirst) {
    // Pat (70) needs 20,000. The annuity has 105,000.0001 after its earnings, 90,000 of it paid in:
    // its gain of 15,000.0001 is taxed at 20 % (3,000), so 23,000.0001 is withdrawn.
    EnginePlan p;
    p.AddPerson("Pat", 1960, 72);
    p.params->PlanYearlyBuyingPower = Money(20000);
    p.AddPerson("Kim", 1995, 90, /*principal=*/false);
    ANNUITY& annuity = AddAnnuity(p, "Annuity", "Pat", 100000, 90000);
    BENEFICIARY& heir = *annuity.Beneficiaries.AddNewItem();
    heir.BeneficiaryName = "Kim";
    heir.AllocationPriority = 1;
    std::vector<Currency> contributions;
    p.NewContext();
    CalcContext& ctx = *p.ctx;
    ctx.OnYearEnd = [&](const CalcContext&) { contributions.push_back(annuity.CumulativeContributionValue); };
    CalculatePlan(ctx);
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_TRUE(p.host.Messages().empty());

    ASSERT_GE(YearEndLines(annuity).size(), 2u);
    EXPECT_EQ(YearEndLines(annuity)[1],
              Row("2030", "100,000", "5,000", "0", "3,000", "0", "20,000", "82,000"));
    ASSERT_FALSE(contributions.empty());
    EXPECT_EQ(contributions[0], Money(82000));
    const std::vector<std::string> journal = Journal(annuity);
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "2030\t23,000\tWithdrawal for payout contribution");
    EXPECT_EQ(journal[1], "2030\t3,000\tTax payment due for withdrawal");
    EXPECT_EQ(journal[2], "2030\t20,000\tRetiree Payout contribution");
}

TEST_F(AnnuityYears, LifeAnnuityRateFollowsTheOwnersAgeInTheCommencementYear) {
    // 200,000 at commencement, 150,000 of it paid in: every payment is gain and fully taxed, and a
    // scheduled payment carries no early-withdrawal penalty even for an owner of 50.
    struct Case {
        int age;
        double amount;
        double tax;
        double collected;  // each year: the net payment down to a whole amount
    };
    const Case cases[] = {
        {50, 12200.0001, 2440, 9760},  {60, 12200.0001, 2440, 9760},  {61, 12999.9995, 2599, 10400},
        {65, 12999.9995, 2599, 10400}, {66, 13799.9997, 2760, 11039}, {71, 15399.9999, 3080, 12319},
        {80, 17599.9999, 3520, 14079}, {85, 20000.0003, 4000, 16000}, {86, 21999.9999, 4400, 17599},
        {90, 21999.9999, 4400, 17599}, {91, 23999.9995, 4800, 19199}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        EnginePlan plan;
        plan.AddPerson("Pat", 2030 - c.age, 99);
        ANNUITY& a = AddAnnuity(plan, "Annuity", "Pat", 200000, 150000);
        a.AnnuityCommencementYear = 2030;
        a.SingleLifeAnnuityAmount = Money(99999);  // replaced by the calculation
        CalcContext& ctx = ContextInYear(plan, 2030);
        Currency collected, required;
        RunAccountPhase(ctx, a, phase::INITIALIZECALCULATION, 2030, collected, required);
        for (int year = 2030; year <= 2031; ++year) {
            for (Integer code : kYearPhases)
                RunAccountPhase(ctx, a, code, static_cast<Integer>(year), collected, required);
        }
        EXPECT_EQ(a.SingleLifeAnnuityAmount, Money(c.amount));
        // The second year pays the same amount again.
        EXPECT_EQ(a.YearsNetPayout + a.YearsTaxPayments, Money(c.amount));
        EXPECT_EQ(a.YearsTaxPayments, Money(c.tax));
        EXPECT_EQ(collected, Money(2 * c.collected));
        EXPECT_EQ(a.YearsEndingBalance, Money(200000) - Money(c.amount) - Money(c.amount));
        EXPECT_EQ(Journal(a).size(), 6u);  // payment, tax and net in each year: no penalty line
        EXPECT_EQ(Journal(a)[0], "2030\t" + FormatMoney(Money(c.amount)) + "\tAnnuity payment to Pat");
    }
}

TEST_F(AnnuityYears, NormalAnnuityOnlyPaysItsTermAndItsContributionValueKeepsPartOfItUntaxed) {
    p.AddPerson("Pat", 1960, 90);
    annuity = &AddAnnuity(p, "Annuity", "Pat", 20000, 15000);
    annuity->VariableAnnuity = false;
    annuity->NormalAnnuity = true;
    annuity->TermCertainAnnuityPolicy = true;
    annuity->TermCertainAmount = Money(6000);
    annuity->TermCertainPeriod = 4;  // 2030 to 2034
    annuity->AnnuityCommencementYear = 2030;
    // Neither deposits nor fixed payouts reach a normal annuity, and it earns nothing.
    DEPOSIT& deposit = *annuity->Deposits.AddNewItem();
    deposit.DepositAmount = Money(10000);
    deposit.DepositPeriodYears = 10;
    AddPayout(*annuity, 1000);
    Start();

    std::vector<Currency> collectedByYear, contributions;
    for (int year = 2030; year <= 2035; ++year) {
        collectedByYear.push_back(Year(year));
        contributions.push_back(annuity->CumulativeContributionValue);
        if (year == 2030) {
            // Nor does the shortfall pass.
            required = Money(50000);
            Currency before = collected;
            RunAccountPhase(*ctx, *annuity, phase::GETANNUITYPAYOUTS, 2030, collected, required);
            EXPECT_EQ(collected, before);
            required = Currency();
        }
    }
    RunAccountPhase(*ctx, *annuity, phase::FINISHCALCULATION, 2036, collected, required);

    // 2030: gain 5,000 of the 6,000 is taxed (1,000); the contribution value drops to the 14,000
    // left. Then the payments are contributions, untaxed, until 2033 asks 6,000 of a balance of
    // 2,000: the 4,000 beyond the contributions is taxed and the year ends at 0, not below. 2034
    // pays out of nothing, all taxable.
    EXPECT_EQ(YearEndLines(*annuity),
              (std::vector<std::string>{kAccountYearEndHeader,
                                        Row("2030", "20,000", "0", "0", "1,000", "0", "5,000", "14,000"),
                                        Row("2031", "14,000", "0", "0", "0", "0", "6,000", "8,000"),
                                        Row("2032", "8,000", "0", "0", "0", "0", "6,000", "2,000"),
                                        Row("2033", "2,000", "0", "0", "800", "0", "5,200", "0"),
                                        Row("2034", "0", "0", "0", "1,200", "0", "4,800", "0"),
                                        Row("2035", "0", "0", "0", "0", "0", "0", "0")}));
    EXPECT_EQ(collectedByYear, (std::vector<Currency>{Money(5000), Money(6000), Money(6000), Money(5200),
                                                      Money(4800), Money(0)}));
    EXPECT_EQ(contributions,
              (std::vector<Currency>{Money(14000), Money(8000), Money(2000), Money(0), Money(0), Money(0)}));
    EXPECT_EQ(Journal(*annuity)[4], "2031\t0\tTax payment due for annuity payment");
    EXPECT_TRUE(p.host.Messages().empty());
}

TEST_F(AnnuityYears, AfterTheOwnersDeathOnlyASurvivorPolicyPaysItsBeneficiary) {
    // A normal annuity of 12,000 a year from 2030; Pat dies in 2032. Without a balance every
    // payment is taxable: 12,000 leaves 9,600, the 60 % survivor share 7,200.0003 leaves 5,760.0003.
    struct Case {
        const char* name;
        void (*setup)(ANNUITY&);
        bool beneficiary;
        double net2032;
        bool warned;
    };
    const Case cases[] = {
        {"contingent annuitant",
         [](ANNUITY& a) {
             a.ContingentAnnuitantPolicy = true;
             a.ContingentAnnuitantLifeAnnuityAmount = Money(12000);
             a.ContingentBeneficiaryPercentage = 0.6f;
         },
         true, 5760.0003, false},
        {"contingent annuitant without beneficiary",
         [](ANNUITY& a) {
             a.ContingentAnnuitantPolicy = true;
             a.ContingentAnnuitantLifeAnnuityAmount = Money(12000);
             a.ContingentBeneficiaryPercentage = 0.6f;
         },
         false, 0, true},
        {"term certain",
         [](ANNUITY& a) {
             a.TermCertainAnnuityPolicy = true;
             a.TermCertainAmount = Money(12000);
             a.TermCertainPeriod = 5;
         },
         true, 9600, false},
        {"term certain without beneficiary",
         [](ANNUITY& a) {
             a.TermCertainAnnuityPolicy = true;
             a.TermCertainAmount = Money(12000);
             a.TermCertainPeriod = 5;
         },
         false, 0, true},
        {"single life",
         [](ANNUITY& a) {
             a.SingleLifeAnnuityPolicy = true;
             a.SingleLifeAnnuityAmount = Money(12000);
         },
         true, 0, false},
        {"single life without beneficiary",
         [](ANNUITY& a) {
             a.SingleLifeAnnuityPolicy = true;
             a.SingleLifeAnnuityAmount = Money(12000);
         },
         false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 72);
        plan.AddPerson("Sam", 1962, 90);
        ANNUITY& a = AddAnnuity(plan, "Annuity", "Pat", 0, 0);
        a.VariableAnnuity = false;
        a.NormalAnnuity = true;
        a.AnnuityCommencementYear = 2030;
        c.setup(a);
        if (c.beneficiary) {
            BENEFICIARY& b = *a.Beneficiaries.AddNewItem();
            b.BeneficiaryName = "Sam";
            b.AllocationPriority = 1;
        }
        CalcContext& ctx = ContextInYear(plan, 2030);
        Currency collected, required;
        RunAccountPhase(ctx, a, phase::INITIALIZECALCULATION, 2030, collected, required);
        for (int year = 2030; year <= 2033; ++year) {
            collected = Currency();
            for (Integer code : kYearPhases)
                RunAccountPhase(ctx, a, code, static_cast<Integer>(year), collected, required);
            if (year == 2031) {
                EXPECT_EQ(a.YearsNetPayout, Money(9600));
                EXPECT_EQ(a.CurrentBeneficialOwner, "Pat");
            }
            if (year == 2032) {
                EXPECT_EQ(a.YearsNetPayout, Money(c.net2032));
                EXPECT_EQ(collected, Money(c.net2032).Int());
                if (c.net2032 > 0) {
                    EXPECT_EQ(a.CurrentBeneficialOwner, "Sam");
                }
            }
        }
        EXPECT_EQ(a.AccountIsDormantInYear, 0);
        if (c.warned) {
            ASSERT_EQ(plan.host.Messages().size(), 1u);  // once, though 2033 is lost as well
            EXPECT_EQ(plan.host.Messages()[0].text,
                      "Beneficiary for Annuity not found. Payments after 2031 are lost.");
            EXPECT_EQ(plan.host.Messages()[0].buttons & mb::OKCancel, mb::OKCancel);
        } else {
            EXPECT_TRUE(plan.host.Messages().empty());
        }
    }
}

// Pat (70 in 2030) dies at 73 in 2033, Sam (68) at 74 in 2036, the last plan year. Pat's annuity
// pays 10,000 a year from 2030 and half of it to Sam after Pat's death; with no balance each
// payment is taxed whole at 20 %. The surplus goes to Sam's savings. In 2036 Sam is dead too and
// the survivor payment ends with the plan: when the first beneficiary instruction is spousal, that
// is no loss to warn about (as for pensions); otherwise it is reported.
TEST(AnnuityPlan, SurvivorOfTheLastDeathIsNotMissedWhenTheFirstBeneficiaryIsSpousal) {
    for (const bool spousal : {true, false}) {
        SCOPED_TRACE(spousal);
        EnginePlan p;
        p.params->YourEstimatedROI = 0;
        p.params->SurplusPayoutDestinationTitle = "Sam's Savings";
        p.AddPerson("Pat", 1960, 73);
        p.AddPerson("Sam", 1962, 74);
        ASSET& savings = p.AddAsset("Sam's Savings", "Sam", 0);
        ANNUITY& a = AddAnnuity(p, "Annuity", "Pat", 0, 0);
        a.VariableAnnuity = false;
        a.NormalAnnuity = true;
        a.AnnuityCommencementYear = 2030;
        a.ContingentAnnuitantPolicy = true;
        a.ContingentAnnuitantLifeAnnuityAmount = Money(10000);
        a.ContingentBeneficiaryPercentage = 0.5f;
        BENEFICIARY& b = *a.Beneficiaries.AddNewItem();
        b.BeneficiaryName = "Sam";
        b.AllocationPriority = 1;
        b.Spousal = spousal;

        CalcContext& ctx = p.Calculate();
        ASSERT_TRUE(ctx.CalculationIsComplete());
        EXPECT_EQ(ctx.PlanEndYear, 2036);
        // 2030-2032: 10,000 to Pat, 8,000 net; 2033-2035: 5,000 to Sam, 4,000 net; 2036: nothing.
        EXPECT_EQ(a.YearlyData()[3].YearsNetPayout, Money(8000));
        EXPECT_EQ(a.YearlyData()[4].YearsNetPayout, Money(4000));
        EXPECT_EQ(a.YearlyData()[6].YearsNetPayout, Money(4000));
        EXPECT_EQ(a.YearlyData()[7].YearsNetPayout, Money(0));
        EXPECT_EQ(savings.YearlyData()[6].YearsEndingBalance, Money(3 * 8000 + 3 * 4000));
        const std::string text = "Beneficiary for Annuity not found. Payments after 2035 are lost.";
        if (spousal) {
            EXPECT_TRUE(p.host.Messages().empty());
            EXPECT_EQ(Journal(a).back(), "2035\t4,000\tNet annuity payout to Sam");
        } else {
            ASSERT_EQ(p.host.Messages().size(), 1u);
            EXPECT_EQ(p.host.Messages()[0].text, text);
            EXPECT_EQ(Journal(a).back(), "0\t0\t" + text);
        }
    }
}

TEST_F(AnnuityYears, VariableAnnuityOfAnOwnerWhoDiesBeforeItCommencesGoesToTheBeneficiaries) {
    p.AddPerson("Pat", 1960, 71);  // dies in 2031
    p.AddPerson("Sam", 1962, 90);
    p.AddPerson("Kim", 1995, 90, /*principal=*/false);
    annuity = &AddAnnuity(p, "Annuity", "Pat", 100000, 60000);
    annuity->AnnuityCommencementYear = 2040;
    BENEFICIARY& b = *annuity->Beneficiaries.AddNewItem();
    b.BeneficiaryName = "Kim";
    b.AllocationPriority = 1;
    Start();
    Year(2030);
    EXPECT_EQ(LastRow(*annuity), Row("2030", "100,000", "5,000", "0", "0", "0", "0", "105,000"));

    // The owner's death stops the earnings. The whole value is paid out: its gain of 45,000.0001
    // is taxed (9,000) and the rest goes to Kim.
    Year(2031);
    EXPECT_EQ(annuity->AccountIsDormantInYear, 2031);
    EXPECT_EQ(annuity->YearsIncome, Money(0));
    EXPECT_EQ(annuity->YearsTaxPayments, Money(9000));
    EXPECT_EQ(annuity->YearsTransfers, Money(96000.0001));
    EXPECT_EQ(LastRow(*annuity), Row("2031", "105,000", "0", "0", "9,000", "96,000", "0", "0"));
    EXPECT_EQ(Journal(*annuity)[0], "2031\t******\tDeath of Pat, age 71");

    Year(2032);
    EXPECT_EQ(annuity->TransactionCode, phase::FINISHYEARLY);  // 2032 never reached the annuity
    EXPECT_EQ(annuity->YearEndRecordCount, 2);
}

TEST_F(AnnuityYears, NormalAnnuityOfAnOwnerWhoDiesBeforeItCommencesLapsesWithoutDistribution) {
    p.AddPerson("Pat", 1960, 71);  // dies in 2031
    p.AddPerson("Sam", 1962, 90);
    annuity = &AddAnnuity(p, "Annuity", "Pat", 50000, 50000);
    annuity->VariableAnnuity = false;
    annuity->NormalAnnuity = true;
    annuity->SingleLifeAnnuityPolicy = true;
    annuity->SingleLifeAnnuityAmount = Money(5000);
    annuity->AnnuityCommencementYear = 2035;
    BENEFICIARY& b = *annuity->Beneficiaries.AddNewItem();
    b.BeneficiaryName = "Sam";
    b.AllocationPriority = 1;
    Start();
    Year(2030);
    EXPECT_EQ(LastRow(*annuity), Row("2030", "50,000", "0", "0", "0", "0", "0", "50,000"));

    for (Integer code : {phase::INITIALIZEYEARLY, phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS,
                         phase::PAYLIFEINSURANCEBENEFITSTOPERSONS}) {
        RunAccountPhase(*ctx, *annuity, code, 2031, collected, required);
    }
    EXPECT_EQ(annuity->AccountIsDormantInYear, 0);
    RunAccountPhase(*ctx, *annuity, phase::GETANNUITYPAYMENTS, 2031, collected, required);
    EXPECT_EQ(annuity->AccountIsDormantInYear, 2031);
    RunAccountPhase(*ctx, *annuity, phase::FINISHYEARLY, 2031, collected, required);
    EXPECT_EQ(LastRow(*annuity), Row("2031", "50,000", "0", "0", "0", "0", "0", "50,000"));
    EXPECT_EQ(annuity->YearsTransfers, Money(0));
}

TEST_F(AnnuityYears, ReceiptsAndPaidCostsAddToTheContributionValueInEveryPeriod) {
    p.AddPerson("Pat", 1960, 90);
    annuity = &AddAnnuity(p, "Annuity", "Pat", 10000, 4000);
    annuity->VariableAnnuity = false;
    annuity->NormalAnnuity = true;
    PAYIN& payin = *annuity->Payins.AddNewItem();
    payin.PayinAmount = Money(1500);
    Start();
    RunAccountPhase(*ctx, *annuity, phase::INITIALIZEYEARLY, 2030, collected, required);
    RunAccountPhase(*ctx, *annuity, phase::COVERMANDATEDPAYMENTS, 2030, collected, required);
    EXPECT_EQ(required, Money(1500));
    RunAccountPhase(*ctx, *annuity, phase::RECEIVEMONEYTRANSFERS, 2030, collected, required);  // no amount
    RunAccountPhase(*ctx, *annuity, phase::RECEIVEMONEYTRANSFERS, 2030, collected, required, Money(2500));
    collected = Money(1000.75);
    RunAccountPhase(*ctx, *annuity, phase::PAYMANDATEDPAYMENTS, 2030, collected, required);
    // Only the 1,000.75 collected can be paid; what is left is taken down to a whole amount.
    EXPECT_EQ(collected, Money(0));
    EXPECT_EQ(annuity->YearsReceipts, Money(3500.75));
    EXPECT_EQ(annuity->CumulativeContributionValue, Money(7500.75));
}

}  // namespace
}  // namespace kel::test
