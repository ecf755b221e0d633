// Required IRA distributions, the tax on Social Security benefits and the capital gain rate of a
// plan calculated under the law in force today (rules/current_distributions.h, rules/current_law.h).
//
// The engine's routines keep the acts' rules and ask these functions only when the plan's
// parameters name current law.
#pragma once

#include "core/numbers.h"
#include "rules/current_law.h"
#include "rules/ira_distribution.h"

namespace kel {

class CalcContext;
class PERSON;

// Whether an IRA owner must take a minimum in `year`: from the year the owner reaches today's
// applicable age (70 1/2, 72, 73 or 75 by birth date).
bool CurrentLawDistributionsRequired(const PERSON& owner, Integer year);

// The distribution period of the year's minimum: from 2022 the 2022 tables, before that the
// acts' tables with the acts' rules.
Single CurrentLawIRAPayoutDivisor(const IRADistributionOptions& options, Integer year, int ownerAge,
                                  int otherAge);

// Whether two principals were alive on 1 January of `year`: a principal dies in the year of life
// expectancy, so the year of a death still counts the couple.
bool BothPrincipalsAliveOnJanuaryFirst(const CalcContext& ctx, Integer year);

// The thresholds that tax a Social Security payment in `year`: under current law those of a
// married couple filing jointly while both principals are alive on 1 January, a single filer's
// after; under the acts always the acts' pair.
SocialSecurityThresholds SocialSecurityThresholdsInYear(const CalcContext& ctx, Integer year);

// The household's long-term capital gain rate from its federal rate: today's three rates under
// current law, the switches' two rates under the acts.
Single PlanCapitalGainRateFor(const CalcContext& ctx);

}  // namespace kel
