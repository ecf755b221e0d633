// The Export commands' workbook for one plan. The workbook stays in memory while the plan is open,
// so exporting a window again replaces its sheet; at the end of each command the whole workbook is
// written to its file (asked for once per plan, offered as the plan's name with ".xlsx" in the
// plan's folder) and opened in the user's spreadsheet program.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/currency.h"
#include "core/host.h"
#include "desktop/printable_window.h"
#include "export/excel_exporter.h"
#include "model/plan.h"

class QWidget;

namespace kel {

class ShellDialogs;

class ExportSession : public ExportConnection {
public:
    // `currentFolder` and `currentFileName` are read at each command; `dialogParent` centres the
    // save dialog.
    ExportSession(Plan& plan, Host& host, ShellDialogs& dialogs, std::function<std::string()> currentFolder,
                  std::function<std::string()> currentFileName, QWidget* dialogParent);
    ~ExportSession() override;

    bool OpenExcel() override;
    // Ends the command: writes the workbook to its file and opens it. Nothing is written when no
    // sheet was made or the user cancels the save dialog (the next command asks again).
    void CloseExcel() override;

    // One window's sheet: its title and ticked series; `calculationIsComplete` tells whether the
    // results are those of a calculation that reached its end. Returns the command's outcome after
    // it (failed once any of its windows failed). A call outside a command makes a command of its
    // own.
    Outcome ExportWindow(const ExportedWindow& window, bool calculationIsComplete);

    // A sheet of captioned tables under lines of text (the plan comparison, the sustainable-spending
    // search), as ExcelExporter::ExportTitledTables writes it; the outcome as ExportWindow's.
    Outcome ExportTables(const std::string& title, const std::vector<std::string>& lines,
                         const std::vector<std::pair<std::string, ResultTable>>& tables);

    // A plan was opened or made: a new workbook, and its file is asked for again.
    void NewPlan();

    // The windows' "Today's dollars" setting and the simulation's target, read at each window's
    // export so that a sheet holds what its window shows.
    void FollowDollars(std::function<bool()> todaysDollars, std::function<Currency()> target) {
        todaysDollars_ = std::move(todaysDollars);
        target_ = std::move(target);
    }

    const ExcelExporter& Exporter() const { return exporter_; }
    // The file the workbook was last written to ("" before the first write).
    const QString& WorkbookPath() const { return path_; }

private:
    Plan& plan_;
    Host& host_;
    ShellDialogs& dialogs_;
    std::function<std::string()> currentFolder_;
    std::function<std::string()> currentFileName_;
    QWidget* dialogParent_;
    ExcelExporter exporter_;
    QString path_;
    std::function<bool()> todaysDollars_;
    std::function<Currency()> target_;
};

}  // namespace kel
