/*
 * Adds the --law option to a command, applies it to the plan in memory, and gives the plan's law
 * as a report line and as the option's word.
 */
#include "cli/tax_law_option.h"

#include <CLI/CLI.hpp>

#include "rules/tax_law.h"

namespace kel::cli {

void AddLawOption(CLI::App& command, std::string& law) {
    command
        .add_option("--law", law,
                    "Calculate under this tax law whatever the plan says: acts (the Tax Relief Acts of 2001 and "
                    "2003) or current (current law)")
        ->check(CLI::IsMember({"acts", "current"}));
}

void ApplyLawOption(Plan& plan, const std::string& law) {
    Parameters* params = plan.Params();
    if (law.empty() || params == nullptr) return;
    // Any non-empty value other than "current" selects the Acts law; the option's membership check
    // limits values to "acts" or "current".
    params->Law = law == "current" ? TaxLaw::Current : TaxLaw::Acts2001And2003;
}

std::string TaxLawLine(const Plan& plan) { return std::string("Tax law: ") + TaxLawName(plan.Law()); }

std::string TaxLawWord(const Plan& plan) { return plan.Law() == TaxLaw::Current ? "current" : "acts"; }

}  // namespace kel::cli
