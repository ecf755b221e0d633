/*
 * Builds the plans the simulation tests run, either by loading a plan file from the source tree or
 * by filling an EnginePlan in code. The loader picks the XML reader or the archive reader from the
 * file name and reports failures through the error string. The builders set parameters on the
 * EnginePlan and add people and accounts to it without clearing anything, so each is meant for a
 * fresh EnginePlan. Items refer to one another by title: beneficiaries, transfers and payins store
 * their account's title, and destinations name another account's title.
 */
#include "montecarlo/trial_plans.h"

#include "files/archive.h"
#include "files/plan_archive.h"
#include "files/xml_plan.h"
#include "model/accounts.h"

namespace kel::test {

namespace {

// Appends a beneficiary row to any account type and fills it in. ParentTitle is copied from the
// account's title at call time, so retitling the account afterwards leaves the row pointing at the
// old title.
void AddBeneficiary(Account& account, const std::string& name, bool spousal, Integer priority,
                    Single percent) {
    BENEFICIARY& b = *account.Beneficiaries.AddNewItem();
    b.BeneficiaryName = name;
    b.Spousal = spousal;
    b.AllocationPriority = priority;
    b.BeneficiaryPercent = percent;
    b.ParentTitle = account.Title;
}

}  // namespace

// The relative path is joined to KEL_SOURCE_DIR with a slash, so "samples/couple.kel" resolves
// inside the source tree whatever the working directory.
bool LoadSourcePlan(const std::string& relativePath, Plan& plan, std::string& error) {
    const std::string path = std::string(KEL_SOURCE_DIR) + "/" + relativePath;
    if (IsXmlFileName(path)) return LoadPlanFromXmlFile(plan, path, &error);
    ArchiveValue archive;
    // The && means a file that cannot be read is never handed to LoadPlanArchive, and error then
    // holds the read failure's message rather than a conversion message.
    return ReadArchiveFile(archive, path, &error) && LoadPlanArchive(plan, archive, &error);
}

void BuildShortPlan(EnginePlan& ep) {
    ep.params->YourFederalTaxRate = 0;
    ep.params->YourEstimatedROI = 0;
    ep.params->CostOfLivingAdjustment = 0;
    ep.params->PlanYearlyBuyingPower = Money(10000);
    // A fixed seed and three trials keep the spending search repeatable. The spending tests expect
    // funded counts of 3 or 0 because of this trial count.
    ep.params->Seed = 123;
    ep.params->Trials = 3;
    ep.AddPerson("Pat", 1960, 74);
}

void BuildChildrenDieEarlyPlan(EnginePlan& ep) {
    ep.params->PlanYearlyBuyingPower = Money(40000);
    ep.params->CostOfLivingAdjustment = 0.03f;
    ep.params->ROIsd = 0.1f;
    ep.params->COLAsd = 0.01f;
    ep.AddPerson("Pat", 1965, 85);
    ep.AddPerson("Chris", 1967, 87);
    ep.AddPerson("Sam", 2020, 12, /*principal=*/false);
    ep.AddPerson("Alex", 2022, 12, /*principal=*/false);
    // The asset starts in Pat's name with Chris as joint owner. Sam and Alex are both named on it,
    // with different allocation priorities.
    ASSET& savings = ep.AddAsset("Family Savings", "Pat", 600000);
    savings.InitialJointOwner = "Chris";
    AddBeneficiary(savings, "Sam", false, 1, 0.5f);
    AddBeneficiary(savings, "Alex", false, 2, 1.0f);
    ASSET& samFund = ep.AddAsset("Sam College Fund", "Sam", 20000);
    samFund.WithdrawalsForPlanPayoutAreUnrestricted = false;
    AddBeneficiary(samFund, "Pat", false, 1, 1.0f);
    ASSET& alexFund = ep.AddAsset("Alex College Fund", "Alex", 15000);
    alexFund.WithdrawalsForPlanPayoutAreUnrestricted = false;
    AddBeneficiary(alexFund, "Chris", false, 1, 1.0f);
}

void BuildMixedAccountsPlan(EnginePlan& ep) {
    Parameters& p = *ep.params;
    p.PlanYearlyBuyingPower = Money(70000);
    p.PlanPayoutStartYear = 2034;
    p.CostOfLivingAdjustment = 0.025f;
    p.YourStateTaxRate = 0.04f;
    p.ROIsd = 0.15f;
    p.COLAsd = 0.015f;
    // This must match the title of the asset added below, "Joint Trust". Renaming either one
    // breaks the link.
    p.SurplusPayoutDestinationTitle = "Joint Trust";
    ep.AddPerson("Dana", 1966, 84);
    ep.AddPerson("Lee", 1969, 90);
    ep.AddPerson("Robin", 1995, 85, /*principal=*/false);

    ASSET& trust = ep.AddAsset("Joint Trust", "Dana", 350000);
    trust.InitialJointOwner = "Lee";
    trust.JointTrustConverting = true;
    AddBeneficiary(trust, "Robin", false, 1, 1.0f);

    ASSET& growth = ep.AddAsset("Growth Fund", "Lee", 200000);
    growth.TaxNormal = false;
    growth.TaxNormalLongTerm = true;
    growth.CostBasis = Money(120000);
    growth.SpecificROIForThisAccount = 0.07f;
    growth.SpecificSDForThisAccountROI = 0.2f;
    AddBeneficiary(growth, "Robin", false, 1, 1.0f);
    TRANSFER& t = *growth.Transfers.AddNewItem();
    // The transfer finds its destination by title, so this must equal the trust's title above.
    t.DestinationTitle = "Joint Trust";
    t.TransferAmount = Money(5000);
    t.TransferStartYear = 2031;
    t.TransferPeriodLimitYears = 6;
    // Ties the transfer row back to its source account, growth, by title, as AddBeneficiary does
    // for beneficiaries.
    t.ParentTitle = growth.Title;

    ASSET& robinFund = ep.AddAsset("Robin Fund", "Robin", 10000);
    robinFund.WithdrawalsForPlanPayoutAreUnrestricted = false;
    PAYIN& gift = *robinFund.Payins.AddNewItem();
    gift.PayinAmount = Money(3000);
    gift.PayinStartYear = 2030;
    gift.PayinPeriodYears = 10;
    gift.ParentTitle = robinFund.Title;

    IRA& ira = *ep.plan.IRAs.AddNewItem();
    ira.Title = "Dana IRA";
    ira.Owner = "Dana";
    ira.StartingValue = Money(400000);
    ira.SingleLifeExpectancyPayoutOption = true;
    ira.RecalculationLifeExpectancyCalculation = true;
    ira.SpecificROIForThisAccount = -1;
    ira.SpecificSDForThisAccountROI = -1;
    ira.SpecificTaxRateForThisAccount = -1;
    AddBeneficiary(ira, "Lee", true, 1, 1.0f);

    PENSION& ss = *ep.plan.Pensions.AddNewItem();
    ss.Title = "Lee Social Security";
    ss.Owner = "Lee";
    ss.PensionStartYear = 2036;
    ss.SocialSecurityBenefit = true;
    ss.SingleLifeAnnuityPayoutOption = true;
    ss.SingleLifeAnnuityAmount = Money(24000);
    ss.IndexRate = -1;
    ss.SpecificTaxRateForThisAccount = -1;

    ANNUITY& annuity = *ep.plan.Annuities.AddNewItem();
    annuity.Title = "Variable Annuity";
    annuity.InitialOwner = annuity.Owner = "Dana";
    // The annuity starts at 80,000 with 60,000 of it recorded as contributions, and a further
    // 4,000 premium is paid in each year from 2030 to 2034.
    annuity.StartingValue = Money(80000);
    annuity.StartingContributionValue = Money(60000);
    annuity.VariableAnnuity = true;
    annuity.AnnuityCommencementYear = 2038;
    annuity.SpecificROIForThisAccount = -1;
    annuity.SpecificSDForThisAccountROI = -1;
    annuity.SpecificTaxRateForThisAccount = -1;
    AddBeneficiary(annuity, "Lee", true, 1, 1.0f);
    PAYIN& premium = *annuity.Payins.AddNewItem();
    premium.PayinAmount = Money(4000);
    premium.PayinStartYear = 2030;
    premium.PayinPeriodYears = 5;
    premium.ParentTitle = annuity.Title;
}

}  // namespace kel::test
