// Income tax when money leaves an account and on a normally taxed asset's yearly earnings.
#pragma once

#include <optional>

#include "core/currency.h"
#include "core/numbers.h"

namespace kel {

class Account;
class CalcContext;

// Starting balance plus the year's additions less its withdrawals so far.
Currency CurrentBalance(const Account& account);

// The income tax rate of an account: its own rate when it has one; otherwise by the account's tax
// treatment, the plan's combined rate for every other account.
Single AccountTaxRate(const CalcContext& ctx, const Account& account, bool forWithdrawal);

// The tax on a gross withdrawal, rounded down to a whole amount. Only the taxable part of the
// amount is taxed: annuities and long-term assets pay out their gain first and consume their
// contribution value or cost basis only after it. IRAs, pensions and tax-deferred assets are taxed
// per recipient by the tax-deferred monitor. `toRothIRA` is passed on to the monitor.
Currency TaxOnWithdrawal(CalcContext& ctx, Integer code, Currency amount, Integer year, Account& account,
                         std::optional<bool> toRothIRA = std::nullopt);

// The tax on a year's earnings of an asset not taxed as long-term gains, rounded down to a whole
// amount; 0 for earnings of 0 or less. Warns once per account about a capital gain share on
// tax-free earnings.
Currency TaxOnAssetEarnings(CalcContext& ctx, Integer code, Currency earnings, Integer year,
                            Account& account);

}  // namespace kel
