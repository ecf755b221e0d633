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

class PLANRESULTS {
public:
    std::string ObjectType = "planresults";
    // False while a calculation builds no household results (a Monte Carlo trial): posting and the
    // estate journal then do nothing.
    bool KeepRecords = true;

    // Start of a calculation: empty arrays with room for 20 years and 20 estate rows. The year
    // index of plan year Y is Y - startYear + 1.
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

    // The combined grid: header and one row per year after a completed calculation, or the header
    // and a row of "N/A" without one. Built once per value of `calculationIsComplete`.
    const std::vector<std::string>& AllResultRows(bool calculationIsComplete);
    // The estate grid: the journal trimmed to its entries and one spare row.
    std::vector<std::string> EstateRows();
    // The graph's series, trimmed to the last year posted.
    const std::vector<std::string>& YearLabels();
    const std::vector<YearlyDataRecord>& CombinedYearlyData();

    // The estate graph's totals as the estate settlement of the calculation left them; all 0 after
    // InitializeAllResults, so that the graph, the export and the command line read one record.
    const EstateGraphTotals& EstateTotals() const { return estateTotals_; }
    void SetEstateTotals(const EstateGraphTotals& totals) { estateTotals_ = totals; }

    Integer LastYearIndex() const { return lastYearIndex_; }
    Integer EstateEntryCount() const { return estateCount_; }
    const std::vector<std::string>& EstateJournal() const { return estateJournal_; }
    // 6 once the combined rows were built.
    Integer GridColumnCount() const { return gridColumns_; }

    // The end of a calculation that ran to its end: the results windows read whether the figures
    // are complete long after the run's context is gone.
    void CalculationCompleted() { complete_ = true; }
    bool CalculationIsComplete() const { return complete_; }

private:
    void TrimGraphSeries();

    Integer startYear_ = 0;
    std::vector<std::string> yearLabels_;
    std::vector<YearlyDataRecord> combined_;
    std::vector<std::string> rows_;
    bool rowsBuilt_ = false;
    bool rowsBuiltComplete_ = false;
    Integer lastYearIndex_ = 0;
    Integer gridColumns_ = 0;
    std::vector<std::string> estateJournal_;
    Integer estateCount_ = 0;
    EstateGraphTotals estateTotals_;
    bool complete_ = false;
};

}  // namespace kel
