// Federal estate, gift, capital gain and Social Security rules of the law in force today.
//
// Pure functions over the tables generated from data/current-law/ (rules/current_law_data.h).
// Deaths and gifts before 2011 follow the 2001 act, the law in force then; from 2011 the estate
// and gift exclusion is one unified amount that a surviving spouse can add to. Years after the
// last published one grow the published amounts by the plan's entered cost-of-living rate.
#pragma once

#include <vector>

#include "core/currency.h"
#include "core/numbers.h"
#include "rules/tax_law.h"

namespace kel {

// ---- Estate and gift tax ----------------------------------------------------------------------

// First year of the unified, portable exclusion. Earlier years follow the 2001 act.
inline constexpr int kUnifiedExclusionFirstYear = 2011;

// The basic exclusion amount for a death or a gift in `year`: the published amount up to the last
// published year (the first year's amount before it). Later years raise the last published
// amount by the cost-of-living rate for each year since, and round the result once to the
// nearest multiple of 10,000 (halves up); each year starts again from the published amount.
Currency BasicExclusionAmount(int year, Single costOfLivingRate);

// The top rate of the unified rate schedule in `year` (0.35 in 2011 and 2012, 0.40 since).
double UnifiedTopRate(int year);

// Tax on an amount under the unified rate schedule as in force in `year`: the rates above the
// year's top rate are lowered to it. Each bracket's share is rounded to Currency before it is
// added. The rates are held as exact decimals, so a tax worked out by hand agrees to the cent.
Currency TentativeTax(int year, Currency amount);

struct EstateAtDeath {
    int Year = 0;
    Currency TaxableEstate;
    // The unused exclusion of a spouse who died before (UnusedExclusion at that death).
    Currency ReceivedUnusedExclusion;
    // Gift tax the deceased paid during life.
    Currency GiftTaxPaid;
};

// Estate tax: tentative tax on the taxable estate less tentative tax on the available exclusion
// (the year's basic exclusion plus the exclusion received from a spouse), less gift tax paid
// during life, never below 0. Before 2011 the 2001 act's estate tax, which counts neither.
Currency CurrentLawEstateTax(const EstateAtDeath& estate, Single costOfLivingRate);

// The exclusion a decedent leaves unused for the surviving spouse: the year's basic exclusion
// less the taxable estate, never below 0; nothing before 2011.
Currency UnusedExclusion(int year, Currency taxableEstate, Single costOfLivingRate);

// Gift tax due with a gift in `year`: the year's top rate on the giver's counted lifetime gifts
// above the year's basic exclusion, less the gift tax the giver paid before, never below 0.
// Before 2011 the 2001 act's lifetime exclusion and top gift rate take their place; the year's
// rate then applies to the whole excess, so tax paid earlier at a higher rate lowers the result
// a little against the acts' own year-by-year charge.
Currency CurrentLawGiftTax(int year, Currency lifetimeGifts, Currency giftTaxPaidBefore,
                           Single costOfLivingRate);

// ---- Annual gift exclusion ------------------------------------------------------------------

// The annual exclusion and the year its indexing counts from.
struct AnnualGiftExclusionIndex {
    Currency Amount;
    int BaseYear = 0;
};

// One year's indexing: from the base year on, the amount grown by the cost-of-living rate for
// each year since the base year, truncated to whole units and lowered to a multiple of 1,000,
// replaces the amount when it is larger, and `year` becomes the base year. It never goes down.
AnnualGiftExclusionIndex IndexAnnualGiftExclusion(AnnualGiftExclusionIndex index, int year,
                                                  Single costOfLivingRate);

// The annual gift exclusion per donee in `year`: the published amount up to the last published
// year (the first year's amount before it), then indexed year by year from the last published
// amount and year.
Currency CurrentLawAnnualGiftExclusion(int year, Single costOfLivingRate);

// ---- Income tax -------------------------------------------------------------------------------

// The long-term capital gain rate of a household from its flat federal rate. With the 2026
// brackets: 0 up to 0.12, 0.15 above that up to 0.35, 0.20 above 0.35. A federal rate is placed in
// the lowest ordinary bracket whose rate is not below it, so a rate between 0.35 and 0.37 counts
// as the 37 % bracket and takes the top rate.
Single CurrentLawCapitalGainRate(Single federalTaxRate);

// The steps of CurrentLawCapitalGainRate, lowest first: each rate applies to a federal rate above
// its step (the first step's to every rate up to the second).
struct CapitalGainRateStep {
    Single FederalRateAbove = 0;
    Single Rate = 0;
};
std::vector<CapitalGainRateStep> CurrentLawCapitalGainSteps();

// Household payout above which a share of Social Security benefits is taxed.
struct SocialSecurityThresholds {
    Currency Lower;
    Currency Upper;
    Single LowerShare = 0;
    Single UpperShare = 0;
};

// The acts use one pair of thresholds; today's law has a higher pair for married couples filing
// jointly. Neither is indexed.
SocialSecurityThresholds SocialSecurityThresholdsFor(TaxLaw law, bool marriedFilingJointly);

// The taxed share of a Social Security payment: the upper share when the household's payout is
// above the upper threshold, the lower share when above the lower one, otherwise 0.
Single SocialSecurityTaxedShare(const SocialSecurityThresholds& thresholds, Currency householdPayout);

}  // namespace kel
