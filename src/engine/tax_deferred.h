// Helpers of the tax-deferred monitor (tax_deferred_monitor.h) that the payout and transfer
// routines share.
#pragma once

#include "core/dates.h"
#include "core/numbers.h"
#include "engine/tax_deferred_monitor.h"

namespace kel {

class Account;
class CalcContext;

// Whether a person born on birthDate is still under 59 1/2 in `year`: below 59, or 59 with the
// birthday after June. The zero date (a recipient that is not a person) is never under it.
bool IsUnder59AndAHalf(Date birthDate, Integer year);

// The income tax rate the monitor applies to money paid out of `caller`: the account's own rate
// when it has one (0 or more), otherwise the plan's combined rate.
Single RecipientTaxRate(const CalcContext& ctx, const Account& caller);

}  // namespace kel
