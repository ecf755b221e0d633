/*
 * Checks that plan records survive BuildPlanArchive, EncodeArchive, DecodeArchive and
 * LoadPlanArchive, and that single records pass SerializeProperties and DeSerializeProperties.
 * Each record is an array of three version numbers (major, minor, revision) followed by its fields
 * in a fixed order. An account's child collections then follow, each as a count and that many
 * records, unless children are skipped. The tests pin exact element positions and the text
 * ArchiveToText prints, so adding, dropping or reordering a field shifts these numbers. Records of
 * older versions hold fewer fields, and the reader leaves the later fields as they were.
 */
#include "files/plan_archive.h"

#include <gtest/gtest.h>

#include "sample_plans.h"

namespace kel {
namespace {

using V = ArchiveValue;

// Fails the calling test through EXPECT_TRUE when the value cannot be printed, yet still returns
// t, so a later comparison shows what went wrong.
std::string Text(const ArchiveValue& v) {
    std::string t;
    EXPECT_TRUE(ArchiveToText(v, t));
    return t;
}

// Builds a record as the reader expects it: three Integers for major, minor and revision, then the
// fields. Version(1, 0, 120, eleven fields) has 14 elements and so UpperBound 13, since UpperBound
// is the last index.
V Version(int major, int minor, int revision, std::initializer_list<V> fields) {
    V::Array a = {V::MakeInteger(static_cast<Integer>(major)), V::MakeInteger(static_cast<Integer>(minor)),
                  V::MakeInteger(static_cast<Integer>(revision))};
    a.insert(a.end(), fields.begin(), fields.end());
    return V::MakeArray(std::move(a));
}

// One principal person whose values appear in order in the expected text below: Ann, 1/5/1950, 90,
// True, True, an empty Description, PrincipalCount 0 and 0.25.
void AddAnn(Plan& plan) {
    PERSON& ann = *plan.Persons.AddNewItem();
    ann.Title = "Ann";
    ann.BirthDate = Date::FromYmd(1950, 1, 5);
    ann.LifeExpectancy = 90;
    ann.IsASpouse = true;
    ann.IsASourceOfPayoutFunds = true;
    ann.ExpensesReductionRate = 0.25f;
}

// UpperBound 8 means nine elements: the parameters count and record, the persons count and Ann's
// record, then five zero counts for the empty collections. The parameters record has UpperBound 20
// (3 version numbers plus 18 fields) and the person record has UpperBound 10 (3 plus 8); both are
// written as version 2.0.62.
TEST(PlanArchive, OnePersonGivesUpperBoundEightAndTheFieldsInFileOrder) {
    Plan plan;
    plan.ParametersCollection.AddNewItem();
    AddAnn(plan);
    const ArchiveValue archive = BuildPlanArchive(plan);
    EXPECT_EQ(archive.UpperBound(), 8);
    EXPECT_EQ(Text(archive),
              "8204|8|"
              "3|1|"
              "8204|20|2|2|2|0|2|62|"  // parameters: Title twice, then the other 16 fields
              "8||8||6|0|2|0|2|0|4|0|4|0|4|0|4|0|8||8||11|False|4|0|4|0|2|0|2|0|11|False|11|False|"
              "3|1|"
              "8204|10|2|2|2|0|2|62|8|Ann|7|1/5/1950|2|90|11|True|11|True|8||2|0|4|0.25|"
              "3|0|3|0|3|0|3|0|3|0|");

    // And back: the same plan.
    Plan loaded;
    // The count staying at 1 shows that the archived parameters do not add a second item to the
    // one already present.
    loaded.ParametersCollection.AddNewItem();
    std::string error;
    ASSERT_TRUE(LoadPlanArchive(loaded, archive, &error)) << error;
    EXPECT_EQ(loaded.ParametersCollection.Count(), 1);
    EXPECT_EQ(Text(BuildPlanArchive(loaded)), Text(archive));
}

TEST(PlanArchive, EveryClassSurvivesAWriteAndARead) {
    Plan plan;
    testing::BuildCouplePlan(plan);
    // Child records such as payins and beneficiaries sit inside their account's record, so they
    // add nothing to this top-level count of 24 elements.
    const ArchiveValue archive = BuildPlanArchive(plan);
    // 7 counts + 1 parameters + 4 persons + 1 annuity + 4 assets + 1 policy + 3 IRAs + 3 pensions.
    EXPECT_EQ(archive.UpperBound(), 23);

    // The full byte path: encode, decode, then load. Comparing the rebuilt text with the first
    // archive catches a field lost in either direction.
    std::string bytes, error;
    ASSERT_TRUE(EncodeArchive(archive, bytes, &error)) << error;
    ArchiveValue decoded;
    ASSERT_TRUE(DecodeArchive(bytes, decoded, &error)) << error;
    Plan loaded;
    ASSERT_TRUE(LoadPlanArchive(loaded, decoded, &error)) << error;
    EXPECT_EQ(Text(BuildPlanArchive(loaded)), Text(archive));
    // Item is 1-based: Assets.Item(2) is the sample plan's Savings Account, and its first payin is
    // the mortgage cost.
    EXPECT_EQ(loaded.Assets.Item(2).Payins.Item(1).Description, "Home mortgage");
    EXPECT_EQ(loaded.IRAs.Item(1).Beneficiaries.Count(), 1);
    EXPECT_EQ(loaded.IRAs.Item(3).Beneficiaries.Item(2).BeneficiaryName, "Michael Hartwell");
}

// Five child counts follow the fields, in the order beneficiaries, payins, payouts, transfers,
// deposits, and each count is followed at once by its records. With four empty collections, the
// deposits count lands at 29 and the two deposits at 30 and 31.
TEST(PlanArchive, AccountRecordsEndAfterTheirFieldsWhenChildrenAreSkipped) {
    ASSET asset;
    asset.Title = "Bank";
    DEPOSIT& d1 = *asset.Deposits.AddNewItem();
    d1.DepositAmount = Currency::FromWhole(500);
    asset.Deposits.AddNewItem();
    // 3 version numbers + 22 fields.
    EXPECT_EQ(SerializeProperties(asset, true).UpperBound(), 24);
    // + 5 counts + 2 deposit records.
    const ArchiveValue full = SerializeProperties(asset);
    ASSERT_EQ(full.UpperBound(), 31);
    const auto& e = full.Elements();
    EXPECT_EQ(Text(e[25]), "3|0|");  // beneficiaries
    EXPECT_EQ(Text(e[28]), "3|0|");  // transfers
    EXPECT_EQ(Text(e[29]), "3|2|");  // deposits
    // Element 3 of a deposit record is its first field after the version, DepositAmount. The
    // second deposit was left at its defaults.
    EXPECT_EQ(e[30].Elements()[3].AsCurrency(), Currency::FromWhole(500));
}

// With children skipped, the IRA record ends at its last field. UpperBound 21 is 3 version numbers
// plus 19 fields, with RothIRA at 15 and ShortfallPayoutRank last.
TEST(PlanArchive, IraFieldsSitAtTheirCountedPositions) {
    IRA ira;
    ira.RothIRA = true;
    ira.RothIRATaxSourceTitle = "Bank";
    ira.SpecificSDForThisAccountROI = 0.5f;
    ira.ShortfallPayoutRank = 4;
    const ArchiveValue r = SerializeProperties(ira, true);
    ASSERT_EQ(r.UpperBound(), 21);
    EXPECT_EQ(Text(r.Elements()[15]), "11|True|");
    EXPECT_EQ(Text(r.Elements()[19]), "8|Bank|");
    EXPECT_EQ(Text(r.Elements()[20]), "4|0.5|");
    EXPECT_EQ(Text(r.Elements()[21]), "2|4|");
}

TEST(PlanArchive, ALevel3ParametersRecordLeavesLaterFieldsAlone) {
    // Written by 1.0.120: the fields up to SurplusPayoutDestinationTitle, elements 3 to 13.
    const V record = Version(
        1, 0, 120,
        {V::MakeString("Old plan"), V::MakeString("Old plan"), V::MakeCurrency(Currency::FromWhole(50000)),
         V::MakeInteger(2005), V::MakeInteger(2010), V::MakeSingle(0.03f), V::MakeSingle(0.06f),
         V::MakeSingle(0.25f), V::MakeSingle(0.05f), V::MakeString("OH"), V::MakeString("Savings")});
    ASSERT_EQ(record.UpperBound(), 13);

    // DeSerializeProperties fills only the 11 fields present, so the values set here on p for
    // Seed, Trials, ROIsd and the two booleans must survive the read.
    Parameters p;
    p.Seed = 7;
    p.Trials = 300;
    p.ROIsd = 0.1f;
    p.TaxAct2001RescindedAtSunsetYear = true;
    p.IsSpecifiedPayoutSequence = true;
    std::string error;
    ASSERT_TRUE(DeSerializeProperties(p, record, &error)) << error;
    EXPECT_EQ(p.Title, "Old plan");
    EXPECT_EQ(p.PlanYearlyBuyingPower, Currency::FromWhole(50000));
    EXPECT_EQ(p.PlanPayoutStartYear, 2010);
    EXPECT_EQ(p.YourStateTaxRate, 0.05f);
    EXPECT_EQ(p.SurplusPayoutDestinationTitle, "Savings");
    EXPECT_EQ(p.Seed, 7);
    EXPECT_EQ(p.Trials, 300);
    EXPECT_EQ(p.ROIsd, 0.1f);
    EXPECT_TRUE(p.TaxAct2001RescindedAtSunsetYear);
    EXPECT_TRUE(p.IsSpecifiedPayoutSequence);

    // In a whole plan of that age (counts of absent collections as Integer 0), the new parameters
    // keep their starting values.
    const V archive =
        V::MakeArray({V::MakeInteger(1), record, V::MakeInteger(0), V::MakeInteger(0), V::MakeInteger(0),
                      V::MakeInteger(0), V::MakeInteger(0), V::MakeInteger(0)});
    // Through LoadPlanArchive the parameters come from a fresh plan item, so the same absent
    // fields show their zero starting values instead. The counts here are Integers, and the loader
    // accepts them.
    Plan plan;
    plan.ParametersCollection.AddNewItem();
    ASSERT_TRUE(LoadPlanArchive(plan, archive, &error)) << error;
    const Parameters& loaded = *plan.Params();
    EXPECT_EQ(loaded.Title, "Old plan");
    EXPECT_FALSE(loaded.TaxAct2001RescindedAtSunsetYear);
    EXPECT_EQ(loaded.ROIsd, 0.0f);
    EXPECT_EQ(loaded.COLAsd, 0.0f);
    EXPECT_EQ(loaded.Seed, 0);
    EXPECT_EQ(loaded.Trials, 0);
    EXPECT_FALSE(loaded.IsSpecifiedPayoutSequence);
    EXPECT_FALSE(loaded.TaxAct2003RescindedAtSunsetYear);
}

// A beneficiary record of the given version with six fields: name, spousal flag, priority 1,
// percent 1.0, a zero amount and the parent's title.
V Beneficiary(int major, int minor, int revision, const char* name, const char* parent) {
    return Version(major, minor, revision,
                   {V::MakeString(name), V::MakeBoolean(false), V::MakeInteger(1), V::MakeSingle(1.0f),
                    V::MakeCurrency(Currency()), V::MakeString(parent)});
}

// IRA records at revision 120 carry 13 fields ending with RothIRA, and those at 118 carry 12
// without it. The beneficiaries count must be found right after whichever field is last, not at
// the current record's later position, or Bob would be missed.
TEST(PlanArchive, OldIraRecordsHaveTheirChildrenRightAfterTheirLastField) {
    auto iraFields = [](bool withRoth) {
        std::vector<V> f = {
            V::MakeString("Old IRA"), V::MakeString("Ann"),  V::MakeCurrency(Currency::FromWhole(1000)),
            V::MakeInteger(0),        V::MakeBoolean(true),  V::MakeBoolean(false),
            V::MakeBoolean(false),    V::MakeBoolean(false), V::MakeBoolean(false),
            V::MakeBoolean(true),     V::MakeSingle(-1.0f),  V::MakeSingle(-1.0f)};
        if (withRoth) f.push_back(V::MakeBoolean(true));
        return f;
    };
    struct Case {
        int revision;
        bool hasRoth;
    };
    for (const Case c : {Case{120, true}, Case{118, false}}) {
        SCOPED_TRACE(c.revision);
        V::Array a = {V::MakeInteger(1), V::MakeInteger(0), V::MakeInteger(static_cast<Integer>(c.revision))};
        for (V& f : iraFields(c.hasRoth)) a.push_back(f);
        a.push_back(V::MakeLong(1));
        a.push_back(Beneficiary(1, 0, c.revision, "Bob", "Old IRA"));
        // Zero counts for the other four child collections, so the record holds five counts as a
        // current one does.
        for (int i = 0; i < 4; ++i) a.push_back(V::MakeLong(0));

        IRA ira;
        std::string error;
        ASSERT_TRUE(DeSerializeProperties(ira, V::MakeArray(a), false, &error)) << error;
        EXPECT_EQ(ira.Owner, "Ann");
        // At revision 118 RothIRA is absent and stays false; the later IRA fields keep their
        // defaults in both cases.
        EXPECT_EQ(ira.RothIRA, c.hasRoth);
        EXPECT_FALSE(ira.RothIRATaxFromRothIRAOption);
        EXPECT_EQ(ira.ShortfallPayoutRank, 0);
        EXPECT_EQ(ira.SpecificSDForThisAccountROI, 0.0f);
        ASSERT_EQ(ira.Beneficiaries.Count(), 1);
        EXPECT_EQ(ira.Beneficiaries.Item(1).BeneficiaryName, "Bob");
        EXPECT_EQ(ira.Beneficiaries.Item(1).ParentTitle, "Old IRA");
        EXPECT_EQ(ira.Payouts.Count(), 0);
    }
}

TEST(PlanArchive, InstructionDescriptionsCameWithVersion2054) {
    const V base[] = {V::MakeCurrency(Currency::FromWhole(10)), V::MakeInteger(2020), V::MakeInteger(3),
                      V::MakeString("Bank")};
    // 2.0.53 (level 14): four fields only.
    DEPOSIT old;
    old.Description = "kept";
    // Four fields are complete at 2.0.53, so Description keeps the value it was given before
    // reading.
    ASSERT_TRUE(DeSerializeProperties(old, Version(2, 0, 53, {base[0], base[1], base[2], base[3]})));
    EXPECT_EQ(old.Description, "kept");
    EXPECT_EQ(old.DepositPeriodYears, 3);
    // 2.0.54 (level 15): six.
    DEPOSIT current;
    ASSERT_TRUE(DeSerializeProperties(
        current, Version(2, 0, 54,
                         {base[0], base[1], base[2], base[3], V::MakeString("Gift"), V::MakeBoolean(true)})));
    EXPECT_EQ(current.Description, "Gift");
    EXPECT_TRUE(current.ShowDescription);
    // A level-15 record missing them is short.
    DEPOSIT shortRecord;
    std::string error;
    // At 2.0.62 the same four fields are too few, and the error names the first missing field.
    EXPECT_FALSE(
        DeSerializeProperties(shortRecord, Version(2, 0, 62, {base[0], base[1], base[2], base[3]}), &error));
    EXPECT_NE(error.find("Description"), std::string::npos) << error;
}

// Deserializing copies InitialOwner, InitialJointOwner and CostBasis into Owner, JointOwner and
// AdjustedCostBasis and overwrites what the object held, as the annuity's preset owner shows. An
// empty InitialJointOwner gives an empty JointOwner.
TEST(PlanArchive, ReadingAnAssetOrAnnuitySetsTheCurrentOwnersAndCostBasis) {
    ASSET written;
    written.Title = "Bank";
    written.InitialOwner = "Ann";
    written.InitialJointOwner = "Bob";
    written.CostBasis = Currency::FromWhole(100);
    ASSET asset;
    ASSERT_TRUE(DeSerializeProperties(asset, SerializeProperties(written)));
    EXPECT_EQ(asset.Owner, "Ann");
    EXPECT_EQ(asset.JointOwner, "Bob");
    EXPECT_EQ(asset.AdjustedCostBasis, Currency::FromWhole(100));

    ANNUITY writtenAnnuity;
    writtenAnnuity.InitialOwner = "Ann";
    ANNUITY annuity;
    annuity.Owner = "someone else";
    ASSERT_TRUE(DeSerializeProperties(annuity, SerializeProperties(writtenAnnuity)));
    EXPECT_EQ(annuity.Owner, "Ann");
    EXPECT_EQ(annuity.JointOwner, "");
}

// An archive with no elements succeeds and leaves the plan's existing parameters and its empty
// persons untouched.
TEST(PlanArchive, AnEmptyArchiveLoadsNothing) {
    Plan plan;
    plan.ParametersCollection.AddNewItem()->Title = "kept";
    EXPECT_TRUE(LoadPlanArchive(plan, V::MakeArray()));
    EXPECT_EQ(plan.Params()->Title, "kept");
    EXPECT_EQ(plan.Persons.Count(), 0);
}

TEST(PlanArchive, MalformedArchivesFailToLoad) {
    Plan source;
    source.ParametersCollection.AddNewItem();
    AddAnn(source);
    const V good = BuildPlanArchive(source);
    // with replaces one top-level element of a copy of the good archive. person replaces one field
    // of Ann's record at element 3, which comes after the parameters count, the parameters record
    // and the persons count.
    auto with = [&](std::size_t index, V replacement) {
        V a = good;
        a.Elements()[index] = std::move(replacement);
        return a;
    };
    auto person = [&](std::size_t field, V replacement) {
        V p = good.Elements()[3];
        p.Elements()[field] = std::move(replacement);
        return with(3, p);
    };
    // Resizing to 8 keeps the version and the five fields up to IsASourceOfPayoutFunds, so the
    // next field the reader wants, Description, is missing.
    V tooShortPerson = good.Elements()[3];
    tooShortPerson.Elements().resize(8);
    // Six elements end after the assets count at index 5, so the policies count at index 6 is the
    // first thing missing.
    V truncated = good;
    truncated.Elements().resize(6);

    struct Case {
        const char* name;
        V archive;
        const char* messagePart;
    };
    // A persons count of 7 leaves only elements 3 to 8, six in all, to hold the records. Person
    // field 5 is LifeExpectancy and field 2 is the revision, where 63 is past the 62 this program
    // writes.
    const Case cases[] = {
        {"not an array", V::MakeLong(1), "does not hold a plan"},
        {"count beyond the records", with(2, V::MakeLong(7)), "counts 7 persons but holds only 6"},
        {"negative count", with(2, V::MakeLong(-1)), "not a count"},
        {"count that is text", with(2, V::MakeString("1")), "not a count"},
        {"record that is a scalar", with(3, V::MakeInteger(2)), "not a record"},
        {"text for an Integer", person(5, V::MakeString("ninety")), "no Integer for LifeExpectancy"},
        {"date outside the calendar", person(4, V::MakeDate(Date(1e12))), "no Date for BirthDate"},
        {"short record", with(3, tooShortPerson), "ends before its Description"},
        {"later record version", person(2, V::MakeInteger(63)), "later than this program"},
        {"collections missing", truncated, "before the count of its insurance policies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan;
        plan.ParametersCollection.AddNewItem();
        std::string error;
        EXPECT_FALSE(LoadPlanArchive(plan, c.archive, &error));
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
    }
}

TEST(PlanArchive, ANewerRecordOutsideTheParametersFailsWithoutTheVersionMessage) {
    Plan source;
    source.ParametersCollection.AddNewItem();
    AddAnn(source);
    V archive = BuildPlanArchive(source);
    archive.Elements()[3].Elements()[1] = V::MakeInteger(1);  // person written by 2.1.62
    // Element 1 made the person's version 2.1.62, and LoadPlanArchive rejects it.
    // CheckArchiveVersion on the same archive still returns true and adds no message to the host,
    // both before and after the load.
    ScriptedHost host;
    EXPECT_TRUE(CheckArchiveVersion(host, archive, "plan.kel"));
    Plan plan;
    EXPECT_FALSE(LoadPlanArchive(plan, archive));
    EXPECT_TRUE(CheckArchiveVersion(host, archive, "plan.kel"));
    EXPECT_TRUE(host.Messages().empty());
}

TEST(PlanArchive, MessagesNameTheKindOfRecordWithItsArticle) {
    // The error text starts with A or An to suit the lowercase kind name: a non-array value is not
    // a record, and an empty array has no version.
    std::string error;
    ASSET asset;
    EXPECT_FALSE(DeSerializeProperties(asset, V::MakeInteger(1), false, &error));
    EXPECT_EQ(error, "An asset record is not a record.");
    IRA ira;
    EXPECT_FALSE(DeSerializeProperties(ira, V::MakeArray(), false, &error));
    EXPECT_EQ(error, "An ira record has no version.");
    PERSON person;
    EXPECT_FALSE(DeSerializeProperties(person, V::MakeInteger(1), &error));
    EXPECT_EQ(error, "A person record is not a record.");
}

TEST(PlanArchive, ChildRecordFailuresFailTheAccount) {
    ASSET written;
    written.Title = "Bank";
    written.Payouts.AddNewItem();
    V record = SerializeProperties(written);
    // The payouts count sits after 3 + 22 fields, the beneficiaries' and the payins' counts.
    ASSERT_EQ(Text(record.Elements()[27]), "3|1|");
    // Element 28 is the one payout record and its field 5 is PayoutStartYear. A String there
    // cannot be read as an Integer, so the whole asset fails with an error naming the field.
    record.Elements()[28].Elements()[5] = V::MakeString("x");  // PayoutStartYear
    ASSET asset;
    std::string error;
    EXPECT_FALSE(DeSerializeProperties(asset, record, false, &error));
    EXPECT_NE(error.find("PayoutStartYear"), std::string::npos) << error;
    // Skipping the children reads the account alone.
    ASSET alone;
    // With children skipped, the broken payout is never read, so the asset loads and Payouts stays
    // empty even though the record holds one.
    EXPECT_TRUE(DeSerializeProperties(alone, record, true));
    EXPECT_EQ(alone.Title, "Bank");
    EXPECT_EQ(alone.Payouts.Count(), 0);
}

TEST(PlanArchive, ObjectTextDetectsAnEdit) {
    PAYOUT payout;
    payout.PayoutAmount = Currency::FromWhole(100);
    // A payout prints as ten elements, the version 2.0.62 and seven fields; comparing the texts
    // before and after shows that Description changed.
    const std::string before = ObjectArchiveText(payout);
    EXPECT_EQ(before, "8204|9|2|2|2|0|2|62|6|100|11|False|2|0|2|0|8||8||11|False|");
    payout.Description = "x";
    EXPECT_NE(ObjectArchiveText(payout), before);
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

// A plan under current law carries the law's name after the parameters' last field; a plan under
// the acts is written as before the choice existed, so it saves byte for byte as it was read.
TEST(PlanArchive, CurrentLawIsNamedAfterTheParametersFieldsAndActsPlansAreWrittenAsBefore) {
    // These are the 18 fields of a default Parameters after its 2.0.62 version. Current law adds a
    // 19th element, a String, which raises UpperBound from 20 to 21.
    const std::string fields =
        "2|2|2|0|2|62|8||8||6|0|2|0|2|0|4|0|4|0|4|0|4|0|8||8||11|False|4|0|4|0|2|0|2|0|11|False|11|False|";
    Parameters params;
    EXPECT_EQ(Text(SerializeProperties(params)), "8204|20|" + fields);
    params.Law = TaxLaw::Current;
    EXPECT_EQ(Text(SerializeProperties(params)), "8204|21|" + fields + "8|Current law|");

    struct Case {
        TaxLaw written;
        TaxLaw before;  // the law of the parameters the reader fills
    };
    // Each case starts the reader with the opposite law. A passing check therefore shows the law
    // is set from the archive both ways and not left over from before.
    for (const Case c : {Case{TaxLaw::Current, TaxLaw::Acts2001And2003}, Case{TaxLaw::Acts2001And2003, TaxLaw::Current}}) {
        SCOPED_TRACE(TaxLawName(c.written));
        Plan plan;
        plan.ParametersCollection.AddNewItem()->Law = c.written;
        Plan loaded;
        loaded.ParametersCollection.AddNewItem()->Law = c.before;
        std::string error;
        ASSERT_TRUE(LoadPlanArchive(loaded, BuildPlanArchive(plan), &error)) << error;
        EXPECT_EQ(loaded.Params()->Law, c.written);
    }

    // Any other trailing text is not a law: the plan is read as one under the acts.
    Parameters read;
    read.Law = TaxLaw::Current;
    // A default record plus a trailing String that is not exactly a law's name.
    V::Array record = SerializeProperties(Parameters{}).Elements();
    record.push_back(V::MakeString("Current"));
    std::string error;
    ASSERT_TRUE(DeSerializeProperties(read, V::MakeArray(record), &error)) << error;
    // The reader set Acts2001And2003 over the Current it started with.
    EXPECT_EQ(read.Law, TaxLaw::Acts2001And2003);
}

}  // namespace
}  // namespace kel
