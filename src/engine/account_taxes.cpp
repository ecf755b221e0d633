/*
 * Works out what an account owes in tax on a withdrawal and on its earnings. AccountTaxRate picks
 * one rate from the account's own rate, its asset tax flags or the plan's rates. TaxOnWithdrawal
 * taxes by account kind, either through GainFirst, which splits out taxable gain and lowers the
 * stored base, or by what the monitor returns on posting the payment. TaxOnAssetEarnings splits
 * earnings by capital gain shares.
 */
#include "engine/account_taxes.h"
#include "engine/tax_deferred.h"

#include "core/formats.h"
#include "engine/calc_context.h"
#include "engine/current_law_income.h"
#include "engine/driver.h"
#include "engine/phase_codes.h"
#include "model/registry.h"
#include "rules/tax_tables.h"

namespace kel {

namespace {

// A plan rate left empty holds -1; like the combined rate, it then counts as no tax at all.
Single PlanRate(Single rate) { return rate >= 0 ? rate : 0.0f; }

Currency Times(Currency amount, Single rate) { return amount * static_cast<double>(rate); }

// The taxable part of a withdrawal that pays out gain before the untaxed `base` (contribution value
// or cost basis); `base` is left at what remains of it. Annuities also cover an empty account and a
// withdrawal above the balance.
Currency GainFirst(Currency balance, Currency amount, Currency& base, bool annuityRules) {
    // An empty or overdrawn annuity has no base left to return, so the whole withdrawal is taxable
    // and the base is cleared.
    if (annuityRules && balance <= Currency()) {
        base = Currency();
        return amount;
    }
    const Currency gain = balance - base;
    if (gain > amount) return amount;
    // Otherwise the gain comes out first and the base falls to what the balance keeps. For
    // example, balance 10,000, base 6,000 and withdrawal 5,000 tax the 4,000 gain and leave the
    // base at 5,000. A gain that alone covers the withdrawal is all taxed and leaves the base as
    // it is.
    if (!annuityRules || balance >= amount) {
        base = balance - amount;
        return gain > Currency() ? gain : Currency();
    }
    // An annuity withdrawing more than it holds.
    const Currency taxable = gain > Currency() ? balance - base : amount - base;
    base = Currency();
    return taxable;
}

}  // namespace

Currency CurrentBalance(const Account& account) {
    return account.YearsStartingBalance + account.YearsTotalAdditions() - account.YearsTotalWithdrawals();
}

Single AccountTaxRate(const CalcContext& ctx, const Account& account, bool forWithdrawal) {
    // An account's own rate of 0 or more wins over everything. After it, a non-asset account or a
    // normally taxed asset takes the combined rate.
    if (account.SpecificTaxRateForThisAccount >= 0) return account.SpecificTaxRateForThisAccount;
    const ASSET* asset = account.As<ASSET>();
    if (asset == nullptr || asset->TaxNormal) return ctx.CombinedTaxRate;
    if (asset->TaxNormalLongTerm) return forWithdrawal ? ctx.PlanCapitalGainRate : 0.0f;
    if (asset->TaxNormalDeferred) return forWithdrawal ? ctx.CombinedTaxRate : 0.0f;
    const Parameters& p = ctx.Params();
    if (asset->TaxExemptFed && asset->TaxExemptState) return 0.0f;
    if (asset->TaxExemptState) return PlanRate(p.YourFederalTaxRate);
    if (asset->TaxExemptFed) return PlanRate(p.YourStateTaxRate);
    return ctx.CombinedTaxRate;
}

Currency TaxOnWithdrawal(CalcContext& ctx, Integer code, Currency amount, Integer year, Account& account,
                         std::optional<bool> toRothIRA) {
    const Single rate = AccountTaxRate(ctx, account, true);
    Currency tax;
    switch (account.Kind()) {
        case AccountKind::Pension: {
            // Social Security is taxed only on the share that the year's thresholds and the
            // grossed-up payout make taxable. For example, with share 0.5, rate 0.2 and 1,000
            // paid, the tax is 100.
            if (account.As<PENSION>()->SocialSecurityBenefit) {
                const Single share =
                    SocialSecurityTaxedShare(SocialSecurityThresholdsInYear(ctx, year), ctx.GrossedUpPayout);
                if (share > 0) {
                    tax = Currency::FromDouble(static_cast<double>(share) * amount.ToDouble() *
                                               static_cast<double>(rate));
                }
            } else {
                // Other pensions, IRAs and deferred assets take their tax from what the monitor
                // returns on posting the payment to the current beneficial owner, not from the
                // rate drawn above.
                tax = ctx.Monitor->PostPaymentToRecipient(ctx, account.CurrentBeneficialOwner, year, amount,
                                                          account);
            }
            break;
        }
        case AccountKind::Ira:
            tax = ctx.Monitor->PostPaymentToRecipient(ctx, account.CurrentBeneficialOwner, year, amount,
                                                      account, toRothIRA.value_or(false));
            break;
        case AccountKind::Annuity: {
            ANNUITY& annuity = *account.As<ANNUITY>();
            const Currency taxable =
                GainFirst(CurrentBalance(account), amount, annuity.CumulativeContributionValue, true);
            tax = Times(taxable, rate);
            // The early-withdrawal penalty skips the annuity's own payments and applies only when
            // the owner is a person under 59½ that year. It falls on the taxable part alone and is
            // journaled.
            if (code != phase::GETANNUITYPAYMENTS) {
                const FoundObject owner = FindObjectByTitle(ctx.plan, account.CurrentBeneficialOwner);
                if (owner.IsPerson() && IsUnder59AndAHalf(owner.Person->BirthDate, static_cast<Integer>(year))) {
                    const Currency penalty = Times(taxable, EarlyWithdrawalPenaltyRate);
                    tax += penalty.Int();
                    account.LogJournalEntry(
                        year, penalty,
                        "Penalty tax due for early withdrawal of taxable amount: " + FormatMoney(taxable));
                }
            }
            break;
        }
        case AccountKind::Asset: {
            ASSET& asset = *account.As<ASSET>();
            if (asset.TaxNormalLongTerm) {
                const Currency taxable =
                    GainFirst(CurrentBalance(account), amount, asset.AdjustedCostBasis, false);
                tax = Times(taxable, rate);
            } else if (asset.TaxNormalDeferred) {
                tax = ctx.Monitor->PostPaymentToRecipient(ctx, account.CurrentBeneficialOwner, year, amount,
                                                          account);
            }
            break;
        }
        case AccountKind::Insurance:
            break;
    }
    return tax.Int();
}

Currency TaxOnAssetEarnings(CalcContext& ctx, Integer /*code*/, Currency earnings, Integer /*year*/,
                            Account& account) {
    const ASSET* asset = account.As<ASSET>();
    // No tax is due on zero or negative earnings, nor on a long-term asset's earnings, whose gain
    // is taxed at withdrawal.
    if (earnings <= Currency() || (asset != nullptr && asset->TaxNormalLongTerm)) return Currency();
    const Single rate = AccountTaxRate(ctx, account, false);
    const Single lt = asset != nullptr ? asset->LongTermCapitalGainPercentage : 0.0f;
    const Single mt = asset != nullptr ? asset->MidTermCapitalGainPercentage : 0.0f;
    Currency tax;
    // Each share takes its own rate, and the state rate falls on the whole. For example, earnings
    // 1,000 with long-term share 0.5, gain rate 0.15, ordinary rate 0.25 and state rate 0.05 owe
    // 75 + 125 + 50 = 250.
    if (rate > 0 && (lt > 0 || mt > 0)) {
        const Parameters& p = ctx.Params();
        const Single ordinary = account.SpecificTaxRateForThisAccount >= 0
                                    ? account.SpecificTaxRateForThisAccount
                                    : PlanRate(p.YourFederalTaxRate);
        const double e = earnings.ToDouble();
        const Single ordinaryShare = 1.0f - lt - mt;
        tax = Currency::FromDouble(static_cast<double>(ctx.PlanCapitalGainRate) *
                                   (static_cast<double>(lt) * e));
        tax += Currency::FromDouble(static_cast<double>(ctx.MidTermCapitalGainRate) *
                                    (static_cast<double>(mt) * e));
        tax = Currency::FromDouble(tax.ToDouble() +
                                   static_cast<double>(ordinary) * (static_cast<double>(ordinaryShare) * e));
        tax = Currency::FromDouble(tax.ToDouble() + static_cast<double>(PlanRate(p.YourStateTaxRate)) * e);
    } else if (rate == 0 && (lt > 0 || mt > 0)) {
        if (!account.TaxRateError) {
            account.TaxRateError = true;
            LogJournalWarning(
                ctx, MessageId{MessageKind::CapitalGainOnTaxFreeAccount, account.Title},
                "For " + account.Title +
                    ", you have mistakenly specified a long term capital gain percentage when this "
                    "account's earnings are tax free." +
                    " If you continue, your plan results will assume zero long term capital gain "
                    "percentage for this account. Please correct your specifications.",
                account, true);
        }
    } else {
        tax = Times(earnings, rate);
    }
    return tax.Int();
}

}  // namespace kel
