/*
 * Turns text typed into entry fields into money and percentage values, and renders values back
 * into the forms the entry pages show. ParseNumber is a lenient character-by-character reader that
 * money entries build on. Percentage entries use the stricter ReadSingle, which accepts only a
 * signed decimal with an optional exponent. Both end in std::from_chars, so the process locale
 * never affects parsing. FormatPercent reverses ParsePercentEntry's fraction form, and money and
 * dates are formatted by the core format functions.
 */
#include "model/number_entry.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "core/formats.h"

namespace kel {

namespace {

// Trims only space characters; text made entirely of spaces gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The platform's ordinary conversion of text to a Single: surrounding blanks, an optional sign,
// digits with an optional decimal point, an optional exponent; nothing else.
bool ReadSingle(std::string_view text, Single& out) {
    // The sign is stripped here and applied at the end, because from_chars for floating point
    // rejects a leading '+'.
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The shape is checked before conversion. The digit count spans both sides of the point, so
    // "5." and ".5" pass but "." alone fails.
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    // An exponent needs at least one digit: "1e" is rejected, while "1e+3" is accepted.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < text.size() && IsDigit(text[j])) ++j, ++expDigits;
        if (expDigits == 0) return false;
        i = j;
    }
    // Any leftover text, such as "5%" or "5 x", rejects the whole entry.
    if (i != text.size()) return false;
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value out of float range, such as "1e50", fails here instead of producing infinity.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

}  // namespace

double ParseNumber(const std::string& input) {
    const std::string_view text = TrimBlanks(input);
    std::string number;
    bool sawDigit = false;
    bool sawPoint = false;
    bool sawMinus = false;
    bool trailingMinus = false;
    // Examples: "$1,250.75" reads 1250.75, "12-" and "(12" both read -12, "^5" reads 0.5, and "5%"
    // reads 5 with no division. A second point, "-5-", or any other character returns 0.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '(') c = '-';
        if (c == '^') c = '.';
        const bool last = i + 1 == text.size();
        if (IsDigit(c)) {
            number += c;
            sawDigit = true;
        } else if (c == '-' && number.empty()) {
            number += c;
            sawMinus = true;
        } else if (c == '.' && !sawPoint) {
            number += c;
            sawPoint = true;
        } else if (c == '-' && last && !sawMinus) {
            // A trailing minus is taken only as the last character and only without a leading one,
            // so both flags can never be true together.
            trailingMinus = true;
            sawMinus = true;
        } else if (c == '%' || c == '$' || c == ',') {
            continue;
        } else {
            return 0;
        }
    }
    // Text with no digits, such as "$" or "-", reads as 0.
    if (!sawDigit) return 0;
    double value = 0;
    std::string_view digits = number;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    // from_chars reads "5." and ".5" but not a lone sign, so the sign is handled here; it never
    // depends on the process locale.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc()) return 0;
    // The value is negated once for either form of minus sign.
    if (negative != trailingMinus) value = -value;
    return value;
}

bool ParseMoneyEntry(const std::string& text, Currency& value) {
    const double x = ParseNumber(text);
    // A zero result is accepted only for "", "0" and "$0". Other text reading 0, such as "0.0" or
    // "abc", is rejected.
    if (x == 0 && !text.empty() && text != "0" && text != "$0") return false;
    // Negative entries such as "5-" are rejected, and 1,000,000,000 itself is out of range.
    if (x < 0 || x >= 1000000000.0) return false;
    value = Currency::FromDouble(x);
    return true;
}

bool ParsePercentEntry(const std::string& text, Single& value) {
    // Checks the untrimmed first character, so only a "%" in the very first position means not
    // entered.
    if (TrimBlanks(text).empty() || (!text.empty() && text.front() == '%')) {
        value = kNotEnteredRate;
        return true;
    }
    Single result = 0;
    // Only the text before the first '%' is read. "0.5%" gives 0.005 and "16 %" gives 0.16, since
    // ReadSingle trims the space.
    const auto percentAt = text.find('%');
    if (percentAt != std::string::npos) {
        Single n = 0;
        if (!ReadSingle(std::string_view(text).substr(0, percentAt), n)) return false;
        result = n / 100.0f;
    } else if (text == "0") {
        // Only the exact text "0" takes this path; "0.0" or " 0" reach the n < 1 check and are
        // rejected.
        result = 0;
    } else {
        Single n = 0;
        if (!ReadSingle(text, n) || n < 1) return false;
        result = n / 100.0f;
    }
    // Rejects negatives such as "-5%".
    if (result < 0) return false;
    value = result;
    return true;
}

std::string PercentEntryHelpText() {
    return "is not a correct percentage entry. It may be a number from 1 to 100, such as 16 as shorthand for "
           "a 16% "
           "value. But any percentage value, such as 0.28%, or 105%, may be entered in the full percent "
           "form, such "
           "as \"0.28%\".";
}

std::string FormatPercent(Single value) {
    const Single v = value * 100.0f;
    // A value of -1, the not-entered form, shows as empty.
    if (v == -100.0f) return "";
    if (v == 0.0f) return "0%";
    std::string text;
    const double nearest = std::round(static_cast<double>(v));
    // Whole percentages come back from single precision a hair off (0.53 gives 52.999996), so the
    // whole form is taken within 0.0001 on either side of a whole number.
    if (std::fabs(static_cast<double>(v) - nearest) < 0.0001) {
        const long long whole = static_cast<long long>(RoundHalfAway(static_cast<double>(v)));
        // A value within 0.0001 of zero but not zero leaves the text empty, and the check before
        // the return turns the lone "%" into "".
        if (whole != 0) text = std::to_string(whole);
    } else {
        // The value is scaled to whole hundredths of a percent, with a half added away from zero
        // before the cast truncates. The whole part is magnitude/100 and the two decimals are
        // magnitude%100; 0.5 becomes 50, which prints "0.5%".
        const long long hundredths =
            static_cast<long long>(RoundHalfAway(static_cast<double>(v), 2) * 100.0 + (v < 0 ? -0.5 : 0.5));
        const long long magnitude = hundredths < 0 ? -hundredths : hundredths;
        // The minus sign comes from the sign of the hundredths, since the magnitude is printed
        // without it.
        text.append(hundredths < 0 ? 1 : 0, '-').append(std::to_string(magnitude / 100)).push_back('.');
        const long long cents = magnitude % 100;
        if (cents != 0) {
            text += static_cast<char>('0' + cents / 10);
            if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
        }
    }
    text += "%";
    if (text == "%" || text == ".%") return "";
    return text;
}

std::string FormatMoneyEntry(Currency value) { return FormatMoney(value); }

std::string FormatIntegerEntry(long value) { return std::to_string(value); }

// Zero stands for an unentered life expectancy and displays as 85.
std::string FormatLifeExpectancyEntry(long value) { return value == 0 ? "85" : std::to_string(value); }

std::string FormatPeriodEntry(long value) { return value == 0 ? "" : std::to_string(value); }

std::string FormatBirthDateEntry(Date value) { return FormatDateLong(value); }

}  // namespace kel
