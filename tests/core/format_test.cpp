/*
 * Checks the text forms for plan values. Money prints as whole units with thousands separators.
 * Single-precision numbers use a general form with up to seven significant digits. Integers are
 * 16-bit and booleans are True/False. The file also checks the two rounding modes and date serials
 * counted in days from serial 0 on 12/30/1899, with their M/D/YYYY and short-month forms. Most
 * cases convert both ways, to show that each form reads back what it writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/dates.h"
#include "core/formats.h"
#include "core/numbers.h"

namespace kel {
namespace {

TEST(MoneyFormatTest, WholeUnitsWithThousands) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {1234567.89, "1,234,568"}, {0, "0"},           {-1234.5, "-1,235"},  // halves away from zero
        {999.4999, "999"},         {999.5, "1,000"},   {100, "100"},
        {-0.4, "0"},               {123456789012.0, "123,456,789,012"},     {1000000, "1,000,000"},
    };
    // FormatMoney is called with both a Currency and a double, and the two must agree, including
    // -0.4 printing as 0 with no sign.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMoney(Currency::FromDouble(c.in)), c.out) << c.in;
        EXPECT_EQ(FormatMoney(c.in), c.out) << c.in;
    }
}

TEST(GeneralTextFormTest, Singles) {
    struct Case {
        float in;
        const char* out;
    } cases[] = {
        {0.05f, "0.05"},   {0.0f, "0"},       {-1.0f, "-1"},        {0.16f, "0.16"},
        {1.05f, "1.05"},   {0.0001f, "0.0001"}, {0.00001f, "1E-05"}, {123456789.0f, "1.234568E+08"},
        {1234567.0f, "1234567"}, {0.072500001f, "0.0725"}, {1.0f / 3.0f, "0.3333333"},
        {4.197169E-41f, "4.197169E-41"},  // subnormal: still read back
    };
    // Each expected text must parse back to a Single that prints the same text again, so nothing
    // is lost at seven digits, even for the subnormal.
    for (const auto& c : cases) {
        EXPECT_EQ(SingleToText(c.in), c.out) << c.in;
        Single back = 0;
        ASSERT_TRUE(SingleFromText(c.out, back)) << c.out;
        EXPECT_EQ(SingleToText(back), c.out);
    }
    // Rejected forms are surrounding spaces, hex, the inf and nan words, and 1E+39, which is
    // beyond the largest float.
    for (const char* bad : {"", "abc", " 1", "1 ", "0x10", "inf", "nan", "1E+39"}) {
        Single out;
        EXPECT_FALSE(SingleFromText(bad, out)) << bad;
    }
}

TEST(GeneralTextFormTest, IntegersAndBooleans) {
    EXPECT_EQ(IntegerToText(-12), "-12");
    EXPECT_EQ(BooleanToText(true), "True");
    EXPECT_EQ(BooleanToText(false), "False");
    Integer i = 0;
    EXPECT_TRUE(IntegerFromText("2026", i));
    EXPECT_EQ(i, 2026);
    EXPECT_TRUE(IntegerFromText("-32768", i));
    EXPECT_FALSE(IntegerFromText("32768", i));  // beyond 16 bits
    EXPECT_FALSE(IntegerFromText("12a", i));
    EXPECT_FALSE(IntegerFromText("", i));
    bool b = false;
    EXPECT_TRUE(BooleanFromText("True", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(BooleanFromText("true", b));
    // True converts to -1, with all bits set, rather than to 1.
    EXPECT_EQ(BoolToInteger(true), -1);
    EXPECT_EQ(BoolToInteger(false), 0);
}

TEST(RoundingTest, HalfEvenAgainstHalfAway) {
    struct Case {
        double in;
        double even;
        double away;
    } cases[] = {
        {0.5, 0, 1}, {1.5, 2, 2}, {2.5, 2, 3}, {-0.5, 0, -1}, {-1.5, -2, -2}, {-2.5, -2, -3}, {2.4999, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.in), c.even) << c.in;
        EXPECT_EQ(RoundHalfAway(c.in), c.away) << c.in;
    }
    // With a digit count given, 7.125 is exact in binary, so the tie at the third decimal rounds
    // away from zero to 7.13.
    EXPECT_DOUBLE_EQ(RoundHalfAway(7.125, 2), 7.13);
}

// Whole numbers are found by adding and taking away 2^52, so the cases sit at the edges of that.
TEST(RoundingTest, HalfEvenAtTheEdgesOfTheDoubleRange) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        double even;
    } cases[] = {
        {0.49999999999999994, 0},                     // the largest double below a half
        {4503599627370495.5, 4503599627370496.0},     // 2^52 - 0.5: a tie, to the even neighbour
        {-4503599627370495.5, -4503599627370496.0},
        {4503599627370494.5, 4503599627370494.0},
        {4503599627370497.0, 4503599627370497.0},     // 2^52 + 1: every double is whole from 2^52
        {1e300, 1e300},
        {-1e300, -1e300},
        {inf, inf},
        {-inf, -inf},
    };
    // A floor(x + 0.5) approach would give 1 for the first case, because that sum rounds up to
    // 1.0. Infinities pass through unchanged and NaN stays NaN.
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.even) << c.in;
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST(DateTest, KnownSerials) {
    struct Case {
        int y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0},    {1899, 12, 31, 1},     {1900, 1, 1, 2},     {1900, 3, 1, 61},
        {1950, 1, 1, 18264},  {2000, 2, 29, 36585},  {2026, 12, 12, 46368}, {1899, 12, 29, -1},
        {1800, 1, 1, -36522},
    };
    // Serials count only real days, so no leap day is counted in 1900: 61 is the plain day count
    // from serial 0, and days before serial 0 go negative.
    for (const auto& c : cases) {
        const Date d = Date::FromYmd(c.y, c.m, c.d);
        EXPECT_EQ(d.Serial(), c.serial) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(Date(c.serial).ToYmd(), (Ymd{c.y, c.m, c.d})) << c.serial;
    }
    // Month 13 and day 0 carry over like a calendar.
    EXPECT_EQ(Date::FromYmd(1949, 13, 1).Serial(), 18264);
    EXPECT_EQ(Date::FromYmd(1950, 1, 0).ToYmd(), (Ymd{1949, 12, 31}));
    // A time of day does not move the date.
    EXPECT_EQ(Date(18264.75).ToYmd(), (Ymd{1950, 1, 1}));
}

TEST(DateTest, TextForms) {
    EXPECT_EQ(FormatDateLong(Date::FromYmd(1950, 1, 5)), "Jan 5 1950");
    EXPECT_EQ(FormatDateLong(Date::FromYmd(1962, 11, 23)), "Nov 23 1962");
    EXPECT_EQ(DateToText(Date::FromYmd(1950, 1, 5)), "1/5/1950");
    Date back;
    ASSERT_TRUE(DateFromText("11/23/1962", back));
    EXPECT_EQ(back, Date::FromYmd(1962, 11, 23));
    ASSERT_TRUE(DateFromText("12/30/1899", back));
    EXPECT_TRUE(back.IsZero());
    // Only M/D/YYYY with a real calendar day and nothing after it is read; the long form that
    // FormatDateLong writes is not accepted as input.
    for (const char* bad : {"", "2/30/1950", "13/1/1950", "1/5/1950x", "Jan 5 1950", "1-5-1950"}) {
        EXPECT_FALSE(DateFromText(bad, back)) << bad;
    }
}

}  // namespace
}  // namespace kel
