#include "engine/transfers.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/formats.h"
#include "engine/account_taxes.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/estate_settlement.h"
#include "engine/phase_codes.h"
#include "engine/plan_checks.h"
#include "engine/plan_results.h"
#include "model/accounts.h"
#include "model/registry.h"
#include "rules/tax_tables.h"

namespace kel {

namespace {

const std::string kQuote = "\"";
const std::string kCrLf = "\r\n";
const std::string kNoTitle;
const std::string kTransfersNotPaid = " Transfers were not paid. Plan results are in error.";

// A plan error of the account's instructions, with OK and Cancel.
void Warn(CalcContext& ctx, MessageKind kind, const std::string& text, Account& account) {
    LogJournalWarning(ctx, MessageId{kind, account.Title}, text, account, true);
}

// Money that stays in the household (paid back in out of the payout, or moved between its own
// accounts) would otherwise count twice in the combined results: once leaving one account and once
// arriving in another. The correction keeps start + additions - expenses = end.
void PostWithinHousehold(CalcContext& ctx, Integer year, Currency amount, const Account& account,
                         bool takenFromPayout) {
    ctx.Results().PostResultRecord(year, Currency(), -amount, -amount, takenFromPayout ? -amount : Currency(),
                                   Currency(), &account);
}

// The plan errors that stop an account's transfers are met again every year, and in both transfer
// phases. Each time its line goes into the journal; the box is shown once per account and
// calculation. `key` names a warning whose text changes from year to year.
void WarnTransfersStopped(CalcContext& ctx, MessageKind kind, const std::string& text, Account& account,
                          const std::string& key = std::string()) {
    if (account.TransferWarningsShown.insert(key.empty() ? text : key).second) {
        Warn(ctx, kind, text, account);
    } else {
        LogWarningLine(account, text);
    }
}

bool IsIrrevocableTrust(const Account& account) {
    const ASSET* asset = account.As<ASSET>();
    return asset != nullptr && asset->IrrevocableTrust;
}

bool IsDeferredAsset(const Account& account) {
    const ASSET* asset = account.As<ASSET>();
    return asset != nullptr && asset->TaxNormalDeferred;
}

// A gift into a policy held by an irrevocable trust also pays its premiums.
bool IsTrustInsurance(const Account& account) {
    return account.Kind() == AccountKind::Insurance && account.OwnerIsIrrevocableTrust;
}

// Records a gift (or the part of it that paid premiums) in the giver's yearly table. Those tables
// are sized when the calculation starts; a recipient they do not cover is passed over, like any
// failing step of a pass over the persons.
void AddYearlyGift(PERSON& giver, RecipientSerial recipientIndex, Currency amount, bool premiums) {
    try {
        if (premiums) {
            giver.AddToCumulativeYearlyPremiums(recipientIndex, amount);
        } else {
            giver.AddToCumulativeYearlyBequeaths(recipientIndex, amount);
        }
    } catch (const std::out_of_range&) {
    }
}

// A household gift of a cost paid into an account of somebody else: each living spouse gives an
// equal share to the account's recipient index.
void RecordCostGift(CalcContext& ctx, Integer year, Account& account, Currency paid) {
    const Integer living = CountLivingSpouses(ctx, year);
    if (living <= 0) return;
    const Currency share = paid / static_cast<double>(living);
    for (PERSON& person : ctx.plan.Persons) {
        if (!person.IsASpouse || person.Dead || AgeIn(person, year) >= person.LifeExpectancy) continue;
        AddYearlyGift(person, account.RecipientIndex, share, false);
        Currency net = share;
        // The lines are built only where the results or the journal keep them (not in a lean trial).
        const bool lines = ctx.Results().KeepRecords || account.KeepResultRecords;
        if (ctx.TaxSwitches.TaxAct2001NotInForce) {
            if (lines) {
                ctx.Results().LogEstateEntry(
                    year, share,
                    "Paid to " + account.Title + " from " + person.Title + ", gift tax result pending");
            }
        } else {
            const Currency giftTax = UnderCurrentLaw(ctx)
                                         ? ChargeCurrentLawGift(ctx, person, account.RecipientIndex, year, share)
                                         : ChargeLifetimeGift(person, year, share);
            net = share - giftTax;
            if (!lines) {
                // Nothing to write down: the gift tax is all that counts.
            } else if (giftTax.IsZero()) {
                ctx.Results().LogEstateEntry(
                    year, net,
                    "Paid to " + account.Title + " from " + person.Title + ", gift tax not required");
            } else {
                account.LogJournalEntry(year, giftTax, "Tax due for contributions from " + person.Title,
                                        person.Title);
                account.LogJournalEntry(year, net, "Net contribution from " + person.Title, person.Title);
                ctx.Results().LogEstateEntry(
                    year, net,
                    "Net paid to " + account.Title + " from " + person.Title + ", gift tax shown below");
                ctx.Results().LogEstateEntry(year, giftTax, "Gift tax paid");
            }
        }
        if (IsTrustInsurance(account)) {
            person.CumulativeInsuranceBequeaths += net;
            AddYearlyGift(person, account.RecipientIndex, net, true);
        }
    }
}

// One giver's share of a transfer that is a gift.
struct Giver {
    PERSON* person = nullptr;
    Currency part;
    Currency giftTax;
};

}  // namespace

bool InstructionIsActive(Integer start, Integer period, Integer year) {
    return (start == 0 || start <= year) && (period == 0 || year < start + period);
}

Currency ChargeLifetimeGift(PERSON& giver, Integer year, Currency gift) {
    giver.AddToCumulative2001TaxActGifts(gift);
    if (giver.TotalCumulative2001TaxActGifts <= TaxAct2001LifetimeGiftExclusion) return Currency();
    const Currency giftTax =
        GiftTaxAtTopRate(year, giver.TotalCumulative2001TaxActGifts - TaxAct2001LifetimeGiftExclusion);
    giver.TotalCumulative2001TaxActGifts = TaxAct2001LifetimeGiftExclusion;
    return giftTax;
}

Currency AddDeposits(CalcContext& ctx, Integer /*code*/, Integer year, Account& account) {
    Currency result;
    ASSET* asset = account.As<ASSET>();
    for (DEPOSIT& deposit : account.Deposits) {
        if (deposit.DepositPeriodYears == 0 && !deposit.DepositPeriodError) {
            Warn(ctx, MessageKind::DepositPeriodOmitted,
                 "For the deposit of " + FormatMoney(deposit.DepositAmount) + " into " + account.Title +
                     ", " +
                     "Deposit Period Years were omitted. Deposits are being made continuously into the "
                     "account.",
                 account);
            if (ctx.CalculationCancelled()) return Currency();
            deposit.DepositPeriodError = true;
        }
        if (!InstructionIsActive(deposit.DepositStartYear, deposit.DepositPeriodYears, year)) continue;
        result += deposit.DepositAmount;
        account.LogJournalEntry(year, deposit.DepositAmount, "Deposit received.");
        if (asset != nullptr && asset->TaxNormalLongTerm) asset->AdjustedCostBasis += deposit.DepositAmount;
    }
    return result;
}

Currency PayInCosts(CalcContext& ctx, Integer code, Integer year, Account& account,
                    std::optional<Currency> amount) {
    // Counted first, costs or none: the count marks a principal dead in the year of life
    // expectancy, before the year's payouts ask for the living sources of payout funds.
    if (CountLivingSpouses(ctx, year) <= 0) return Currency();
    const bool costPhase = code == phase::COVERMANDATEDPAYMENTS || code == phase::PAYMANDATEDPAYMENTS;
    if (costPhase && account.Payins.Empty()) return Currency();
    if (account.OwnerDied) return Currency();
    if (CheckPersons(ctx) <= 0) return Currency();
    if (account.CurrentBeneficialOwner.empty()) account.CurrentBeneficialOwner = account.Owner;

    // A receiver that cannot take costs is reported once and then refused silently.
    auto refuse = [&](const std::string& text) {
        if (!account.PayinError) {
            account.PayinError = true;
            Warn(ctx, MessageKind::CostsRefused, text, account);
        }
        return Currency();
    };
    if (account.Kind() == AccountKind::Pension) {
        return refuse("Pension " + account.Title +
                      " can not be receive cost payments. Plan results are in error.");
    }
    if (account.OwnerNotFound) {
        return refuse(account.OwnerNotFoundErrmsg + " No payment was made. Your plan results are in error.");
    }
    if (code == phase::PAYSURPLUSTOACCOUNT && !account.OwnerIsASpouse && !account.PayinError) {
        account.PayinError = true;
        Warn(ctx, MessageKind::SurplusOutsideEstate,
             "You mistakenly specified surplus IRA payout amounts to be paid to the account " +
                 account.Title +
                 ", which is not part of your estate. Gift tax consequences can not be calculated correctly. "
                 "Please "
                 "change your specification to another account." +
                 " Your plan results are in error.",
             account);
    }

    auto isDue = [&](const PAYIN& payin) {
        return InstructionIsActive(payin.PayinStartYear, payin.PayinPeriodYears, year) &&
               payin.PayinAmount > Currency();
    };

    Currency result;
    switch (code) {
        case phase::COVERMANDATEDPAYMENTS:
            for (const PAYIN& payin : account.Payins) {
                if (isDue(payin)) result += payin.PayinAmount;
            }
            return result;
        case phase::PAYMANDATEDPAYMENTS: {
            Currency available = amount.value_or(Currency());
            for (const PAYIN& payin : account.Payins) {
                if (!isDue(payin)) continue;
                const Currency pay = payin.PayinAmount > available ? available : payin.PayinAmount;
                available -= pay;
                result += pay;
                const auto text = [] { return "Addition to account specified by cost instruction"; };
                if (pay > Currency()) account.LogJournalEntry(year, pay, text);
            }
            account.YearsReceipts += result;
            if (account.OwnerIsASpouse) {
                PostWithinHousehold(ctx, year, result, account, true);
            } else if (result > Currency()) {
                RecordCostGift(ctx, year, account, result);
            }
            return result;
        }
        case phase::PAYSURPLUSTOACCOUNT:
            result = amount.value_or(Currency());
            account.YearsReceipts += result;
            account.LogJournalEntry(year, result,
                                    [] { return "Addition to account as per surplus payout instruction."; });
            if (account.OwnerIsASpouse) PostWithinHousehold(ctx, year, result, account, true);
            return result;
        default:
            return Currency();
    }
}

namespace {

// Whether the account gives anything this year: an active instruction, an owner alive, an account
// that keeps its balance (not spent yearly, not an annuity already paying out), and a living
// principal.
bool TransfersAreDue(CalcContext& ctx, Integer year, Account& account) {
    if (account.OwnerDied) return false;
    bool anyActive = false;
    for (const TRANSFER& t : account.Transfers) {
        if (InstructionIsActive(t.TransferStartYear, t.TransferPeriodLimitYears, year)) anyActive = true;
    }
    if (!anyActive) return false;
    if (const ASSET* asset = account.As<ASSET>(); asset != nullptr && asset->TotalBalanceIsSpentYearly)
        return false;
    if (const ANNUITY* annuity = account.As<ANNUITY>(); annuity != nullptr &&
                                                        annuity->AnnuityCommencementYear != 0 &&
                                                        annuity->AnnuityCommencementYear <= year) {
        return false;
    }
    return CountLivingSpouses(ctx, year) != 0;
}

// Who gives: an irrevocable trust in its own name; any other account on behalf of its resolved
// owner (and joint owner).
struct TransferGivers {
    PERSON* owner = nullptr;
    PERSON* jointOwner = nullptr;
    // The giving owner's title; nothing during a transfer pass changes it.
    const std::string* ownerTitle = &kNoTitle;
    bool OwnerIsSpouse() const { return owner != nullptr && owner->IsASpouse; }
};

// False (after the warning) when an owner cannot be found, which stops the account's transfers.
bool FindTransferGivers(CalcContext& ctx, Account& account, TransferGivers& givers) {
    if (IsIrrevocableTrust(account)) {
        givers.ownerTitle = &account.Title;
        return true;
    }
    if (!account.OwnerNotFound) {
        const FoundObject found = FindObjectByTitle(ctx.plan, account.OwnerTitle);
        if (!found.IsPerson() && !found.IsAccount()) {
            account.OwnerNotFoundErrmsg = "Unable to find owner " + account.OwnerTitle + " of " + account.Title + ".";
            account.OwnerNotFound = true;
        } else {
            givers.owner = found.Person;
        }
    }
    if (account.OwnerNotFound) {
        WarnTransfersStopped(ctx, MessageKind::TransferGiverNotFound, account.OwnerNotFoundErrmsg + kTransfersNotPaid,
                             account);
        return false;
    }
    givers.ownerTitle = &account.OwnerTitle;
    const std::string& jointTitle = account.JointOwnerExists ? account.JointOwnerTitle : account.JointOwner;
    if (jointTitle.empty()) return true;
    const FoundObject joint = FindObjectByTitle(ctx.plan, jointTitle);
    if (!joint.IsPerson() && !joint.IsAccount()) {
        WarnTransfersStopped(ctx, MessageKind::TransferGiverNotFound,
                             "Unable to find joint owner " + jointTitle + " of " + account.Title + "." +
                                 kTransfersNotPaid,
                             account);
        return false;
    }
    if (joint.IsAccount() && joint.Acct->OwnerNotFound) {
        WarnTransfersStopped(ctx, MessageKind::TransferGiverNotFound,
                             joint.Acct->OwnerNotFoundErrmsg + kTransfersNotPaid, account);
        return false;
    }
    givers.jointOwner = joint.Person;
    return true;
}

// The instructions in increasing priority; equal priorities (and transfers never given one) in the
// order they were entered.
std::vector<const TRANSFER*> TransfersInPriorityOrder(const Account& account) {
    std::vector<const TRANSFER*> ordered;
    ordered.reserve(static_cast<std::size_t>(account.Transfers.Count()));
    for (const TRANSFER& t : account.Transfers) ordered.push_back(&t);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TRANSFER* a, const TRANSFER* b) { return a->Priority < b->Priority; });
    return ordered;
}

bool TransfersInPriorityOrderAsEntered(const Account& account) {
    const TRANSFER* previous = nullptr;
    for (const TRANSFER& t : account.Transfers) {
        if (previous != nullptr && t.Priority < previous->Priority) return false;
        previous = &t;
    }
    return true;
}

// Who receives: an account or a person of the plan other than a spouse; an account that can take
// money in. False (after the warning) when the account's transfers stop here.
bool CheckTransferDestination(CalcContext& ctx, Account& account, const FoundObject& dest,
                              const std::string& destTitle) {
    if (!dest.IsPerson() && !dest.IsAccount()) {
        WarnTransfersStopped(ctx, MessageKind::TransferDestinationNotFound,
                             "Unable to find destination " + destTitle + " for transfer from " + account.Title +
                                 "." + kTransfersNotPaid,
                             account);
        return false;
    }
    if (dest.IsPerson() && dest.Person->IsASpouse) {
        // Refused: its amount is 0, which ends the account's transfers in this phase.
        if (!account.TransferError) {
            account.TransferError = true;
            Warn(ctx, MessageKind::TransferToSpouse,
                 "You have mistakenly specified a spouse, " + dest.Person->Title +
                     ", to directly receive a transfer from " + kQuote + account.Title + kQuote +
                     ". Instead, in order to correctly maintain the assets of this estate, please "
                     "specify an "
                     "account owned by this spouse to be the receiver. No transfer was done..",
                 account);
        }
        return false;
    }
    if (dest.IsAccount() && dest.Acct->Kind() == AccountKind::Pension) {
        WarnTransfersStopped(ctx, MessageKind::TransferDestinationRefused,
                             "Pension " + dest.Acct->Title +
                                 " can not be transfer destination. Transfers were not paid. Plan results "
                                 "are in error.",
                             account);
        return false;
    }
    if (dest.IsAccount() && dest.Acct->OwnerNotFound) {
        WarnTransfersStopped(ctx, MessageKind::TransferDestinationRefused,
                             dest.Acct->OwnerNotFoundErrmsg + kTransfersNotPaid, account);
        return false;
    }
    return true;
}

// The instruction's amount before taxes: the year's income after tax, a percentage of what is left
// of the balance, or a fixed amount. An instruction in error (warned about once) transfers nothing.
Currency TransferAmount(CalcContext& ctx, Account& account, const TRANSFER& transfer, int position,
                        Currency left) {
    const bool hasPercent = transfer.TransferPercent > 0;
    const bool hasAmount = transfer.TransferAmount > Currency();
    std::string error;
    if (transfer.TransferIncomeOnly && (hasPercent || hasAmount)) {
        error =
            "You have mistakenly specified a transfer of income and a transfer of a percentage or an "
            "amount "
            "from " +
            account.Title + ". No transfer was done.";
    } else if (transfer.TransferIncomeOnly && position != 1) {
        error = "You have mistakenly specified two conflicting transfers of income from " + account.Title +
                ". The second transfer was not done.";
    } else if (hasPercent && hasAmount) {
        error = "You have mistakenly specified a single transfer of both a percentage and an amount from " +
                account.Title + ". No transfer was done.";
    } else if (!transfer.TransferIncomeOnly && !hasPercent && !hasAmount) {
        error = "You have mistakenly specified a transfer without either a percentage or an amount from " +
                account.Title + ". No transfer was done.";
    }
    if (!error.empty()) {
        if (!account.TransferError) {
            account.TransferError = true;
            Warn(ctx, MessageKind::TransferInstruction, error, account);
        }
        return Currency();
    }
    if (transfer.TransferIncomeOnly) {
        const Single keep = 1.0f - AccountTaxRate(ctx, account, true);
        return account.YearsIncome * static_cast<double>(keep);
    }
    if (hasPercent) return left * static_cast<double>(transfer.TransferPercent);
    return transfer.TransferAmount;
}

// The tax of a rollover between the owner's own retirement accounts: none, except on a conversion
// into a Roth account, whose tax may be paid by another account. False (after the warning) when
// the rollover is not a valid one, which stops the account's transfers.
bool TaxOfRollover(CalcContext& ctx, Integer code, Integer year, Account& account, const Account& destAccount,
                   Currency amount, Currency& tax) {
    const IRA* sourceIra = account.As<IRA>();
    const IRA* destIra = destAccount.As<IRA>();
    bool invalid = false;
    bool rothToTraditional = false;
    if (destIra != nullptr && destIra->RothIRA) {
        if (sourceIra != nullptr && !sourceIra->RothIRA) {
            const Currency conversionTax = TaxOnWithdrawal(ctx, code, amount, year, account, true);
            if (!destIra->RothIRATaxFromSelectedAccountOption && !destIra->RothIRATaxFromOtherSourceOption) {
                tax = conversionTax;
            } else if (destIra->RothIRATaxFromSelectedAccountOption) {
                const std::string& sourceTitle = destIra->RothIRATaxSourceTitle;
                const FoundObject payer = FindObjectByTitle(ctx.plan, sourceTitle);
                if (!payer.IsAccount()) {
                    WarnTransfersStopped(ctx, MessageKind::RothConversionTax,
                                         "Can't find " + sourceTitle + ", tax not deducted. Forecast in error.",
                                         account);
                } else if (CurrentBalance(*payer.Acct) < conversionTax) {
                    WarnTransfersStopped(ctx, MessageKind::RothConversionTax,
                                         "Not enough money in " + sourceTitle + ", tax not deducted. Forecast in error.",
                                         account);
                } else {
                    payer.Acct->YearsTaxPayments += conversionTax;
                    payer.Acct->LogJournalEntry(year, conversionTax,
                                                "Tax payment for a conversion rollover into a Roth account");
                }
                if (ctx.CalculationCancelled()) return false;
            }
        } else if (sourceIra == nullptr && !IsDeferredAsset(account)) {
            invalid = true;
        }
    } else if (destIra != nullptr) {
        if (sourceIra != nullptr && sourceIra->RothIRA) {
            invalid = true;
            rothToTraditional = true;
        } else if (sourceIra == nullptr && !IsDeferredAsset(account)) {
            invalid = true;
        }
    }
    if (!invalid) return true;
    // The text names the year; the same rollover is one warning.
    WarnTransfersStopped(ctx, MessageKind::InvalidRollover,
                         "Your specified transfer from " + account.Title + " to " + destAccount.Title + " in " +
                             std::to_string(year) + " is not a valid IRA or 401(k) rollover." + kCrLf +
                             (rothToTraditional ? "You can not rollover a Roth account to a non-Roth account" + kCrLf
                                                : std::string()) +
                             "The transfer was not paid. Plan results are in error.",
                         account, "rollover to " + destAccount.Title);
    return false;
}

// The income tax of the withdrawal. Rollovers between the owner's own retirement accounts are
// untaxed (a Roth conversion aside); otherwise a tax-deferred or long-term account is taxed on
// what leaves it. False when the account's transfers stop here.
bool TaxOfTransfer(CalcContext& ctx, Integer code, Integer year, Account& account, const Account* destAccount,
                   const std::string& givingOwnerTitle, Currency amount, Currency& tax) {
    const bool sameOwner =
        destAccount != nullptr && !givingOwnerTitle.empty() && destAccount->OwnerTitle == givingOwnerTitle;
    if (sameOwner &&
        (destAccount->As<IRA>() != nullptr || (IsDeferredAsset(account) && IsDeferredAsset(*destAccount)))) {
        return TaxOfRollover(ctx, code, year, account, *destAccount, amount, tax);
    }
    const ASSET* sourceAsset = account.As<ASSET>();
    if (account.As<IRA>() != nullptr ||
        (sourceAsset != nullptr && (sourceAsset->TaxNormalDeferred || sourceAsset->TaxNormalLongTerm))) {
        tax = TaxOnWithdrawal(ctx, code, amount, year, account);
    }
    return true;
}

// The withdrawal in the giving account's journal.
void LogTransferWithdrawal(CalcContext& ctx, Integer year, Account& account, const std::string& destTitle,
                           Currency amount, Currency tax, Currency net, bool spousal) {
    if (!account.KeepResultRecords) return;
    if (tax > Currency()) {
        account.LogJournalEntry(year, amount, "Withdrawn for transfer to " + destTitle, destTitle);
        account.LogJournalEntry(year, tax, "Tax payment due for withdrawal");
        account.LogJournalEntry(year, net, "Net transfer to " + destTitle, destTitle);
    } else if (spousal) {
        account.LogJournalEntry(year, amount, "Withdrawn and transferred to " + destTitle + ", not taxed", destTitle);
    } else if (ctx.TaxSwitches.TaxAct2001NotInForce) {
        account.LogJournalEntry(year, amount, "Withdrawn and transferred to " + destTitle, destTitle);
    } else {
        account.LogJournalEntry(year, amount, "Withdrawn for transfer to " + destTitle, destTitle);
    }
}

// A transfer out of a person's account to anybody but a spouse is that person's gift; a person
// joint owner gives half of it. Returns the gift tax, which the giving account pays.
Currency ChargeTransferGift(CalcContext& ctx, Integer year, Account& account, const TransferGivers& from,
                            const FoundObject& dest, const std::string& destTitle, Currency net) {
    PERSON* owner = from.owner;
    PERSON* jointOwner = from.jointOwner;
    Account* destAccount = dest.Acct;
    const RecipientSerial recipient =
        destAccount != nullptr ? destAccount->RecipientIndex : dest.Person->RecipientIndex;
    Giver givers[2];
    int count = 0;
    if (jointOwner != nullptr) {
        const Currency half = net / 2.0;
        givers[count++] = Giver{jointOwner, half, {}};
        givers[count++] = Giver{owner, net - half, {}};
    } else {
        givers[count++] = Giver{owner, net, {}};
    }
    const bool actPending = ctx.TaxSwitches.TaxAct2001NotInForce;
    Currency totalGiftTax;
    Currency totalNetGifts;
    for (int i = 0; i < count; ++i) {
        Giver& g = givers[i];
        AddYearlyGift(*g.person, recipient, g.part, false);
        if (!actPending && UnderCurrentLaw(ctx)) {
            g.giftTax = ChargeCurrentLawGift(ctx, *g.person, recipient, year, g.part);
        } else if (!actPending) {
            g.giftTax = ChargeLifetimeGift(*g.person, year, g.part);
        }
        totalGiftTax += g.giftTax;
        totalNetGifts += g.part - g.giftTax;
    }
    // The lines are written only where the results and the journal keep them (not in a lean trial).
    const bool estateLines = ctx.Results().KeepRecords;
    const std::string giverText = !estateLines            ? std::string()
                                  : jointOwner != nullptr ? account.Title
                                                          : "account of " + owner->Title;
    if (!estateLines && !account.KeepResultRecords) {
        // Nothing to write down: the gift taxes are all that counts.
    } else if (actPending) {
        ctx.Results().LogEstateEntry(year, net,
                                     "Transferred to " + destTitle + " from " + giverText + ", " +
                                         "gift tax to be determined");
    } else if (totalGiftTax.IsZero()) {
        ctx.Results().LogEstateEntry(
            year, net,
            "Transferred to " + destTitle + " from " + giverText + ", gift tax not required");
    } else {
        if (jointOwner != nullptr && givers[0].giftTax > Currency()) {
            account.LogJournalEntry(year, givers[0].giftTax,
                                    "Gift tax payment from " + jointOwner->Title, jointOwner->Title);
        }
        account.LogJournalEntry(year, givers[count - 1].giftTax,
                                "Gift tax payment from " + owner->Title, owner->Title);
        account.LogJournalEntry(year, totalNetGifts, "Net transfer to " + destTitle, destTitle);
        ctx.Results().LogEstateEntry(
            year, totalNetGifts,
            "Net transferred to " + destTitle + " from " + giverText + ", gift tax shown below");
        ctx.Results().LogEstateEntry(year, totalGiftTax, "Gift tax paid");
    }
    if (destAccount != nullptr && IsTrustInsurance(*destAccount)) {
        for (int i = 0; i < count; ++i) {
            const Currency netGift = givers[i].part - givers[i].giftTax;
            givers[i].person->CumulativeInsuranceBequeaths += netGift;
            AddYearlyGift(*givers[i].person, recipient, netGift, true);
        }
    }
    return totalGiftTax;
}

// The net amount leaves the account and reaches the destination account. False when the
// calculation was stopped.
bool DeliverTransfer(CalcContext& ctx, Integer year, Account& account, const FoundObject& dest,
                     const std::string& destTitle, Currency net, Currency tax) {
    Account* destAccount = dest.Acct;
    account.YearsTransfers += net;
    account.YearsTaxPayments += tax;
    if (destAccount == nullptr) return true;
    if (ReceiveMoneyTransfer(ctx, net, dest, destTitle, year, account)) {
        // Only money that arrived stayed in the household; a transfer that could not be
        // delivered remains the giving account's expense.
        if (destAccount->Kind() != AccountKind::Insurance && destAccount->OwnerIsASpouse &&
            !destAccount->OwnerIsIrrevocableTrust && !IsIrrevocableTrust(*destAccount)) {
            PostWithinHousehold(ctx, year, net, account, false);
        }
        return true;
    }
    WarnTransfersStopped(ctx, MessageKind::TransferNotCompleted,
                         "Unable to complete money transfer to " + destTitle + " from " + account.Title, account);
    return !ctx.CalculationCancelled();
}

// One instruction of this phase: its tax, the withdrawal, the gift, the delivery. False when the
// account's transfers stop here.
bool PayOneTransfer(CalcContext& ctx, Integer code, Integer year, Account& account, const TransferGivers& givers,
                    const TRANSFER& transfer, const FoundObject& dest, Currency amount) {
    const std::string& destTitle = transfer.DestinationTitle;
    Account* destAccount = dest.Acct;
    Currency tax;
    if (!TaxOfTransfer(ctx, code, year, account, destAccount, *givers.ownerTitle, amount, tax)) return false;
    Currency net = amount - tax;

    const bool destOwnerIsSpouse = destAccount != nullptr ? destAccount->OwnerIsASpouse : dest.Person->IsASpouse;
    const bool spousal = transfer.Spousal || (givers.OwnerIsSpouse() && destOwnerIsSpouse);
    LogTransferWithdrawal(ctx, year, account, destTitle, amount, tax, net, spousal);

    if (!spousal && givers.owner != nullptr) {
        const Currency giftTax = ChargeTransferGift(ctx, year, account, givers, dest, destTitle, net);
        net -= giftTax;
        tax += giftTax;
    }
    return DeliverTransfer(ctx, year, account, dest, destTitle, net, tax);
}

}  // namespace

void PayMoneyTransfers(CalcContext& ctx, Integer code, Integer year, Account& account) {
    if (!TransfersAreDue(ctx, year, account)) return;
    if (account.CurrentBeneficialOwner.empty()) account.CurrentBeneficialOwner = account.Owner;
    TransferGivers givers;
    if (!FindTransferGivers(ctx, account, givers)) return;

    // Each instruction in priority order takes its part of what is left of the balance, until the
    // balance is spent or an instruction in error (or nothing to give) ends the transfers.
    const Currency balance = CurrentBalance(account);
    Currency transferred;
    // Usually entered in priority order already: then they are taken as they are, without a list.
    std::vector<const TRANSFER*> sorted;
    if (!TransfersInPriorityOrderAsEntered(account)) sorted = TransfersInPriorityOrder(account);
    const int count = account.Transfers.Count();
    for (int position = 1; position <= count; ++position) {
        const TRANSFER& transfer = sorted.empty() ? account.Transfers.Item(position)
                                                  : *sorted[static_cast<std::size_t>(position - 1)];
        // An instruction's destination stays the same for the whole run.
        const FoundObject dest = FindFixedTitle(ctx, transfer.DestinationTitle);
        if (!CheckTransferDestination(ctx, account, dest, transfer.DestinationTitle)) return;

        Currency amount = TransferAmount(ctx, account, transfer, position, balance - transferred);
        bool last = false;
        if (amount > balance - transferred) {
            amount = balance - transferred;
            last = true;
        }
        // Nothing (or less than nothing: a loss of income, an overdrawn account) to transfer.
        if (amount <= Currency() || ctx.CalculationCancelled()) return;
        // Counted before the phase test: an instruction of the other phase, or one not active this
        // year, still takes its part of the balance.
        transferred += amount;

        const bool thisPhase = dest.IsPerson() ? code == phase::PAYMONEYTRANSFERSTOPERSONS
                                               : code == phase::PAYMONEYTRANSFERSTOACCOUNTS;
        if (thisPhase && InstructionIsActive(transfer.TransferStartYear, transfer.TransferPeriodLimitYears, year)) {
            if (!PayOneTransfer(ctx, code, year, account, givers, transfer, dest, amount)) return;
        }
        if (last || ctx.CalculationCancelled()) return;
    }
}

bool ReceiveMoneyTransfer(CalcContext& ctx, Currency amount, const std::string& destinationTitle,
                          Integer year, Account& source, const std::string& journalSuffix) {
    const FoundObject found = FindObjectByTitle(ctx.plan, destinationTitle);
    return ReceiveMoneyTransfer(ctx, amount, found, destinationTitle, year, source, journalSuffix);
}

bool ReceiveMoneyTransfer(CalcContext& ctx, Currency amount, const FoundObject& found,
                          const std::string& destinationTitle, Integer year, Account& source,
                          const std::string& journalSuffix) {
    // Only an account can take money in; a person of that title counts as not found.
    std::string text;
    MessageKind kind = MessageKind::TransferDestinationNotFound;
    if (found.IsAccount() && !found.Acct->OwnerDied) {
        Account& destination = *found.Acct;
        Currency collected;
        Currency required;
        RunAccountPhase(ctx, destination, phase::RECEIVEMONEYTRANSFERS, year, collected, required, amount);
        destination.LogJournalEntry(
            year, amount, [&] { return "Received money transfer from " + source.Title + journalSuffix; },
            source.Title);
        return true;
    }
    if (!found.IsAccount()) {
        text =
            "Unable to find " + destinationTitle + " account, can't do transfer from " + source.Title + ".";
    } else {
        kind = MessageKind::TransferDestinationOwnerDied;
        text = "Owner of " + destinationTitle + " died, can't do transfer from " + source.Title + ".";
    }
    if (!source.TransferError) {
        source.TransferError = true;
        Warn(ctx, kind, text + " Your plan results are in error.", source);
    }
    return false;
}

}  // namespace kel
