/*
 * Keeps one workbook across the Export commands. ExportWindow and ExportTables add sheets through
 * the exporter, and CloseExcel writes the whole workbook to a file and opens it. A command the
 * caller opened with OpenExcel stays open across several exports. An export that finds no command
 * open wraps itself in OpenExcel and CloseExcel. The file path is asked for once and then reused
 * until a write fails or NewPlan drops it along with the workbook.
 */
#include "desktop/export_session.h"

#include <QUrl>

#include "desktop/shell_dialogs.h"
#include "engine/plan_results.h"

namespace kel {

ExportSession::ExportSession(Plan& plan, Host& host, ShellDialogs& dialogs, std::function<std::string()> currentFolder,
                             std::function<std::string()> currentFileName, QWidget* dialogParent)
    : plan_(plan),
      host_(host),
      dialogs_(dialogs),
      currentFolder_(std::move(currentFolder)),
      currentFileName_(std::move(currentFileName)),
      dialogParent_(dialogParent),
      exporter_(host) {}

ExportSession::~ExportSession() = default;

bool ExportSession::OpenExcel() {
    exporter_.OpenExcel();
    return true;
}

void ExportSession::CloseExcel() {
    exporter_.CloseExcel();
    // This is checked after the exporter's CloseExcel, so a command that made no sheet ends
    // without showing a save dialog.
    if (exporter_.ActiveWorkbook() == nullptr) return;
    if (path_.isEmpty()) {
        FileDialogOptions options;
        options.title = QStringLiteral("Kelvandrum - Export");
        // The offered name and folder are read from the callbacks at each ask, so a plan renamed
        // before its first export is offered under its new name.
        const std::filesystem::path offered = DefaultWorkbookPath(currentFolder_(), currentFileName_());
        options.fileName = QString::fromStdString(offered.filename().string());
        options.folder = QString::fromStdString(offered.parent_path().string());
        options.filter = QStringLiteral("Excel workbook (*.xlsx)");
        options.defaultSuffix = QStringLiteral("xlsx");
        options.confirmOverwrite = true;
        const QString chosen = dialogs_.SaveFileName(dialogParent_, options);
        // The sheets stay in memory, so a later command can still write them.
        if (chosen.isEmpty()) return;
        path_ = chosen;
    }
    std::string error;
    if (!exporter_.WriteWorkbook(path_.toStdString(), error)) {
        host_.ShowMessage("The workbook could not be written to " + path_.toStdString() + ".\r\n" + error, mb::OKOnly,
                          kAppTitle);
        path_.clear();  // ask again next time: the folder may be the trouble
        return;
    }
    if (!dialogs_.OpenUrl(QUrl::fromLocalFile(path_))) {
        host_.ShowMessage("The workbook was written to " + path_.toStdString() +
                              ", but no spreadsheet program could open it.",
                          mb::OKOnly | mb::Information, kAppTitle);
    }
}

Outcome ExportSession::ExportWindow(const ExportedWindow& window, bool calculationIsComplete) {
    // A command the caller opened stays open, and only a call that finds none opens and closes its
    // own. Several windows exported in one command are therefore written to the file once, not
    // once per window.
    const bool ownCommand = !exporter_.IsOpen();
    if (ownCommand) OpenExcel();
    ExportEnvironment environment;
    environment.CurrentFileName = currentFileName_();
    environment.CalculationIsComplete = calculationIsComplete;
    if (plan_.PlanResults) environment.EstateTotals = plan_.PlanResults->EstateTotals();
    // Either callback may be unset when FollowDollars was never called. The sheet then counts as
    // not in today's dollars, and the simulation target keeps the environment's default.
    environment.TodaysDollars = todaysDollars_ && todaysDollars_();
    if (target_) environment.SimulationTarget = target_();
    Outcome outcome = exporter_.ExportObject(plan_, window, environment);
    if (ownCommand) CloseExcel();
    return outcome;
}

Outcome ExportSession::ExportTables(const std::string& title, const std::vector<std::string>& lines,
                                    const std::vector<std::pair<std::string, ResultTable>>& tables) {
    const bool ownCommand = !exporter_.IsOpen();
    if (ownCommand) OpenExcel();
    Outcome outcome = exporter_.ExportTitledTables(plan_, currentFileName_(), title, lines, tables);
    if (ownCommand) CloseExcel();
    return outcome;
}

void ExportSession::NewPlan() {
    exporter_.CloseWorkbook();
    path_.clear();
}

}  // namespace kel
