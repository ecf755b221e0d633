#include <cmath>
#include <string>

#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/account_taxes.h"
#include "engine/calc_context.h"
#include "engine/death_benefits.h"
#include "engine/driver.h"
#include "engine/estate_settlement.h"
#include "engine/payout_funding.h"
#include "engine/phase_codes.h"
#include "engine/plan_results.h"
#include "model/objects.h"

namespace kel {

namespace {

// A pension has no balance: each year it pays what its option says, indexed for inflation, to the
// owner or, after the owner's death, to the survivor.

// amount x (1 + rate) ^ years, as money. The rate is single precision; the growth is computed in
// double, as every product of money and a rate.
Currency Indexed(Currency amount, Single rate, int years) {
    return amount * std::pow(1.0 + static_cast<double>(rate), years);
}

void InitializeCalculation(CalcContext& ctx, PENSION& p, Integer year) {
    RunCalculatorStep(ctx, [&] {
        ResetRunLatches(p);
        // A rate left by an earlier calculation must not index this one.
        p.EffectiveIndexRate = -1;
        p.YearsStartingBalance = Currency();
        p.ResetResultRecords();
    });
    if (!p.SingleLifeAnnuityPayoutOption && !p.OtherIncome) return;
    RunCalculatorStep(ctx, [&] {
        Integer priority = 0;
        if (FindBeneficiary(ctx, year, priority, p) == nullptr) return;
        const std::string kind = p.SingleLifeAnnuityPayoutOption
                                     ? "a single life annuity payout option pension"
                                     : "an other income payout option";
        LogJournalWarning(ctx, MessageId{MessageKind::PensionBeneficiaryNeverPaid, p.Title},
                          "You have mistakenly specified a beneficiary for " + p.Title +
                              ". But since this is " + kind +
                              ", payments will never be made to this beneficiary. Please correct.",
                          p, true);
    });
}

void InitializeYearly(CalcContext& ctx, PENSION& p, Integer year) {
    ResetYearTotals(p);

    NoteOwnerDeath(ctx, p, year);

    if (p.IndexRate >= 0) {
        p.EffectiveIndexRate = p.IndexRate;
    } else if (p.SocialSecurityBenefit) {
        // Drawn anew each year in a simulation.
        p.EffectiveIndexRate = ctx.YearsCOLA;
    }
}

// Once per calculation; not at all in the last plan year when the survivor named first is a spouse
// (the survivor benefit of a last death is expected to go unpaid).
void WarnMissingBeneficiary(CalcContext& ctx, PENSION& p, Integer year, bool firstIsSpousal) {
    if (year == ctx.PlanEndYear && firstIsSpousal) return;
    if (p.MissingBeneficiary) return;
    p.MissingBeneficiary = true;
    LogJournalWarning(
        ctx, MessageId{MessageKind::SurvivorNotFound, p.Title},
        "Beneficiary for " + p.Title + " not found. Payments from " + std::to_string(year) + " on are lost.",
        p, true);
}

// The year's payment by the payout option, before indexing: to the owner while alive, to the
// survivor after (a missing survivor is warned about and paid nothing). Sets the beneficial owner,
// and `indexing` false for a survivor's payment frozen at the owner's death.
Currency PaymentByOption(CalcContext& ctx, PENSION& p, Integer year, bool& indexing) {
    Currency payment;
    if (year < p.PensionStartYear) return payment;
    const BENEFICIARY* beneficiary = nullptr;
    bool firstIsSpousal = false;
    if (p.OwnerDied) {
        Integer priority = 0;
        beneficiary = FindBeneficiary(ctx, year, priority, p);
        Integer spousalPriority = 0;
        bool found = false;
        firstIsSpousal = FindSpousalBeneficiary(ctx, spousalPriority, p, found);
    }
    auto toOwner = [&](Currency amount) {
        payment = amount;
        p.CurrentBeneficialOwner = p.Owner;
    };
    // Pays the survivor, or warns that nobody is there to receive the payment.
    auto toSurvivor = [&](Currency amount) {
        if (beneficiary != nullptr) {
            payment = amount;
            p.CurrentBeneficialOwner = beneficiary->BeneficiaryName;
        } else {
            WarnMissingBeneficiary(ctx, p, year, firstIsSpousal);
        }
    };
    // The start year counts: a term of N years makes N + 1 payments.
    const bool withinTerm = year <= p.PensionStartYear + p.TermCertainPeriod;

    if (p.SingleLifeAnnuityPayoutOption) {
        if (!p.OwnerDied) toOwner(p.SingleLifeAnnuityAmount);
    } else if (p.TermCertainPayoutOption && withinTerm) {
        if (!p.OwnerDied) {
            toOwner(p.TermCertainAmount);
        } else {
            toSurvivor(p.TermCertainAmount);
        }
    } else if (p.OtherIncome && withinTerm && !p.OwnerDied) {
        toOwner(p.TermCertainAmount);
    } else if (p.ContingentAnnuitantPayoutOption) {
        if (!p.OwnerDied) {
            toOwner(p.ContingentAnnuitantLifeAnnuityAmount);
        } else {
            Currency survivor =
                p.ContingentAnnuitantLifeAnnuityAmount * static_cast<double>(p.ContingentBeneficiaryPercentage);
            if (!p.IndexContinues) {
                indexing = false;
                // Frozen at the level paid in the year before the death; a pension that had not
                // been indexed by then was paying its base amount.
                const int years = p.OwnerDeathYear - p.PensionStartYear - 1;
                if (p.EffectiveIndexRate > 0 && years > 0) {
                    survivor = Indexed(survivor, p.EffectiveIndexRate, years);
                }
            }
            toSurvivor(survivor);
        }
    }
    return payment;
}

void GetPensionPayments(CalcContext& ctx, PENSION& p, Integer year, Currency& collected) {
    p.CurrentBeneficialOwner.clear();
    bool indexing = true;
    Currency payment = PaymentByOption(ctx, p, year, indexing);

    // Only payments to a source of payout funds count for the household.
    p.AccountIsSourceOfPayoutFunds = IsPayoutSource(ctx, p.CurrentBeneficialOwner, year);
    if (!(payment > Currency()) || !p.AccountIsSourceOfPayoutFunds) return;

    if (year > p.PensionStartYear && p.EffectiveIndexRate > 0 && indexing) {
        payment = Indexed(payment, p.EffectiveIndexRate, year - p.PensionStartYear);
    }
    const Currency tax = TaxOnWithdrawal(ctx, phase::GETPENSIONPAYMENTS, payment, year, p);
    // Everything is worked out before anything is stored, so that a retried step counts nothing twice.
    const Currency net = payment - tax;
    const Currency newCollected = (collected + net).Int();
    const Currency income = p.YearsIncome + payment;
    const Currency taxPayments = p.YearsTaxPayments + tax;
    const Currency netPayout = p.YearsNetPayout + net;
    collected = newCollected;
    p.YearsIncome = income;
    p.YearsTaxPayments = taxPayments;
    p.YearsNetPayout = netPayout;
    if (!p.KeepResultRecords) return;
    p.LogJournalEntry(year, payment, "Pension payment to " + p.CurrentBeneficialOwner);
    p.LogJournalEntry(year, tax, "Tax payment due for pension payment");
    p.LogJournalEntry(year, net, "Net pension payout to " + p.CurrentBeneficialOwner);
}

void FinishYearly(CalcContext& ctx, PENSION& p, Integer year) {
    const Currency expenses = p.YearsNetPayout + p.YearsTaxPayments;
    if (ctx.LeanTrial) return;
    if (!RunCalculatorStep(ctx, [&] {
            p.PostYearEnd(YearlyDataRecord{year, Currency(), p.YearsIncome, expenses, p.YearsNetPayout, Currency()});
        }))
        return;
    RunCalculatorStep(ctx, [&] {
        // Every pension counts for the household: only payments to its sources of funds were made.
        ctx.Results().PostResultRecord(year, Currency(), p.YearsIncome, expenses, p.YearsNetPayout,
                                       Currency(), &p);
    });
}

}  // namespace

void CalculatePensionAccount(CalcContext& ctx, PENSION& p, Integer code, Integer year, Currency& collected,
                             Currency& /*required*/, std::optional<Currency> /*amount*/) {
    if (p.AccountIsDormantInYear > 0 && p.AccountIsDormantInYear < year &&
        code != phase::INITIALIZECALCULATION && code != phase::FINISHCALCULATION) {
        return;
    }
    p.TransactionCode = code;

    switch (code) {
        case phase::INITIALIZECALCULATION:
            InitializeCalculation(ctx, p, year);
            break;
        case phase::INITIALIZEYEARLY:
            RunCalculatorStep(ctx, [&] { InitializeYearly(ctx, p, year); });
            break;
        case phase::GETPENSIONPAYMENTS:
            RunCalculatorStep(ctx, [&] { GetPensionPayments(ctx, p, year, collected); });
            break;
        case phase::FINISHYEARLY:
            FinishYearly(ctx, p, year);
            break;
        case phase::FINISHCALCULATION:
            RunCalculatorStep(ctx, [&] { p.TrimResultRecords(); });
            break;
        default:
            break;
    }
}

}  // namespace kel
