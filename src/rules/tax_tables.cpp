/*
 * Implements the 2001 and 2003 acts' estate, gift and capital gain rules. EstateTaxExemption and
 * the top-rate helpers depend only on the year and whether the 2001 act is in force. TaxActState
 * must have SetForYear called, as TaxActStateForYear does, before EstateTax or
 * CapitalGainRateForFederalRate reads its fields. EstateTax copies the shared bracket table,
 * starts it at the exemption, caps its rates and sums the brackets.
 */
#include "rules/tax_tables.h"

namespace kel {

std::optional<Currency> EstateTaxExemption(int year, bool taxAct2001NotInForce) {
    // Both laws agree up to 2001.
    if (year <= 1998) return Currency::FromWhole(625'000);
    if (year == 1999) return Currency::FromWhole(650'000);
    if (year <= 2001) return Currency::FromWhole(675'000);
    if (taxAct2001NotInForce) {
        // With the act not in force, 2004 gives 850,000; in force, the same year gives 1,500,000.
        if (year <= 2003) return Currency::FromWhole(700'000);
        if (year == 2004) return Currency::FromWhole(850'000);
        if (year == 2005) return Currency::FromWhole(950'000);
        return Currency::FromWhole(1'000'000);
    }
    if (year <= 2003) return Currency::FromWhole(1'000'000);
    if (year <= 2005) return Currency::FromWhole(1'500'000);
    if (year <= 2008) return Currency::FromWhole(2'000'000);
    if (year == 2009) return Currency::FromWhole(3'500'000);
    // With the act in force after 2009 there is no exemption, and EstateTax then returns 0.
    return std::nullopt;
}

namespace {
// The 2001 act's top estate and gift tax rates of 2002 to 2006; 0.45 from 2007.
constexpr Single kTaxAct2001TopRates[] = {0.50f, 0.49f, 0.48f, 0.47f, 0.46f};
constexpr int kTaxAct2001TopRatesFirstYear = 2002;
constexpr int kTaxAct2001TopRatesLastYear = 2006;

Single TaxAct2001TopRate(int year) {
    if (year > kTaxAct2001TopRatesLastYear) return 0.45f;
    // Callers pass only years from 2002, so the index starts at 0.
    return kTaxAct2001TopRates[year - kTaxAct2001TopRatesFirstYear];
}
}  // namespace

Single TaxAct2001HighestEstateTaxRate(int year) {
    if (year < kTaxAct2001TopRatesFirstYear) return kEstateTaxBrackets.back().Rate;
    return TaxAct2001TopRate(year);
}

Single TopGiftTaxRate(int year) {
    // Outside 2002 to 2009 the gift rate is a flat 0.35.
    if (year < kTaxAct2001TopRatesFirstYear || year > 2009) return 0.35f;
    return TaxAct2001TopRate(year);
}

Currency GiftTaxAtTopRate(int year, Currency amount) {
    return amount * static_cast<double>(TopGiftTaxRate(year));
}

void TaxActState::SetTaxAct2001Switch(int year, bool taxAct2001RescindedAtSunsetYear) {
    // Before 2002 the act counts as not in force whatever the flag says; from the sunset year,
    // only the flag decides.
    TaxAct2001NotInForce = (year >= TaxAct2001SunsetYear && taxAct2001RescindedAtSunsetYear) || year < 2002;
}

void TaxActState::SetCapitalGainRates(int year, bool taxAct2003RescindedAtSunsetYear) {
    CapitalGainBracketThreshold = 0.15f;
    if ((year > TaxAct2003SunsetYear && taxAct2003RescindedAtSunsetYear) || year < 2003) {
        HigherCapitalGainRate = 0.20f;
        LowerCapitalGainRate = 0.10f;
    } else {
        HigherCapitalGainRate = 0.15f;
        // Under the 2003 act, 2008 alone has a lower rate of 0.
        LowerCapitalGainRate = year == 2008 ? 0.0f : 0.05f;
    }
}

void TaxActState::SetForYear(int year, bool taxAct2001RescindedAtSunsetYear,
                             bool taxAct2003RescindedAtSunsetYear) {
    SetTaxAct2001Switch(year, taxAct2001RescindedAtSunsetYear);
    SetCapitalGainRates(year, taxAct2003RescindedAtSunsetYear);
}

Single TaxActState::CapitalGainRateForFederalRate(Single federalTaxRate) const {
    // A federal rate of exactly 0.15 still gets the lower rate.
    return federalTaxRate > CapitalGainBracketThreshold ? HigherCapitalGainRate : LowerCapitalGainRate;
}

Currency TaxActState::EstateTax(int year, Currency taxableEstate) const {
    const std::optional<Currency> exemption = EstateTaxExemption(year, TaxAct2001NotInForce);
    if (!exemption) return Currency();
    if (taxableEstate <= *exemption) return Currency();

    // A local copy, so the shared kEstateTaxBrackets is never changed.
    auto brackets = kEstateTaxBrackets;
    brackets[0].From = *exemption;

    // The exemption may lie above bracket 1 (1,500,000 starts in bracket 3); the brackets below
    // the one that holds it take no part.
    int first = 0;
    // Searched from the top, so an exemption on a boundary lands in the higher bracket; if none
    // holds it, bracket 0 is used.
    for (int i = kEstateTaxBracketCount - 1; i >= 0; --i) {
        if (brackets[i].From <= *exemption && brackets[i].To >= *exemption) {
            first = i;
            break;
        }
    }
    brackets[first].From = *exemption;

    // Rates are capped only while the act is in force; otherwise the table's rates stand.
    if (!TaxAct2001NotInForce) {
        const Single highest = TaxAct2001HighestEstateTaxRate(year);
        for (int i = first; i < kEstateTaxBracketCount; ++i) {
            if (brackets[i].Rate > highest) brackets[i].Rate = highest;
        }
    }

    // Each bracket's share is rounded to Currency before it is added.
    Currency tax;
    for (int i = first; i < kEstateTaxBracketCount; ++i) {
        const EstateTaxBracket& b = brackets[i];
        const double rate = static_cast<double>(b.Rate);
        // The bracket that holds the estate ends the sum; the brackets above add nothing.
        if (taxableEstate <= b.To) {
            tax += (taxableEstate - b.From) * rate;
            break;
        }
        tax += (b.To - b.From) * rate;
    }
    return tax;
}

TaxActState TaxActStateForYear(int year, bool taxAct2001RescindedAtSunsetYear,
                               bool taxAct2003RescindedAtSunsetYear) {
    TaxActState state;
    state.SetForYear(year, taxAct2001RescindedAtSunsetYear, taxAct2003RescindedAtSunsetYear);
    return state;
}

}  // namespace kel
