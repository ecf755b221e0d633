/*
 * Exercises the plan registry: title lookup, first-edit defaults, resolving account owners through
 * chains of accounts, the checks made before a calculation, and totals, clearing and run-time
 * estimates. RegistryTest gives each test a fresh plan and a scripted host that records every
 * message box a check raises. Tests then read host.Messages() for the text, buttons and title of
 * each. AddAsset sets the initial owners and calls ConfirmInitialOwners before any resolution
 * reads them.
 */
#include "model/registry.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/host.h"
#include "model/editing.h"

namespace kel {
namespace {

class RegistryTest : public ::testing::Test {
protected:
    // A true principal sets IsASpouse, and that flag is what CountPrincipals and the joint-owner
    // checks count as a principal.
    PERSON& AddPerson(const std::string& title, bool principal, bool source = false) {
        PERSON& p = *plan.Persons.AddNewItem();
        p.Title = title;
        p.IsASpouse = principal;
        p.IsASourceOfPayoutFunds = source;
        return p;
    }
    ASSET& AddAsset(const std::string& title, const std::string& owner, const std::string& joint = "") {
        ASSET& a = *plan.Assets.AddNewItem();
        a.Title = title;
        a.InitialOwner = owner;
        a.InitialJointOwner = joint;
        ConfirmInitialOwners(a);
        return a;
    }

    Plan plan;
    ScriptedHost host;
};

// ----- FindObjectByTitle -----

TEST_F(RegistryTest, FindsInSearchOrderWithExactCase) {
    // A person and an asset share the title "Sam" to show the search order: the person wins, so
    // persons are searched before assets.
    AddPerson("Sam", true);
    AddAsset("Sam", "Sam");
    IRA& ira = *plan.IRAs.AddNewItem();
    ira.Title = "Roth";
    FoundObject f = FindObjectByTitle(plan, "Sam");
    EXPECT_TRUE(f.IsPerson());
    EXPECT_EQ(f.ObjectType(), "person");
    f = FindObjectByTitle(plan, "Roth");
    EXPECT_EQ(f.Acct, &ira);
    EXPECT_EQ(f.ObjectType(), "ira");
    // Lookup keeps case, so "roth" misses the IRA titled "Roth".
    EXPECT_FALSE(FindObjectByTitle(plan, "roth").Found());
    // FoundObject also converts to bool, which is false when nothing was found.
    EXPECT_FALSE(FindObjectByTitle(plan, "Nobody"));
}

// The results titles are reserved. Persons titled with them are never returned, and without a
// results object the lookup finds nothing at all.
TEST_F(RegistryTest, ResultsTitlesNeverFindPlanObjects) {
    AddPerson("Combined Yearly Results", true);
    AddPerson("Monte Carlo Simulation", true);
    // No results object yet: nothing is found, and the persons stay hidden behind the titles.
    EXPECT_FALSE(FindObjectByTitle(plan, "Combined Yearly Results").Found());
    EXPECT_FALSE(FindObjectByTitle(plan, "Monte Carlo Simulation").Found());

    // PLANRESULTS is defined above the model; any owned object stands in for it here.
    auto stand_in = std::make_shared<int>(0);
    plan.PlanResults = std::shared_ptr<PLANRESULTS>(stand_in, reinterpret_cast<PLANRESULTS*>(stand_in.get()));
    // Once PlanResults is set, any reserved title finds it and is recorded in PlanResultsTitle. A
    // later lookup with another reserved title overwrites that record.
    FoundObject f = FindObjectByTitle(plan, "Estate Planning Results");
    EXPECT_EQ(f.PlanResults, plan.PlanResults.get());
    EXPECT_EQ(f.ObjectType(), "planresults");
    EXPECT_EQ(plan.PlanResultsTitle, "Estate Planning Results");
    FindObjectByTitle(plan, "Combined Yearly Results");
    EXPECT_EQ(plan.PlanResultsTitle, "Combined Yearly Results");
}

// BeginEdit stores in PrincipalCount the number of principals already present. With one principal,
// the new person defaults to a principal and a source of payout funds. With two, the next one
// defaults to neither. Persons added earlier keep their flags.
TEST_F(RegistryTest, CountPrincipalsAndPersonFirstEdit) {
    AddPerson("Ann", true);
    PERSON& child = AddPerson("Kid", false);
    EXPECT_EQ(CountPrincipals(plan), 1);

    PERSON& second = *plan.Persons.AddNewItem();
    EXPECT_TRUE(BeginEdit(second, plan));
    EXPECT_EQ(second.PrincipalCount, 1);
    EXPECT_TRUE(second.IsASpouse);
    EXPECT_TRUE(second.IsASourceOfPayoutFunds);
    second.Title = "Bob";

    PERSON& third = *plan.Persons.AddNewItem();
    BeginEdit(third, plan);
    EXPECT_EQ(third.PrincipalCount, 2);
    EXPECT_FALSE(third.IsASpouse);
    EXPECT_FALSE(third.IsASourceOfPayoutFunds);
    EXPECT_FALSE(child.IsASpouse);
}

// A parameters object that has not been edited takes both start years from the clock's date. Rates
// default to -1 (not entered), the state rate to 0 and buying power to kNotEnteredMoney. After the
// title is filled, BeginEdit returns false and keeps the year as it was.
TEST(ParametersFirstEdit, UsesTheClocksYear) {
    Parameters params;
    FixedClock clock(Date::FromYmd(2031, 7, 4));
    EXPECT_TRUE(BeginEdit(params, clock));
    EXPECT_EQ(params.PlanCalculationStartYear, 2031);
    EXPECT_EQ(params.PlanPayoutStartYear, 2031);
    EXPECT_EQ(params.PlanYearlyBuyingPower, kNotEnteredMoney);
    EXPECT_EQ(params.CostOfLivingAdjustment, -1.0f);
    EXPECT_EQ(params.YourEstimatedROI, -1.0f);
    EXPECT_EQ(params.YourFederalTaxRate, -1.0f);
    EXPECT_EQ(params.YourStateTaxRate, 0.0f);
    params.Title = "Plan";
    params.PlanCalculationStartYear = 2020;
    EXPECT_FALSE(BeginEdit(params, clock));
    EXPECT_EQ(params.PlanCalculationStartYear, 2020);
}

// ----- Owner resolution -----

TEST_F(RegistryTest, PersonOwnerAndJointOwner) {
    AddPerson("Pat", true, true);
    AddPerson("Quinn", false, false);
    ASSET& a = AddAsset("Savings", "Pat", "Quinn");
    // Resolution copies each owner's title, person name, principal flag (as both the Is and IsNot
    // flags), source-of-funds flag and trust flag onto the account.
    ResolveAccountOwner(plan, a);
    EXPECT_FALSE(a.OwnerNotFound);
    EXPECT_EQ(a.OwnerTitle, "Pat");
    EXPECT_EQ(a.OwnerPersonName, "Pat");
    EXPECT_TRUE(a.OwnerIsASpouse);
    EXPECT_FALSE(a.OwnerIsNotASpouse);
    EXPECT_TRUE(a.OwnerIsSourceOfFunds);
    EXPECT_TRUE(a.JointOwnerExists);
    EXPECT_EQ(a.JointOwnerTitle, "Quinn");
    EXPECT_EQ(a.JointOwnerPersonName, "Quinn");
    EXPECT_FALSE(a.JointOwnerIsASpouse);
    EXPECT_TRUE(a.JointOwnerIsNotASpouse);
    EXPECT_FALSE(a.JointOwnerIsSourceOfFunds);
    EXPECT_FALSE(a.JointOwnerIsIrrevocableTrust);
}

// An account owned by another account takes that account's owner and joint owner as its own person
// names.
TEST_F(RegistryTest, ChainThroughAnAccountTakesItsOwners) {
    AddPerson("P", true);
    AddPerson("Q", true);
    AddAsset("B", "P", "Q");
    ASSET& a = AddAsset("A", "B");
    ResolveAccountOwner(plan, a);
    EXPECT_FALSE(a.OwnerNotFound);
    EXPECT_EQ(a.OwnerPersonName, "P");
    EXPECT_TRUE(a.JointOwnerExists);
    EXPECT_EQ(a.JointOwnerPersonName, "Q");
}

// The chain stops at an irrevocable trust: the trust becomes the owner and counts as a
// non-principal, and OwnerPersonName is not rewritten.
TEST_F(RegistryTest, ChainStopsAtAnIrrevocableTrust) {
    AddPerson("P", true);
    ASSET& trust = AddAsset("Trust", "P");
    trust.IrrevocableTrust = true;
    INSURANCE& policy = *plan.Insurances.AddNewItem();
    policy.Title = "Life";
    policy.Owner = "Trust";
    policy.OwnerPersonName = "earlier";
    ResolveAccountOwner(plan, policy);
    EXPECT_FALSE(policy.OwnerNotFound);
    EXPECT_TRUE(policy.OwnerIsIrrevocableTrust);
    EXPECT_TRUE(policy.OwnerIsNotASpouse);
    EXPECT_FALSE(policy.OwnerIsASpouse);
    EXPECT_EQ(policy.OwnerTitle, "Trust");
    EXPECT_EQ(policy.OwnerPersonName, "earlier");
}

// The entry pages accept an irrevocable trust without an owner; it is its own owner, and what it
// holds belongs to it. Any other account without an owner is still missing one.
TEST_F(RegistryTest, IrrevocableTrustWithoutAnOwnerOwnsItself) {
    // An irrevocable trust with an empty owner resolves to itself, and its stale not-found flag is
    // cleared. A policy it owns resolves to it too. The plain asset's empty owner name leaves two
    // spaces in its message.
    ASSET& trust = AddAsset("Trust", "");
    trust.IrrevocableTrust = true;
    trust.OwnerNotFound = true;  // left by an earlier resolution
    INSURANCE& policy = *plan.Insurances.AddNewItem();
    policy.Title = "Life";
    policy.Owner = "Trust";
    ASSET& plain = AddAsset("Plain", "");
    ResolveAllAccountOwners(plan);

    EXPECT_FALSE(trust.OwnerNotFound);
    EXPECT_TRUE(trust.OwnerIsIrrevocableTrust);
    EXPECT_TRUE(trust.OwnerIsNotASpouse);
    EXPECT_FALSE(trust.OwnerIsASpouse);
    EXPECT_FALSE(trust.JointOwnerExists);
    EXPECT_EQ(trust.OwnerTitle, "Trust");
    EXPECT_EQ(trust.OwnerPersonName, "");
    EXPECT_FALSE(policy.OwnerNotFound);
    EXPECT_TRUE(policy.OwnerIsIrrevocableTrust);
    EXPECT_EQ(policy.OwnerTitle, "Trust");
    EXPECT_TRUE(plain.OwnerNotFound);
    EXPECT_EQ(plain.OwnerNotFoundErrmsg, "Unable to find owner  of Plain.");
}

// CurrentBeneficialOwner is used before the recorded owner, so a non-principal heir becomes the
// person name.
TEST_F(RegistryTest, CurrentBeneficialOwnerTakesPrecedence) {
    AddPerson("Heir", false);
    AddPerson("P", true);
    ASSET& a = AddAsset("A", "P");
    a.CurrentBeneficialOwner = "Heir";
    ResolveAccountOwner(plan, a);
    EXPECT_EQ(a.OwnerPersonName, "Heir");
    EXPECT_TRUE(a.OwnerIsNotASpouse);
}

// Messages name the missing title, and for a chain they also name the account between, as in
// "Ghost2 of Holder, the owner of Held". A missing joint owner sets OwnerNotFound even though the
// owning person is filled in.
TEST_F(RegistryTest, MissingOwnersAndJointOwners) {
    AddPerson("P", true);
    ASSET& direct = AddAsset("Direct", "Ghost");
    ResolveAccountOwner(plan, direct);
    EXPECT_TRUE(direct.OwnerNotFound);
    EXPECT_EQ(direct.OwnerNotFoundErrmsg, "Unable to find owner Ghost of Direct.");

    AddAsset("Holder", "Ghost2");
    ASSET& held = AddAsset("Held", "Holder");
    ResolveAccountOwner(plan, held);
    EXPECT_TRUE(held.OwnerNotFound);
    EXPECT_EQ(held.OwnerNotFoundErrmsg, "Unable to find owner Ghost2 of Holder, the owner of Held.");

    ASSET& ownJoint = AddAsset("OwnJoint", "P", "Nobody");
    ResolveAccountOwner(plan, ownJoint);
    EXPECT_TRUE(ownJoint.OwnerNotFound);
    EXPECT_EQ(ownJoint.OwnerPersonName, "P");
    EXPECT_EQ(ownJoint.OwnerNotFoundErrmsg, "Unable to find joint owner Nobody of OwnJoint.");

    AddAsset("JointHolder", "P", "Nobody2");
    ASSET& heldJoint = AddAsset("HeldJoint", "JointHolder");
    ResolveAccountOwner(plan, heldJoint);
    EXPECT_TRUE(heldJoint.OwnerNotFound);
    EXPECT_EQ(heldJoint.OwnerNotFoundErrmsg,
              "Unable to find joint owner Nobody2 of JointHolder, the owner of HeldJoint.");

    // A later resolution that succeeds clears the flag but leaves the old text.
    direct.Owner = "P";
    ResolveAccountOwner(plan, direct);
    EXPECT_FALSE(direct.OwnerNotFound);
    EXPECT_EQ(direct.OwnerNotFoundErrmsg, "Unable to find owner Ghost of Direct.");
}

// A joint owner that is an account does not set OwnerNotFound. No joint owner is recorded, and the
// complaint is kept only in OwnerNotFoundErrmsg.
TEST_F(RegistryTest, JointOwnerMustBeAPerson) {
    AddPerson("P", true);
    AddAsset("Other", "P");
    ASSET& a = AddAsset("A", "P", "Other");
    ResolveAccountOwner(plan, a);
    EXPECT_FALSE(a.OwnerNotFound);
    EXPECT_FALSE(a.JointOwnerExists);
    EXPECT_EQ(a.OwnerNotFoundErrmsg, "The joint owner Other of A, must be a person.");

    // An account owned by an account while it has a joint owner of its own.
    ASSET& b = AddAsset("B", "Other", "P");
    ResolveAccountOwner(plan, b);
    EXPECT_FALSE(b.OwnerNotFound);
    EXPECT_EQ(b.OwnerNotFoundErrmsg, "The joint owner Other of B, must be a person.");
    EXPECT_TRUE(b.JointOwnerExists);  // the joint owner itself is a person
}

// Self-ownership and a two-account cycle end instead of looping forever. Each account in a loop is
// marked not found, with a message naming the account the chain returns to. Z only leads into the
// X–Y loop, so it names X, the first account reached twice.
TEST_F(RegistryTest, OwnershipLoopEnds) {
    AddAsset("Self", "Self");
    AddAsset("X", "Y");
    AddAsset("Y", "X");
    ASSET& z = AddAsset("Z", "X");
    ResolveAllAccountOwners(plan);
    const ASSET& self = plan.Assets.Item(1);
    EXPECT_TRUE(self.OwnerNotFound);
    EXPECT_EQ(self.OwnerNotFoundErrmsg,
              "Unable to find the person who owns Self: the chain of owners returns to Self.");
    EXPECT_TRUE(plan.Assets.Item(2).OwnerNotFound);
    EXPECT_EQ(plan.Assets.Item(2).OwnerNotFoundErrmsg,
              "Unable to find the person who owns X: the chain of owners returns to X.");
    EXPECT_TRUE(z.OwnerNotFound);
    EXPECT_EQ(z.OwnerNotFoundErrmsg,
              "Unable to find the person who owns Z: the chain of owners returns to X.");
}

// ResolveAllAccountOwners passes over pensions, so the pension's person name stays empty while the
// IRA with the same owner resolves.
TEST_F(RegistryTest, ResolveAllSkipsPensions) {
    AddPerson("P", true);
    PENSION& pension = *plan.Pensions.AddNewItem();
    pension.Owner = "P";
    IRA& ira = *plan.IRAs.AddNewItem();
    ira.Owner = "P";
    ResolveAllAccountOwners(plan);
    EXPECT_EQ(ira.OwnerPersonName, "P");
    EXPECT_EQ(pension.OwnerPersonName, "");
}

// ----- Pre-calculation checks -----

TEST_F(RegistryTest, UniqueTitles) {
    // Titles are compared without case across persons and accounts, so "sam" clashes with "Sam".
    // The advice at the end fits the kind of the clashing object, here an account.
    AddPerson("Sam", true);
    AddAsset("sam", "Sam");
    EXPECT_FALSE(CheckUniqueTitles(plan, host));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "sam is a duplicate of the name of another person or title of another account. Please choose a "
              "different title for this account.");
    EXPECT_EQ(host.Messages()[0].buttons, mb::Information);
    EXPECT_EQ(host.Messages()[0].title, "Kelvandrum");
}

// Each failing call raises exactly one message. An empty plan fails for lack of persons, and one
// person alone fails for lack of accounts. Once the duplicate is removed and a pension is added,
// the check passes silently, so pensions count as accounts here.
TEST_F(RegistryTest, UniqueTitlesPersonsAndEmptyPlan) {
    EXPECT_FALSE(CheckUniqueTitles(plan, host));
    AddPerson("Ann", true);
    EXPECT_FALSE(CheckUniqueTitles(plan, host));
    AddPerson("ANN", true);
    EXPECT_FALSE(CheckUniqueTitles(plan, host));
    ASSERT_EQ(host.Messages().size(), 3u);
    EXPECT_EQ(host.Messages()[0].text, "You have not defined any persons.");
    EXPECT_EQ(host.Messages()[1].text, "You have not defined any accounts.");
    EXPECT_EQ(host.Messages()[2].text,
              "ANN is a duplicate of the name of another person or title of another account. Please choose a "
              "different name for this person.");
    plan.Persons.Remove(2);
    plan.Pensions.AddNewItem()->Title = "SS";
    EXPECT_TRUE(CheckUniqueTitles(plan, host));
    EXPECT_EQ(host.Messages().size(), 3u);
}

// Two empty titles match each other, so the message starts directly with " is a duplicate".
TEST_F(RegistryTest, EmptyTitlesAreDuplicates) {
    AddPerson("", true);
    AddAsset("", "");
    EXPECT_FALSE(CheckUniqueTitles(plan, host));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text.substr(0, 14), " is a duplicat");
}

// All missing references go into one message, one CRLF-led line each, by kind: annuities, assets,
// insurances, IRAs, pensions. Within an account the order is owner, joint owner, beneficiary,
// transfer destination, or insured then joint insured. Names match without case here, so "ann" and
// "brokerage" are found.
TEST_F(RegistryTest, MissingReferencesAllKinds) {
    AddPerson("Ann", true);
    ASSET& asset = AddAsset("Brokerage", "ann", "Ghost");  // case is ignored here
    asset.Beneficiaries.AddNewItem()->BeneficiaryName = "Heir";
    asset.Transfers.AddNewItem()->DestinationTitle = "brokerage";
    asset.Transfers.AddNewItem()->DestinationTitle = "Nowhere";
    ANNUITY& annuity = *plan.Annuities.AddNewItem();
    annuity.Title = "Annuity";
    annuity.InitialOwner = "Zed";
    INSURANCE& policy = *plan.Insurances.AddNewItem();
    policy.Title = "Life";
    policy.Owner = "Ann";
    policy.InsuredPerson = "Al";
    policy.JointInsuredPerson = "Bea";
    IRA& ira = *plan.IRAs.AddNewItem();
    ira.Title = "IRA1";
    ira.Owner = "Cy";
    ira.Beneficiaries.AddNewItem()->BeneficiaryName = "Dee";
    PENSION& pension = *plan.Pensions.AddNewItem();
    pension.Title = "Pension1";
    pension.Owner = "Eve";

    EXPECT_FALSE(CheckMissingReferences(plan, host));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "The following names of persons, or titles of accounts, are missing:"
              "\r\n\"Zed\", owner of annuity \"Annuity\""
              "\r\n\"Ghost\", joint owner of asset \"Brokerage\""
              "\r\n\"Heir\", beneficiary of asset \"Brokerage\""
              "\r\n\"Nowhere\", destination of transfer from asset \"Brokerage\""
              "\r\n\"Al\", insured person of insurance \"Life\""
              "\r\n\"Bea\", joint insured person of insurance \"Life\""
              "\r\n\"Cy\", owner of IRA \"IRA1\""
              "\r\n\"Dee\", beneficiary of IRA \"IRA1\""
              "\r\n\"Eve\", owner of pension \"Pension1\"");
    EXPECT_EQ(host.Messages()[0].buttons, mb::Information);
}

TEST_F(RegistryTest, MissingReferenceSingularAndSurplusPlural) {
    AddPerson("Ann", true);
    ASSET& asset = AddAsset("Savings", "Ann");
    Parameters& params = *plan.ParametersCollection.AddNewItem();
    // Empty reference fields are skipped, so a bare parameters object passes.
    EXPECT_TRUE(CheckMissingReferences(plan, host));  // empty references are never missing

    asset.InitialOwner = "Bob";
    EXPECT_FALSE(CheckMissingReferences(plan, host));
    asset.InitialOwner = "Ann";
    params.SurplusPayoutDestinationTitle = "Checking";
    // A missing surplus destination gets its own closing explanation and uses the plural heading
    // even when it is the only entry.
    EXPECT_FALSE(CheckMissingReferences(plan, host));
    ASSERT_EQ(host.Messages().size(), 2u);
    EXPECT_EQ(
        host.Messages()[0].text,
        "The following name of a person, or title of an account, is missing:\r\n\"Bob\", owner of asset "
        "\"Savings\"");
    EXPECT_EQ(
        host.Messages()[1].text,
        "The following names of persons, or titles of accounts, are missing:\r\n\"Checking\"\r\nwhich you "
        "specified as the Surplus Payout Destination Title in the Parameters data entry window.");
}

// A plan file may hold any 16-bit number where the entry pages take a year from 1951 to 2299 or an
// age or period from 1 to 199; 0 stands for "not entered".
TEST_F(RegistryTest, ValuesTheEntryPagesWouldRefuseAreListedWithTheirField) {
    // Each bad field is listed with its object's title, the field label, the value and the allowed
    // range. A transfer is named by its 1-based position, and fields equal to a range end, such as
    // 2299, are not listed.
    Parameters& params = *plan.ParametersCollection.AddNewItem();
    params.Title = "Plan";
    params.PlanCalculationStartYear = 2026;
    PERSON& pat = AddPerson("Pat", true);
    pat.BirthDate = Date::FromYmd(1960, 3, 1);
    pat.LifeExpectancy = 90;
    ASSET& savings = AddAsset("Savings", "Pat");
    TRANSFER& transfer = *savings.Transfers.AddNewItem();
    PENSION& pension = *plan.Pensions.AddNewItem();
    pension.Title = "Pension";
    EXPECT_TRUE(CheckValueRanges(plan, host));  // zeros are values not entered

    pat.LifeExpectancy = 30900;
    params.PlanPayoutStartYear = 1950;
    transfer.TransferStartYear = 2299;  // the last year accepted
    transfer.TransferPeriodLimitYears = 200;
    pension.TermCertainPeriod = -1;
    EXPECT_FALSE(CheckValueRanges(plan, host));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "The plan holds values that a calculation cannot use:"
              "\r\n\"Plan\", Retirement Payout Start Year: 1950 (allowed: 1951 to 2299)"
              "\r\n\"Pat\", Age At End Of Life Expectancy: 30900 (allowed: 1 to 199)"
              "\r\n\"Savings\", transfer 1, Transfer Period Years: 200 (allowed: 1 to 199)"
              "\r\n\"Pension\", Term Certain Period: -1 (allowed: 1 to 199)");
}

// While a calculation runs, titles are found through a table built once; it must find what the
// search of the collections finds, the first title in the search order, and must not be fooled by a
// title changed meanwhile.
TEST_F(RegistryTest, TheTitleIndexFindsWhatTheSearchFinds) {
    PERSON& sam = AddPerson("Sam", true);
    AddAsset("Sam", "Sam");
    ASSET& savings = AddAsset("Savings", "Sam");
    {
        // The second argument is a size threshold, and 0 forces the index to be built. On leaving
        // the scope, plan.Titles is reset to null and lookups return to the plain search.
        const TitleIndexScope titles(plan, 0);  // indexed however small the plan
        // The title "Sam" is shared, and the index still returns the person, as the plain search
        // does.
        EXPECT_EQ(FindObjectByTitle(plan, "Sam").Person, &sam);
        EXPECT_EQ(FindObjectByTitle(plan, "Savings").Acct, &savings);
        EXPECT_FALSE(FindObjectByTitle(plan, "savings").Found());
        savings.Title = "Checking";
        // After a rename inside the scope, the old title must miss, so the index cannot trust its
        // stored key alone.
        EXPECT_FALSE(FindObjectByTitle(plan, "Savings").Found());
    }
    EXPECT_EQ(plan.Titles, nullptr);
    // With the scope gone, the plain search finds the new title at once.
    EXPECT_EQ(FindObjectByTitle(plan, "Checking").Acct, &savings);
}

// An account named as a joint owner fails CheckJointOwners with the Exclamation buttons, and the
// message names both owners.
TEST_F(RegistryTest, JointOwnersMustBePersons) {
    AddPerson("Ann", true);
    AddAsset("Trust", "Ann");
    ANNUITY& annuity = *plan.Annuities.AddNewItem();
    annuity.Title = "Ann's annuity";
    annuity.InitialOwner = "Ann";
    annuity.InitialJointOwner = "Trust";
    EXPECT_FALSE(CheckJointOwners(plan, host));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(
        host.Messages()[0].text,
        "You have mistakenly specified \"Ann\" and \"Trust\" as joint owners of \"Ann's annuity\". Joint "
        "owners must both be persons. Please change this ownership specification.");
    EXPECT_EQ(host.Messages()[0].buttons, mb::Exclamation);
    EXPECT_EQ(host.Messages()[0].title, "Kelvandrum");
}

// Two principals or two non-principals pass, and a joint owner that cannot be found is skipped. A
// mixed pair fails with a message naming the account kind. Each failing object is removed before
// the next case, so only the new one is reported. A policy's joint insured persons follow the same
// rule, and the wording changes to match.
TEST_F(RegistryTest, JointOwnersMustBothBePrincipalsOrNeither) {
    AddPerson("Ann", true);
    AddPerson("Bob", true);
    AddPerson("Kid", false);
    AddPerson("Kit", false);
    EXPECT_TRUE(CheckJointOwners(plan, host));
    AddAsset("Home", "Ann", "Bob");
    AddAsset("Cabin", "Kid", "Kit");
    AddAsset("Missing", "Ann", "Ghost");  // not found: left to the missing-reference check
    EXPECT_TRUE(CheckJointOwners(plan, host));

    AddAsset("Boat", "Ann", "Kid");
    EXPECT_FALSE(CheckJointOwners(plan, host));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(
        host.Messages()[0].text,
        "\"Ann\" and \"Kid\", joint owners of account \"Boat\", are not both principals (spouses). To get "
        "the "
        "correct estate calculations, both owners must be principals (spouses). Please change this ownership "
        "specification.");
    plan.Assets.Remove(4);

    ANNUITY& annuity = *plan.Annuities.AddNewItem();
    annuity.Title = "Ann2";
    annuity.InitialOwner = "Kit";
    annuity.InitialJointOwner = "Bob";
    EXPECT_FALSE(CheckJointOwners(plan, host));
    EXPECT_EQ(
        host.Messages().back().text,
        "\"Kit\" and \"Bob\", joint owners of annuity \"Ann2\", are not both principals (spouses). To get "
        "the correct estate calculations, both owners must be principals (spouses). Please change this "
        "ownership specification.");
    plan.Annuities.Remove(1);

    INSURANCE& policy = *plan.Insurances.AddNewItem();
    policy.Title = "Life";
    policy.InsuredPerson = "Bob";
    policy.JointInsuredPerson = "Kit";
    EXPECT_FALSE(CheckJointOwners(plan, host));
    EXPECT_EQ(
        host.Messages().back().text,
        "\"Bob\" and \"Kit\", joint insured persons of insurance \"Life\", are not both principals "
        "(spouses). "
        "To get the correct estate calculations, both owners must be principals (spouses). Please change "
        "this ownership specification.");
    policy.JointInsuredPerson = "Ann";
    EXPECT_TRUE(CheckJointOwners(plan, host));
}

// ----- Totals, clearing, estimates -----

TEST_F(RegistryTest, TotalInvestmentStartingValueCountsAssetsAndIRAs) {
    // Only assets and IRAs are summed: 1000 + 250 + 4000 = 5250, and the annuity's 99999 is left
    // out. The owner "P" need not exist.
    AddAsset("A", "P").StartingValue = Currency::FromWhole(1000);
    AddAsset("B", "P").StartingValue = Currency::FromWhole(250);
    plan.IRAs.AddNewItem()->StartingValue = Currency::FromWhole(4000);
    plan.Annuities.AddNewItem()->StartingValue = Currency::FromWhole(99999);
    EXPECT_EQ(TotalInvestmentStartingValue(plan), Currency::FromWhole(5250));
}

TEST_F(RegistryTest, ClearPlanEmptiesEverything) {
    plan.ParametersCollection.AddNewItem();
    AddPerson("Ann", true);
    AddAsset("A", "Ann").Deposits.AddNewItem();
    plan.Pensions.AddNewItem();
    auto stand_in = std::make_shared<int>(0);
    plan.PlanResults = std::shared_ptr<PLANRESULTS>(stand_in, reinterpret_cast<PLANRESULTS*>(stand_in.get()));
    plan.ShortfallList =
        std::shared_ptr<ShortfallList>(stand_in, reinterpret_cast<ShortfallList*>(stand_in.get()));
    const int before = RecipientIndexCount();
    // Clearing drops the parameters, persons, every account and both result objects.
    ClearPlan(plan);
    EXPECT_EQ(plan.Params(), nullptr);
    EXPECT_EQ(plan.Persons.Count(), 0);
    EXPECT_EQ(plan.AccountCount(), 0);
    EXPECT_EQ(plan.PlanResults, nullptr);
    EXPECT_EQ(plan.ShortfallList, nullptr);
    // A count of 1 shows that ClearPlan released both of the plan's shared references to the local
    // int.
    EXPECT_EQ(stand_in.use_count(), 1);
    // Serials are never reused.
    EXPECT_EQ(plan.Persons.AddNewItem()->RecipientIndex, before + 1);
}

struct EstimateCase {
    double runs;
    double lastSeconds;
    std::string expected;
};

TEST(FormatRunTimeEstimate, HoursMinutesSeconds) {
    const EstimateCase cases[] = {
        {1000, 2.4, "33 minutes"},
        {1000, 0.4, "1 second"},
        {1000, 0, ""},
        {1000, 5, "1 hour 23 minutes"},
        {1, 1, "1 second"},
        {20, 2, "40 seconds"},
        {60, 1, "1 minute"},
        {3600, 1, "1 hour "},
        {7260, 1, "2 hours 1 minute"},
        {10, 2.5, "20 seconds"},  // 2.5 rounds to 2
        {10, 3.5, "40 seconds"},  // 3.5 rounds to 4
        {32767, 1, "9 hours 6 minutes"},
        {32768, 1, "?"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRunTimeEstimate(c.runs, c.lastSeconds), c.expected)
            << c.runs << " x " << c.lastSeconds;
    }
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

// Multibyte capitals are lowered as well as ASCII ones, signs that are not letters are kept, and a
// truncated sequence is returned unchanged.
TEST(LowerCaseTitle, FoldsTheCodePagesCapitals) {
    EXPECT_EQ(LowerCaseTitle("Ann SMITH 2"), "ann smith 2");
    EXPECT_EQ(LowerCaseTitle("\xC3\x89LODIE \xC3\x97 \xC3\x9E"), "\xC3\xA9lodie \xC3\x97 \xC3\xBE");  // É × Þ
    EXPECT_EQ(LowerCaseTitle("\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8"),
              "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF");  // ŠŒŽŸ
    EXPECT_EQ(LowerCaseTitle("\xC3"), "\xC3");      // a cut-off sequence passes through
}

}  // namespace
}  // namespace kel
