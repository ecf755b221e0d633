#include "cli/dollars.h"

#include <cstdlib>

#include "cli/report.h"
#include "core/formats.h"
#include "model/number_entry.h"

namespace kel::cli {

namespace {

// A cell in the money format ("-1,234"): whole units, thousands separated by commas.
bool ParseMoneyCell(const std::string& cell, Currency& out) {
    std::string digits;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c == '-' && i == 0) {
            digits += c;
        } else if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != ',' || i == 0) {
            return false;
        }
    }
    if (digits.empty() || digits == "-" || digits.size() > 16) return false;
    out = Currency::FromWhole(std::strtoll(digits.c_str(), nullptr, 10));
    return true;
}

bool ParseYear(const std::string& cell, int& year) {
    if (cell.empty() || cell.size() > 5) return false;
    for (char c : cell)
        if (c < '0' || c > '9') return false;
    year = std::atoi(cell.c_str());
    return true;
}

}  // namespace

CostOfLivingIndex CostOfLivingIndex::ForPlan(const Plan& plan) {
    const Parameters* p = plan.Params();
    if (p == nullptr) return {0, 0};
    const Single rate = p->CostOfLivingAdjustment == kNotEnteredRate ? 0.0f : p->CostOfLivingAdjustment;
    return {p->PlanCalculationStartYear, rate};
}

double CostOfLivingIndex::At(int year) const {
    // Year by year, as the buying power grows: (1 + the year's rate) times the year before.
    double index = 1.0;
    for (int y = startYear_ + 1; y <= year; ++y) index *= 1.0 + static_cast<double>(rate_);
    return index;
}

Currency CostOfLivingIndex::InTodaysDollars(Currency nominal, int year) const { return nominal / At(year); }

std::vector<std::string> RowsInTodaysDollars(const std::vector<std::string>& rows,
                                             const CostOfLivingIndex& index) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = SplitRow(rows[r]);
        int year = 0;
        if (r > 0 && !cells.empty() && ParseYear(cells[0], year)) {
            for (std::size_t c = 1; c < cells.size(); ++c) {
                Currency amount;
                if (ParseMoneyCell(cells[c], amount))
                    cells[c] = FormatMoney(index.InTodaysDollars(amount, year));
            }
        }
        std::string row;
        for (std::size_t c = 0; c < cells.size(); ++c) row += (c ? "\t" : "") + cells[c];
        out.push_back(std::move(row));
    }
    return out;
}

YearlyDataRecord RecordInTodaysDollars(const YearlyDataRecord& record, const CostOfLivingIndex& index) {
    const int year = record.CurrentYear;
    YearlyDataRecord r = record;
    r.YearsStartingBalance = index.InTodaysDollars(record.YearsStartingBalance, year);
    r.YearsAdditions = index.InTodaysDollars(record.YearsAdditions, year);
    r.YearsExpenses = index.InTodaysDollars(record.YearsExpenses, year);
    r.YearsNetPayout = index.InTodaysDollars(record.YearsNetPayout, year);
    r.YearsEndingBalance = index.InTodaysDollars(record.YearsEndingBalance, year);
    return r;
}

std::string TodaysDollarsNote(const CostOfLivingIndex& index) {
    const std::string rate = FormatPercent(index.Rate());
    return "Amounts in today's dollars of " + std::to_string(index.StartYear()) +
           ": the combined results, the account tables and the ending estate are divided by the cost of "
           "living "
           "index of their year (" +
           (rate.empty() ? std::string("0%") : rate) + " a year from " + std::to_string(index.StartYear()) +
           "). The journals and the estate distribution keep their nominal amounts.";
}

}  // namespace kel::cli
