// The shipped sample plans: written by this program's own writer from the builders in
// sample_plans.cpp. To write them again after changing a builder, run
//   test_files --gtest_also_run_disabled_tests --gtest_filter='*WriteSamplePlans'
#include <gtest/gtest.h>

#include "files/plan_archive.h"
#include "files/xml_plan.h"
#include "model/registry.h"
#include "sample_plans.h"
#include "temp_dir.h"

namespace kel {
namespace {

using testing::TempDir;

struct Sample {
    const char* name;
    void (*build)(Plan&);
};
const Sample kSamples[] = {{"couple", testing::BuildCouplePlan}, {"single", testing::BuildSinglePlan}};

std::filesystem::path SamplePath(const Sample& s, const char* extension) {
    return std::filesystem::path(KEL_SOURCE_DIR) / "samples" / (std::string(s.name) + extension);
}

std::string ArchiveTextOf(const Plan& plan) {
    std::string t;
    EXPECT_TRUE(ArchiveToText(BuildPlanArchive(plan), t));
    return t;
}

// Opens a sample as the Open command does: classify, read, check the version, load.
void OpenSample(const Sample& s, Plan& plan) {
    ScriptedHost host;
    std::string text, error;
    ASSERT_EQ(ReadPlanFileText(host, SamplePath(s, ".kel"), text), kPlanFileArchive);
    ArchiveValue archive;
    ASSERT_TRUE(ReadArchiveFile(archive, SamplePath(s, ".kel"), &error)) << error;
    ASSERT_TRUE(CheckArchiveVersion(host, archive, std::string(s.name) + ".kel"));
    plan.ParametersCollection.AddNewItem();
    ASSERT_TRUE(LoadPlanArchive(plan, archive, &error)) << error;
    EXPECT_TRUE(host.Messages().empty());
}

TEST(SamplePlans, DISABLED_WriteSamplePlans) {
    for (const Sample& s : kSamples) {
        Plan plan;
        s.build(plan);
        std::string error;
        ASSERT_TRUE(WriteArchiveFile(BuildPlanArchive(plan), SamplePath(s, ".kel"), &error)) << error;
        ASSERT_TRUE(SavePlanAsXML(plan, SamplePath(s, ".xml"), &error)) << error;
    }
}

TEST(SamplePlans, ShippedFilesMatchTheirBuilders) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.name);
        Plan plan;
        s.build(plan);
        std::string bytes;
        ASSERT_TRUE(EncodeArchive(BuildPlanArchive(plan), bytes));
        EXPECT_EQ(testing::ReadBytes(SamplePath(s, ".kel")), bytes);
        EXPECT_EQ(testing::ReadBytes(SamplePath(s, ".xml")), PlanToXmlText(plan));
    }
}

TEST(SamplePlans, ReadThenWriteGivesTheSameBytes) {
    TempDir dir;
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.name);
        Plan plan;
        OpenSample(s, plan);
        const auto copy = dir / (std::string(s.name) + ".kel");
        std::string error;
        ASSERT_TRUE(WriteArchiveFile(BuildPlanArchive(plan), copy, &error)) << error;
        EXPECT_EQ(testing::ReadBytes(copy), testing::ReadBytes(SamplePath(s, ".kel")));
    }
}

TEST(SamplePlans, TheXmlBesideEachPlanImportsToTheSamePlan) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.name);
        Plan fromFile;
        OpenSample(s, fromFile);
        Plan fromXml;
        std::string error;
        ASSERT_TRUE(LoadPlanFromXmlFile(fromXml, SamplePath(s, ".xml"), &error)) << error;
        EXPECT_EQ(ArchiveTextOf(fromXml), ArchiveTextOf(fromFile));

        // Open refuses the export.
        ScriptedHost host;
        std::string text;
        EXPECT_EQ(ReadPlanFileText(host, SamplePath(s, ".xml"), text), kPlanFileXml);
    }
}

TEST(SamplePlans, TheCoupleHoldsWhatItDescribes) {
    Plan plan;
    OpenSample(kSamples[0], plan);
    const Parameters& p = *plan.Params();
    EXPECT_EQ(p.PlanCalculationStartYear, 2026);
    EXPECT_EQ(p.PlanYearlyBuyingPower, Currency::FromWhole(96000));
    EXPECT_EQ(p.CostOfLivingAdjustment, 0.03f);

    ASSERT_EQ(plan.Persons.Count(), 4);
    EXPECT_EQ(plan.Persons.Item(1).Title, "Robert Hartwell");
    EXPECT_EQ(plan.Persons.Item(1).BirthDate.Year(), 1958);
    EXPECT_EQ(plan.Persons.Item(2).BirthDate, Date::FromYmd(1960, 9, 23));
    EXPECT_TRUE(plan.Persons.Item(2).IsASpouse);
    EXPECT_FALSE(plan.Persons.Item(3).IsASpouse);

    ASSERT_EQ(plan.Annuities.Count(), 1);
    ASSERT_EQ(plan.Assets.Count(), 4);
    EXPECT_TRUE(plan.Assets.Item(3).JointTrustConverting);
    EXPECT_TRUE(plan.Assets.Item(4).IrrevocableTrust);
    ASSERT_EQ(plan.Insurances.Count(), 1);
    EXPECT_TRUE(plan.Insurances.Item(1).SecondToDiePolicy);
    EXPECT_EQ(plan.Insurances.Item(1).Owner, "Hartwell Irrevocable Life Insurance Trust");
    ASSERT_EQ(plan.IRAs.Count(), 3);
    EXPECT_TRUE(plan.IRAs.Item(2).RothIRA);
    ASSERT_EQ(plan.Pensions.Count(), 3);
    EXPECT_TRUE(plan.Pensions.Item(1).SocialSecurityBenefit);
    EXPECT_FALSE(plan.Pensions.Item(3).SocialSecurityBenefit);

    int deposits = 0, costs = 0, withdrawals = 0, transfers = 0, beneficiaries = 0;
    plan.ForEachAccount([&](const Account& a) {
        deposits += a.Deposits.Count();
        costs += a.Payins.Count();
        withdrawals += a.Payouts.Count();
        transfers += a.Transfers.Count();
        beneficiaries += a.Beneficiaries.Count();
        for (const BENEFICIARY& b : a.Beneficiaries) EXPECT_EQ(b.ParentTitle, a.Title);
    });
    EXPECT_EQ(deposits, 1);
    EXPECT_EQ(costs, 1);
    EXPECT_EQ(withdrawals, 1);
    EXPECT_EQ(transfers, 3);
    // Annuity 2; assets 2 + 2 + 2 + 2; policy 1; IRAs 1 + 2 + 2; pensions 1 + 0 + 1.
    EXPECT_EQ(beneficiaries, 18);
}

// What a calculation needs of the couple's plan so that it runs without reporting plan mistakes.
TEST(SamplePlans, TheCoupleNamesItsBeneficiariesAsTheCalculationExpects) {
    Plan plan;
    OpenSample(kSamples[0], plan);

    // Robert dies first: his IRA rolls over, spousal and untaxed, into an IRA that Linda owns.
    const IRA& robertIra = plan.IRAs.Item(1);
    ASSERT_EQ(robertIra.Beneficiaries.Count(), 1);
    const BENEFICIARY& rollover = robertIra.Beneficiaries.Item(1);
    EXPECT_TRUE(rollover.Spousal);
    const FoundObject target = FindObjectByTitle(plan, rollover.BeneficiaryName);
    ASSERT_TRUE(target.IsAccount());
    EXPECT_EQ(target.Acct->Kind(), AccountKind::Ira);
    EXPECT_EQ(target.Acct->Owner, "Linda Hartwell");

    // The trust that receives the benefit at the second death is held by somebody who outlives both.
    const ASSET& ilit = plan.Assets.Item(4);
    EXPECT_EQ(ilit.InitialOwner, "Emily Hartwell");
    EXPECT_FALSE(plan.Persons.Item(3).IsASpouse);
    const PERSON& trustee = plan.Persons.Item(3);
    const PERSON& linda = plan.Persons.Item(2);
    EXPECT_EQ(trustee.Title, ilit.InitialOwner);
    EXPECT_GT(trustee.BirthDate.Year() + trustee.LifeExpectancy, linda.BirthDate.Year() + linda.LifeExpectancy);

    // Survivor benefits: Linda's own 26,400 plus 31.25 % of Robert's 38,400 make his 38,400; her own
    // benefit ends with her, and survivor options name a spousal first beneficiary.
    const PENSION& robertSS = plan.Pensions.Item(1);
    EXPECT_FLOAT_EQ(robertSS.ContingentBeneficiaryPercentage, 0.3125f);
    ASSERT_EQ(robertSS.Beneficiaries.Count(), 1);
    EXPECT_EQ(robertSS.Beneficiaries.Item(1).BeneficiaryName, "Linda Hartwell");
    EXPECT_TRUE(robertSS.Beneficiaries.Item(1).Spousal);
    EXPECT_TRUE(plan.Pensions.Item(2).SingleLifeAnnuityPayoutOption);
    EXPECT_TRUE(plan.Pensions.Item(2).Beneficiaries.Empty());
    ASSERT_EQ(plan.Pensions.Item(3).Beneficiaries.Count(), 1);
    EXPECT_TRUE(plan.Pensions.Item(3).Beneficiaries.Item(1).Spousal);

    // Accounts that pay death benefits never name a spouse in person, and their last beneficiary
    // takes all that is left, so nothing stays behind.
    plan.ForEachAccount([&](const Account& a) {
        if (a.Kind() == AccountKind::Pension || a.Kind() == AccountKind::Annuity || a.Beneficiaries.Empty())
            return;
        SCOPED_TRACE(a.Title);
        for (const BENEFICIARY& b : a.Beneficiaries) {
            const FoundObject named = FindObjectByTitle(plan, b.BeneficiaryName);
            ASSERT_TRUE(named.Found());
            EXPECT_FALSE(named.IsPerson() && named.Person->IsASpouse);
        }
        EXPECT_EQ(a.Beneficiaries.Item(a.Beneficiaries.Count()).BeneficiaryPercent, 1.0f);
    });
}

TEST(SamplePlans, TheSingleHoldsWhatItDescribes) {
    Plan plan;
    OpenSample(kSamples[1], plan);
    ASSERT_EQ(plan.Persons.Count(), 2);
    EXPECT_TRUE(plan.Persons.Item(1).IsASpouse);
    EXPECT_EQ(plan.Persons.Item(1).BirthDate.Year(), 1961);
    EXPECT_FALSE(plan.Persons.Item(2).IsASpouse);
    EXPECT_EQ(plan.Annuities.Count() + plan.Insurances.Count(), 0);
    EXPECT_EQ(plan.Assets.Count(), 2);
    ASSERT_EQ(plan.IRAs.Count(), 2);
    EXPECT_EQ(plan.IRAs.Item(2).RothIRATaxSourceTitle, "Bank Savings");
    ASSERT_EQ(plan.Pensions.Count(), 1);
    // A widow's own benefit ends with her: no survivor, so no beneficiary is needed.
    EXPECT_TRUE(plan.Pensions.Item(1).SingleLifeAnnuityPayoutOption);
    EXPECT_TRUE(plan.Pensions.Item(1).Beneficiaries.Empty());
}

}  // namespace
}  // namespace kel
