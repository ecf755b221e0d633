#include "rules/tax_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kel {
namespace {

// The bracket rates are single-precision values, so a tax worked out by hand is exact only to
// the nearest whole unit.
long long WholeUnits(Currency c) { return std::llround(c.ToDouble()); }

Currency Whole(long long units) { return Currency::FromWhole(units); }

struct EstateCase {
    int year;
    bool act2001Rescinded;
    long long estate;
    long long expectedTax;
};

void PrintTo(const EstateCase& c, std::ostream* os) {
    *os << c.year << (c.act2001Rescinded ? " rescinded " : " renewed ") << c.estate;
}

class EstateTaxByYear : public ::testing::TestWithParam<EstateCase> {};

// The engine sets the switch for the year, then asks for the tax.
TEST_P(EstateTaxByYear, OwesTheBracketSumsWorkedByHand) {
    const EstateCase& c = GetParam();
    const TaxActState state = TaxActStateForYear(c.year, c.act2001Rescinded, false);
    EXPECT_EQ(WholeUnits(state.EstateTax(c.year, Whole(c.estate))), c.expectedTax);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, EstateTaxByYear,
    ::testing::Values(
        // Before the 2001 act: exemption 675,000; 325,000 x 0.38 + 200,000 x 0.40.
        EstateCase{2001, false, 1'200'000, 203'500},
        // 2001 act, exemption 1,500,000 lies in the 0.42 bracket.
        EstateCase{2005, false, 2'000'000, 210'000},
        // Exemption 3,500,000 in the 0.50 bracket, lowered to the year's 0.45.
        EstateCase{2009, false, 5'000'000, 675'000},
        // 200,000 + 210,000 + 450,000 + 2,000,000 x 0.50 + 1,000,000 x 0.50 (0.55 lowered).
        EstateCase{2002, false, 6'000'000, 2'360'000},
        // Repealed from 2010 while the act is renewed, and in 2010 even when it lapses in 2011.
        EstateCase{2010, false, 5'000'000, 0}, EstateCase{2010, true, 1'200'000, 0},
        EstateCase{2040, false, 50'000'000, 0},
        // Lapsed in 2011: the old law's 1,000,000 exemption starts in the 0.40 bracket.
        EstateCase{2011, true, 1'200'000, 80'000}, EstateCase{2011, false, 1'200'000, 0}));

INSTANTIATE_TEST_SUITE_P(
    TopRateLoweredByYear, EstateTaxByYear,
    ::testing::Values(
        // 200,000 + 210,000 + 450,000 + 2,000,000 x 0.49 + 1,000,000 x 0.49.
        EstateCase{2003, false, 6'000'000, 2'330'000},
        // From 1,500,000: 210,000 + 450,000 + 2,000,000 x 0.48 + 1,000,000 x 0.48.
        EstateCase{2004, false, 6'000'000, 2'100'000},
        // From 2,000,000: 450,000 + 2,000,000 x 0.46 + 1,000,000 x 0.46.
        EstateCase{2006, false, 6'000'000, 1'830'000}, EstateCase{2008, false, 6'000'000, 1'800'000},
        // From 3,500,000: 1,500,000 x 0.45 + 1,000,000 x 0.45.
        EstateCase{2009, false, 6'000'000, 1'125'000},
        // The old law keeps 0.50 and 0.55: 200,000 + 210,000 + 450,000 + 1,000,000 + 550,000.
        EstateCase{2011, true, 6'000'000, 2'410'000}));

INSTANTIATE_TEST_SUITE_P(Bounds, EstateTaxByYear,
                         ::testing::Values(
                             // Not above the exemption owes nothing.
                             EstateCase{1998, false, 625'000, 0}, EstateCase{2004, false, 1'500'000, 0},
                             EstateCase{2011, true, 1'000'000, 0}, EstateCase{2005, false, 0, 0},
                             EstateCase{2005, false, -500'000, 0},
                             // 1998: 375,000 x 0.38 from the 625,000 exemption.
                             EstateCase{1998, false, 1'000'000, 142'500},
                             // An estate on a bracket's upper bound stays in that bracket: 500,000 x 0.40.
                             EstateCase{2011, true, 1'500'000, 200'000},
                             // 2006 under the act: 1,000,000 x 0.45 in the bracket that ends at 3,000,000.
                             EstateCase{2006, false, 3'000'000, 450'000}));

TEST(EstateTax, ReadsTheLawOfTheSwitchAsLastSet) {
    // The old law's 2004 exemption is 850,000, the act's 1,500,000.
    TaxActState state = TaxActStateForYear(2004, false, false);
    EXPECT_EQ(WholeUnits(state.EstateTax(2004, Whole(950'000))), 0);
    state.TaxAct2001NotInForce = true;
    EXPECT_EQ(WholeUnits(state.EstateTax(2004, Whole(950'000))), 38'000);  // 100,000 x 0.38
    // Under the old law 2010 is taxed like any other year.
    EXPECT_EQ(WholeUnits(state.EstateTax(2010, Whole(1'200'000))), 80'000);
}

struct ExemptionCase {
    int year;
    long long oldLaw;
    long long act2001;  // -1: no estate tax
};

TEST(EstateTaxExemption, FollowsBothSchedules) {
    const ExemptionCase cases[] = {
        {1990, 625'000, 625'000},     {1998, 625'000, 625'000},     {1999, 650'000, 650'000},
        {2000, 675'000, 675'000},     {2001, 675'000, 675'000},     {2002, 700'000, 1'000'000},
        {2003, 700'000, 1'000'000},   {2004, 850'000, 1'500'000},   {2005, 950'000, 1'500'000},
        {2006, 1'000'000, 2'000'000}, {2008, 1'000'000, 2'000'000}, {2009, 1'000'000, 3'500'000},
        {2010, 1'000'000, -1},        {2050, 1'000'000, -1},
    };
    for (const ExemptionCase& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(EstateTaxExemption(c.year, true), Whole(c.oldLaw));
        if (c.act2001 < 0) {
            EXPECT_FALSE(EstateTaxExemption(c.year, false).has_value());
        } else {
            EXPECT_EQ(EstateTaxExemption(c.year, false), Whole(c.act2001));
        }
    }
}

TEST(TaxAct2001Switch, IsOffBefore2002AndFromTheSunsetOnlyWhenRescinded) {
    struct Case {
        int year;
        bool rescinded;
        bool notInForce;
    };
    const Case cases[] = {
        {1995, false, true}, {2001, false, true},  {2001, true, true},
        {2002, true, false}, {2010, true, false},  {2011, true, true},
        {2030, true, true},  {2011, false, false}, {2030, false, false},
    };
    TaxActState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << " rescinded " << c.rescinded);
        state.SetTaxAct2001Switch(c.year, c.rescinded);
        EXPECT_EQ(state.TaxAct2001NotInForce, c.notInForce);
    }
}

TEST(CapitalGainRates, FollowThe2003ActAndItsSunset) {
    struct Case {
        int year;
        bool rescinded;
        float higher;
        float lower;
    };
    const Case cases[] = {
        {2000, false, 0.20f, 0.10f}, {2002, false, 0.20f, 0.10f}, {2003, false, 0.15f, 0.05f},
        {2007, true, 0.15f, 0.05f},  {2008, false, 0.15f, 0.0f},  {2008, true, 0.15f, 0.0f},
        {2009, false, 0.15f, 0.05f}, {2009, true, 0.20f, 0.10f},  {2035, false, 0.15f, 0.05f},
        {2035, true, 0.20f, 0.10f},
    };
    TaxActState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << " rescinded " << c.rescinded);
        state.SetCapitalGainRates(c.year, c.rescinded);
        EXPECT_FLOAT_EQ(state.CapitalGainBracketThreshold, 0.15f);
        EXPECT_FLOAT_EQ(state.HigherCapitalGainRate, c.higher);
        EXPECT_FLOAT_EQ(state.LowerCapitalGainRate, c.lower);
    }
}

TEST(CapitalGainRates, HigherRateOnlyAboveTheThreshold) {
    const TaxActState state = TaxActStateForYear(2009, false, true);  // 0.20 and 0.10
    EXPECT_FLOAT_EQ(state.CapitalGainRateForFederalRate(0.15f), 0.10f);
    EXPECT_FLOAT_EQ(state.CapitalGainRateForFederalRate(0.0f), 0.10f);
    EXPECT_FLOAT_EQ(state.CapitalGainRateForFederalRate(0.16f), 0.20f);
}

TEST(GiftTax, TopRateByYear) {
    const std::pair<int, float> cases[] = {
        {2001, 0.35f}, {2002, 0.50f}, {2003, 0.49f}, {2004, 0.48f}, {2005, 0.47f}, {2006, 0.46f},
        {2007, 0.45f}, {2008, 0.45f}, {2009, 0.45f}, {2010, 0.35f}, {2025, 0.35f}, {1990, 0.35f},
    };
    for (const auto& [year, rate] : cases) {
        SCOPED_TRACE(year);
        EXPECT_FLOAT_EQ(TopGiftTaxRate(year), rate);
    }
}

TEST(GiftTax, AtTopRateIsRoundedToCurrency) {
    EXPECT_EQ(WholeUnits(GiftTaxAtTopRate(2005, Whole(100'000))), 47'000);
    EXPECT_EQ(WholeUnits(GiftTaxAtTopRate(2012, Whole(250'000))), 87'500);
    // 1.2345 x 0.35 = 0.43207...: rounded, not truncated, to four decimals.
    EXPECT_EQ(GiftTaxAtTopRate(2012, Currency::FromRaw(12'345)), Currency::FromRaw(4'321));
    EXPECT_EQ(GiftTaxAtTopRate(2012, Currency()), Currency());
}

}  // namespace
}  // namespace kel
