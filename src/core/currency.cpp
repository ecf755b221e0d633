/*
 * Converts Currency to and from decimal text, and truncates it to whole units. Amounts are a
 * signed 64-bit raw count of kScale parts per unit, with at most four fractional digits in text.
 */
#include "core/currency.h"

#include <cmath>
#include <limits>

#include "core/numbers.h"

namespace kel {

// Integer division truncates toward zero, so the fraction is dropped for either sign: -1.5 becomes
// -1 and 2.75 becomes 2.
Currency Currency::Fix() const { return Currency((raw_ / kScale) * kScale); }

std::string CurrencyToText(Currency c) {
    const std::int64_t raw = c.Raw();
    // Work on the magnitude as unsigned so that the most negative value has no overflow.
    const bool negative = raw < 0;
    const std::uint64_t mag = negative ? (~static_cast<std::uint64_t>(raw) + 1) : static_cast<std::uint64_t>(raw);
    std::string text = std::to_string(mag / Currency::kScale);
    std::uint64_t frac = mag % Currency::kScale;
    if (frac != 0) {
        std::string digits = std::to_string(frac);
        // The fraction is left-padded to four digits, then trailing zeros are dropped: a fraction
        // of 500 becomes "0500", then ".05".
        digits.insert(0, 4 - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        text += '.';
        text += digits;
    }
    if (negative) text.insert(0, 1, '-');
    return text;
}

bool CurrencyFromText(const std::string& text, Currency& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    std::uint64_t whole = 0;
    std::size_t wholeDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Stops before whole * 10 + 9 could exceed the unsigned maximum; the later checks against
        // INT64_MAX reject much smaller values.
        if (whole > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) return false;
        whole = whole * 10 + static_cast<unsigned>(text[i] - '0');
        ++i;
        ++wholeDigits;
    }
    std::uint64_t frac = 0;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (fracDigits == 4) return false;
            frac = frac * 10 + static_cast<unsigned>(text[i] - '0');
            ++i;
            ++fracDigits;
        }
        if (fracDigits == 0) return false;
    }
    // Rejects trailing characters and input without digits, such as "" or "-"; ".5" and "5" are
    // accepted, while "5." was refused above.
    if (i != text.size() || wholeDigits + fracDigits == 0) return false;
    for (std::size_t k = fracDigits; k < 4; ++k) frac *= 10;
    // A negative magnitude may be one larger, so INT64_MIN can be parsed; "-0" gives raw 0.
    const std::uint64_t limit = negative ? (static_cast<std::uint64_t>(INT64_MAX) + 1) : static_cast<std::uint64_t>(INT64_MAX);
    if (whole > limit / Currency::kScale) return false;
    const std::uint64_t mag = whole * Currency::kScale + frac;
    if (mag > limit) return false;
    const std::int64_t raw = negative ? static_cast<std::int64_t>(~mag + 1) : static_cast<std::int64_t>(mag);
    out = Currency::FromRaw(raw);
    return true;
}

}  // namespace kel
