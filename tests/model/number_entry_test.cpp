/*
 * Table-driven checks of the entry parsers and display formatters: ParseNumber's tolerant reading,
 * the accept-or-refuse results of ParseMoneyEntry and ParsePercentEntry, FormatPercent, and the
 * field formatters. Each table is run in a loop, and the input text is streamed into each
 * assertion so a failing case names itself. The entry parsers must leave their output argument
 * untouched when they refuse text. The tests prove this by seeding that argument with a marker
 * value before each call.
 */
#include "model/number_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace kel {
namespace {

struct NumberCase {
    std::string text;
    double expected;
};

// ParseNumber never reports failure; text it cannot read gives 0. That covers an inner space, a
// closing parenthesis, doubled or surrounding minus signs, a second point, or a lone point or
// minus. A currency sign, commas and a percent sign are dropped, a caret is read as the decimal
// point ("5^25" gives 5.25), and a single trailing minus negates ("5-" gives -5).
TEST(ParseNumber, ReadsTolerantNumberText) {
    const NumberCase cases[] = {
        {"$1,234.50", 1234.5},
        {"12%", 12},
        {"1 000", 0},
        {"(100)", 0},
        {"(100", -100},
        {"5^25", 5.25},
        {"--5", 0},
        {"abc", 0},
        {"5-", -5},
        {"-5-", 0},
        {"1.2.3", 0},
        {".", 0},
        {"  42  ", 42},
        {"-.5", -0.5},
        {"", 0},
        {"-", 0},
        {"7.", 7},
        {"5-5", 0},
    };
    for (const auto& c : cases) {
        // The quotes make empty and blank inputs visible in a failure report.
        EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.expected) << '"' << c.text << '"';
    }
}

struct MoneyCase {
    std::string text;
    bool valid;
    std::int64_t raw;  // ten-thousandths, when valid
};

TEST(ParseMoneyEntry, AcceptsZeroToBelowOneBillion) {
    const MoneyCase cases[] = {
        {"$1,000,000", true, 1'000'000'0000},
        {"999,999,999.99", true, 999'999'999'9900},
        {"1,000,000,000", false, 0},
        {"0", true, 0},
        {"$0", true, 0},
        {"", true, 0},
        {"0.0", false, 0},
        {"0.00", false, 0},
        {"$0.00", false, 0},
        {"zero", false, 0},
        {"1 000", false, 0},
        {"-5", false, 0},
        {"1.03125", true, 1'0312},  // exact binary halves: to even at the fourth decimal
        {"1.09375", true, 1'0938},
    };
    for (const auto& c : cases) {
        // A refused entry must leave this -77 in place, which the second check expects.
        Currency value = Currency::FromRaw(-77);
        EXPECT_EQ(ParseMoneyEntry(c.text, value), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(value.Raw(), c.valid ? c.raw : -77) << '"' << c.text << '"';
    }
}

struct PercentCase {
    std::string text;
    bool valid;
    float expected;
};

// Empty, blank, percent-only and percent-first text is accepted as not entered and stores -1.
// Without a sign the number is shorthand in whole percents ("16" gives 0.16), so a fraction below
// 1 such as "0.5" is refused. With the sign, any non-negative value is accepted, exponent form
// included, but "1e39%" is refused because it lies beyond single precision.
TEST(ParsePercentEntry, FullFormShorthandAndEmpty) {
    const PercentCase cases[] = {
        {"", true, -1.0f},        {"   ", true, -1.0f},  {"%", true, -1.0f},   {"%5", true, -1.0f},
        {"1", true, 0.01f},       {"0", true, 0.0f},     {"0.99", false, 0},   {"0.5", false, 0},
        {"100%", true, 1.0f},     {"16 %", true, 0.16f}, {"16", true, 0.16f},  {"150", true, 1.5f},
        {"0.28%", true, 0.0028f}, {"105%", true, 1.05f}, {" 5%", true, 0.05f}, {"-5", false, 0},
        {"-5%", false, 0},        {"abc", false, 0},     {"5x%", false, 0},    {"1e1%", true, 0.1f},
        {" 16 ", true, 0.16f},    {"1e39%", false, 0},
    };
    for (const auto& c : cases) {
        Single value = 123.0f;
        EXPECT_EQ(ParsePercentEntry(c.text, value), c.valid) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(value, c.valid ? c.expected : 123.0f) << '"' << c.text << '"';
    }
}

// The quotient is formed in float, so the stored value equals 7.25f / 100.0f exactly.
TEST(ParsePercentEntry, DividesInSinglePrecision) {
    Single value = 0;
    ASSERT_TRUE(ParsePercentEntry("7.25%", value));
    EXPECT_EQ(value, 7.25f / 100.0f);
}

struct FormatCase {
    float value;
    std::string expected;
};

// Whole percentages print without decimals, and others print up to two decimals with trailing
// zeros dropped (0.123 gives "12.3%"). When rounding reaches a whole number, the point stays, as
// 0.12999 gives "13.%". The not-entered value -1 prints empty, and so does 0.0000005.
TEST(FormatPercent, WholeAndTwoDecimalForms) {
    const FormatCase cases[] = {
        {0.16f, "16%"},  {0.005f, "0.5%"},   {0.0725f, "7.25%"}, {0.0028f, "0.28%"},  {1.05f, "105%"},
        {-0.5f, "-50%"}, {0.12999f, "13.%"}, {0.0000005f, ""},   {-1.0f, ""},         {0.0f, "0%"},
        {0.07f, "7%"},   {1.0f, "100%"},     {0.123f, "12.3%"},  {-0.123f, "-12.3%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPercent(c.value), c.expected) << c.value;
    }
}

// Every whole percentage typed in either form shows again as that whole percentage, although many
// come back from single precision just below the whole number.
TEST(FormatPercent, WholePercentagesRoundTrip) {
    for (int p = 1; p <= 1000; ++p) {
        for (const std::string& text : {std::to_string(p), std::to_string(p) + "%"}) {
            Single value = 0;
            ASSERT_TRUE(ParsePercentEntry(text, value)) << text;
            EXPECT_EQ(FormatPercent(value), std::to_string(p) + "%") << text;
        }
    }
}

TEST(PercentEntryHelpText, IsTheFixedExplanation) {
    EXPECT_EQ(
        PercentEntryHelpText(),
        "is not a correct percentage entry. It may be a number from 1 to 100, such as 16 as shorthand for a "
        "16% "
        "value. But any percentage value, such as 0.28%, or 105%, may be entered in the full percent form, "
        "such as \"0.28%\".");
}

// Money rounds to whole units with thousands commas (1,234,567.89 gives "1,234,568"). A life
// expectancy of 0 shows 85, a period of 0 shows empty, and a birth date shows as month
// abbreviation, day and year.
TEST(EntryDisplayForms, FieldFormats) {
    EXPECT_EQ(FormatMoneyEntry(Currency::FromDouble(1234567.89)), "1,234,568");
    EXPECT_EQ(FormatMoneyEntry(Currency()), "0");
    EXPECT_EQ(FormatLifeExpectancyEntry(0), "85");
    EXPECT_EQ(FormatLifeExpectancyEntry(92), "92");
    EXPECT_EQ(FormatPeriodEntry(0), "");
    EXPECT_EQ(FormatPeriodEntry(15), "15");
    EXPECT_EQ(FormatIntegerEntry(2024), "2024");
    EXPECT_EQ(FormatBirthDateEntry(Date::FromYmd(1950, 1, 5)), "Jan 5 1950");
}

}  // namespace
}  // namespace kel
