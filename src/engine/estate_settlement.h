// Deaths at life expectancy, the year's gifts against the annual exclusion, and estate settlement.
#pragma once

#include <optional>
#include <string>

#include "core/currency.h"
#include "core/numbers.h"
#include "engine/calc_context.h"

namespace kel {

class Account;
class CalcContext;

// Counts the principals still alive in `year`, and marks dead those at or past life expectancy.
Integer CountPrincipalsAlive(CalcContext& ctx, Integer year);
// Whether the named person is dead in `year`; logs the death notice in the account once.
bool LookUpOwnerDeath(CalcContext& ctx, const std::string& name, Integer year, Account& account);

// Principals still alive in the year; those at life expectancy are marked Dead. Within a year the
// count stays the same (a principal is only ever marked dead at life expectancy), so a lean trial
// counts once a year.
inline Integer CountLivingSpouses(CalcContext& ctx, Integer year) {
    if (ctx.LeanTrial && ctx.run.LeanLivingSpousesYear == year) return ctx.run.LeanLivingSpouses;
    return CountPrincipalsAlive(ctx, year);
}
// True when the named person is dead in the year; logs the death notice in the account once. In a
// year a lean trial found nobody dead in, the answer is no whoever the name is.
inline bool OwnerHasDied(CalcContext& ctx, const std::string& name, Integer year, Account& account) {
    if (ctx.LeanTrial && ctx.run.LeanNobodyDeadYear == year) return false;
    return LookUpOwnerDeath(ctx, name, year, account);
}
void LogYearsGifts(CalcContext& ctx, Integer year);
void SettleDeathsOfYear(CalcContext& ctx, Integer year);
void AccumulateGiftsAndBequests(CalcContext& ctx, Integer year, bool resetMode);
// One person's estate summary, or without a person the overall summary after the last year.
Currency SettleEstate(CalcContext& ctx, Integer year, const std::optional<std::string>& person = std::nullopt);
Currency PersonsTaxableEstate(CalcContext& ctx, const std::string& title);

}  // namespace kel
