/*
 * Converts between day serials and civil dates, and writes and reads the two text forms. FromYmd
 * first folds an out-of-range month into the year, then counts days from 1970-01-01 with
 * DaysFromCivil and shifts them to the serial epoch. Text output goes back through Date::ToYmd.
 * DateFromText relies on FromYmd carrying extra days into the next month, and detects impossible
 * dates by that round trip.
 */
#include "core/dates.h"

#include <cstdio>

namespace kel {

namespace {
// Days from 1970-01-01 to the civil date (proleptic Gregorian), and back.
long DaysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day is the last day of that year.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// Subtracting this negative offset adds 25569 days, so 1970-01-01 (day 0) becomes serial 25569.
const long kEpochOffset = detail::kSerialEpochDays;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

Date Date::FromYmd(int year, int month, int day) {
    // Normalise the month first, then let the day count carry over.
    long y = year + (month - 1) / 12;
    // Division truncates toward zero, so month 0 gives y = year and m = -1, which becomes December
    // of year - 1; month 13 gives January of year + 1.
    int m = (month - 1) % 12;
    if (m < 0) {
        m += 12;
        --y;
    }
    // Adding day - 1 to the first of the month lets day 0 land on the last day of the previous
    // month.
    const long days = DaysFromCivil(y, static_cast<unsigned>(m + 1), 1) + (day - 1);
    return Date(static_cast<double>(days - kEpochOffset));
}

std::string FormatDateLong(Date d) {
    const Ymd ymd = d.ToYmd();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %d %04d", kMonths[ymd.month - 1], ymd.day, ymd.year);
    return buf;
}

std::string DateToText(Date d) {
    const Ymd ymd = d.ToYmd();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d", ymd.month, ymd.day, ymd.year);
    return buf;
}

bool DateFromText(const std::string& text, Date& out) {
    int m = 0, d = 0, y = 0;
    char tail = 0;
    // The trailing %c is filled only when something follows the year, which makes the count 4, so
    // only text ending at the year is accepted.
    if (std::sscanf(text.c_str(), "%d/%d/%d%c", &m, &d, &y, &tail) != 3) return false;
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 100 || y > 9999) return false;
    const Date candidate = Date::FromYmd(y, m, d);
    if (!(candidate.ToYmd() == Ymd{y, m, d})) return false;  // 31 April and the like
    out = candidate;
    return true;
}

}  // namespace kel
