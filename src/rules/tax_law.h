// Which federal law a plan is calculated under: the acts of 2001 and 2003 with their sunset
// switches (rules/tax_tables.h), or the law in force today (rules/current_law.h and
// rules/current_distributions.h).
#pragma once

namespace kel {

enum class TaxLaw {
    Acts2001And2003,
    Current,
};

// The law's name as the Parameters page offers it; plan files mark current law with it.
inline const char* TaxLawName(TaxLaw law) {
    return law == TaxLaw::Current ? "Current law" : "Tax Relief Acts of 2001 and 2003";
}

}  // namespace kel
