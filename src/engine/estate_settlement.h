// Deaths at life expectancy, the year's gifts against the annual exclusion, and estate settlement.
#pragma once

#include <optional>
#include <string>

#include "core/currency.h"
#include "core/numbers.h"

namespace kel {

class Account;
class CalcContext;

// Principals still alive in the year; those at life expectancy are marked Dead.
Integer CountLivingSpouses(CalcContext& ctx, Integer year);
// True when the named person is dead in the year; logs the death notice in the account once.
bool OwnerHasDied(CalcContext& ctx, const std::string& name, Integer year, Account& account);
void LogYearsGifts(CalcContext& ctx, Integer year);
void SettleDeathsOfYear(CalcContext& ctx, Integer year);
void AccumulateGiftsAndBequests(CalcContext& ctx, Integer year, bool resetMode);
// One person's estate summary, or without a person the overall summary after the last year.
Currency SettleEstate(CalcContext& ctx, Integer year, const std::optional<std::string>& person = std::nullopt);
Currency PersonsTaxableEstate(CalcContext& ctx, const std::string& title);

}  // namespace kel
