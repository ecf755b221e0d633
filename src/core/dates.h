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

    Ymd ToYmd() const;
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
