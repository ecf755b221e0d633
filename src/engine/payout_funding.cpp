/*
 * Builds the ordered list of accounts drawn on to cover a year's shortfall, and draws payouts from
 * accounts. CollectShortfallPayoutAccounts fills ctx.plan.ShortfallList in one of two ways. It
 * either uses six default passes by tax treatment, each ranked by after-tax return, or uses the
 * ranks users gave each account. GetFixedPayouts carries out an account's own payout instructions.
 * GetShortfallPayout grosses up a withdrawal so its net covers required minus collected, and
 * GetIRAPayout handles IRA minimums and discretionary withdrawals. Each withdrawal books its net
 * to YearsNetPayout and its tax to YearsTaxPayments, and callers add the net to collected.
 */
#include "engine/payout_funding.h"

#include <exception>
#include <new>
#include <utility>

#include "core/formats.h"
#include "engine/account_records.h"
#include "engine/account_taxes.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/phase_codes.h"
#include "engine/plan_checks.h"
#include "engine/tax_deferred_monitor.h"
#include "engine/transfers.h"
#include "model/accounts.h"
#include "model/collections.h"

namespace kel {

namespace {

// The default sequence's passes, in drawing order: normally taxed assets, annuities, traditional
// IRAs, long-term assets, tax-exempt assets, Roth IRAs.
constexpr Integer kDefaultPasses[] = {
    phase::GETDISCRETIONARYPAYOUTS, phase::GETANNUITYPAYOUTS,        phase::GETIRALIMITED,
    phase::GETLONGTERMASSETPAYOUTS, phase::GETTAXFREEACCOUNTPAYOUTS, phase::GETIRAUNRESTRICTED};

// The accounts that may enter the sequence, in visiting order: the senior spouse's own IRAs (no
// joint owner), the other IRAs, the same two groups of assets, then every annuity.
std::vector<Account*> Candidates(CalcContext& ctx) {
    // The list holds pointers into ctx.plan's account collections.
    std::vector<Account*> list;
    const std::string& senior = ctx.SeniorSpouseTitle;
    // Two scans over the same collection with opposite conditions: first the accounts the senior
    // spouse owns alone, then all the others. Every account therefore appears exactly once.
    auto seniorFirst = [&](auto& collection) {
        for (auto& a : collection) {
            if (a.Owner == senior && a.JointOwner.empty()) list.push_back(&a);
        }
        for (auto& a : collection) {
            if (!(a.Owner == senior && a.JointOwner.empty())) list.push_back(&a);
        }
    };
    seniorFirst(ctx.plan.IRAs);
    seniorFirst(ctx.plan.Assets);
    // Annuities are appended in collection order and not split by owner.
    for (auto& a : ctx.plan.Annuities) list.push_back(&a);
    return list;
}

bool JoinsDefaultPass(const Account& account, Integer pass) {
    if (const ASSET* a = account.As<ASSET>()) {
        // Assets in an irrevocable trust, or with restricted withdrawals, join no default pass.
        if (a->IrrevocableTrust || !a->WithdrawalsForPlanPayoutAreUnrestricted) return false;
        switch (pass) {
            case phase::GETDISCRETIONARYPAYOUTS:
                // An asset that is both long-term and tax-exempt fails this test but passes the
                // long-term and tax-free tests, so it joins two passes.
                return !a->TaxNormalLongTerm && !a->TaxExemptFed && !a->TaxExemptState;
            case phase::GETLONGTERMASSETPAYOUTS:
                return a->TaxNormalLongTerm;
            case phase::GETTAXFREEACCOUNTPAYOUTS:
                return a->TaxExemptFed || a->TaxExemptState;
            default:
                return false;
        }
    }
    if (const IRA* ira = account.As<IRA>()) {
        // Traditional IRAs join the limited pass and Roth IRAs the unrestricted pass. Any other
        // non-asset, non-annuity account joins none.
        return (pass == phase::GETIRALIMITED && !ira->RothIRA) ||
               (pass == phase::GETIRAUNRESTRICTED && ira->RothIRA);
    }
    return account.Kind() == AccountKind::Annuity && pass == phase::GETANNUITYPAYOUTS;
}

// The code a user-ranked account is drawn with; 0 for an account left out of the sequence.
Integer SpecifiedCode(const Account& account) {
    // Unlike JoinsDefaultPass, this checks only the withdrawal flag and not IrrevocableTrust.
    // Long-term is tested first, so every included asset gets exactly one code.
    if (const ASSET* a = account.As<ASSET>()) {
        if (!a->WithdrawalsForPlanPayoutAreUnrestricted) return 0;
        if (a->TaxNormalLongTerm) return phase::GETLONGTERMASSETPAYOUTS;
        if (!a->TaxExemptFed && !a->TaxExemptState) return phase::GETDISCRETIONARYPAYOUTS;
        return phase::GETTAXFREEACCOUNTPAYOUTS;
    }
    if (const IRA* ira = account.As<IRA>())
        return ira->RothIRA ? phase::GETIRAUNRESTRICTED : phase::GETIRALIMITED;
    if (account.Kind() == AccountKind::Annuity) return phase::GETANNUITYPAYOUTS;
    return 0;
}

// What the account earns after the tax of its pass; an account's own rates count only above 0.
Single AfterTaxReturn(const CalcContext& ctx, const Account& account, Integer pass) {
    const Single* ownReturn = SpecificROIOf(account);
    // Worked example: with no positive own rate, a default ROI of 0.06 and a combined tax rate of
    // 0.25 give 0.06 × 0.75 = 0.045.
    const Single roi = ownReturn != nullptr && *ownReturn > 0 ? *ownReturn : ctx.DefaultROI;
    Single rate;
    if (account.SpecificTaxRateForThisAccount > 0) {
        rate = account.SpecificTaxRateForThisAccount;
    } else if (pass == phase::GETLONGTERMASSETPAYOUTS) {
        rate = ctx.PlanCapitalGainRate;
    } else if (pass == phase::GETTAXFREEACCOUNTPAYOUTS) {
        rate = 0;
    } else {
        rate = ctx.CombinedTaxRate;
    }
    return roi * (1.0f - rate);
}

// Appends an entry; a failure is shown as the list's error and adds nothing (0).
int AddEntry(CalcContext& ctx, ShortfallList& list, Account& account, Integer rank, Integer code) {
    try {
        // The returned index is nonzero on success. Callers treat 0 as "not added" and leave the
        // account out of ranking.
        return list.AddNewItem(&account, rank, code);
    } catch (const std::bad_alloc&) {
        ReportAddNewItemFailure(&ctx.host, "ShortfallList", 7, "Out of memory");
    } catch (const std::exception& e) {
        ReportAddNewItemFailure(&ctx.host, "ShortfallList", 5, e.what());
    }
    return 0;
}

// The gross withdrawal from an account whose gain (balance above `base`) is taxed at `rate` when
// withdrawn: fully grossed up while the gain covers it, else the need plus the tax on the gain.
Currency GrossForGain(Currency need, Currency balance, Currency base, Single rate, Single keep) {
    const Currency gain = balance - base;
    // Worked example: need 1,000 at rate 0.2 gives keep 0.8 and full 1,250. With balance 10,000
    // and base 8,000, the gain of 2,000 covers 1,250, so 1,250 is withdrawn. With a gain of only
    // 500, the result is 1,000 + 500 × 0.2 = 1,100, capped at the balance. With no gain, the need
    // is withdrawn as it is.
    const Currency full = need / static_cast<double>(keep);
    if (gain >= full) return full;
    if (gain > Currency()) {
        const Currency gross = need + gain * static_cast<double>(rate);
        return gross > balance ? balance : gross;
    }
    return need;
}

}  // namespace

void RankByAfterTaxReturn(ShortfallList& list, const std::vector<Single>& returns,
                          const std::vector<int>& indices, Integer& counter) {
    // Insertion by return: an entry goes after every earlier one whose return is not greater.
    std::vector<std::pair<Single, int>> sorted;
    sorted.reserve(indices.size());
    // The loop stops at the shorter of the two vectors.
    for (std::size_t i = 0; i < indices.size() && i < returns.size(); ++i) {
        auto at = sorted.begin();
        while (at != sorted.end() && at->first <= returns[i]) ++at;
        sorted.insert(at, {returns[i], indices[i]});
    }
    for (const auto& [ret, index] : sorted) {
        // The counter is shared across passes, so ranks continue. With three entries in the first
        // pass and two in the second, the ranks are 1–3, then 4–5.
        counter = static_cast<Integer>(counter + 1);
        list.Item(index).AccountPayoutRank = counter;
    }
}

bool CollectShortfallPayoutAccounts(CalcContext& ctx, bool assignDefault) {
    // The list is created on first use and emptied on every call, so entries from an earlier call
    // never remain.
    if (!ctx.plan.ShortfallList) ctx.plan.ShortfallList = std::make_shared<ShortfallList>();
    ShortfallList& list = *ctx.plan.ShortfallList;
    list.RemoveAll();
    // Without parameters the list stays empty. The result is then true for the default sequence
    // and false for a user-specified one.
    if (ctx.plan.Params() == nullptr) return assignDefault;
    Parameters& p = ctx.Params();
    // Candidates reads this title to order accounts, so it must be set first.
    ctx.SeniorSpouseTitle = FindSeniorSpouse(ctx, p.PlanCalculationStartYear);
    const std::vector<Account*> candidates = Candidates(ctx);

    bool complete = true;
    if (assignDefault) {
        // Tax rates are set up first because AfterTaxReturn reads ctx.PlanCapitalGainRate and
        // CombinedTaxRate.
        SetupPlanTaxRates(ctx);
        p.IsSpecifiedPayoutSequence = false;
        Integer counter = 0;
        for (Integer pass : kDefaultPasses) {
            std::vector<Single> returns;
            std::vector<int> indices;
            for (Account* account : candidates) {
                if (!JoinsDefaultPass(*account, pass)) continue;
                // The rank stored here is provisional. RankByAfterTaxReturn overwrites it once the
                // pass is complete.
                const int index = AddEntry(ctx, list, *account, counter, pass);
                if (index == 0) continue;
                returns.push_back(AfterTaxReturn(ctx, *account, pass));
                indices.push_back(index);
            }
            RankByAfterTaxReturn(list, returns, indices, counter);
        }
    } else {
        p.IsSpecifiedPayoutSequence = true;
        for (Account* account : candidates) {
            const Integer code = SpecifiedCode(*account);
            if (code == 0) continue;
            const Integer* rank = ShortfallPayoutRankOf(*account);
            // An account without a rank is still added, with rank 0, but marks the sequence
            // incomplete.
            const Integer given = rank != nullptr ? *rank : Integer(0);
            AddEntry(ctx, list, *account, given, code);
            if (given == 0) complete = false;
        }
    }
    // The dictionary is built once, after every entry has been added.
    list.BuildDictionary();
    return complete;
}

Currency GetIRAPayout(CalcContext& ctx, Integer code, Integer year, Currency collected, Currency required,
                      Account& account) {
    IRA* ira = account.As<IRA>();
    if (ira == nullptr || ira->OwnerDied) return Currency();
    const Currency need = required - collected;
    // When the need is already met, this continues only if MustWithdraw is set.
    if (need <= Currency() && !ira->MustWithdraw) return Currency();

    Currency asked;
    if (code == phase::GETIRALIMITED || code == phase::GETIRAUNRESTRICTED) {
        // Only the two discretionary codes ask the monitor for an amount. The minimum code works
        // from the divisor instead.
        asked = ctx.Monitor->GetNecessaryWithdrawalAmountForRecipient(ctx, ira->CurrentBeneficialOwner, year,
                                                                      need, *ira);
    }

    Currency amount;
    std::string word;
    const Currency balance = CurrentBalance(*ira);
    if (code == phase::GETIRAMINIMUMS) {
        if (!ira->MustWithdraw && !ira->MustWithdrawAll) return Currency();
        // Without a divisor nothing is due (the balance would be divided by zero).
        Currency minimum;
        if (ira->PayoutDivisor > 0) {
            // Worked example: a starting balance of 100,000 with divisor 25 gives a minimum of
            // 4,000. With no divisor it falls back to OwnerYearsLeft, and with both at 0 the
            // minimum is 0.
            minimum = (ira->YearsStartingBalance / static_cast<double>(ira->PayoutDivisor)).Int();
        } else if (ira->OwnerYearsLeft != 0) {
            minimum = (ira->YearsStartingBalance / static_cast<double>(ira->OwnerYearsLeft)).Int();
        }
        word = "Minimum ";
        if (ira->MustWithdrawAll) {
            // MustWithdrawAll takes the whole current balance, whatever the minimum.
            amount = balance;
        } else if (ira->YearsElectiveMoneyAmount >= minimum) {
            return Currency();
        } else if (ira->YearsElectiveMoneyAmount > Currency()) {
            // Fixed payouts already taken count toward the minimum: with a minimum of 4,000 and
            // 1,500 already taken, 2,500 is withdrawn.
            amount = minimum - ira->YearsElectiveMoneyAmount;
            word = "Minimum (reduced by elective) ";
        } else {
            amount = minimum;
        }
    } else if (code == phase::GETIRALIMITED) {
        // A Roth IRA, or an owner not yet allowed to withdraw, gives nothing in the limited pass.
        if (ira->RothIRA || !ira->MayWithdraw) return Currency();
        amount = asked;
        word = ira->MustWithdraw || ira->MustWithdrawAll || ira->YearsElectiveMoneyAmount > Currency()
                   ? "Another (discretionary) "
                   : "Discretionary ";
    } else if (code == phase::GETIRAUNRESTRICTED) {
        amount = asked;
        word = "Unrestricted (discretionary) ";
    }

    // The amount is capped at the current balance, and a zero or negative amount withdraws
    // nothing.
    if (amount > balance) amount = balance;
    if (amount <= Currency()) return Currency();

    const bool journal = ira->KeepResultRecords;
    if (journal) ira->LogJournalEntry(year, amount, word + "withdrawal from IRA for payout contribution");
    const Currency tax = TaxOnWithdrawal(ctx, code, amount, year, *ira);
    const Currency net = amount - tax;
    ira->YearsNetPayout += net;
    ira->YearsTaxPayments += tax;
    // An untaxed withdrawal logs only the first journal line.
    if (journal && tax > Currency()) {
        ira->LogJournalEntry(year, tax, "Tax payment due for IRA withdrawal");
        ira->LogJournalEntry(year, net,
                             need > Currency()
                                 ? "Net IRA payout contribution toward " + FormatMoney(need) + " needed"
                                 : "Net IRA payout contribution");
    }
    return net;
}

Currency GetShortfallPayout(CalcContext& ctx, Integer code, Integer year, Currency collected,
                            Currency required, Account& account) {
    const Currency need = required - collected;
    if (need <= Currency()) return Currency();
    const ASSET* asset = account.As<ASSET>();
    // An asset spent in full every year, an owner who is not a source of funds, or a failing
    // persons check each stop the withdrawal before any tax is worked out.
    if (asset != nullptr && asset->TotalBalanceIsSpentYearly) return Currency();
    if (!account.OwnerIsSourceOfFunds) return Currency();
    if (CheckPersons(ctx) <= 0) return Currency();
    if (account.CurrentBeneficialOwner.empty()) account.CurrentBeneficialOwner = account.Owner;

    // Worked example: a deferred asset is taxed on the whole withdrawal, so a need of 1,000 at
    // rate 0.25 grosses up to 1,000 / 0.75 ≈ 1,333.33. Annuities use their contributions, and
    // long-term assets their cost basis, as the untaxed base. Every other account withdraws just
    // the need.
    const Single rate = AccountTaxRate(ctx, account, true);
    const Single keep = 1.0f - rate;
    const Currency balance = CurrentBalance(account);
    Currency gross;
    try {
        if (const ANNUITY* annuity = account.As<ANNUITY>()) {
            gross = GrossForGain(need, balance, annuity->CumulativeContributionValue, rate, keep);
        } else if (asset != nullptr && asset->TaxNormalDeferred) {
            gross = need / static_cast<double>(keep);
        } else if (asset != nullptr && asset->TaxNormalLongTerm) {
            gross = GrossForGain(need, balance, asset->AdjustedCostBasis, rate, keep);
        } else {
            gross = need;
        }
    } catch (const CurrencyOverflow&) {
        // A tax rate of 100 % or more cannot be grossed up: nothing is withdrawn.
        gross = Currency();
    }
    // The gross is capped at the balance, so the net may fall short of the need.
    if (gross > balance) gross = balance;
    if (gross <= Currency()) return Currency();

    const Currency tax = TaxOnWithdrawal(ctx, code, gross, year, account);
    const Currency net = gross - tax;
    account.YearsNetPayout += net;
    account.YearsTaxPayments += tax;

    if (!account.KeepResultRecords) return net;
    // Something was collected before this account was drawn: it only makes up a shortfall.
    const std::string word = need != required ? "shortfall " : "";
    if (tax > Currency()) {
        account.LogJournalEntry(year, gross, "Withdrawal for payout " + word + "contribution");
        account.LogJournalEntry(year, tax, "Tax payment due for " + word + "withdrawal");
        account.LogJournalEntry(year, net, "Retiree Payout " + word + "contribution");
    } else {
        account.LogJournalEntry(year, gross, "Withdrawal for payout " + word + "contribution, not taxed");
    }
    return net;
}

Currency GetFixedPayouts(CalcContext& ctx, Integer code, Integer year, Currency collected, Currency required,
                         Account& account) {
    // An account without payouts withdraws nothing; it need not run the persons check (and its
    // warnings) either.
    if (account.Payouts.Empty()) return Currency();
    if (CheckPersons(ctx) <= 0) return Currency();
    const ASSET* asset = account.As<ASSET>();
    if (asset != nullptr && asset->TotalBalanceIsSpentYearly) return Currency();
    const Currency need = required - collected;
    if (account.CurrentBeneficialOwner.empty()) account.CurrentBeneficialOwner = account.Owner;
    IRA* ira = account.As<IRA>();

    Currency result;
    for (const PAYOUT& payout : account.Payouts) {
        // Every active instruction is drawn in turn, and their nets add up in the result.
        if (!InstructionIsActive(payout.PayoutStartYear, payout.PayoutPeriodYears, year)) continue;
        Currency amount;
        if (payout.PayoutIncomeOnly) {
            // An income-only instruction takes the year's income without a balance cap. A fixed
            // amount is capped at the current balance.
            if (!(account.YearsIncome > Currency())) continue;
            amount = account.YearsIncome;
        } else {
            amount = payout.PayoutAmount;
            const Currency balance = CurrentBalance(account);
            if (amount > balance) amount = balance;
        }
        if (amount <= Currency()) continue;

        const Currency tax = TaxOnWithdrawal(ctx, code, amount, year, account);
        const bool journal = account.KeepResultRecords;
        Currency net;
        if (tax > Currency()) {
            net = amount - tax;
            account.YearsTaxPayments += tax;
            if (journal) {
                account.LogJournalEntry(year, amount, "Withdrawal for payout contribution");
                account.LogJournalEntry(year, tax, "Tax payment due for withdrawal");
                account.LogJournalEntry(
                    year, net, "Retiree Payout contribution toward " + FormatMoney(need) + " needed");
            }
        } else {
            // Income is withdrawn net of the tax already paid on it this year.
            net = payout.PayoutIncomeOnly ? amount - account.YearsTaxPayments : amount;
            if (journal)
                account.LogJournalEntry(
                    year, net,
                    "Withdrawal for payout contribution toward " + FormatMoney(need) + " needed, not taxed");
        }
        account.YearsNetPayout += net;
        // What the fixed payouts take from an IRA counts toward its required minimum.
        if (ira != nullptr) ira->YearsElectiveMoneyAmount += amount;
        result += net;
    }
    return result;
}

// The year is not used. The check is true only when a person with that exact title is marked as a
// source of payout funds.
bool IsPayoutSource(const CalcContext& ctx, const std::string& ownerTitle, Integer /*year*/) {
    if (ownerTitle.empty()) return false;
    for (const PERSON& person : ctx.plan.Persons) {
        if (person.IsASourceOfPayoutFunds && person.Title == ownerTitle) return true;
    }
    return false;
}

void CollectAccountPayout(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& collected,
                          Currency& required) {
    RunCalculatorStep(ctx, [&] {
        // Setting the beneficial owner here means the empty-owner fallback inside the payout
        // routines never applies on this path.
        account.CurrentBeneficialOwner = account.Owner;
        const Currency net = code == phase::GETFIXEDPAYOUTS
                                 ? GetFixedPayouts(ctx, code, year, collected, required, account)
                                 : GetShortfallPayout(ctx, code, year, collected, required, account);
        // Only GETFIXEDPAYOUTS uses the fixed instructions. Every other code draws a shortfall
        // payout.
        collected = (collected + net).Int();
    });
}

}  // namespace kel
