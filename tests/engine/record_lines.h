// The engine's records as the lines a results table shows (year and amounts in whole units,
// tab-separated), so that a test states its expected figures as a reader of the table would.
#pragma once

#include <string>
#include <vector>

#include "core/formats.h"
#include "engine/plan_results.h"
#include "model/accounts.h"

namespace kel {

inline const std::string kAccountYearEndHeader =
    "Year\tStart Balance\tEarnings\tReceipts\tTax Payments\tTransfers Out\tRetiree Payout\tEnd Balance";
inline const std::string kPensionYearEndLineHeader = "Year\tIncome\tTax Payment\tRetiree Payout";

inline std::string AmountsLine(int year, std::initializer_list<Currency> amounts) {
    std::string line = std::to_string(year);
    for (Currency amount : amounts) line += "\t" + FormatMoney(amount);
    return line;
}

// The five figures of the graph, without the totals they are made of.
inline YearlyDataRecord GraphFigures(const YearlyDataRecord& r) {
    return {r.CurrentYear, r.YearsStartingBalance, r.YearsAdditions, r.YearsExpenses, r.YearsNetPayout,
            r.YearsEndingBalance};
}

// The heading, then one line per year the account posted.
inline std::vector<std::string> YearEndLines(const Account& a) {
    const bool pension = a.Kind() == AccountKind::Pension;
    std::vector<std::string> lines{pension ? kPensionYearEndLineHeader : kAccountYearEndHeader};
    for (int i = 1; i <= a.YearEndRecordCount && i < static_cast<int>(a.YearlyData().size()); ++i) {
        const YearlyDataRecord& r = a.YearlyData()[static_cast<std::size_t>(i)];
        lines.push_back(pension ? AmountsLine(r.CurrentYear, {r.YearsIncome, r.YearsTaxPayments, r.YearsNetPayout})
                                : AmountsLine(r.CurrentYear, {r.YearsStartingBalance, r.YearsIncome, r.YearsReceipts,
                                                              r.YearsTaxPayments, r.YearsTransfers, r.YearsNetPayout,
                                                              r.YearsEndingBalance}));
    }
    return lines;
}

// The years of the account's graph, "" at index 0.
inline std::vector<std::string> GraphLabels(const Account& a) {
    std::vector<std::string> labels{""};
    for (int i = 1; i <= a.YearEndRecordCount && i < static_cast<int>(a.YearlyData().size()); ++i)
        labels.push_back(std::to_string(a.YearlyData()[static_cast<std::size_t>(i)].CurrentYear));
    return labels;
}

inline std::string JournalLine(const JournalEntry& e) {
    return std::to_string(e.CurrentYear) + "\t" + (e.Amount ? FormatMoney(*e.Amount) : std::string("******")) + "\t" +
           e.TheEvent;
}

// The heading "Year", "Amount", "Event", then one line per entry.
inline std::vector<std::string> JournalLines(const Account& a) {
    std::vector<std::string> lines{"Year\tAmount\tEvent"};
    for (const JournalEntry& e : a.Journal()) lines.push_back(JournalLine(e));
    return lines;
}

inline std::string EstateLine(const EstateEntry& e) {
    switch (e.kind) {
        case EstateEntry::Kind::Amount: return AmountsLine(e.CurrentYear, {e.Amount}) + "\t" + e.TheEvent;
        case EstateEntry::Kind::Note: return " \t \t" + e.TheEvent;
        case EstateEntry::Kind::Heading:
            return (e.CurrentYear == 0 ? std::string(" ") : std::to_string(e.CurrentYear)) + "\t******\t" + e.TheEvent;
        case EstateEntry::Kind::Separator: return " \t \t ";
        case EstateEntry::Kind::Blank: return "";
    }
    return "";
}

// The estate journal's lines, without a heading.
inline std::vector<std::string> EstateLines(const PLANRESULTS& results) {
    std::vector<std::string> lines;
    for (const EstateEntry& e : results.EstateJournal()) lines.push_back(EstateLine(e));
    return lines;
}

// The combined table's lines: the heading, then the years 1 .. the last year index.
inline std::vector<std::string> CombinedLines(PLANRESULTS& results) {
    std::vector<std::string> lines{"Year\tStart Balance\tTotal Additions\tTotal Deletions\tRetiree Payout\tEnd Balance"};
    const auto& data = results.CombinedYearlyData();
    for (int i = 1; i <= results.LastYearIndex() && i < static_cast<int>(data.size()); ++i) {
        const YearlyDataRecord& r = data[static_cast<std::size_t>(i)];
        lines.push_back(AmountsLine(r.CurrentYear, {r.YearsStartingBalance, r.YearsAdditions, r.YearsExpenses,
                                                    r.YearsNetPayout, r.YearsEndingBalance}));
    }
    return lines;
}

}  // namespace kel
