// The result tables as every edge shows them: the results windows, the printed pages, the workbook
// and the command line all take their cells from these formatters, one per kind of row. A cell
// keeps its number beside its text, so that a table view can sort by it and a workbook can store
// it without reading the text back.
#pragma once

#include <string>
#include <vector>

#include "core/currency.h"
#include "core/numbers.h"
#include "engine/plan_results.h"
#include "model/accounts.h"
#include "montecarlo/monte_carlo.h"

namespace kel {

enum class CellKind {
    Text,      // words, or nothing
    Year,      // a plan year in plain digits
    Money,     // an amount in the money format "###,###,###,##0"
    NoAmount,  // "******": an event without an amount
    Percent,   // a probability as FormatProbability shows it
};

struct TableCell {
    std::string text;
    CellKind kind = CellKind::Text;
    // Year: the year; Money: the exact amount; Percent: the probability as a fraction.
    double value = 0;
    // Percent: the decimals the text shows.
    int decimals = 0;
    bool HasNumber() const { return kind == CellKind::Year || kind == CellKind::Money || kind == CellKind::Percent; }
    friend bool operator==(const TableCell&, const TableCell&) = default;
};

using TableRow = std::vector<TableCell>;
// Row 0 holds the headings; a row without cells is an empty row.
using ResultTable = std::vector<TableRow>;

TableCell TextCell(std::string text);
TableCell YearCell(int year);
TableCell MoneyCell(Currency amount);
// An amount held as a Single, such as a bin bound of the simulation.
TableCell MoneyCell(double amount);
TableCell ProbabilityCell(Single probability);
// The decimals FormatProbability shows: none from 10 % (and for 0), one from 1 %, two below.
int ProbabilityDecimals(Single probability);

// The percentage a probability's text shows: 5.0 for "5.0%".
double ShownPercent(Single probability);

// The texts of a row's cells.
std::vector<std::string> CellTexts(const TableRow& row);

inline const std::string kNotAvailable = "N/A";

// ---- Yearly tables ----------------------------------------------------------------------------

// "Year", "Start Balance", "Total Additions", "Total Deletions", "Retiree Payout", "End Balance".
TableRow CombinedHeadings();
// The year and its five figures.
TableRow CombinedRow(const YearlyDataRecord& year);
// The headings and one row per record.
ResultTable CombinedTable(const std::vector<YearlyDataRecord>& years);
// The household's years 1 .. the last year index.
std::vector<YearlyDataRecord> CombinedYears(PLANRESULTS& results);
// Without a completed calculation: the headings, a row of "N/A" and an empty row.
ResultTable CombinedNotAvailableTable();

// An account's year-end table: the common columns ("Year", "Start Balance", "Earnings",
// "Receipts", "Tax Payments", "Transfers Out", "Retiree Payout", "End Balance") or a pension's
// ("Year", "Income", "Tax Payment", "Retiree Payout").
TableRow AccountYearEndHeadings(bool pension);
TableRow AccountYearEndRow(const YearlyDataRecord& year, bool pension);
ResultTable AccountYearEndTable(bool pension, const std::vector<YearlyDataRecord>& years);
// The headings and a row of "N/A" in every column.
ResultTable AccountYearEndNotAvailableTable(bool pension);
// The records an account posted, one per year.
std::vector<YearlyDataRecord> YearsPosted(const Account& account);
bool IsPension(const Account& account);

// ---- Journals ---------------------------------------------------------------------------------

// "Year", "Amount", "Event".
TableRow JournalHeadings();
// The year, the amount ("******" without one) and the event.
TableRow JournalRow(const JournalEntry& entry);
// The headings and the account's entries.
ResultTable AccountJournalTable(const Account& account);
// The headings and "N/A", "N/A", "Calculation data not available. ...".
ResultTable JournalNotAvailableTable();
inline const std::string kCalculationDataNotAvailable =
    "Calculation data not available. Calculate the plan results to see data.";

// An estate journal row: an amount row as an account's; a note with blank year and amount; a
// heading with "******" (and a blank year for year 0); a separator of three blanks; a blank row
// without cells.
TableRow EstateRow(const EstateEntry& entry);
// The headings and the estate journal's rows; nothing while the journal has no rows.
ResultTable EstateJournalTable(const PLANRESULTS& results);

// ---- The simulation ---------------------------------------------------------------------------

// "Probability Is" and "That Estate Is More Than" ("That Estate Is" when every trial ended alike),
// then one row per probability: "close to 0%", the probability, "Target=" and the probability, or
// "close to 100%", beside the amount; the zero estates' share beside "Your estate is 0".
ResultTable ProbabilityTable(const MonteCarlo& results);
// "Final Estate Value", "Probability", then each bin's lower edge and probability.
ResultTable HistogramTable(const MonteCarlo& results);
// Both side by side for the grid, a blank column between: twenty rows, the table's rows (blanks
// where it is shorter) beside the bin's range ("lower - upper") and probability.
ResultTable MonteCarloGridTable(const MonteCarlo& results);
// The grid's column count.
inline constexpr int kMonteCarloGridColumns = 5;

}  // namespace kel
