// Rates (single precision), 16-bit integers and the not-entered markers.
#pragma once

#include <cstdint>
#include <string>

namespace kel {

using Single = float;
using Integer = std::int16_t;

// A rate or share that has not been entered, or that takes the plan-wide value, holds -1.
inline constexpr Single kNotEnteredRate = -1.0f;
inline bool IsNotEntered(Single rate) { return rate == kNotEnteredRate; }
// A year or period of 0 means not entered.
inline bool IsYearEntered(int year) { return year != 0; }

// Flags written as numbers: true is -1, false is 0.
inline constexpr Integer BoolToInteger(bool b) { return b ? Integer(-1) : Integer(0); }
inline constexpr bool IntegerToBool(long v) { return v != 0; }

// Rounds half to even to a whole number (the conversion of a real to an integer). Adding and taking
// away 2^52 leaves a whole number, rounded as the floating-point unit rounds by default: to the
// nearest, halves to even. From 2^52 on every double is whole already (and infinities and NaN go
// through unchanged). Inline: every conversion to money rounds.
inline double RoundHalfEven(double x) {
    constexpr double kTwoTo52 = 4503599627370496.0;
    if (!(x < kTwoTo52 && x > -kTwoTo52)) return x;
    return x >= 0 ? (x + kTwoTo52) - kTwoTo52 : (x - kTwoTo52) + kTwoTo52;
}
// Rounds half away from zero to the given number of decimals (the rounding of display formats).
double RoundHalfAway(double x, int decimals = 0);

// General text forms, as the plan file's text rendering and the XML export write them.
std::string SingleToText(Single v);      // "0.05", "1E-05", "1.234568E+08"
std::string DoubleToText(double v);      // as SingleToText with fifteen significant digits
std::string IntegerToText(long v);       // "-12"
std::string BooleanToText(bool v);       // "True" / "False"

// Reads the general forms back. Each returns false on text that is not wholly a value of the type.
bool SingleFromText(const std::string& text, Single& out);
bool IntegerFromText(const std::string& text, Integer& out);
bool BooleanFromText(const std::string& text, bool& out);

}  // namespace kel
