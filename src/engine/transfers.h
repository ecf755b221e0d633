// Helpers shared by the deposit, cost, payout and transfer routines (money_movement.h,
// payout_funding.h).
#pragma once

#include "core/currency.h"
#include "core/numbers.h"
#include "engine/money_movement.h"

namespace kel {

class PERSON;

// An instruction starting in `start` (0: from the first plan year) and lasting `period` years
// (0: without end) is active in `year`.
bool InstructionIsActive(Integer start, Integer period, Integer year);

// Counts a gift against the giver's lifetime exclusion of the 2001 act. What goes over the
// exclusion bears gift tax at the year's top rate, and the giver's total is then held at the
// exclusion. Returns that gift tax (0 while the total stays within the exclusion).
Currency ChargeLifetimeGift(PERSON& giver, Integer year, Currency gift);

}  // namespace kel
