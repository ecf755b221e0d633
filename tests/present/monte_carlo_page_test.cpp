/*
 * Tests the Monte Carlo settings page. A fixture builds a plan with one parameters set, three
 * accounts and stored page values, and each test builds a MonteCarloPage over them. The tests then
 * feed keystrokes through Edit, using a ScriptedHost that records each message and replays queued
 * answers, and check the field texts, the partner fields, the run-time estimate and what Confirm
 * writes back. The page is built either with kMonteCarloPage or with kObjectPages, and only the
 * kMonteCarloPage tests meet the question about recalculating the target. Confirm checks the
 * fields in a fixed order and reports only the first one that fails.
 */
#include "present/monte_carlo_page.h"

#include <gtest/gtest.h>

#include <string>

#include "model/accounts.h"
#include "model/number_entry.h"
#include "model/objects.h"
#include "model/plan.h"
#include "present/page_catalogue.h"
#include "present/page_model.h"

namespace kel {
namespace {

// Shared state for every test. Each TEST_F gets a fresh fixture, but the loops inside one test
// reuse it, so those loops must reset what they change.
class MonteCarloPageTest : public ::testing::Test {
protected:
    MonteCarloPageTest() {
        Parameters& p = *plan.ParametersCollection.AddNewItem();
        p.Title = "Plan";
        p.YourEstimatedROI = 0.05f;
        p.CostOfLivingAdjustment = 0.03f;
        p.PlanYearlyBuyingPower = Currency::FromWhole(60000);
        // A standard deviation of 0.1 shows as 10% in the 68% field and as twice that, 20%, in the
        // 95% field.
        p.ROIsd = 0.1f;
        p.COLAsd = 0.01f;
        // The starting-value field sums the investment accounts: 800,000 + 300,000 = 1,100,000.
        // The annuity's 99 is left out.
        plan.Assets.AddNewItem()->StartingValue = Currency::FromWhole(800000);
        plan.IRAs.AddNewItem()->StartingValue = Currency::FromWhole(300000);
        plan.Annuities.AddNewItem()->StartingValue = Currency::FromWhole(99);  // not an investment account
        values.TargetValue = Currency::FromWhole(1234567);
        // The estimate rounds this to 2 seconds per trial, so the default 1000 trials take 2000 s,
        // about 33 minutes.
        values.LastCalculationSeconds = 2.4;
    }
    Parameters& Params() { return *plan.Params(); }

    Plan plan;
    MonteCarloPageValues values;
    ScriptedHost host;
};

TEST_F(MonteCarloPageTest, OpensWithThePlansValuesAndTheDefaultsOfANewSimulation) {
    MonteCarloPage page(plan, Params(), kMonteCarloPage, &values);
    EXPECT_EQ(page.Text(McsField::ROImean), "5%");
    EXPECT_EQ(page.Text(McsField::COLAmean), "3%");
    EXPECT_EQ(page.Text(McsField::Expensebudget), "60,000");
    EXPECT_EQ(page.Text(McsField::Startingvalue), "1,100,000");
    EXPECT_EQ(page.Text(McsField::ROI68variance), "10%");
    EXPECT_EQ(page.Text(McsField::ROI95variance), "20%");
    EXPECT_EQ(page.Text(McsField::COLA68variance), "1%");
    EXPECT_EQ(page.Text(McsField::COLA95variance), "2%");
    EXPECT_EQ(page.Text(McsField::Seed), "123");
    EXPECT_EQ(page.Text(McsField::Trials), "1000");
    // 1000 runs of 2 seconds (2.4 rounded).
    EXPECT_EQ(page.RunTimeText(), "About 33 minutes");
    EXPECT_EQ(page.TargetText(), "1,234,567");

    // The not-entered markers show as empty fields, not as zero.
    Params().YourEstimatedROI = kNotEnteredRate;
    Params().Seed = 7;
    Params().Trials = 20;
    values.TargetValue = kNotEnteredMoney;
    MonteCarloPage fresh(plan, Params(), kMonteCarloPage, &values);
    EXPECT_EQ(fresh.Text(McsField::ROImean), "");
    EXPECT_EQ(fresh.Text(McsField::Seed), "7");
    // 20 trials at 2 seconds each come to 40 seconds.
    EXPECT_EQ(fresh.RunTimeText(), "About 40 seconds");
    EXPECT_EQ(fresh.TargetText(), "");
}

// Typing 15 into the 68% field, one key at a time: each key rewrites the field in the standard
// form and sets the 95% field to twice the value.
TEST_F(MonteCarloPageTest, TheSixtyEightPercentFieldSetsItsPartnerToTwiceItsValue) {
    MonteCarloPage page(plan, Params(), kObjectPages, &values);
    // The caret stays after the typed digit even though a "%" is appended behind it.
    auto r = page.Edit(McsField::ROI68variance, "1", 1, host);
    EXPECT_EQ(r.text, "1%");
    EXPECT_EQ(r.caret, 1);
    ASSERT_TRUE(r.partner.has_value());
    EXPECT_EQ(*r.partner, McsField::ROI95variance);
    EXPECT_EQ(r.partnerText, "2%");
    r = page.Edit(McsField::ROI68variance, "15%", 2, host);
    EXPECT_EQ(r.text, "15%");
    EXPECT_EQ(r.caret, 2);
    EXPECT_EQ(r.partnerText, "30%");
    // The partner's new text is kept by the page, not only returned in the result.
    EXPECT_EQ(page.Text(McsField::ROI95variance), "30%");
    EXPECT_TRUE(page.Editing());

    // The 95% field halves into the 68% field; COLA pairs the same way.
    r = page.Edit(McsField::COLA95variance, "3", 1, host);
    EXPECT_EQ(r.text, "3%");
    EXPECT_EQ(*r.partner, McsField::COLA68variance);
    // The 95% value 3 halves to 1.5 for the 68% field.
    EXPECT_EQ(r.partnerText, "1.5%");
    // A mean rate is only rewritten.
    r = page.Edit(McsField::COLAmean, "4", 1, host);
    EXPECT_EQ(r.text, "4%");
    EXPECT_FALSE(r.partner.has_value());
    // Valid keystrokes never reach the host.
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(MonteCarloPageTest, DecimalPointsAndEmptyFieldsAreLeftForTheUserToFinish) {
    MonteCarloPage page(plan, Params(), kObjectPages, &values);
    // A lone point at the start is the beginning of a fraction.
    auto r = page.Edit(McsField::ROI68variance, ".", 1, host);
    EXPECT_EQ(r.text, ".");
    EXPECT_FALSE(r.partner.has_value());
    r = page.Edit(McsField::ROI68variance, ".%", 1, host);
    EXPECT_EQ(r.text, ".%");
    // Once a digit follows the point, the field is rewritten with a leading zero and the partner
    // is set again, 0.5 × 2 = 1.
    r = page.Edit(McsField::ROI68variance, ".5%", 2, host);
    EXPECT_EQ(r.text, "0.5%");
    EXPECT_EQ(r.partnerText, "1%");
    // A point just typed after digits stays; the partner follows all the same.
    r = page.Edit(McsField::ROI68variance, "7.%", 2, host);
    EXPECT_EQ(r.text, "7.%");
    EXPECT_EQ(r.partnerText, "14%");
    r = page.Edit(McsField::ROI68variance, "7.2%", 3, host);
    EXPECT_EQ(r.text, "7.2%");
    EXPECT_EQ(r.partnerText, "14.4%");
    // Everything deleted but the sign: the caret goes to the start, the partner keeps its text.
    r = page.Edit(McsField::ROI68variance, "%", 0, host);
    EXPECT_EQ(r.text, "%");
    EXPECT_EQ(r.caret, 0);
    EXPECT_FALSE(r.partner.has_value());
    // The partner still holds the text from the last valid edit.
    EXPECT_EQ(page.Text(McsField::ROI95variance), "14.4%");
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(MonteCarloPageTest, AnInvalidPercentSetsThePartnerToAQuestionMark) {
    MonteCarloPage page(plan, Params(), kObjectPages, &values);
    // A character that cannot be part of a number keeps the typed text and marks the partner as
    // unknown. Unlike a blank or a lone point, it also sends one message at once.
    const auto r = page.Edit(McsField::ROI95variance, "1x%", 2, host);
    EXPECT_EQ(r.text, "1x%");
    EXPECT_EQ(*r.partner, McsField::ROI68variance);
    EXPECT_EQ(r.partnerText, "?");
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text,
              "You mistakenly have entered a percent value, \"1x%\" in the field for \"95% certain ROI variance\", "
              "that " +
                  PercentEntryHelpText() + " Please enter a new number.");
    // The message carries the application's name as its title.
    EXPECT_EQ(host.Messages()[0].title, "Kelvandrum");
}

TEST_F(MonteCarloPageTest, TheTrialsUpdateTheRunTimeEstimate) {
    MonteCarloPage page(plan, Params(), kObjectPages, &values);
    // 5000 trials × 2 s = 10,000 s, which is 2 h 46 min 40 s. The seconds are dropped.
    page.Edit(McsField::Trials, "5000", 4, host);
    // 10,000 seconds.
    EXPECT_EQ(page.RunTimeText(), "About 2 hours 46 minutes");
    page.Edit(McsField::Trials, "many", 4, host);
    // Trials that are not a number make the estimate unknown rather than zero.
    EXPECT_EQ(page.RunTimeText(), "About ?");
}

// Only the 68% values are stored; the 95% fields restate them.
TEST_F(MonteCarloPageTest, ConfirmingStoresTheMeansTheBudgetTheDeviationsAndTheRunSettings) {
    MonteCarloPage page(plan, Params(), kObjectPages, &values);
    page.Edit(McsField::ROImean, "6", 1, host);
    page.Edit(McsField::COLAmean, "2.5%", 4, host);
    page.Edit(McsField::Expensebudget, "72,000", 6, host);
    page.Edit(McsField::ROI68variance, "12", 2, host);
    page.Edit(McsField::ROI95variance, "50%", 3, host);  // its partner becomes 25%
    page.Edit(McsField::ROI68variance, "12%", 2, host);  // and back to 12%, the 95% field 24%
    page.Edit(McsField::COLA68variance, "2", 1, host);
    page.Edit(McsField::Seed, "99", 2, host);
    page.Edit(McsField::Trials, "500", 3, host);
    // A successful confirm returns Close and ends editing.
    EXPECT_EQ(page.Confirm(Params(), host), button_code::Close);
    EXPECT_FALSE(page.Editing());
    EXPECT_FLOAT_EQ(Params().YourEstimatedROI, 0.06f);
    EXPECT_FLOAT_EQ(Params().CostOfLivingAdjustment, 0.025f);
    EXPECT_EQ(Params().PlanYearlyBuyingPower, Currency::FromWhole(72000));
    // The standard deviation comes from the 68% field's last text, 12%, not from the 50% typed
    // into the 95% field before it.
    EXPECT_FLOAT_EQ(Params().ROIsd, 0.12f);
    EXPECT_FLOAT_EQ(Params().COLAsd, 0.02f);
    EXPECT_EQ(Params().Seed, 99);
    EXPECT_EQ(Params().Trials, 500);
    EXPECT_TRUE(host.Messages().empty());  // page option 1 asks nothing
}

// The cases follow the order in which Confirm checks the fields. Each case breaks one field and
// also breaks Trials, so the single message shows that checking stops at the first failure.
TEST_F(MonteCarloPageTest, FieldsAreCheckedInOrderWithTheirMessages) {
    const std::string help = PercentEntryHelpText();
    struct Case {
        McsField field;
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {McsField::ROImean, "",
         "You mistakenly have entered a blank value in the field for \"ROI mean rate\", that " + help +
             " Please enter a new number."},
        {McsField::COLAmean, "-3%",
         "You mistakenly have entered a percent value, \"-3%\" in the field for \"COLA mean rate\", that " + help +
             " Please enter a new number."},
        {McsField::Expensebudget, "lots",
         "You mistakenly have entered a money value, \"lots\" in the field for \"retirement budget\", that is not "
         "correctly formatted for a money value. It must be a number between 1,000,000,000 and 1. Please enter a "
         "new number."},
        {McsField::COLA95variance, "%",
         "You mistakenly have entered a blank value in the field for \"95% certain COLA variance\", that " + help +
             " Please enter a new number."},
        {McsField::Seed, "1.2.3",
         "\"1.2.3\" in the field for \"random number seed\" is not a valid number. Please enter a new number."},
        {McsField::Trials, "40000",
         "\"40000\" in the field for \"number of trials\" is not a valid number. Please enter a new number."},
    };
    for (const auto& c : cases) {
        ScriptedHost local;
        MonteCarloPage page(plan, Params(), kObjectPages, &values);
        // The caret is irrelevant here; only the field text is checked.
        page.Edit(c.field, c.text, 0, local);
        // A later field that is wrong too is not reached.
        if (c.field != McsField::Trials) page.Edit(McsField::Trials, "x", 1, local);
        // Edit can post a message of its own for a bad percent, so the count is taken here to
        // isolate the message that Confirm adds.
        const std::size_t before = local.Messages().size();
        // A failed confirm returns 0 rather than a button code.
        EXPECT_EQ(page.Confirm(Params(), local), 0) << c.text;
        ASSERT_EQ(local.Messages().size(), before + 1) << c.text;
        EXPECT_EQ(local.Messages().back().text, c.message);
        EXPECT_FLOAT_EQ(Params().YourEstimatedROI, 0.05f);  // nothing stored
    }
}

// This runs on the simulation page itself, where a target is at stake.
TEST_F(MonteCarloPageTest, RunSimulationWithoutChangesAndAKnownTargetAsksNothing) {
    MonteCarloPage page(plan, Params(), kMonteCarloPage, &values);
    page.Edit(McsField::ROI68variance, "15", 2, host);  // deviations do not touch the target
    EXPECT_EQ(page.Confirm(Params(), host), button_code::Close);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_FLOAT_EQ(Params().ROIsd, 0.15f);
    // A changed deviation stores its value but leaves the target in place.
    EXPECT_EQ(values.TargetValue, Currency::FromWhole(1234567));
}

// Each case pairs the answer to the question with the code Confirm returns, whether the new ROI
// mean is stored, and whether the old target survives. Yes stores and keeps the target for a
// recalculation; No stores and clears the target; Cancel stores nothing.
TEST_F(MonteCarloPageTest, AChangedMeanRateAsksWhetherToRecalculateFirst) {
    const std::string question =
        "The target value of 1,234,567 is no longer valid because of your changes.\r\nDo you want Kelvandrum to "
        "recalculate your plan before the Monte Carlo simulation?";
    struct Case {
        int reply;
        int code;
        bool stored;
        bool targetKept;
    };
    const Case cases[] = {
        {answer::Yes, button_code::Recalculate, true, true},
        {answer::No, button_code::Close, true, false},
        {answer::Cancel, button_code::Cancel, false, true},
    };
    for (const auto& c : cases) {
        // These two values are reset on every pass because an earlier case may have stored 0.07 or
        // cleared the target.
        Params().YourEstimatedROI = 0.05f;
        values.TargetValue = Currency::FromWhole(1234567);
        ScriptedHost local;
        // The answer must be queued before Confirm asks its question.
        local.QueueAnswer(c.reply);
        MonteCarloPage page(plan, Params(), kMonteCarloPage, &values);
        page.Edit(McsField::ROImean, "7", 1, local);
        EXPECT_EQ(page.Confirm(Params(), local), c.code);
        ASSERT_EQ(local.Messages().size(), 1u);
        EXPECT_EQ(local.Messages()[0].text, question);
        // The question offers three buttons, matching the three replies tested.
        EXPECT_EQ(local.Messages()[0].buttons, mb::YesNoCancel | mb::Question);
        EXPECT_FLOAT_EQ(Params().YourEstimatedROI, c.stored ? 0.07f : 0.05f);
        EXPECT_EQ(values.TargetValue, c.targetKept ? Currency::FromWhole(1234567) : kNotEnteredMoney);
        // A cleared target shows as an empty field.
        EXPECT_EQ(page.TargetText(), c.targetKept ? "1,234,567" : "");
    }
}

TEST_F(MonteCarloPageTest, WithoutATargetTheQuestionIsAskedEvenWithoutChanges) {
    // With no target, the question comes even though no field was edited.
    values.TargetValue = kNotEnteredMoney;
    host.QueueAnswer(answer::Yes);
    MonteCarloPage page(plan, Params(), kMonteCarloPage, &values);
    EXPECT_EQ(page.Confirm(Params(), host), button_code::Recalculate);
    ASSERT_EQ(host.Messages().size(), 1u);
    // Only the first sentence is compared, up to and including its CRLF. Unlike the changed-mean
    // case, it names no amount.
    EXPECT_EQ(host.Messages()[0].text.substr(0, 62), "The target value is no longer valid because of your changes.\r\n");
}

}  // namespace
}  // namespace kel
