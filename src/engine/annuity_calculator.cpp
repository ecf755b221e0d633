#include <string>

#include "engine/account_calculators.h"
#include "engine/account_records.h"
#include "engine/account_taxes.h"
#include "engine/calc_context.h"
#include "engine/death_benefits.h"
#include "engine/driver.h"
#include "engine/estate_settlement.h"
#include "engine/money_movement.h"
#include "engine/payout_funding.h"
#include "engine/phase_codes.h"
#include "engine/plan_results.h"
#include "model/objects.h"
#include "model/registry.h"

namespace kel {

namespace {

// An annuity accumulates until its commencement year (a variable annuity only) and from then on
// pays the yearly amount of its policy.

bool HasCommenced(const ANNUITY& a, Integer year) {
    return a.AnnuityCommencementYear != 0 && year >= a.AnnuityCommencementYear;
}

bool IsAccumulating(const ANNUITY& a, Integer year) {
    return !HasCommenced(a, year) && a.VariableAnnuity && !a.OwnerDied;
}

Currency BalanceSoFar(const ANNUITY& a) {
    return a.YearsStartingBalance + a.YearsIncome + a.YearsReceipts - a.YearsTaxPayments - a.YearsTransfers -
           a.YearsNetPayout;
}

// The share of the balance a variable annuity pays yearly for life, by the owner's age when it
// commences.
Single LifePayoutRate(int age) {
    if (age <= 60) return 0.061f;
    if (age <= 65) return 0.065f;
    if (age <= 70) return 0.069f;
    if (age <= 75) return 0.077f;
    if (age <= 80) return 0.088f;
    if (age <= 85) return 0.10f;
    if (age <= 90) return 0.11f;
    return 0.12f;
}

void InitializeCalculation(CalcContext& ctx, ANNUITY& a) {
    RunCalculatorStep(ctx, [&] {
        a.Owner = a.InitialOwner;
        a.JointOwner = a.InitialJointOwner;
        ResetRunLatches(a);
        a.CumulativeContributionValue = a.StartingContributionValue;
        a.YearsStartingBalance = a.StartingValue;
        a.ResetResultRecords();
        // Fixed again in the commencement year from the balance reached then.
        if (a.VariableAnnuity) a.SingleLifeAnnuityAmount = Currency();
    });
}

void InitializeYearly(CalcContext& ctx, ANNUITY& a, Integer year) {
    ResetYearTotals(a);
    NoteOwnerDeath(ctx, a, year);
}

// The yearly life annuity of a variable annuity, fixed in its commencement year from the balance
// reached so far in that year. Stays 0 when the owner is not a person of the plan.
void FixLifeAnnuityAmount(CalcContext& ctx, ANNUITY& a, Integer year) {
    const FoundObject owner = FindObjectByTitle(ctx.plan, a.Owner);
    if (!owner.Found()) {
        LogJournalWarning(ctx, MessageId{MessageKind::AnnuityOwnerNotFound, a.Title},
                          "Can't find " + a.Owner + ", the owner of the " + a.Title +
                              " annuity. Annuity benefits cannot be paid.",
                          a, true);
        return;
    }
    if (!owner.IsPerson()) {
        LogJournalWarning(ctx, MessageId{MessageKind::AnnuityOwnerNotAPerson, a.Title},
                          "You have mistakenly not specified a person as the owner of " + a.Title +
                              ". Annuity benefits cannot be paid.",
                          a, true);
        return;
    }
    const int age = year - owner.Person->BirthDate.Year();
    a.SingleLifeAnnuityAmount = BalanceSoFar(a) * static_cast<double>(LifePayoutRate(age));
}

// Once per calculation; not at all in the last plan year when the survivor named first is a spouse
// (the survivor of the last death is not paid past the end of the plan), as for pensions.
void WarnMissingBeneficiary(CalcContext& ctx, ANNUITY& a, Integer year) {
    if (a.MissingBeneficiary) return;
    if (year == ctx.PlanEndYear) {
        Integer priority = 0;
        bool found = false;
        if (FindSpousalBeneficiary(ctx, priority, a, found)) return;
    }
    a.MissingBeneficiary = true;
    LogJournalWarning(ctx, MessageId{MessageKind::SurvivorNotFound, a.Title},
                      "Beneficiary for " + a.Title + " not found. Payments after " +
                          std::to_string(year - 1) + " are lost.",
                      a, true);
}

void GetAnnuityPayments(CalcContext& ctx, ANNUITY& a, Integer year, Currency& collected) {
    Currency payment;
    a.CurrentBeneficialOwner.clear();
    // The start year counts: a term of N years makes N + 1 payments.
    const bool withinTerm = year <= a.AnnuityCommencementYear + a.TermCertainPeriod;

    if (!a.OwnerDied) {
        if (!HasCommenced(a, year)) return;
        if (a.VariableAnnuity && year == a.AnnuityCommencementYear) FixLifeAnnuityAmount(ctx, a, year);
        a.CurrentBeneficialOwner = a.Owner;
        if (a.VariableAnnuity || a.SingleLifeAnnuityPolicy) {
            payment = a.SingleLifeAnnuityAmount;
        } else if (a.TermCertainAnnuityPolicy && withinTerm) {
            payment = a.TermCertainAmount;
        } else if (a.ContingentAnnuitantPolicy) {
            payment = a.ContingentAnnuitantLifeAnnuityAmount;
        }
    } else {
        if (!HasCommenced(a, year) && a.OwnerDeathYear == year) {
            // Died before any payment: nothing more comes of this annuity.
            a.AccountIsDormantInYear = year;
            return;
        }
        if (!HasCommenced(a, year) || a.AccountIsDormantInYear != 0) return;
        Integer priority = 0;
        const BENEFICIARY* beneficiary = FindBeneficiary(ctx, year, priority, a);
        const bool termSurvivor = a.TermCertainAnnuityPolicy && withinTerm;
        if (beneficiary != nullptr) {
            a.CurrentBeneficialOwner = beneficiary->BeneficiaryName;
            if (termSurvivor) {
                payment = a.TermCertainAmount;
            } else if (a.ContingentAnnuitantPolicy) {
                payment = a.ContingentAnnuitantLifeAnnuityAmount *
                          static_cast<double>(a.ContingentBeneficiaryPercentage);
            }
        } else if (termSurvivor || a.ContingentAnnuitantPolicy) {
            WarnMissingBeneficiary(ctx, a, year);
        }
    }

    // Only payments to a source of payout funds count for the household.
    a.AccountIsSourceOfPayoutFunds = IsPayoutSource(ctx, a.CurrentBeneficialOwner, year);
    if (!(payment > Currency()) || !a.AccountIsSourceOfPayoutFunds) return;

    // Scheduled payments carry no early-withdrawal penalty.
    const Currency tax = TaxOnWithdrawal(ctx, phase::GETANNUITYPAYMENTS, payment, year, a);
    const Currency net = payment - tax;
    const Currency taxPayments = a.YearsTaxPayments + tax;
    const Currency netPayout = a.YearsNetPayout + net;
    const Currency newCollected = (collected + net).Int();
    a.YearsTaxPayments = taxPayments;
    a.YearsNetPayout = netPayout;
    collected = newCollected;
    // The journal's texts are built only for a journal that keeps them (not in a lean trial).
    if (!a.KeepResultRecords) return;
    a.LogJournalEntry(year, payment, "Annuity payment to " + a.CurrentBeneficialOwner);
    a.LogJournalEntry(year, tax, "Tax payment due for annuity payment");
    a.LogJournalEntry(year, net, "Net annuity payout to " + a.CurrentBeneficialOwner);
}

void FinishYearly(CalcContext& ctx, ANNUITY& a, Integer year) {
    if (!RunCalculatorStep(ctx, [&] {
            Currency ending = BalanceSoFar(a);
            if (ending < Currency()) ending = Currency();
            a.YearsEndingBalance = ending;
        }))
        return;
    if (!RunCalculatorStep(ctx, [&] { PostAccountYearEnd(a, year); })) return;
    if (!RunCalculatorStep(ctx, [&] { PostCombinedYear(ctx, a, year); })) return;
    a.YearsStartingBalance = a.YearsEndingBalance;
}

// Money paid into the annuity counts toward what its owner contributed.
void AddContribution(ANNUITY& a, Currency amount) {
    const Currency receipts = a.YearsReceipts + amount;
    const Currency contributions = a.CumulativeContributionValue + amount;
    a.YearsReceipts = receipts;
    a.CumulativeContributionValue = contributions;
}

// A variable annuity whose owner dies before it commences goes to the beneficiaries.
void PayBenefitsBeforeCommencement(CalcContext& ctx, ANNUITY& a, Integer code, Integer year) {
    if (!(a.VariableAnnuity && a.OwnerDied && a.OwnerDeathYear == year && !HasCommenced(a, year))) return;
    RunCalculatorStep(ctx, [&] {
        a.CurrentBeneficialOwner = a.Owner;
        PayDeathBenefits(ctx, code, year, a);
    });
    a.AccountIsDormantInYear = year;
}

// The year's costs are paid in out of the collected payout, and count as contributions.
void PayCostsAsContributions(CalcContext& ctx, ANNUITY& a, Integer code, Integer year, Currency& collected) {
    RunCalculatorStep(ctx, [&] {
        const Currency paid = PayInCosts(ctx, code, year, a, collected);
        const Currency newCollected = (collected - paid).Int();
        const Currency contributions = a.CumulativeContributionValue + paid;
        collected = newCollected;
        a.CumulativeContributionValue = contributions;
    });
}

}  // namespace

void CalculateAnnuityAccount(CalcContext& ctx, ANNUITY& a, Integer code, Integer year, Currency& collected,
                             Currency& required, std::optional<Currency> amount) {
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
        case phase::ADDDEPOSITS:
            if (!IsAccumulating(a, year)) break;
            RunCalculatorStep(ctx, [&] { AddContribution(a, AddDeposits(ctx, code, year, a)); });
            break;
        case phase::ADDINVESTMENTEARNINGS:
            if (!IsAccumulating(a, year)) break;
            RunCalculatorStep(ctx, [&] {
                // Earnings grow the annuity untaxed; they are taxed as gain when paid out.
                AddUntaxedEarnings(ctx, a, a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI);
            });
            break;
        case phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS:
        case phase::PAYLIFEINSURANCEBENEFITSTOPERSONS:
            PayBenefitsBeforeCommencement(ctx, a, code, year);
            break;
        case phase::PAYMONEYTRANSFERSTOACCOUNTS:
        case phase::PAYMONEYTRANSFERSTOPERSONS:
            if (!IsAccumulating(a, year)) break;
            RunCalculatorStep(ctx, [&] {
                a.CurrentBeneficialOwner = a.Owner;
                PayMoneyTransfers(ctx, code, year, a);
            });
            break;
        case phase::RECEIVEMONEYTRANSFERS:
            if (!amount) break;
            RunCalculatorStep(ctx, [&] { AddContribution(a, *amount); });
            break;
        case phase::GETANNUITYPAYMENTS:
            RunCalculatorStep(ctx, [&] { GetAnnuityPayments(ctx, a, year, collected); });
            break;
        case phase::GETFIXEDPAYOUTS:
        case phase::GETANNUITYPAYOUTS:
            if (IsAccumulating(a, year)) CollectAccountPayout(ctx, a, code, year, collected, required);
            break;
        case phase::PAYMANDATEDPAYMENTS:
            PayCostsAsContributions(ctx, a, code, year, collected);
            break;
        case phase::FINISHYEARLY:
            FinishYearly(ctx, a, year);
            break;
        case phase::FINISHCALCULATION:
            RunCalculatorStep(ctx, [&] { a.TrimResultRecords(); });
            break;
        default:
            // ADDCAPITALGAINS, the asset, IRA and pension phases and the surplus code.
            break;
    }
}

}  // namespace kel
