// The age rules of IRA withdrawals and the divisor of the required minimum distribution.
// The yearly procedure that applies them to an IRA (finding the owner and the beneficiary,
// warning about them) lives with the engine; these are the table-driven parts it calls.
#pragma once

#include "core/numbers.h"
#include "rules/life_tables.h"

namespace kel {

// The distribution options of an IRA, as the plan stores them.
struct IRADistributionOptions {
    bool SingleLifeExpectancyPayoutOption = false;
    bool JointLifeExpectancyWithSpouseOption = false;
    bool JointLifeExpectancyWithBrotherOption = false;
    bool JointLifeExpectancyWithChildOption = false;

    // The spouse and brother options read the joint table and need the other person's age.
    bool UsesJointLifeTable() const {
        return JointLifeExpectancyWithSpouseOption || JointLifeExpectancyWithBrotherOption;
    }
};

// What the yearly rules set on an IRA while its owner lives.
struct IRAWithdrawalRules {
    Integer OwnerYearsLeft = 0;
    bool MayWithdraw = false;
    bool MustWithdraw = false;
};

// True when the owner reaches wholeAge + 1/2 within the calendar year in which the owner is
// `age`: past that age already, or at it and born January through June.
bool ReachesHalfYearAge(int age, int birthMonth, int wholeAge);

// Sets OwnerYearsLeft, MayWithdraw (from 59 1/2; never cleared) and MustWithdraw (from 70 1/2 for a
// traditional IRA, never for a Roth IRA; otherwise left as it was).
void ApplyIRAWithdrawalAges(int ownerAge, int birthMonth, int lifeExpectancy, bool rothIRA,
                            IRAWithdrawalRules& rules);

// Owners older than the tables' last age read the last row.
inline constexpr int kLifeTableLastAge = 115;
inline int LifeTableRow(int ownerAge) { return ownerAge < kLifeTableLastAge ? ownerAge : kLifeTableLastAge; }

// The other age of a joint option when no beneficiary gives one.
inline int DefaultJointOtherAge(int ownerAge) { return ownerAge - 5; }

// The distribution period of a required minimum distribution; 0 when the option gives none or the
// ages fall outside the table (the minimum then falls back on OwnerYearsLeft). otherAge is read
// only by the joint options. Options are tried in order: spouse or brother, single life, child.
Single IRAPayoutDivisor(const LifeExpectancyTables& tables, const IRADistributionOptions& options,
                        int ownerAge, int otherAge);

}  // namespace kel
