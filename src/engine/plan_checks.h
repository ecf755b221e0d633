// Checks the engine runs while it calculates. They warn and never stop a run by themselves.
#pragma once

#include "core/numbers.h"

namespace kel {

class ASSET;
class IRA;
class CalcContext;

// The number of persons who are sources of payout funds and not dead; warns about the principals
// and sources of the plan.
Integer CheckPersons(CalcContext& ctx);
// Whether the plan's last year (start + planYears), and the closing step in the year after it,
// can be counted in a calendar year; otherwise says so and the calculation must not start.
bool CheckPlanEndYear(CalcContext& ctx, int startYear, int planYears);
void CheckAssetSpecification(CalcContext& ctx, Integer year, ASSET& asset);
void CheckIRAOptions(CalcContext& ctx, Integer year, IRA& ira);

}  // namespace kel
