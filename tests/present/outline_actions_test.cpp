/*
 * Tests the outline's per-row logic against a scripted host and a fake data entry window. It
 * covers the actions each selected row offers, how a selection record and its location text are
 * read, and the menu captions and keys. It also checks what running an add, edit or delete does to
 * the plan, and the list of result window titles. Each test picks a row by its text with Select,
 * gets the location string from DescribeLocation, and passes both to RunOutlineAction together
 * with entry.Window(). The last test drives the real PageEngine over every object of a sample plan
 * loaded from disk.
 */
#include "present/outline_actions.h"

#include <gtest/gtest.h>

#include "present/outline_fixture.h"
#include "present/page_engine.h"

namespace kel {
namespace {

using test::FakeDataEntry;
using test::PlanText;
using test::RowOf;
using test::Select;

// One object of every kind, so that every kind of row can be selected by its text.
class OutlineActionsTest : public ::testing::Test {
protected:
    // Rows such as "Ann", "Savings", "Teacher" and their instruction rows come from
    // AddRowsOfEveryLevel. The lines after it add the remaining kinds, so every row kind in the
    // tables below can be found by its text.
    void SetUp() override {
        test::AddRowsOfEveryLevel(plan);
        plan.Annuities.AddNewItem()->Title = "Annuity A";
        plan.Insurances.AddNewItem()->Title = "Policy";
        plan.IRAs.AddNewItem()->Title = "Roll-over";
        // Rent is added after the helper's pension, so "Teacher" stays Pensions item 1 and Rent
        // becomes item 2; the delete test relies on this when Rent moves up to item 1.
        PENSION& rent = *plan.Pensions.AddNewItem();
        rent.Title = "Rent";
        // OtherIncome turns this pension row into an "Other Income" row, which offers Edit and
        // Delete but no instruction adds.
        rent.OtherIncome = true;
    }

    Plan plan;
    // Records every message box and answers it from a queue that the tests fill with QueueAnswer.
    ScriptedHost host;
    // Stands in for the data entry window: its code, edit hook and records of shown types, pages
    // and open state are set and read by each test.
    FakeDataEntry entry;
};

using Actions = std::vector<OutlineAction>;

// Pins the full caption and tag list, in order, for each row kind, because the menu and the key
// lookups below index into this list.
TEST_F(OutlineActionsTest, EveryKindOfRowOffersItsActionsInPanelOrder) {
    // The five instruction adds of an account in panel order; the tags keep their exact mixed case
    // because later tests pass them back to RunOutlineAction unchanged.
    const Actions accountAdds = {{"Add a Beneficiary instruction", "Addbeneficiary"},
                                 {"Add a Deposit instruction", "Adddeposit"},
                                 {"Add a Cost instruction", "AddCost"},
                                 {"Add a Transfer instruction", "Addtransfer"},
                                 {"Add a Withdrawal instruction", "Addwithdrawal"}};
    // Puts Edit at index 0 and Delete at index 1, then appends the extra actions; for example
    // editDelete("Person", {}) gives exactly two entries.
    auto editDelete = [](const std::string& word, const Actions& more) {
        Actions a = {{"Edit this " + word, "Edit"}, {"Delete this " + word, "Delete"}};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    // Insurance rows offer only the first three adds (Beneficiary, Deposit, Cost), pension rows
    // only Beneficiary, and Other Income rows none.
    const struct {
        const char* row;
        Actions expected;
    } cases[] = {
        {"Persons", {{"Add a new Person", "Add"}}},
        {"Annuities", {{"Add a new Annuity", "Add"}}},
        {"Assets", {{"Add a new Asset account", "Add"}}},
        {"Insurances", {{"Add a new Insurance policy", "Add"}}},
        {"IRAs-401(k)s", {{"Add a new IRA-401(k) account", "Add"}}},
        {"Pensions or Other Income", {{"Add a new Pension or Income", "Add"}}},
        {"Parameters", {{"Define the parameters", "Edit"}}},
        {"Our plan", {{"Define the parameters", "Edit"}}},
        {"Ann", editDelete("Person", {})},
        {"Annuity A", editDelete("Annuity", accountAdds)},
        {"Savings", editDelete("Asset account", accountAdds)},
        {"Roll-over", editDelete("IRA-401(k) account", accountAdds)},
        {"Policy", editDelete("Insurance policy", {accountAdds[0], accountAdds[1], accountAdds[2]})},
        {"Teacher", editDelete("Pension or Income", {accountAdds[0]})},
        {"Rent", editDelete("Other Income", {})},
        {"Deposits", {{"Add a new Deposit", "Add"}}},
        {"Beneficiaries", {{"Add a new Beneficiary", "Add"}}},
        {"Withdrawals", {{"Add a new Withdrawal", "Add"}}},
        {"$5,000 starting when opened forever", editDelete("Deposit", {})},
        {"Carl", editDelete("Beneficiary", {})},
        {"Income only starting 2010 for 5 years", editDelete("Withdrawal", {})},
    };
    for (const auto& c : cases) {
        // Names the failing row in the gtest output, since one loop covers every case.
        SCOPED_TRACE(c.row);
        EXPECT_EQ(ActionsForSelection(plan, Select(plan, c.row)), c.expected);
    }
    // A default-constructed selection has nothing selected and offers no actions.
    EXPECT_TRUE(ActionsForSelection(plan, OutlineSelection{}).empty());
}

TEST_F(OutlineActionsTest, SelectionRecordMarksCategoryAndGroupRowsAndNamesTheEnclosingRows) {
    const auto nodes = BuildOutlineNodes(plan);
    // A category row carries no object, so ObjectIndex is -1 while CategoryText still names it.
    const OutlineSelection category = ReadSelection(nodes, RowOf(nodes, "Assets"));
    EXPECT_EQ(category.ObjectIndex, -1);
    EXPECT_EQ(category.CategoryText, "Assets");

    // A group row fills in its enclosing object and category but has InstructionIndex -1. The
    // numbers are pinned here: Assets is category 3, Savings is its object 1, and Beneficiaries is
    // instruction kind 1.
    const OutlineSelection group = ReadSelection(nodes, RowOf(nodes, "Beneficiaries"));
    EXPECT_EQ(group.Category, 3);
    EXPECT_EQ(group.ObjectIndex, 1);
    EXPECT_EQ(group.InstructionKind, 1);
    EXPECT_EQ(group.InstructionIndex, -1);
    EXPECT_EQ(group.ObjectText, "Savings");
    EXPECT_EQ(group.CategoryText, "Assets");

    // An instruction row fills every level: category 6 for pensions, object 1 for Teacher, kind 4
    // for withdrawals and instruction 1, plus the text of each enclosing row.
    const OutlineSelection withdrawal = ReadSelection(nodes, RowOf(nodes, "Income only starting 2010 for 5 years"));
    EXPECT_EQ(withdrawal.Category, 6);
    EXPECT_EQ(withdrawal.ObjectIndex, 1);
    EXPECT_EQ(withdrawal.InstructionKind, 4);
    EXPECT_EQ(withdrawal.InstructionIndex, 1);
    EXPECT_EQ(withdrawal.GroupText, "Withdrawals");
    EXPECT_EQ(withdrawal.ObjectText, "Teacher");
    EXPECT_EQ(withdrawal.CategoryText, "Pensions or Other Income");

    // Indices just outside the node list at either end, -1 and size(), give no selection.
    EXPECT_FALSE(ReadSelection(nodes, -1).HasSelection);
    EXPECT_FALSE(ReadSelection(nodes, static_cast<int>(nodes.size())).HasSelection);
}

// Levels run from 1 for a category down to 4 for an instruction. At levels 3 and 4 the group moves
// to a second line after a "\r", and the line count grows from 2 to 4.
TEST_F(OutlineActionsTest, LocationTextPutsTheGroupOnASecondLine) {
    const struct {
        const char* row;
        int level;
        const char* text;
        int lines;
    } cases[] = {
        {"Persons", 1, "Persons", 2},
        {"Parameters", 1, "Parameters For The Forecast", 2},
        {"Pensions or Other Income", 1, "Pensions or Other Income", 2},
        {"Ann", 2, "Persons: Ann", 2},
        {"Roll-over", 2, "IRAs-401(k)s: Roll-over", 2},
        {"Our plan", 2, "Parameters For The Forecast: Our plan", 2},
        {"Deposits", 3, "Assets: Savings\rDeposits", 4},
        {"$5,000 starting when opened forever", 4, "Assets: Savings\rDeposits: $5,000 starting when opened forever", 4},
        {"Income only starting 2010 for 5 years", 4,
         "Pensions or Other Income: Teacher\rWithdrawals: Income only starting 2010 for 5 years", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The location depends only on the selection; the plan is not passed in.
        const OutlineLocation loc = DescribeLocation(Select(plan, c.row));
        EXPECT_EQ(loc.Level, c.level);
        EXPECT_EQ(loc.Text, c.text);
        EXPECT_EQ(LocationLineCount(loc.Level), c.lines);
    }
}

TEST_F(OutlineActionsTest, MenuCaptionsAndKeys) {
    // Captions that open a window get a trailing "..."; Delete does not, since it only asks for
    // confirmation.
    EXPECT_EQ(DoNowMenuCaption("Add a new Person"), "Add a new Person...");
    EXPECT_EQ(DoNowMenuCaption("Define the parameters"), "Define the parameters...");
    EXPECT_EQ(DoNowMenuCaption("Delete this Person"), "Delete this Person");

    const Actions person = ActionsForSelection(plan, Select(plan, "Ann"));
    // The keys are found by tag in the action list: Delete sits at index 1 and Enter maps to Edit
    // at index 0.
    EXPECT_EQ(DeleteActionIndex(person), 1);
    EXPECT_EQ(EnterActionIndex(person), 0);
    const Actions category = ActionsForSelection(plan, Select(plan, "Persons"));
    EXPECT_EQ(DeleteActionIndex(category), -1);  // Delete on a category row does nothing
    EXPECT_EQ(EnterActionIndex(category), 0);
    // An empty action list gives -1 for Enter as well.
    EXPECT_EQ(EnterActionIndex({}), -1);
}

TEST_F(OutlineActionsTest, CancelledAddsLeaveNoTrace) {
    // Snapshot of the whole plan's stored text, compared after every cancelled add.
    const std::string before = PlanText(plan);
    // The window fills in the new object before it is cancelled, with and without the restore.
    entry.edit = [](PlanObject& o) {
        // Each cast succeeds only for the kind that is shown and gives null for the others, so one
        // hook fills in whichever new object the window receives.
        if (auto* p = dynamic_cast<PERSON*>(&o)) p->Title = "Dora";
        if (auto* a = dynamic_cast<Account*>(&o)) a->Title = "New account";
        if (auto* d = dynamic_cast<DEPOSIT*>(&o)) d->DepositAmount = Currency::FromWhole(99);
        if (auto* b = dynamic_cast<BENEFICIARY*>(&o)) b->BeneficiaryName = "Eve";
    };
    // The type name the window is shown for each add tag: Addwithdrawal shows "payout" and AddCost
    // shows "payin".
    const struct {
        const char* row;
        const char* tag;
        const char* shown;
    } cases[] = {
        {"Persons", "Add", "person"},         {"Assets", "Add", "asset"},
        {"Pensions or Other Income", "Add", "pension"}, {"Savings", "Adddeposit", "deposit"},
        {"Savings", "Addwithdrawal", "payout"}, {"Policy", "AddCost", "payin"},
        {"Annuity A", "Addtransfer", "transfer"}, {"Teacher", "Addbeneficiary", "beneficiary"},
        {"Deposits", "Add", "deposit"},       {"Beneficiaries", "Add", "beneficiary"},
    };
    // Every case runs under both cancel codes, so the plan must stay intact whether or not the
    // window asked for its fields to be put back.
    for (const int code : {data_entry::Cancelled, data_entry::CancelRestore}) {
        entry.code = code;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.row) + " " + c.tag + " " + std::to_string(code));
            // Cleared each time so the assert below sees exactly the one window this action
            // opened.
            entry.shownTypes.clear();
            const OutlineSelection s = Select(plan, c.row);
            const ActionOutcome out = RunOutlineAction(plan, s, c.tag, DescribeLocation(s).Text, host, entry.Window());
            // An ASSERT, so a wrong window stops the loop before the plan checks run on the wrong
            // object.
            ASSERT_EQ(entry.shownTypes, std::vector<std::string>{c.shown});
            // CancelRestore is also reported as Cancelled.
            EXPECT_EQ(out.Result, data_entry::Cancelled);
            EXPECT_FALSE(out.PlanChanged);
            // The hook filled in the new object, yet the plan text is the same, so no cancelled
            // object is left in any collection.
            EXPECT_EQ(PlanText(plan), before);
        }
    }
    // Two cancelled "Persons" adds later there is still only Ann.
    EXPECT_EQ(plan.Persons.Count(), 1);
    // Cancelling never raises a message box.
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(OutlineActionsTest, ConfirmedAddKeepsTheNewInstructionUnderItsAccount) {
    // The static_cast assumes the window was shown a TRANSFER; "Roll-over" names the fixture's IRA
    // as the destination.
    entry.edit = [](PlanObject& o) { static_cast<TRANSFER&>(o).DestinationTitle = "Roll-over"; };
    const OutlineSelection s = Select(plan, "Savings");
    const ActionOutcome out = RunOutlineAction(plan, s, "Addtransfer", "", host, entry.Window());
    EXPECT_EQ(out.Result, data_entry::Changed);
    EXPECT_TRUE(out.PlanChanged);
    // Savings is Assets item 1, and it had no transfers before this add.
    ASSERT_EQ(plan.Assets.Item(1).Transfers.Count(), 1);
    const TRANSFER& t = plan.Assets.Item(1).Transfers.Item(1);
    // The new instruction records the title of the account it was added under.
    EXPECT_EQ(t.ParentTitle, "Savings");
    // The display flag is cleared once the window has closed.
    EXPECT_FALSE(t.CurrentWizardDisplay);
    // Edited points at the object now stored in the plan, not at a temporary copy.
    EXPECT_EQ(out.Edited, &plan.Assets.Item(1).Transfers.Item(1));
    // An add of an instruction uses the object pages, and uses them once.
    EXPECT_EQ(entry.pages, std::vector<int>{data_entry::ObjectPages});
}

TEST_F(OutlineActionsTest, ConfirmedAddWithEveryFieldAsCreatedStillAddsToThePlan) {
    // The new member itself is the change, even when the pages kept all its first values.
    entry.code = data_entry::Changed;
    const OutlineSelection s = Select(plan, "Beneficiaries");
    const ActionOutcome out = RunOutlineAction(plan, s, "Add", "", host, entry.Window());
    // The window changed nothing, so the edit result is Unchanged. PlanChanged is still true
    // because the new beneficiary itself is added, taking the count from 1 to 2.
    EXPECT_EQ(out.Result, data_entry::Unchanged);
    EXPECT_TRUE(out.PlanChanged);
    EXPECT_EQ(plan.Assets.Item(1).Beneficiaries.Count(), 2);
}

TEST_F(OutlineActionsTest, EditsAreComparedWithTheStoredFormTakenBefore) {
    const std::string before = PlanText(plan);
    PERSON& ann = plan.Persons.Item(1);

    // Confirmed without a change: 44, nothing marked. The object was open while shown.
    entry.code = data_entry::Changed;
    // The window reports Changed, but the stored form matches the one taken before, so the result
    // is downgraded to Unchanged.
    ActionOutcome out = RunOutlineAction(plan, Select(plan, "Ann"), "Edit", "", host, entry.Window());
    EXPECT_EQ(out.Result, data_entry::Unchanged);
    EXPECT_FALSE(out.PlanChanged);
    EXPECT_TRUE(entry.wasOpen);
    EXPECT_FALSE(ann.CurrentWizardDisplay);
    EXPECT_EQ(PlanText(plan), before);

    // Working state is not part of the stored form.
    entry.edit = [](PlanObject& o) { static_cast<PERSON&>(o).Dead = true; };
    // entry.code is still Changed, but Dead does not count as a change, so the result is again
    // Unchanged.
    out = RunOutlineAction(plan, Select(plan, "Ann"), "Edit", "", host, entry.Window());
    EXPECT_EQ(out.Result, data_entry::Unchanged);

    // Cancel with restore puts the fields back.
    entry.edit = [](PlanObject& o) {
        auto& p = static_cast<PERSON&>(o);
        p.Title = "Anne";
        p.LifeExpectancy = 99;
    };
    // The window edits Title and LifeExpectancy and then asks for a restore.
    entry.code = data_entry::CancelRestore;
    out = RunOutlineAction(plan, Select(plan, "Ann"), "Edit", "", host, entry.Window());
    EXPECT_EQ(out.Result, data_entry::Cancelled);
    EXPECT_FALSE(out.PlanChanged);
    // Restore puts the fields back from the form taken before the window opened.
    EXPECT_EQ(ann.Title, "Ann");
    EXPECT_EQ(PlanText(plan), before);

    // A real change.
    entry.code = data_entry::Changed;
    // The hook from the restore step is still set, so this run keeps Title "Anne" and
    // LifeExpectancy 99 and returns Changed.
    out = RunOutlineAction(plan, Select(plan, "Ann"), "Edit", "", host, entry.Window());
    EXPECT_EQ(out.Result, data_entry::Changed);
    EXPECT_TRUE(out.PlanChanged);
    EXPECT_EQ(ann.Title, "Anne");
    EXPECT_EQ(out.Edited, &ann);
}

TEST_F(OutlineActionsTest, AnAccountEditIgnoresItsInstructions) {
    // The account's stored form for the comparison leaves the instructions out.
    entry.edit = [](PlanObject& o) { static_cast<ASSET&>(o).Deposits.AddNewItem(); };
    const ActionOutcome out = RunOutlineAction(plan, Select(plan, "Savings"), "Edit", "", host, entry.Window());
    EXPECT_EQ(out.Result, data_entry::Unchanged);
}

TEST_F(OutlineActionsTest, ParametersPagesChangingThePayoutSequenceAreAChange) {
    // With a specified sequence the payout ranks matter, so a rank changed on an account counts as
    // a change of the parameters.
    plan.Params()->IsSpecifiedPayoutSequence = true;
    plan.Assets.Item(1).ShortfallPayoutRank = 1;
    // The hook ignores the shown object and changes another part of the plan, to show that the
    // comparison covers more than the object itself.
    entry.edit = [this](PlanObject&) { plan.Assets.Item(1).ShortfallPayoutRank = 2; };
    const ActionOutcome out = RunOutlineAction(plan, Select(plan, "Our plan"), "Edit", "", host, entry.Window());
    EXPECT_EQ(out.Result, data_entry::Changed);
    EXPECT_TRUE(out.PlanChanged);
    // The parameters are shown under the type name "params".
    EXPECT_EQ(entry.shownTypes, std::vector<std::string>{"params"});
}

TEST_F(OutlineActionsTest, DeletingAnInstructionAsksWithTheGroupAndInstructionOnTheSecondLine) {
    const OutlineSelection s = Select(plan, "$5,000 starting when opened forever");
    const std::string location = DescribeLocation(s).Text;

    // Answering No reports that the user was asked but removes nothing.
    host.QueueAnswer(answer::No);
    ActionOutcome out = RunOutlineAction(plan, s, "Delete", location, host, entry.Window());
    EXPECT_TRUE(out.Asked);
    EXPECT_FALSE(out.PlanChanged);
    EXPECT_EQ(plan.Assets.Item(1).Deposits.Count(), 1);

    host.QueueAnswer(answer::Yes);
    out = RunOutlineAction(plan, s, "Delete", location, host, entry.Window());
    EXPECT_TRUE(out.Deleted);
    EXPECT_TRUE(out.PlanChanged);
    EXPECT_EQ(plan.Assets.Item(1).Deposits.Count(), 0);
    // The deposit is gone and the account's beneficiary is still there, so only the chosen
    // instruction was removed.
    EXPECT_EQ(plan.Assets.Item(1).Beneficiaries.Count(), 1);

    // One message per run; the second one is the prompt that was answered Yes.
    ASSERT_EQ(host.Messages().size(), 2u);
    const RecordedMessage& m = host.Messages()[1];
    // The prompt is a fixed lead-in, then "\r", then the two-line location text, then "?".
    EXPECT_EQ(m.text, "Do you really want to delete \rAssets: Savings\rDeposits: $5,000 starting when opened forever?");
    EXPECT_EQ(m.buttons, mb::YesNo);
    EXPECT_EQ(m.title, "Kelvandrum");
    // A delete only asks and never opens the data entry window.
    EXPECT_TRUE(entry.shownTypes.empty());
}

TEST_F(OutlineActionsTest, DeletingAnObjectRemovesItAndOnlyIt) {
    host.QueueAnswer(answer::Yes);
    const OutlineSelection s = Select(plan, "Teacher");
    const ActionOutcome out = RunOutlineAction(plan, s, "Delete", DescribeLocation(s).Text, host, entry.Window());
    EXPECT_TRUE(out.Deleted);
    ASSERT_EQ(plan.Pensions.Count(), 1);
    // Only the selected pension is removed; Rent moves up to item 1.
    EXPECT_EQ(plan.Pensions.Item(1).Title, "Rent");
    EXPECT_EQ(host.Messages()[0].text, "Do you really want to delete \rPensions or Other Income: Teacher?");
}

TEST_F(OutlineActionsTest, ABadCategorySaysSo) {
    OutlineSelection s = Select(plan, "Ann");
    // 9 lies outside the categories used above, so the run stops with a message and opens no
    // window.
    s.Category = 9;
    const ActionOutcome out = RunOutlineAction(plan, s, "Edit", "", host, entry.Window());
    EXPECT_FALSE(out.PlanChanged);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "Bad index in SelectedParentCollectionIndex%");
    EXPECT_TRUE(entry.shownTypes.empty());
}

TEST(ResultTitlesTest, TwoAssetsAndOneIra) {
    Plan plan;
    test::BuildTwoAssetsAndIra(plan);
    // Each title is followed by "|": the two combined results come first, then the account titles,
    // and the simulation comes last.
    const std::string list = ListResultTitles(plan);
    EXPECT_EQ(list,
              "Combined Yearly Results|Estate Planning Results|Savings|Brokerage|Bob's IRA|Monte Carlo Simulation|");
    EXPECT_EQ(SplitResultTitles(list),
              (std::vector<std::string>{"Combined Yearly Results", "Estate Planning Results", "Savings", "Brokerage",
                                        "Bob's IRA", "Monte Carlo Simulation"}));
}

TEST(ResultTitlesTest, AccountsInKindOrderAndTheListEndsAtAnEmptyTitle) {
    Plan plan;
    plan.Pensions.AddNewItem()->Title = "P";
    plan.IRAs.AddNewItem()->Title = "I";
    plan.Insurances.AddNewItem()->Title = "L";
    plan.Assets.AddNewItem()->Title = "S";
    plan.Annuities.AddNewItem()->Title = "N";
    plan.Persons.AddNewItem()->Title = "Not a result";
    // Account titles follow kind order (annuities, assets, insurances, IRAs, pensions) whatever
    // the order of adding; persons are not results.
    EXPECT_EQ(ListResultTitles(plan),
              "Combined Yearly Results|Estate Planning Results|N|S|L|I|P|Monte Carlo Simulation|");
    // Clearing the policy title leaves an empty entry between S and I, and the split stops there,
    // so I, P and the simulation are dropped.
    plan.Insurances.Item(1).Title.clear();
    EXPECT_EQ(SplitResultTitles(ListResultTitles(plan)),
              (std::vector<std::string>{"Combined Yearly Results", "Estate Planning Results", "N", "S"}));
}

}  // namespace
}  // namespace kel

// The exchange with the real page engine: every object of the sample couple's plan opened and
// closed without typing anything is an unchanged edit, and cancelled it is left as it was.
namespace kel {
namespace {

// Drives the real page engine by pressing one button until it finishes, and returns its result
// code. If Start already ends the exchange, that result is returned at once. The loop is capped at
// 20 presses so a page that never finishes cannot hang the test.
int RunPages(Plan& plan, PlanObject& object, int button, Host& host, const Clock& clock) {
    PageEngine engine(plan, object, data_entry::ObjectPages, host, clock);
    if (!engine.Start()) return engine.Result();
    for (int presses = 0; presses < 20 && !engine.Finished(); ++presses) {
        if (engine.Press(button) == PageEngine::Outcome::Stay && button == button_code::Close) {
            engine.Press(button_code::More);  // Close is off on this page: go on to the next
        }
    }
    return engine.Result();
}

TEST(OutlineExchangeTest, EveryObjectOfTheSampleClosedUntouchedIsUnchanged) {
    Plan plan;
    ASSERT_TRUE(test::LoadSamplePlan(plan, "couple.kel"));
    ScriptedHost host;
    // A fixed date keeps any date-dependent page defaults the same on every run.
    FixedClock clock(Date::FromYmd(2026, 12, 12));
    // Runs the plan's own display logic with RunPages as the window; the page option argument of
    // the callback is ignored.
    auto exchange = [&](PlanObject& object, int button) {
        return WizardDisplayForClasses(plan, object, data_entry::ObjectPages,
                                       [&](PlanObject& o, int) { return RunPages(plan, o, button, host, clock); });
    };

    // The parameters' pages give the accounts their default payout ranks while the plan has no
    // sequence of its own; ranks that nothing reads are no change.
    ASSERT_FALSE(plan.Params()->IsSpecifiedPayoutSequence);
    // Close on unchanged parameters is Unchanged, even though the pages may assign default payout
    // ranks while no sequence is specified.
    EXPECT_EQ(exchange(*plan.Params(), button_code::Close), data_entry::Unchanged);
    EXPECT_EQ(exchange(*plan.Params(), button_code::Cancel), data_entry::Cancelled);
    // Taken after both parameter runs, so the final comparison covers only the object exchanges
    // below.
    const std::string before = test::PlanText(plan);

    std::vector<PlanObject*> objects;
    for (auto& p : plan.Persons) objects.push_back(&p);
    // Gathers each person, each account and every instruction of kinds 1 to 5 under it; the child
    // collections are numbered from 1.
    for (Account* a : plan.Accounts()) {
        objects.push_back(a);
        for (int kind = 1; kind <= 5; ++kind) {
            CollectionBase& children = a->WizardGetChildCollection(kind);
            for (int i = 1; i <= children.Count(); ++i) objects.push_back(&children.ItemObject(i));
        }
    }
    int closed = 0;
    for (PlanObject* object : objects) {
        const std::string record = ObjectArchiveText(*object, true);
        SCOPED_TRACE(record);
        // Cancel goes first, so the Close run starts from the object as loaded.
        EXPECT_EQ(exchange(*object, button_code::Cancel), data_entry::Cancelled);
        // A message raised during Close means a page refused an empty value and the exchange ended
        // in Cancel instead.
        const std::size_t messages = host.Messages().size();
        const int code = exchange(*object, button_code::Close);
        // A page that asks for a value the sample leaves empty keeps the window open; the user
        // then cancels, and the object stays as it was.
        if (host.Messages().size() > messages) {
            EXPECT_EQ(code, data_entry::Cancelled);
        } else {
            EXPECT_EQ(code, data_entry::Unchanged);
            ++closed;
        }
        // Whether it closed or was cancelled, the object's stored text is byte-for-byte what it
        // was.
        EXPECT_EQ(ObjectArchiveText(*object, true), record);
    }
    // At most two objects may be held open by such a page; every other object must close cleanly.
    EXPECT_GT(closed, static_cast<int>(objects.size()) - 3);
    EXPECT_EQ(test::PlanText(plan), before);
}

}  // namespace
}  // namespace kel
