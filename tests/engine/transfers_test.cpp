// Deposits, costs paid into accounts, money transfers between accounts and to persons, and the
// gifts that they make.
#include "engine/transfers.h"

#include <gtest/gtest.h>

#include "engine/record_lines.h"

#include "engine/money_movement.h"
#include "engine/phase_codes.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// Pat and Sam are the principals, Kid is their child. 2030 falls under the 2001 act, whose top
// gift tax rate after 2009 is 0.35.
class MoneyMovement : public ::testing::Test {
protected:
    // Sets flat rates of 0.25 federal and 0 state, so every income tax in these tests is a quarter
    // of the taxed amount. The third argument of AddPerson is the age at life expectancy: 1960 +
    // 90 = 2050, well past every year tested. Pat and Sam use the default for the fourth argument,
    // while Kid passes false, which a later test labels as the principal flag, so Kid can only
    // receive gifts.
    MoneyMovement() {
        p.params->YourFederalTaxRate = 0.25f;
        p.params->YourStateTaxRate = 0;
        pat = &p.AddPerson("Pat", 1960, 90);
        sam = &p.AddPerson("Sam", 1962, 90);
        kid = &p.AddPerson("Kid", 1990, 90, false);
    }
    // Defaults to 2030, the year the class comment places under the 2001 act and its 0.35 top
    // rate.
    CalcContext& Ctx(int year = 2030) { return ContextInYear(p, year); }

    // Sets only the destination, amount and percent; Priority keeps its default, so the transfers
    // stay in the order they were entered. Pass an amount with percent 0 for a fixed transfer, or
    // amount 0 with a percent for a share of what remains.
    static TRANSFER& AddTransfer(Account& from, const std::string& to, double amount, float percent = 0) {
        TRANSFER& t = *from.Transfers.AddNewItem();
        t.DestinationTitle = to;
        t.TransferAmount = Money(amount);
        t.TransferPercent = percent;
        return t;
    }
    // A start year of 0 makes the cost due from the first plan year, and a period of 0 leaves it
    // with no end. A start of 2025 with a period of 5 covers 2025 through 2029.
    static PAYIN& AddCost(Account& to, double amount, int startYear = 0, int periodYears = 0) {
        PAYIN& c = *to.Payins.AddNewItem();
        c.PayinAmount = Money(amount);
        c.PayinStartYear = static_cast<Integer>(startYear);
        c.PayinPeriodYears = static_cast<Integer>(periodYears);
        return c;
    }
    // Reads the estate report lines from the current results, in the order they were written.
    std::vector<std::string> Estate() { return EstateLines(p.Results()); }

    // The fixture owns the plan, and the pat, sam and kid pointers point to persons it holds.
    EnginePlan p;
    PERSON* pat;
    PERSON* sam;
    PERSON* kid;
};

// ---- Deposits -------------------------------------------------------------------------------

TEST_F(MoneyMovement, DepositsAreAddedInTheirYears) {
    // Opens with a balance of 0, so every figure below comes from the deposits alone.
    ASSET& stocks = AddOpenAsset(p, "Stocks", "Pat", 0);
    // Marks the account long-term, so deposits count toward its cost basis, as checked below.
    stocks.TaxNormalLongTerm = true;
    DEPOSIT& d = *stocks.Deposits.AddNewItem();
    d.DepositAmount = Money(5000);
    d.DepositStartYear = 2030;
    d.DepositPeriodYears = 3;
    CalcContext& ctx = Ctx();

    // The loop covers one year before and one after the window: start 2030 and period 3 make 2030,
    // 2031 and 2032 due, while 2029 and 2033 return 0.
    for (int year : {2029, 2030, 2031, 2032, 2033}) {
        const bool due = year >= 2030 && year <= 2032;
        EXPECT_EQ(AddDeposits(ctx, phase::ADDDEPOSITS, static_cast<Integer>(year), stocks),
                  Money(due ? 5000 : 0))
            << year;
    }
    // Years with no deposit due write no journal line.
    EXPECT_EQ(Journal(stocks),
              (std::vector<std::string>{"2030\t5,000\tDeposit received.", "2031\t5,000\tDeposit received.",
                                        "2032\t5,000\tDeposit received."}));
    // Deposits into a long-term account raise its untaxed cost basis.
    EXPECT_EQ(stocks.AdjustedCostBasis, Money(15000));
    // The period was given, so no warning box is raised.
    EXPECT_TRUE(p.host.Messages().empty());
}

// With no start year and no period, the deposit is due in every year, and the missing period is
// reported a single time.
TEST_F(MoneyMovement, DepositWithoutPeriodWarnsOnceAndContinuesForever) {
    ASSET& savings = AddOpenAsset(p, "Savings", "Pat", 0);
    DEPOSIT& d = *savings.Deposits.AddNewItem();
    d.DepositAmount = Money(1234);  // from the first plan year (no start year) without end
    CalcContext& ctx = Ctx();

    // Two calls thirty years apart both deposit the full amount, yet only one box is recorded.
    EXPECT_EQ(AddDeposits(ctx, phase::ADDDEPOSITS, 2030, savings), Money(1234));
    EXPECT_EQ(AddDeposits(ctx, phase::ADDDEPOSITS, 2060, savings), Money(1234));
    ASSERT_EQ(p.host.Messages().size(), 1u);
    const std::string text =
        "For the deposit of 1,234 into Savings, Deposit Period Years were omitted. Deposits are being made "
        "continuously into the account.";
    EXPECT_EQ(p.host.Messages()[0].text, text);
    // The box offers OK and Cancel; the next test answers Cancel.
    EXPECT_EQ(p.host.Messages()[0].buttons & mb::ButtonMask, mb::OKCancel);
    // A warning's journal line carries 0 in place of both the year and the amount.
    EXPECT_EQ(Journal(savings)[0], "0\t0\t" + text);
}

// QueueAnswer sets the reply to the deposit warning's box ahead of time.
TEST_F(MoneyMovement, CancelAtTheDepositWarningAddsNothing) {
    ASSET& savings = AddOpenAsset(p, "Savings", "Pat", 0);
    DEPOSIT& d = *savings.Deposits.AddNewItem();
    d.DepositAmount = Money(1000);
    p.host.QueueAnswer(answer::Cancel);
    CalcContext& ctx = Ctx();
    // After Cancel, nothing is deposited and the context records the calculation as cancelled.
    EXPECT_EQ(AddDeposits(ctx, phase::ADDDEPOSITS, 2030, savings), Money(0));
    EXPECT_TRUE(ctx.CalculationCancelled());
}

// ---- Costs ----------------------------------------------------------------------------------

TEST_F(MoneyMovement, CostsAreCountedThenPaidInOutOfWhatWasCollected) {
    // Only the first of the three costs is due in 2030: the second starts in 2031, and the third
    // ran from 2025 to 2029.
    ASSET& college = AddOpenAsset(p, "College", "Pat", 0);
    AddCost(college, 5000);
    AddCost(college, 2000, 2031);     // not due yet
    AddCost(college, 1000, 2025, 5);  // over in 2029
    CalcContext& ctx = Ctx();

    // The COVERMANDATEDPAYMENTS phase only totals what is due (5,000) and pays nothing in, which
    // is why receipts below hold only the 3,000.
    EXPECT_EQ(PayInCosts(ctx, phase::COVERMANDATEDPAYMENTS, 2030, college), Money(5000));
    // Only 3,000 of payout was collected: 3,000 is paid in.
    EXPECT_EQ(PayInCosts(ctx, phase::PAYMANDATEDPAYMENTS, 2030, college, Money(3000)), Money(3000));
    // Receipts match the amount actually paid in, not the 5,000 that was due.
    EXPECT_EQ(college.YearsReceipts, Money(3000));
    EXPECT_EQ(Journal(college),
              (std::vector<std::string>{"2030\t3,000\tAddition to account specified by cost instruction"}));
    // A spouse's account: the money stayed in the household and was not spent.
    const YearlyDataRecord& household = p.Results().CombinedYearlyData()[1];
    // The payout, the additions and the expenses of the combined results each drop by the 3,000,
    // because the money stays in a principal's own account.
    EXPECT_EQ(household.YearsNetPayout, Money(-3000));
    EXPECT_EQ(household.YearsAdditions, Money(-3000));
    EXPECT_EQ(household.YearsExpenses, Money(-3000));
    // A principal's own account receives no gift, so no estate line is written.
    EXPECT_TRUE(Estate().empty());
}

// Kid's account is outside the estate, so the cost paid into it is split between the two
// principals and counted as gifts from each.
TEST_F(MoneyMovement, CostPaidIntoAnotherPersonsAccountIsAGiftFromEachSpouse) {
    ASSET& fund = AddOpenAsset(p, "Kid's Fund", "Kid", 0);
    AddCost(fund, 10000);
    // Set so that Pat's 5,000 half brings the lifetime total to exactly 1,000,500.
    pat->TotalCumulative2001TaxActGifts = Money(995500);
    CalcContext& ctx = Ctx();

    // Of the 20,000 collected, only the 10,000 due is paid in, and each spouse's yearly bequests
    // to the fund grow by 5,000.
    EXPECT_EQ(PayInCosts(ctx, phase::PAYMANDATEDPAYMENTS, 2030, fund, Money(20000)), Money(10000));
    EXPECT_EQ(pat->GetTheCumulativeYearlyBequeaths(fund.RecipientIndex), Money(5000));
    EXPECT_EQ(sam->GetTheCumulativeYearlyBequeaths(fund.RecipientIndex), Money(5000));
    // Pat's lifetime gifts reach 1,000,500: 500 over the exclusion bears 0.35 gift tax, and the
    // total is held at 1,000,000.
    EXPECT_EQ(pat->TotalCumulative2001TaxActGifts, Money(1000000));
    // Sam starts at 0, so Sam's half stays well under the exclusion and only adds 5,000 to Sam's
    // total.
    EXPECT_EQ(sam->TotalCumulative2001TaxActGifts, Money(5000));
    // Pat's net line is 5,000 − 175 = 4,825, and the 175 is 500 × 0.35. Sam's line shows the gross
    // amount because no tax was due.
    EXPECT_EQ(Estate(),
              (std::vector<std::string>{"2030\t4,825\tNet paid to Kid's Fund from Pat, gift tax shown below",
                                        "2030\t175\tGift tax paid",
                                        "2030\t5,000\tPaid to Kid's Fund from Sam, gift tax not required"}));
    // The fund records the full 10,000, then the tax and net amount for Pat only; Sam's half, with
    // no tax, gets no separate line.
    EXPECT_EQ(Journal(fund),
              (std::vector<std::string>{"2030\t10,000\tAddition to account specified by cost instruction",
                                        "2030\t175\tTax due for contributions from Pat",
                                        "2030\t4,825\tNet contribution from Pat"}));
    // Not the household's money any more: nothing is taken off the combined results.
    EXPECT_EQ(p.Results().LastYearIndex(), 0);
}

// A start year of 2001 puts the gift before the act's lifetime count, so the result is left
// pending and the lifetime totals stay at 0.
TEST_F(MoneyMovement, CostGiftBeforeThe2001ActIsLeftPendingAndPremiumsAreCounted) {
    p.params->PlanCalculationStartYear = 2001;
    ASSET& trust = AddOpenAsset(p, "ILIT", "Pat", 0);
    // The trust is irrevocable, and the policy below is owned by it, which makes money paid into
    // the policy a premium as well as a gift.
    trust.IrrevocableTrust = true;
    INSURANCE& policy = *p.plan.Insurances.AddNewItem();
    policy.Title = "Policy";
    policy.Owner = "ILIT";
    // The insurance policy is passed where AddCost takes an Account.
    AddCost(policy, 4000);
    CalcContext& ctx = Ctx(2001);

    // Of the 9,000 collected, only the 4,000 cost is paid in, 2,000 from each spouse.
    EXPECT_EQ(PayInCosts(ctx, phase::PAYMANDATEDPAYMENTS, 2001, policy, Money(9000)), Money(4000));
    EXPECT_EQ(Estate(),
              (std::vector<std::string>{"2001\t2,000\tPaid to Policy from Pat, gift tax result pending",
                                        "2001\t2,000\tPaid to Policy from Sam, gift tax result pending"}));
    EXPECT_EQ(pat->TotalCumulative2001TaxActGifts, Money(0));
    // Paid into a policy held by an irrevocable trust, the gift also pays premiums.
    EXPECT_EQ(pat->CumulativeInsuranceBequeaths, Money(2000));
    EXPECT_EQ(pat->GetTheCumulativeYearlyPremiums(policy.RecipientIndex), Money(2000));
}

// A full calculation using the real phase order, not the single phase calls made by the fixture
// tests.
TEST(CostsInAPlan, ThePhaseOfCostsMarksAPrincipalDeadInTheYearOfLifeExpectancy) {
    EnginePlan p;
    // ROI is 0, so balances change only through payouts.
    p.params->PlanYearlyBuyingPower = Money(5000);
    p.params->YourEstimatedROI = 0;
    // Pat, the only source of payout funds, owns no account and reaches life expectancy in 2031.
    p.AddPerson("Pat", 1960, 71);
    // Sam owns the only account but is not a source of payout funds, so payouts depend on Pat
    // alone.
    p.AddPerson("Sam", 1962, 73).IsASourceOfPayoutFunds = false;
    ASSET& brokerage = p.AddAsset("Brokerage", "Sam", 100000);
    // Asks Brokerage for 5,000 of payout each year.
    AddPayout(brokerage, 5000);
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());

    // Every account asks for its costs early in the year, which counts the living principals and
    // marks Pat dead before the payouts of 2031: with no living source left they pay nothing.
    EXPECT_EQ(brokerage.YearlyData()[1].YearsNetPayout, Money(5000));
    // Index 2 is 2031, the year Pat reaches 1960 + 71, so from that year on the payout is 0.
    EXPECT_EQ(brokerage.YearlyData()[2].YearsNetPayout, Money(0));
    EXPECT_EQ(brokerage.YearlyData()[3].YearsNetPayout, Money(0));
}

// A pension cannot take costs, and the owner named for Orphan is not a person in the plan; each
// should raise one box in total.
TEST_F(MoneyMovement, ReceiversThatCannotTakeCostsAreReportedOnce) {
    PENSION& pension = *p.plan.Pensions.AddNewItem();
    pension.Title = "Pension";
    pension.Owner = "Pat";
    AddCost(pension, 1000);
    ASSET& orphan = AddOpenAsset(p, "Orphan", "Nobody", 0);
    AddCost(orphan, 1000);
    CalcContext& ctx = Ctx();

    // Both rounds call the same receivers again in the same year; the message count checked after
    // the loop shows that the repeats add no boxes.
    for (int round = 0; round < 2; ++round) {
        // The pension pays in nothing in either phase.
        EXPECT_EQ(PayInCosts(ctx, phase::COVERMANDATEDPAYMENTS, 2030, pension), Money(0));
        EXPECT_EQ(PayInCosts(ctx, phase::PAYMANDATEDPAYMENTS, 2030, pension, Money(5000)), Money(0));
        EXPECT_EQ(PayInCosts(ctx, phase::COVERMANDATEDPAYMENTS, 2030, orphan), Money(0));
    }
    ASSERT_EQ(p.host.Messages().size(), 2u);
    EXPECT_EQ(p.host.Messages()[0].text,
              "Pension Pension can not be receive cost payments. Plan results are in error.");
    EXPECT_EQ(p.host.Messages()[1].text,
              "Unable to find owner Nobody of Orphan. No payment was made. Your plan results are in error.");
}

// Surplus sent to an account outside the estate is still paid in full, and a box warns that the
// gift tax will be wrong.
TEST_F(MoneyMovement, SurplusIntoAnAccountOutsideTheEstateIsPaidWithAWarning) {
    ASSET& fund = AddOpenAsset(p, "Kid's Fund", "Kid", 0);
    CalcContext& ctx = Ctx();
    EXPECT_EQ(PayInCosts(ctx, phase::PAYSURPLUSTOACCOUNT, 2030, fund, Money(1500)), Money(1500));
    EXPECT_EQ(fund.YearsReceipts, Money(1500));
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(
        p.host.Messages()[0].text,
        "You mistakenly specified surplus IRA payout amounts to be paid to the account Kid's Fund, which is "
        "not "
        "part of your estate. Gift tax consequences can not be calculated correctly. Please change your "
        "specification to another account. Your plan results are in error.");
    // Only the last journal line is checked; it records the surplus paid in.
    EXPECT_EQ(Journal(fund).back(), "2030\t1,500\tAddition to account as per surplus payout instruction.");
}

// ---- Transfers ------------------------------------------------------------------------------

TEST_F(MoneyMovement, TransfersRunInOrderByAmountOrPercentageOfWhatRemains) {
    // Each case fixes the first transfer's amount and destination and the second transfer's
    // percent, and gives the amount expected to reach Savings.
    struct Case {
        const char* name;
        double balance;
        double firstAmount;
        float secondPercent;
        const char* firstDestination;
        double toSavings;
    };
    // In the third case, the 10,000 for Kid is not paid in this phase but still comes off the base
    // first: 50 % of 90,000 = 45,000.
    const Case cases[] = {
        // 10,000, then 50 % of the 90,000 left.
        {"amount then percentage", 100000, 10000, 0.5f, "Savings", 55000},
        // 20,000 from 15,000: all of it, and the second instruction is not handled.
        {"first takes everything", 15000, 20000, 0.5f, "Savings", 15000},
        // A transfer to a person belongs to the later phase but still takes its part first.
        {"first one is for the other phase", 100000, 10000, 0.5f, "Kid", 45000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 90);
        plan.AddPerson("Kid", 1990, 90, false);
        ASSET& brokerage = AddOpenAsset(plan, "Brokerage", "Pat", c.balance);
        ASSET& savings = AddOpenAsset(plan, "Savings", "Pat", 0);
        // Entered in the order of their priorities, which is the order they are paid in.
        AddTransfer(brokerage, c.firstDestination, c.firstAmount).Priority = 1;
        AddTransfer(brokerage, "Savings", 0, c.secondPercent).Priority = 2;
        CalcContext& ctx = ContextInYear(plan, 2030);

        // Only the accounts phase runs, so YearsTransfers counts only what went to Savings.
        PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, brokerage);
        // In the second case the first transfer empties the 15,000, so the 50 % transfer has
        // nothing left to take.
        EXPECT_EQ(brokerage.YearsTransfers, Money(c.toSavings));
        EXPECT_EQ(savings.YearsReceipts, Money(c.toSavings));
        EXPECT_TRUE(plan.host.Messages().empty());
    }
}

// With no start year or period, both transfers run in every plan year, and Savings receives in the
// same year.
TEST(TransfersInAPlan, ArePaidEveryYearAndArriveInTheSamePhase) {
    EnginePlan p;
    // ROI is 0, so the worked figures below need no growth.
    p.params->YourEstimatedROI = 0;
    // Life expectancy at 1960 + 73 = 2033 ends the plan.
    p.AddPerson("Pat", 1960, 73);  // the plan runs 2030 to 2033
    ASSET& brokerage = p.AddAsset("Brokerage", "Pat", 100000);
    ASSET& savings = p.AddAsset("Savings", "Pat", 0);
    TRANSFER& fixed = *brokerage.Transfers.AddNewItem();
    fixed.DestinationTitle = "Savings";
    fixed.TransferAmount = Money(10000);
    fixed.Priority = 1;
    TRANSFER& half = *brokerage.Transfers.AddNewItem();
    half.DestinationTitle = "Savings";
    half.TransferPercent = 0.5f;
    half.Priority = 2;
    CalcContext& ctx = p.Calculate();
    ASSERT_TRUE(ctx.CalculationIsComplete());

    // 2030: 10,000 + 50 % of 90,000; 2031: 10,000 + 50 % of 35,000; 2032: 10,000 + 50 % of 7,500.
    EXPECT_EQ(YearEndLines(brokerage)[1], "2030\t100,000\t0\t0\t0\t55,000\t0\t45,000");
    // 2031: 45,000 − 10,000 = 35,000, and half of that is 17,500, so 27,500 is transferred and
    // 17,500 is left.
    EXPECT_EQ(YearEndLines(brokerage)[2], "2031\t45,000\t0\t0\t0\t27,500\t0\t17,500");
    // 2032: 17,500 − 10,000 = 7,500, and half is 3,750, so 13,750 is transferred and 3,750 is
    // left.
    EXPECT_EQ(YearEndLines(brokerage)[3], "2032\t17,500\t0\t0\t0\t13,750\t0\t3,750");
    // Savings starts at 0 and ends 2030 at 55,000: the money arrives in the same year it leaves.
    EXPECT_EQ(YearEndLines(savings)[1], "2030\t0\t0\t55,000\t0\t0\t0\t55,000");
    // 55,000 + 27,500 + 13,750 = 96,250 by the end of 2032.
    EXPECT_EQ(savings.YearlyData()[3].YearsEndingBalance, Money(96250));
    EXPECT_TRUE(p.host.Messages().empty());
}

// Transfers are taken in increasing priority, whatever order they were entered in; equal
// priorities, and transfers never given one, keep the order of entry. Brokerage holds 10,000 in
// 2030, enough for only one of its two transfers of 10,000: the first taken gets all of it, the
// second finds nothing left.
TEST(TransfersInAPlan, AreTakenInPriorityOrderThenInTheOrderEntered) {
    // The expected results name the account that got the whole 10,000 and the first journal line
    // written for Brokerage.
    struct Case {
        const char* name;
        int fundPriority;     // Kim's Fund's transfer, entered first
        int savingsPriority;  // Savings' transfer, entered second
        double toFund;
        double toSavings;
        const char* brokerageLine;
    };
    // In the first case Savings has priority 1 and is paid first, even though it was entered
    // second. It goes to Pat's own account, so its line says "not taxed".
    const Case cases[] = {
        {"entered against their priorities", 2, 1, 0, 10000,
         "2030\t10,000\tWithdrawn and transferred to Savings, not taxed"},
        {"no priorities", 0, 0, 10000, 0, "2030\t10,000\tWithdrawn for transfer to Kim's Fund"},
        {"equal priorities", 3, 3, 10000, 0, "2030\t10,000\tWithdrawn for transfer to Kim's Fund"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan p;
        p.params->YourEstimatedROI = 0;
        // Life expectancy at 1960 + 72 ends the plan in 2032.
        p.AddPerson("Pat", 1960, 72);  // the plan runs 2030 to 2032
        p.AddPerson("Kim", 1990, 90, /*principal=*/false);
        ASSET& brokerage = p.AddAsset("Brokerage", "Pat", 10000);
        ASSET& fund = p.AddAsset("Kim's Fund", "Kim", 0);
        ASSET& savings = p.AddAsset("Savings", "Pat", 0);
        // Kim's Fund's transfer is always entered first.
        for (const auto& [destination, priority] :
             {std::pair{"Kim's Fund", c.fundPriority}, std::pair{"Savings", c.savingsPriority}}) {
            TRANSFER& t = *brokerage.Transfers.AddNewItem();
            t.DestinationTitle = destination;
            t.TransferAmount = Money(10000);
            t.TransferStartYear = 2030;
            // Start year 2030 with a limit of 1 year makes both transfers due in 2030 only.
            t.TransferPeriodLimitYears = 1;
            t.Priority = static_cast<Integer>(priority);
        }
        CalcContext& ctx = p.Calculate();
        ASSERT_TRUE(ctx.CalculationIsComplete());
        EXPECT_TRUE(p.host.Messages().empty());

        EXPECT_EQ(fund.YearlyData()[1].YearsEndingBalance, Money(c.toFund));
        EXPECT_EQ(savings.YearlyData()[1].YearsEndingBalance, Money(c.toSavings));
        // Brokerage is emptied whichever transfer wins.
        EXPECT_EQ(brokerage.YearlyData()[1].YearsEndingBalance, Money(0));
        EXPECT_EQ(Journal(brokerage)[0], c.brokerageLine);
        EXPECT_EQ(Journal(brokerage).size(), 3u);  // that line, Pat's death in 2032, the balance left
    }
}

// A plan error that stops an account's transfers comes back in both transfer phases of every
// year. Its journal line is written each time, its box shown once per account and calculation.
// Pat lives in 2030 and 2031 (transfers stop with the last principal's death in 2032).
TEST(TransfersInAPlan, AWarningThatComesBackEveryYearIsShownOncePerAccountAndCalculation) {
    // A plan-level check of how often the box is shown across calculations.
    EnginePlan p;
    p.params->YourEstimatedROI = 0;
    p.AddPerson("Pat", 1960, 72);
    // The destination exists; only the owners of the two source accounts cannot be found.
    p.AddAsset("Savings", "Pat", 0);
    ASSET& orphan = p.AddAsset("Orphan", "Nobody", 5000);
    ASSET& stray = p.AddAsset("Stray", "Nobody", 5000);
    // Each source account gets one transfer of 1,000 to Savings.
    for (ASSET* from : {&orphan, &stray}) {
        TRANSFER& t = *from->Transfers.AddNewItem();
        t.DestinationTitle = "Savings";
        t.TransferAmount = Money(1000);
    }
    const std::string orphanText =
        "Unable to find owner Nobody of Orphan. Transfers were not paid. Plan results are in error.";
    const std::string strayText =
        "Unable to find owner Nobody of Stray. Transfers were not paid. Plan results are in error.";

    // Calculate runs twice on the same plan. The boxes accumulate, so each run must add exactly
    // two, one per account.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        CalcContext& ctx = p.Calculate();
        ASSERT_TRUE(ctx.CalculationIsComplete());
        // After run 1 there are 2 boxes, and after run 2 there are 4.
        ASSERT_EQ(p.host.Messages().size(), 2u * static_cast<std::size_t>(run));
        EXPECT_EQ(p.host.Messages()[2 * (run - 1)].text, orphanText);
        EXPECT_EQ(p.host.Messages()[2 * (run - 1)].buttons & mb::ButtonMask, mb::OKCancel);
        EXPECT_EQ(p.host.Messages()[2 * (run - 1) + 1].text, strayText);
        // Two phases in each of two years.
        EXPECT_EQ(Journal(orphan), std::vector<std::string>(4, "0\t0\t" + orphanText));
        // ROI is 0 and nothing was paid, so the balance stays at 5,000.
        EXPECT_EQ(orphan.YearsEndingBalance, Money(5000));
    }
}

// Money moved between the two principals' accounts is not counted as a gift.
TEST_F(MoneyMovement, TransferBetweenTheSpousesOwnAccountsIsNotAGift) {
    ASSET& brokerage = AddOpenAsset(p, "Brokerage", "Pat", 100000);
    AddOpenAsset(p, "Sam's Savings", "Sam", 0);
    AddTransfer(brokerage, "Sam's Savings", 10000);
    CalcContext& ctx = Ctx();

    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, brokerage);
    EXPECT_EQ(
        Journal(brokerage),
        (std::vector<std::string>{"2030\t10,000\tWithdrawn and transferred to Sam's Savings, not taxed"}));
    // The account is found by its title because AddOpenAsset's return value was not kept.
    const FoundObject savings = FindObjectByTitle(p.plan, "Sam's Savings");
    EXPECT_EQ(Journal(*savings.Acct),
              (std::vector<std::string>{"2030\t10,000\tReceived money transfer from Brokerage"}));
    EXPECT_TRUE(Estate().empty());
    // Pat's lifetime gift total is unchanged.
    EXPECT_EQ(pat->TotalCumulative2001TaxActGifts, Money(0));
    // Moved within the household: taken off the combined additions and expenses.
    EXPECT_EQ(p.Results().CombinedYearlyData()[1].YearsAdditions, Money(-10000));
    EXPECT_EQ(p.Results().CombinedYearlyData()[1].YearsExpenses, Money(-10000));
}

// A transfer to a person runs only in the persons phase, and its gift tax is taken out of the
// amount sent.
TEST_F(MoneyMovement, TransferToAPersonLeavesThePlanAsAGiftWithItsGiftTax) {
    ASSET& brokerage = AddOpenAsset(p, "Brokerage", "Pat", 100000);
    AddTransfer(brokerage, "Kid", 10000);
    // 998,000 + 10,000 goes 8,000 over the lifetime exclusion, and 8,000 × 0.35 = 2,800.
    pat->TotalCumulative2001TaxActGifts = Money(998000);
    CalcContext& ctx = Ctx();

    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, brokerage);
    EXPECT_EQ(brokerage.YearsTransfers, Money(0));  // not this phase's
    // The same call in the persons phase pays the transfer.
    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOPERSONS, 2030, brokerage);

    // 8,000 over the lifetime exclusion at 0.35: 2,800 of gift tax.
    EXPECT_EQ(brokerage.YearsTransfers, Money(7200));
    // The gift tax is recorded as a tax payment of the source account.
    EXPECT_EQ(brokerage.YearsTaxPayments, Money(2800));
    // The lifetime total is held at 1,000,000, as in the cost gift above.
    EXPECT_EQ(pat->TotalCumulative2001TaxActGifts, Money(1000000));
    // Yearly bequests count the gross 10,000, while YearsTransfers counts only the net 7,200.
    EXPECT_EQ(pat->GetTheCumulativeYearlyBequeaths(kid->RecipientIndex), Money(10000));
    EXPECT_EQ(Journal(brokerage), (std::vector<std::string>{"2030\t10,000\tWithdrawn for transfer to Kid",
                                                            "2030\t2,800\tGift tax payment from Pat",
                                                            "2030\t7,200\tNet transfer to Kid"}));
    EXPECT_EQ(Estate(), (std::vector<std::string>{
                            "2030\t7,200\tNet transferred to Kid from account of Pat, gift tax shown below",
                            "2030\t2,800\tGift tax paid"}));
    // The money left the household, so nothing is added to the combined results.
    EXPECT_EQ(p.Results().LastYearIndex(), 0);
}

// Each joint owner gives half of the transfer. With no earlier gifts, neither half owes tax.
TEST_F(MoneyMovement, JointOwnersGiveHalfEach) {
    ASSET& joint = AddOpenAsset(p, "Joint", "Pat", 100000);
    joint.JointOwner = "Sam";
    AddOpenAsset(p, "Kid's Fund", "Kid", 0);
    AddTransfer(joint, "Kid's Fund", 10000);
    CalcContext& ctx = Ctx();

    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, joint);
    const FoundObject fund = FindObjectByTitle(p.plan, "Kid's Fund");
    EXPECT_EQ(fund.Acct->YearsReceipts, Money(10000));
    EXPECT_EQ(pat->GetTheCumulativeYearlyBequeaths(fund.Acct->RecipientIndex), Money(5000));
    EXPECT_EQ(sam->GetTheCumulativeYearlyBequeaths(fund.Acct->RecipientIndex), Money(5000));
    // Only Sam's total is checked; Sam started at 0, so it now equals the 5,000 half.
    EXPECT_EQ(sam->TotalCumulative2001TaxActGifts, Money(5000));
    EXPECT_EQ(Journal(joint),
              (std::vector<std::string>{"2030\t10,000\tWithdrawn for transfer to Kid's Fund"}));
    // With no tax due, the estate line names the account, not a principal, and shows the gross
    // amount.
    EXPECT_EQ(Estate(), (std::vector<std::string>{
                            "2030\t10,000\tTransferred to Kid's Fund from Joint, gift tax not required"}));
}

TEST_F(MoneyMovement, JointGiftTaxIsChargedPerGiverAndTakenOffTheTransfer) {
    ASSET& joint = AddOpenAsset(p, "Joint", "Pat", 100000);
    joint.JointOwner = "Sam";
    ASSET& fund = AddOpenAsset(p, "Kid's Fund", "Kid", 0);
    AddTransfer(joint, "Kid's Fund", 10000);
    // Pat's half: 998,000 + 5,000 = 1,003,000, which is 3,000 over.
    pat->TotalCumulative2001TaxActGifts = Money(998000);
    CalcContext& ctx = Ctx();

    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, joint);
    // Sam's half stays within the exclusion; Pat's half takes Pat 3,000 over it: 1,050 at 0.35.
    // Only the gift tax that was due gets its own line.
    EXPECT_EQ(joint.YearsTransfers, Money(8950));
    EXPECT_EQ(joint.YearsTaxPayments, Money(1050));
    EXPECT_EQ(fund.YearsReceipts, Money(8950));
    EXPECT_EQ(pat->TotalCumulative2001TaxActGifts, Money(1000000));
    EXPECT_EQ(sam->TotalCumulative2001TaxActGifts, Money(5000));
    EXPECT_EQ(Journal(joint), (std::vector<std::string>{"2030\t10,000\tWithdrawn for transfer to Kid's Fund",
                                                        "2030\t1,050\tGift tax payment from Pat",
                                                        "2030\t8,950\tNet transfer to Kid's Fund"}));
    EXPECT_EQ(Estate(), (std::vector<std::string>{
                            "2030\t8,950\tNet transferred to Kid's Fund from Joint, gift tax shown below",
                            "2030\t1,050\tGift tax paid"}));
}

// Before the act's years, a transfer to a person is paid in full, with its tax to be determined.
TEST_F(MoneyMovement, TransferGiftBeforeThe2001ActIsLeftToBeDetermined) {
    p.params->PlanCalculationStartYear = 2001;
    ASSET& brokerage = AddOpenAsset(p, "Brokerage", "Pat", 100000);
    AddTransfer(brokerage, "Kid", 4000);
    CalcContext& ctx = Ctx(2001);

    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOPERSONS, 2001, brokerage);
    EXPECT_EQ(brokerage.YearsTransfers, Money(4000));
    EXPECT_EQ(pat->GetTheCumulativeYearlyBequeaths(kid->RecipientIndex), Money(4000));
    EXPECT_EQ(pat->TotalCumulative2001TaxActGifts, Money(0));
    // With no tax computed, the withdrawal and the transfer share a single journal line.
    EXPECT_EQ(Journal(brokerage), (std::vector<std::string>{"2001\t4,000\tWithdrawn and transferred to Kid"}));
    EXPECT_EQ(Estate(), (std::vector<std::string>{
                            "2001\t4,000\tTransferred to Kid from account of Pat, gift tax to be determined"}));
}

TEST_F(MoneyMovement, RolloversBetweenTheOwnersRetirementAccounts) {
    // Born 1975, Young is 55 in 2030.
    p.AddPerson("Young", 1975, 90);  // 55: an ordinary withdrawal would be penalised
    IRA& ira = AddIra(p, "IRA", "Young", 50000);
    // The last argument true makes this account a Roth.
    IRA& roth = AddIra(p, "Roth", "Young", 0, true);
    // This option takes the conversion tax out of the amount transferred: 10,000 × 0.25 = 2,500,
    // leaving a net of 7,500.
    roth.RothIRATaxFromRothIRAOption = true;
    AddTransfer(ira, "Roth", 10000);
    CalcContext& ctx = Ctx();

    // A conversion is taxed (0.25) without the early-withdrawal penalty; the Roth receives the net.
    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, ira);
    EXPECT_EQ(ira.YearsTaxPayments, Money(2500));
    EXPECT_EQ(ira.YearsTransfers, Money(7500));
    EXPECT_EQ(Journal(ira), (std::vector<std::string>{"2030\t10,000\tWithdrawn for transfer to Roth",
                                                      "2030\t2,500\tTax payment due for withdrawal",
                                                      "2030\t7,500\tNet transfer to Roth"}));
    EXPECT_EQ(Journal(roth), (std::vector<std::string>{"2030\t7,500\tReceived money transfer from IRA"}));
}

// The Roth names Brokerage as the account that pays the conversion tax, so the IRA sends the full
// 10,000.
TEST_F(MoneyMovement, ConversionTaxCanBeChargedToAnotherAccount) {
    IRA& ira = AddIra(p, "IRA", "Pat", 50000);
    IRA& roth = AddIra(p, "Roth", "Pat", 0, true);
    roth.RothIRATaxFromSelectedAccountOption = true;
    roth.RothIRATaxSourceTitle = "Brokerage";
    ASSET& brokerage = AddOpenAsset(p, "Brokerage", "Pat", 20000);
    AddTransfer(ira, "Roth", 10000);
    CalcContext& ctx = Ctx();

    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, ira);
    EXPECT_EQ(ira.YearsTaxPayments, Money(0));
    EXPECT_EQ(ira.YearsTransfers, Money(10000));
    // Brokerage pays 10,000 × 0.25 = 2,500.
    EXPECT_EQ(brokerage.YearsTaxPayments, Money(2500));
    EXPECT_EQ(
        Journal(brokerage),
        (std::vector<std::string>{"2030\t2,500\tTax payment for a conversion rollover into a Roth account"}));
    EXPECT_EQ(Journal(ira),
              (std::vector<std::string>{"2030\t10,000\tWithdrawn and transferred to Roth, not taxed"}));

    // Without the money for the tax, the tax is not deducted and the user is told.
    brokerage.YearsStartingBalance = Money(1000);
    // Cleared so that the check below sees only this pass's payment.
    brokerage.YearsTaxPayments = Currency();
    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, ira);
    EXPECT_EQ(brokerage.YearsTaxPayments, Money(0));
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text,
              "Not enough money in Brokerage, tax not deducted. Forecast in error.");
}

// Moving Roth money into a traditional IRA is refused, and nothing is moved.
TEST_F(MoneyMovement, RothMoneyCannotRollIntoATraditionalAccount) {
    IRA& roth = AddIra(p, "Roth", "Pat", 50000, true);
    AddIra(p, "IRA", "Pat", 0);
    AddTransfer(roth, "IRA", 10000);
    CalcContext& ctx = Ctx();

    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, roth);
    EXPECT_EQ(roth.YearsTransfers, Money(0));
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text,
              "Your specified transfer from Roth to IRA in 2030 is not a valid IRA or 401(k) rollover.\r\n"
              "You can not rollover a Roth account to a non-Roth account\r\n"
              "The transfer was not paid. Plan results are in error.");
}

TEST_F(MoneyMovement, InstructionErrorsAreReportedOncePerAccountAndTransferNothing) {
    // Each case builds one faulty transfer. The message is the box expected for it.
    struct Case {
        const char* name;
        bool income;
        double amount;
        float percent;
        const char* destination;
        const char* message;
    };
    // In the "income and amount" case, TransferIncomeOnly is set together with an amount.
    const Case cases[] = {
        {"both", false, 1000, 0.1f, "Savings",
         "You have mistakenly specified a single transfer of both a percentage and an amount from Brokerage. "
         "No "
         "transfer was done."},
        {"neither", false, 0, -1, "Savings",
         "You have mistakenly specified a transfer without either a percentage or an amount from Brokerage. "
         "No "
         "transfer was done."},
        {"income and amount", true, 1000, 0, "Savings",
         "You have mistakenly specified a transfer of income and a transfer of a percentage or an amount "
         "from "
         "Brokerage. No transfer was done."},
        {"spouse", false, 1000, 0, "Sam",
         "You have mistakenly specified a spouse, Sam, to directly receive a transfer from \"Brokerage\". "
         "Instead, in "
         "order to correctly maintain the assets of this estate, please specify an account owned by this "
         "spouse to "
         "be the receiver. No transfer was done.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 90);
        plan.AddPerson("Sam", 1962, 90);
        ASSET& brokerage = AddOpenAsset(plan, "Brokerage", "Pat", 100000);
        AddOpenAsset(plan, "Savings", "Pat", 0);
        TRANSFER& t = AddTransfer(brokerage, c.destination, c.amount, c.percent);
        t.TransferIncomeOnly = c.income;
        // A valid transfer entered after the faulty one; YearsTransfers staying at 0 shows it was
        // not reached.
        AddTransfer(brokerage, "Savings", 500);  // after the faulty one: not reached
        CalcContext& ctx = ContextInYear(plan, 2030);

        PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, brokerage);
        // A second year with the same fault adds no second box, as the count of 1 shows.
        PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2031, brokerage);
        EXPECT_EQ(brokerage.YearsTransfers, Money(0));
        ASSERT_EQ(plan.host.Messages().size(), 1u);
        EXPECT_EQ(plan.host.Messages()[0].text, c.message);
    }
}

// A missing destination stops the year's transfers from the account and raises one box.
TEST_F(MoneyMovement, MissingDestinationsStopTheYearsTransfers) {
    ASSET& brokerage = AddOpenAsset(p, "Brokerage", "Pat", 100000);
    AddTransfer(brokerage, "Nowhere", 1000);
    CalcContext& ctx = Ctx();
    PayMoneyTransfers(ctx, phase::PAYMONEYTRANSFERSTOACCOUNTS, 2030, brokerage);
    EXPECT_EQ(brokerage.YearsTransfers, Money(0));
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text,
              "Unable to find destination Nowhere for transfer from Brokerage. Transfers were not paid. Plan "
              "results "
              "are in error.");

    // Delivering to an account that is missing, or whose owner has died, fails; reported once.
    ASSET& closed = AddOpenAsset(p, "Closed", "Sam", 0);
    closed.OwnerDied = true;
    // Delivering into an account whose owner has died returns false and raises a second box.
    EXPECT_FALSE(ReceiveMoneyTransfer(ctx, Money(100), "Closed", 2030, brokerage));
    // The destination that was already reported returns false, and the count of boxes stays at 2.
    EXPECT_FALSE(ReceiveMoneyTransfer(ctx, Money(100), "Nowhere", 2030, brokerage));
    ASSERT_EQ(p.host.Messages().size(), 2u);
    EXPECT_EQ(p.host.Messages()[1].text,
              "Owner of Closed died, can't do transfer from Brokerage. Your plan results are in error.");
    // The account whose owner died can still be the source; the given suffix is added to the end
    // of the receiving journal line.
    EXPECT_TRUE(ReceiveMoneyTransfer(ctx, Money(100), "Brokerage", 2030, closed, " (bequest)"));
    EXPECT_EQ(Journal(brokerage).back(), "2030\t100\tReceived money transfer from Closed (bequest)");
}

}  // namespace
}  // namespace kel::test
