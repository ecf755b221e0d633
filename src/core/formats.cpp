/*
 * Formats money and plain numbers as whole units with comma thousands separators. Currency amounts
 * are rounded on their exact integer, and doubles through RoundHalfAway and printf. Both results
 * go through GroupThousands.
 */
#include "core/formats.h"

#include <cmath>
#include <cstdio>

#include "core/numbers.h"

namespace kel {

std::string GroupThousands(const std::string& digits) {
    const bool negative = !digits.empty() && digits[0] == '-';
    const std::string body = negative ? digits.substr(1) : digits;
    std::string out;
    out.reserve(body.size() + body.size() / 3 + 1);
    // lead is the number of digits before the first comma: for "1234567" it is 1, giving
    // "1,234,567".
    const std::size_t lead = body.size() % 3 == 0 ? 3 : body.size() % 3;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (i != 0 && (i - lead) % 3 == 0 && i >= lead) out += ',';
        out += body[i];
    }
    return negative ? "-" + out : out;
}

std::int64_t WholeUnits(Currency c) {
    // Computed on the exact integer.
    const std::int64_t raw = c.Raw();
    const bool negative = raw < 0;
    // The magnitude is negated in unsigned arithmetic, so Currency::Min has a magnitude without
    // signed overflow.
    const std::uint64_t mag = negative ? (~static_cast<std::uint64_t>(raw) + 1) : static_cast<std::uint64_t>(raw);
    std::uint64_t units = mag / Currency::kScale;
    // A remainder of at least half a unit rounds the magnitude up: raw 25000 gives 3, and raw
    // -25000 gives -3.
    if (mag % Currency::kScale >= Currency::kScale / 2) ++units;
    return negative ? -static_cast<std::int64_t>(units) : static_cast<std::int64_t>(units);
}

std::string FormatMoney(Currency c) { return GroupThousands(std::to_string(WholeUnits(c))); }

std::string FormatMoney(double value) {
    const double r = RoundHalfAway(value, 0);
    char buf[64];
    // -0.0 compares equal to 0.0, so a negative amount that rounds to zero prints "0" rather than
    // "-0".
    std::snprintf(buf, sizeof buf, "%.0f", r == 0.0 ? 0.0 : r);
    return GroupThousands(buf);
}

}  // namespace kel
