/*
 * Answers the engine's current-law questions: whether an IRA minimum is due, which life tables
 * give its divisor, which Social Security thresholds tax benefits, and the capital gain rate. Each
 * function stands alone, reading the plan through the context or its arguments.
 */
#include "engine/current_law_income.h"

#include "engine/calc_context.h"
#include "rules/current_distributions.h"

namespace kel {

bool CurrentLawDistributionsRequired(const PERSON& owner, Integer year) {
    return year >= FirstRequiredDistributionYear(TaxLaw::Current, owner.BirthDate.ToYmd());
}

Single CurrentLawIRAPayoutDivisor(const IRADistributionOptions& options, Integer year, int ownerAge,
                                  int otherAge) {
    // Years before the current tables start use the older tables with the acts' divisor routine.
    if (year < kCurrentLifeTablesFirstYear) {
        return IRAPayoutDivisor(LoadLifeExpectancyTables(), options, ownerAge, otherAge);
    }
    return CurrentLawPayoutDivisor(LoadCurrentLifeExpectancyTables(), options, ownerAge, otherAge);
}

bool BothPrincipalsAliveOnJanuaryFirst(const CalcContext& ctx, Integer year) {
    int alive = 0;
    std::size_t index = 0;
    for (const PERSON& person : ctx.plan.Persons) {
        // The person's position is counted separately because BirthYearOf looks the birth year up
        // by index.
        const std::size_t at = index++;
        // Only spouses count; one born 1950 with expectancy 85 counts through 2035 but not 2036.
        if (person.IsASpouse && year - BirthYearOf(ctx, at, person) <= person.LifeExpectancy) ++alive;
    }
    return alive >= 2;
}

SocialSecurityThresholds SocialSecurityThresholdsInYear(const CalcContext& ctx, Integer year) {
    if (!UnderCurrentLaw(ctx)) return SocialSecurityThresholdsFor(TaxLaw::Acts2001And2003, false);
    return SocialSecurityThresholdsFor(TaxLaw::Current, BothPrincipalsAliveOnJanuaryFirst(ctx, year));
}

Single PlanCapitalGainRateFor(const CalcContext& ctx) {
    const Single federal = ctx.Params().YourFederalTaxRate;
    if (UnderCurrentLaw(ctx)) return CurrentLawCapitalGainRate(federal);
    return ctx.TaxSwitches.CapitalGainRateForFederalRate(federal);
}

}  // namespace kel
