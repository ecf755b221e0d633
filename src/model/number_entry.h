// Reading numbers typed into entry fields, and the forms in which entry fields show values.
#pragma once

#include <string>

#include "core/currency.h"
#include "core/dates.h"
#include "core/numbers.h"

namespace kel {

// A tolerant reader: skips "$", "," and "%", takes "(" for "-" and "^" for ".", accepts a leading
// or a trailing minus. Anything else that is not part of the number makes the result 0.
double ParseNumber(const std::string& text);

// A money entry: valid for "", "0", "$0" and for numbers from above 0 to below 1,000,000,000
// (rounded to four decimals). False, with value untouched, for anything else.
bool ParseMoneyEntry(const std::string& text, Currency& value);

// A percentage entry, as a fraction: "" or a text starting with "%" gives -1 (not entered);
// "n%" gives n/100; a bare "0" gives 0; a bare number n of 1 or more gives n/100 (so "16" is 16%).
// False, with value untouched, for anything else (negatives, bare numbers below 1, non-numbers).
bool ParsePercentEntry(const std::string& text, Single& value);

// The explanation that ends every message about a bad percentage entry.
std::string PercentEntryHelpText();

// A fraction shown as a percentage: "16%", "7.25%", "0.5%"; "" for -1 (not entered) and for
// values too small to show; "0%" for 0.
std::string FormatPercent(Single value);

// Entry-page display forms.
std::string FormatMoneyEntry(Currency value);       // "###,###,###,##0"
std::string FormatIntegerEntry(long value);         // plain decimal
std::string FormatLifeExpectancyEntry(long value);  // "###;;85": 0 shows 85
std::string FormatPeriodEntry(long value);          // "####": 0 shows nothing
std::string FormatBirthDateEntry(Date value);       // "mmm d yyyy"

}  // namespace kel
