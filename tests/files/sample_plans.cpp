/*
 * Builds two complete sample plans, a couple holding every kind of account and a single owner, for
 * tests to save and read back. Small helpers append a person, an account or an account's child
 * record and fill in its fields. Each child copies its account's Title as ParentTitle at the
 * moment it is added, so an account's Title must be set before its children are. Accounts refer to
 * each other only by title: in transfer destinations, beneficiary names, the surplus destination
 * and the Roth tax source. These strings must therefore match the titles exactly, and the tests
 * also depend on the counts and order of the items built here.
 */
#include "sample_plans.h"

#include "core/currency.h"
#include "core/dates.h"

namespace kel::testing {

namespace {

Currency Money(std::int64_t whole) { return Currency::FromWhole(whole); }

// principal sets both IsASpouse and IsASourceOfPayoutFunds, so the sample spouses have both flags
// set and their heirs neither.
PERSON& AddPerson(Plan& plan, const char* title, Date birth, Integer lifeExpectancy, bool principal,
                  Integer principalCount, const char* description, Single expensesReduction) {
    PERSON& p = *plan.Persons.AddNewItem();
    p.Title = title;
    p.BirthDate = birth;
    p.LifeExpectancy = lifeExpectancy;
    p.IsASpouse = principal;
    p.IsASourceOfPayoutFunds = principal;
    p.Description = description;
    p.PrincipalCount = principalCount;
    p.ExpensesReductionRate = expensesReduction;
    return p;
}

// ParentTitle is copied from account.Title now, so renaming the account later leaves this record
// holding the old title. The amount defaults to a zero Currency.
void AddBeneficiary(Account& account, const char* name, bool spousal, Integer priority, Single percent,
                    Currency amount = Currency()) {
    BENEFICIARY& b = *account.Beneficiaries.AddNewItem();
    b.BeneficiaryName = name;
    b.Spousal = spousal;
    b.AllocationPriority = priority;
    b.BeneficiaryPercent = percent;
    b.BeneficiaryAmount = amount;
    b.ParentTitle = account.Title;
}

// The sample plans pass kNotEnteredRate as the percent together with a fixed amount.
void AddTransfer(Account& account, const char* destination, Integer priority, Single percent, Currency amount,
                 Integer start, Integer years, const char* description) {
    TRANSFER& t = *account.Transfers.AddNewItem();
    t.DestinationTitle = destination;
    t.Priority = priority;
    t.TransferPercent = percent;
    t.TransferAmount = amount;
    t.TransferStartYear = start;
    t.TransferPeriodLimitYears = years;
    t.ParentTitle = account.Title;
    t.Description = description;
}

void AddDeposit(Account& account, Currency amount, Integer start, Integer years, const char* description) {
    DEPOSIT& d = *account.Deposits.AddNewItem();
    d.DepositAmount = amount;
    d.DepositStartYear = start;
    d.DepositPeriodYears = years;
    d.ParentTitle = account.Title;
    d.Description = description;
}

// A cost is stored as a PAYIN in the account's Payins.
void AddCost(Account& account, Currency amount, Integer start, Integer years, const char* description) {
    PAYIN& c = *account.Payins.AddNewItem();
    c.PayinAmount = amount;
    c.PayinStartYear = start;
    c.PayinPeriodYears = years;
    c.ParentTitle = account.Title;
    c.Description = description;
}

// A withdrawal is stored as a PAYOUT in the account's Payouts.
void AddWithdrawal(Account& account, Currency amount, Integer start, Integer years, const char* description) {
    PAYOUT& w = *account.Payouts.AddNewItem();
    w.PayoutAmount = amount;
    w.PayoutStartYear = start;
    w.PayoutPeriodYears = years;
    w.ParentTitle = account.Title;
    w.Description = description;
}

// Sets both the initial and the current owners because reading a saved asset copies the initial
// owners over the current ones, so a built plan already matches one read back. The three account
// rates start as kNotEnteredRate, and callers override the ones they need.
ASSET& AddAsset(Plan& plan, const char* title, const char* owner, const char* jointOwner, Currency value) {
    ASSET& a = *plan.Assets.AddNewItem();
    a.Title = title;
    a.InitialOwner = owner;
    a.InitialJointOwner = jointOwner;
    a.Owner = owner;
    a.JointOwner = jointOwner;
    a.StartingValue = value;
    a.WithdrawalsForPlanPayoutAreUnrestricted = true;
    a.TaxNormal = true;
    a.SpecificROIForThisAccount = kNotEnteredRate;
    a.SpecificSDForThisAccountROI = kNotEnteredRate;
    a.SpecificTaxRateForThisAccount = kNotEnteredRate;
    return a;
}

// A Roth account gets a tax rate of 0.0 while the others keep kNotEnteredRate. Every IRA starts
// with the Roth-tax-from-Roth option and single life expectancy with recalculation, and callers
// clear these when they pick another option.
IRA& AddIra(Plan& plan, const char* title, const char* owner, Currency value, bool roth) {
    IRA& i = *plan.IRAs.AddNewItem();
    i.Title = title;
    i.Owner = owner;
    i.StartingValue = value;
    i.RothIRA = roth;
    i.RothIRATaxFromRothIRAOption = true;
    i.SingleLifeExpectancyPayoutOption = true;
    i.RecalculationLifeExpectancyCalculation = true;
    i.SpecificROIForThisAccount = kNotEnteredRate;
    i.SpecificSDForThisAccountROI = kNotEnteredRate;
    i.SpecificTaxRateForThisAccount = roth ? 0.0f : kNotEnteredRate;
    i.UserSpecifiedTaxRate = kNotEnteredRate;
    return i;
}

// A survivor share of 0 is a benefit that ends with its owner: a single life payout.
PENSION& AddSocialSecurity(Plan& plan, const char* title, const char* owner, Integer start, Currency yearly,
                           Single survivorShare) {
    PENSION& p = *plan.Pensions.AddNewItem();
    p.Title = title;
    p.Owner = owner;
    p.PensionStartYear = start;
    p.SocialSecurityBenefit = true;
    // Any share above zero picks the contingent annuitant option, with yearly as that amount; zero
    // or below picks single life with yearly as the single life amount.
    if (survivorShare > 0) {
        p.ContingentAnnuitantPayoutOption = true;
        p.ContingentAnnuitantLifeAnnuityAmount = yearly;
        p.ContingentBeneficiaryPercentage = survivorShare;
    } else {
        p.SingleLifeAnnuityPayoutOption = true;
        p.SingleLifeAnnuityAmount = yearly;
    }
    p.IndexRate = kNotEnteredRate;  // indexed by the plan's cost-of-living adjustment
    p.IndexContinues = true;
    p.SpecificTaxRateForThisAccount = kNotEnteredRate;
    return p;
}

}  // namespace

// Builds one parameters item, 4 persons, 1 annuity, 4 assets, 1 policy, 3 IRAs and 3 pensions.
// PlanArchive.EveryClassSurvivesAWriteAndARead expects exactly these counts and reads items by
// their 1-based position, so adding or reordering items here changes what it checks.
void BuildCouplePlan(Plan& plan) {
    Parameters& params = *plan.ParametersCollection.AddNewItem();
    params.Title = "Robert & Linda Hartwell - retirement and estate plan";
    params.PlanYearlyBuyingPower = Money(96000);
    params.PlanCalculationStartYear = 2026;
    params.PlanPayoutStartYear = 2026;
    params.CostOfLivingAdjustment = 0.03f;
    params.YourEstimatedROI = 0.055f;
    params.YourFederalTaxRate = 0.18f;
    params.YourStateTaxRate = 0.045f;
    params.YourStateOfResidence = "Ohio";
    // Must equal the brokerage asset's title below.
    params.SurplusPayoutDestinationTitle = "Joint Brokerage Account";
    params.ROIsd = 0.12f;
    params.COLAsd = 0.01f;
    params.Seed = 123;
    // Seed, Trials, ROIsd and COLAsd are among the fields a 1.0.120 parameters record lacks, so
    // nonzero values here make any loss of them in a round trip visible.
    params.Trials = 1000;

    AddPerson(plan, "Robert Hartwell", Date::FromYmd(1958, 4, 12), 88, true, 0, "Retired civil engineer",
              0.3f);
    AddPerson(plan, "Linda Hartwell", Date::FromYmd(1960, 9, 23), 92, true, 1, "Retired high-school teacher",
              0.3f);
    // The two non-principals; their titles are reused as beneficiary names on most accounts.
    AddPerson(plan, "Emily Hartwell", Date::FromYmd(1986, 2, 5), 90, false, 2, "Daughter", 0);
    AddPerson(plan, "Michael Hartwell", Date::FromYmd(1989, 7, 19), 88, false, 2, "Son", 0);

    // An immediate annuity bought at retirement, paying for both lives.
    ANNUITY& annuity = *plan.Annuities.AddNewItem();
    annuity.Title = "Lifetime Income Annuity";
    // Both owners are set together, for the same reason as in AddAsset.
    annuity.InitialOwner = annuity.Owner = "Robert Hartwell";
    annuity.StartingValue = Money(150000);
    annuity.StartingContributionValue = Money(120000);
    annuity.AnnuityCommencementYear = 2027;
    annuity.NormalAnnuity = true;
    annuity.ContingentAnnuitantPolicy = true;
    annuity.ContingentAnnuitantLifeAnnuityAmount = Money(9600);
    annuity.ContingentBeneficiaryPercentage = 0.5f;
    annuity.SpecificROIForThisAccount = 0.04f;
    annuity.SpecificSDForThisAccountROI = kNotEnteredRate;
    annuity.SpecificTaxRateForThisAccount = kNotEnteredRate;
    AddBeneficiary(annuity, "Linda Hartwell", true, 1, 1.0f);
    AddBeneficiary(annuity, "Emily Hartwell", false, 2, 1.0f);

    ASSET& brokerage =
        AddAsset(plan, "Joint Brokerage Account", "Robert Hartwell", "Linda Hartwell", Money(420000));
    brokerage.TaxNormal = false;
    brokerage.TaxNormalLongTerm = true;
    // Both cost bases match, as the reader would set AdjustedCostBasis from CostBasis.
    brokerage.CostBasis = brokerage.AdjustedCostBasis = Money(285000);
    brokerage.SpecificTaxRateForThisAccount = 0.15f;  // the long-term gain rate
    // Joint ownership passes the account to the survivor; the heirs receive it after the second death.
    AddBeneficiary(brokerage, "Emily Hartwell", false, 1, 0.5f);
    AddBeneficiary(brokerage, "Michael Hartwell", false, 2, 1.0f);
    // The destination is the trust added below; only its title string is stored here, so the order
    // of creation does not matter, but the spelling does.
    AddTransfer(brokerage, "Hartwell Irrevocable Life Insurance Trust", 1, kNotEnteredRate, Money(18000),
                2026, 10, "Yearly gift for the policy premium");

    ASSET& savings = AddAsset(plan, "Savings Account", "Robert Hartwell", "Linda Hartwell", Money(60000));
    savings.SpecificROIForThisAccount = 0.025f;
    AddCost(savings, Money(14400), 2026, 8, "Home mortgage");
    AddDeposit(savings, Money(180000), 2028, 1, "Sale of the rental condominium");
    AddBeneficiary(savings, "Emily Hartwell", false, 1, 0.5f);
    AddBeneficiary(savings, "Michael Hartwell", false, 2, 1.0f);

    ASSET& livingTrust =
        AddAsset(plan, "Hartwell Family Living Trust", "Robert Hartwell", "Linda Hartwell", Money(350000));
    livingTrust.JointTrustConverting = true;
    livingTrust.LongTermCapitalGainPercentage = 0.4f;
    AddBeneficiary(livingTrust, "Emily Hartwell", false, 1, 0.5f);
    AddBeneficiary(livingTrust, "Michael Hartwell", false, 2, 1.0f);

    // Held by a child as trustee: the trust outlives both insured spouses and receives the benefit.
    ASSET& ilit =
        AddAsset(plan, "Hartwell Irrevocable Life Insurance Trust", "Emily Hartwell", "", Money(0));
    ilit.IrrevocableTrust = true;
    // Replaces AddAsset's unrestricted default with withdrawals as specified.
    ilit.WithdrawalsForPlanPayoutAreUnrestricted = false;
    ilit.WithdrawalsForPlanPayoutAsSpecified = true;
    // The gift arrives net of the capital-gain tax on selling brokerage shares; the premium fits in it.
    AddTransfer(ilit, "Survivorship Life Policy", 1, kNotEnteredRate, Money(15000), 2026, 10,
                "Policy premium");
    AddBeneficiary(ilit, "Emily Hartwell", false, 1, 0.5f);
    AddBeneficiary(ilit, "Michael Hartwell", false, 2, 1.0f);

    INSURANCE& policy = *plan.Insurances.AddNewItem();
    policy.Title = "Survivorship Life Policy";
    policy.Owner = "Hartwell Irrevocable Life Insurance Trust";
    policy.InsuredPerson = "Robert Hartwell";
    policy.JointInsuredPerson = "Linda Hartwell";
    policy.BenefitAmount = Money(1000000);
    policy.SecondToDiePolicy = true;
    policy.SpecificROIForThisAccount = kNotEnteredRate;
    policy.SpecificSDForThisAccountROI = kNotEnteredRate;
    policy.SpecificTaxRateForThisAccount = kNotEnteredRate;
    AddBeneficiary(policy, "Hartwell Irrevocable Life Insurance Trust", false, 1, 1.0f);

    IRA& robertIra = AddIra(plan, "Robert's Rollover IRA", "Robert Hartwell", Money(680000), false);
    // Replaces AddIra's single life default with the joint option.
    robertIra.SingleLifeExpectancyPayoutOption = false;
    robertIra.JointLifeExpectancyWithSpouseOption = true;
    // A spousal rollover into Linda's own account, untaxed.
    AddBeneficiary(robertIra, "Linda's 403(b)", true, 1, 1.0f);

    IRA& lindaRoth = AddIra(plan, "Linda's Roth IRA", "Linda Hartwell", Money(145000), true);
    AddWithdrawal(lindaRoth, Money(6000), 2026, 5, "Travel fund");
    AddBeneficiary(lindaRoth, "Emily Hartwell", false, 1, 0.5f);
    AddBeneficiary(lindaRoth, "Michael Hartwell", false, 2, 1.0f);

    // This title is the one Robert's IRA names as its beneficiary, so the two strings must stay
    // equal.
    IRA& linda403b = AddIra(plan, "Linda's 403(b)", "Linda Hartwell", Money(210000), false);
    linda403b.SpecificROIForThisAccount = 0.045f;
    AddTransfer(linda403b, "Linda's Roth IRA", 1, kNotEnteredRate, Money(25000), 2026, 4, "Roth conversion");
    AddBeneficiary(linda403b, "Emily Hartwell", false, 1, 0.5f);
    // The second beneficiary of the third IRA, which the archive test reads as
    // IRAs.Item(3).Beneficiaries.Item(2).
    AddBeneficiary(linda403b, "Michael Hartwell", false, 2, 1.0f);

    // A widow keeps the larger of the two benefits: Linda's own 26,400 plus 12,000 of Robert's 38,400
    // (31.25 %) brings her to his amount. Robert's benefit is the larger, so Linda's leaves no survivor.
    PENSION& robertSS =
        AddSocialSecurity(plan, "Robert's Social Security", "Robert Hartwell", 2026, Money(38400), 0.3125f);
    AddBeneficiary(robertSS, "Linda Hartwell", true, 1, 1.0f);
    AddSocialSecurity(plan, "Linda's Social Security", "Linda Hartwell", 2027, Money(26400), 0);

    // Unlike the Social Security entries, this pension has its own 0.02 index rate instead of
    // kNotEnteredRate and no SocialSecurityBenefit flag.
    PENSION& pension = *plan.Pensions.AddNewItem();
    pension.Title = "Linda's Teacher Pension";
    pension.Owner = "Linda Hartwell";
    pension.PensionStartYear = 2026;
    pension.ContingentAnnuitantPayoutOption = true;
    pension.ContingentAnnuitantLifeAnnuityAmount = Money(42000);
    pension.ContingentBeneficiaryPercentage = 0.5f;
    pension.IndexRate = 0.02f;
    pension.IndexContinues = true;
    pension.SpecificTaxRateForThisAccount = kNotEnteredRate;
    AddBeneficiary(pension, "Robert Hartwell", true, 1, 1.0f);
}

// A smaller plan with no annuity or insurance policy: one parameters item, 2 persons, 2 assets, 2
// IRAs and one pension.
void BuildSinglePlan(Plan& plan) {
    Parameters& params = *plan.ParametersCollection.AddNewItem();
    params.Title = "Margaret Olsen - retirement plan";
    params.PlanYearlyBuyingPower = Money(46000);
    params.PlanCalculationStartYear = 2026;
    params.PlanPayoutStartYear = 2026;
    params.CostOfLivingAdjustment = 0.028f;
    params.YourEstimatedROI = 0.05f;
    params.YourFederalTaxRate = 0.12f;
    params.YourStateTaxRate = 0;
    params.YourStateOfResidence = "Florida";
    params.SurplusPayoutDestinationTitle = "Brokerage Account";
    params.ROIsd = 0.1f;
    params.COLAsd = 0.008f;
    params.Seed = 2026;
    params.Trials = 500;

    AddPerson(plan, "Margaret Olsen", Date::FromYmd(1961, 11, 30), 90, true, 0, "Widowed, retired nurse", 0);
    AddPerson(plan, "David Olsen", Date::FromYmd(1990, 3, 8), 85, false, 1, "Nephew and heir", 0);

    ASSET& brokerage = AddAsset(plan, "Brokerage Account", "Margaret Olsen", "", Money(180000));
    brokerage.LongTermCapitalGainPercentage = 0.4f;
    brokerage.ShortfallPayoutRank = 0;
    AddBeneficiary(brokerage, "David Olsen", false, 1, 1.0f);

    ASSET& bank = AddAsset(plan, "Bank Savings", "Margaret Olsen", "", Money(35000));
    bank.SpecificROIForThisAccount = 0.02f;
    AddCost(bank, Money(4800), 2026, 20, "Condominium fees");
    AddBeneficiary(bank, "David Olsen", false, 1, 1.0f);

    IRA& k401 = AddIra(plan, "Margaret's 401(k)", "Margaret Olsen", Money(390000), false);
    AddTransfer(k401, "Margaret's Roth IRA", 1, kNotEnteredRate, Money(20000), 2026, 5, "Roth conversion");
    AddBeneficiary(k401, "David Olsen", false, 1, 1.0f);

    IRA& roth = AddIra(plan, "Margaret's Roth IRA", "Margaret Olsen", Money(40000), true);
    // Clears the Roth option AddIra set, so only the selected-account option is on. The source
    // title must match the bank asset's title exactly.
    roth.RothIRATaxFromRothIRAOption = false;
    roth.RothIRATaxFromSelectedAccountOption = true;
    roth.RothIRATaxSourceTitle = "Bank Savings";
    AddWithdrawal(roth, Money(3000), 2030, 3, "New car");
    AddBeneficiary(roth, "David Olsen", false, 1, 1.0f);

    // A share of 0 gives a single life benefit with no survivor amount, starting two years after
    // the plan's payout start.
    AddSocialSecurity(plan, "Margaret's Social Security", "Margaret Olsen", 2028, Money(27600), 0);
}

}  // namespace kel::testing
