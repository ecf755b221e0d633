#include "engine/death_benefits.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/formats.h"
#include "engine/account_taxes.h"
#include "engine/calc_context.h"
#include "engine/driver.h"
#include "engine/estate_settlement.h"
#include "engine/money_movement.h"
#include "engine/phase_codes.h"
#include "engine/plan_results.h"
#include "model/accounts.h"
#include "model/registry.h"

namespace kel {

namespace {

const std::string kQuote = "\"";
const std::string kNotPaid = " Beneficiaries were not paid. Plan results are in error.";
const std::string kEstateTaxDue = ". Estate tax due.";
const std::string kNoSuffix;

bool IsIrrevocableTrust(const Account& account) {
    const ASSET* asset = account.As<ASSET>();
    return asset != nullptr && asset->IrrevocableTrust;
}

// A plan error about the account's beneficiaries, with OK and Cancel.
void Warn(CalcContext& ctx, MessageKind kind, const std::string& text, Account& account) {
    LogJournalWarning(ctx, MessageId{kind, account.Title}, text, account, true);
}

// Whose estate the benefit comes from: an irrevocable trust, or the person at the end of the
// account's chain of owners.
struct GivingEstate {
    bool trust = false;
    PERSON* owner = nullptr;
};

// False (after the warning) when the chain breaks off.
bool FindGivingEstate(CalcContext& ctx, Account& account, GivingEstate& estate) {
    if (IsIrrevocableTrust(account)) {
        estate.trust = true;
        return true;
    }
    // The owners' titles on the chain are referred to, not copied: nothing renames them meanwhile.
    const std::string* nameOf = &account.CurrentBeneficialOwner;
    const Account* link = &account;
    // An account may be entered as owning itself through others; the walk must end. Most chains
    // are one link long and remember nothing.
    std::vector<const Account*> visited;
    for (;;) {
        const std::string& name = *nameOf;
        const FoundObject found = FindObjectByTitle(ctx.plan, name);
        if (found.IsPerson()) {
            estate.owner = found.Person;
            return true;
        }
        if (!found.IsAccount()) {
            Warn(ctx, MessageKind::GivingOwnerNotFound,
                 (link == &account ? "Unable to find owner " + name + " of " + account.Title + "."
                                   : "Unable to find owner " + name + " of " + link->Title +
                                         ", grantor of benefit from " + account.Title + ".") +
                     kNotPaid,
                 account);
            return false;
        }
        if (IsIrrevocableTrust(*found.Acct)) {
            estate.trust = true;
            return true;
        }
        if (found.Acct == &account || std::ranges::find(visited, found.Acct) != visited.end()) {
            Warn(ctx, MessageKind::GivingOwnerNotFound,
                 "Unable to find the person who owns " + account.Title + ": the chain of owners returns to " +
                     found.Acct->Title + "." + kNotPaid,
                 account);
            return false;
        }
        visited.push_back(found.Acct);
        link = found.Acct;
        nameOf = &link->Owner;
    }
}

// Who a beneficiary's money reaches: a person named directly, or an account and the person (or
// irrevocable trust) at the end of its chain of owners.
struct BenefitRecipient {
    PERSON* person = nullptr;  // the person finally reached; null for a trust
    Account* account = nullptr;
};

bool FindRecipient(CalcContext& ctx, const std::string& beneficiaryName, Account& source,
                   BenefitRecipient& recipient) {
    // A beneficiary's name stays the same for the whole run.
    const FoundObject found = FindFixedTitle(ctx, beneficiaryName);
    if (found.IsPerson()) {
        recipient.person = found.Person;
        return true;
    }
    if (!found.IsAccount()) {
        Warn(ctx, MessageKind::BeneficiaryNotFound,
             "Unable to find beneficiary " + beneficiaryName + " for benefit from " + source.Title + "." +
                 kNotPaid,
             source);
        return false;
    }
    recipient.account = found.Acct;
    Account* link = found.Acct;
    // The accounts the walk went through past the first, which most chains never reach.
    std::vector<const Account*> visited;
    while (!IsIrrevocableTrust(*link)) {
        const FoundObject owner = FindObjectByTitle(ctx.plan, link->Owner);
        if (owner.IsPerson()) {
            recipient.person = owner.Person;
            return true;
        }
        if (!owner.IsAccount()) {
            Warn(ctx, MessageKind::RecipientOwnerNotFound,
                 "Unable to find owner " + link->Owner + " of " + link->Title + " for benefit from " +
                     source.Title + "." + kNotPaid,
                 source);
            return false;
        }
        if (owner.Acct == found.Acct || std::ranges::find(visited, owner.Acct) != visited.end()) {
            Warn(ctx, MessageKind::RecipientOwnerNotFound,
                 "Unable to find the person who owns " + found.Acct->Title +
                     ": the chain of owners returns to " + owner.Acct->Title + ", for benefit from " +
                     source.Title + "." + kNotPaid,
                 source);
            return false;
        }
        visited.push_back(owner.Acct);
        link = owner.Acct;
    }
    return true;
}

// The warning a calculation gives at most once per account for its beneficiaries.
bool FirstBeneficiaryWarning(Account& account) {
    if (account.BeneficiaryError) return false;
    account.BeneficiaryError = true;
    return true;
}

// What an insurance policy pays at the death: its benefit, plus the cash value of a variable policy.
Currency InsuranceBenefit(const INSURANCE& policy) {
    if (!policy.VariablePolicy) return policy.BenefitAmount;
    return policy.BenefitAmount + policy.YearsStartingBalance + policy.YearsIncome + policy.YearsReceipts -
           policy.YearsTaxPayments - policy.YearsTransfers - policy.YearsNetPayout;
}

// No beneficiary instruction at all: the balance stays in the account. Without a surviving
// principal an IRA's balance is taxed as if withdrawn.
void HandleNoBeneficiaries(CalcContext& ctx, Integer year, Account& account, Currency benefit) {
    if (!FirstBeneficiaryWarning(account)) return;
    std::string text;
    if (account.Kind() != AccountKind::Insurance) {
        account.TotalBeneficiaryAmount = CurrentBalance(account);
        account.LogJournalEntry(year, account.TotalBeneficiaryAmount, "Balance remaining, no beneficiaries");
        if (account.TotalBeneficiaryAmount > Currency()) {
            text = account.Title + " has a balance of " + FormatMoney(account.TotalBeneficiaryAmount) +
                   " after the death of the owner, but no beneficiaries were specified." +
                   " Please name a beneficiary for this account.";
        }
    } else if (benefit > Currency()) {
        account.LogJournalEntry(year, benefit, " benefit available, no beneficiaries");
        text = account.Title + " has a benefit of " + FormatMoney(benefit) +
               " after the death of the owner, but no beneficiaries were specified." +
               " Please name a beneficiary for this policy.";
    }
    const bool spouseAlive = CountLivingSpouses(ctx, year) > 0;
    if (account.Kind() == AccountKind::Ira && !spouseAlive) {
        const Currency tax =
            account.TotalBeneficiaryAmount * static_cast<double>(AccountTaxRate(ctx, account, true));
        account.TotalBeneficiaryAmount -= tax;
        account.YearsTaxPayments += tax;
        account.LogJournalEntry(year, tax, "Tax payment due for withdrawal from tax sheltered account");
        account.LogJournalEntry(year, account.TotalBeneficiaryAmount,
                                "Balance remaining after taxes, no beneficiaries");
    } else if (spouseAlive && !text.empty()) {
        Warn(ctx, MessageKind::BalanceWithoutBeneficiaries,
             text +
                 " Your plan results could change if these funds were paid out for investing in an active "
                 "account.",
             account);
    }
}

// The first pass fixes what the beneficiaries share, after the income tax that falls due when a
// tax-deferred account is paid out. An IRA passing whole to a single IRA stays sheltered.
void OpenBeneficiaryAmount(CalcContext& ctx, Integer code, Integer year, Account& account, Currency benefit) {
    if (account.Kind() == AccountKind::Insurance) {
        account.LogJournalEntry(year, benefit, [] { return "Amount available for beneficiary benefits"; });
        return;
    }
    account.TotalBeneficiaryAmount = CurrentBalance(account);
    account.LogJournalEntry(year, account.TotalBeneficiaryAmount,
                            [] { return "Balance available for beneficiary benefits"; });
    bool taxed = false;
    Currency tax;
    if (account.Kind() == AccountKind::Annuity) {
        tax = TaxOnWithdrawal(ctx, code, account.TotalBeneficiaryAmount, year, account);
        taxed = true;
    } else if (account.Kind() == AccountKind::Ira) {
        bool rollover = false;
        if (account.Beneficiaries.Count() == 1) {
            const FoundObject only =
                FindObjectByTitle(ctx.plan, account.Beneficiaries.Item(1).BeneficiaryName);
            rollover = only.IsAccount() && only.Acct->Kind() == AccountKind::Ira;
        }
        if (!rollover) {
            tax = account.TotalBeneficiaryAmount * static_cast<double>(AccountTaxRate(ctx, account, true));
            taxed = true;
        }
    }
    if (!taxed) return;
    account.TotalBeneficiaryAmount -= tax;
    account.YearsTaxPayments += tax;
    account.LogJournalEntry(year, tax,
                            [] { return "Tax payment due for withdrawal from tax sheltered account"; });
}

}  // namespace

BENEFICIARY* FindBeneficiary(CalcContext& ctx, Integer year, Integer& priority, Account& account) {
    const int count = account.Beneficiaries.Count();
    for (int i = 1; i <= count; ++i) {
        BENEFICIARY& b = account.Beneficiaries.Item(i);
        if (priority != 0 && b.AllocationPriority < priority) continue;
        if (OwnerHasDied(ctx, b.BeneficiaryName, year, account)) continue;
        priority = b.AllocationPriority;
        if (!account.BeneficiaryError && b.BeneficiaryPercent > 0 && b.BeneficiaryAmount > Currency()) {
            account.BeneficiaryError = true;
            LogJournalWarning(ctx, MessageId{MessageKind::BeneficiaryPercentAndAmount, account.Title},
                              "You have mistakenly specified a single beneficiary with both an allocation "
                              "percentage and amount for" +
                                  account.Title + ". The default allocation was used.",
                              account);
        }
        if (!account.BeneficiaryError && i < count &&
            account.Beneficiaries.Item(i + 1).AllocationPriority == b.AllocationPriority) {
            account.BeneficiaryError = true;
            LogJournalWarning(ctx, MessageId{MessageKind::BeneficiariesSamePriority, account.Title},
                              "You have mistakenly specified two beneficiaries with the same priority of " +
                                  kQuote + std::to_string(b.AllocationPriority) + kQuote + " for " +
                                  account.Title + ". The second beneficiary will never be used.",
                              account);
        }
        return &b;
    }
    return nullptr;
}

bool FindSpousalBeneficiary(CalcContext& /*ctx*/, Integer& priority, Account& account, bool& found) {
    for (BENEFICIARY& b : account.Beneficiaries) {
        if (priority != 0 && b.AllocationPriority < priority) continue;
        priority = b.AllocationPriority;
        found = true;
        return b.Spousal;
    }
    found = false;
    return false;
}

namespace {

// What is to be shared: a policy's benefit, an account's balance (fixed by the first pass). False
// for the accounts that share nothing: an annuity already paying out, an IRA whose owner is not
// of the plan, an asset spent yearly.
bool SharesBenefits(CalcContext& ctx, Integer year, Account& account, Currency& benefit) {
    switch (account.Kind()) {
        case AccountKind::Insurance:
            benefit = InsuranceBenefit(*account.As<INSURANCE>());
            return true;
        case AccountKind::Annuity: {
            const ANNUITY& annuity = *account.As<ANNUITY>();
            return !(annuity.VariableAnnuity && annuity.AnnuityCommencementYear != 0 &&
                     annuity.AnnuityCommencementYear <= year);
        }
        case AccountKind::Ira:
            return FindObjectByTitle(ctx.plan, account.CurrentBeneficialOwner).Found();
        case AccountKind::Asset:
            return !account.As<ASSET>()->TotalBalanceIsSpentYearly;
        case AccountKind::Pension:
            return true;
    }
    return true;
}

// One pass over the beneficiaries of an account whose owner died.
struct BenefitPass {
    Integer code;
    Integer year;
    Account& account;
    const GivingEstate& giver;
    Currency benefit;
    bool firstPass;

    bool Insurance() const { return account.Kind() == AccountKind::Insurance; }
    // What the beneficiaries share in all.
    Currency Total() const { return Insurance() ? benefit : account.TotalBeneficiaryAmount; }
    // Each pass pays its own kind of recipient: accounts, then persons.
    bool PaysPersons() const {
        return code == phase::PAYOWNERDEATHBENEFITSTOPERSONS || code == phase::PAYLIFEINSURANCEBENEFITSTOPERSONS;
    }
};

// Once every beneficiary was served, what is left stays in the account (said once, in the second
// pass).
void WarnBalanceRemaining(CalcContext& ctx, const BenefitPass& pass) {
    Account& account = pass.account;
    const Currency rest = pass.Total() - account.CumulativeBenefitPaid;
    if (!(rest > Currency() && !pass.firstPass && FirstBeneficiaryWarning(account))) return;
    account.LogJournalEntry(pass.year, rest, "Balance remaining after beneficiaries were paid.");
    Warn(ctx, MessageKind::BalanceAfterBeneficiaries,
         account.Title + " has a balance of " + FormatMoney(rest) + " remaining after beneficiaries were paid." +
             " Check each beneficary's priority and allocation percentage or amount." +
             " Your plan results could change if these funds were completely paid out.",
         account);
}

// The beneficiary's share: a percentage of what is left, a fixed amount, or all that is left;
// never more than is left for its priority, nor more than the account holds (`last` then). False
// when nothing is left to share, which ends the pass.
bool BeneficiaryShare(CalcContext& ctx, const BenefitPass& pass, const BENEFICIARY& b, Currency& amount,
                      bool& last) {
    Account& account = pass.account;
    const Currency total = pass.Total();
    const Currency left = total - account.CumulativeBenefitPaid;
    if (left <= Currency() && total > Currency()) {
        if (FirstBeneficiaryWarning(account)) {
            account.LogJournalEntry(pass.year, Currency(), "Zero balance before all beneficiaries were paid.");
            Warn(ctx, MessageKind::MoreBeneficiariesThanFunds,
                 "You have mistakenly specified more beneficiaries than can be paid from " + account.Title +
                     ". Check each beneficary's priority and allocation percentage or amount." +
                     " Your plan results could change if all beneficiaries were paid.",
                 account);
        }
        return false;
    }
    if (b.BeneficiaryPercent > 0) {
        amount = left * static_cast<double>(b.BeneficiaryPercent);
    } else if (b.BeneficiaryAmount > Currency()) {
        amount = b.BeneficiaryAmount;
    } else {
        amount = left;
    }
    // A fixed amount never takes more than is left for its priority, so that a later priority
    // paid in the other pass cannot be served before it; nor more than the account holds.
    Currency cap = left;
    if (!pass.Insurance()) {
        const Currency balance = CurrentBalance(account);
        if (balance < cap) cap = balance;
    }
    last = false;
    if (amount > cap) {
        amount = cap;
        last = true;
    }
    return amount > Currency();
}

// The estate journal's line for a benefit: untaxed to a spouse or from a trust, otherwise a
// bequest from the giver's estate (taxed later, unless the act is not yet in force and the owner
// receives it). The benefit counts toward the trusts' or the giver's totals; the line is empty
// where the results keep no lines (a lean trial).
std::string EstateLineForBenefit(CalcContext& ctx, const BenefitPass& pass, const std::string& name,
                                 const PERSON* reached, Currency amount) {
    const Account& account = pass.account;
    const bool reachedIsOwner = reached != nullptr && reached == pass.giver.owner;
    const bool keep = ctx.Results().KeepRecords;
    // The chain of owners ended at a trust or at a person, so one of these applies. A spouse
    // named in person is never paid here.
    if (reached != nullptr && reached->IsASpouse) {
        if (!keep) return std::string();
        return account.Title + (reachedIsOwner ? " benefit paid to to " : " benefit paid to to spousal account ") +
               name + ", not taxed";
    }
    if (pass.giver.trust) {
        if (pass.Insurance()) ctx.InsuranceBenefitsToTrusts += amount;
        if (!keep) return std::string();
        return account.Title + " benefit paid to " + name + " from trust, not taxed";
    }
    pass.giver.owner->CumulativeEstateBequeaths += amount;
    if (!keep) return std::string();
    const bool untaxed = ctx.TaxSwitches.TaxAct2001NotInForce && reachedIsOwner;
    return account.Title + " benefit paid to " + name + (untaxed ? ", not taxed" : " from estate, tax pending");
}

// Pays the beneficiary its share: the journals, the estate line, and the money to the receiving
// account. False when the calculation was stopped.
bool PayBenefit(CalcContext& ctx, const BenefitPass& pass, const BENEFICIARY& b, const BenefitRecipient& recipient,
                Currency amount) {
    Account& account = pass.account;
    const Integer year = pass.year;
    const bool insurance = pass.Insurance();
    const std::string& name = b.BeneficiaryName;
    PERSON* reached = recipient.person;
    const bool reachedIsSpouse = reached != nullptr && reached->IsASpouse;
    const bool reachedIsOwner = reached != nullptr && reached == pass.giver.owner;
    const bool giverIsSpouse = pass.giver.owner != nullptr && pass.giver.owner->IsASpouse;
    const bool spousal = b.Spousal || (giverIsSpouse && reachedIsSpouse);
    const bool taxDue = !reachedIsOwner && !pass.giver.trust && !spousal;
    const std::string& suffix = taxDue ? kEstateTaxDue : kNoSuffix;

    account.LogJournalEntry(
        year, amount,
        [&] {
            return insurance ? "Insurance benefit paid to " + name
                             : "Beneficiary benefit paid to " + name + suffix;
        },
        name);
    PLANRESULTS& results = ctx.Results();
    const std::string line = EstateLineForBenefit(ctx, pass, name, reached, amount);
    results.LogEstateEntry(year, amount, line);

    if (!insurance) account.YearsTransfers += amount;
    if (recipient.account == nullptr) return true;
    if (ReceiveMoneyTransfer(ctx, amount, name, year, account, suffix)) {
        // Money moved within the household is neither an addition nor an expense of it.
        // A policy's benefit was never its expense: reaching the spouse's account, it is
        // an addition. Money that never arrived stays an expense of the giving account.
        if (spousal && !insurance) {
            results.PostResultRecord(year, Currency(), -amount, -amount, Currency(), Currency(),
                                     &account);
        }
        return true;
    }
    Warn(ctx, MessageKind::BenefitTransferFailed,
         "Unable to transfer beneficiary benefit paid to " + name + " from " + account.Title, account);
    return !ctx.CalculationCancelled();
}

// Each beneficiary in priority order takes its share, until the shares or the money run out.
void PayBeneficiariesInPriorityOrder(CalcContext& ctx, const BenefitPass& pass) {
    Account& account = pass.account;
    account.CumulativeBenefitPaid = Currency();
    Integer priority = 0;
    for (;;) {
        BENEFICIARY* b = FindBeneficiary(ctx, pass.year, priority, account);
        if (b == nullptr) {
            WarnBalanceRemaining(ctx, pass);
            return;
        }
        BenefitRecipient recipient;
        if (!FindRecipient(ctx, b->BeneficiaryName, account, recipient)) return;
        const bool spouseNamedDirectly =
            recipient.account == nullptr && recipient.person != nullptr && recipient.person->IsASpouse;
        if (spouseNamedDirectly && FirstBeneficiaryWarning(account)) {
            Warn(ctx, MessageKind::SpouseAsBeneficiary,
                 "You have mistakenly specified a spouse, " + recipient.person->Title +
                     ", as a direct beneficiary of " + kQuote + account.Title + kQuote +
                     ". Instead, in order to correctly maintain the assets of this estate, please specify an "
                     "account "
                     "owned by this spouse as the beneficiary. The benefits were not distributed.",
                 account);
        }

        Currency amount;
        bool last = false;
        if (!BeneficiaryShare(ctx, pass, *b, amount, last)) return;
        account.CumulativeBenefitPaid += amount;

        // A spouse named in person is warned about and not paid: the money stays in the account, in
        // the deceased's estate, rather than leaving the household.
        const bool paidHere = recipient.account != nullptr ? !pass.PaysPersons() : pass.PaysPersons();
        if (paidHere && !spouseNamedDirectly && !PayBenefit(ctx, pass, *b, recipient, amount)) return;
        if (last) return;
        // Priority 0 would mean "any" again, and none follows the highest one.
        const int next = b->AllocationPriority + 1;
        if (next == 0 || next > INT16_MAX) return;
        priority = static_cast<Integer>(next);
    }
}

}  // namespace

void PayDeathBenefits(CalcContext& ctx, Integer code, Integer year, Account& account) {
    Currency benefit;
    if (!SharesBenefits(ctx, year, account, benefit)) return;

    // Nobody to receive it.
    if (account.Beneficiaries.Empty()) {
        HandleNoBeneficiaries(ctx, year, account, benefit);
        return;
    }

    // The estate that gives.
    if (account.CurrentBeneficialOwner.empty()) account.CurrentBeneficialOwner = account.Owner;
    GivingEstate giver;
    if (!FindGivingEstate(ctx, account, giver)) return;

    // The first of the two passes (accounts, then persons) fixes the amount.
    const bool firstPass = !account.FirstBeneficiaryPassDone;
    if (firstPass) OpenBeneficiaryAmount(ctx, code, year, account, benefit);

    PayBeneficiariesInPriorityOrder(ctx, BenefitPass{code, year, account, giver, benefit, firstPass});
    account.FirstBeneficiaryPassDone = true;
}

}  // namespace kel
