/*
 * Checks two IRA rule helpers against worked cases. ApplyIRAWithdrawalAges writes the may and must
 * withdraw flags and the years left into an IRAWithdrawalRules passed by reference.
 * IRAPayoutDivisor picks a life expectancy table from the options set and reads a divisor, giving
 * 0 where the table has none. Each case carries a trace label, so a failure names its input.
 */
#include "rules/ira_distribution.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(IRAWithdrawalAges, HalfYearAgesFollowTheBirthMonth) {
    // Born 1960: 59 in 2019, 70 in 2030. May birthday reaches 70 1/2 in 2030, August in 2031.
    struct Case {
        int birthMonth;
        int year;
        bool may;
        bool must;
    };
    // Months 6 and 7 split the half-year rule. Births from January to June must withdraw in the
    // year of the 70th birthday, 2030. Later births must withdraw in 2031. May and August births
    // may withdraw from 2019 and 2020 respectively.
    const Case cases[] = {
        {5, 2018, false, false}, {5, 2019, true, false}, {5, 2029, true, false}, {5, 2030, true, true},
        {8, 2019, false, false}, {8, 2020, true, false}, {8, 2030, true, false}, {8, 2031, true, true},
        {1, 2030, true, true},   {6, 2030, true, true},  {7, 2030, true, false}, {12, 2030, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "month " << c.birthMonth << " year " << c.year);
        // A fresh rules object for each case, because the flags are only ever set by age and a
        // stale true would survive into the next case.
        IRAWithdrawalRules rules;
        // The age passed is the whole age in that year. OwnerYearsLeft is the third argument less
        // that age, so 2030 gives 85 - 70 = 15.
        ApplyIRAWithdrawalAges(c.year - 1960, c.birthMonth, 85, false, rules);
        EXPECT_EQ(rules.MayWithdraw, c.may);
        EXPECT_EQ(rules.MustWithdraw, c.must);
        EXPECT_EQ(rules.OwnerYearsLeft, 85 - (c.year - 1960));
    }
}

TEST(IRAWithdrawalAges, FlagsAreNeverClearedByAYoungerAgeButRothNeverMustWithdraw) {
    IRAWithdrawalRules rules;
    ApplyIRAWithdrawalAges(72, 3, 90, false, rules);
    ASSERT_TRUE(rules.MayWithdraw && rules.MustWithdraw);
    // The younger age sets nothing, so both flags stay true, while OwnerYearsLeft is overwritten:
    // 90 - 50 = 40.
    ApplyIRAWithdrawalAges(50, 3, 90, false, rules);
    EXPECT_TRUE(rules.MayWithdraw);
    EXPECT_TRUE(rules.MustWithdraw);
    EXPECT_EQ(rules.OwnerYearsLeft, 40);

    // A Roth IRA clears the flag, however old its owner.
    ApplyIRAWithdrawalAges(80, 3, 90, true, rules);
    EXPECT_TRUE(rules.MayWithdraw);
    EXPECT_FALSE(rules.MustWithdraw);
}

TEST(IRAPayoutDivisor, ReadsTheTableOfTheOption) {
    const LifeExpectancyTables& tables = LoadLifeExpectancyTables();
    IRADistributionOptions single;
    single.SingleLifeExpectancyPayoutOption = true;
    IRADistributionOptions child;
    child.JointLifeExpectancyWithChildOption = true;
    IRADistributionOptions spouse;
    spouse.JointLifeExpectancyWithSpouseOption = true;
    spouse.SingleLifeExpectancyPayoutOption = true;  // the joint option comes first
    IRADistributionOptions brother;
    brother.JointLifeExpectancyWithBrotherOption = true;

    struct Case {
        const char* what;
        const IRADistributionOptions& options;
        int ownerAge;
        int otherAge;
        float divisor;
    };
    // An owner past the table's last row reads that row. An owner below the first row, an other
    // age outside the columns, an unfilled cell and no option at all each give 0.
    const Case cases[] = {
        {"single 71", single, 71, 0, 25.3f},
        {"single 115", single, 115, 0, 1.8f},
        {"single 116 reads row 115", single, 116, 0, 1.8f},
        {"single 69 is outside", single, 69, 0, 0.0f},
        {"child 75", child, 75, 0, 21.8f},
        {"child 120", child, 120, 0, 1.8f},
        {"spouse 70/70", spouse, 70, 70, 20.6f},
        {"brother 70/60", brother, 70, 60, 26.2f},
        {"spouse older than the row's last column", spouse, 72, 76, 0.0f},
        {"spouse 118 reads row 115", spouse, 118, 94, 3.9f},
        {"other age below the table", spouse, 70, 30, 0.0f},
        {"no option", IRADistributionOptions{}, 75, 70, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(IRAPayoutDivisor(tables, c.options, c.ownerAge, c.otherAge), c.divisor);
    }
}

TEST(IRAPayoutDivisor, DefaultOtherAgeIsFiveYearsYounger) {
    const LifeExpectancyTables& tables = LoadLifeExpectancyTables();
    IRADistributionOptions spouse;
    spouse.JointLifeExpectancyWithSpouseOption = true;
    // 65/65 is published: an owner of 70 without a beneficiary reads it.
    EXPECT_EQ(DefaultJointOtherAge(70), 65);
    // DefaultJointOtherAge(70) is 65, and with an owner of 65 the lookup is the 65/65 cell, 25.0.
    EXPECT_FLOAT_EQ(IRAPayoutDivisor(tables, spouse, 65, DefaultJointOtherAge(70)), 25.0f);
}

}  // namespace
}  // namespace kel
