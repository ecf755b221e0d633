#include <gtest/gtest.h>

#include "model/accounts.h"
#include "model/plan.h"
#include "model/registry.h"

namespace kel {
namespace {

// A simulation's trials each work on a copy of the plan: the copy must be the same plan, keep the
// objects' serial numbers (the per-recipient tables are indexed by them), draw no new ones, share
// nothing with the original and carry none of its results.
TEST(PlanCopy, IsADeepCopyWithTheSameSerialsAndNoResults) {
    Plan plan;
    plan.ParametersCollection.AddNewItem()->Title = "Plan";
    PERSON& pat = *plan.Persons.AddNewItem();
    pat.Title = "Pat";
    ASSET& savings = *plan.Assets.AddNewItem();
    savings.Title = "Savings";
    savings.StartingValue = Currency::FromWhole(1000);
    savings.Transfers.AddNewItem()->DestinationTitle = "Pat IRA";
    savings.LogJournalEntry(2030, Currency::FromWhole(5), "Deposit received.");
    IRA& ira = *plan.IRAs.AddNewItem();
    ira.Title = "Pat IRA";

    const Integer serialsBefore = RecipientIndexCount();
    Plan copy = plan.Copy();
    EXPECT_EQ(RecipientIndexCount(), serialsBefore);

    ASSERT_EQ(copy.Persons.Count(), 1);
    ASSERT_EQ(copy.Assets.Count(), 1);
    ASSERT_EQ(copy.IRAs.Count(), 1);
    EXPECT_EQ(copy.Params()->Title, "Plan");
    EXPECT_EQ(copy.Persons.Item(1).RecipientIndex, pat.RecipientIndex);
    ASSET& copied = copy.Assets.Item(1);
    EXPECT_NE(&copied, &savings);
    EXPECT_EQ(copied.RecipientIndex, savings.RecipientIndex);
    EXPECT_EQ(copied.Kind(), AccountKind::Asset);
    EXPECT_EQ(copied.StartingValue, savings.StartingValue);
    EXPECT_EQ(copied.Transfers.Item(1).DestinationTitle, "Pat IRA");
    EXPECT_EQ(copied.Journal(), savings.Journal());
    EXPECT_EQ(copy.IRAs.Item(1).Kind(), AccountKind::Ira);
    EXPECT_FALSE(copy.PlanResults);
    EXPECT_FALSE(copy.MonteCarloResults);
    EXPECT_FALSE(copy.ShortfallList);

    // Nothing is shared.
    copied.StartingValue = Currency::FromWhole(7);
    copied.Transfers.Item(1).DestinationTitle = "elsewhere";
    copy.Persons.Item(1).Dead = true;
    EXPECT_EQ(savings.StartingValue, Currency::FromWhole(1000));
    EXPECT_EQ(savings.Transfers.Item(1).DestinationTitle, "Pat IRA");
    EXPECT_FALSE(pat.Dead);
    EXPECT_EQ(FindObjectByTitle(copy, "Savings").Acct, &copied);
}

}  // namespace
}  // namespace kel
