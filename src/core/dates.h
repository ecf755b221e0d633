// Dates as day serials: days since 30 December 1899, held in a double as plan files store them.
#pragma once

#include <string>

namespace kel {

struct Ymd {
    int year = 1899;
    int month = 12;
    int day = 30;
    friend bool operator==(const Ymd&, const Ymd&) = default;
};

namespace detail {
// The civil date (proleptic Gregorian) of a count of days from 1970-01-01.
constexpr Ymd CivilFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}
// 30 December 1899 counted from 1970-01-01.
inline constexpr long kSerialEpochDays = -25569;
}  // namespace detail

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double serial) : serial_(serial) {}
    // Month and day out of their ranges carry over as a calendar would (month 13 is January of the
    // next year, day 0 the last day of the previous month).
    static Date FromYmd(int year, int month, int day);

    constexpr double Serial() const { return serial_; }
    // The zero date (30 December 1899) stands for "no date entered".
    constexpr bool IsZero() const { return serial_ == 0.0; }

    // Inline: the engine asks for birth years many times a plan year.
    Ymd ToYmd() const {
        // Whole days only (rounded down); a time of day never moves the date.
        long days = static_cast<long>(serial_);
        if (static_cast<double>(days) > serial_) --days;
        return detail::CivilFromDays(days + detail::kSerialEpochDays);
    }
    int Year() const { return ToYmd().year; }
    int Month() const { return ToYmd().month; }
    int Day() const { return ToYmd().day; }

    friend constexpr bool operator==(Date, Date) = default;
    friend constexpr auto operator<=>(Date a, Date b) { return a.serial_ <=> b.serial_; }

private:
    double serial_ = 0.0;
};

// "Jan 5 1950"
std::string FormatDateLong(Date d);
// The short form used in the plan file's text rendering and the XML export: "1/5/1950".
std::string DateToText(Date d);
// Reads the short form "m/d/yyyy" back. False for anything else or an impossible date.
bool DateFromText(const std::string& text, Date& out);

}  // namespace kel
