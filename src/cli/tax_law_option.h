// --law on the commands that calculate: a what-if under the other law without editing the plan.
#pragma once

#include <string>

#include "model/plan.h"

namespace CLI {
class App;
}

namespace kel::cli {

// Adds --law acts|current to a command; `law` stays empty when the option is not given.
void AddLawOption(CLI::App& command, std::string& law);

// Sets the loaded plan's law to the one --law names; an empty `law` keeps the plan's own choice.
// Only the plan in memory changes: the file is never written back.
void ApplyLawOption(Plan& plan, const std::string& law);

// "Tax law: " and the name of the law the plan is calculated under.
std::string TaxLawLine(const Plan& plan);

// The word --law takes for the plan's law: "acts" or "current".
std::string TaxLawWord(const Plan& plan);

}  // namespace kel::cli
