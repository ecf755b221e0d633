#include "model/collections.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/host.h"
#include "model/accounts.h"
#include "model/plan.h"

namespace kel {
namespace {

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
    const int before = RecipientIndexCount();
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

    plan = std::make_unique<Plan>();
    EXPECT_EQ(plan->Persons.AddNewItem()->RecipientIndex, before + 6);
    EXPECT_EQ(RecipientIndexCount(), before + 6);
}

// Serials are 16-bit: once they are used up, creation fails with the collection's error message
// instead of handing out a serial that collides with an earlier one. Runs in a child process so
// that the exhausted counter does not reach the other tests.
TEST(RecipientIndexDeathTest, ExhaustedSerialsFailAddNewItemWithMessage) {
    EXPECT_EXIT(
        {
            while (RecipientIndexCount() < 32767) NextRecipientIndex();
            ScriptedHost host;
            Persons persons;
            IRAs iras;
            const bool ok =
                persons.AddNewItem(&host) == nullptr && iras.AddNewItem(&host) == nullptr &&
                persons.Count() == 0 && host.Messages().size() == 2 &&
                host.Messages()[0].text == "Error #  6 was generated in Persons class module.\rOverflow" &&
                host.Messages()[1].text == "Error #  6 was generated in IRAs class module.\rOverflow" &&
                host.Messages()[0].buttons == mb::OKOnly && RecipientIndexCount() == 32767;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Person, PerRecipientTables) {
    PERSON person;
    person.DimensionCumulativeYearlyBequeaths(3);
    person.DimensionCumulativeYearlyPremiums(3);
    person.AddToCumulativeYearlyBequeaths(3, Currency::FromWhole(500));
    person.AddToCumulativeYearlyBequeaths(3, Currency::FromWhole(250));
    person.AddToCumulativeYearlyPremiums(1, Currency::FromWhole(40));
    EXPECT_EQ(person.GetTheCumulativeYearlyBequeaths(3), Currency::FromWhole(750));
    EXPECT_EQ(person.GetTheCumulativeYearlyBequeaths(1), Currency());
    EXPECT_EQ(person.GetTheCumulativeYearlyPremiums(1), Currency::FromWhole(40));
    person.ClearTheCumulativeYearlyBequeaths(3);
    EXPECT_EQ(person.GetTheCumulativeYearlyBequeaths(3), Currency());
    EXPECT_THROW(person.AddToCumulativeYearlyBequeaths(4, Currency::FromWhole(1)), std::out_of_range);
    EXPECT_THROW(person.GetTheCumulativeYearlyPremiums(0), std::out_of_range);
    person.DimensionCumulativeYearlyPremiums(3);
    EXPECT_EQ(person.GetTheCumulativeYearlyPremiums(1), Currency());  // dimensioning clears
}

}  // namespace
}  // namespace kel
