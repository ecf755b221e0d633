// Passing an account to its beneficiaries when its owner (or the insured) dies.
#pragma once

#include "core/numbers.h"

namespace kel {

class Account;
class BENEFICIARY;
class CalcContext;

void PayDeathBenefits(CalcContext& ctx, Integer code, Integer year, Account& account);
// The first beneficiary, in collection order, of at least `priority` (any for 0) whose person is
// alive in the year; `priority` becomes its AllocationPriority. Null when none.
BENEFICIARY* FindBeneficiary(CalcContext& ctx, Integer year, Integer& priority, Account& account);
// The Spousal flag of the first beneficiary of at least `priority`; `found` tells whether there was one.
bool FindSpousalBeneficiary(CalcContext& ctx, Integer& priority, Account& account, bool& found);

}  // namespace kel
