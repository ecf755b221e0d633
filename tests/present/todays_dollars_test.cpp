// Today's dollars divide the exact amounts of a year by its cost-of-living index, and round only
// when the table shows them.
#include "cli/dollars.h"

#include <gtest/gtest.h>

#include <string>

#include "present/result_tables.h"

namespace kel::cli {
namespace {

std::string Line(const TableRow& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i].text;
    return line;
}

YearlyDataRecord EveryColumn(int year, double amount) {
    const Currency a = Currency::FromDouble(amount);
    YearlyDataRecord r;
    r.CurrentYear = static_cast<Integer>(year);
    r.YearsStartingBalance = r.YearsIncome = r.YearsReceipts = r.YearsTaxPayments = r.YearsTransfers =
        r.YearsNetPayout = r.YearsEndingBalance = r.YearsAdditions = r.YearsExpenses = a;
    return r;
}

// Three years from 2026 at 3 %: the index is 1, then 1.03, then 1.03 x 1.03 = 1.0609 (the rate held
// as a Single, 0.0299999993, changes neither figure below).
//   2026: 2,000.5 / 1 = 2,000.5, shown 2,001 (halves away from zero).
//   2027: 1,030.51 / 1.03 = 1,000.495, shown 1,000; the shown 1,031 divided gave 1,000.97, 1,001.
//   2028: 1,061.45 / 1.0609 = 1,000.518, shown 1,001; the shown 1,061 divided gave 1,000.09, 1,000.
TEST(TodaysDollars, EachExactAmountIsDividedByItsYearsIndexBeforeItIsShown) {
    const CostOfLivingIndex index(2026, 0.03f);
    const struct {
        int year;
        double amount;
        const char* shown;
    } cases[] = {{2026, 2000.5, "2,001"}, {2027, 1030.51, "1,000"}, {2028, 1061.45, "1,001"}};
    for (const auto& c : cases) {
        const YearlyDataRecord today = RecordInTodaysDollars(EveryColumn(c.year, c.amount), index);
        const std::string s = c.shown;
        EXPECT_EQ(Line(AccountYearEndRow(today, false)),
                  std::to_string(c.year) + "\t" + s + "\t" + s + "\t" + s + "\t" + s + "\t" + s + "\t" + s + "\t" + s);
        EXPECT_EQ(Line(AccountYearEndRow(today, true)), std::to_string(c.year) + "\t" + s + "\t" + s + "\t" + s);
        EXPECT_EQ(Line(CombinedRow(today)), std::to_string(c.year) + "\t" + s + "\t" + s + "\t" + s + "\t" + s + "\t" + s);
    }
    EXPECT_NEAR(index.At(2028), 1.0609, 1e-6);
}

}  // namespace
}  // namespace kel::cli
