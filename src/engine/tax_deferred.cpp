/*
 * Tracks, per recipient name, the year's cumulative payments, pensions and taxes on money paid out
 * of tax-deferred accounts. It also computes the tax on a payment and the gross withdrawal a
 * needed net amount requires. FindTaxDeferredOwners seeds recipients from the owners of IRAs and
 * pensions. Every posting or query that goes through RecipientFor adds a name it has not seen,
 * with that person's birth date. ClearCumulativePaymentToRecipients restarts the sums while
 * keeping the recipients.
 */
#include "engine/tax_deferred.h"

#include "core/formats.h"
#include "engine/calc_context.h"
#include "model/accounts.h"
#include "model/registry.h"
#include "rules/tax_tables.h"

namespace kel {

namespace {

// The birth date of the person of that title, or the zero date when the title names no person.
Date BirthDateOf(Plan& plan, const std::string& title) {
    const FoundObject found = FindObjectByTitle(plan, title);
    return found.IsPerson() ? found.Person->BirthDate : Date();
}

// The recipient of that name; one first seen here (a beneficiary receiving IRA or pension money)
// is added with the birth date of the person of that title and stays for the rest of the run.
Recipient& RecipientFor(TaxDeferredMonitor& monitor, Plan& plan, const std::string& name) {
    if (Recipient* known = monitor.FindRecipient(name)) return *known;
    return monitor.AddRecipient(name, BirthDateOf(plan, name));
}

}  // namespace

bool IsUnder59AndAHalf(Date birthDate, Integer year) {
    const int age = year - birthDate.Year();
    // Born August 1965, in 2024 the age is 59 and the month is after June, so the person is still
    // under. Born March 1965, the person is not.
    return age < 59 || (age == 59 && birthDate.Month() > 6);
}

Single RecipientTaxRate(const CalcContext& ctx, const Account& caller) {
    // A negative account rate means it has none of its own; a rate of 0 is used as given.
    return caller.SpecificTaxRateForThisAccount >= 0 ? caller.SpecificTaxRateForThisAccount
                                                     : ctx.CombinedTaxRate;
}

void TaxDeferredMonitor::FindTaxDeferredOwners(CalcContext& ctx) {
    auto add = [&](const Account& account) {
        const FoundObject owner = FindObjectByTitle(ctx.plan, account.Owner);
        if (owner.IsPerson()) {
            AddRecipient(owner.Person->Title, owner.Person->BirthDate);
        } else if (owner.IsAccount()) {
            // An owner that is an account gets the zero date.
            AddRecipient(owner.Acct->Title, Date());
        }
    };
    for (const IRA& ira : ctx.plan.IRAs) add(ira);
    for (const PENSION& pension : ctx.plan.Pensions) add(pension);
}

Recipient* TaxDeferredMonitor::FindRecipient(const std::string& RecipientName) {
    for (Recipient& r : recipients_) {
        if (r.RecipientName == RecipientName) return &r;
    }
    return nullptr;
}

Recipient& TaxDeferredMonitor::AddRecipient(const std::string& RecipientName, Date RecipientBirthDate) {
    // A name already known keeps its first birth date; the one passed here is ignored.
    if (Recipient* known = FindRecipient(RecipientName)) return *known;
    recipients_.push_back(Recipient{RecipientName, RecipientBirthDate, {}, {}, {}});
    return recipients_.back();
}

void TaxDeferredMonitor::ClearCumulativePaymentToRecipients() {
    for (Recipient& r : recipients_) {
        r.CumulativePayment = Currency();
        r.CumulativePension = Currency();
        r.CumulativeTaxpaid = Currency();
    }
}

Currency TaxDeferredMonitor::PostPaymentToRecipient(CalcContext& ctx, const std::string& RecipientName,
                                                    Integer CurrentYear, Currency ThisPayment,
                                                    Account& CallerObject, bool isRothRolloverDestination) {
    Recipient& recipient = RecipientFor(*this, ctx.plan, RecipientName);

    const Single rate = RecipientTaxRate(ctx, CallerObject);
    Currency tax = (ThisPayment * static_cast<double>(rate)).Int();
    // The penalty applies only to money out of an IRA that is not a rollover into a Roth account,
    // and only while the recipient is under 59 1/2.
    if (CallerObject.Kind() == AccountKind::Ira && !isRothRolloverDestination &&
        IsUnder59AndAHalf(recipient.BirthDate, CurrentYear)) {
        const Currency penalty = ThisPayment * static_cast<double>(EarlyWithdrawalPenaltyRate);
        tax += penalty.Int();
        CallerObject.LogJournalEntry(CurrentYear, penalty,
                                     "Penalty tax due for early withdrawal of " + FormatMoney(ThisPayment) +
                                         " (included in tax amount below)");
    }
    // The gross payment is recorded, and the tax recorded includes any penalty.
    recipient.CumulativePayment += ThisPayment;
    recipient.CumulativeTaxpaid += tax;
    return tax;
}

Currency TaxDeferredMonitor::GetNecessaryWithdrawalAmountForRecipient(CalcContext& ctx,
                                                                      const std::string& RecipientName,
                                                                      Integer CurrentYear,
                                                                      Currency NeededAmount,
                                                                      Account& CallerObject) {
    const Recipient& recipient = RecipientFor(*this, ctx.plan, RecipientName);

    Single rate = RecipientTaxRate(ctx, CallerObject);
    // A Roth IRA is untaxed even when the account has its own rate. Other IRAs under 59 1/2 add
    // the penalty. Other account kinds keep the plain rate.
    if (const IRA* ira = CallerObject.As<IRA>()) {
        if (ira->RothIRA) {
            rate = 0;
        } else if (IsUnder59AndAHalf(recipient.BirthDate, CurrentYear)) {
            rate = rate + EarlyWithdrawalPenaltyRate;
        }
    }
    // Rates are single precision, so the share kept is too.
    const Single keep = 1.0f - rate;
    // Taxed at 100 % or more, no withdrawal leaves anything: nothing is worth taking.
    if (keep <= 0) return Currency();
    Currency gross;
    // Grosses up by the share kept: 7,500 needed at a rate of 0.25 keeps 0.75 and needs 10,000. A
    // quotient that Currency cannot hold gives 0.
    if (!Currency::TryFromDouble(NeededAmount.ToDouble() / static_cast<double>(keep), gross))
        return Currency();
    return gross.Int();
}

Currency TaxDeferredMonitor::GetCumulativePaymentToRecipient(const std::string& RecipientName) const {
    for (const Recipient& r : recipients_) {
        if (r.RecipientName == RecipientName) return r.CumulativePayment;
    }
    // An unknown name reads as 0 and is not added.
    return Currency();
}

void TaxDeferredMonitor::PostPensionToRecipient(CalcContext& ctx, const std::string& RecipientName,
                                                Integer /*CurrentYear*/, Currency ThisPension,
                                                Account& /*CallerObject*/) {
    Recipient& recipient = RecipientFor(*this, ctx.plan, RecipientName);
    // Only the pension sum grows; no tax is computed or recorded here.
    recipient.CumulativePension += ThisPension;
}

}  // namespace kel
