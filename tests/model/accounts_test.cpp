/*
 * Tests the account model in two halves. The first half covers the start values of fresh accounts
 * and member access through the Account base. It also checks the yearly withdrawal and addition
 * totals, the wizard's outline-to-collection mapping, the journal, and the 1-based year-end record
 * array with its growth and trimming. The second half drives the entry-page rules. BeginEdit fills
 * defaults only for an untitled account, and each Confirm, Prepare or Apply call sets the option
 * flags so that the payment sits in the chosen option's amount alone. The tests that post records
 * call ResetResultRecords first, which starts the journal and sizes the yearly array.
 */
#include "model/accounts.h"

#include <gtest/gtest.h>

#include "model/editing.h"

namespace kel {
namespace {

// Builds a Currency from whole units so that expected amounts read as plain numbers.
Currency Money(std::int64_t units) { return Currency::FromWhole(units); }

// A fresh pension has no yearly array yet, shown by an upper bound of -1. Its journal counts as
// started only after ResetResultRecords.
TEST(AccountCreation, StartValues) {
    PENSION pension;
    EXPECT_EQ(pension.EffectiveIndexRate, -1.0f);
    EXPECT_EQ(pension.IndexRate, 0.0f);
    EXPECT_EQ(pension.SpecificTaxRateForThisAccount, 0.0f);
    EXPECT_EQ(pension.SingleLifeAnnuityAmount, Currency());
    EXPECT_FALSE(pension.IndexContinues);
    EXPECT_EQ(pension.Kind(), AccountKind::Pension);
    EXPECT_EQ(pension.Beneficiaries.Count(), 0);
    EXPECT_EQ(pension.UboundYearlyData(), -1);
    EXPECT_FALSE(pension.JournalStarted());
}

// Through an Account reference, As<T> yields the object only when its kind matches, else nullptr.
// The free accessors return a pointer to the member when the kind has one and nullptr for a
// pension, and writing through that pointer changes the asset itself.
TEST(AccountCreation, KindAndMembersReachedGenerically) {
    ASSET asset;
    PENSION pension;
    Account& a = asset;
    Account& p = pension;
    EXPECT_EQ(a.As<ASSET>(), &asset);
    EXPECT_EQ(a.As<IRA>(), nullptr);
    ASSERT_NE(SpecificROIOf(a), nullptr);
    *SpecificROIOf(a) = 0.07f;
    EXPECT_EQ(asset.SpecificROIForThisAccount, 0.07f);
    EXPECT_EQ(SpecificROIOf(p), nullptr);
    EXPECT_EQ(StartingValueOf(p), nullptr);
    EXPECT_EQ(InitialOwnerOf(p), nullptr);
    ASSERT_NE(InitialOwnerOf(a), nullptr);
    EXPECT_EQ(InitialOwnerOf(a), &asset.InitialOwner);
}

// Withdrawals sum tax payments, transfers and net payout: 100 + 50 + 25 = 175. Additions sum
// income and receipts: 40 + 60 = 100.
TEST(AccountTotals, AdditionsAndWithdrawals) {
    IRA ira;
    ira.YearsTaxPayments = Money(100);
    ira.YearsTransfers = Money(50);
    ira.YearsNetPayout = Money(25);
    ira.YearsIncome = Money(40);
    ira.YearsReceipts = Money(60);
    EXPECT_EQ(ira.YearsTotalWithdrawals(), Money(175));
    EXPECT_EQ(ira.YearsTotalAdditions(), Money(100));
}

// Outline index 1, and any index outside 2 to 5 such as 0 or 9, falls back to Beneficiaries.
TEST(WizardGetChildCollection, MapsOutlineIndexes) {
    ANNUITY annuity;
    EXPECT_EQ(&annuity.WizardGetChildCollection(1), &annuity.Beneficiaries);
    EXPECT_EQ(&annuity.WizardGetChildCollection(9), &annuity.Beneficiaries);
    EXPECT_EQ(&annuity.WizardGetChildCollection(0), &annuity.Beneficiaries);
    EXPECT_EQ(&annuity.WizardGetChildCollection(2), &annuity.Deposits);
    EXPECT_EQ(&annuity.WizardGetChildCollection(3), &annuity.Payins);
    EXPECT_EQ(&annuity.WizardGetChildCollection(4), &annuity.Payouts);
    EXPECT_EQ(&annuity.WizardGetChildCollection(5), &annuity.Transfers);
    CollectionBase& deposits = annuity.WizardGetChildCollection(2);
    // Adding through the base collection creates a member numbered from 1 that carries the
    // collection's type word.
    ASSERT_NE(deposits.AddNewObject(), nullptr);
    EXPECT_EQ(deposits.ItemObject(1).ObjectType, "deposit");
}

TEST(Journal, EntriesKeepTheirAmountOrNoneAndTheirKind) {
    ASSET asset;
    asset.ResetResultRecords();
    EXPECT_TRUE(asset.JournalStarted());
    asset.LogJournalEntry(2020, Money(1234), "Deposit");
    // -1 is the amount of an event that has none; a line outside any plan year is a warning.
    asset.LogJournalEntry(2021, kNotEnteredMoney, "Death of Ann, age 85");
    asset.LogJournalEntry(0, Currency(), "A warning");
    // Passing a whole JournalEntry keeps its target account name, while the three-argument form
    // leaves the target empty.
    asset.LogJournalEntry(JournalEntry{2022, JournalEvent::Movement, Money(500), "Savings", "Transfer to Savings"});
    ASSERT_EQ(asset.TransactionRecordCount, 4);
    // The three-argument form picks the kind: a real amount gives Movement, the not-entered amount
    // gives Notice with no amount, and year 0 gives Warning with its zero amount kept.
    EXPECT_EQ(asset.Journal(),
              (std::vector<JournalEntry>{{2020, JournalEvent::Movement, Money(1234), "", "Deposit"},
                                         {2021, JournalEvent::Notice, std::nullopt, "", "Death of Ann, age 85"},
                                         {0, JournalEvent::Warning, Currency(), "", "A warning"},
                                         {2022, JournalEvent::Movement, Money(500), "Savings", "Transfer to Savings"}}));

    // A trial keeps no records; a new calculation starts from nothing.
    asset.KeepResultRecords = false;
    // With KeepResultRecords off, the entry is dropped and the count stays at 4.
    asset.LogJournalEntry(2023, Money(1), "ignored");
    EXPECT_EQ(asset.TransactionRecordCount, 4);
    asset.KeepResultRecords = true;
    asset.ResetResultRecords();
    EXPECT_EQ(asset.TransactionRecordCount, 0);
    EXPECT_TRUE(asset.Journal().empty());
}

// Thirty years are posted from 2000 to 2029 so that the array must grow past its starting size of
// 20.
TEST(YearEndRecords, PostsGrowsAndTrims) {
    IRA ira;
    ira.ResetResultRecords();
    for (int year = 2000; year < 2030; ++year) {
        // The account's totals at the year end go into the record beside the graph's figures.
        ira.YearsIncome = Money(year - 1990);
        ira.YearsReceipts = Money(7);
        ira.YearsTaxPayments = Money(1);
        ira.YearsTransfers = Money(2);
        YearlyDataRecord data{
            static_cast<Integer>(year), Money(year), Money(1), Money(2), Money(3), Money(year - 4)};
        ira.PostYearEnd(data);
    }
    EXPECT_EQ(ira.YearEndRecordCount, 30);
    EXPECT_EQ(ira.UboundYearlyData(), 41);  // grew once at the 21st year, to 21 + 20
    // Records start at index 1, so 2020 is the 21st at index 21. Its last four fields are income
    // 2020 - 1990 = 30, receipts 7, tax payments 1 and transfers 2.
    EXPECT_EQ(ira.YearlyData()[21], (YearlyDataRecord{2020, Money(2020), Money(1), Money(2), Money(3), Money(2016),
                                                      Money(30), Money(7), Money(1), Money(2)}));
    EXPECT_EQ(ira.YearlyData()[30].CurrentYear, 2029);

    // Trimming shrinks the bound to the 30 records posted. The journal stays empty because nothing
    // was logged after the reset.
    ira.TrimResultRecords();
    EXPECT_EQ(ira.UboundYearlyData(), 30);
    EXPECT_TRUE(ira.Journal().empty());

    // Resetting drops the count to 0, restores the bound to 20 and blanks the kept slots.
    ira.ResetResultRecords();
    EXPECT_EQ(ira.YearEndRecordCount, 0);
    EXPECT_EQ(ira.UboundYearlyData(), 20);
    EXPECT_EQ(ira.YearlyData()[1], YearlyDataRecord{});
}

// Growing the array to 10 keeps the record at index 5. Shrinking it to 3 makes index 4 out of
// range, and a negative bound is refused with invalid_argument.
TEST(YearEndRecords, ReDimKeepsWhatFitsAndPostChecksIndex) {
    INSURANCE policy;
    policy.ReDimYearlyData(0);
    YearlyDataRecord year2005;
    year2005.CurrentYear = 2005;
    policy.PostYearlyData(5, year2005);
    policy.ReDimYearlyData(10);
    EXPECT_EQ(policy.YearlyData()[5].CurrentYear, 2005);
    policy.ReDimYearlyData(3);
    EXPECT_EQ(policy.UboundYearlyData(), 3);
    EXPECT_THROW(policy.PostYearlyData(4, YearlyDataRecord{}), std::out_of_range);
    EXPECT_THROW(policy.ReDimYearlyData(-1), std::invalid_argument);
}

// ----- Entry-page rules -----

TEST(FirstEdit, AccountDefaults) {
    // BeginEdit returns true for an untitled account and writes its entry defaults, with the rate
    // fields at -1. The option page treats a -1 index rate as not indexed.
    PENSION pension;
    EXPECT_TRUE(BeginEdit(pension));
    EXPECT_EQ(pension.IndexRate, -1.0f);
    EXPECT_TRUE(pension.IndexContinues);
    EXPECT_TRUE(pension.SingleLifeAnnuityPayoutOption);
    EXPECT_EQ(pension.SpecificTaxRateForThisAccount, -1.0f);

    ASSET asset;
    BeginEdit(asset);
    EXPECT_TRUE(asset.WithdrawalsForPlanPayoutAreUnrestricted);
    EXPECT_FALSE(asset.WithdrawalsForPlanPayoutAsSpecified);
    EXPECT_TRUE(asset.TaxNormal);
    EXPECT_EQ(asset.SpecificROIForThisAccount, -1.0f);
    EXPECT_EQ(asset.SpecificSDForThisAccountROI, -1.0f);
    EXPECT_EQ(asset.SpecificTaxRateForThisAccount, -1.0f);

    IRA ira;
    BeginEdit(ira);
    EXPECT_EQ(ira.UserSpecifiedTaxRate, -1.0f);
    EXPECT_TRUE(ira.RothIRATaxFromRothIRAOption);
    EXPECT_TRUE(ira.SingleLifeExpectancyPayoutOption);
    EXPECT_TRUE(ira.RecalculationLifeExpectancyCalculation);

    INSURANCE policy;
    BeginEdit(policy);
    EXPECT_TRUE(policy.StraightLifePolicy);
    ANNUITY annuity;
    BeginEdit(annuity);
    EXPECT_TRUE(annuity.SingleLifeAnnuityPolicy);

    // An account with a title is not new: nothing is reset.
    asset.Title = "Brokerage";
    asset.SpecificROIForThisAccount = 0.05f;
    // A titled account returns false and keeps the values already entered.
    EXPECT_FALSE(BeginEdit(asset));
    EXPECT_EQ(asset.SpecificROIForThisAccount, 0.05f);
}

// For a titled IRA, BeginEdit copies the account's tax rate into UserSpecifiedTaxRate. Because tax
// from the selected account is already chosen, the Roth tax source is left off.
TEST(IraRothRate, MarkingRothAndBackRestoresTheUsersRate) {
    IRA ira;
    ira.Title = "401k";
    ira.SpecificTaxRateForThisAccount = 0.25f;
    ira.RothIRATaxFromSelectedAccountOption = true;
    BeginEdit(ira);
    EXPECT_EQ(ira.UserSpecifiedTaxRate, 0.25f);
    EXPECT_FALSE(ira.RothIRATaxFromRothIRAOption);  // a tax source is already chosen
    // Marking the account Roth zeroes its rate, and unmarking restores the rate from
    // UserSpecifiedTaxRate.
    SetRothIRA(ira, true);
    EXPECT_EQ(ira.SpecificTaxRateForThisAccount, 0.0f);
    SetRothIRA(ira, false);
    EXPECT_EQ(ira.SpecificTaxRateForThisAccount, 0.25f);

    // Setting the rate writes both fields, so a later Roth round trip restores 0.3.
    SetIRASpecificTaxRate(ira, 0.3f);
    EXPECT_EQ(ira.SpecificTaxRateForThisAccount, 0.3f);
    EXPECT_EQ(ira.UserSpecifiedTaxRate, 0.3f);
}

// The confirm steps copy the initial owners into Owner and JointOwner, and the cost basis into
// AdjustedCostBasis.
TEST(AssetRules, OwnersCostBasisAndWithdrawalOptions) {
    ASSET asset;
    const bool wasNew = BeginEdit(asset);
    asset.InitialOwner = "Ann";
    asset.InitialJointOwner = "Bob";
    ConfirmInitialOwners(asset);
    EXPECT_EQ(asset.Owner, "Ann");
    EXPECT_EQ(asset.JointOwner, "Bob");

    asset.CostBasis = Money(5000);
    ConfirmCostBasis(asset);
    EXPECT_EQ(asset.AdjustedCostBasis, Money(5000));

    asset.IrrevocableTrust = true;
    // For a new asset marked as an irrevocable trust, withdrawals switch from unrestricted to as
    // specified.
    ApplyNewAssetWithdrawalOption(asset, wasNew);
    EXPECT_TRUE(asset.WithdrawalsForPlanPayoutAsSpecified);
    EXPECT_FALSE(asset.WithdrawalsForPlanPayoutAreUnrestricted);

    // Becoming a trust in a later edit keeps the withdrawal option.
    ASSET existing;
    existing.Title = "Savings";
    existing.WithdrawalsForPlanPayoutAreUnrestricted = true;
    // A titled asset makes BeginEdit return false, so applying the option leaves withdrawals
    // unrestricted.
    const bool existingWasNew = BeginEdit(existing);
    existing.IrrevocableTrust = true;
    ApplyNewAssetWithdrawalOption(existing, existingWasNew);
    EXPECT_TRUE(existing.WithdrawalsForPlanPayoutAreUnrestricted);
    EXPECT_FALSE(existing.WithdrawalsForPlanPayoutAsSpecified);

    existing.TaxNormalLongTerm = true;
    existing.TotalBalanceIsSpentYearly = true;
    // In this state, with long-term tax treatment set, preparing the withdrawal page clears the
    // spend-all-yearly flag. Confirming the rates page then zeroes the mid-term gain share.
    PrepareAssetWithdrawalPage(existing);
    EXPECT_FALSE(existing.TotalBalanceIsSpentYearly);
    existing.MidTermCapitalGainPercentage = 0.2f;
    ConfirmAssetRatesPage(existing);
    EXPECT_EQ(existing.MidTermCapitalGainPercentage, 0.0f);
}

// A variable annuity clears NormalAnnuity, and the amount goes to single life, the option
// BeginEdit chose.
TEST(AnnuityRules, AmountFollowsTheChosenOption) {
    ANNUITY annuity;
    BeginEdit(annuity);
    annuity.VariableAnnuity = true;
    ConfirmAnnuityFirstPage(annuity, Money(9000));
    EXPECT_FALSE(annuity.NormalAnnuity);
    EXPECT_EQ(annuity.SingleLifeAnnuityAmount, Money(9000));

    // Choosing a contingent annuitant moves the 9000 into that amount and zeroes single life.
    // AnnuityAmount then reads from the chosen option.
    ConfirmAnnuityIncomeOption(annuity, AnnuityOption::ContingentAnnuitant, Money(9000));
    EXPECT_TRUE(annuity.ContingentAnnuitantPolicy);
    EXPECT_FALSE(annuity.SingleLifeAnnuityPolicy);
    EXPECT_EQ(annuity.ContingentAnnuitantLifeAnnuityAmount, Money(9000));
    EXPECT_EQ(annuity.SingleLifeAnnuityAmount, Currency());
    EXPECT_EQ(AnnuityAmount(annuity), Money(9000));

    annuity.TermCertainAnnuityPolicy = true;  // term certain wins when flags disagree
    ConfirmAnnuityFirstPage(annuity, Money(7000));
    // Term certain takes the 7000, and the contingent amount it displaced is zeroed.
    EXPECT_EQ(annuity.TermCertainAmount, Money(7000));
    EXPECT_EQ(annuity.ContingentAnnuitantLifeAnnuityAmount, Currency());
}

// Holds the three amounts a pension can carry, in whole units.
struct PensionAmounts {
    std::int64_t single, term, contingent;
};

// Checks all three amounts, so a copy left in the wrong field also fails.
void ExpectAmounts(const PENSION& p, PensionAmounts expected) {
    EXPECT_EQ(p.SingleLifeAnnuityAmount, Money(expected.single));
    EXPECT_EQ(p.TermCertainAmount, Money(expected.term));
    EXPECT_EQ(p.ContingentAnnuitantLifeAnnuityAmount, Money(expected.contingent));
}

TEST(PensionRules, SingleLifeToSocialSecurity) {
    PENSION p;
    BeginEdit(p);
    // The Pension kind with the default single-life option puts the 12000 into single life only.
    ConfirmPensionFirstPage(p, PensionKind::Pension, Money(12000));
    ExpectAmounts(p, {12000, 0, 0});
    p.Title = "Pension";
    p.SpecificTaxRateForThisAccount = 0.2f;

    // Switching to Social Security moves the amount to the contingent annuitant option, flips the
    // option flags and resets the tax rate to -1. Preparing the Social Security page then turns
    // indexing on.
    ConfirmPensionFirstPage(p, PensionKind::SocialSecurity, Money(12000));
    ExpectAmounts(p, {0, 0, 12000});
    EXPECT_TRUE(p.SocialSecurityBenefit);
    EXPECT_TRUE(p.ContingentAnnuitantPayoutOption);
    EXPECT_FALSE(p.SingleLifeAnnuityPayoutOption);
    EXPECT_EQ(p.SpecificTaxRateForThisAccount, -1.0f);
    PrepareSocialSecurityPage(p);
    EXPECT_TRUE(p.IndexContinues);
}

TEST(PensionRules, SocialSecurityBackToPension) {
    PENSION p;
    p.SocialSecurityBenefit = true;
    p.ContingentAnnuitantPayoutOption = true;
    p.IndexRate = 0.02f;
    p.IndexContinues = true;
    // Leaving Social Security resets the index rate to -1 and turns off continued indexing and the
    // contingent option. Single life takes the 8000.
    ConfirmPensionFirstPage(p, PensionKind::Pension, Money(8000));
    EXPECT_FALSE(p.SocialSecurityBenefit);
    EXPECT_EQ(p.IndexRate, -1.0f);
    EXPECT_FALSE(p.IndexContinues);
    EXPECT_FALSE(p.ContingentAnnuitantPayoutOption);
    EXPECT_TRUE(p.SingleLifeAnnuityPayoutOption);
    ExpectAmounts(p, {8000, 0, 0});
}

TEST(PensionRules, OtherIncomeInAndOut) {
    PENSION p;
    p.TermCertainPayoutOption = true;
    p.TermCertainAmount = Money(3000);
    p.IndexRate = 0.03f;
    p.SpecificTaxRateForThisAccount = 0.15f;
    // Other income clears the term-certain payout flag yet holds the payment in TermCertainAmount.
    // It also resets both the index rate and the tax rate to -1.
    ConfirmPensionFirstPage(p, PensionKind::OtherIncome, Money(5000));
    EXPECT_TRUE(p.OtherIncome);
    EXPECT_FALSE(p.TermCertainPayoutOption);
    EXPECT_EQ(p.IndexRate, -1.0f);
    EXPECT_EQ(p.SpecificTaxRateForThisAccount, -1.0f);
    ExpectAmounts(p, {0, 5000, 0});

    // Staying other income keeps a rate entered meanwhile.
    p.SpecificTaxRateForThisAccount = 0.1f;
    // Confirming the same kind again keeps the rate and only replaces the amount.
    ConfirmPensionFirstPage(p, PensionKind::OtherIncome, Money(5500));
    EXPECT_EQ(p.SpecificTaxRateForThisAccount, 0.1f);
    ExpectAmounts(p, {0, 5500, 0});

    // Leaving other income: single life takes the payment, and it is held in one amount only.
    ConfirmPensionFirstPage(p, PensionKind::Pension, Money(6000));
    EXPECT_FALSE(p.OtherIncome);
    EXPECT_TRUE(p.SingleLifeAnnuityPayoutOption);
    EXPECT_EQ(p.SpecificTaxRateForThisAccount, -1.0f);
    ExpectAmounts(p, {6000, 0, 0});
}

// The option page takes the option, the index rate, whether indexing continues and the amount.
// Continuing holds only when indexed and not term certain: with -1 or with term certain it ends up
// off even though true is passed.
TEST(PensionRules, OptionPage) {
    PENSION p;
    BeginEdit(p);
    ConfirmPensionOptionPage(p, PensionOption::ContingentAnnuitant, 0.02f, true, Money(10000));
    EXPECT_TRUE(p.ContingentAnnuitantPayoutOption);
    EXPECT_FALSE(p.SingleLifeAnnuityPayoutOption);
    EXPECT_TRUE(p.IndexContinues);
    ExpectAmounts(p, {0, 0, 10000});
    // PensionPaymentAmount reads the amount of whichever option is chosen.
    EXPECT_EQ(PensionPaymentAmount(p), Money(10000));

    ConfirmPensionOptionPage(p, PensionOption::ContingentAnnuitant, -1.0f, true, Money(10000));
    EXPECT_FALSE(p.IndexContinues);  // not indexed

    ConfirmPensionOptionPage(p, PensionOption::TermCertain, 0.02f, true, Money(11000));
    EXPECT_FALSE(p.IndexContinues);
    ExpectAmounts(p, {0, 11000, 0});
}

}  // namespace
}  // namespace kel
