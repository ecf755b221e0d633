// Engine routines whose behaviour is still to come. Each has its final interface; until it is
// built it does nothing, or returns what lets a projection run without it (noted per routine).

#include "engine/account_calculators.h"
#include "engine/calc_context.h"
#include "engine/death_benefits.h"
#include "engine/estate_settlement.h"
#include "engine/money_movement.h"
#include "engine/payout_funding.h"
#include "engine/plan_checks.h"
#include "engine/tax_deferred_monitor.h"

namespace kel {

// ---- IRA, pension, annuity and insurance calculators ----------------------------------------

void CalculateIraAccount(CalcContext&, IRA&, Integer, Integer, Currency&, Currency&, std::optional<Currency>) {}
void CalculatePensionAccount(CalcContext&, PENSION&, Integer, Integer, Currency&, Currency&, std::optional<Currency>) {}
void CalculateAnnuityAccount(CalcContext&, ANNUITY&, Integer, Integer, Currency&, Currency&, std::optional<Currency>) {}
void CalculateInsuranceAccount(CalcContext&, INSURANCE&, Integer, Integer, Currency&, Currency&,
                               std::optional<Currency>) {}

// ---- Deaths, gifts and estates --------------------------------------------------------------

// Already in its final form: pay-ins and transfers depend on it.
Integer CountLivingSpouses(CalcContext& ctx, Integer year) {
    int living = 0;
    for (PERSON& person : ctx.plan.Persons) {
        if (!person.IsASpouse || person.Dead) continue;
        if (year - person.BirthDate.Year() < person.LifeExpectancy) {
            ++living;
        } else {
            person.Dead = true;
        }
    }
    return static_cast<Integer>(living);
}
bool OwnerHasDied(CalcContext&, const std::string&, Integer, Account&) { return false; }
void LogYearsGifts(CalcContext&, Integer) {}
void SettleDeathsOfYear(CalcContext&, Integer) {}
void AccumulateGiftsAndBequests(CalcContext&, Integer, bool) {}
Currency SettleEstate(CalcContext&, Integer, const std::optional<std::string>&) { return Currency(); }
Currency PersonsTaxableEstate(CalcContext&, const std::string&) { return Currency(); }

// ---- Death benefits -------------------------------------------------------------------------

void PayDeathBenefits(CalcContext&, Integer, Integer, Account&) {}
BENEFICIARY* FindBeneficiary(CalcContext&, Integer, Integer&, Account&) { return nullptr; }
bool FindSpousalBeneficiary(CalcContext&, Integer&, Account&, bool& found) {
    found = false;
    return false;
}

// ---- Checks ---------------------------------------------------------------------------------

// Counts the living sources of payout funds (without the warnings), so that a plan with a payout
// is calculated.
Integer CheckPersons(CalcContext& ctx) {
    int living = 0;
    for (const PERSON& p : ctx.plan.Persons) {
        if (p.IsASourceOfPayoutFunds && !p.Dead) ++living;
    }
    return static_cast<Integer>(living);
}
void CheckAssetSpecification(CalcContext&, Integer, ASSET&) {}
void CheckIRAOptions(CalcContext&, Integer, IRA&) {}

}  // namespace kel
