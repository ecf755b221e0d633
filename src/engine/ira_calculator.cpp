/*
 * Drives one IRA through the phases of a plan run. CalculateIraAccount skips phases the account
 * sits out, records the phase code and hands the rest to RunIraPhase, which passes each code on to
 * the shared deposit, death-benefit, transfer and payout routines. InitializeCalculation resets
 * run state and checks the IRA's options. InitializeYearly then notes the owner's death and sets
 * the withdrawal flags and divisor that the GETIRAMINIMUMS and GETIRALIMITED phases read later in
 * the same year. FinishYearly carries the ending balance into the next year's starting balance. An
 * exception from a phase is shown as a warning and ends only that phase.
 */
#include <exception>
#include <string>

#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/death_benefits.h"
#include "engine/estate_settlement.h"
#include "engine/ira_distribution_rules.h"
#include "engine/money_movement.h"
#include "engine/payout_funding.h"
#include "engine/phase_codes.h"
#include "engine/plan_checks.h"
#include "engine/plan_results.h"

namespace kel {

namespace {

// Clears every flag and divisor that SetIRADistributionRules and GetIRAPayout fill in, so a second
// run does not inherit the last run's withdrawal state. The balance restarts from StartingValue.
void InitializeCalculation(CalcContext& ctx, IRA& a, Integer year) {
    a.PayoutOptionError = false;
    a.PayoutStartYear = 0;
    a.PayoutDivisor = 0;
    a.MayWithdraw = false;
    a.MustWithdraw = false;
    a.MustWithdrawAll = false;
    a.ElectivePayoutDivisor = 0;
    a.OwnerYearsLeft = 0;
    ResetRunLatches(a);
    a.YearsStartingBalance = a.StartingValue;
    a.ResetResultRecords();
    CheckIRAOptions(ctx, year, a);
}

void InitializeYearly(CalcContext& ctx, IRA& a, Integer year) {
    ResetYearTotals(a);
    // GetFixedPayouts adds what it takes from this IRA to YearsElectiveMoneyAmount, and the
    // minimum phase deducts that from the minimum. Clearing it each year keeps last year's
    // withdrawals from counting against this year's minimum.
    a.YearsElectiveMoneyAmount = Currency();

    // An IRA's owner is always a person and never changes; there is no joint owner to take over.
    NoteOwnerDeath(ctx, a, year);
    // This runs after the death is noted, so a dead owner's flags are left as they were. It also
    // runs every year, so flags that depend on age move as the owner ages.
    SetIRADistributionRules(ctx, year, a);
}

void FinishYearly(CalcContext& ctx, IRA& a, Integer year) {
    // Worked example: 10,000 start + 500 income + 0 receipts − 0 tax − 0 transfers − 800 net
    // payout gives 9,700. A result below zero is clamped to 0.
    Currency ending = a.YearsStartingBalance + a.YearsIncome + a.YearsReceipts - a.YearsTaxPayments -
                      a.YearsTransfers - a.YearsNetPayout;
    if (ending < Currency()) ending = Currency();
    a.YearsEndingBalance = ending;
    PostAccountYearEnd(a, year);
    // Every IRA counts in the household's results, whoever owns it.
    PostCombinedYear(ctx, a, year);
    // The next year's GETIRAMINIMUMS divides this starting balance by the divisor.
    a.YearsStartingBalance = a.YearsEndingBalance;
}

void RunIraPhase(CalcContext& ctx, IRA& a, Integer code, Integer year, Currency& collected,
                 Currency& required, const std::optional<Currency>& amount) {
    switch (code) {
        case phase::INITIALIZECALCULATION:
            InitializeCalculation(ctx, a, year);
            break;
        case phase::INITIALIZEYEARLY:
            InitializeYearly(ctx, a, year);
            break;
        case phase::COVERMANDATEDPAYMENTS:
            CoverMandatedCosts(ctx, a, code, year, required);
            break;
        case phase::ADDDEPOSITS:
            // AddDeposits only returns the year's deposits; adding them to YearsReceipts here is
            // what makes FinishYearly count them.
            a.YearsReceipts = a.YearsReceipts + AddDeposits(ctx, code, year, a);
            break;
        case phase::ADDINVESTMENTEARNINGS:
            // Earnings grow tax-deferred: no tax is charged here.
            AddUntaxedEarnings(ctx, a, a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI);
            break;
        case phase::PAYOWNERDEATHBENEFITSTOACCOUNTS:
        case phase::PAYOWNERDEATHBENEFITSTOPERSONS:
            // Benefits are paid only in the year of the owner's death, under both the account and
            // the person code, and the account is then recorded as dormant from that year.
            if (a.OwnerDied && a.OwnerDeathYear == year) {
                a.CurrentBeneficialOwner = a.Owner;
                PayDeathBenefits(ctx, code, year, a);
                a.AccountIsDormantInYear = year;
            }
            break;
        case phase::PAYMONEYTRANSFERSTOACCOUNTS:
        case phase::PAYMONEYTRANSFERSTOPERSONS:
            a.CurrentBeneficialOwner = a.Owner;
            PayMoneyTransfers(ctx, code, year, a);
            break;
        case phase::RECEIVEMONEYTRANSFERS:
            // A transfer without an amount adds nothing.
            if (amount) a.YearsReceipts = a.YearsReceipts + *amount;
            break;
        case phase::GETFIXEDPAYOUTS: {
            // An IRA always honours its payout instructions; the tax routines decide on a penalty.
            a.CurrentBeneficialOwner = a.Owner;
            const Currency net = GetFixedPayouts(ctx, code, year, collected, required, a);
            // The running total is kept as a whole amount through Int() after each account adds
            // its net payout.
            collected = (collected + net).Int();
            break;
        }
        case phase::GETIRAMINIMUMS:
        case phase::GETIRALIMITED:
        case phase::GETIRAUNRESTRICTED: {
            a.CurrentBeneficialOwner = a.Owner;
            // All three codes share GetIRAPayout, which chooses between the minimum, traditional
            // discretionary and Roth logic by code.
            const Currency net = GetIRAPayout(ctx, code, year, collected, required, a);
            collected = (collected + net).Int();
            break;
        }
        case phase::PAYMANDATEDPAYMENTS:
            PayMandatedCosts(ctx, a, code, year, collected);
            break;
        case phase::FINISHYEARLY:
            FinishYearly(ctx, a, year);
            break;
        case phase::FINISHCALCULATION:
            a.TrimResultRecords();
            break;
        default:
            // Capital gains, the insurance, pension, annuity and asset phases and the surplus code.
            break;
    }
}

}  // namespace

void CalculateIraAccount(CalcContext& ctx, IRA& a, Integer code, Integer year, Currency& collected,
                         Currency& required, std::optional<Currency> amount) {
    if (SitsOutPhase(a, code, year)) return;
    a.TransactionCode = code;
    // Only exceptions derived from std::exception are caught here. The phase's partial updates to
    // the account stay as they were when it failed.
    try {
        RunIraPhase(ctx, a, code, year, collected, required, amount);
    } catch (const std::exception& e) {
        // An IRA gives up the rest of the phase after a failure; the next phase runs normally.
        ShowEngineWarning(ctx, MessageId{MessageKind::ObjectError, a.Title}, "Object error: " + std::string(e.what()),
                          mb::OKOnly);
    }
}

}  // namespace kel
