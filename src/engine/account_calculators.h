// One calculator per account kind. Each carries one account through one phase of one plan year and
// returns at once for a code it does not act on. CollectedPayout and RequiredPayout are the
// driver's running totals; `Amount` is given only with RECEIVEMONEYTRANSFERS.
#pragma once

#include <optional>

#include "core/currency.h"
#include "core/numbers.h"
#include "model/accounts.h"

namespace kel {

class CalcContext;

void CalculateAssetAccount(CalcContext& ctx, ASSET& Account, Integer TransactionCode, Integer CurrentYear,
                           Currency& CollectedPayout, Currency& RequiredPayout,
                           std::optional<Currency> Amount = std::nullopt);
void CalculateIraAccount(CalcContext& ctx, IRA& Account, Integer TransactionCode, Integer CurrentYear,
                         Currency& CollectedPayout, Currency& RequiredPayout,
                         std::optional<Currency> Amount = std::nullopt);
void CalculatePensionAccount(CalcContext& ctx, PENSION& Account, Integer TransactionCode, Integer CurrentYear,
                             Currency& CollectedPayout, Currency& RequiredPayout,
                             std::optional<Currency> Amount = std::nullopt);
void CalculateAnnuityAccount(CalcContext& ctx, ANNUITY& Account, Integer TransactionCode, Integer CurrentYear,
                             Currency& CollectedPayout, Currency& RequiredPayout,
                             std::optional<Currency> Amount = std::nullopt);
void CalculateInsuranceAccount(CalcContext& ctx, INSURANCE& Account, Integer TransactionCode,
                               Integer CurrentYear, Currency& CollectedPayout, Currency& RequiredPayout,
                               std::optional<Currency> Amount = std::nullopt);

}  // namespace kel
