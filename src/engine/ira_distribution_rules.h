// The yearly IRA withdrawal rules applied to one IRA: from what age its owner may withdraw without
// penalty, whether a minimum distribution is due and the divisor of that minimum.
#pragma once

#include "core/numbers.h"

namespace kel {

class CalcContext;
class IRA;

// Sets OwnerYearsLeft, MayWithdraw, MustWithdraw and, while a minimum is due, PayoutDivisor and
// RecalculationLifeExpectancyCalculation. Does nothing once the owner is dead; warns (every year)
// when the owner cannot be found and (once per IRA) when a joint option has no beneficiary.
void SetIRADistributionRules(CalcContext& ctx, Integer year, IRA& ira);

}  // namespace kel
