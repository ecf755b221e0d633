// Plans for the simulation tests: the shipped samples, the engine's fixture plans from files, and
// small plans built in code.
#pragma once

#include <string>
#include <vector>

#include "core/dates.h"
#include "engine/engine_fixture.h"
#include "model/plan.h"

namespace kel::test {

// A plan to simulate and the day its calculations take as today.
struct NamedPlan {
    std::string name;
    Date today;
};

// Loads a .kel plan file or an XML plan from the source tree ("samples/couple.kel"); false with
// a message when it cannot be read.
bool LoadSourcePlan(const std::string& relativePath, Plan& plan, std::string& error);

// Pat (born 1960, life expectancy 74) draws 10,000 a year from 2030, with no asset yet; no tax,
// no earnings, nothing rises with inflation; seed 123, three trials. The plan runs 2030 to 2034,
// the shortfall check looks at 2030 to 2033 and the ending estate is taken at the end of 2033.
void BuildShortPlan(EnginePlan& ep);

// Pat and Chris, principals born 1965 and 1967, and their children Sam and Alex, born 2020 and
// 2022 with a life expectancy of 12: each child owns a savings account, inherits from the parents'
// accounts and dies young. Every calculation warns about the children ("Unusually low life
// expectancy ...") and the same warnings come again in every trial.
void BuildChildrenDieEarlyPlan(EnginePlan& ep);

// A couple with a joint brokerage account that converts to the survivor, a traditional IRA with
// required distributions, a Social Security benefit indexed by the drawn inflation, an annuity
// bought with a cost each year, and a yearly transfer between their accounts.
void BuildMixedAccountsPlan(EnginePlan& ep);

}  // namespace kel::test
