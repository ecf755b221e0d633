// Deposits, costs paid into accounts, and money transfers between accounts and to persons.
#pragma once

#include <optional>
#include <string>

#include "core/currency.h"
#include "core/numbers.h"
#include "model/registry.h"

namespace kel {

class Account;
class CalcContext;

// The year's deposits into the account; the calculator adds them.
Currency AddDeposits(CalcContext& ctx, Integer code, Integer year, Account& account);
// COVERMANDATEDPAYMENTS: the costs due this year. PAYMANDATEDPAYMENTS: pays them out of `amount`
// (the collected payout) and returns what was paid. PAYSURPLUSTOACCOUNT: pays the surplus `amount`.
Currency PayInCosts(CalcContext& ctx, Integer code, Integer year, Account& account,
                    std::optional<Currency> amount = std::nullopt);
void PayMoneyTransfers(CalcContext& ctx, Integer code, Integer year, Account& account);
bool ReceiveMoneyTransfer(CalcContext& ctx, Currency amount, const std::string& destinationTitle, Integer year,
                          Account& source, const std::string& journalSuffix = std::string());
// The same for a destination already looked up by its title (in this run).
bool ReceiveMoneyTransfer(CalcContext& ctx, Currency amount, const FoundObject& found,
                          const std::string& destinationTitle, Integer year, Account& source,
                          const std::string& journalSuffix = std::string());

}  // namespace kel
