#include "core/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kel {

double RoundHalfAway(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    const double r = std::floor(std::fabs(scaled) + 0.5);
    return std::copysign(r, scaled) / scale;
}

namespace {
// The general form: up to `digits` significant digits, no trailing zeros, exponent form
// ("1E-05", "1.234568E+08") when the decimal exponent is below -4 or at least `digits`.
std::string GeneralForm(double v, int digits) {
    if (v == 0.0) return "0";
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", digits - 1, v);
    // buf: [-]d.ddddddE[+-]xx ; read the exponent after rounding to `digits` digits.
    std::string s(buf);
    const auto epos = s.find('E');
    const int exp10 = std::atoi(s.c_str() + epos + 1);
    if (exp10 < -4 || exp10 >= digits) {
        std::string mant = s.substr(0, epos);
        if (mant.find('.') != std::string::npos) {
            while (mant.back() == '0') mant.pop_back();
            if (mant.back() == '.') mant.pop_back();
        }
        char ebuf[16];
        std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
        return mant + ebuf;
    }
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exp10), v);
    std::string f(buf);
    if (f.find('.') != std::string::npos) {
        while (f.back() == '0') f.pop_back();
        if (f.back() == '.') f.pop_back();
    }
    if (f == "-0") f = "0";
    return f;
}
}  // namespace

std::string SingleToText(Single v) { return GeneralForm(static_cast<double>(v), 7); }
std::string DoubleToText(double v) { return GeneralForm(v, 15); }
std::string IntegerToText(long v) { return std::to_string(v); }
std::string BooleanToText(bool v) { return v ? "True" : "False"; }

bool SingleFromText(const std::string& text, Single& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(begin, &end);
    // Underflow to a subnormal value is still a value; only overflow is refused.
    if (end != begin + text.size() || !std::isfinite(v) || (errno == ERANGE && std::fabs(v) == HUGE_VALF)) return false;
    // strtof accepts leading blanks, hex and "inf"; the general form never has them.
    const char c0 = text[0];
    if (!(c0 == '-' || c0 == '.' || (c0 >= '0' && c0 <= '9'))) return false;
    if (text.find_first_of("xXnN") != std::string::npos) return false;
    out = v;
    return true;
}

bool IntegerFromText(const std::string& text, Integer& out) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end != begin + text.size() || errno == ERANGE) return false;
    if (!(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
    if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max()) return false;
    out = static_cast<Integer>(v);
    return true;
}

bool BooleanFromText(const std::string& text, bool& out) {
    if (text == "True") {
        out = true;
        return true;
    }
    if (text == "False") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace kel
