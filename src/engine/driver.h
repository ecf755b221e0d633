// The calculation driver: projects the plan year by year, running the phases of each year over
// every account, funding the household's payout and settling the year's gifts and estates.
#pragma once

#include <optional>
#include <string>

#include "core/currency.h"
#include "core/numbers.h"
#include "core/outcome.h"
#include "engine/calc_context.h"

namespace kel {

// Runs one projection of the plan: completed (reaching its end, or ending by itself before the
// first year when nobody is left to pay the payout), stopped through the context's token, or
// failed. Its results are the accounts' records and journals and the plan results. A failure
// inside an account's phase is passed over; one in the plan-wide figures themselves (a buying
// power grown beyond the range of money) fails the run, which then stays incomplete.
Outcome CalculatePlan(CalcContext& ctx);

// Runs one phase over every account: insurances, pensions, the senior spouse's IRAs then the
// others, the senior spouse's assets then the others, annuities. Stops after the account at which
// CalculationCancelled becomes set.
void RunPhase(CalcContext& ctx, Integer code, Integer year, Currency& collected, Currency& required);

// Hands the account to the calculator of its kind. `amount` only for RECEIVEMONEYTRANSFERS.
void RunAccountPhase(CalcContext& ctx, Account& account, Integer code, Integer year, Currency& collected,
                     Currency& required, std::optional<Currency> amount = std::nullopt);

// Draws from the payout sequence in its order while less was collected than required; the first
// account is always asked.
void RunShortfallPass(CalcContext& ctx, Integer year, Currency& collected, Currency& required);

// The largest remaining life expectancy (LifeExpectancy - age in startYear) among the principals;
// 0 when there is none or all are negative.
int CountPlanYears(const CalcContext& ctx, Integer startYear);
// The oldest living principal of positive age in `year` (the first one on equal ages); "" for none.
std::string FindSeniorSpouse(const CalcContext& ctx, Integer year);
// The expense reduction rates of the living principals at or past life expectancy in `year`.
Single SpousesExpenseReduction(const CalcContext& ctx, Integer year);
void ResetPersonsAlive(CalcContext& ctx);
// PlanCapitalGainRate, CombinedTaxRate and DefaultROI from the plan's rates.
void SetupPlanTaxRates(CalcContext& ctx);
// Pays a surplus into the destination account; false when nothing could be paid in.
bool PaySurplusToAccount(CalcContext& ctx, Integer year, Currency surplus, Account& account);
// The principals' holdings, dead or alive.
Currency SpousesEndingEstate(CalcContext& ctx);
// Year-end balances of the annuities, assets, insurances and IRAs that the person owns; half of
// those owned jointly.
Currency PersonsAccountHoldings(const CalcContext& ctx, const std::string& title);

// Shows a warning the engine raises, with its id, titled with the program's name. When the box
// offers Cancel and the user presses it, the run is cancelled. Returns the button pressed.
int ShowEngineWarning(CalcContext& ctx, const MessageId& id, const std::string& text, int buttons);
// The journal line of a plan error: a warning, outside any plan year, with amount 0.
void LogWarningLine(Account& account, const std::string& text);
// Writes a plan error into the account's journal (year 0, amount 0) and shows it in a warning box;
// with `offerCancel` the box offers Cancel, which stops the run.
void LogJournalWarning(CalcContext& ctx, const MessageId& id, const std::string& text, Account& account,
                       bool offerCancel = false);

// The year's buying power: the previous one raised by the year's cost-of-living rate and truncated
// to a whole amount, or the entered value while the previous one is 0.
Currency NextBuyingPower(Currency previous, Single yearsCOLA, Currency entered);
// Raises AnnualGiftExclusion with the plan's cost-of-living rate, in whole thousands, when that
// gives more than the current exclusion; the year then becomes the base year.
void IndexGiftExclusion(CalcContext& ctx, Integer year);

}  // namespace kel
