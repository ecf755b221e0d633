/*
 * Per-account steps shared by the account calculators. They reset an account at the start of a run
 * and of a year, draw its earnings rate, note its owner's death, credit untaxed earnings, handle
 * mandated costs and post the account's year. Each works in place on Account fields and through
 * CalcContext. The two resets clear what the other steps add to or latch.
 */
#include "engine/account_records.h"

#include "engine/driver.h"

#include "core/formats.h"
#include "engine/calc_context.h"
#include "engine/estate_settlement.h"
#include "engine/money_movement.h"
#include "engine/phase_codes.h"
#include "engine/plan_results.h"

namespace kel {

// A zero dormant year makes SitsOutPhase false, since that test needs a positive year. Clearing
// the error flags lets each warning show once again in the next run.
void ResetRunLatches(Account& a) {
    a.AccountIsDormantInYear = 0;
    a.OwnerDied = false;
    a.DeathNoticeRecieved = false;
    a.MissingBeneficiary = false;
    a.TransferError = false;
    a.TransferWarningsShown.clear();
    a.BeneficiaryError = false;
    a.PayinError = false;
    a.PayoutError = false;
    a.TaxRateError = false;
}

void ResetYearTotals(Account& a) {
    a.YearsIncome = Currency();
    a.YearsReceipts = Currency();
    a.YearsTaxPayments = Currency();
    a.YearsTransfers = Currency();
    a.YearsNetPayout = Currency();
    a.YearsEndingBalance = Currency();
    a.TotalBeneficiaryAmount = Currency();
    a.CumulativeBenefitPaid = Currency();
    a.FirstBeneficiaryPassDone = false;
    a.CurrentBeneficialOwner.clear();
    a.AccountIsSourceOfPayoutFunds = false;
}

Single DrawAccountRate(CalcContext& ctx, Single specificROI, Single specificSD) {
    // A negative specific rate means none is set. For example, -1 draws around the plan's
    // DefaultROI with the plan's ROIsd, whereas 0.04 draws around 0.04 with the account's own
    // deviation.
    return specificROI >= 0 ? ctx.DrawNormalRate(specificROI, specificSD)
                            : ctx.DrawNormalRate(ctx.DefaultROI, ctx.Params().ROIsd);
}

void NoteOwnerDeath(CalcContext& ctx, Account& a, Integer year) {
    // Once found dead the owner stays dead, so OwnerDeathYear keeps the first year found.
    if (a.OwnerDied) return;
    a.OwnerDied = OwnerHasDied(ctx, a.Owner, year, a);
    if (a.OwnerDied) a.OwnerDeathYear = year;
}

void AddUntaxedEarnings(CalcContext& ctx, Account& a, Single specificROI, Single specificSD) {
    const Single rate = DrawAccountRate(ctx, specificROI, specificSD);
    if (!ctx.CreditEarningsThisYear) return;
    // Only the starting balance earns. For example, 10,000 at a rate of 0.05 adds 500, and money
    // received during the year earns nothing that year.
    a.YearsIncome = a.YearsIncome + a.YearsStartingBalance * static_cast<double>(rate);
}

void PostCombinedYear(CalcContext& ctx, const Account& a, Integer year) {
    if (ctx.LeanTrial) return;
    ctx.Results().PostResultRecord(year, a.YearsStartingBalance, a.YearsIncome + a.YearsReceipts,
                                   a.YearsTaxPayments + a.YearsTransfers + a.YearsNetPayout, a.YearsNetPayout,
                                   a.YearsEndingBalance, &a);
}

void CoverMandatedCosts(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& required) {
    required = (required + PayInCosts(ctx, code, year, account)).Int();
}

void PayMandatedCosts(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& collected) {
    const Currency paid = PayInCosts(ctx, code, year, account, collected);
    collected = (collected - paid).Int();
}

void PostAccountYearEnd(Account& account, Integer year) {
    if (!account.KeepResultRecords) return;
    const YearlyDataRecord data{year,
                                account.YearsStartingBalance,
                                account.YearsIncome + account.YearsReceipts,
                                account.YearsTaxPayments + account.YearsTransfers + account.YearsNetPayout,
                                account.YearsNetPayout,
                                account.YearsEndingBalance};
    account.PostYearEnd(data);
}

bool ShowObjectError(CalcContext& ctx, const std::exception& e, int attempt) {
    ShowEngineWarning(ctx, MessageId{MessageKind::ObjectError, std::string()}, "Object error: " + std::string(e.what()),
                      mb::OKOnly);
    // Attempts 1 and 2 ask for another try; the third cancels the run and reports failure.
    if (attempt < kObjectErrorAttempts) return true;
    ctx.cancel.Cancel();
    return false;
}

}  // namespace kel
