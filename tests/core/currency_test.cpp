/*
 * Checks the fixed-point Currency type, which holds an amount as a 64-bit count of ten-thousandths
 * (raw 50000 prints as 5). The cases cover conversion from double with halves rounded to even, Int
 * flooring against Fix truncation, and exact sums. They also cover products with rates taken
 * through double, overflow that throws CurrencyOverflow and leaves the target unchanged, and a
 * text form that round-trips every raw value, the two extremes included.
 */
#include "core/currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kel {
namespace {

TEST(CurrencyTest, FromDoubleRoundsHalvesToEven) {
    // Dyadic fractions make the half exact after scaling by 10,000.
    struct Case {
        double in;
        // The expected count of ten-thousandths, so 0.03125 scales to 312.5 and lands on the even
        // 312, while 1.00015625 scales to 10001.5625, which is no tie and simply rounds up.
        std::int64_t raw;
    } cases[] = {
        {0.03125, 312},      // 312.5 -> 312 (even)
        {0.09375, 938},      // 937.5 -> 938 (even)
        {-0.03125, -312},    // negatives round to even as well
        {-0.09375, -938},
        {1.00015625, 10002}, // 10001.5625 -> 10002
        {0.00004, 0},        // 0.4 of a ten-thousandth
        {0.00006, 1},
        {50000.5, 500005000},
        {-1.0, -10000},
        {0.0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency::FromDouble(c.in).Raw(), c.raw) << c.in;
    }
}

// Int rounds toward negative infinity and Fix toward zero, so the two differ only for negative
// values that are not whole: -2.7 gives -3 and -2, and -0.0001 gives -1 and 0.
TEST(CurrencyTest, IntFloorsAndFixTruncates) {
    struct Case {
        double in;
        double intWhole;
        double fixWhole;
    } cases[] = {
        {2.7, 2, 2}, {-2.7, -3, -2}, {-2.0, -2, -2}, {0.0001, 0, 0}, {-0.0001, -1, 0}, {12345.9999, 12345, 12345},
    };
    for (const auto& c : cases) {
        const Currency v = Currency::FromDouble(c.in);
        EXPECT_EQ(v.Int(), Currency::FromDouble(c.intWhole)) << c.in;
        EXPECT_EQ(v.Fix(), Currency::FromDouble(c.fixWhole)) << c.in;
    }
}

// Each 0.1 is exactly raw 1000, so ten of them add to exactly 1, where the same sum in doubles
// falls just short.
TEST(CurrencyTest, SumsAreExactWhereDoublesDrift) {
    Currency total;
    for (int i = 0; i < 10; ++i) total += Currency::FromDouble(0.1);
    EXPECT_EQ(total, Currency::FromWhole(1));
    EXPECT_EQ(Currency::FromDouble(0.3) - Currency::FromDouble(0.1), Currency::FromDouble(0.2));
}

TEST(CurrencyTest, ProductsWithRatesGoThroughDouble) {
    // 100,000 at 5 %: 5,000 exactly; 1,234.5678 at 3 % = 37.037034 -> 37.037
    EXPECT_EQ(Currency::FromWhole(100000) * 0.05, Currency::FromWhole(5000));
    // 1234.5678 times 0.03 is 37.037034, which is raw 370370.34 and rounds to 370370.
    EXPECT_EQ(Currency::FromDouble(1234.5678) * 0.03, Currency::FromRaw(370370));
    EXPECT_EQ(Currency::FromWhole(10) / 4.0, Currency::FromDouble(2.5));
}

TEST(CurrencyTest, OverflowIsDetectedNotWrapped) {
    EXPECT_THROW(Currency::Max() + Currency::FromRaw(1), CurrencyOverflow);
    EXPECT_THROW(Currency::Min() - Currency::FromRaw(1), CurrencyOverflow);
    Currency big = Currency::Max();
    EXPECT_THROW(big += Currency::FromRaw(5), CurrencyOverflow);
    EXPECT_EQ(big, Currency::Max());  // a failed sum leaves the value as it was
    EXPECT_THROW(-Currency::Min(), CurrencyOverflow);
    EXPECT_THROW(Currency::FromDouble(1e15), CurrencyOverflow);  // 1e19 ten-thousandths
    EXPECT_THROW(Currency::FromDouble(std::nan("")), CurrencyOverflow);
    // INT64_MAX / 1000 whole units is about 9.2e15, and that needs about 9.2e19 ten-thousandths,
    // which is past the int64 range.
    EXPECT_THROW(Currency::FromWhole(std::numeric_limits<std::int64_t>::max() / 1000), CurrencyOverflow);
    Currency out = Currency::FromWhole(7);
    EXPECT_FALSE(Currency::TryFromDouble(std::numeric_limits<double>::infinity(), out));
    EXPECT_EQ(out, Currency::FromWhole(7));  // untouched on failure
    // The largest whole amount a plan can hold still converts.
    EXPECT_NO_THROW(Currency::FromDouble(922337203685477.0));
}

TEST(CurrencyTest, TextFormRoundTrips) {
    struct Case {
        std::int64_t raw;
        const char* text;
    } cases[] = {
        {50000, "5"},        {125000, "12.5"},  {-1, "-0.0001"}, {0, "0"},
        {-10000, "-1"},      {12345678, "1234.5678"},
        {INT64_MAX, "922337203685477.5807"}, {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyToText(Currency::FromRaw(c.raw)), c.text);
        Currency back;
        ASSERT_TRUE(CurrencyFromText(c.text, back)) << c.text;
        EXPECT_EQ(back.Raw(), c.raw) << c.text;
    }
    // Rejected forms are empty text, a lone sign or point, a trailing point, five decimals,
    // thousands separators, a leading space, trailing letters, a doubled sign, and one
    // ten-thousandth past the largest value.
    for (const char* bad : {"", "-", "1.", "1.23456", "1,000", " 5", "5x", "922337203685477.5808", "--1", "."}) {
        Currency out;
        EXPECT_FALSE(CurrencyFromText(bad, out)) << bad;
    }
}

}  // namespace
}  // namespace kel
