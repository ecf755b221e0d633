/*
 * Gives SystemClock's local date, adjusting tm_year from 1900 and tm_mon from 0.
 */
#include "core/clock.h"

#include <ctime>

namespace kel {

Date SystemClock::Today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date::FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace kel
