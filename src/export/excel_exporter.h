// Exporting the outline and the results windows to a spreadsheet workbook: one sheet per window,
// named after its title, holding the window's table (or the plan's outline) and a native chart
// made from the same numbers.
//
// The exporter is the desktop's export session: its workbook stays in memory while the program
// runs, so exporting a window again replaces that window's sheet, and every export command can
// write the whole workbook to a file (WriteWorkbook).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/currency.h"
#include "core/host.h"
#include "core/outcome.h"
#include "engine/plan_results.h"
#include "export/workbook.h"
#include "model/plan.h"
#include "montecarlo/monte_carlo.h"
#include "present/result_tables.h"
#include "present/results_view.h"

namespace kel {

// The title the outline window exports under.
inline const std::string kOutlineTitle = "Outline";

// The table kinds of the results windows (present/results_view.h), under the names the export
// uses for the three that it calls otherwise.
namespace grid_kind {
inline constexpr int AccountResults = AccountYearly;   // assets, IRAs, annuities, insurance policies
inline constexpr int CombinedResults = Combined;       // the combined yearly results
inline constexpr int PensionResults = PensionYearly;   // pensions
}  // namespace grid_kind

// The series check boxes of a results window.
struct GraphSeriesTicks {
    bool CheckBalance = true;
    bool CheckAdditions = true;
    bool CheckDeletions = true;
    bool CheckPayout = true;
};

// What an export needs to know beyond the plan.
struct ExportEnvironment {
    // The plan's file name without its folder ("" while untitled), shown in every sheet's header.
    std::string CurrentFileName;
    EstateGraphTotals EstateTotals;
    // Whether the last calculation ran to its end (the combined table shows "N/A" otherwise).
    bool CalculationIsComplete = true;
    // The windows show today's dollars: the yearly tables and charts, the estate pie and the
    // simulation go out divided by the cost-of-living index of their year; the journals stay
    // nominal.
    bool TodaysDollars = false;
    // The simulation's target (the last plain calculation's ending estate), marked in the table.
    Currency SimulationTarget;
};

// One window to export: its title and its graph's ticked series.
struct ExportedWindow {
    std::string Title;
    GraphSeriesTicks Ticks;
};

// Where the next table row and the next outline item go.
struct ExportCursor {
    long GridRow = 0;
    int GridLastColumn = 0;
    long OutlineRow = 0;
    long OutlineColumn = 0;
};

// The header line at the top of every sheet.
std::string ExportHeaderLine(const Plan& plan, const std::string& currentFileName);

// The file a plan's workbook is first offered as: the plan's name with ".xlsx" in the plan's
// folder, "Untitled.xlsx" for a plan not yet saved.
std::filesystem::path DefaultWorkbookPath(const std::filesystem::path& currentFolder,
                                          const std::string& currentFileName);

// A title made into a sheet name: one longer than 31 characters becomes its first 28 and "...".
std::string SheetNameForTitle(const std::string& title);

class ExcelExporter {
public:
    // Failures are shown through the host.
    explicit ExcelExporter(Host& host) : host_(host) {}

    // Opens the connection for one export command, which starts out completed. The workbook made
    // by earlier commands stays.
    void OpenExcel();
    // Ends the command's connection; the workbook stays in memory and is not written.
    void CloseExcel();
    bool IsOpen() const { return open_; }
    // How the command has gone so far: failed (with the message the user was shown) once a sheet
    // could not be made or a table not exported, after which further exports do nothing until the
    // next OpenExcel.
    const Outcome& CommandOutcome() const { return outcome_; }

    // A window's export: the outline for "Outline", else the results object of that title (none
    // found: nothing). Accounts get their yearly table and their journal on one sheet. Returns the
    // command's outcome after it.
    Outcome ExportObject(Plan& plan, const ExportedWindow& window, const ExportEnvironment& environment);

    // The sheet for a title: the sheet of that name emptied of cells and charts, or a new one.
    // Null after a failure, which was shown and fails the command.
    Worksheet* CreateWorksheet(const std::string& title);

    // One table of the given kind (row 0 the header), written from row 20 (a journal one row under
    // the sheet's first table), amounts and years as numbers, and the kind's chart. A yearly
    // chart's figures come from `years`, one per table row; `objectTitle` titles it. False after
    // a failure, which was shown.
    bool ExportGrid(Worksheet& sheet, const std::string& objectTitle, const ResultTable& rows, int kind, int columns,
                    const std::vector<YearlyDataRecord>& years = {});

    // The simulation's summary below its table (one empty row under it), away from the chart's data
    // in columns J and K: the funded-every-year line, the first years short of the payout, and
    // after an empty row the final estate's percentiles ("10th" and the amount as a number). The
    // sheet then prints down to the last percentile. False after a failure, which was shown.
    bool ExportSimulationSummary(Worksheet& sheet, const MonteCarlo& results);

    // A sheet of captioned tables for a window whose content no results object holds (a comparison
    // of two plans, the sustainable-spending search): the header line, the `lines` under it, then
    // from row 20 each caption in bold over its table, amounts and years as numbers, an empty row
    // between tables. Returns the command's outcome after it.
    Outcome ExportTitledTables(const Plan& plan, const std::string& currentFileName, const std::string& title,
                               const std::vector<std::string>& lines,
                               const std::vector<std::pair<std::string, ResultTable>>& tables);

    // The plan's outline: the parameters, persons and accounts with their instructions.
    void ExportOutline(Worksheet& sheet, const Plan& plan);
    void ExportItemDetails(Worksheet& sheet, const Plan& plan, const PlanObject& object);
    // Writes the object's heading at (row, column) and its items below it one column to the
    // right; row ends after the last item, column where it was. False after a failure.
    bool ExportDetails(Worksheet& sheet, const Plan& plan, const PlanObject& object, long& row, long& column);

    // The workbook made so far; null before the first sheet.
    const Workbook* ActiveWorkbook() const { return workbook_.get(); }
    // Forgets the workbook (a new plan starts a new one).
    void CloseWorkbook() { workbook_.reset(); }
    // Writes the workbook as an .xlsx file. False with the reason in `error`.
    bool WriteWorkbook(const std::filesystem::path& path, std::string& error) const;

    ExportCursor Cursor;

private:
    void ShowFailure(const std::string& text);
    // Shows the failure and fails the command with it.
    void Fail(const std::string& text);
    void ExportYearlyChart(Worksheet& sheet, const std::string& title, const ResultTable& table,
                           const std::vector<YearlyDataRecord>& years, int kind, int columns);
    void ExportEstatePie(Worksheet& sheet);
    void ExportMonteCarloChart(Worksheet& sheet);
    Chart& AddChartObject(Worksheet& sheet, int kind);

    Host& host_;
    bool open_ = false;
    Outcome outcome_ = Outcome::Completed();
    std::unique_ptr<Workbook> workbook_;

    // The export under way.
    std::string header_;
    GraphSeriesTicks ticks_;
    EstateGraphTotals estate_;
    int resultsCount_ = 0;
    std::vector<HistogramBin> bins_;
};

// Colours the points of a pie chart's first series: each point gets the colour of the slice whose
// label equals its category label. Nothing when either list is shorter than the series.
void ColorPieSlices(Chart& chart, const Worksheet& sheet, const std::vector<std::string>& labels,
                    const std::vector<int>& colorIndexes);

// The main window's two export commands. Each opens and closes the connection around the windows'
// exports and returns the command's outcome. Export All Visible stops at the first failure, and
// before the next window once `cancel` (when given) is cancelled.
Outcome ExportSelectedWindow(ExcelExporter& exporter, Plan& plan, const ExportedWindow& window,
                             const ExportEnvironment& environment);
Outcome ExportAllVisibleWindows(ExcelExporter& exporter, Plan& plan, const std::vector<ExportedWindow>& windows,
                                const ExportEnvironment& environment, const CancelToken* cancel = nullptr);

}  // namespace kel
