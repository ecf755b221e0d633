/*
 * Carries one ASSET account through each phase code of a plan year, with CalculateAssetAccount
 * dispatching the code to a helper, most of them wrapped in RunCalculatorStep. The first phase
 * resets the owners, cost basis and starting value. The year's totals (receipts, income, tax
 * payments, transfers, net payout) then build up across the phases, and FinishYearly folds them
 * into the ending balance, which becomes next year's starting balance. Owner deaths found at the
 * start of each year decide whether the death-benefit phases pay out and when the account goes
 * dormant. Payout phases are filtered by the account's restrictions and tax treatment.
 */
#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/account_taxes.h"
#include "engine/calc_context.h"
#include "engine/death_benefits.h"
#include "engine/estate_settlement.h"
#include "engine/money_movement.h"
#include "engine/payout_funding.h"
#include "engine/phase_codes.h"
#include "engine/plan_checks.h"
#include "engine/plan_results.h"
#include "model/registry.h"

namespace kel {

namespace {

void InitializeCalculation(CalcContext& ctx, ASSET& a, Integer year) {
    RunCalculatorStep(ctx, [&] {
        a.Owner = a.InitialOwner;
        a.JointOwner = a.InitialJointOwner;
        ResetRunLatches(a);
        // The adjusted basis starts at the specified cost basis and rises only when a long-term
        // asset receives a transfer.
        a.AdjustedCostBasis = a.CostBasis;
        a.YearsStartingBalance = a.StartingValue;
        a.ResetResultRecords();
    });
    RunCalculatorStep(ctx, [&] { CheckAssetSpecification(ctx, year, a); });
}

// The joint owner is checked before the owner. When a converting joint trust loses its joint
// owner, the swap makes the dead person the Owner with OwnerDied set, so the owner check below
// returns at once.
void InitializeYearly(CalcContext& ctx, ASSET& a, Integer year) {
    ResetYearTotals(a);

    // The joint owner's death: a converting joint trust becomes an account whose owner died (the
    // dead person as owner); otherwise the owner simply keeps the account.
    if (!a.JointOwner.empty() && OwnerHasDied(ctx, a.JointOwner, year, a)) {
        // The phases visit the accounts by owner; a lean trial orders them again.
        ctx.run.LeanPhaseOrderValid = false;
        if (a.JointTrustConverting) {
            std::swap(a.Owner, a.JointOwner);
            a.OwnerDied = true;
            a.OwnerDeathYear = year;
            a.DeathNoticeRecieved = false;
        } else {
            a.JointOwner.clear();
            a.DeathNoticeRecieved = false;
        }
    }

    // A death already noted stays noted, and the owner is not checked again.
    if (a.OwnerDied) return;
    a.OwnerDied = OwnerHasDied(ctx, a.Owner, year, a);
    if (!a.OwnerDied) return;
    // A sole owner's death year lets the death-benefit phases pay the beneficiaries in this year.
    if (a.JointOwner.empty()) {
        a.OwnerDeathYear = year;
    } else if (a.JointTrustConverting) {
        a.OwnerDeathYear = year;
        a.DeathNoticeRecieved = false;
    } else {
        // The surviving joint owner takes the account; nothing goes to beneficiaries.
        ctx.run.LeanPhaseOrderValid = false;
        a.DeathNoticeRecieved = false;
        // The account lives on under the survivor, so every account's owner links are resolved
        // again after the change.
        a.OwnerDied = false;
        a.Owner = a.JointOwner;
        a.JointOwner.clear();
        ResolveAllAccountOwners(ctx.plan);
    }
}

// Earnings are the starting balance times the drawn rate, so receipts during the year earn nothing
// until next year. For example, 10,000 at 0.05 gives 500 of income, and its tax goes to the year's
// tax payments. The rate is drawn even in a year without credited earnings; the earnings are then
// 0 and so is their tax.
void AddInvestmentEarnings(CalcContext& ctx, ASSET& a, Integer code, Integer year) {
    // Every account draws its own rate in a simulation, every year.
    const Single rate = DrawAccountRate(ctx, a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI);
    const Currency earnings =
        ctx.CreditEarningsThisYear ? a.YearsStartingBalance * static_cast<double>(rate) : Currency();
    const Currency tax = TaxOnAssetEarnings(ctx, code, earnings, year, a);
    const Currency taxPayments = a.YearsTaxPayments + tax;
    const Currency income = a.YearsIncome + earnings;
    a.YearsTaxPayments = taxPayments;
    a.YearsIncome = income;
}

// Fixed payouts need only that plan payouts are allowed. The other three phases also need an
// unrestricted account outside an irrevocable trust, and split it by tax treatment. An account may
// qualify in more than one phase, for example a long-term asset that is also tax-exempt. Any other
// code gives false.
bool QualifiesForPayout(const ASSET& a, Integer code) {
    switch (code) {
        case phase::GETFIXEDPAYOUTS:
            return !a.WithdrawalsForPlanPayoutNotAllowed;
        case phase::GETDISCRETIONARYPAYOUTS:
            return !a.IrrevocableTrust && a.WithdrawalsForPlanPayoutAreUnrestricted && !a.TaxNormalLongTerm &&
                   !a.TaxExemptFed && !a.TaxExemptState;
        case phase::GETTAXFREEACCOUNTPAYOUTS:
            return !a.IrrevocableTrust && a.WithdrawalsForPlanPayoutAreUnrestricted &&
                   (a.TaxExemptFed || a.TaxExemptState);
        case phase::GETLONGTERMASSETPAYOUTS:
            return !a.IrrevocableTrust && a.WithdrawalsForPlanPayoutAreUnrestricted && a.TaxNormalLongTerm;
        default:
            return false;
    }
}

// Each step runs only if the one before it succeeded, and the starting balance moves on only after
// all of them.
void FinishYearly(CalcContext& ctx, ASSET& a, Integer year) {
    if (!RunCalculatorStep(ctx, [&] {
            if (a.IrrevocableTrust) {
                // Receipts are not gain.
                const Currency gain =
                    a.YearsIncome - a.YearsTaxPayments - a.YearsTransfers - a.YearsNetPayout;
                ctx.IrrevocableTrustGain += gain;
            }
        }))
        return;
    if (!RunCalculatorStep(ctx, [&] {
            // Example: 10,000 + 500 income + 1,000 receipts − 100 tax − 2,000 payout ends the year
            // at 9,400. A negative result is held at 0, and an account spent yearly always ends at
            // 0.
            Currency ending = a.YearsStartingBalance + a.YearsIncome + a.YearsReceipts - a.YearsTaxPayments -
                              a.YearsTransfers - a.YearsNetPayout;
            if (ending < Currency()) ending = Currency();
            if (a.TotalBalanceIsSpentYearly) ending = Currency();
            a.YearsEndingBalance = ending;
        }))
        return;
    if (!RunCalculatorStep(ctx, [&] { PostAccountYearEnd(a, year); })) return;
    if (!RunCalculatorStep(ctx, [&] {
            PLANRESULTS& results = ctx.Results();
            if (a.TotalBalanceIsSpentYearly) {
                // What the account receives is spent in the year, so it counts as leaving it.
                results.PostResultRecord(
                    year, a.YearsStartingBalance, a.YearsIncome + a.YearsReceipts,
                    a.YearsNetPayout + a.YearsTransfers + a.YearsReceipts + a.YearsTaxPayments,
                    a.YearsNetPayout, a.YearsEndingBalance, &a);
                if (a.YearsReceipts > Currency()) {
                    a.LogJournalEntry(year, a.YearsReceipts, "Withdrawn and spent this year");
                }
            } else if (!a.IrrevocableTrust && !a.OwnerIsNotASpouse) {
                // Trusts and the accounts of persons other than the principals stay out of the
                // household's combined results.
                PostCombinedYear(ctx, a, year);
            }
        }))
        return;
    a.YearsStartingBalance = a.YearsEndingBalance;
}

}  // namespace

// SitsOutPhase can skip the account for this code and year before anything changes. The code is
// noted on the account before dispatch.
void CalculateAssetAccount(CalcContext& ctx, ASSET& a, Integer code, Integer year, Currency& collected,
                           Currency& required, std::optional<Currency> amount) {
    if (SitsOutPhase(a, code, year)) return;
    a.TransactionCode = code;

    switch (code) {
        case phase::INITIALIZECALCULATION:
            InitializeCalculation(ctx, a, year);
            break;
        case phase::INITIALIZEYEARLY:
            RunCalculatorStep(ctx, [&] { InitializeYearly(ctx, a, year); });
            break;
        case phase::COVERMANDATEDPAYMENTS:
            RunCalculatorStep(ctx, [&] { CoverMandatedCosts(ctx, a, code, year, required); });
            break;
        case phase::ADDDEPOSITS:
            RunCalculatorStep(ctx,
                              [&] { a.YearsReceipts = a.YearsReceipts + AddDeposits(ctx, code, year, a); });
            break;
        case phase::ADDINVESTMENTEARNINGS:
            RunCalculatorStep(ctx, [&] { AddInvestmentEarnings(ctx, a, code, year); });
            break;
        case phase::PAYOWNERDEATHBENEFITSTOACCOUNTS:
        case phase::PAYOWNERDEATHBENEFITSTOPERSONS:
            // Benefits are paid only in the owner's death year. After paying, the account is
            // marked dormant from that year, in both the account and the person phases.
            if (a.OwnerDied && a.OwnerDeathYear == year) {
                RunCalculatorStep(ctx, [&] {
                    a.CurrentBeneficialOwner = a.Owner;
                    PayDeathBenefits(ctx, code, year, a);
                });
                a.AccountIsDormantInYear = year;
            }
            break;
        case phase::PAYMONEYTRANSFERSTOACCOUNTS:
        case phase::PAYMONEYTRANSFERSTOPERSONS:
            RunCalculatorStep(ctx, [&] {
                a.CurrentBeneficialOwner = a.Owner;
                PayMoneyTransfers(ctx, code, year, a);
            });
            break;
        case phase::RECEIVEMONEYTRANSFERS:
            // A receive phase without an amount changes nothing.
            if (!amount) break;
            RunCalculatorStep(ctx, [&] {
                const Currency receipts = a.YearsReceipts + *amount;
                // The beneficiary total grows only once it is already positive.
                const Currency beneficiaryAmount = a.TotalBeneficiaryAmount > Currency()
                                                       ? a.TotalBeneficiaryAmount + *amount
                                                       : a.TotalBeneficiaryAmount;
                // Raising the basis of a long-term asset keeps the received money out of its later
                // taxable gain. For example, a basis of 5,000 receiving 2,000 becomes 7,000.
                const Currency basis =
                    a.TaxNormalLongTerm ? a.AdjustedCostBasis + *amount : a.AdjustedCostBasis;
                a.YearsReceipts = receipts;
                a.TotalBeneficiaryAmount = beneficiaryAmount;
                a.AdjustedCostBasis = basis;
            });
            break;
        case phase::GETFIXEDPAYOUTS:
        case phase::GETDISCRETIONARYPAYOUTS:
        case phase::GETTAXFREEACCOUNTPAYOUTS:
        case phase::GETLONGTERMASSETPAYOUTS:
            if (QualifiesForPayout(a, code)) CollectAccountPayout(ctx, a, code, year, collected, required);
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
            // ADDCAPITALGAINS, the insurance, pension, annuity and IRA phases and the surplus code.
            break;
    }
}

}  // namespace kel
