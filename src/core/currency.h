// Money: a signed 64-bit count of ten-thousandths.
#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/numbers.h"

namespace kel {

// Thrown when a money value leaves the representable range. Arithmetic never wraps.
class CurrencyOverflow : public std::overflow_error {
public:
    CurrencyOverflow() : std::overflow_error("Overflow") {}
};

class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;

    // Exact constructors.
    static constexpr Currency FromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
    static constexpr Currency FromWhole(std::int64_t units) {
        std::int64_t raw = 0;
        if (__builtin_mul_overflow(units, kScale, &raw)) throw CurrencyOverflow();
        return Currency(raw);
    }
    // Rounds to the nearest ten-thousandth, halves to even. Throws CurrencyOverflow when out of range
    // or not a number.
    static Currency FromDouble(double value) {
        Currency c;
        if (!TryFromDouble(value, c)) throw CurrencyOverflow();
        return c;
    }
    // As FromDouble, but reports failure instead of throwing.
    static bool TryFromDouble(double value, Currency& out) {
        // 2^63 as a double: the first value outside the signed 64-bit range. NaN fails the test too.
        constexpr double kTwoTo63 = 9223372036854775808.0;
        const double scaled = RoundHalfEven(value * static_cast<double>(kScale));
        if (!(scaled < kTwoTo63 && scaled >= -kTwoTo63)) return false;
        out = Currency(static_cast<std::int64_t>(scaled));
        return true;
    }

    static constexpr Currency Max() { return Currency(INT64_MAX); }
    static constexpr Currency Min() { return Currency(INT64_MIN); }

    constexpr std::int64_t Raw() const { return raw_; }
    double ToDouble() const { return static_cast<double>(raw_) / kScale; }

    // Whole units toward minus infinity / toward zero.
    Currency Int() const {
        std::int64_t q = raw_ / kScale;
        if (raw_ % kScale != 0 && raw_ < 0) --q;
        return FromWhole(q);
    }
    Currency Fix() const;

    Currency operator-() const {
        if (raw_ == INT64_MIN) throw CurrencyOverflow();
        return Currency(-raw_);
    }
    // On overflow the value is left as it was.
    Currency& operator+=(Currency other) {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(raw_, other.raw_, &sum)) throw CurrencyOverflow();
        raw_ = sum;
        return *this;
    }
    Currency& operator-=(Currency other) {
        std::int64_t diff = 0;
        if (__builtin_sub_overflow(raw_, other.raw_, &diff)) throw CurrencyOverflow();
        raw_ = diff;
        return *this;
    }
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }

    // Products and quotients with rates: computed in double, converted back with FromDouble.
    friend Currency operator*(Currency a, double rate) { return FromDouble(a.ToDouble() * rate); }
    friend Currency operator*(double rate, Currency a) { return FromDouble(a.ToDouble() * rate); }
    friend Currency operator/(Currency a, double divisor) { return FromDouble(a.ToDouble() / divisor); }

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

    constexpr bool IsZero() const { return raw_ == 0; }

private:
    constexpr explicit Currency(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

// The not-entered marker of money properties (-1.0000).
inline constexpr Currency kNotEnteredMoney = Currency::FromRaw(-Currency::kScale);
inline bool IsNotEntered(Currency c) { return c == kNotEnteredMoney; }

// Plain decimal form: "-" before negatives, no separators, at most four decimals with trailing
// zeros and a bare decimal point dropped ("5", "12.5", "-0.0001").
std::string CurrencyToText(Currency c);
// Reads the plain decimal form back exactly (optional "-", digits, optional "." and up to four
// decimals). Returns false for anything else or a value out of range.
bool CurrencyFromText(const std::string& text, Currency& out);

}  // namespace kel
