/*
 * Exports plan results into an in-memory workbook, one worksheet per exported window, which
 * WriteWorkbook later saves as an xlsx file. ExportSelectedWindow and ExportAllVisibleWindows
 * bracket the work with OpenExcel and CloseExcel and call ExportObject for each window.
 * ExportObject finds the window's object by title, gets a fresh or cleared sheet from
 * CreateWorksheet, then hands one or two tables to ExportGrid. ExportGrid writes the header line,
 * the table from row 20, widths and print area, then a chart whose data block is written beside
 * the table. The exporter's members carry state between these calls: outcome_ (a failure stops
 * later exports), header_, ticks_, estate_, bins_, resultsCount_ and the Cursor positions.
 */
#include "export/excel_exporter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/formats.h"
#include "engine/plan_results.h"
#include "export/xlsx_writer.h"
#include "model/registry.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/simulation_summary.h"
#include "present/object_details.h"
#include "present/print_document.h"
#include "present/result_tables.h"
#include "present/todays_dollars.h"

namespace kel {

namespace {

// Where tables start, and the sheet's chart placement in points (inches times 72).
constexpr long kFirstTableRow = 20;
constexpr double kPointsPerInch = 72.0;

// What the user is told about a failure: its number and its description.
std::string NumberAndDescription(const std::exception& e) {
    // A SheetError carries its own number; a bad_alloc is reported with the fixed number 7; any
    // other exception gets 1004 with its own text.
    if (const auto* sheet = dynamic_cast<const SheetError*>(&e))
        return std::to_string(sheet->Number) + " - " + sheet->what();
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "7 - Out of memory";
    return "1004 - " + std::string(e.what());
}

// These kinds get the yearly line chart in ExportGrid. The estate journal gets a pie, and every
// other kind but the account journal gets the Monte Carlo chart.
bool IsYearlyKind(int kind) {
    return kind == grid_kind::AccountResults || kind == grid_kind::CombinedResults || kind == grid_kind::PensionResults;
}

// An amount in whole units as the tables show it, stored as a number; grouped by thousands as a
// typed "1,234" would be.
void SetWholeAmount(Worksheet& sheet, long row, long column, double whole) {
    // With round-to-nearest floating point, -0.0 + 0.0 yields +0.0, and every other value is
    // unchanged.
    whole += 0.0;  // no "-0"
    // Only magnitudes of 1000 and above get the grouping format, so 999 is stored as it is and
    // -1234 reads "-1,234".
    sheet.SetNumber(row, column, whole, std::fabs(whole) >= 1000 ? "#,##0" : "");
}

double Whole(Currency amount) { return static_cast<double>(WholeUnits(amount)); }

// A sum of amounts as the table shows each of them, stored as a plain number.
void SetWholeSum(Worksheet& sheet, long row, long column, std::initializer_list<Currency> amounts) {
    double sum = 0;
    // Each amount is rounded by WholeUnits before the addition, so the cell matches the sum of the
    // shown figures even where the exact total would round differently.
    for (Currency amount : amounts) sum += Whole(amount);
    sheet.SetNumber(row, column, sum + 0.0);
}

std::string PercentFormat(int decimals) {
    // For example, 2 decimals gives "0.00%", while 0 or a negative count gives "0%".
    return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') + "%" : "0%";
}

// A table cell as its number where it holds one, else its text.
void SetCell(Worksheet& sheet, long row, long column, const TableCell& cell, const std::string& lead) {
    switch (cell.kind) {
        case CellKind::Year: sheet.SetNumber(row, column, cell.value); break;
        // Money is rounded half away from zero to whole units, then goes through SetWholeAmount's
        // grouping rule.
        case CellKind::Money: SetWholeAmount(sheet, row, column, RoundHalfAway(cell.value)); break;
        case CellKind::Percent:
            // ShownPercent gives the figure as the table prints it, for example 12.5. It is
            // divided by 100 to 0.125 because a percent format multiplies the stored value by 100.
            sheet.SetNumber(row, column, ShownPercent(static_cast<Single>(cell.value)) / 100.0,
                            PercentFormat(cell.decimals));
            break;
        case CellKind::NoAmount:
        // Only text cells take the lead, which ExportGrid uses to indent a journal's third column.
        case CellKind::Text: sheet.SetText(row, column, lead + cell.text); break;
    }
}

}  // namespace

std::string ExportHeaderLine(const Plan& plan, const std::string& currentFileName) {
    // Without parameters, an empty title goes into the file line.
    const Parameters* params = plan.Params();
    // The printed pages' version and file lines in one.
    return VersionLead() + RunningFileLine(currentFileName, params != nullptr ? params->Title : std::string());
}

std::filesystem::path DefaultWorkbookPath(const std::filesystem::path& currentFolder,
                                          const std::string& currentFileName) {
    // An unsaved plan gets a fixed name in the current folder.
    if (currentFileName.empty()) return currentFolder / "Untitled.xlsx";
    std::filesystem::path name(currentFileName);
    // For example, "plan.kel" becomes "plan.xlsx", and a name without an extension gets ".xlsx"
    // appended. If the name is an absolute path, operator/ returns it in place of currentFolder.
    name.replace_extension(".xlsx");
    return currentFolder / name;
}

std::string SheetNameForTitle(const std::string& title) {
    // A title over the limit keeps limit minus three characters plus "...", so the result is
    // exactly the limit long.
    if (CharacterCount(title) <= kMaxSheetNameLength) return title;
    return FirstCharacters(title, kMaxSheetNameLength - 3) + "...";
}

// ---- The connection and the sheets ----------------------------------------------------------

void ExcelExporter::OpenExcel() {
    // Resetting the outcome lets a new command export even after the previous one failed.
    open_ = true;
    outcome_ = Outcome::Completed();
}

// Only the flag is cleared. workbook_ and its sheets remain, so later commands add to the same
// workbook and WriteWorkbook can still save it.
void ExcelExporter::CloseExcel() { open_ = false; }

void ExcelExporter::ShowFailure(const std::string& text) { host_.ShowMessage(text, mb::Exclamation, kAppTitle); }

// Once outcome_ holds the failure, ExportObject and ExportTitledTables return it at once until
// OpenExcel resets it.
void ExcelExporter::Fail(const std::string& text) {
    ShowFailure(text);
    outcome_ = Outcome::Failed(text);
}

Worksheet* ExcelExporter::CreateWorksheet(const std::string& title) {
    const std::string name = SheetNameForTitle(title);
    try {
        // A call outside an OpenExcel/CloseExcel pair is turned into a reported failure by the
        // catch below.
        if (!open_) throw SheetError(91, "Object variable or With block variable not set");
        if (!workbook_) {
            // The book is moved into workbook_ only after AddSheet succeeds, so a throw leaves no
            // half-made workbook. Moving the unique_ptr does not move the Workbook, so the sheet
            // reference stays valid.
            auto book = std::make_unique<Workbook>();
            Worksheet& sheet = book->AddSheet(name);
            workbook_ = std::move(book);
            return &sheet;
        }
        // Lookup is by the shortened name, so two titles that differ only past the cut share one
        // sheet.
        if (Worksheet* sheet = workbook_->FindSheet(name)) {
            // The window was exported before: its sheet is made over.
            workbook_->Activate(*sheet);
            // Old cells and charts are dropped so nothing from the previous export is left beside
            // the new tables.
            sheet->ClearCells();
            sheet->Charts.clear();
            return sheet;
        }
        return &workbook_->AddSheet(name);
    } catch (const std::exception& e) {
        // Callers treat nullptr as the end of the export and return the now failed outcome_.
        Fail("Excel CreateWorksheet Failed\n" + NumberAndDescription(e));
        return nullptr;
    }
}

Outcome ExcelExporter::ExportObject(Plan& plan, const ExportedWindow& window, const ExportEnvironment& environment) {
    // After a failure in this command, every further window is skipped with that same outcome.
    if (!outcome_) return outcome_;
    // These members must be set before ExportGrid, whose header, chart ticks and pie slices read
    // them.
    header_ = ExportHeaderLine(plan, environment.CurrentFileName);
    ticks_ = window.Ticks;
    estate_ = environment.EstateTotals;
    const bool todays = environment.TodaysDollars;
    // The index is built even in nominal dollars. It is used only when todays is set.
    const CostOfLivingIndex index = CostOfLivingIndex::ForPlan(plan);
    if (todays) {
        header_ += ",  " + TodaysDollarsPrintedLine(index);
        // The estate totals are converted at the ending estate year, so the pie matches the
        // converted tables.
        estate_ = EstateTotalsInTodaysDollars(estate_, index, EndingEstateYear(plan, environment.CalculationIsComplete));
    }
    // The lambda takes the records by value and either converts them or hands them back unchanged.
    const auto shown = [&](std::vector<YearlyDataRecord> years) {
        return todays ? RecordsInTodaysDollars(std::move(years), index) : years;
    };

    const std::string& title = window.Title;
    // The outline has no plan object of its own, so it is handled before the title lookup.
    if (title == kOutlineTitle) {
        Worksheet* sheet = CreateWorksheet(title);
        if (sheet != nullptr) ExportOutline(*sheet, plan);
        return outcome_;
    }

    const FoundObject found = FindObjectByTitle(plan, title);
    // A title that matches neither results nor an account produces no sheet and leaves the outcome
    // unchanged.
    if (!found.PlanResults && !found.MonteCarloResults && !found.Acct) return outcome_;
    Worksheet* sheet = CreateWorksheet(title);
    if (sheet == nullptr) return outcome_;

    if (found.PlanResults) {
        PLANRESULTS& results = *found.PlanResults;
        if (title == kCombinedYearlyResultsTitle) {
            // Before the calculation completes, the table has no years, so the chart block repeats
            // the table's text rows instead of figures.
            if (environment.CalculationIsComplete) {
                const std::vector<YearlyDataRecord> years = shown(CombinedYears(results));
                ExportGrid(*sheet, title, CombinedTable(years), grid_kind::CombinedResults, 6, years);
            } else {
                ExportGrid(*sheet, title, CombinedNotAvailableTable(), grid_kind::CombinedResults, 6);
            }
        } else {
            // The grid's rows: the journal and one spare row, or two empty rows without entries.
            ResultTable rows = EstateJournalTable(results);
            if (rows.empty()) rows.push_back(TableRow{});
            rows.push_back(TableRow{});
            ExportGrid(*sheet, title, rows, grid_kind::EstateJournal, 3);
        }
    } else if (found.MonteCarloResults) {
        // In today's dollars each trial's estate is divided by its own index; the table is built
        // from that copy, the target by the plan's index of the ending estate's year.
        MonteCarlo real;
        if (todays) {
            real = SimulationInTodaysDollars(*found.MonteCarloResults);
            const Currency target = index.InTodaysDollars(environment.SimulationTarget,
                                                          EndingEstateYear(plan, environment.CalculationIsComplete));
            // The grid is repopulated on the copy only, with the target converted at the same year
            // as the estate totals.
            real.PopulateMonteCarloGrid(host_, target);
        }
        const MonteCarlo& results = todays ? real : *found.MonteCarloResults;
        // The count and the bins are stored because ExportMonteCarloChart runs inside ExportGrid
        // and reads them from the members.
        resultsCount_ = results.ResultsCount();
        bins_ = results.Histogram();
        // The summary goes below the grid at Cursor.GridRow, so it is written only when the grid
        // succeeded.
        if (ExportGrid(*sheet, title, MonteCarloGridTable(results), grid_kind::MonteCarlo, kMonteCarloGridColumns))
            ExportSimulationSummary(*sheet, results);
    } else {
        const Account& account = *found.Acct;
        const bool pension = IsPension(account);
        const std::vector<YearlyDataRecord> years = shown(YearsPosted(account));
        // An account with no posted years gets an empty table, so ExportGrid writes only the
        // header line and an empty chart.
        const ResultTable yearly = years.empty() ? ResultTable{} : AccountYearEndTable(pension, years);
        const bool ok = ExportGrid(*sheet, account.Title, yearly,
                                   pension ? grid_kind::PensionResults : grid_kind::AccountResults, pension ? 6 : 8, years);
        // The journal relies on the yearly grid's Cursor state, so it follows only a successful
        // yearly grid.
        if (ok) {
            const ResultTable journal =
                account.TransactionRecordCount > 0 ? AccountJournalTable(account) : ResultTable{};
            ExportGrid(*sheet, account.Title, journal, grid_kind::AccountJournal, 3);
        }
    }
    return outcome_;
}

Outcome ExcelExporter::ExportTitledTables(const Plan& plan, const std::string& currentFileName, const std::string& title,
                                          const std::vector<std::string>& lines,
                                          const std::vector<std::pair<std::string, ResultTable>>& tables) {
    if (!outcome_) return outcome_;
    Worksheet* sheet = CreateWorksheet(title);
    if (sheet == nullptr) return outcome_;
    try {
        // Worked layout: two tables of three rows each use caption row 20, rows 21–23, empty row
        // 24, caption 25, rows 26–28 and empty row 29, leaving row at 30.
        sheet->SetValue(1, 1, ExportHeaderLine(plan, currentFileName));
        sheet->SetBold(1, 1);
        for (std::size_t i = 0; i < lines.size(); ++i) sheet->SetValue(2 + static_cast<long>(i), 1, lines[i]);
        long row = kFirstTableRow;
        long lastColumn = 1;
        for (const auto& [caption, rows] : tables) {
            sheet->SetValue(row, 1, caption);
            sheet->SetBold(row, 1);
            ++row;
            for (std::size_t j = 0; j < rows.size(); ++j) {
                for (std::size_t c = 0; c < rows[j].size(); ++c) {
                    const long column = static_cast<long>(c) + 1;
                    SetCell(*sheet, row, column, rows[j][c], "");
                    // The first row of each table is its header and is made bold.
                    if (j == 0) sheet->SetBold(row, column);
                    lastColumn = std::max(lastColumn, column);
                }
                ++row;
            }
            ++row;
        }
        // Column A is set last, so its width of 34 overrides the 16 the range call gave it.
        sheet->SetColumnWidth(CellRange{kFirstTableRow, 1, row, lastColumn}, 16);
        sheet->SetColumnWidth(1, 34);
        sheet->PrintArea = CellRange{1, 1, row, lastColumn};
    } catch (const std::exception& e) {
        // Only the exception's text is shown here, without the number that NumberAndDescription
        // adds.
        Fail(e.what());
    }
    return outcome_;
}

// ---- Tables and charts -----------------------------------------------------------------------

bool ExcelExporter::ExportGrid(Worksheet& sheet, const std::string& objectTitle, const ResultTable& rows, int kind,
                               int columns, const std::vector<YearlyDataRecord>& years) {
    try {
        // 1. The sheet's first table starts at row 20 under the header line; a journal leaves one
        //    empty row under the table above it.
        if (kind != grid_kind::AccountJournal) {
            // Each grid other than a journal restarts at row 20. This works because
            // CreateWorksheet clears a reused sheet.
            Cursor.GridRow = kFirstTableRow;
            Cursor.GridLastColumn = columns;
            sheet.SetValue(1, 1, header_);
            sheet.SetHorizontal(1, 1, HAlign::Left);
            sheet.SetBold(1, 1);
        } else {
            // A journal keeps GridRow and GridLastColumn from the yearly grid above it, so it must
            // follow that grid on the same sheet.
            Cursor.GridRow += 1;
        }

        // 2. The rows, the header bold, right-aligned and wrapped.
        const bool journal = kind == grid_kind::AccountJournal || kind == grid_kind::EstateJournal;
        const long first = Cursor.GridRow;
        for (const TableRow& row : rows) {
            for (int j = 1; j <= columns; ++j) {
                // A row shorter than the column count stops early, and cells beyond the column
                // count are ignored.
                if (static_cast<std::size_t>(j - 1) >= row.size()) break;
                const TableCell& cell = row[static_cast<std::size_t>(j - 1)];
                // The two-space lead indents the third column of journals, and only where that
                // cell holds text.
                SetCell(sheet, Cursor.GridRow, j, cell, journal && j == 3 ? "  " : "");
                // Only the first row of this call is styled as a header, including a journal's
                // first row below the yearly table.
                if (Cursor.GridRow == first) {
                    sheet.SetHorizontal(Cursor.GridRow, j,
                                        kind == grid_kind::EstateJournal && j == 3 ? HAlign::Center : HAlign::Right);
                    sheet.SetBold(Cursor.GridRow, j);
                    sheet.SetWrap(Cursor.GridRow, j);
                }
                // A no-amount text is right-aligned like the numbers around it, overriding any
                // alignment set above.
                if (cell.kind == CellKind::NoAmount) sheet.SetHorizontal(Cursor.GridRow, j, HAlign::Right);
            }
            Cursor.GridRow += 1;
        }

        // 3. Column widths and the looks of the whole table.
        const long last = Cursor.GridRow - 1;
        if (last >= kFirstTableRow) {
            // For a journal, the range still starts at row 20 and so covers the yearly table
            // above. No width is set on it here.
            const CellRange range{kFirstTableRow, 1, last, Cursor.GridLastColumn};
            if (kind == grid_kind::AccountResults) sheet.SetColumnWidth(range, 11);
            if (kind != grid_kind::AccountResults && kind != grid_kind::AccountJournal) sheet.SetColumnWidth(range, 14);
            if (kind == grid_kind::EstateJournal) {
                // The third column holds the journal's descriptions, so it is widened, wrapped and
                // top-aligned.
                sheet.SetColumnWidth(3, 64);
                sheet.SetVertical(range, VAlign::Top);
                sheet.SetWrap(range);
            }
            if (kind == grid_kind::MonteCarlo) {
                sheet.SetColumnWidth(1, 14);
                sheet.SetColumnWidth(3, 6);
                sheet.SetColumnWidth(4, 24);
                sheet.SetHorizontal(range, HAlign::Center);
            }
        }
        // Column A holds years, so it is narrowed for every kind but Monte Carlo, which set it to
        // 14 above.
        if (kind != grid_kind::MonteCarlo) sheet.SetColumnWidth(1, 7);

        // 4. Everything down to the last row is printed.
        sheet.PrintArea = CellRange{1, 1, std::max(last, 1L), Cursor.GridLastColumn};

        // 5. The chart of the kind; a journal has none.
        if (kind == grid_kind::AccountJournal) return true;
        if (IsYearlyKind(kind))
            ExportYearlyChart(sheet, objectTitle, rows, years, kind, columns);
        else if (kind == grid_kind::EstateJournal)
            ExportEstatePie(sheet);
        else
            ExportMonteCarloChart(sheet);
        return true;
    } catch (const std::exception& e) {
        // The sheet's name is included so the user can tell which window failed.
        Fail("Excel Operation Failed\nWS=" + sheet.Name + "\n" + NumberAndDescription(e));
        return false;
    }
}

bool ExcelExporter::ExportSimulationSummary(Worksheet& sheet, const MonteCarlo& results) {
    try {
        const SimulationSummary summary = SummarizeSimulation(results);
        const std::vector<std::string> lines = SimulationSummaryLines(summary);
        if (lines.empty()) return true;
        // The lines in plain words, each in column A and running over the empty cells beside it.
        const long first = Cursor.GridRow + 1;
        // When there are percentiles, the last summary line is not written.
        const std::size_t words = summary.percentiles.empty() ? lines.size() : lines.size() - 1;
        for (std::size_t i = 0; i < words; ++i) {
            sheet.SetValue(first + static_cast<long>(i), 1, lines[i]);
            sheet.SetHorizontal(first + static_cast<long>(i), 1, HAlign::Left);
        }
        // The percentiles as a small table with their amounts as numbers, always at the same rows.
        long row = first + 3;
        if (!summary.percentiles.empty()) {
            sheet.SetValue(row, 1, "Final Estate Percentile");
            sheet.SetValue(row, 2, "Final Estate Value");
            for (long c = 1; c <= 2; ++c) {
                sheet.SetBold(row, c);
                sheet.SetWrap(row, c);
                sheet.SetHorizontal(row, c, HAlign::Right);
            }
            for (const EstatePercentile& p : summary.percentiles) {
                ++row;
                sheet.SetValue(row, 1, Ordinal(p.percentile));
                sheet.SetHorizontal(row, 1, HAlign::Right);
                sheet.SetNumber(row, 2, p.estate.ToDouble(), "#,##0");
            }
        }
        // Even without percentiles, row is first + 3. So with two lines from row 31, last is
        // max(34, 32) = 34.
        const long last = std::max(row, first + static_cast<long>(words) - 1);
        sheet.PrintArea = CellRange{1, 1, last, Cursor.GridLastColumn};
        // The cursor moves below the summary, so anything written later starts past it.
        Cursor.GridRow = last + 1;
        return true;
    } catch (const std::exception& e) {
        Fail("Excel Operation Failed\nWS=" + sheet.Name + "\n" + NumberAndDescription(e));
        return false;
    }
}

// Returns a reference into sheet.Charts. A later push_back may move it, so each caller finishes
// with its chart before another is added.
Chart& ExcelExporter::AddChartObject(Worksheet& sheet, int kind) {
    Chart chart;
    chart.Left = 0.2 * kPointsPerInch;
    chart.Top = 0.25 * kPointsPerInch;
    chart.Width = 6 * kPointsPerInch;
    // 3.1 inches is 223.2 points for the Monte Carlo chart, and 3.0 inches is 216 points for the
    // others.
    chart.Height = (kind == grid_kind::MonteCarlo ? 3.1 : 3.0) * kPointsPerInch;
    sheet.Charts.push_back(std::move(chart));
    return sheet.Charts.back();
}

void ExcelExporter::ExportYearlyChart(Worksheet& sheet, const std::string& title, const ResultTable& table,
                                      const std::vector<YearlyDataRecord>& years, int kind, int columns) {
    Chart& chart = AddChartObject(sheet, kind);

    // The data block right of the table: the year and the four graphed quantities of each year.
    const long c0 = columns + 5;
    const char* headings[] = {"Year", "Balance", "Additions", "Deletions", "Retiree Payout"};
    for (long k = 0; k < 5; ++k) sheet.SetValue(kFirstTableRow, c0 + k, headings[k]);
    long row = kFirstTableRow;
    // Row 0 of the table is its header, so table row i matches years[i - 1].
    for (std::size_t i = 1; i < table.size(); ++i) {
        ++row;
        if (i > years.size()) {
            // A row without figures (the "N/A" row) is repeated as it reads.
            const std::string text = table[i].empty() ? std::string() : table[i][0].text;
            for (long k = 0; k < 5; ++k) sheet.SetText(row, c0 + k, text);
            continue;
        }
        const YearlyDataRecord& r = years[i - 1];
        sheet.SetNumber(row, c0, r.CurrentYear);
        // Combined results graph balance, additions and expenses directly.
        if (kind == grid_kind::CombinedResults) {
            SetWholeAmount(sheet, row, c0 + 1, Whole(r.YearsStartingBalance));
            SetWholeAmount(sheet, row, c0 + 2, Whole(r.YearsAdditions));
            SetWholeAmount(sheet, row, c0 + 3, Whole(r.YearsExpenses));
        } else if (kind == grid_kind::AccountResults) {
            SetWholeAmount(sheet, row, c0 + 1, Whole(r.YearsStartingBalance));
            // For an account, additions are income plus receipts, and deletions are taxes,
            // transfers and net payout.
            SetWholeSum(sheet, row, c0 + 2, {r.YearsIncome, r.YearsReceipts});
            SetWholeSum(sheet, row, c0 + 3, {r.YearsTaxPayments, r.YearsTransfers, r.YearsNetPayout});
        } else {
            sheet.SetNumber(row, c0 + 1, 0);  // a pension has no balance
            SetWholeAmount(sheet, row, c0 + 2, Whole(r.YearsIncome));
            SetWholeSum(sheet, row, c0 + 3, {r.YearsTaxPayments, r.YearsNetPayout});
        }
        // Every kind graphs net payout in the fifth column.
        SetWholeAmount(sheet, row, c0 + 4, Whole(r.YearsNetPayout));
    }
    // Without a heading over the years, they serve as the category labels.
    sheet.ClearCell(kFirstTableRow, c0);
    sheet.SetHorizontal(CellRange{kFirstTableRow, c0, kFirstTableRow, c0 + 4}, HAlign::Right);
    sheet.SetColumnWidth(c0, 7);
    sheet.SetColumnWidth(CellRange{kFirstTableRow, c0 + 1, kFirstTableRow, c0 + 4}, 12);

    // 1. The whole block, one series per column.
    chart.Type = ChartType::Line;
    chart.Source = CellRange{kFirstTableRow, c0, row, c0 + 4};
    chart.SeriesIn = PlotBy::Columns;
    // The four series are created only when there are data rows, which the removal loop below
    // checks by size.
    if (row > kFirstTableRow) {
        for (long k = 1; k <= 4; ++k) {
            ChartSeries s;
            // The name is read back from the heading cell, and the colour loop below matches on
            // it.
            s.Name = sheet.Text(kFirstTableRow, c0 + k);
            s.NameCell = std::make_pair(kFirstTableRow, c0 + k);
            s.Categories = CellRange{kFirstTableRow + 1, c0, row, c0};
            s.Values = CellRange{kFirstTableRow + 1, c0 + k, row, c0 + k};
            chart.Series.push_back(std::move(s));
        }
    }
    // 2. White areas, no frame around the plot.
    chart.ChartAreaColorIndex = 2;
    chart.PlotAreaColorIndex = 2;
    chart.PlotAreaBorderNone = true;
    // 3. Each series' colour by its name, medium lines.
    for (ChartSeries& s : chart.Series) {
        if (s.Name == "Balance") s.LineColorIndex = 5;
        if (s.Name == "Additions") s.LineColorIndex = 4;
        if (s.Name == "Deletions") s.LineColorIndex = 3;
        if (s.Name == "Retiree Payout") s.LineColorIndex = 1;
        s.Weight = LineWeight::Medium;
    }
    // 4. Title and legend.
    chart.HasTitle = true;
    chart.HasLegend = true;
    chart.Title = title;
    chart.TitleFontSize = 12;
    // 5. Axes.
    chart.CategoryAxisTitle = "Year";
    chart.CategoryLabelsUpward = true;
    chart.ValueMajorGridlines = false;
    chart.ValueAxisNumberFormat = "###,###,###,##0";
    // 6. Series the window does not show are removed, the last first so the others keep their place.
    const bool keep[] = {ticks_.CheckBalance, ticks_.CheckAdditions, ticks_.CheckDeletions, ticks_.CheckPayout};
    // Worked case: with Additions and Payout unticked, index 3 then index 1 are erased, leaving
    // Balance and Deletions.
    for (int k = 3; k >= 0; --k)
        if (!keep[k] && static_cast<std::size_t>(k) < chart.Series.size())
            chart.Series.erase(chart.Series.begin() + k);
}

void ExcelExporter::ExportEstatePie(Worksheet& sheet) {
    Chart& chart = AddChartObject(sheet, grid_kind::EstateJournal);

    // 1. The slices present, in their order. An estate tax of 0 is still a slice.
    struct Slice {
        std::string Label;
        Currency Amount;
        int ColorIndex;
    };
    // One whole unit is the smallest amount that becomes a slice.
    const Currency one = Currency::FromWhole(1);
    std::vector<Slice> slices;
    if (estate_.PieChartAfterTaxAmount >= one) slices.push_back({"After Tax Inheritance", estate_.PieChartAfterTaxAmount, 4});
    // The tax slice needs only to be zero or more, while the other three need at least one unit.
    if (estate_.PieChartTaxAmount >= Currency()) slices.push_back({"Estate Taxes", estate_.PieChartTaxAmount, 3});
    if (estate_.PieChartGiftAmount >= one) slices.push_back({"Tax Free Gifts", estate_.PieChartGiftAmount, 5});
    if (estate_.PieChartInsurancePayout >= one) slices.push_back({"Insurance Payout", estate_.PieChartInsurancePayout, 8});

    // 2. One slice makes no pie.
    if (slices.size() < 2) {
        sheet.SetValue(10, 2, "No Valid Numbers To Graph");
        sheet.SetBold(10, 2);
        return;
    }

    // 3. The chart's data, out of the way of the table.
    const long c0 = 20;
    const long n = static_cast<long>(slices.size());
    sheet.SetValue(19, c0, "Chart Data Range");
    for (long i = 0; i < n; ++i) {
        sheet.SetValue(20, c0 + i, slices[static_cast<std::size_t>(i)].Label);
        SetWholeAmount(sheet, 21, c0 + i, Whole(slices[static_cast<std::size_t>(i)].Amount));
        sheet.SetColumnWidth(c0 + i, 20);
    }

    // 4. The pie.
    chart.Type = ChartType::Pie;
    // The labels and amounts lie in rows, so the chart is plotted by rows.
    chart.Source = CellRange{20, c0, 21, c0 + n - 1};
    chart.SeriesIn = PlotBy::Rows;
    ChartSeries s;
    s.Categories = CellRange{20, c0, 20, c0 + n - 1};
    s.Values = CellRange{21, c0, 21, c0 + n - 1};
    s.ShowValues = true;
    s.ShowLegendKeys = true;
    chart.Series.push_back(std::move(s));
    chart.ChartAreaColorIndex = 2;
    chart.PlotAreaColorIndex = 2;
    chart.PlotAreaBorderNone = true;
    chart.HasTitle = true;
    chart.HasLegend = true;
    chart.Title = "Estate Planning Results";
    chart.TitleFontSize = 12;

    // 5. The slices' colours.
    std::vector<std::string> labels;
    std::vector<int> colors;
    for (const Slice& slice : slices) {
        labels.push_back(slice.Label);
        colors.push_back(slice.ColorIndex);
    }
    // Colours are matched to points by label, read back from row 20.
    ColorPieSlices(chart, sheet, labels, colors);
}

void ExcelExporter::ExportMonteCarloChart(Worksheet& sheet) {
    Chart& chart = AddChartObject(sheet, grid_kind::MonteCarlo);

    // 1. Taller rows above the table give the chart its room.
    for (long r = 2; r <= 19; ++r) sheet.SetRowHeight(r, 18);

    // 2. Each histogram bin's lower edge and its probability.
    const long c0 = 10;
    sheet.SetValue(kFirstTableRow, c0, "Final Estate Value");
    sheet.SetValue(kFirstTableRow, c0 + 1, "Percent Probability");
    long row = kFirstTableRow;
    for (const HistogramBin& bin : bins_) {
        ++row;
        // Bins go through SetCell, so their amounts and probabilities get the same formats as
        // table cells.
        SetCell(sheet, row, c0, MoneyCell(bin.lower), "");
        SetCell(sheet, row, c0 + 1, ProbabilityCell(bin.probability), "");
    }

    // 3. The columns.
    chart.Type = ChartType::ColumnClustered;
    // The source is the probability column only. The bin edges in column c0 serve as categories.
    chart.Source = CellRange{kFirstTableRow, c0 + 1, row, c0 + 1};
    chart.SeriesIn = PlotBy::Columns;
    if (row > kFirstTableRow) {
        ChartSeries s;
        s.Name = sheet.Text(kFirstTableRow, c0 + 1);
        s.NameCell = std::make_pair(kFirstTableRow, c0 + 1);
        s.Values = CellRange{kFirstTableRow + 1, c0 + 1, row, c0 + 1};
        s.Categories = CellRange{kFirstTableRow + 1, c0, row, c0};
        chart.Series.push_back(std::move(s));
    }
    chart.HasTitle = true;
    // The trial count comes from resultsCount_, set in ExportObject before the grid.
    chart.Title = "Percent Probability Of Estate Value - " + std::to_string(resultsCount_) + " Trials";
    chart.TitleFontSize = 12;
    chart.TitleBold = true;
    // The single series needs no legend.
    chart.HasLegend = false;
    // The axes read as the cells do: amounts grouped by thousands, probabilities in percent.
    chart.CategoryAxisNumberFormat = "#,##0";
    chart.ValueAxisNumberFormat = "0%";
}

void ColorPieSlices(Chart& chart, const Worksheet& sheet, const std::vector<std::string>& labels,
                    const std::vector<int>& colorIndexes) {
    if (chart.Series.empty()) return;
    ChartSeries& series = chart.Series.front();
    const CellRange& v = series.Values;
    // Points are the cells of the values range. For example, one row by three columns makes 3.
    const std::size_t points =
        static_cast<std::size_t>((v.LastRow - v.FirstRow + 1) * (v.LastColumn - v.FirstColumn + 1));
    // Without a label and a colour for every point, or without categories, the series is left
    // uncoloured.
    if (labels.size() < points || colorIndexes.size() < points || !series.Categories) return;
    const CellRange& c = *series.Categories;
    series.PointColorIndexes.assign(points, 0);
    for (std::size_t p = 0; p < points; ++p) {
        const long offset = static_cast<long>(p);
        // Categories laid across a row are read across it; otherwise they are read down a column.
        const std::string category = c.FirstRow == c.LastRow ? sheet.Text(c.FirstRow, c.FirstColumn + offset)
                                                             : sheet.Text(c.FirstRow + offset, c.FirstColumn);
        // The first matching label sets the colour; a point whose category matches no label keeps
        // 0.
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (labels[i] == category) {
                series.PointColorIndexes[p] = colorIndexes[i];
                break;
            }
        }
    }
}

// ---- The outline -----------------------------------------------------------------------------

void ExcelExporter::ExportOutline(Worksheet& sheet, const Plan& plan) {
    // 1. The header lines.
    sheet.SetValue(1, 1, header_);
    sheet.SetValue(2, 1, "Outline of Parameters and Data");
    for (long r = 1; r <= 2; ++r) {
        sheet.SetHorizontal(r, 1, HAlign::Left);
        sheet.SetBold(r, 1);
    }

    // 2. Objects in column B, their items in column C, instructions one column further in.
    Cursor.OutlineRow = 4;
    Cursor.OutlineColumn = 2;

    // 3. Parameters, persons, then the accounts in the outline's order.
    if (const Parameters* params = plan.Params()) ExportItemDetails(sheet, plan, *params);
    // Objects are written in this order: the parameters (if any), each person, then each account
    // followed by its instructions.
    for (const PERSON& person : plan.Persons) ExportItemDetails(sheet, plan, person);
    plan.ForEachAccount([&](const Account& account) {
        ExportItemDetails(sheet, plan, account);
        // 4. The account's instructions; an account without any is followed by one more empty row.
        Cursor.OutlineColumn += 1;
        bool written = false;
        auto exportAll = [&](const auto& collection) {
            for (const auto& instruction : collection) {
                ExportItemDetails(sheet, plan, instruction);
                written = true;
            }
        };
        exportAll(account.Deposits);
        exportAll(account.Payins);
        exportAll(account.Transfers);
        exportAll(account.Payouts);
        exportAll(account.Beneficiaries);
        if (!written) Cursor.OutlineRow += 1;
        Cursor.OutlineColumn -= 1;
    });
}

void ExcelExporter::ExportItemDetails(Worksheet& sheet, const Plan& plan, const PlanObject& object) {
    // ExportDetails leaves the row just below the last item, so this increment puts one empty row
    // between objects.
    Cursor.OutlineRow += 1;
    // A cursor off the sheet is reported by ExportDetails, which cannot write there either.
    if (Cursor.OutlineRow <= kMaxSheetRows && Cursor.OutlineColumn <= kMaxSheetColumns)
        sheet.SetBold(Cursor.OutlineRow, Cursor.OutlineColumn);
    // ExportDetails writes the heading here, then advances the shared cursor row through the
    // reference.
    ExportDetails(sheet, plan, object, Cursor.OutlineRow, Cursor.OutlineColumn);
}

bool ExcelExporter::ExportDetails(Worksheet& sheet, const Plan& plan, const PlanObject& object, long& row,
                                  long& column) {
    // The entry column is restored on both exits, so nesting in the outline stays correct even
    // after a failure.
    const long entryColumn = column;
    try {
        // The heading goes in the entry column and each item one column to the right, one per row.
        const ObjectDetails details = PrintDetails(plan, object, true);
        sheet.SetValue(row, column, details.Heading);
        row += 1;
        column += 1;
        for (const std::string& item : details.Items) {
            sheet.SetValue(row, column, item);
            row += 1;
        }
        column = entryColumn;
        return true;
    } catch (const std::exception& e) {
        column = entryColumn;
        // The failure is shown but not stored in outcome_, so the outline goes on with the next
        // object.
        ShowFailure("Excel ExportDetails Failed\n" + NumberAndDescription(e));
        return false;
    }
}

// ---- Writing and the commands ------------------------------------------------------------------

bool ExcelExporter::WriteWorkbook(const std::filesystem::path& path, std::string& error) const {
    // A save with no workbook, or with a workbook that has no sheets, reports an error instead of
    // writing a file.
    if (!workbook_ || workbook_->Sheets().empty()) {
        error = "Nothing has been exported yet, so there is no workbook to write.";
        return false;
    }
    return WriteXlsx(*workbook_, path, error);
}

Outcome ExportSelectedWindow(ExcelExporter& exporter, Plan& plan, const ExportedWindow& window,
                             const ExportEnvironment& environment) {
    // Each command runs its whole export between one OpenExcel and one CloseExcel.
    exporter.OpenExcel();
    Outcome outcome = exporter.ExportObject(plan, window, environment);
    exporter.CloseExcel();
    return outcome;
}

Outcome ExportAllVisibleWindows(ExcelExporter& exporter, Plan& plan, const std::vector<ExportedWindow>& windows,
                                const ExportEnvironment& environment, const CancelToken* cancel) {
    exporter.OpenExcel();
    // Starting from CommandOutcome means an empty window list returns that outcome unchanged.
    Outcome outcome = exporter.CommandOutcome();
    for (const ExportedWindow& window : windows) {
        // Cancellation is checked before each window, so the window being exported is finished
        // first.
        if (cancel != nullptr && cancel->Cancelled()) {
            outcome = Outcome::Stopped();
            break;
        }
        outcome = exporter.ExportObject(plan, window, environment);
        // The first failing window ends the loop, and its outcome is returned.
        if (!outcome) break;
    }
    exporter.CloseExcel();
    return outcome;
}

}  // namespace kel
