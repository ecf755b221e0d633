// The sample plans shipped in samples/, built in code. The generator test writes them; the sample
// tests check that the shipped files still match these builders.
#pragma once

#include "model/plan.h"

namespace kel::testing {

// A retired couple with heirs: assets including a living trust and an irrevocable life insurance
// trust, IRAs (one Roth), a teacher's pension and two Social Security benefits, an annuity, a
// second-to-die policy, and deposits, costs, withdrawals, transfers and beneficiaries.
void BuildCouplePlan(Plan& plan);

// A single retiree with a nephew as heir.
void BuildSinglePlan(Plan& plan);

}  // namespace kel::testing
