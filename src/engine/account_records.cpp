#include "engine/account_records.h"

#include "core/formats.h"
#include "engine/calc_context.h"

namespace kel {

std::string YearEndRow(Integer year, std::initializer_list<Currency> amounts) {
    std::string row = std::to_string(year);
    for (Currency c : amounts) {
        row += '\t';
        row += FormatMoney(c);
    }
    return row;
}

void PostAccountYearEnd(Account& account, Integer year) {
    const std::string row =
        YearEndRow(year, {account.YearsStartingBalance, account.YearsIncome, account.YearsReceipts,
                          account.YearsTaxPayments, account.YearsTransfers, account.YearsNetPayout,
                          account.YearsEndingBalance});
    const YearlyDataRecord data{year,
                                account.YearsStartingBalance,
                                account.YearsIncome + account.YearsReceipts,
                                account.YearsTaxPayments + account.YearsTransfers + account.YearsNetPayout,
                                account.YearsNetPayout,
                                account.YearsEndingBalance};
    account.PostYearEnd(kAccountYearEndHeader, row, data);
}

bool ShowObjectError(CalcContext& ctx, const std::exception& e, int attempt) {
    ctx.host.ShowMessage("Object error: " + std::string(e.what()), mb::OKOnly, kAppTitle);
    if (attempt < kObjectErrorAttempts) return true;
    ctx.CalculationCancelled = true;
    return false;
}

}  // namespace kel
