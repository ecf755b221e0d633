// Life insurance policies: premiums paid in as costs, a variable policy's cash value, and the death
// benefit paid in the year the insured (or, second to die, the last insured) dies.

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include <algorithm>

#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/phase_codes.h"
#include "engine_fixture.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// Tests life insurance policies either by running a whole plan through Calculate or by stepping a
// single policy through its phases with RunAccountPhase. AddPolicy and AddBeneficiary build the
// policy and its beneficiary. The PolicyYears fixture keeps the plan, the policy, a context set in
// 2030, and the collected and required totals that every phase call shares. A test must point
// policy at an account before Start, and call Start before Year, because Start creates the context
// and runs INITIALIZECALCULATION. Results are read from year-end rows, the journal, estate lines
// and the policy's BenefitsDue and AccountIsDormantInYear fields.
INSURANCE& AddPolicy(EnginePlan& p, const std::string& owner, const std::string& insured, double benefit) {
    INSURANCE& policy = *p.plan.Insurances.AddNewItem();
    policy.Title = "Life";
    policy.Owner = owner;
    policy.InsuredPerson = insured;
    policy.BenefitAmount = Money(benefit);
    policy.StraightLifePolicy = true;
    policy.SpecificROIForThisAccount = -1;
    policy.SpecificSDForThisAccountROI = -1;
    policy.SpecificTaxRateForThisAccount = -1;
    return policy;
}

// The name can be a person, such as Kim, or an account title, such as "Sam Savings". Which one it
// is decides the benefit phase in which the payment is made. Priority 1 puts this beneficiary
// first.
void AddBeneficiary(Account& account, const std::string& name) {
    BENEFICIARY& b = *account.Beneficiaries.AddNewItem();
    b.BeneficiaryName = name;
    b.AllocationPriority = 1;
}

// Matches a whole row exactly, so a test must give the complete tab-separated text, year and
// formatted amount included.
bool Contains(const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// One policy carried through plan years by hand, phase by phase.
class PolicyYears : public ::testing::Test {
protected:
    // Dereferences policy, so policy must be set first. The plan end is moved to 2045 after the
    // context is made, which keeps the years 2030 to 2036 stepped by the tests inside the plan.
    void Start() {
        ctx = &ContextInYear(p, 2030);
        ctx->PlanEndYear = 2045;
        RunAccountPhase(*ctx, *policy, phase::INITIALIZECALCULATION, 2030, collected, required);
    }
    // Runs every phase in kYearPhases for the given year, in order. All of them share collected
    // and required, so one phase can see what an earlier phase left there.
    void Year(int year) {
        for (Integer code : kYearPhases) {
            RunAccountPhase(*ctx, *policy, code, static_cast<Integer>(year), collected, required);
        }
    }
    EnginePlan p;
    INSURANCE* policy = nullptr;
    CalcContext* ctx = nullptr;
    // Running totals passed by reference to every phase call. One test sets required to 10,000 and
    // then checks that collected stays 0.
    Currency collected, required;
};

TEST(InsurancePlan, PremiumsArePaidInUntilTheInsuredOwnerDiesAndTheBenefitGoesToTheBeneficiaryAccount) {
    // Pat (70) owns and is insured, and dies at 72 in 2032. The premium of 3,000 is the year's
    // only payout need, drawn from Sam's savings and paid into the policy.
    EnginePlan p;
    p.AddPerson("Pat", 1960, 72);
    p.AddPerson("Sam", 1962, 75);
    ASSET& savings = p.AddAsset("Sam Savings", "Sam", 100000);
    INSURANCE& policy = AddPolicy(p, "Pat", "Pat", 250000);
    PAYIN& premium = *policy.Payins.AddNewItem();
    premium.PayinAmount = Money(3000);
    AddBeneficiary(policy, "Sam Savings");

    // The plan ends in 2037 because Sam, born 1962 with a life expectancy of 75, is the last
    // person alive.
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());
    EXPECT_EQ(ctx.PlanEndYear, 2037);
    EXPECT_TRUE(p.host.Messages().empty());

    // A policy without a cash value shows no balance; the death year is its last.
    EXPECT_EQ(YearEndLines(policy),
              (std::vector<std::string>{kAccountYearEndHeader, "2030\t0\t0\t3,000\t0\t0\t0\t0",
                                        "2031\t0\t0\t3,000\t0\t0\t0\t0", "2032\t0\t0\t0\t0\t0\t0\t0"}));
    // BenefitsDue holds the year of the insured's death, 1960 + 72 = 2032. AccountIsDormantInYear
    // marks the same year as the policy's last.
    EXPECT_EQ(policy.BenefitsDue, 2032);
    EXPECT_EQ(policy.AccountIsDormantInYear, 2032);
    // The benefit goes to an account, so it is paid in the first benefit phase.
    EXPECT_EQ(Journal(policy), (std::vector<std::string>{
                                   "2030\t3,000\tAddition to account specified by cost instruction",
                                   "2031\t3,000\tAddition to account specified by cost instruction",
                                   "2032\t******\tDeath of Pat, age 72",
                                   "2032\t250,000\tAmount available for beneficiary benefits",
                                   "2032\t250,000\tInsurance benefit paid to Sam Savings",
                               }));
    // Estate lines are plan-wide results, not policy rows. The first of them is the benefit paid
    // in 2032.
    ASSERT_GE(EstateLines(p.Results()).size(), 1u);
    EXPECT_EQ(EstateLines(p.Results())[0],
              "2032\t250,000\tLife benefit paid to to spousal account Sam Savings, not taxed");
    // Index 0 is the header, so index 3 is the 2032 row: 102,040 + 5,102 earnings + 250,000
    // received - 1,020 tax = 356,122.
    ASSERT_GE(YearEndLines(savings).size(), 4u);
    // 2030 and 2031 gave 3,000 each; 2032 receives the benefit.
    EXPECT_EQ(YearEndLines(savings)[3], "2032\t102,040\t5,102\t250,000\t1,020\t0\t0\t356,122");

    // Premiums are the policy's additions; without a cash value nothing leaves it.
    EXPECT_EQ(GraphFigures(policy.YearlyData()[1]),
              (YearlyDataRecord{2030, Money(0), Money(3000), Money(0), Money(0), Money(0)}));
}

// Each case gives Pat's life expectancy and the policy type, and the year in which the benefit
// must fall due. Sam dies in 1962 + 73 = 2035.
TEST_F(PolicyYears, BenefitFallsDueInTheYearOfTheDeathThatCompletesThePolicy) {
    struct Case {
        const char* name;
        int patLifeExpectancy;
        bool secondToDie;
        int due;
    };
    // Pat is 70 in 2030, Sam 68 and dies at 73 in 2035.
    const Case cases[] = {
        {"straight life", 72, false, 2032},
        {"straight life, insured dies in the first plan year", 70, false, 2030},
        {"second to die", 72, true, 2035},
    };
    // Each case builds its own plan and context rather than using the fixture's, so no state
    // carries from one case into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, c.patLifeExpectancy);
        plan.AddPerson("Sam", 1962, 73);
        plan.AddPerson("Kim", 1995, 90, /*principal=*/false);
        INSURANCE& life = AddPolicy(plan, "Pat", "Pat", 500000);
        life.StraightLifePolicy = !c.secondToDie;
        // The policy is either straight life or second to die, never both. JointInsuredPerson is
        // always Sam but matters only when the policy is second to die.
        life.SecondToDiePolicy = c.secondToDie;
        life.JointInsuredPerson = "Sam";
        AddBeneficiary(life, "Kim");
        CalcContext& ctx = ContextInYear(plan, 2030);
        ctx.PlanEndYear = 2045;
        Currency collected, required;
        RunAccountPhase(ctx, life, phase::INITIALIZECALCULATION, 2030, collected, required);
        // Years run through 2036, past every due year, so the test can check that no second
        // payment or record follows the one in the due year.
        for (int year = 2030; year <= 2036; ++year) {
            for (Integer code : kYearPhases) {
                RunAccountPhase(ctx, life, code, static_cast<Integer>(year), collected, required);
                // Benefit checks run only in the due year. In the straight-life case where the
                // insured dies in the first plan year, Pat (70) dies in 2030, so that year is the
                // due year.
                if (year != c.due) continue;
                // Accounts are paid in the first benefit phase, persons in the second: Kim, a
                // person, is paid only then.
                const std::string paid = std::to_string(year) + "\t500,000\tInsurance benefit paid to Kim";
                if (code == phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS) {
                    EXPECT_EQ(life.BenefitsDue, c.due);
                    EXPECT_EQ(life.AccountIsDormantInYear, c.due);
                    EXPECT_FALSE(Contains(Journal(life), paid));
                } else if (code == phase::PAYLIFEINSURANCEBENEFITSTOPERSONS) {
                    EXPECT_TRUE(Contains(Journal(life), paid));
                }
            }
            // Before the due year, both fields stay 0. A value set too early would fail here with
            // the year printed.
            if (year < c.due) {
                EXPECT_EQ(life.BenefitsDue, 0) << year;
                EXPECT_EQ(life.AccountIsDormantInYear, 0) << year;
            }
            // In the second-to-die case Pat's death in 2032 sets InsuredDied, while Sam, still
            // alive, leaves JointInsuredDied false.
            if (c.secondToDie && year == 2032) {
                EXPECT_TRUE(life.InsuredDied);
                EXPECT_FALSE(life.JointInsuredDied);
            }
        }
        // FINISHCALCULATION closes the run; 2037 is the year after the last stepped year.
        RunAccountPhase(ctx, life, phase::FINISHCALCULATION, 2037, collected, required);
        // Nothing after the year of payment.
        EXPECT_EQ(life.YearEndRecordCount, c.due - 2030 + 1);
        EXPECT_EQ(YearEndLines(life).back().substr(0, 4), std::to_string(c.due));
        // Counts payment lines, so exactly one payment is required even though years kept running
        // after it.
        int payments = 0;
        for (const std::string& row : Journal(life))
            payments += row.find("Insurance benefit paid") != std::string::npos;
        EXPECT_EQ(payments, 1);
        if (c.secondToDie) {
            // The joint insured is not the owner: Sam's death is noted after Pat's.
            EXPECT_EQ(Journal(life),
                      (std::vector<std::string>{"2032\t******\tDeath of Pat, age 72",
                                                "2035\t******\tDeath of Sam, age 73",
                                                "2035\t500,000\tAmount available for beneficiary benefits",
                                                "2035\t500,000\tInsurance benefit paid to Kim"}));
        }
    }
}

// Sam owns the policy and dies in 2031, and Pat, the insured, dies in 2033. The owner's death is
// journaled first, and the benefit still waits for the insured.
TEST_F(PolicyYears, DeathOfAnInsuredWhoIsNotTheOwnerIsNotedAfterTheOwnersOwn) {
    p.AddPerson("Pat", 1960, 73);  // insured, dies in 2033
    p.AddPerson("Sam", 1962, 69);  // owner, dies in 2031
    p.AddPerson("Kim", 1995, 90, /*principal=*/false);
    policy = &AddPolicy(p, "Sam", "Pat", 100000);
    AddBeneficiary(*policy, "Kim");
    Start();
    // Years run through 2033 so that Pat's death is reached; the benefit then falls due in that
    // year.
    for (int year = 2030; year <= 2033; ++year) Year(year);
    const std::vector<std::string> journal = Journal(*policy);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "2031\t******\tDeath of Sam, age 69");
    EXPECT_EQ(journal[1], "2033\t******\tDeath of Pat, age 73");
    EXPECT_EQ(policy->BenefitsDue, 2033);
    EXPECT_TRUE(Contains(journal, "2033\t100,000\tInsurance benefit paid to Kim"));
}

// Only a variable policy earns, at 5 % by default: 40,000 x 0.05 = 2,000, then 42,000 x 0.05 =
// 2,100. At 4 % the cases give 1,600, then 41,600 x 0.04 = 1,664. In 2032, Pat's death year,
// earnings are 0.
TEST_F(PolicyYears, OnlyAVariablePolicysCashValueEarnsAndOnlyWhileItsOwnerLives) {
    // A cash value of 40,000 from 2030; Pat, the owner, dies in 2032 (the insured is Sam).
    struct Case {
        const char* name;
        bool variable;
        float ownRate;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"variable, plan rate 5 %",
         true,
         -1.0f,
         {"2030\t40,000\t2,000\t0\t0\t0\t0\t42,000", "2031\t42,000\t2,100\t0\t0\t0\t0\t44,100",
          "2032\t44,100\t0\t0\t0\t0\t0\t44,100"}},
        {"variable, own rate 4 %",
         true,
         0.04f,
         {"2030\t40,000\t1,600\t0\t0\t0\t0\t41,600", "2031\t41,600\t1,664\t0\t0\t0\t0\t43,264",
          "2032\t43,264\t0\t0\t0\t0\t0\t43,264"}},
        {"variable, own rate 0",
         true,
         0.0f,
         {"2030\t40,000\t0\t0\t0\t0\t0\t40,000", "2031\t40,000\t0\t0\t0\t0\t0\t40,000",
          "2032\t40,000\t0\t0\t0\t0\t0\t40,000"}},
        // The present value shows as the first year's start only.
        {"straight life",
         false,
         -1.0f,
         {"2030\t40,000\t0\t0\t0\t0\t0\t0", "2031\t0\t0\t0\t0\t0\t0\t0", "2032\t0\t0\t0\t0\t0\t0\t0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 72);
        plan.AddPerson("Sam", 1962, 90);
        INSURANCE& life = AddPolicy(plan, "Pat", "Sam", 100000);
        life.StraightLifePolicy = !c.variable;
        life.VariablePolicy = c.variable;
        life.PresentValue = Money(40000);
        // The value -1 leaves the plan's rate in force, as the first case's 5 % shows.
        life.SpecificROIForThisAccount = c.ownRate;
        CalcContext& ctx = ContextInYear(plan, 2030);
        Currency collected, required;
        RunAccountPhase(ctx, life, phase::INITIALIZECALCULATION, 2030, collected, required);
        for (int year = 2030; year <= 2032; ++year) {
            for (Integer code : kYearPhases)
                RunAccountPhase(ctx, life, code, static_cast<Integer>(year), collected, required);
        }
        RunAccountPhase(ctx, life, phase::FINISHCALCULATION, 2033, collected, required);
        std::vector<std::string> expected{kAccountYearEndHeader};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(YearEndLines(life), expected);
        // Sam, the insured, lives to 1962 + 90, so no benefit falls due within these years.
        EXPECT_EQ(life.BenefitsDue, 0);
    }
}

// Pat dies in 2031. The cash value grows from 40,000 to 42,000 in 2030, and the benefit paid is
// 100,000 + 42,000 = 142,000.
TEST_F(PolicyYears, VariablePolicyPaysItsBenefitWithTheCashValueOnTheInsuredsDeath) {
    p.AddPerson("Pat", 1960, 71);  // owner and insured, dies in 2031
    p.AddPerson("Sam", 1962, 90);
    p.AddPerson("Kim", 1995, 90, /*principal=*/false);
    policy = &AddPolicy(p, "Pat", "Pat", 100000);
    policy->StraightLifePolicy = false;
    policy->VariablePolicy = true;
    policy->PresentValue = Money(40000);
    AddBeneficiary(*policy, "Kim");
    Start();
    Year(2030);
    Year(2031);
    // 100,000 and the cash value of 42,000 (no earnings in the year of the owner's death).
    EXPECT_EQ(policy->BenefitsDue, 2031);
    EXPECT_EQ(policy->AccountIsDormantInYear, 2031);
    EXPECT_TRUE(Contains(Journal(*policy), "2031\t142,000\tInsurance benefit paid to Kim"));
}

// A deposit and a payout are set up, yet the journal shows neither. The only money the policy
// takes is the 750 transfer.
TEST_F(PolicyYears, TakesNoPartInDepositsTransfersOrPayoutsButReceivesTransfers) {
    p.AddPerson("Pat", 1960, 90);
    policy = &AddPolicy(p, "Pat", "Pat", 100000);
    policy->VariablePolicy = true;
    policy->StraightLifePolicy = false;
    DEPOSIT& deposit = *policy->Deposits.AddNewItem();
    deposit.DepositAmount = Money(1000);
    deposit.DepositPeriodYears = 5;
    AddPayout(*policy, 500);
    Start();
    // A need of 10,000 is put in front of the policy. Collected staying 0 shows that it
    // contributes nothing to payouts.
    required = Money(10000);
    for (Integer code : kYearPhases) {
        RunAccountPhase(*ctx, *policy, code, 2030, collected, required);
        if (code == phase::GETFIXEDPAYOUTS) {
            // Transfers and discretionary payouts are run by hand right after GETFIXEDPAYOUTS,
            // with 750 offered as the transfer amount.
            RunAccountPhase(*ctx, *policy, phase::RECEIVEMONEYTRANSFERS, 2030, collected, required,
                            Money(750));
            RunAccountPhase(*ctx, *policy, phase::GETDISCRETIONARYPAYOUTS, 2030, collected, required);
        }
    }
    EXPECT_EQ(collected, Money(0));
    // The 750 shows in the receipts column and as the year's ending balance.
    EXPECT_EQ(YearEndLines(*policy)[1], "2030\t0\t0\t750\t0\t0\t0\t750");
    EXPECT_TRUE(Journal(*policy).empty());
}

}  // namespace
}  // namespace kel::test
