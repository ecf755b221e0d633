// The year-end rows every account calculator posts, and the error handling of calculator steps.
#pragma once

#include <exception>
#include <string>

#include "core/currency.h"
#include "core/host.h"
#include "core/numbers.h"
#include "engine/phase_codes.h"
#include "model/accounts.h"

namespace kel {

class CalcContext;

// Posts the account's year: the yearly data holds additions (earnings and receipts) and expenses
// (taxes, transfers and payout) beside the account's totals.
void PostAccountYearEnd(Account& account, Integer year);

// An account handed to its beneficiaries finishes that year and sits out the phases of later years
// (it still starts and finishes a calculation).
inline bool SitsOutPhase(const Account& account, Integer code, Integer year) {
    return account.AccountIsDormantInYear > 0 && account.AccountIsDormantInYear < year &&
           code != phase::INITIALIZECALCULATION && code != phase::FINISHCALCULATION;
}

// Start of a calculation: the account is active again, its owner alive, every once-per-run
// warning latch cleared.
void ResetRunLatches(Account& account);

// Start of a year: the year's totals and the beneficiary bookkeeping start from nothing.
void ResetYearTotals(Account& account);

// The account's earnings rate for the year: its own rate (drawn around it in a simulation) or
// the plan's. Drawn every year, also in a year without earnings, so that trials draw alike.
Single DrawAccountRate(CalcContext& ctx, Single specificROI, Single specificSD);

// Start of a year: notes the owner's death (and its year) the first time the owner is found dead.
void NoteOwnerDeath(CalcContext& ctx, Account& account, Integer year);

// Earnings that grow the balance untaxed (tax-deferred IRAs, annuities, a policy's cash value).
// The rate is drawn every year; nothing is credited while earnings are not credited this year.
void AddUntaxedEarnings(CalcContext& ctx, Account& account, Single specificROI, Single specificSD);

// Adds the account's year to the household's combined results: additions are earnings and
// receipts, expenses are taxes, transfers and payout.
void PostCombinedYear(CalcContext& ctx, const Account& account, Integer year);

// COVERMANDATEDPAYMENTS: raises the year's required payout by the costs due to the account.
void CoverMandatedCosts(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& required);

// PAYMANDATEDPAYMENTS: pays the year's due costs into the account out of the collected payout.
void PayMandatedCosts(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& collected);

// How often a calculator step that fails is tried in all before the calculation is stopped.
inline constexpr int kObjectErrorAttempts = 3;

// Runs one calculator step. A failure shows "Object error: " with its description and the step is
// tried again; after the last attempt the calculation is cancelled. False when the step never
// succeeded.
bool ShowObjectError(CalcContext& ctx, const std::exception& e, int attempt);
template <class F>
bool RunCalculatorStep(CalcContext& ctx, F&& step) {
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return true;
        } catch (const std::exception& e) {
            if (!ShowObjectError(ctx, e, attempt)) return false;
        }
    }
}

}  // namespace kel
