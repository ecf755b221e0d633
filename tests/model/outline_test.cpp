/*
 * Builds a small plan and checks both the indented outline that BuildOutlineNodes returns and the
 * node it reports as selected. Render writes each node as one line, indented two spaces per level,
 * so the whole tree can be compared as a single string.
 */
#include "model/outline.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

std::string Render(const std::vector<OutlineNode>& nodes) {
    std::string out;
    for (const auto& n : nodes) out += std::string(2 * n.Level, ' ') + n.Text + "\n";
    return out;
}

// Every category heading appears even when it is empty, in a fixed order that is not the order of
// insertion. Instruction groups appear only when they hold items, and a pension's deposit is never
// shown. Amounts are rounded with commas, an unset start reads "when opened" or "when funded", a
// missing period reads "forever", and an unset amount shows a bare "$".
TEST(OutlineTest, CategoriesObjectsGroupsAndInstructionTexts) {
    Plan plan;
    plan.ParametersCollection.AddNewItem()->Title = "Our plan";
    plan.Persons.AddNewItem()->Title = "Ann";
    ASSET& savings = *plan.Assets.AddNewItem();
    savings.Title = "Savings";
    DEPOSIT& dep = *savings.Deposits.AddNewItem();
    dep.DepositAmount = Currency::FromDouble(1234567.5);
    PAYIN& cost = *savings.Payins.AddNewItem();
    cost.PayinAmount = Currency::FromWhole(12000);
    cost.PayinStartYear = 2027;
    cost.PayinPeriodYears = 10;
    savings.Payouts.AddNewItem()->PayoutIncomeOnly = true;
    savings.Transfers.AddNewItem()->DestinationTitle = "Trust";
    savings.Beneficiaries.AddNewItem()->BeneficiaryName = "Bob";
    PENSION& pension = *plan.Pensions.AddNewItem();
    pension.Title = "Pension";
    pension.Deposits.AddNewItem();  // pensions show no deposit group even when they hold one
    PAYOUT& zero = *pension.Payouts.AddNewItem();
    zero.PayoutStartYear = 2030;

    int selected = 0;
    // Marking the cost as the wizard's current item makes BuildOutlineNodes write that item's node
    // index into selected.
    cost.CurrentWizardDisplay = true;
    const auto nodes = BuildOutlineNodes(plan, &selected);
    EXPECT_EQ(Render(nodes),
              "Persons\n"
              "  Ann\n"
              "Annuities\n"
              "Assets\n"
              "  Savings\n"
              "    Deposits\n"
              "      $1,234,568 starting when opened forever\n"
              "    Costs\n"
              "      $12,000 starting 2027 for 10 years\n"
              "    Withdrawals\n"
              "      Income only starting when funded forever\n"
              "    Transfers\n"
              "      To Trust\n"
              "    Beneficiaries\n"
              "      Bob\n"
              "Insurances\n"
              "IRAs-401(k)s\n"
              "Pensions or Other Income\n"
              "  Pension\n"
              "    Withdrawals\n"
              "      $ starting 2030 forever\n"
              "Parameters\n"
              "  Our plan\n");
    ASSERT_GE(selected, 0);
    EXPECT_EQ(nodes[selected].Text, "$12,000 starting 2027 for 10 years");
    // Besides its text, the selected node carries the instruction kind, its position in its group,
    // the owning object's position and the category. These checks pin those numbers for this cost.
    EXPECT_EQ(nodes[selected].InstructionKind, 3);
    EXPECT_EQ(nodes[selected].InstructionIndex, 1);
    EXPECT_EQ(nodes[selected].ObjectIndex, 1);
    EXPECT_EQ(nodes[selected].Category, 3);
}

}  // namespace
}  // namespace kel
