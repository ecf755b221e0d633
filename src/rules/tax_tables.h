// Federal estate, gift and capital gain tax rules under the tax acts of 2001 and 2003.
//
// The tables are constant and shared. What changes from year to year (whether the 2001 act is in
// force, the capital gain rates) is held in a TaxActState value that the calculation owns, so
// that independent calculations never see each other's switches.
#pragma once

#include <array>
#include <optional>

#include "core/currency.h"
#include "core/numbers.h"

namespace kel {

// ---- Constants ------------------------------------------------------------------------------

inline constexpr Single EarlyWithdrawalPenaltyRate = 0.1f;
inline constexpr Currency SocialSecurityLowerThreshold = Currency::FromWhole(25'000);
inline constexpr Currency SocialSecurityUpperThreshold = Currency::FromWhole(34'000);
inline constexpr Single SocialSecurityLowerShare = 0.5f;
inline constexpr Single SocialSecurityUpperShare = 0.85f;
inline constexpr Integer GiftExclusionBaseYear = 1999;
// The annual gift exclusion in its base year, and the value AnnualGiftExclusion starts from.
inline constexpr Currency GiftExclusionBase = Currency::FromWhole(10'000);
// Last year of the 2003 act's capital gain rates when that act lapses.
inline constexpr Integer TaxAct2003SunsetYear = 2008;
// First year without the 2001 act when that act lapses.
inline constexpr Integer TaxAct2001SunsetYear = 2011;
// Lifetime tax-free gifts per giver while the 2001 act is in force.
inline constexpr Currency TaxAct2001LifetimeGiftExclusion = Currency::FromWhole(1'000'000);

// ---- Estate tax table -----------------------------------------------------------------------

struct EstateTaxBracket {
    Currency From;
    Currency To;
    Single Rate;
};

inline constexpr int kEstateTaxBracketCount = 6;

// The brackets as both laws define them. Bracket 1 starts at the year's exemption, so its lower
// bound here is only a placeholder; EstateTax rebuilds the table for the year at every use.
inline constexpr std::array<EstateTaxBracket, kEstateTaxBracketCount> kEstateTaxBrackets = {{
    {Currency::FromWhole(0), Currency::FromWhole(1'000'000), 0.38f},
    {Currency::FromWhole(1'000'000), Currency::FromWhole(1'500'000), 0.40f},
    {Currency::FromWhole(1'500'000), Currency::FromWhole(2'000'000), 0.42f},
    {Currency::FromWhole(2'000'000), Currency::FromWhole(3'000'000), 0.45f},
    {Currency::FromWhole(3'000'000), Currency::FromWhole(5'000'000), 0.50f},
    {Currency::FromWhole(5'000'000), Currency::FromWhole(9'999'999'999'999), 0.55f},
}};

// The estate tax exemption of a year under the law in force; nothing when that law levies no
// estate tax in the year (the 2001 act from 2010 on).
std::optional<Currency> EstateTaxExemption(int year, bool taxAct2001NotInForce);

// The highest estate tax rate under the 2001 act; higher bracket rates are lowered to it.
// Before 2002 the act changed no rates, so the table's own top rate is returned.
Single TaxAct2001HighestEstateTaxRate(int year);

// ---- Gift tax -------------------------------------------------------------------------------

Single TopGiftTaxRate(int year);
// amount x TopGiftTaxRate(year), rounded to Currency precision.
Currency GiftTaxAtTopRate(int year, Currency amount);

// ---- Per-year switches ----------------------------------------------------------------------

// The tax-law switches of one calculation. They hold the values of the last year for which a
// setter ran; the engine sets them for the phase's year before every phase. A default-constructed
// state has no capital gain rates yet: set it for a year (TaxActStateForYear) before reading them.
struct TaxActState {
    bool TaxAct2001NotInForce = false;
    Single CapitalGainBracketThreshold = 0.15f;
    Single HigherCapitalGainRate = 0.0f;
    Single LowerCapitalGainRate = 0.0f;

    // taxAct2001RescindedAtSunsetYear and taxAct2003RescindedAtSunsetYear are the plan's
    // Parameters of those names.
    void SetTaxAct2001Switch(int year, bool taxAct2001RescindedAtSunsetYear);
    void SetCapitalGainRates(int year, bool taxAct2003RescindedAtSunsetYear);
    // Both setters, as the engine runs them before a phase.
    void SetForYear(int year, bool taxAct2001RescindedAtSunsetYear, bool taxAct2003RescindedAtSunsetYear);

    // The long-term capital gain rate of a household: the higher rate only when its federal rate
    // is above the bracket threshold.
    Single CapitalGainRateForFederalRate(Single federalTaxRate) const;

    // Estate tax on a taxable estate under the law that TaxAct2001NotInForce says applies, so the
    // switch must have been set for the year first.
    Currency EstateTax(int year, Currency taxableEstate) const;
};

// The switches as they stand after both setters ran for `year`.
TaxActState TaxActStateForYear(int year, bool taxAct2001RescindedAtSunsetYear,
                               bool taxAct2003RescindedAtSunsetYear);

}  // namespace kel
