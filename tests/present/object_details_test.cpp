/*
 * Tests PrintDetails and PrintedInstructions. PrintDetails turns one plan object into an
 * ObjectDetails, which holds a heading and a list of "Caption:  value" lines. PrintedInstructions
 * lists an account's child instructions in the order they are printed. Each test builds a Plan,
 * adds objects through the collections' AddNewItem, sets fields, and compares either the whole
 * list of lines or chosen entries. Together the tests pin down which lines appear only under
 * conditions: a rate of -1 is not entered and usually hides its line, flags choose captions and
 * headings, money prints rounded to whole units with thousands separators, and rates print as
 * percents.
 */
#include "present/object_details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/plan.h"

namespace kel {
namespace {

using Items = std::vector<std::string>;

// Builds a Currency from a plain number of whole units, so fractional amounts can test rounding.
Currency Money(double units) { return Currency::FromDouble(units); }

// An asset as the entry pages leave it when nothing optional was entered.
ASSET& PlainAsset(Plan& plan) {
    // The asset is added to the plan, so each call adds another asset.
    ASSET& a = *plan.Assets.AddNewItem();
    a.Title = "Savings";
    a.InitialOwner = "Ann";
    a.Owner = "Ann";
    a.StartingValue = Money(800000);
    // The fraction is dropped when printed: 650,000.4 shows as 650,000.
    a.CostBasis = Money(650000.4);
    // -1 means no rate was entered, so the three account-specific lines are left out.
    a.SpecificROIForThisAccount = -1;
    a.SpecificSDForThisAccountROI = -1;
    a.SpecificTaxRateForThisAccount = -1;
    a.ShortfallPayoutRank = 2;
    return a;
}

TEST(ObjectDetails, ParametersPrintTheirTitleAndTheWorkbookSaysParameters) {
    Plan plan;
    Parameters& p = *plan.ParametersCollection.AddNewItem();
    p.Title = "Our Retirement";
    // 60,000.49 prints as 60,000.
    p.PlanYearlyBuyingPower = Money(60000.49);
    p.PlanCalculationStartYear = 2024;
    p.PlanPayoutStartYear = 2026;
    p.CostOfLivingAdjustment = 0.03f;
    // 0.0725 prints as 7.25%, so fractional percents keep their digits.
    p.YourEstimatedROI = 0.0725f;
    p.YourFederalTaxRate = 0.2f;
    // A rate of 0 is still printed, as 0%.
    p.YourStateTaxRate = 0;
    p.TaxAct2001RescindedAtSunsetYear = true;
    // The seed and trials are set but not printed, because neither standard deviation is above 0.
    p.Seed = 7;
    p.Trials = 500;

    const Items expected = {
        "Desired Buying Power (After Taxes):  60,000",
        "The Calculation Start Year:  2024",
        "Retirement Payout Start Year:  2026",
        "Cost Of Living Adjustment Percentage:  3%",
        "Earnings Rate For All Accounts:  7.25%",
        "Effective Federal Tax Rate:  20%",
        "Effective State Tax Rate:  0%",
        "Tax Relief Act of 2001 Rescinded in 2011: True",
        "Tax Relief Act of 2003 Rescinded in 2008: False",
    };
    const ObjectDetails printed = PrintDetails(plan, p);
    EXPECT_EQ(printed.Heading, "The Forecast Parameters For Our Retirement");
    // No destination and no spread: neither the destination nor the simulation settings appear.
    EXPECT_EQ(printed.Items, expected);

    // The third argument gives the short workbook heading and leaves the lines unchanged.
    const ObjectDetails sheet = PrintDetails(plan, p, true);
    EXPECT_EQ(sheet.Heading, "Parameters");
    EXPECT_EQ(sheet.Items, expected);
}

TEST(ObjectDetails, ParametersShowTheDestinationAndTheSimulationOnlyWhenTheyMatter) {
    Plan plan;
    Parameters& p = *plan.ParametersCollection.AddNewItem();
    p.SurplusPayoutDestinationTitle = "Savings";
    p.COLAsd = 0.01f;  // one spread above 0 is enough
    p.Seed = 123;
    p.Trials = 1000;
    const Items items = PrintDetails(plan, p).Items;
    // The nine base lines, then the destination, then four simulation lines.
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items[9], "Surplus Payout Destination Account:  Savings");
    // Once either spread is above 0, both spreads are listed, even the one at 0.
    EXPECT_EQ(items[10], "ROI Standard Deviation:  0%");
    EXPECT_EQ(items[11], "COLA Standard Deviation:  1%");
    EXPECT_EQ(items[12], "Random Number Seed:  123");
    EXPECT_EQ(items[13], "Number Of Trials:  1000");
}

// Current law has no sunset switches: the details name the law and leave them out.
TEST(ObjectDetails, ParametersUnderCurrentLawNameTheLawWithoutTheSunsetSwitches) {
    Plan plan;
    Parameters& p = *plan.ParametersCollection.AddNewItem();
    p.Law = TaxLaw::Current;
    p.TaxAct2001RescindedAtSunsetYear = true;
    const Items items = PrintDetails(plan, p).Items;
    // The two sunset lines are replaced by one Tax Law line: 9 − 2 + 1 = 8.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[7], "Tax Law:  Current law");
}

TEST(ObjectDetails, PersonShowsTheBirthDateAsMonthDayYear) {
    Plan plan;
    PERSON& p = *plan.Persons.AddNewItem();
    p.Title = "Ann";
    // The date prints with an abbreviated month and no commas.
    p.BirthDate = Date::FromYmd(1950, 1, 5);
    p.LifeExpectancy = 88;
    // The spouse flag is printed under the caption for a principal.
    p.IsASpouse = true;
    p.ExpensesReductionRate = 0.3f;
    p.Description = "Wife";
    const ObjectDetails d = PrintDetails(plan, p);
    EXPECT_EQ(d.Heading, "Person Details");
    EXPECT_EQ(d.Items, (Items{"Person's Name:  Ann", "Birth Date:  Jan 5 1950", "Age At End Of Life Expectancy:  88",
                              "This Person Is A Principal:  True", "Is A Source Of Expense Funds:  False",
                              "At Death, Reduce Total Retirement Expenses By:  30%", "Description:  Wife"}));
}

TEST(ObjectDetails, PlainAssetNamesItsTrustAndTaxChoicesAndSkipsWhatWasNotEntered) {
    Plan plan;
    ASSET& a = PlainAsset(plan);
    a.WithdrawalsForPlanPayoutAreUnrestricted = true;
    a.TaxNormal = true;
    const ObjectDetails d = PrintDetails(plan, a);
    // With no trust flag set, the asset prints a "Not A Trust" line.
    EXPECT_EQ(d.Heading, "Asset Details");
    EXPECT_EQ(d.Items, (Items{"Asset Account's Title:  Savings", "Owner:  Ann", "Starting Value:  800,000",
                              "Cost Basis:  650,000", "Not A Trust:  True", "Withdrawals Are Unrestricted:  True",
                              "Tax Normal:  True", "Shortfall Withdrawal Rank:  2"}));
}

TEST(ObjectDetails, AssetOptionalItemsAppearUnderTheirConditions) {
    Plan plan;
    ASSET& a = PlainAsset(plan);
    a.InitialJointOwner = "Bob";
    a.Owner = "Bob";  // the calculation passed it on; the entered owner is what is printed
    a.IrrevocableTrust = true;
    // Irrevocable trust is also set, but only the joint trust line appears.
    a.JointTrustConverting = true;  // the first trust kind that is set wins
    a.TotalBalanceIsSpentYearly = true;
    // When both exemptions are set, they merge into a single Federal And State line.
    a.TaxExemptFed = true;
    a.TaxExemptState = true;
    a.SpecificROIForThisAccount = 0.06f;
    // The account's own spread is printed because its own rate is set.
    a.SpecificSDForThisAccountROI = 0.12f;
    a.SpecificTaxRateForThisAccount = 0.15f;
    a.LongTermCapitalGainPercentage = 0.5f;
    EXPECT_EQ(PrintDetails(plan, a).Items,
              (Items{"Asset Account's Title:  Savings", "Owner:  Ann", "Joint Owner:  Bob", "Starting Value:  800,000",
                     "Cost Basis:  650,000", "Joint Trust Converting To Family Trust:  True",
                     "Total Balance Is Used Up Yearly:  True", "Tax Exempt Federal And State:  True",
                     "Specific Earnings Percentage Rate:  6%", "Specific Earnings Rate Standard Deviation:  12%",
                     "Specific Income Tax Rate:  15%", "% Of Income As Long-term Capital Gain:  50%",
                     "Shortfall Withdrawal Rank:  2"}));

    // Without its own rate the account has no spread of its own to show either.
    a.SpecificROIForThisAccount = -1;
    a.JointTrustConverting = false;
    a.TaxExemptFed = false;
    // The rate and spread lines are both gone, which moves the remaining lines up.
    const Items items = PrintDetails(plan, a).Items;
    // With the joint trust cleared, the irrevocable trust line takes its place.
    EXPECT_EQ(items[5], "Irrevocable Trust:  True");
    // With only the state exemption left, the merged line becomes a state-only line.
    EXPECT_EQ(items[7], "Tax Exempt State:  True");
    EXPECT_EQ(items[8], "Specific Income Tax Rate:  15%");
}

TEST(ObjectDetails, RothIraThatStartsEmptySaysWhoPaysTheConversionTax) {
    Plan plan;
    IRA& a = *plan.IRAs.AddNewItem();
    a.Title = "Roth";
    a.Owner = "Bob";
    a.RothIRA = true;
    a.RothIRATaxFromSelectedAccountOption = true;
    a.RothIRATaxSourceTitle = "Savings";
    a.SpecificROIForThisAccount = -1;
    a.ShortfallPayoutRank = 1;
    EXPECT_EQ(PrintDetails(plan, a).Heading, "IRA-401k Details");
    // A zero starting value prints as "0". It also brings in the conversion-tax heading and the
    // chosen payer.
    EXPECT_EQ(PrintDetails(plan, a).Items,
              (Items{"IRA-401k Title:  Roth", "Owner:  Bob", "Starting Value:  0", "This is a Roth IRA-401k account:  True",
                     "If any IRA-401k conversion rollover tax due:", "Pay from the account: Savings",
                     "Shortfall Withdrawal Rank:  1"}));

    // With money in it from the start there was no conversion to pay for.
    a.StartingValue = Money(1);
    // The two conversion lines drop out, leaving five.
    EXPECT_EQ(PrintDetails(plan, a).Items.size(), 5u);
    a.StartingValue = Money(0);
    // Each payer option has its own sentence in the same position.
    a.RothIRATaxFromSelectedAccountOption = false;
    a.RothIRATaxFromOtherSourceOption = true;
    EXPECT_EQ(PrintDetails(plan, a).Items[5], "Pay from outside source, no accounts reduced.");
    a.RothIRATaxFromOtherSourceOption = false;
    a.RothIRATaxFromRothIRAOption = true;
    EXPECT_EQ(PrintDetails(plan, a).Items[5], "Pay from rolled-over IRA-401k amount.");
}

TEST(ObjectDetails, PensionKindsEachUseTheirOwnCaptions) {
    Plan plan;
    PENSION& p = *plan.Pensions.AddNewItem();
    p.Title = "Work";
    p.Owner = "Ann";
    p.PensionStartYear = 2027;
    p.SpecificTaxRateForThisAccount = -1;

    p.SingleLifeAnnuityPayoutOption = true;
    p.SingleLifeAnnuityAmount = Money(24000);
    // -1 hides the index line for an ordinary pension.
    p.IndexRate = -1;
    EXPECT_EQ(PrintDetails(plan, p).Heading, "Pension Details");
    EXPECT_EQ(PrintDetails(plan, p).Items,
              (Items{"Pension's Title:  Work", "Owner:  Ann", "Pension Start Year:  2027",
                     "Single Life Pension Option:  True", "Pension Amount:  24,000"}));

    // An index of 0 is shown, but its continuation only for a rate above 0.
    p.IndexRate = 0;
    // With the rate at 0, the continuation flag is not printed.
    EXPECT_EQ(PrintDetails(plan, p).Items.back(), "Index Rate:  0%");
    p.IndexRate = 0.02f;
    p.IndexContinues = true;
    p.SpecificTaxRateForThisAccount = 0.1f;
    const Items indexed = PrintDetails(plan, p).Items;
    // The index line, then its continuation, then the tax rate follow the amount.
    ASSERT_EQ(indexed.size(), 8u);
    EXPECT_EQ(indexed[5], "Index Rate:  2%");
    EXPECT_EQ(indexed[6], "Index Continues:  True");
    EXPECT_EQ(indexed[7], "Specific Income Tax Rate:  10%");

    // Term certain lists its period before the amount.
    p.SingleLifeAnnuityPayoutOption = false;
    p.TermCertainPayoutOption = true;
    p.TermCertainPeriod = 15;
    p.TermCertainAmount = Money(12000);
    p.IndexRate = -1;
    p.SpecificTaxRateForThisAccount = -1;
    EXPECT_EQ(PrintDetails(plan, p).Items,
              (Items{"Pension's Title:  Work", "Owner:  Ann", "Pension Start Year:  2027",
                     "Term Certain Pension Option:  True", "Term Certain Period:  15", "Pension Amount:  12,000"}));

    // The contingent option shows no period even though one is still set. Its survivor share
    // follows the amount.
    p.TermCertainPayoutOption = false;
    p.ContingentAnnuitantPayoutOption = true;
    p.ContingentAnnuitantLifeAnnuityAmount = Money(20000);
    p.ContingentBeneficiaryPercentage = 0.5f;
    EXPECT_EQ(PrintDetails(plan, p).Items,
              (Items{"Pension's Title:  Work", "Owner:  Ann", "Pension Start Year:  2027",
                     "Contingent Annuitant Pension Option:  True", "Pension Amount:  20,000",
                     "Contingent Beneficiary Percentage:  50%"}));
}

TEST(ObjectDetails, SocialSecurityFollowsThePlanCostOfLivingWithoutARateOfItsOwn) {
    Plan plan;
    PENSION& p = *plan.Pensions.AddNewItem();
    p.Title = "SS Ann";
    p.Owner = "Ann";
    p.PensionStartYear = 2030;
    // As a social security benefit the same fields get benefit captions, and the flag is also
    // printed as its own line.
    p.SocialSecurityBenefit = true;
    p.ContingentAnnuitantPayoutOption = true;
    p.ContingentAnnuitantLifeAnnuityAmount = Money(18000);
    p.ContingentBeneficiaryPercentage = 1.0f;
    p.IndexRate = -1;
    p.IndexContinues = true;
    p.SpecificTaxRateForThisAccount = -1;
    // For social security, an index rate of -1 is printed as following the plan's COLA rather than
    // hidden, and the continuation shows without a rate.
    EXPECT_EQ(PrintDetails(plan, p).Items,
              (Items{"Pension's Title:  SS Ann", "Owner:  Ann", "Pension Start Year:  2030",
                     "Social Security Benefit:  True", "Benefit Amount:  18,000", "Survivor Benefit Percentage:  100%",
                     "This Is A Social Security Benefit:  True", "Index Rate:  = Parameter's COLA",
                     "Index Continues:  True"}));
    p.IndexRate = 0.025f;
    EXPECT_EQ(PrintDetails(plan, p).Items[7], "Index Rate:  2.5%");
}

TEST(ObjectDetails, OtherIncomeShowsItsPeriodEmptyWhenNotEntered) {
    Plan plan;
    PENSION& p = *plan.Pensions.AddNewItem();
    p.Title = "Rent";
    p.Owner = "Bob";
    // The other-income flag switches to the plainer captions and heading below.
    p.OtherIncome = true;
    p.PensionStartYear = 2025;
    p.TermCertainAmount = Money(9600);
    p.SpecificTaxRateForThisAccount = 0.25f;
    const ObjectDetails d = PrintDetails(plan, p);
    EXPECT_EQ(d.Heading, "Other Income Details");
    // The period line stays, with an empty value, when no period was entered. The amount comes
    // from the term-certain amount.
    EXPECT_EQ(d.Items, (Items{"Title:  Rent", "Owner:  Bob", "Payment Start Year:  2025", "Payment Period:  ",
                              "Payment Amount:  9,600", "Specific Income Tax Rate:  25%"}));
    p.TermCertainPeriod = 10;
    EXPECT_EQ(PrintDetails(plan, p).Items[3], "Payment Period:  10");
}

TEST(ObjectDetails, AnnuityShowsItsOnePolicy) {
    Plan plan;
    ANNUITY& a = *plan.Annuities.AddNewItem();
    a.Title = "Annuity";
    a.InitialOwner = "Ann";
    a.StartingValue = Money(100000);
    a.StartingContributionValue = Money(80000);
    a.AnnuityCommencementYear = 2030;
    a.TermCertainAnnuityPolicy = true;
    a.TermCertainPeriod = 10;
    a.TermCertainAmount = Money(11500.5);  // halves go away from zero
    a.SpecificROIForThisAccount = 0.04f;
    // The account has its own rate but no spread, so only the rate line appears.
    a.SpecificSDForThisAccountROI = -1;
    a.SpecificTaxRateForThisAccount = -1;
    a.ShortfallPayoutRank = 3;
    const ObjectDetails d = PrintDetails(plan, a);
    EXPECT_EQ(d.Heading, "Annuity Details");
    // The variable-annuity line is printed as False here, although no field of it was set in this
    // test.
    EXPECT_EQ(d.Items, (Items{"Annuity's Title:  Annuity", "Owner:  Ann", "Starting Value:  100,000",
                              "Starting Value Of Your Contribution:  80,000", "Annuity Commencement Year:  2030",
                              "This Is A Variable Annuity:  False", "Term Certain Annuity Policy:  True",
                              "Term Certain Period:  10", "Term Certain Amount:  11,501",
                              "Specific Earnings Percentage Rate:  4%", "Shortfall Withdrawal Rank:  3"}));
}

TEST(ObjectDetails, SecondToDiePolicyNamesBothInsured) {
    Plan plan;
    INSURANCE& a = *plan.Insurances.AddNewItem();
    a.Title = "Life";
    a.Owner = "Trust";
    a.InsuredPerson = "Ann";
    a.JointInsuredPerson = "Bob";
    a.SecondToDiePolicy = true;
    a.BenefitAmount = Money(1000000);
    a.SpecificROIForThisAccount = -1;
    const ObjectDetails d = PrintDetails(plan, a);
    EXPECT_EQ(d.Heading, "Insurance Details");
    // Second-to-die adds the joint insured person after the insured person.
    EXPECT_EQ(d.Items, (Items{"Insurance Policy's Title:  Life", "Owner:  Trust", "Insured Person:  Ann",
                              "Joint Insured Person:  Bob", "Benefit Amount:  1,000,000", "Second To Die Policy:  True"}));
    a.SecondToDiePolicy = false;
    a.VariablePolicy = true;
    a.PresentValue = Money(25000);
    const Items items = PrintDetails(plan, a).Items;
    // Without second-to-die the joint insured line is dropped, though the name is still set. The
    // variable policy brings its present value.
    EXPECT_EQ(items, (Items{"Insurance Policy's Title:  Life", "Owner:  Trust", "Insured Person:  Ann",
                            "Benefit Amount:  1,000,000", "Variable Policy:  True",
                            "Present Value Of Variable Policy:  25,000"}));
}

TEST(ObjectDetails, InstructionsShowTheirYearsAndSharesOnlyWhenEntered) {
    Plan plan;
    ASSET& a = PlainAsset(plan);
    DEPOSIT& dep = *a.Deposits.AddNewItem();
    dep.DepositAmount = Money(5000);
    dep.DepositStartYear = 2025;
    EXPECT_EQ(PrintDetails(plan, dep).Heading, "Deposit Details");
    // Only the two fields set here are printed.
    EXPECT_EQ(PrintDetails(plan, dep).Items, (Items{"Deposit Amount:  5,000", "Deposit Start Year:  2025"}));

    PAYIN& cost = *a.Payins.AddNewItem();
    cost.PayinAmount = Money(1200);
    cost.PayinPeriodYears = 5;
    EXPECT_EQ(PrintDetails(plan, cost).Heading, "Cost Details");
    // A cost prints its period in years after its amount.
    EXPECT_EQ(PrintDetails(plan, cost).Items, (Items{"Amount Of Cost:  1,200", "Cost Period Years:  5"}));

    PAYOUT& out = *a.Payouts.AddNewItem();
    out.PayoutIncomeOnly = true;
    EXPECT_EQ(PrintDetails(plan, out).Heading, "Withdrawal Details");
    // A withdrawal with no amount still prints its amount, as 0.
    EXPECT_EQ(PrintDetails(plan, out).Items, (Items{"Amount To Withdraw:  0", "Withdraw Income Only:  True"}));

    TRANSFER& t = *a.Transfers.AddNewItem();
    t.DestinationTitle = "Roth";
    t.Priority = 1;
    t.TransferPercent = 0.1f;
    t.TransferAmount = Money(2000);
    t.TransferStartYear = 2026;
    t.TransferPeriodLimitYears = 3;
    EXPECT_EQ(PrintDetails(plan, t).Heading, "Transfer Details");
    // Every transfer line is printed, and 0.1 shows as 10%.
    EXPECT_EQ(PrintDetails(plan, t).Items,
              (Items{"Destination Title:  Roth", "Destination Is A Spousal Account:  False", "Transfer Income Only:  False",
                     "Transfer Priority:  1", "Transfer Percentage:  10%", "Transfer Amount:  2,000",
                     "Transfer Start Year:  2026", "Transfer Period Years:  3"}));

    BENEFICIARY& b = *a.Beneficiaries.AddNewItem();
    b.BeneficiaryName = "Bob";
    b.Spousal = true;
    b.BeneficiaryPercent = 1.0f;
    EXPECT_EQ(PrintDetails(plan, b).Heading, "Beneficiary Details");
    // A spouse beneficiary with 1.0 prints 100%.
    EXPECT_EQ(PrintDetails(plan, b).Items,
              (Items{"Beneficiary Name:  Bob", "Beneficiary Is A Spouse:  True", "Beneficiary's Percentage:  100%"}));
}

TEST(ObjectDetails, InstructionsArePrintedBeneficiariesFirstAndDepositsLast) {
    Plan plan;
    ASSET& a = PlainAsset(plan);
    const PlanObject* deposit = a.Deposits.AddNewItem();
    const PlanObject* transfer = a.Transfers.AddNewItem();
    const PlanObject* payout = a.Payouts.AddNewItem();
    const PlanObject* cost1 = a.Payins.AddNewItem();
    const PlanObject* cost2 = a.Payins.AddNewItem();
    const PlanObject* heir = a.Beneficiaries.AddNewItem();
    // The order is beneficiaries, costs, withdrawals, transfers, deposits, the reverse of the
    // order they were added in. The two costs keep the order in which they were added.
    EXPECT_EQ(PrintedInstructions(a), (std::vector<const PlanObject*>{heir, cost1, cost2, payout, transfer, deposit}));
    // A second, freshly added asset has no instructions, so the list is empty.
    EXPECT_TRUE(PrintedInstructions(PlainAsset(plan)).empty());
}

}  // namespace
}  // namespace kel
