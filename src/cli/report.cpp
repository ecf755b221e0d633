/*
 * Builds the command-line reports of a calculated plan in three forms: aligned text tables, one
 * JSON document and a folder of CSV files. The helpers in the unnamed namespace turn the plan's
 * results and each account into ResultTable rows from the shared result tables, converting year
 * records to today's dollars when a CostOfLivingIndex is passed. PrintCalcReport, CalcReportJson
 * and WriteCalcCsv then read those same rows. An empty table stands for nothing calculated and a
 * single empty row for a calculation that posted nothing, and callers print or write each case
 * differently. CalcOutcome's ran and complete flags decide which sections appear.
 */
#include "cli/report.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "present/todays_dollars.h"
#include "cli/tax_law_option.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "engine/plan_results.h"
#include "files/file_io.h"
#include "model/registry.h"

namespace kel::cli {

namespace {

// A cell is numeric when it is non-empty and made only of digits, commas, minus signs, periods and
// asterisks, so "1,200.50", "-3" and even a lone "-" pass, while "N/A" or any letter fails.
bool IsNumericCell(const std::string& cell) {
    if (cell.empty()) return false;
    return std::all_of(cell.begin(), cell.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.' || c == '*'; });
}

// The year and five amounts as plain numbers; callers pass the record already run through Shown,
// so the values are nominal or in today's dollars as asked.
nlohmann::json YearlyJson(const YearlyDataRecord& r) {
    return {{"year", r.CurrentYear},          {"start", r.YearsStartingBalance.ToDouble()},
            {"additions", r.YearsAdditions.ToDouble()}, {"expenses", r.YearsExpenses.ToDouble()},
            {"net_payout", r.YearsNetPayout.ToDouble()}, {"end", r.YearsEndingBalance.ToDouble()}};
}

// A row's texts; an empty row reads as one empty cell.
std::vector<std::string> RowTexts(const TableRow& row) {
    // With at least one cell, an empty row still makes a line: PrintTable prints a blank line,
    // WriteCsvRows a blank CSV record, and the JSON rows list one empty string.
    std::vector<std::string> texts = CellTexts(row);
    if (texts.empty()) texts.emplace_back();
    return texts;
}

// Journal rows after the header: year, amount and event as the results windows show them.
nlohmann::json JournalJson(const ResultTable& rows) {
    nlohmann::json out = nlohmann::json::array();
    // Index 0 is the heading, so a table of one row, whether heading alone or the empty
    // placeholder, yields an empty array.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        auto cells = CellTexts(rows[i]);
        // Short rows are padded with empty strings and cells past the third dropped, so indexes 0
        // to 2 are always in range.
        cells.resize(3);
        out.push_back({{"year", cells[0]}, {"amount", cells[1]}, {"event", cells[2]}});
    }
    return out;
}

// The journal's heading and entries; a single empty row while it has none, and nothing for an
// account never calculated.
ResultTable JournalRows(const Account& account) {
    // Three states kept apart: no table when the journal never started, one empty row when it
    // started without transactions, else the full table; PrintCalcReport prints a journal only
    // above one row, so neither of the first two is printed.
    if (!account.JournalStarted()) return {};
    if (account.TransactionRecordCount <= 0) return {TableRow{}};
    return AccountJournalTable(account);
}

// The year-end table, in today's dollars when asked; a single empty row while the account posted
// no year, and nothing for an account never calculated.
ResultTable AccountRows(const Account& account, const CostOfLivingIndex* todays) {
    // A negative upper bound of the yearly data marks an account never calculated; the empty
    // result makes PrintCalcReport print "(no years)".
    if (account.UboundYearlyData() < 0) return {};
    if (account.YearEndRecordCount <= 0) return {TableRow{}};
    // Conversion works on this local list of posted years, so the account's own records are left
    // as they are.
    std::vector<YearlyDataRecord> years = YearsPosted(account);
    if (todays != nullptr)
        for (YearlyDataRecord& year : years) year = RecordInTodaysDollars(year, *todays);
    return AccountYearEndTable(IsPension(account), years);
}

// The estate graph's four totals; all 0 without a calculation.
EstateGraphTotals EstateTotalsOf(const Plan& plan, const CalcOutcome& outcome) {
    // Results kept from an earlier run still give default totals when outcome.ran is false.
    if (!outcome.ran || !plan.PlanResults) return {};
    return plan.PlanResults->EstateTotals();
}

ResultTable EstateJournalRows(Plan& plan) {
    // Unlike the estate totals, the estate journal is read whenever results exist, whatever the
    // outcome says.
    if (!plan.PlanResults) return {};
    return EstateJournalTable(*plan.PlanResults);
}

// The combined grid; in today's dollars each year is converted from its exact amounts.
ResultTable CombinedRows(Plan& plan, const CalcOutcome& outcome, const CostOfLivingIndex* todays) {
    if (!plan.PlanResults) return {};
    // A stopped run gives the "not available" table instead of partial years; with no results at
    // all the table is empty and nothing is printed under the heading.
    if (!outcome.complete) return CombinedNotAvailableTable();
    std::vector<YearlyDataRecord> years = CombinedYears(*plan.PlanResults);
    if (todays != nullptr)
        for (YearlyDataRecord& year : years) year = RecordInTodaysDollars(year, *todays);
    return CombinedTable(years);
}

YearlyDataRecord Shown(const YearlyDataRecord& r, const CostOfLivingIndex* todays) {
    return todays != nullptr ? RecordInTodaysDollars(r, *todays) : r;
}

Currency EndingEstateShown(Plan& plan, const CalcOutcome& outcome, const CostOfLivingIndex* todays) {
    // The nominal ending estate is converted as of EndingEstateYear, which falls back to an
    // earlier year when the calculation did not reach its end.
    if (todays == nullptr) return outcome.endingEstate;
    return todays->InTodaysDollars(outcome.endingEstate, EndingEstateYear(plan, outcome));
}

// A field holding a comma, quote, CR or LF is wrapped in quotes with each inner quote doubled, so
// say "hi" is written as "say ""hi"""; every row ends in CRLF.
void WriteCsvRows(std::ostream& out, const ResultTable& rows) {
    for (const TableRow& row : rows) {
        const auto cells = RowTexts(row);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out << ',';
            const std::string& c = cells[i];
            if (c.find_first_of(",\"\n\r") != std::string::npos) {
                out << '"';
                for (char ch : c) {
                    if (ch == '"') out << '"';
                    out << ch;
                }
                out << '"';
            } else {
                out << c;
            }
        }
        out << "\r\n";
    }
}

}  // namespace

std::string PlanHeading(const Plan& plan) {
    const Parameters* params = plan.Params();
    return params != nullptr && !params->Title.empty() ? params->Title : std::string("Plan");
}

// One object per message, in the order they were recorded, with the answer the host gave.
nlohmann::json MessagesJson(const std::vector<RecordedMessage>& messages) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& m : messages)
        list.push_back({{"text", m.text}, {"title", m.title}, {"buttons", m.buttons}, {"answer", m.answer}});
    return list;
}

// Two passes: the first collects every row's texts and the widest cell of each column, the second
// lays out lines; rows may differ in length and the column count follows the longest row.
void PrintTable(std::ostream& out, const ResultTable& rows) {
    std::vector<std::vector<std::string>> cells;
    std::size_t columns = 0;
    for (const TableRow& r : rows) {
        cells.push_back(RowTexts(r));
        columns = std::max(columns, cells.back().size());
    }
    std::vector<std::size_t> width(columns, 0);
    std::vector<bool> numeric(columns, true);
    // Row 0 is the heading and never decides alignment; a column stays numeric while every
    // non-empty body cell is numeric or "N/A", so a column whose body cells are all empty is
    // right-aligned too.
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            width[c] = std::max(width[c], cells[r][c].size());
            if (r > 0 && !cells[r][c].empty() && !IsNumericCell(cells[r][c]) && cells[r][c] != "N/A") numeric[c] = false;
        }
    }
    // Trailing spaces are trimmed, so an empty or padded last cell leaves no whitespace at the end
    // of a line.
    for (const auto& row : cells) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const bool last = c + 1 == row.size();
            // The width is the column's maximum, so pad is the cell's shortfall: "950" in a column
            // of width 5 gets 2 spaces.
            const std::size_t pad = width[c] - std::min(width[c], row[c].size());
            if (c) line += "  ";
            // Numeric cells pad on the left to right-align; text cells pad on the right except the
            // last cell of a row; two spaces separate columns.
            if (numeric[c]) line += std::string(pad, ' ') + row[c];
            else line += last ? row[c] : row[c] + std::string(pad, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

// Works byte by byte, so each byte of a multi-byte character becomes its own '_', and spaces and
// dots are replaced too: "My Plan.v2" gives "My_Plan_v2".
std::string FileNameFor(const std::string& title) {
    std::string name;
    for (unsigned char c : title) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += keep ? static_cast<char>(c) : '_';
    }
    // Every byte yields exactly one character, so only an empty title reaches this.
    if (name.empty()) name = "account";
    return name;
}

int EndingEstateYear(Plan& plan, const CalcOutcome& outcome) {
    // Only whether the run completed is passed on to the shared function.
    return kel::EndingEstateYear(plan, outcome.complete);
}

nlohmann::json CalcReportJson(Plan& plan, const CalcOutcome& outcome,
                              const std::vector<RecordedMessage>& messages, const CostOfLivingIndex* todays) {
    nlohmann::json j;
    const Parameters* params = plan.Params();
    // Without parameters the title is empty and the start year 0; end_year stays null unless the
    // results below set it.
    j["plan"] = {{"title", params ? params->Title : std::string()},
                 {"start_year", params ? params->PlanCalculationStartYear : 0},
                 {"end_year", nullptr}};
    j["plan"]["tax_law"] = TaxLawWord(plan);
    j["complete"] = outcome.complete;
    j["dollars"] = todays != nullptr ? "today" : "nominal";
    if (todays != nullptr) {
        j["cost_of_living"] = {{"start_year", todays->StartYear()},
                               {"rate", RoundHalfAway(static_cast<double>(todays->Rate()), 6)},
                               {"note", TodaysDollarsNote(*todays)}};
    }
    j["messages"] = MessagesJson(messages);

    nlohmann::json combined = nlohmann::json::array();
    // Index 0 of the combined data is skipped, and the loop stops at LastYearIndex or the end of
    // the data, whichever comes first; with a last index of 0 the array is empty and end_year
    // stays null.
    if (outcome.ran && plan.PlanResults) {
        const auto& data = plan.PlanResults->CombinedYearlyData();
        const int last = plan.PlanResults->LastYearIndex();
        for (int i = 1; i <= last && i < static_cast<int>(data.size()); ++i)
            combined.push_back(YearlyJson(Shown(data[i], todays)));
        if (last > 0) j["plan"]["end_year"] = data[last].CurrentYear;
    }
    j["combined"] = combined;
    j["estate_journal"] = JournalJson(EstateJournalRows(plan));
    j["ending_estate"] = EndingEstateShown(plan, outcome, todays).ToDouble();
    const EstateGraphTotals totals = EstateTotalsOf(plan, outcome);
    nlohmann::json estateTotals = nlohmann::json::object();
    // Each entry of kEstateTotalLines pairs a key with a pointer to a member of EstateGraphTotals,
    // so the keys and their order follow that list.
    for (const EstateTotalLine& line : kEstateTotalLines) estateTotals[line.key] = (totals.*line.member).ToDouble();
    j["estate_totals"] = estateTotals;

    nlohmann::json accounts = nlohmann::json::array();
    // Per account: records 1 through YearEndRecordCount, bounded by the data size, as numbers; the
    // year-end table's rows as texts; and the journal entries.
    plan.ForEachAccount([&](const Account& a) {
        nlohmann::json acct;
        acct["title"] = a.Title;
        acct["type"] = a.ObjectType;
        nlohmann::json yearly = nlohmann::json::array();
        const auto& data = a.YearlyData();
        for (int i = 1; i <= a.YearEndRecordCount && i < static_cast<int>(data.size()); ++i)
            yearly.push_back(YearlyJson(Shown(data[i], todays)));
        acct["yearly"] = yearly;
        nlohmann::json rows = nlohmann::json::array();
        for (const TableRow& r : AccountRows(a, todays)) rows.push_back(RowTexts(r));
        acct["rows"] = rows;
        acct["journal"] = JournalJson(AccountJournalTable(a));
        accounts.push_back(acct);
    });
    j["accounts"] = accounts;
    return j;
}

void PrintCalcReport(std::ostream& out, Plan& plan, const CalcOutcome& outcome,
                     const CostOfLivingIndex* todays) {
    out << PlanHeading(plan) << "\n";
    out << TaxLawLine(plan) << "\n";
    // The heading and law print first; if the engine was never called the report ends here.
    if (!outcome.ran) {
        out << "No calculations were performed.\n";
        return;
    }
    out << (outcome.complete ? "Calculation complete." : "Calculation stopped before its end.") << "\n";
    if (todays != nullptr) out << TodaysDollarsNote(*todays) << "\n";
    out << "\n" << kCombinedYearlyResultsTitle << "\n";
    // Without results only the combined heading is printed, with nothing under it.
    if (plan.PlanResults) PrintTable(out, CombinedRows(plan, outcome, todays));
    out << "\n" << kEstatePlanningResultsTitle << "\n";
    const auto estate = EstateJournalRows(plan);
    if (estate.empty()) out << "(no entries)\n";
    else PrintTable(out, estate);
    // The slices of the estate graph, under the graph's own captions, amounts aligned on the right.
    const EstateGraphTotals totals = EstateTotalsOf(plan, outcome);
    std::vector<std::pair<const char*, std::string>> slices;
    for (const EstateTotalLine& line : kEstateTotalLines)
        slices.emplace_back(line.caption, FormatMoney(totals.*line.member));
    // The width fits the longest caption plus two spaces plus its amount, so amounts end in one
    // column: captions of 10 and 14 letters with amounts of 8 and 10 characters give width 26 and
    // 8 spaces after the first caption.
    std::size_t width = 0;
    for (const auto& [caption, amount] : slices)
        width = std::max(width, std::strlen(caption) + 2 + amount.size());
    out << "\nEstate distribution\n";
    for (const auto& [caption, amount] : slices) {
        out << caption << std::string(width - std::strlen(caption) - amount.size(), ' ') << amount << "\n";
    }
    out << "\nEnding estate of the principals: " << FormatMoney(EndingEstateShown(plan, outcome, todays))
        << "\n";
    plan.ForEachAccount([&](const Account& a) {
        out << "\n" << a.Title << " (" << a.ObjectType << ")\n";
        const auto rows = AccountRows(a, todays);
        if (rows.empty()) out << "(no years)\n";
        else PrintTable(out, rows);
        const auto journal = JournalRows(a);
        // A one-row journal is the heading alone or the empty placeholder, so only journals with
        // entries are printed.
        if (journal.size() > 1) {
            out << "Journal\n";
            PrintTable(out, journal);
        }
    });
}

bool WriteCalcCsv(const std::filesystem::path& dir, Plan& plan, const CalcOutcome& outcome,
                  std::string& error, const CostOfLivingIndex* todays) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing folder is not an error, but a path that exists as a file fails the is_directory
    // check.
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "cannot create the folder " + dir.string();
        return false;
    }
    // Each table replaces its file whole, so a failed write leaves the file of the last run.
    auto write = [&](const std::string& name, const ResultTable& rows) {
        std::ostringstream text;
        WriteCsvRows(text, rows);
        return ReplaceFileContents(dir / (name + ".csv"), text.str(), &error);
    };
    // combined.csv is written only after a run with results; estate.csv is always written, and is
    // empty when there are no results, since EstateJournalRows then returns no rows.
    if (outcome.ran && plan.PlanResults && !write("combined", CombinedRows(plan, outcome, todays)))
        return false;
    if (!write("estate", EstateJournalRows(plan))) return false;
    bool ok = true;
    std::set<std::string> used;
    plan.ForEachAccount([&](const Account& a) {
        // After a failed write the remaining accounts are skipped, keeping that write's error.
        if (!ok) return;
        // Several titles may map to one file name ("A.B" and "A_B"), and a numbered name may be
        // another account's own ("A_B-2"): number a later one until its name is free. Names are
        // compared without case, as some file systems do.
        const std::string first = FileNameFor(a.Title);
        std::string base = first;
        // insert returns false for a name already used, so a second "A_B" tries "A_B-2", then
        // "A_B-3", until one is free; each suffix builds on the first name.
        for (int n = 2; !used.insert(LowerCaseTitle(base)).second; ++n) base = first + "-" + std::to_string(n);
        ok = write(base + "-yearly", AccountRows(a, todays)) && write(base + "-journal", JournalRows(a));
    });
    return ok;
}

}  // namespace kel::cli
