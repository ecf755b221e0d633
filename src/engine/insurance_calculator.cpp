#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/calc_context.h"
#include "engine/death_benefits.h"
#include "engine/estate_settlement.h"
#include "engine/money_movement.h"
#include "engine/phase_codes.h"
#include "engine/plan_results.h"

namespace kel {

namespace {

// A life insurance policy: premiums are its pay-ins; on the insured's death (the second death for
// a second-to-die policy) the benefit goes to the beneficiaries and the policy is done. A variable
// policy also carries a cash value that earns.

void InitializeCalculation(CalcContext& ctx, INSURANCE& a) {
    RunCalculatorStep(ctx, [&] {
        a.BenefitsDue = 0;
        a.InsuredDied = false;
        a.JointInsuredDied = false;
        ResetRunLatches(a);
        a.YearsStartingBalance = a.PresentValue;
        a.ResetResultRecords();
    });
}

void InitializeYearly(CalcContext& ctx, INSURANCE& a, Integer year) {
    ResetYearTotals(a);
    NoteOwnerDeath(ctx, a, year);
}

// Whether the benefit falls due this year; once it has, the deaths are not looked at again.
void WatchInsuredDeaths(CalcContext& ctx, INSURANCE& a, Integer year) {
    if (a.BenefitsDue != 0) return;
    // An insured person other than the owner gets a death line in the policy's journal of its own,
    // even when the owner's death is already noted there.
    if (!a.InsuredDied) {
        if (a.InsuredPerson != a.Owner) a.DeathNoticeRecieved = false;
        a.InsuredDied = OwnerHasDied(ctx, a.InsuredPerson, year, a);
    }
    if (a.SecondToDiePolicy && a.InsuredDied && !a.JointInsuredDied) {
        if (a.JointInsuredPerson != a.Owner) a.DeathNoticeRecieved = false;
        a.JointInsuredDied = OwnerHasDied(ctx, a.JointInsuredPerson, year, a);
    }
    // A variable policy pays on a single death like a straight life policy: its benefit (with the
    // cash value) would otherwise never be paid.
    const bool due = a.SecondToDiePolicy ? a.InsuredDied && a.JointInsuredDied
                                         : (a.StraightLifePolicy || a.VariablePolicy) && a.InsuredDied;
    if (due) a.BenefitsDue = year;
}

void FinishYearly(CalcContext& ctx, INSURANCE& a, Integer year) {
    if (!RunCalculatorStep(ctx, [&] {
            // Only a variable policy holds a value; any other ends every year at 0.
            Currency ending = a.YearsEndingBalance;
            if (a.VariablePolicy) {
                ending = a.YearsStartingBalance + a.YearsIncome + a.YearsReceipts - a.YearsTaxPayments -
                         a.YearsTransfers - a.YearsNetPayout;
            }
            if (ending < Currency()) ending = Currency();
            a.YearsEndingBalance = ending;
        }))
        return;
    if (!RunCalculatorStep(ctx, [&] { PostAccountYearEnd(a, year); })) return;
    if (!RunCalculatorStep(ctx, [&] {
            const Currency expenses = a.VariablePolicy
                                          ? a.YearsTaxPayments + a.YearsTransfers + a.YearsNetPayout
                                          : a.YearsTaxPayments + a.YearsNetPayout;
            ctx.Results().PostResultRecord(year, a.YearsStartingBalance, a.YearsIncome + a.YearsReceipts,
                                           expenses, a.YearsNetPayout, a.YearsEndingBalance, &a);
        }))
        return;
    a.YearsStartingBalance = a.YearsEndingBalance;
}

}  // namespace

void CalculateInsuranceAccount(CalcContext& ctx, INSURANCE& a, Integer code, Integer year,
                               Currency& collected, Currency& required, std::optional<Currency> amount) {
    if (SitsOutPhase(a, code, year)) return;
    a.TransactionCode = code;

    switch (code) {
        case phase::INITIALIZECALCULATION:
            InitializeCalculation(ctx, a);
            break;
        case phase::INITIALIZEYEARLY:
            RunCalculatorStep(ctx, [&] { InitializeYearly(ctx, a, year); });
            break;
        case phase::COVERMANDATEDPAYMENTS:
            RunCalculatorStep(ctx, [&] { CoverMandatedCosts(ctx, a, code, year, required); });
            break;
        case phase::ADDINVESTMENTEARNINGS:
            if (!a.VariablePolicy || a.OwnerDied) break;
            RunCalculatorStep(ctx, [&] {
                // The cash value grows untaxed.
                AddUntaxedEarnings(ctx, a, a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI);
            });
            break;
        case phase::RECEIVEMONEYTRANSFERS:
            if (!amount) break;
            RunCalculatorStep(ctx, [&] { a.YearsReceipts = a.YearsReceipts + *amount; });
            break;
        case phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS:
        case phase::PAYLIFEINSURANCEBENEFITSTOPERSONS:
            RunCalculatorStep(ctx, [&] { WatchInsuredDeaths(ctx, a, year); });
            if (a.BenefitsDue != year) break;
            // Accounts are paid first, persons later in the same year; then the policy is done.
            RunCalculatorStep(ctx, [&] {
                a.CurrentBeneficialOwner = a.Owner;
                PayDeathBenefits(ctx, code, year, a);
            });
            a.AccountIsDormantInYear = year;
            break;
        case phase::PAYMANDATEDPAYMENTS:
            RunCalculatorStep(ctx, [&] { PayMandatedCosts(ctx, a, code, year, collected); });
            break;
        case phase::FINISHYEARLY:
            FinishYearly(ctx, a, year);
            break;
        case phase::FINISHCALCULATION:
            RunCalculatorStep(ctx, [&] { a.TrimResultRecords(); });
            break;
        default:
            // A policy takes no deposits, makes no transfers and takes no part in payouts.
            break;
    }
}

}  // namespace kel
