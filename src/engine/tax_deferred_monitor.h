// Income tax of the persons who receive money out of tax-deferred accounts (IRAs, pensions and
// tax-deferred assets): one Recipient per person, kept for one calculation, with the year's
// cumulative payments and taxes.
#pragma once

#include <string>
#include <vector>

#include "core/currency.h"
#include "core/dates.h"
#include "core/numbers.h"

namespace kel {

class Account;
class CalcContext;

struct Recipient {
    std::string RecipientName;  // the key: the person's or account owner's title
    Date BirthDate;             // zero when the recipient is not a person of the plan
    Currency CumulativePension;
    Currency CumulativePayment;
    Currency CumulativeTaxpaid;
};

class TaxDeferredMonitor {
public:
    // Adds a recipient for the owner of every IRA, then every pension.
    void FindTaxDeferredOwners(CalcContext& ctx);
    // The existing recipient of that name, or a new one.
    Recipient& AddRecipient(const std::string& RecipientName, Date RecipientBirthDate);
    // The first recipient of that name; null when there is none.
    Recipient* FindRecipient(const std::string& RecipientName);
    // Start of a plan year: the yearly sums restart at 0.
    void ClearCumulativePaymentToRecipients();
    // The tax on one payment out of `CallerObject` to the recipient.
    Currency PostPaymentToRecipient(CalcContext& ctx, const std::string& RecipientName, Integer CurrentYear,
                                    Currency ThisPayment, Account& CallerObject,
                                    bool isRothRolloverDestination = false);
    // The gross withdrawal out of `CallerObject` that leaves NeededAmount after tax and penalty.
    Currency GetNecessaryWithdrawalAmountForRecipient(CalcContext& ctx, const std::string& RecipientName,
                                                      Integer CurrentYear, Currency NeededAmount,
                                                      Account& CallerObject);
    Currency GetCumulativePaymentToRecipient(const std::string& RecipientName) const;
    void PostPensionToRecipient(CalcContext& ctx, const std::string& RecipientName, Integer CurrentYear,
                                Currency ThisPension, Account& CallerObject);
    void RemoveRecipients() { recipients_.clear(); }

    const std::vector<Recipient>& Recipients() const { return recipients_; }

private:
    std::vector<Recipient> recipients_;
};

}  // namespace kel
