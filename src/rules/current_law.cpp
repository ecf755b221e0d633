/*
 * Computes today's federal estate, gift, capital gain and Social Security figures from the
 * generated current-law tables. ExclusionRow and Growth feed BasicExclusionAmount, which
 * TentativeTax, CurrentLawEstateTax, UnusedExclusion and CurrentLawGiftTax all read; years before
 * 2011 are handed to the 2001 act's code in rules/tax_tables.h. The annual gift exclusion is
 * carried forward one year at a time through IndexAnnualGiftExclusion, so its result depends on
 * every year since the last published one. Nothing is cached; every call recomputes from the
 * tables.
 */
#include "rules/current_law.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rules/current_law_data.h"
#include "rules/tax_tables.h"

namespace kel {

namespace {

using detail::kExclusionYearCount;
using detail::kExclusionYears;

constexpr std::int64_t kBasicExclusionRounding = 10'000;
constexpr std::int64_t kAnnualExclusionRounding = 1'000;

const detail::ExclusionYear& ExclusionRow(int year) {
    // Years outside the table read its nearest row: with rows from 2011, a year of 2005 reads
    // 2011's row and a year past the last reads the last.
    const int index = std::clamp(year - kExclusionYears[0].Year, 0, kExclusionYearCount - 1);
    return kExclusionYears[index];
}

double Growth(Single costOfLivingRate, int years) {
    return std::pow(1.0 + static_cast<double>(costOfLivingRate), years);
}

}  // namespace

Currency BasicExclusionAmount(int year, Single costOfLivingRate) {
    const detail::ExclusionYear& last = kExclusionYears[kExclusionYearCount - 1];
    if (year <= last.Year) return Currency::FromWhole(ExclusionRow(year).BasicExclusion);
    // Always compounds from the last published amount, not from the previous year's rounded
    // result.
    const double grown = static_cast<double>(last.BasicExclusion) * Growth(costOfLivingRate, year - last.Year);
    const double units = static_cast<double>(kBasicExclusionRounding);
    // Rounds halves up to 10,000: a last amount of 10,000,000 grown two years at 0.03 is
    // 10,609,000, so 1060.9 + 0.5 floors to 1061 and gives 10,610,000.
    return Currency::FromDouble(std::floor(grown / units + 0.5) * units);
}

double UnifiedTopRate(int year) { return ExclusionRow(year).TopRate; }

Currency TentativeTax(int year, Currency amount) {
    const double topRate = UnifiedTopRate(year);
    Currency tax;
    for (int i = 0; i < detail::kRateBracketCount; ++i) {
        const Currency from = Currency::FromWhole(detail::kUnifiedRateSchedule[i].Over);
        // Stops at the first bracket the amount does not reach; brackets are taken in rising order
        // of Over.
        if (amount <= from) break;
        Currency to = amount;
        // The last bracket has no upper bound and takes the rest of the amount.
        if (i + 1 < detail::kRateBracketCount) {
            to = std::min(to, Currency::FromWhole(detail::kUnifiedRateSchedule[i + 1].Over));
        }
        // Capping each rate at the year's top rate lets one schedule serve both the 0.35 and 0.40
        // years.
        tax += (to - from) * std::min(detail::kUnifiedRateSchedule[i].Rate, topRate);
    }
    return tax;
}

Currency CurrentLawEstateTax(const EstateAtDeath& estate, Single costOfLivingRate) {
    if (estate.Year < kUnifiedExclusionFirstYear) {
        // Both sunset flags are false, so the acts are read as in force for these years.
        return TaxActStateForYear(estate.Year, false, false).EstateTax(estate.Year, estate.TaxableEstate);
    }
    const Currency exclusion = BasicExclusionAmount(estate.Year, costOfLivingRate) + estate.ReceivedUnusedExclusion;
    // Subtracting the tax on the exclusion works as a credit: an estate equal to the exclusion
    // owes nothing before gift tax paid is counted.
    const Currency tax = TentativeTax(estate.Year, estate.TaxableEstate) - TentativeTax(estate.Year, exclusion) -
                         estate.GiftTaxPaid;
    return std::max(tax, Currency());
}

Currency UnusedExclusion(int year, Currency taxableEstate, Single costOfLivingRate) {
    if (year < kUnifiedExclusionFirstYear) return Currency();
    return std::max(BasicExclusionAmount(year, costOfLivingRate) - taxableEstate, Currency());
}

Currency CurrentLawGiftTax(int year, Currency lifetimeGifts, Currency giftTaxPaidBefore,
                           Single costOfLivingRate) {
    Currency tax;
    if (year < kUnifiedExclusionFirstYear) {
        // A negative excess gives a negative tax here, which the final max raises to 0.
        tax = GiftTaxAtTopRate(year, lifetimeGifts - TaxAct2001LifetimeGiftExclusion);
    } else {
        // A flat top rate on the excess, not the bracket schedule that TentativeTax walks.
        tax = (lifetimeGifts - BasicExclusionAmount(year, costOfLivingRate)) * UnifiedTopRate(year);
    }
    return std::max(tax - giftTaxPaidBefore, Currency());
}

AnnualGiftExclusionIndex IndexAnnualGiftExclusion(AnnualGiftExclusionIndex index, int year,
                                                  Single costOfLivingRate) {
    // Years before the base year leave the index as it is.
    if (year < index.BaseYear) return index;
    const double grown = index.Amount.ToDouble() * Growth(costOfLivingRate, year - index.BaseYear);
    Currency candidate;
    // If the grown value cannot be held as Currency, the index stays unchanged.
    if (!Currency::TryFromDouble(std::trunc(grown), candidate)) return index;
    const std::int64_t whole = candidate.Raw() / Currency::kScale;
    candidate = Currency::FromWhole(whole - whole % kAnnualExclusionRounding);
    // The base year moves only when the amount rises. Starting from 18,000 at 0.03, one year gives
    // 18,540, which lowers to 18,000 and changes nothing; two years give 19,096, which lowers to
    // 19,000 and becomes the new amount and base.
    if (candidate > index.Amount) index = {candidate, year};
    return index;
}

Currency CurrentLawAnnualGiftExclusion(int year, Single costOfLivingRate) {
    constexpr int count = detail::kAnnualExclusionYearCount;
    const detail::AnnualExclusionYear& first = detail::kAnnualExclusionYears[0];
    const detail::AnnualExclusionYear& last = detail::kAnnualExclusionYears[count - 1];
    if (year <= last.Year) {
        return Currency::FromWhole(detail::kAnnualExclusionYears[std::clamp(year - first.Year, 0, count - 1)].Amount);
    }
    AnnualGiftExclusionIndex index{Currency::FromWhole(last.Amount), last.Year};
    // Each year must be applied in turn because a raise resets the base year that later years grow
    // from.
    for (int y = last.Year + 1; y <= year; ++y) index = IndexAnnualGiftExclusion(index, y, costOfLivingRate);
    return index.Amount;
}

Single CurrentLawCapitalGainRate(Single federalTaxRate) {
    Single rate = detail::kCapitalGainSteps[0].Rate;
    for (const detail::CapitalGainStep& step : detail::kCapitalGainSteps) {
        // Takes the last step whose threshold the rate exceeds, so the steps must rise; a rate
        // equal to a threshold stays in the lower step.
        if (federalTaxRate > step.FederalRateAbove) rate = step.Rate;
    }
    return rate;
}

std::vector<CapitalGainRateStep> CurrentLawCapitalGainSteps() {
    std::vector<CapitalGainRateStep> steps;
    for (const detail::CapitalGainStep& step : detail::kCapitalGainSteps)
        steps.push_back({step.FederalRateAbove, step.Rate});
    return steps;
}

SocialSecurityThresholds SocialSecurityThresholdsFor(TaxLaw law, bool marriedFilingJointly) {
    // The acts' thresholds apply regardless of filing status.
    if (law == TaxLaw::Acts2001And2003) {
        return {SocialSecurityLowerThreshold, SocialSecurityUpperThreshold, SocialSecurityLowerShare,
                SocialSecurityUpperShare};
    }
    const detail::SocialSecurityRow& row =
        marriedFilingJointly ? detail::kSocialSecurityMarriedFilingJointly : detail::kSocialSecurityOtherwise;
    return {Currency::FromWhole(row.Base), Currency::FromWhole(row.AdjustedBase), row.BaseShare,
            row.AdjustedBaseShare};
}

Single SocialSecurityTaxedShare(const SocialSecurityThresholds& thresholds, Currency householdPayout) {
    // Strict comparisons: a payout exactly at a threshold takes the share below it.
    if (householdPayout > thresholds.Upper) return thresholds.UpperShare;
    if (householdPayout > thresholds.Lower) return thresholds.LowerShare;
    return 0.0f;
}

}  // namespace kel
