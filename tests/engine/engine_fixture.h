// Small plans built in code for the engine tests.
#pragma once

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/dates.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/phase_codes.h"
#include "engine/plan_results.h"
#include "model/plan.h"

namespace kel::test {

// The phases of one plan year in the driver's order, for tests that step one account by hand.
inline constexpr Integer kYearPhases[] = {phase::INITIALIZEYEARLY,
                                          phase::COVERMANDATEDPAYMENTS,
                                          phase::ADDDEPOSITS,
                                          phase::ADDINVESTMENTEARNINGS,
                                          phase::ADDCAPITALGAINS,
                                          phase::PAYMONEYTRANSFERSTOACCOUNTS,
                                          phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS,
                                          phase::PAYOWNERDEATHBENEFITSTOACCOUNTS,
                                          phase::PAYMONEYTRANSFERSTOPERSONS,
                                          phase::PAYOWNERDEATHBENEFITSTOPERSONS,
                                          phase::PAYLIFEINSURANCEBENEFITSTOPERSONS,
                                          phase::GETPENSIONPAYMENTS,
                                          phase::GETANNUITYPAYMENTS,
                                          phase::GETFIXEDPAYOUTS,
                                          phase::GETIRAMINIMUMS,
                                          phase::PAYMANDATEDPAYMENTS,
                                          phase::FINISHYEARLY};

// Converts a plain double to Currency through FromDouble; every amount the tests enter or expect
// goes through it, so both sides of a comparison are converted the same way.
inline Currency Money(double value) { return Currency::FromDouble(value); }

// Holds one plan with everything a run needs: a fixed clock, a scripted host that records messages
// and answers, a session, and the context of the latest run.
class EnginePlan {
public:
    // The parameters item is made before any person or asset so tests can change start years and
    // rates before calculating. Ages are reckoned against the start year 2030: someone born in
    // 1960 is 70.
    explicit EnginePlan(Date today = Date::FromYmd(2025, 1, 15)) : clock(today) {
        params = plan.ParametersCollection.AddNewItem();
        params->PlanCalculationStartYear = 2030;
        params->PlanPayoutStartYear = 2030;
        params->YourFederalTaxRate = 0.20f;
        params->YourEstimatedROI = 0.05f;
        // The session takes its starting state from the fixed clock, so a test can choose the tax
        // rules it starts under by passing another date.
        session = CalcSession::StartingOn(clock);
    }

    PERSON& AddPerson(const std::string& title, int birthYear, int lifeExpectancy, bool principal = true,
                      int birthMonth = 1) {
        // Birth falls on the 10th of the given month. The principal flag sets both IsASpouse and
        // IsASourceOfPayoutFunds, so a non-principal is never a source of payout funds unless a
        // test changes that.
        PERSON& p = *plan.Persons.AddNewItem();
        p.Title = title;
        p.BirthDate = Date::FromYmd(birthYear, birthMonth, 10);
        p.LifeExpectancy = static_cast<Integer>(lifeExpectancy);
        p.IsASpouse = principal;
        p.IsASourceOfPayoutFunds = principal;
        return p;
    }

    // A normally taxed asset on the plan's rates, withdrawals unrestricted.
    ASSET& AddAsset(const std::string& title, const std::string& owner, double startingValue) {
        ASSET& a = *plan.Assets.AddNewItem();
        a.Title = title;
        a.InitialOwner = owner;
        a.StartingValue = Money(startingValue);
        a.TaxNormal = true;
        a.WithdrawalsForPlanPayoutAreUnrestricted = true;
        a.SpecificROIForThisAccount = -1;
        a.SpecificSDForThisAccountROI = -1;
        a.SpecificTaxRateForThisAccount = -1;
        return a;
    }

    // A fresh context for one run.
    CalcContext& NewContext() {
        // Assigning a new context destroys the previous one, so a reference returned by an earlier
        // NewContext or Calculate must not be used afterwards.
        ctx = std::make_unique<CalcContext>(plan, session, host, clock);
        return *ctx;
    }

    CalcContext& Calculate() {
        CalcContext& c = NewContext();
        // Results land on the plan itself (its assets' records and PlanResults), not only on the
        // returned context.
        CalculatePlan(c);
        return c;
    }

    PLANRESULTS& Results() { return *plan.PlanResults; }

    Plan plan;
    Parameters* params = nullptr;
    FixedClock clock;
    ScriptedHost host;
    CalcSession session;
    std::unique_ptr<CalcContext> ctx;
};

}  // namespace kel::test
