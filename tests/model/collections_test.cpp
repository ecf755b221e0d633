/*
 * Tests the collection classes. ParametersCollection holds at most one member, each collection and
 * member carries a type word, and removal renumbers the 1-based members. Indexes outside the
 * members throw. A process-wide counter hands out recipient serials in creation order, and
 * creation failures are reported through the host. The last tests cover a PERSON's per-recipient
 * bequest and premium tables, which keep cells only for the recipients listed or given to.
 */
#include "model/collections.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/host.h"
#include "model/accounts.h"
#include "model/plan.h"

namespace kel {
namespace {

// A second AddNewItem returns the existing member rather than adding another one.
TEST(ParametersCollection, HoldsAtMostOneMember) {
    ParametersCollection params;
    Parameters* first = params.AddNewItem();
    ASSERT_NE(first, nullptr);
    first->Title = "Retirement";
    Parameters* second = params.AddNewItem();
    EXPECT_EQ(second, first);
    EXPECT_EQ(params.Count(), 1);
    EXPECT_EQ(params.Item(1).Title, "Retirement");
    EXPECT_EQ(params.CollectionType, "params");
}

TEST(Collections, TypeWordsOfCollectionsAndMembers) {
    Plan plan;
    EXPECT_EQ(plan.Persons.CollectionType, "person");
    EXPECT_EQ(plan.Annuities.CollectionType, "annuity");
    EXPECT_EQ(plan.Assets.CollectionType, "asset");
    EXPECT_EQ(plan.Insurances.CollectionType, "insurance");
    EXPECT_EQ(plan.IRAs.CollectionType, "ira");
    EXPECT_EQ(plan.Pensions.CollectionType, "pension");
    ASSET& asset = *plan.Assets.AddNewItem();
    EXPECT_EQ(asset.ObjectType, "asset");
    EXPECT_EQ(asset.Beneficiaries.CollectionType, "beneficiary");
    EXPECT_EQ(asset.Payins.CollectionType, "payin");
    EXPECT_EQ(asset.Payouts.CollectionType, "payout");
    EXPECT_EQ(asset.Transfers.CollectionType, "transfer");
    EXPECT_EQ(asset.Deposits.CollectionType, "deposit");
    EXPECT_EQ(asset.Deposits.AddNewItem()->ObjectType, "deposit");
    EXPECT_EQ(plan.Persons.AddNewItem()->ObjectType, "person");
    EXPECT_EQ(plan.IRAs.AddNewItem()->ObjectType, "ira");
    EXPECT_EQ(plan.Pensions.AddNewItem()->ObjectType, "pension");
    EXPECT_EQ(plan.Annuities.AddNewItem()->ObjectType, "annuity");
    EXPECT_EQ(plan.Insurances.AddNewItem()->ObjectType, "insurance");
}

// Removing index 2 of 3 shifts the 300 down to index 2, and iteration follows the new order.
TEST(Collections, RemoveRenumbersLaterMembers) {
    ASSET asset;
    for (int amount : {100, 200, 300}) asset.Payins.AddNewItem()->PayinAmount = Currency::FromWhole(amount);
    asset.Payins.Remove(2);
    ASSERT_EQ(asset.Payins.Count(), 2);
    EXPECT_EQ(asset.Payins.Item(1).PayinAmount, Currency::FromWhole(100));
    EXPECT_EQ(asset.Payins.Item(2).PayinAmount, Currency::FromWhole(300));
    std::vector<Currency> seen;
    for (const PAYIN& p : asset.Payins) seen.push_back(p.PayinAmount);
    EXPECT_EQ(seen, (std::vector<Currency>{Currency::FromWhole(100), Currency::FromWhole(300)}));
}

// Both 0 and Count + 1 throw out_of_range, and the failed Remove leaves the count unchanged.
TEST(Collections, IndexOutsideTheMembersIsRefused) {
    Persons persons;
    persons.AddNewItem();
    EXPECT_THROW(persons.Item(0), std::out_of_range);
    EXPECT_THROW(persons.Item(2), std::out_of_range);
    EXPECT_THROW(persons.Remove(2), std::out_of_range);
    EXPECT_EQ(persons.Count(), 1);
}

// The counter is process-wide and other tests create objects too, so serials are checked relative
// to the counter's value before.
TEST(RecipientIndex, DrawnInCreationOrderAcrossPlans) {
    // Persons and accounts draw serials, but parameters and deposits draw none, so the IRA gets
    // before + 4 right after the asset.
    const RecipientSerial before = RecipientIndexCount();
    auto plan = std::make_unique<Plan>();
    PERSON* p1 = plan->Persons.AddNewItem();
    PERSON* p2 = plan->Persons.AddNewItem();
    ASSET* a = plan->Assets.AddNewItem();
    plan->ParametersCollection.AddNewItem();  // parameters and instructions draw no serial
    a->Deposits.AddNewItem();
    IRA* i = plan->IRAs.AddNewItem();
    PENSION* pen = plan->Pensions.AddNewItem();
    EXPECT_EQ(p1->RecipientIndex, before + 1);
    EXPECT_EQ(p2->RecipientIndex, before + 2);
    EXPECT_EQ(a->RecipientIndex, before + 3);
    EXPECT_EQ(i->RecipientIndex, before + 4);
    EXPECT_EQ(pen->RecipientIndex, before + 5);

    // Replacing the plan does not rewind the counter: the next person gets before + 6, and the
    // count equals the last serial drawn.
    plan = std::make_unique<Plan>();
    EXPECT_EQ(plan->Persons.AddNewItem()->RecipientIndex, before + 6);
    EXPECT_EQ(RecipientIndexCount(), before + 6);
}

// A creation that fails (the last serial drawn, memory exhausted) reports itself with the
// collection's class module in the text, the error number with its leading blank, and an OK button.
TEST(Collections, FailedCreationIsReportedWithTheCollectionsName) {
    // ScriptedHost records each message with its buttons, so the text can be compared.
    ScriptedHost host;
    ReportAddNewItemFailure(&host, Persons::ClassName, 6, "Overflow");
    ReportAddNewItemFailure(&host, IRAs::ClassName, -7, "Out of memory");
    ASSERT_EQ(host.Messages().size(), 2u);
    // The error number takes two columns, so 6 gets a blank where -7 has its minus sign. A
    // carriage return separates the description.
    EXPECT_EQ(host.Messages()[0].text, "Error #  6 was generated in Persons class module.\rOverflow");
    EXPECT_EQ(host.Messages()[1].text, "Error # -7 was generated in IRAs class module.\rOut of memory");
    EXPECT_EQ(host.Messages()[0].buttons, mb::OKOnly);
}

TEST(Person, PerRecipientTables) {
    PERSON person;
    // Dimensioning lists the recipients that get a cell, in any order, and sets their cells to
    // zero.
    person.DimensionCumulativeYearlyBequeaths({1, 2, 3});
    person.DimensionCumulativeYearlyPremiums({3, 1, 2});
    person.AddToCumulativeYearlyBequeaths(3, Currency::FromWhole(500));
    person.AddToCumulativeYearlyBequeaths(3, Currency::FromWhole(250));
    person.AddToCumulativeYearlyPremiums(1, Currency::FromWhole(40));
    // Two additions for recipient 3 accumulate 500 + 250 = 750, while listed recipient 1 still
    // reads zero.
    EXPECT_EQ(person.GetTheCumulativeYearlyBequeaths(3), Currency::FromWhole(750));
    EXPECT_EQ(person.GetTheCumulativeYearlyBequeaths(1), Currency());
    EXPECT_EQ(person.GetTheCumulativeYearlyPremiums(1), Currency::FromWhole(40));
    person.ClearTheCumulativeYearlyBequeaths(3);
    EXPECT_EQ(person.GetTheCumulativeYearlyBequeaths(3), Currency());
    // Serial 4 was never listed and 0 is not a serial, so both throw.
    EXPECT_THROW(person.AddToCumulativeYearlyBequeaths(4, Currency::FromWhole(1)), std::out_of_range);
    EXPECT_THROW(person.GetTheCumulativeYearlyPremiums(0), std::out_of_range);
    person.DimensionCumulativeYearlyPremiums({1, 2, 3});
    EXPECT_EQ(person.GetTheCumulativeYearlyPremiums(1), Currency());  // dimensioning clears
    // Only the recipients listed have a cell, however far apart their serials are.
    person.DimensionCumulativeYearlyBequeaths({70000, 2});
    // Recipients come back sorted, not in the order given.
    EXPECT_EQ(person.CumulativeYearlyBequeathsRecipients(), (std::vector<RecipientSerial>{2, 70000}));
    person.AddToCumulativeYearlyBequeaths(70000, Currency::FromWhole(9));
    EXPECT_EQ(person.GetTheCumulativeYearlyBequeaths(70000), Currency::FromWhole(9));
    EXPECT_THROW(person.GetTheCumulativeYearlyBequeaths(3), std::out_of_range);
}

// The tables cover every person and account of the plan, but hold a cell only for those given to,
// so that a plan of thousands of persons does not carry thousands of cells per person.
TEST(Person, PerRecipientTablesKeepOnlyTheRecipientsGivenTo) {
    // Serials 1 to 5000 are shared through one pointer by both tables, so neither table copies the
    // list.
    std::vector<RecipientSerial> everyone(5000);
    for (std::size_t i = 0; i < everyone.size(); ++i) everyone[i] = static_cast<RecipientSerial>(i + 1);
    const auto covered = std::make_shared<const std::vector<RecipientSerial>>(everyone);
    PERSON giver;
    giver.DimensionCumulativeYearlyBequeaths(covered);
    giver.DimensionCumulativeYearlyPremiums(covered);
    EXPECT_TRUE(giver.YearlyGiftRecipients().empty());

    giver.AddToCumulativeYearlyBequeaths(4000, Currency::FromWhole(100));
    giver.AddToCumulativeYearlyPremiums(17, Currency::FromWhole(30));
    giver.AddToCumulativeYearlyBequeaths(4000, Currency::FromWhole(5));
    // Lists, sorted, every recipient with an amount in either table: 17 from premiums and 4000
    // from bequests. Two gifts to 4000 sum 100 + 5 = 105.
    EXPECT_EQ(giver.YearlyGiftRecipients(), (std::vector<RecipientSerial>{17, 4000}));
    EXPECT_EQ(giver.GetTheCumulativeYearlyBequeaths(4000), Currency::FromWhole(105));
    EXPECT_EQ(giver.GetTheCumulativeYearlyBequeaths(17), Currency());
    // A covered recipient never given to reads zero, while 5001 lies outside the covered serials
    // and throws.
    EXPECT_EQ(giver.GetTheCumulativeYearlyPremiums(2500), Currency());
    EXPECT_THROW(giver.AddToCumulativeYearlyBequeaths(5001, Currency::FromWhole(1)), std::out_of_range);

    // Dimensioning again, as every calculation does, forgets the gifts of the last one.
    giver.DimensionCumulativeYearlyBequeaths(covered);
    giver.DimensionCumulativeYearlyPremiums(covered);
    EXPECT_TRUE(giver.YearlyGiftRecipients().empty());
}

}  // namespace
}  // namespace kel
