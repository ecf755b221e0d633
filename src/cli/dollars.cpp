/*
 * Registers the --dollars option, which accepts only nominal or today, with help text naming what
 * today divides.
 */
#include "cli/dollars.h"

namespace kel::cli {

void AddDollarsOption(CLI::App& command, std::string& dollars, const std::string& what) {
    command
        .add_option("--dollars", dollars,
                    "Amounts as calculated (nominal, the default) or in today's dollars: " + what + " (today)")
        ->check(CLI::IsMember({"nominal", "today"}));
}

}  // namespace kel::cli
