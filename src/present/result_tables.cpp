/*
 * Builds every result table as rows of cells, each cell holding its shown text, its kind, its
 * number and, for probabilities, the decimals it shows. The yearly tables take one row per record,
 * either from the household's combined data or from the records an account posted. The journal
 * tables take their rows from an account's entries or from the estate journal. The simulation
 * tables take theirs from the probability table and the histogram, and the grid joins the two side
 * by side. Each table puts its heading row at index 0, and the not-available tables take the place
 * of the data rows.
 */
#include "present/result_tables.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "core/formats.h"

namespace kel {

// ---- Cells ------------------------------------------------------------------------------------

TableCell TextCell(std::string text) { return {std::move(text), CellKind::Text, 0, 0}; }

TableCell YearCell(int year) { return {std::to_string(year), CellKind::Year, static_cast<double>(year), 0}; }

// The value comes from the amount itself, not from the formatted text, so sorting and storing use
// the exact number.
TableCell MoneyCell(Currency amount) { return {FormatMoney(amount), CellKind::Money, amount.ToDouble(), 0}; }

TableCell MoneyCell(double amount) { return {FormatMoney(amount), CellKind::Money, amount, 0}; }

// The checks run from the highest threshold down. For example, 0.25 gives 0 decimals, 0.05 gives 1
// and 0.005 gives 2; zero or a negative value falls through to 0.
int ProbabilityDecimals(Single probability) {
    if (probability >= 0.1f) return 0;
    if (probability >= 0.01f) return 1;
    if (probability > 0) return 2;
    return 0;
}

TableCell ProbabilityCell(Single probability) {
    return {FormatProbability(probability), CellKind::Percent, static_cast<double>(probability),
            ProbabilityDecimals(probability)};
}

double ShownPercent(Single probability) {
    return RoundHalfAway(static_cast<double>(probability) * 100.0, ProbabilityDecimals(probability));
}

std::vector<std::string> CellTexts(const TableRow& row) {
    std::vector<std::string> texts;
    texts.reserve(row.size());
    for (const TableCell& cell : row) texts.push_back(cell.text);
    return texts;
}

namespace {

// Heading cells are Text cells, so HasNumber is false for them and a sort never treats a heading
// as a number.
TableRow Headings(std::initializer_list<const char*> captions) {
    TableRow row;
    for (const char* caption : captions) row.push_back(TextCell(caption));
    return row;
}

TableRow Repeated(const std::string& text, std::size_t columns) { return TableRow(columns, TextCell(text)); }

// The year comes first, then each amount in the order listed, so each caller's order must match
// its headings.
TableRow MoneyRow(int year, std::initializer_list<Currency> amounts) {
    TableRow row{YearCell(year)};
    for (Currency amount : amounts) row.push_back(MoneyCell(amount));
    return row;
}

}  // namespace

// ---- Yearly tables ----------------------------------------------------------------------------

TableRow CombinedHeadings() {
    return Headings({"Year", "Start Balance", "Total Additions", "Total Deletions", "Retiree Payout", "End Balance"});
}

TableRow CombinedRow(const YearlyDataRecord& r) {
    // YearsExpenses sits under "Total Deletions", so this order must stay in step with
    // CombinedHeadings.
    return MoneyRow(r.CurrentYear, {r.YearsStartingBalance, r.YearsAdditions, r.YearsExpenses, r.YearsNetPayout,
                                    r.YearsEndingBalance});
}

ResultTable CombinedTable(const std::vector<YearlyDataRecord>& years) {
    ResultTable table{CombinedHeadings()};
    for (const YearlyDataRecord& year : years) table.push_back(CombinedRow(year));
    return table;
}

// Index 0 is skipped. Indices past the stored data give default records, so there is always one
// row per year up to LastYearIndex. For example, a last index of 30 with 20 records gives 19 real
// rows and 11 default ones; a last index of 0 or less gives no rows.
std::vector<YearlyDataRecord> CombinedYears(PLANRESULTS& results) {
    const auto& all = results.CombinedYearlyData();
    std::vector<YearlyDataRecord> years;
    for (int i = 1; i <= results.LastYearIndex(); ++i)
        years.push_back(i < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(i)] : YearlyDataRecord{});
    return years;
}

// The third element, a row without cells, is the empty row.
ResultTable CombinedNotAvailableTable() { return {CombinedHeadings(), Repeated(kNotAvailable, 6), TableRow{}}; }

TableRow AccountYearEndHeadings(bool pension) {
    if (pension) return Headings({"Year", "Income", "Tax Payment", "Retiree Payout"});
    return Headings({"Year", "Start Balance", "Earnings", "Receipts", "Tax Payments", "Transfers Out",
                     "Retiree Payout", "End Balance"});
}

// YearsIncome falls under "Income" for a pension and under "Earnings" otherwise.
TableRow AccountYearEndRow(const YearlyDataRecord& r, bool pension) {
    if (pension) return MoneyRow(r.CurrentYear, {r.YearsIncome, r.YearsTaxPayments, r.YearsNetPayout});
    return MoneyRow(r.CurrentYear, {r.YearsStartingBalance, r.YearsIncome, r.YearsReceipts, r.YearsTaxPayments,
                                    r.YearsTransfers, r.YearsNetPayout, r.YearsEndingBalance});
}

ResultTable AccountYearEndTable(bool pension, const std::vector<YearlyDataRecord>& years) {
    ResultTable table{AccountYearEndHeadings(pension)};
    for (const YearlyDataRecord& year : years) table.push_back(AccountYearEndRow(year, pension));
    return table;
}

ResultTable AccountYearEndNotAvailableTable(bool pension) {
    return {AccountYearEndHeadings(pension), Repeated(kNotAvailable, pension ? 4 : 8)};
}

// Takes records 1 through YearEndRecordCount, capped by what is stored, and treats a negative
// count as 0. For example, a count of 3 with 10 stored records gives n = 4 and returns records 1
// to 3.
std::vector<YearlyDataRecord> YearsPosted(const Account& account) {
    const auto& all = account.YearlyData();
    const std::size_t n =
        std::min(all.size(), static_cast<std::size_t>(std::max<int>(0, account.YearEndRecordCount)) + 1);
    if (n <= 1) return {};
    return {all.begin() + 1, all.begin() + static_cast<std::ptrdiff_t>(n)};
}

bool IsPension(const Account& account) { return account.Kind() == AccountKind::Pension; }

// ---- Journals ---------------------------------------------------------------------------------

TableRow JournalHeadings() { return Headings({"Year", "Amount", "Event"}); }

namespace {

TableCell NoAmountCell() { return {"******", CellKind::NoAmount, 0, 0}; }

}  // namespace

// An entry whose Amount holds no value shows "******" in place of an amount.
TableRow JournalRow(const JournalEntry& entry) {
    return {YearCell(entry.CurrentYear), entry.Amount ? MoneyCell(*entry.Amount) : NoAmountCell(),
            TextCell(entry.TheEvent)};
}

// Only the first TransactionRecordCount entries are shown, capped at the journal's size; a
// negative count shows none.
ResultTable AccountJournalTable(const Account& account) {
    ResultTable table{JournalHeadings()};
    const auto& journal = account.Journal();
    const std::size_t n =
        std::min(journal.size(), static_cast<std::size_t>(std::max<int>(0, account.TransactionRecordCount)));
    for (std::size_t i = 0; i < n; ++i) table.push_back(JournalRow(journal[i]));
    return table;
}

ResultTable JournalNotAvailableTable() {
    return {JournalHeadings(), {TextCell(kNotAvailable), TextCell(kNotAvailable), TextCell(kCalculationDataNotAvailable)}};
}

TableRow EstateRow(const EstateEntry& entry) {
    // The blank is a single space, not empty text, so these rows still have three cells, unlike
    // the Blank kind.
    const TableCell blank = TextCell(" ");
    switch (entry.kind) {
        case EstateEntry::Kind::Amount:
            return {YearCell(entry.CurrentYear), MoneyCell(entry.Amount), TextCell(entry.TheEvent)};
        case EstateEntry::Kind::Note: return {blank, blank, TextCell(entry.TheEvent)};
        case EstateEntry::Kind::Heading:
            return {entry.CurrentYear == 0 ? blank : YearCell(entry.CurrentYear), NoAmountCell(),
                    TextCell(entry.TheEvent)};
        case EstateEntry::Kind::Separator: return {blank, blank, blank};
        case EstateEntry::Kind::Blank: return {};
    }
    // Reached only for a kind value outside the listed ones.
    return {};
}

ResultTable EstateJournalTable(const PLANRESULTS& results) {
    const auto& journal = results.EstateJournal();
    // Returns no rows at all, not even headings, when either the count or the journal is empty.
    if (results.EstateEntryCount() <= 0 || journal.empty()) return {};
    ResultTable table{JournalHeadings()};
    for (const EstateEntry& entry : journal) table.push_back(EstateRow(entry));
    return table;
}

// ---- The simulation ---------------------------------------------------------------------------

namespace {

// Only ZeroEstates puts the probability first and text second. Target shows its probability as
// text, so that cell carries no number.
TableRow ProbabilityTableRow(const ProbabilityRow& row) {
    using Kind = ProbabilityRow::Kind;
    switch (row.kind) {
        case Kind::CloseToNone: return {TextCell("close to 0%"), MoneyCell(row.estate)};
        case Kind::Share: return {ProbabilityCell(row.probability), MoneyCell(row.estate)};
        case Kind::Target: return {TextCell("Target=" + FormatProbability(row.probability)), MoneyCell(row.estate)};
        case Kind::CloseToAll: return {TextCell("close to 100%"), MoneyCell(row.estate)};
        case Kind::ZeroEstates: return {ProbabilityCell(row.probability), TextCell("Your estate is 0")};
    }
    return {};
}

}  // namespace

ResultTable ProbabilityTable(const MonteCarlo& results) {
    if (results.ProbabilityTable().empty()) return {};
    ResultTable table{Headings({"Probability Is", results.AllTrialsEqual() ? "That Estate Is" : "That Estate Is More Than"})};
    for (const ProbabilityRow& row : results.ProbabilityTable()) table.push_back(ProbabilityTableRow(row));
    return table;
}

ResultTable HistogramTable(const MonteCarlo& results) {
    if (results.Histogram().empty()) return {};
    ResultTable table{Headings({"Final Estate Value", "Probability"})};
    for (const HistogramBin& bin : results.Histogram())
        table.push_back({MoneyCell(bin.lower), ProbabilityCell(bin.probability)});
    return table;
}

// Returns nothing unless both tables have rows. The grid has exactly as many rows as the histogram
// table, so probability rows past it are dropped. For example, with 3 bins and 5 probability rows,
// grid rows 1 to 3 take probability rows 1 to 3. The ranges are built from the bins themselves,
// using each bin's upper edge, which the histogram table leaves out.
ResultTable MonteCarloGridTable(const MonteCarlo& results) {
    const ResultTable probability = ProbabilityTable(results);
    const ResultTable histogram = HistogramTable(results);
    if (probability.empty() || histogram.empty()) return {};
    ResultTable grid;
    // Takes the left row by value, so appending the empty separator cell and the right cells
    // leaves the source tables unchanged.
    auto join = [](TableRow left, const TableRow& right) {
        left.push_back(TextCell(""));
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    grid.push_back(join(probability[0], histogram[0]));
    const auto& bins = results.Histogram();
    for (std::size_t j = 1; j < histogram.size(); ++j) {
        const HistogramBin& bin = bins[j - 1];
        // Two empty cells stand in for a missing probability row, so the range and probability
        // stay in the last two of the five columns.
        const TableRow table = j < probability.size() ? probability[j] : TableRow{TextCell(""), TextCell("")};
        const TableRow range{TextCell(FormatMoney(bin.lower) + " - " + FormatMoney(bin.upper)),
                             ProbabilityCell(bin.probability)};
        grid.push_back(join(table, range));
    }
    return grid;
}

}  // namespace kel
