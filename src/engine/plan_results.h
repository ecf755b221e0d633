// The household results of one calculation: the combined yearly figures of the accounts that count
// for the household, and the estate journal.
#pragma once

#include <string>
#include <vector>

#include "core/currency.h"
#include "core/numbers.h"
#include "model/accounts.h"

namespace kel {

// The four slices of the estate graph: estate tax, what the heirs keep after tax, gifts that were
// not insurance premiums, and insurance benefits paid into trusts.
struct EstateGraphTotals {
    Currency PieChartTaxAmount;
    Currency PieChartAfterTaxAmount;
    Currency PieChartGiftAmount;
    Currency PieChartInsurancePayout;
    friend bool operator==(const EstateGraphTotals&, const EstateGraphTotals&) = default;
};

// One row of the estate journal.
struct EstateEntry {
    enum class Kind {
        Amount,     // a year, an amount and the event
        Note,       // an event without year or amount
        Heading,    // an event without an amount that heads the rows after it (year 0: none)
        Separator,  // the empty row before a heading
        Blank,      // a row left unwritten
    };
    Kind kind = Kind::Blank;
    Integer CurrentYear = 0;
    Currency Amount;
    std::string TheEvent;
    friend bool operator==(const EstateEntry&, const EstateEntry&) = default;
};

class PLANRESULTS {
public:
    std::string ObjectType = "planresults";
    // False while a calculation builds no household results (a Monte Carlo trial): posting and the
    // estate journal then do nothing.
    bool KeepRecords = true;

    // Start of a calculation: an empty estate journal and combined figures with room for 20 years.
    // The year index of plan year Y is Y - startYear + 1.
    void InitializeAllResults(Integer calculationStartYear);
    // The plan's start year may be filled in after the results were reset.
    void SetCalculationStartYear(Integer year) { startYear_ = year; }

    // Adds one account's year to the combined figures.
    void PostResultRecord(Integer CurrentYear, Currency YearsStartingBalance, Currency YearsAdditions,
                          Currency YearsExpenses, Currency YearsNetPayout, Currency YearsEndingBalance,
                          const Account* CallerObject = nullptr);

    // Appends an estate journal row. An Amount of -1 is a heading (after a separator row once the
    // journal has entries), -2 a note without year or amount.
    void LogEstateEntry(Integer CurrentYear, Currency Amount, const std::string& TheEvent);

    // The combined yearly figures, index 0 unused and i the year index, trimmed to the last year
    // posted.
    const std::vector<YearlyDataRecord>& CombinedYearlyData();

    // The estate graph's totals as the estate settlement of the calculation left them; all 0 after
    // InitializeAllResults, so that the graph, the export and the command line read one record.
    const EstateGraphTotals& EstateTotals() const { return estateTotals_; }
    void SetEstateTotals(const EstateGraphTotals& totals) { estateTotals_ = totals; }

    Integer LastYearIndex() const { return lastYearIndex_; }
    Integer EstateEntryCount() const { return estateCount_; }
    // The estate journal's rows, EstateEntryCount of them.
    const std::vector<EstateEntry>& EstateJournal() const { return estateJournal_; }

    // The end of a calculation that ran to its end: the results windows read whether the figures
    // are complete long after the run's context is gone.
    void CalculationCompleted() { complete_ = true; }
    bool CalculationIsComplete() const { return complete_; }

private:
    void TrimGraphSeries();

    // Writes the row at `count` (counted from 1), leaving rows skipped before it blank.
    void PutEstateRow(Integer count, EstateEntry entry);

    Integer startYear_ = 0;
    std::vector<YearlyDataRecord> combined_;
    Integer lastYearIndex_ = 0;
    std::vector<EstateEntry> estateJournal_;
    Integer estateCount_ = 0;
    EstateGraphTotals estateTotals_;
    bool complete_ = false;
};

}  // namespace kel
