/*
 * Applies the half-year age rules that set whether an IRA owner may or must withdraw, and picks
 * the life table that gives the required distribution's divisor. Both are plain functions over the
 * caller's options and tables.
 */
#include "rules/ira_distribution.h"

namespace kel {

bool ReachesHalfYearAge(int age, int birthMonth, int wholeAge) {
    // A month outside 1 to 6, including an out-of-range one, counts as a July to December birth.
    return age > wholeAge || (age == wholeAge && birthMonth >= 1 && birthMonth <= 6);
}

void ApplyIRAWithdrawalAges(int ownerAge, int birthMonth, int lifeExpectancy, bool rothIRA,
                            IRAWithdrawalRules& rules) {
    // Goes negative once the owner outlives the given life expectancy.
    rules.OwnerYearsLeft = static_cast<Integer>(lifeExpectancy - ownerAge);
    if (ReachesHalfYearAge(ownerAge, birthMonth, 59)) rules.MayWithdraw = true;
    if (rothIRA) {
        rules.MustWithdraw = false;
    } else if (ReachesHalfYearAge(ownerAge, birthMonth, 70)) {
        rules.MustWithdraw = true;
    }
}

Single IRAPayoutDivisor(const LifeExpectancyTables& tables, const IRADistributionOptions& options,
                        int ownerAge, int otherAge) {
    const int row = LifeTableRow(ownerAge);
    // Tried first, so a joint option outranks the single life and child flags when several are
    // set.
    if (options.UsesJointLifeTable()) return tables.JointLifeTable.AtOrZero(row, otherAge);
    if (options.SingleLifeExpectancyPayoutOption) return tables.UniformLifetimeTable.AtOrZero(row);
    if (options.JointLifeExpectancyWithChildOption) return tables.ChildUniformLifetimeTable.AtOrZero(row);
    return 0.0f;
}

}  // namespace kel
