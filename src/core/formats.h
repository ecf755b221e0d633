// Display formats shared by messages, entry pages, results and reports.
#pragma once

#include <cstdint>
#include <string>

#include "core/currency.h"

namespace kel {

// The whole units the money format shows: halves away from zero, on the exact amount.
std::int64_t WholeUnits(Currency c);

// "###,###,###,##0": whole units (halves away from zero), thousands separated by ",".
std::string FormatMoney(Currency c);
std::string FormatMoney(double value);

// Thousands separators on a plain run of digits with an optional leading "-".
std::string GroupThousands(const std::string& digits);

}  // namespace kel
