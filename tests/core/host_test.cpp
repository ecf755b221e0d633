/*
 * Checks the hosts that answer message boxes without a screen. HeadlessHost answers every box by a
 * fixed policy and records each one. ScriptedHost answers from a queue and reports a stop after a
 * set number of progress calls. The file also checks the clocks that supply today's date.
 */
#include "core/host.h"

#include <gtest/gtest.h>

#include "core/clock.h"

namespace kel {
namespace {

TEST(HeadlessHostTest, AcceptPolicyAnswersOkOrYesAndRecords) {
    HeadlessHost host(HeadlessHost::Policy::Accept);
    EXPECT_EQ(host.ShowMessage("one", mb::Exclamation, kAppTitle), answer::OK);
    EXPECT_EQ(host.ShowMessage("two", mb::Exclamation | mb::OKCancel, kAppTitle), answer::OK);
    EXPECT_EQ(host.ShowMessage("three", mb::Question | mb::YesNoCancel, kAppTitle), answer::Yes);
    ASSERT_EQ(host.Messages().size(), 3u);
    EXPECT_EQ(host.Messages()[1].text, "two");
    // The record keeps the button flags as they were passed, here the Exclamation and OKCancel
    // bits combined.
    EXPECT_EQ(host.Messages()[1].buttons, 49);
    EXPECT_EQ(host.Messages()[2].title, "Kelvandrum");
    EXPECT_FALSE(host.StopRequested());
}

TEST(HeadlessHostTest, CancelPolicyCancelsFirstBoxOfferingCancelAndRequestsStop) {
    HeadlessHost host(HeadlessHost::Policy::Cancel);
    EXPECT_EQ(host.ShowMessage("info", mb::Information, kAppTitle), answer::OK);
    EXPECT_FALSE(host.SetCalculationYear("Calculating year 2026"));
    // The Information box offered no Cancel and was answered OK. The first box offering Cancel
    // gets Cancel, and from then on progress calls report a stop until ClearStopRequest.
    EXPECT_EQ(host.ShowMessage("warn", mb::Exclamation | mb::OKCancel, kAppTitle), answer::Cancel);
    EXPECT_TRUE(host.SetCalculationYear("Calculating year 2027"));
    host.ClearStopRequest();
    EXPECT_FALSE(host.StopRequested());
}

TEST(ScriptedHostTest, AnswersFromQueueThenStopsAfterProgressCalls) {
    ScriptedHost host;
    host.QueueAnswer(answer::No);
    EXPECT_EQ(host.ShowMessage("q", mb::YesNo, kAppTitle), answer::No);
    EXPECT_EQ(host.ShowMessage("q2", mb::YesNo, kAppTitle), answer::Yes);  // queue exhausted
    // With a count of 2 the first progress call goes on and the second, of either kind, reports
    // the stop.
    host.StopAfterProgressCalls(2);
    EXPECT_FALSE(host.SetCalculationYear("Calculating year 2026"));
    EXPECT_TRUE(host.SetCalculationPercentage(50));
    EXPECT_EQ(host.YearTexts().front(), "Calculating year 2026");
}

TEST(ClockTest, FixedClockAndSystemClock) {
    FixedClock fixed(Date::FromYmd(2026, 7, 1));
    EXPECT_EQ(fixed.Today().Month(), 7);
    fixed.Set(Date::FromYmd(2030, 1, 2));
    EXPECT_EQ(fixed.Today().Year(), 2030);
    // SystemClock reads the real date, so only a lower bound can be checked.
    EXPECT_GE(SystemClock().Today().Year(), 2024);
}

}  // namespace
}  // namespace kel
