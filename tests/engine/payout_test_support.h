// Plans for the payout, transfer and tax-deferred tests: more account kinds than the engine
// fixture offers, and a context prepared for calling the routines directly in one plan year.
#pragma once

#include <string>

#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/plan_results.h"
#include "engine/record_lines.h"
#include "engine_fixture.h"
#include "model/registry.h"
#include "rules/tax_tables.h"

namespace kel::test {

inline IRA& AddIra(EnginePlan& p, const std::string& title, const std::string& owner, double balance,
                   bool roth = false) {
    IRA& ira = *p.plan.IRAs.AddNewItem();
    ira.Title = title;
    ira.Owner = owner;
    ira.StartingValue = Money(balance);
    ira.YearsStartingBalance = Money(balance);
    ira.RothIRA = roth;
    ira.SpecificROIForThisAccount = -1;
    ira.SpecificSDForThisAccountROI = -1;
    // A Roth account's tax rate is held at 0 by its entry page.
    ira.SpecificTaxRateForThisAccount = roth ? 0.0f : -1.0f;
    return ira;
}

inline ANNUITY& AddAnnuity(EnginePlan& p, const std::string& title, const std::string& owner, double balance,
                           double contributions) {
    ANNUITY& a = *p.plan.Annuities.AddNewItem();
    a.Title = title;
    a.InitialOwner = owner;
    a.Owner = owner;
    a.VariableAnnuity = true;
    a.StartingValue = Money(balance);
    a.YearsStartingBalance = Money(balance);
    a.StartingContributionValue = Money(contributions);
    a.CumulativeContributionValue = Money(contributions);
    a.SpecificROIForThisAccount = -1;
    a.SpecificSDForThisAccountROI = -1;
    a.SpecificTaxRateForThisAccount = -1;
    return a;
}

// An asset as it stands at the start of a year: owner set and the balance opened.
inline ASSET& AddOpenAsset(EnginePlan& p, const std::string& title, const std::string& owner,
                           double balance) {
    ASSET& a = p.AddAsset(title, owner, balance);
    a.Owner = owner;
    a.YearsStartingBalance = Money(balance);
    return a;
}

inline PAYOUT& AddPayout(Account& account, double amount, int startYear = 0, int periodYears = 0) {
    PAYOUT& payout = *account.Payouts.AddNewItem();
    payout.PayoutAmount = Money(amount);
    payout.PayoutStartYear = static_cast<Integer>(startYear);
    payout.PayoutPeriodYears = static_cast<Integer>(periodYears);
    return payout;
}

// A context for calling the routines directly in `year`, as the driver leaves it after its
// preparation: plan rates set, tax switches for the year, owners resolved, results and the
// persons' yearly gift tables opened, the tax-deferred owners found.
inline CalcContext& ContextInYear(EnginePlan& p, int year) {
    CalcContext& ctx = p.NewContext();
    const Parameters& params = *p.params;
    ctx.TaxSwitches = TaxActStateForYear(year, params.TaxAct2001RescindedAtSunsetYear,
                                         params.TaxAct2003RescindedAtSunsetYear);
    SetupPlanTaxRates(ctx);
    ResolveAllAccountOwners(p.plan);
    ctx.Results().InitializeAllResults(params.PlanCalculationStartYear);
    for (PERSON& person : p.plan.Persons) {
        person.DimensionCumulativeYearlyBequeaths(p.plan.RecipientIndexes());
        person.DimensionCumulativeYearlyPremiums(p.plan.RecipientIndexes());
    }
    ctx.Monitor->FindTaxDeferredOwners(ctx);
    return ctx;
}

// The journal entries of an account without the header row.
inline std::vector<std::string> Journal(const Account& account) {
    std::vector<std::string> lines;
    for (const JournalEntry& entry : account.Journal()) lines.push_back(JournalLine(entry));
    return lines;
}

}  // namespace kel::test
