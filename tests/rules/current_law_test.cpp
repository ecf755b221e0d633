#include "rules/current_law.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rules/tax_tables.h"

namespace kel {
namespace {

Currency Whole(long long units) { return Currency::FromWhole(units); }

// The acts' rates are single-precision values, so their taxes are exact only to the whole unit.
long long WholeUnits(Currency c) { return std::llround(c.ToDouble()); }

struct ExclusionCase {
    int year;
    float rate;
    long long expected;
};

void PrintTo(const ExclusionCase& c, std::ostream* os) { *os << c.year << " at " << c.rate; }

class BasicExclusion : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(BasicExclusion, IsThePublishedAmountOrFifteenMillionGrownAndRoundedOnce) {
    const ExclusionCase& c = GetParam();
    EXPECT_EQ(BasicExclusionAmount(c.year, c.rate), Whole(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    PublishedYears, BasicExclusion,
    ::testing::Values(ExclusionCase{2011, 0.03f, 5'000'000}, ExclusionCase{2018, 0.03f, 11'180'000},
                      ExclusionCase{2025, 0.10f, 13'990'000}, ExclusionCase{2026, 0.10f, 15'000'000}));

INSTANTIATE_TEST_SUITE_P(
    IndexedYears, BasicExclusion,
    ::testing::Values(
        // 15,000,000 x 1.03 = 15,450,000, a multiple of 10,000 already.
        ExclusionCase{2027, 0.03f, 15'450'000},
        // x 1.0609 = 15,913,500: 3,500 rounds down.
        ExclusionCase{2028, 0.03f, 15'910'000},
        // x 1.03^4 = 1.12550881: 16,882,632.15.
        ExclusionCase{2030, 0.03f, 16'880'000},
        // x 1.03^14 = 1.03^7 squared = 1.229873685^2 = 1.512589724: 22,688,845.87.
        ExclusionCase{2040, 0.03f, 22'690'000},
        // x 1.1025 = 16,537,500: 7,500 rounds up.
        ExclusionCase{2028, 0.05f, 16'540'000},
        // x 1.157625 = 17,364,375. Growing last year's rounded 16,540,000 instead would give
        // 17,367,000 and round to 17,370,000.
        ExclusionCase{2029, 0.05f, 17'360'000},
        // x 1.04^4 = 1.16985856: 17,547,878.40.
        ExclusionCase{2030, 0.04f, 17'550'000},
        // No inflation: the 2026 amount stays.
        ExclusionCase{2045, 0.0f, 15'000'000}));

struct TentativeCase {
    int year;
    long long amount;
    long long expected;
};

void PrintTo(const TentativeCase& c, std::ostream* os) { *os << c.year << " on " << c.amount; }

class UnifiedSchedule : public ::testing::TestWithParam<TentativeCase> {};

TEST_P(UnifiedSchedule, TaxesEachBracketAtItsRateUpToTheYearsTopRate) {
    const TentativeCase& c = GetParam();
    EXPECT_EQ(TentativeTax(c.year, Whole(c.amount)), Whole(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    WorkedByHand, UnifiedSchedule,
    ::testing::Values(
        TentativeCase{2026, 0, 0},
        // 10,000 x 0.18 = 1,800; then 5,000 x 0.20.
        TentativeCase{2026, 10'000, 1'800}, TentativeCase{2026, 15'000, 2'800},
        // The base tax of the top bracket, and 345,800 + 0.40 x 14,000,000 (the 2026 credit).
        TentativeCase{2026, 1'000'000, 345'800}, TentativeCase{2026, 15'000'000, 5'945'800},
        // 345,800 + 0.40 x 5,000,000.
        TentativeCase{2040, 6'000'000, 2'345'800},
        // 2011 and 2012 lower 0.37, 0.39 and 0.40 to 0.35: 155,800 (the tax on 500,000) + 0.35 x
        // 250,000, against 155,800 + 0.37 x 250,000 = 248,300 from 2013.
        TentativeCase{2011, 750'000, 243'300}, TentativeCase{2013, 750'000, 248'300},
        // 155,800 + 0.35 x 500,000.
        TentativeCase{2012, 1'000'000, 330'800}));

TEST(CurrentLawEstateTax, ACouplesSixMillionIn2040OwesTheOldRatesOnlyUnderTheRescindedAct) {
    // Rescinded act: exemption 1,000,000 in the 0.40 bracket. 500,000 x 0.40 + 500,000 x 0.42 +
    // 1,000,000 x 0.45 + 2,000,000 x 0.50 + 1,000,000 x 0.55 = 2,410,000.
    EXPECT_EQ(WholeUnits(TaxActStateForYear(2040, true, false).EstateTax(2040, Whole(6'000'000))), 2'410'000);
    // Today's law: at least 15,000,000 of exclusion.
    EXPECT_EQ(CurrentLawEstateTax({2040, Whole(6'000'000), Currency(), Currency()}, 0.03f), Currency());
}

TEST(CurrentLawEstateTax, TheFirstSpousesUnusedExclusionCarriesToTheSurvivor) {
    // First death in 2030 at 3 %: basic exclusion 16,880,000 (see above) less 4,000,000.
    const Currency carried = UnusedExclusion(2030, Whole(4'000'000), 0.03f);
    EXPECT_EQ(carried, Whole(12'880'000));

    // The survivor dies in 2040: basic exclusion 22,690,000, plus 12,880,000 = 35,570,000.
    EXPECT_EQ(CurrentLawEstateTax({2040, Whole(25'000'000), carried, Currency()}, 0.03f), Currency());
    // Without it: 0.40 x (25,000,000 - 22,690,000).
    EXPECT_EQ(CurrentLawEstateTax({2040, Whole(25'000'000), Currency(), Currency()}, 0.03f), Whole(924'000));
    // 0.40 x (40,000,000 - 35,570,000) = 1,772,000, less 100,000 of gift tax paid during life.
    EXPECT_EQ(CurrentLawEstateTax({2040, Whole(40'000'000), carried, Whole(100'000)}, 0.03f), Whole(1'672'000));
    // Gift tax paid beyond the estate tax gives nothing back.
    EXPECT_EQ(CurrentLawEstateTax({2040, Whole(40'000'000), carried, Whole(2'000'000)}, 0.03f), Currency());
}

TEST(CurrentLawEstateTax, EstatesAboveTheExclusionLeaveNothingUnused) {
    EXPECT_EQ(UnusedExclusion(2030, Whole(20'000'000), 0.03f), Currency());
    // No portability before 2011.
    EXPECT_EQ(UnusedExclusion(2010, Whole(1'000'000), 0.03f), Currency());
}

TEST(CurrentLawEstateTax, TheTopRateIsThirtyFivePercentIn2011And2012) {
    // 0.35 x (6,000,000 - 5,000,000); 0.35 x (6,000,000 - 5,120,000); from 2013
    // 0.40 x (6,000,000 - 5,250,000).
    EXPECT_EQ(CurrentLawEstateTax({2011, Whole(6'000'000), Currency(), Currency()}, 0.0f), Whole(350'000));
    EXPECT_EQ(CurrentLawEstateTax({2012, Whole(6'000'000), Currency(), Currency()}, 0.0f), Whole(308'000));
    EXPECT_EQ(CurrentLawEstateTax({2013, Whole(6'000'000), Currency(), Currency()}, 0.0f), Whole(300'000));
}

TEST(CurrentLawEstateTax, DeathsBefore2011FollowThe2001Act) {
    // Exemption 1,500,000 in the 0.42 bracket: 500,000 x 0.42; a received exclusion counts for nothing.
    EXPECT_EQ(WholeUnits(CurrentLawEstateTax({2005, Whole(2'000'000), Whole(1'000'000), Currency()}, 0.0f)),
              210'000);
    // The act's repeal year.
    EXPECT_EQ(CurrentLawEstateTax({2010, Whole(20'000'000), Currency(), Currency()}, 0.0f), Currency());
}

TEST(CurrentLawGiftTax, ChargesTheTopRateAboveTheExclusionLessTaxPaidBefore) {
    // 2030 at 3 %: 0.40 x (20,000,000 - 16,880,000) = 1,248,000.
    EXPECT_EQ(CurrentLawGiftTax(2030, Whole(20'000'000), Currency(), 0.03f), Whole(1'248'000));
    EXPECT_EQ(CurrentLawGiftTax(2030, Whole(20'000'000), Whole(1'000'000), 0.03f), Whole(248'000));
    EXPECT_EQ(CurrentLawGiftTax(2030, Whole(20'000'000), Whole(1'300'000), 0.03f), Currency());
    EXPECT_EQ(CurrentLawGiftTax(2030, Whole(16'000'000), Currency(), 0.03f), Currency());
    // 0.35 x (6,120,000 - 5,120,000).
    EXPECT_EQ(CurrentLawGiftTax(2012, Whole(6'120'000), Currency(), 0.03f), Whole(350'000));
    // Before 2011 the act's 1,000,000 and its top gift rate: 0.47 x 200,000 in 2005.
    EXPECT_EQ(WholeUnits(CurrentLawGiftTax(2005, Whole(1'200'000), Currency(), 0.03f)), 94'000);
}

TEST(AnnualGiftExclusion, IsThePublishedAmountThenRatchetsUpFrom19000) {
    EXPECT_EQ(CurrentLawAnnualGiftExclusion(2013, 0.03f), Whole(14'000));
    EXPECT_EQ(CurrentLawAnnualGiftExclusion(2024, 0.03f), Whole(18'000));
    EXPECT_EQ(CurrentLawAnnualGiftExclusion(2026, 0.03f), Whole(19'000));
    // 19,000 x 1.03 = 19,570 lowers to 19,000: no rise, 2026 stays the base year.
    EXPECT_EQ(CurrentLawAnnualGiftExclusion(2027, 0.03f), Whole(19'000));
    // 19,000 x 1.03^2 = 20,157.10: 20,000, and 2028 becomes the base year.
    EXPECT_EQ(CurrentLawAnnualGiftExclusion(2028, 0.03f), Whole(20'000));
    // 20,000 x 1.03 = 20,600: 20,000; 20,000 x 1.0609 = 21,218: 21,000.
    EXPECT_EQ(CurrentLawAnnualGiftExclusion(2029, 0.03f), Whole(20'000));
    EXPECT_EQ(CurrentLawAnnualGiftExclusion(2030, 0.03f), Whole(21'000));
    EXPECT_EQ(CurrentLawAnnualGiftExclusion(2060, 0.0f), Whole(19'000));
}

TEST(AnnualGiftExclusion, IndexingMatchesTheActsExampleOfAPlanStartingIn2024) {
    // From 10,000 in 1999: 10,000 x 1.03^25 = 20,937.78 in 2024: 20,000. 2025: 20,600, no rise.
    // 2026: 21,218: 21,000, the new base. 2027: 21,630, no rise. 2028: 21,000 x 1.0609 =
    // 22,278.90: 22,000.
    AnnualGiftExclusionIndex index{Whole(10'000), 1999};
    struct Step {
        int year;
        long long amount;
        int baseYear;
    };
    for (const Step& step : {Step{2024, 20'000, 2024}, Step{2025, 20'000, 2024}, Step{2026, 21'000, 2026},
                             Step{2027, 21'000, 2026}, Step{2028, 22'000, 2028}}) {
        SCOPED_TRACE(step.year);
        index = IndexAnnualGiftExclusion(index, step.year, 0.03f);
        EXPECT_EQ(index.Amount, Whole(step.amount));
        EXPECT_EQ(index.BaseYear, step.baseYear);
    }
}

TEST(CurrentLawCapitalGainRate, StepsAtTheTwelveAndThirtyFivePercentBrackets) {
    struct Case {
        float federal;
        float expected;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.10f, 0.0f}, Case{0.12f, 0.0f}, Case{0.13f, 0.15f},
                          Case{0.22f, 0.15f}, Case{0.35f, 0.15f}, Case{0.36f, 0.20f}, Case{0.37f, 0.20f},
                          Case{0.45f, 0.20f}}) {
        SCOPED_TRACE(c.federal);
        EXPECT_FLOAT_EQ(CurrentLawCapitalGainRate(c.federal), c.expected);
    }
}

TEST(SocialSecurity, MarriedCouplesFilingJointlyHaveHigherThresholdsToday) {
    const SocialSecurityThresholds acts = SocialSecurityThresholdsFor(TaxLaw::Acts2001And2003, true);
    const SocialSecurityThresholds joint = SocialSecurityThresholdsFor(TaxLaw::Current, true);
    const SocialSecurityThresholds single = SocialSecurityThresholdsFor(TaxLaw::Current, false);
    EXPECT_EQ(acts.Lower, Whole(25'000));
    EXPECT_EQ(acts.Upper, Whole(34'000));
    EXPECT_EQ(joint.Lower, Whole(32'000));
    EXPECT_EQ(joint.Upper, Whole(44'000));
    EXPECT_EQ(single.Lower, Whole(25'000));
    EXPECT_EQ(single.Upper, Whole(34'000));

    // A couple with 40,000 of payout: between today's joint thresholds, above the acts' upper one.
    EXPECT_FLOAT_EQ(SocialSecurityTaxedShare(joint, Whole(40'000)), 0.5f);
    EXPECT_FLOAT_EQ(SocialSecurityTaxedShare(acts, Whole(40'000)), 0.85f);
    EXPECT_FLOAT_EQ(SocialSecurityTaxedShare(single, Whole(40'000)), 0.85f);
    // Thresholds are "above": at the amount itself the lower share or nothing.
    EXPECT_FLOAT_EQ(SocialSecurityTaxedShare(joint, Whole(32'000)), 0.0f);
    EXPECT_FLOAT_EQ(SocialSecurityTaxedShare(joint, Whole(44'000)), 0.5f);
    EXPECT_FLOAT_EQ(SocialSecurityTaxedShare(joint, Whole(44'000) + Currency::FromRaw(1)), 0.85f);
}

}  // namespace
}  // namespace kel
