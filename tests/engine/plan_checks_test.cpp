// The checks the engine runs while it calculates: the persons of the plan, asset specifications and
// IRA payout options.

#include "engine/plan_checks.h"

#include <gtest/gtest.h>

#include "engine/account_calculators.h"
#include "engine/phase_codes.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

// Expected texts are compared whole with EXPECT_EQ, so each constant and builder here must match
// the engine's wording exactly, including punctuation and spacing.
const std::string kNoPrincipal =
    "There are no persons defined as \"Principal\" in your plan. There must be at least one specified for "
    "proper tax calculations. To make it easy for the computer, please check this even if you are single, a "
    "widow, or a widower.";
// The cases below show when this text is expected: a plan with no source and a yearly buying power
// of 0. A negative buying power draws no message.
const std::string kNoSource =
    "There are no persons defined as \"Source Of Payout Funds\" in your plan. There must be at least one to "
    "contribute to your specified payouts.";
// Expected when sources outnumber spouses. In "one principal, two sources", one spouse and two
// sources produce it. In "a source who is not a principal", zero spouses and one source produce
// it, after the missing-principal text.
const std::string kMoreSourcesThanSpouses =
    "There are more persons defined as \"Source Of Payout Funds\" than are defined as \"Spouse\" in your "
    "plan. Only spouses can contribute to your specified payout (but both do not have to).";
// Builds the spouse-count question for n persons. The cases expect it for three spouses and not
// for two.
std::string ManySpouses(int n) {
    return "There are " + std::to_string(n) +
           " persons defined as \"Spouse\" in your plan. Is this correct? More than two is unusual.";
}
// Builds the source-count question for n persons. It follows the spouse question when both apply,
// as in the three-principal case.
std::string ManySources(int n) {
    return "There are " + std::to_string(n) +
           " persons defined as \"Source Of Payout Funds\" in your plan. Is this correct? One or two is the "
           "usual number.";
}

// Keeps only each recorded message's text, in the order the host recorded them, so a whole
// sequence of warnings can be checked with one comparison.
std::vector<std::string> Texts(const ScriptedHost& host) {
    std::vector<std::string> texts;
    for (const RecordedMessage& m : host.Messages()) texts.push_back(m.text);
    return texts;
}

// ---- Persons ----------------------------------------------------------------------------------

TEST(CheckPersons, WarningsAndTheCountOfLivingSources) {
    // The flags of one person: spouse goes to AddPerson as its fourth argument, while source and
    // dead are set on the PERSON it returns.
    struct Person {
        bool spouse;
        bool source;
        bool dead;
    };
    // messages lists every expected text in order, and an empty list means the check shows
    // nothing. living is the count the check is expected to return.
    struct Case {
        const char* name;
        std::vector<Person> persons;
        double buyingPower;
        std::vector<std::string> messages;
        int living;
    };
    // The second case shows a dead source lowering the returned count from 2 to 1 without adding a
    // message. The case with no persons expects neither a message nor a source.
    const Case cases[] = {
        {"two principals who are sources", {{true, true, false}, {true, true, false}}, 50000, {}, 2},
        {"one of them dead", {{true, true, true}, {true, true, false}}, 50000, {}, 1},
        {"no persons", {}, 50000, {}, 0},
        {"three principals who are sources",
         {{true, true, false}, {true, true, false}, {true, true, false}},
         50000,
         {ManySpouses(3), ManySources(3)},
         3},
        {"a source who is not a principal",
         {{false, true, false}},
         50000,
         {kNoPrincipal, kMoreSourcesThanSpouses},
         1},
        {"one principal, two sources",
         {{true, true, false}, {false, true, false}},
         50000,
         {kMoreSourcesThanSpouses},
         2},
        {"no source, no buying power", {{true, false, false}}, 0, {kNoSource}, 0},
        // A buying power below 0 needs no source.
        {"no source, buying power not entered", {{true, false, false}}, -1, {}, 0},
    };
    // Each case builds a new plan, so neither persons nor recorded messages carry over from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan p;
        p.params->PlanYearlyBuyingPower = Money(c.buyingPower);
        int n = 0;
        for (const Person& person : c.persons) {
            // Names P1, P2, ... keep each person distinct. Birth year and the 90 stay fixed, so
            // only the three flags vary between cases.
            PERSON& added = p.AddPerson("P" + std::to_string(++n), 1960, 90, person.spouse);
            added.IsASourceOfPayoutFunds = person.source;
            added.Dead = person.dead;
        }
        // The return value and the recorded texts are checked together: one call both counts
        // living sources and reports warnings.
        EXPECT_EQ(CheckPersons(p.NewContext()), c.living);
        EXPECT_EQ(Texts(p.host), c.messages);
        // Every warning from this check is expected as a question with only an OK button, shown
        // under the same fixed title.
        for (const RecordedMessage& m : p.host.Messages()) {
            EXPECT_EQ(m.buttons, mb::OKOnly | mb::Question);
            EXPECT_EQ(m.title, "Kelvandrum");
        }
    }
}

// The persons are added with AddPerson's defaults, and the expected warnings show that three such
// persons count as three spouses and three sources.
TEST(CheckPersons, WarnsEveryTimeTheCheckRuns) {
    EnginePlan p;
    p.AddPerson("A", 1960, 90);
    p.AddPerson("B", 1961, 90);
    p.AddPerson("C", 1962, 90);
    p.params->PlanYearlyBuyingPower = Money(10000);
    p.AddAsset("Savings", "A", 100000);
    CalcContext& ctx = p.NewContext();
    std::vector<std::string> seen;
    // Snapshots the texts at the end of 2030 rather than after the whole run, so the expected list
    // has exactly the two runs of the check the comment below describes.
    ctx.OnYearEnd = [&](const CalcContext& c) {
        if (c.run.Year == 2030) seen = Texts(p.host);
    };
    CalculatePlan(ctx);
    // Once before the first year, once more when the shortfall withdrawal from Savings checks.
    EXPECT_EQ(seen,
              (std::vector<std::string>{ManySpouses(3), ManySources(3), ManySpouses(3), ManySources(3)}));
}

// With no source, buying power 0 lets the run complete and Savings posts year-end records. At
// 10000 the run does not complete and Savings posts none.
TEST(CheckPersons, WithoutSourcesOnlyAPlanWithoutPayoutIsCalculated) {
    for (double buyingPower : {0.0, 10000.0}) {
        SCOPED_TRACE(buyingPower);
        EnginePlan p;
        // AddPerson returns the new PERSON, so the source flag can be cleared in the same
        // statement.
        p.AddPerson("Pat", 1960, 72).IsASourceOfPayoutFunds = false;
        p.params->PlanYearlyBuyingPower = Money(buyingPower);
        ASSET& savings = p.AddAsset("Savings", "Pat", 1000);
        CalcContext& ctx = p.Calculate();
        // The ASSERT keeps the index below valid. Only the first message is checked, because other
        // messages may follow it.
        ASSERT_FALSE(p.host.Messages().empty());
        EXPECT_EQ(p.host.Messages()[0].text, kNoSource);
        EXPECT_EQ(ctx.CalculationIsComplete(), buyingPower == 0);
        EXPECT_EQ(savings.YearEndRecordCount > 0, buyingPower == 0);
    }
}

// ---- Assets -----------------------------------------------------------------------------------

std::string AssetText(const std::string& text) { return text + "  The account title is \"Savings\"."; }

// Each case sets several conflicting flags but expects a single message, so the table fixes the
// order of the rules. For a spent-yearly account: beneficiaries, then transfers, then payouts,
// then unrestricted, then as specified. For an irrevocable trust: unrestricted before converting.
// Flags with no rule for the account's kind draw nothing.
TEST(CheckAssetSpecification, FirstRuleThatAppliesIsReported) {
    // Bit values combined with | in Case::extras, so one case can add any mix of beneficiary,
    // transfer and payout.
    enum Extra { Beneficiary = 1, Transfer = 2, Payout = 4 };
    struct Case {
        const char* name;
        bool spentYearly;
        bool trust;
        int extras;
        bool unrestricted;
        bool asSpecified;
        bool converting;
        std::string text;  // empty: no warning
    };
    // Shared tail of the spent-yearly messages. Each message wraps it with its own opening and
    // closing sentence.
    const std::string spent = "an account you specified as \"Total Balance Is Spent Yearly\".";
    const Case cases[] = {
        {"spent yearly with beneficiaries and payouts", true, false, Beneficiary | Payout, true, false, false,
         "You mistakenly have added beneficiaries to " + spent +
             " These beneficiaries will never receive any "
             "benefits."},
        {"spent yearly with transfers", true, false, Transfer | Payout, false, false, false,
         "You mistakenly have added money transfer instructions to " + spent +
             " These money tranfers will never be made."},
        {"spent yearly with payouts", true, false, Payout, true, false, false,
         "You mistakenly have added withdrawal instructions to " + spent +
             " These payouts will never be made."},
        {"spent yearly, unrestricted", true, false, 0, true, true, false,
         "You mistakenly have specified \"Withdrawals For Plan Payout Are Unrestricted\" in " + spent +
             " This account will never contribute to the requested plan payout."},
        {"spent yearly, as specified", true, false, 0, false, true, false,
         "You mistakenly have specified \"Withdrawals For Plan Payout As Specified\" in " + spent +
             " This account will never contribute to the requested plan payout."},
        {"spent yearly, nothing else", true, false, 0, false, false, true, ""},
        {"irrevocable trust, unrestricted", false, true, 0, true, false, true,
         "You mistakenly have specified \"Withdrawals For Plan Payout Are Unrestricted\" in an account you "
         "specified as an \"Irrevocable Trust\". This account will never contribute to the requested plan "
         "payout."},
        {"irrevocable trust, converting", false, true, Beneficiary, false, false, true,
         "You mistakenly have specified \"Joint Trust Converting To Family Trust\" in an account you "
         "specified "
         "as an \"Irrevocable Trust\". This account will not be handled correctly."},
        {"irrevocable trust with instructions", false, true, Beneficiary | Transfer | Payout, false, true,
         false, ""},
        {"ordinary account", false, false, Beneficiary | Transfer | Payout, true, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan p;
        p.AddPerson("Pat", 1960, 90);
        ASSET& a = p.AddAsset("Savings", "Pat", 1000);
        a.TotalBalanceIsSpentYearly = c.spentYearly;
        a.IrrevocableTrust = c.trust;
        a.WithdrawalsForPlanPayoutAreUnrestricted = c.unrestricted;
        a.WithdrawalsForPlanPayoutAsSpecified = c.asSpecified;
        a.JointTrustConverting = c.converting;
        // Each extra adds one item: a named beneficiary, an empty transfer, or a payout of 100.
        if (c.extras & Beneficiary) a.Beneficiaries.AddNewItem()->BeneficiaryName = "Kim";
        if (c.extras & Transfer) a.Transfers.AddNewItem();
        if (c.extras & Payout) AddPayout(a, 100);
        // Called directly for 2030 on a new context, so only this check's messages are recorded.
        CheckAssetSpecification(p.NewContext(), 2030, a);
        // An empty expected text means neither a host message nor a journal entry on the asset.
        if (c.text.empty()) {
            EXPECT_TRUE(p.host.Messages().empty());
            EXPECT_TRUE(Journal(a).empty());
            continue;
        }
        ASSERT_EQ(p.host.Messages().size(), 1u);
        EXPECT_EQ(p.host.Messages()[0].text, AssetText(c.text));
        // Unlike the person warnings, these offer Cancel and show the exclamation icon, which lets
        // the user stop the calculation.
        EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKCancel | mb::Exclamation);
        // The same full text goes into the asset's journal, and the line begins with year 0 and
        // amount 0.
        EXPECT_EQ(Journal(a), std::vector<std::string>{"0\t0\t" + AssetText(c.text)});
    }
}

// The irrevocable-trust warning is counted by searching each text for the trust phrase. It must
// appear exactly once in a whole calculation. Answering it with Cancel leaves the run cancelled
// and incomplete.
TEST(CheckAssetSpecification, RunsOnceWhenTheCalculationStartsAndCancelStopsIt) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        EnginePlan p;
        p.AddPerson("Pat", 1960, 72);
        ASSET& a = p.AddAsset("Savings", "Pat", 1000);
        a.IrrevocableTrust = true;  // with unrestricted withdrawals
        // With Cancel queued, the answer to the trust warning is what ends the run in the second
        // pass.
        if (cancel) p.host.QueueAnswer(answer::Cancel);
        CalcContext& ctx = p.Calculate();
        int shown = 0;
        for (const RecordedMessage& m : p.host.Messages())
            shown += m.text.find("Irrevocable Trust") != std::string::npos;
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(ctx.CalculationCancelled(), cancel);
        EXPECT_EQ(ctx.CalculationIsComplete(), !cancel);
    }
}

// ---- IRA options ------------------------------------------------------------------------------

// Pat (70 in 2030) owns the IRA; Lee (60) is Pat's spouse; Kim (45) is neither principal nor source.
class IraOptions : public ::testing::Test {
protected:
    IraOptions() {
        p.AddPerson("Pat", 1960, 90);
        p.AddPerson("Lee", 1970, 90);
        p.AddPerson("Kim", 1985, 90, /*principal=*/false);
        ira = &AddIra(p, "Pat IRA", "Pat", 100000);
    }
    // Every beneficiary added through this helper gets allocation priority 1, as the beneficiaries
    // built by hand later in this file do.
    void Beneficiary(const std::string& name) {
        BENEFICIARY& b = *ira->Beneficiaries.AddNewItem();
        b.BeneficiaryName = name;
        b.AllocationPriority = 1;
    }
    // Runs the check for 2030, the year the ages in the fixture comment refer to, on a new context
    // each call.
    void Check() { CheckIRAOptions(p.NewContext(), 2030, *ira); }
    EnginePlan p;
    // Points into the plan's IRA list and is set once by the constructor.
    IRA* ira = nullptr;
};

std::string IraText(const std::string& text) { return text + "  The IRA account title is \"Pat IRA\"."; }
// Tail of the too-young text, title sentence included. Tests prefix it with "The beneficiary,
// <name>, for Pat IRA".
const std::string kTooYoung =
    "is too young for the joint life expectancy option you specified.  The account title is \"Pat IRA\".";

// An owner name that matches no person gets an OK-only warning, the same text journaled with year
// 0 and amount 0, and AccountIsDormantInYear set to the checked year, 2030. The single-life option
// set here adds no second message.
TEST_F(IraOptions, MissingOwnerMakesTheIraDormant) {
    ira->Owner = "Nobody";
    ira->SingleLifeExpectancyPayoutOption = true;
    Check();
    ASSERT_EQ(p.host.Messages().size(), 1u);
    EXPECT_EQ(p.host.Messages()[0].text, "You have mistakenly omitted the owner of Pat IRA.");
    EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKOnly | mb::Exclamation);
    EXPECT_EQ(ira->AccountIsDormantInYear, 2030);
    EXPECT_EQ(Journal(*ira),
              std::vector<std::string>{"0\t0\tYou have mistakenly omitted the owner of Pat IRA."});
}

// When single life is combined with joint options, one warning is shown and every joint flag ends
// false, including the brother flag that was never set.
TEST_F(IraOptions, SingleLifeWithAJointOptionWarnsAndClearsTheJointOptions) {
    ira->SingleLifeExpectancyPayoutOption = true;
    ira->JointLifeExpectancyWithSpouseOption = true;
    ira->JointLifeExpectancyWithChildOption = true;
    Beneficiary("Kim");  // 25 years younger, but the single life option skips the age test
    Check();
    EXPECT_EQ(
        Texts(p.host),
        std::vector<std::string>{
            "You have mistakenly specified more than one life expectancy payout option.  The account title "
            "is \"Pat IRA\"."});
    EXPECT_EQ(p.host.Messages()[0].buttons, mb::OKCancel | mb::Exclamation);
    EXPECT_TRUE(ira->SingleLifeExpectancyPayoutOption);
    EXPECT_FALSE(ira->JointLifeExpectancyWithSpouseOption);
    EXPECT_FALSE(ira->JointLifeExpectancyWithBrotherOption);
    EXPECT_FALSE(ira->JointLifeExpectancyWithChildOption);
}

// Cancel on the multiple-options warning stops the check at once: no later message appears, the
// joint flag stays set and the context reports cancellation.
TEST_F(IraOptions, CancelEndsTheCheck) {
    ira->SingleLifeExpectancyPayoutOption = true;
    ira->JointLifeExpectancyWithBrotherOption = true;
    p.host.QueueAnswer(answer::Cancel);
    CalcContext& ctx = p.NewContext();
    CheckIRAOptions(ctx, 2030, *ira);
    EXPECT_EQ(p.host.Messages().size(), 1u);  // no beneficiary warning follows
    EXPECT_TRUE(ctx.CalculationCancelled());
    EXPECT_TRUE(ira->JointLifeExpectancyWithBrotherOption);  // not cleared
}

// A joint option with no beneficiary gives two messages: the missing-beneficiary text, then the
// too-young text with an empty name between the commas.
TEST_F(IraOptions, JointOptionWithoutBeneficiary) {
    ira->JointLifeExpectancyWithBrotherOption = true;
    Check();
    // The other age is then 0, so the age test that follows finds the (missing) beneficiary too young.
    EXPECT_EQ(Texts(p.host), (std::vector<std::string>{
                                 IraText("Can't find a beneficiary for an IRA that you have specified as a "
                                         "joint life expectancy option. A beneficiary is required."),
                                 "The beneficiary, , for Pat IRA" + kTooYoung}));
}

// Ages in 2030: Pat 70, Lee 55 (15 years younger), Sam 62 (8 years younger) and Kim 45 (25 years
// younger). The brother option reports 25 years but not 8, the spouse option reports Lee at 15
// years, and the child option never reports.
TEST_F(IraOptions, JointOptionBeneficiaries) {
    enum Option { Spouse, Brother, Child };
    struct Case {
        const char* name;
        Option option;
        std::string beneficiary;
        std::vector<std::string> messages;
    };
    const std::string notASpouse = IraText(
        "Owner of the IRA that you specified as beneficiary with Joint Life Expectancy With Spouse Option is "
        "not "
        "a spouse.");
    // For a beneficiary that names an account, the expected messages depend on that account's
    // owner. Lee Savings draws nothing. Kim Savings, Sub Account (owned by an account) and Orphan
    // (owner Nobody) each draw their own message, then the too-young text. The spouse's IRA,
    // unlike the spouse's plain account, still draws the too-young text under the spouse option.
    const std::vector<Case> cases = {
        {"spouse 15 years younger", Spouse, "Lee", {"The beneficiary, Lee, for Pat IRA" + kTooYoung}},
        {"non-spouse 8 years younger", Brother, "Sam", {}},
        {"non-spouse 25 years younger", Brother, "Kim", {"The beneficiary, Kim, for Pat IRA" + kTooYoung}},
        {"child option has no age test", Child, "Kim", {}},
        {"an account of the spouse skips the age test", Spouse, "Lee Savings", {}},
        {"an IRA of the spouse with the spouse option",
         Spouse,
         "Lee IRA",
         {"The beneficiary, Lee IRA, for Pat IRA" + kTooYoung}},
        {"an IRA of the spouse with the brother option", Brother, "Lee IRA", {}},
        {"an IRA of a non-spouse with the spouse option",
         Spouse,
         "Kim IRA",
         {"The beneficiary, Kim IRA, for Pat IRA" + kTooYoung}},
        {"an account of a non-spouse",
         Brother,
         "Kim Savings",
         {notASpouse, "The beneficiary, Kim Savings, for Pat IRA" + kTooYoung}},
        {"an account owned by an account",
         Brother,
         "Sub Account",
         {IraText("The owner of the beneficiary account that you specified as beneficiary with a joint life "
                  "expectancy option is not a person."),
          "The beneficiary, Sub Account, for Pat IRA" + kTooYoung}},
        {"an account whose owner is missing",
         Brother,
         "Orphan",
         {IraText(
              "Can't find owner of the beneficiary account that you specified as beneficiary with a joint "
              "life expectancy option."),
          "The beneficiary, Orphan, for Pat IRA" + kTooYoung}},
    };
    // Each case builds its own plan instead of using the fixture's, because Lee is born in 1975
    // here (55 in 2030) rather than 1970.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnginePlan plan;
        plan.AddPerson("Pat", 1960, 90);  // 70
        plan.AddPerson("Lee", 1975, 90);  // 55, Pat's spouse
        plan.AddPerson("Kim", 1985, 90, /*principal=*/false);
        plan.AddPerson("Sam", 1968, 90, /*principal=*/false);
        IRA& patIra = AddIra(plan, "Pat IRA", "Pat", 100000);
        // Exactly one joint flag is set per case, so each message can be traced to one option.
        patIra.JointLifeExpectancyWithSpouseOption = c.option == Spouse;
        patIra.JointLifeExpectancyWithBrotherOption = c.option == Brother;
        patIra.JointLifeExpectancyWithChildOption = c.option == Child;
        // Initial owners only, as before the calculation has started.
        plan.AddAsset("Lee Savings", "Lee", 1000);
        plan.AddAsset("Kim Savings", "Kim", 1000);
        // Sub Account's owner is the title of another account, not a person's name.
        plan.AddAsset("Sub Account", "Lee Savings", 1000);
        plan.AddAsset("Orphan", "Nobody", 1000);
        AddIra(plan, "Lee IRA", "Lee", 1000);
        AddIra(plan, "Kim IRA", "Kim", 1000);
        BENEFICIARY& b = *patIra.Beneficiaries.AddNewItem();
        b.BeneficiaryName = c.beneficiary;
        b.AllocationPriority = 1;
        CheckIRAOptions(plan.NewContext(), 2030, patIra);
        EXPECT_EQ(Texts(plan.host), c.messages);
    }
}

// Today's joint table is the one for a spouse more than ten years younger: under current law the
// spouse option has no age test, while a brother option keeps it.
TEST_F(IraOptions, UnderCurrentLawASpouseMoreThanTenYearsYoungerIsNotTooYoung) {
    struct Case {
        TaxLaw law;
        bool spouseOption;
        const char* beneficiary;
        std::vector<std::string> messages;
    };
    // Same ages as the test above. Under the 2001 and 2003 acts, Lee at 15 years younger with the
    // spouse option is too young. Under current law Lee is not, while Kim at 25 years younger with
    // the brother option still is.
    const std::vector<Case> cases = {
        {TaxLaw::Acts2001And2003, true, "Lee", {"The beneficiary, Lee, for Pat IRA" + kTooYoung}},
        {TaxLaw::Current, true, "Lee", {}},
        {TaxLaw::Current, false, "Kim", {"The beneficiary, Kim, for Pat IRA" + kTooYoung}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TaxLawName(c.law)) + ", " + c.beneficiary);
        EnginePlan plan;
        // The law is set before any person or IRA is added, so the check reads it from the plan
        // parameters.
        plan.params->Law = c.law;
        plan.AddPerson("Pat", 1960, 90);  // 70 in 2030
        plan.AddPerson("Lee", 1975, 90);  // 55, Pat's spouse
        plan.AddPerson("Kim", 1985, 90, /*principal=*/false);
        IRA& patIra = AddIra(plan, "Pat IRA", "Pat", 100000);
        patIra.JointLifeExpectancyWithSpouseOption = c.spouseOption;
        patIra.JointLifeExpectancyWithBrotherOption = !c.spouseOption;
        BENEFICIARY& b = *patIra.Beneficiaries.AddNewItem();
        b.BeneficiaryName = c.beneficiary;
        b.AllocationPriority = 1;
        CheckIRAOptions(plan.NewContext(), 2030, patIra);
        EXPECT_EQ(Texts(plan.host), c.messages);
    }
}

// The INITIALIZECALCULATION phase of the IRA calculation clears the dormant year left by an
// earlier run (2029 becomes 0). It also runs the option check, so Kim's too-young warning for the
// spouse option appears.
TEST_F(IraOptions, OptionsAreCheckedWhenTheIraStartsItsCalculation) {
    ira->JointLifeExpectancyWithSpouseOption = true;
    Beneficiary("Kim");
    ira->AccountIsDormantInYear = 2029;  // left by an earlier run: reset first
    // Out-parameters of the phase call. This test does not inspect them.
    Currency collected, required;
    CalculateIraAccount(p.NewContext(), *ira, phase::INITIALIZECALCULATION, 2030, collected, required);
    EXPECT_EQ(Texts(p.host), std::vector<std::string>{"The beneficiary, Kim, for Pat IRA" + kTooYoung});
    EXPECT_EQ(ira->AccountIsDormantInYear, 0);
}

}  // namespace
}  // namespace kel::test
