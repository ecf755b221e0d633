// A results window: a heading, the graph above the table, the series check boxes and the table
// choice, for one result ("Combined Yearly Results", "Estate Planning Results", an account's title
// or "Monte Carlo Simulation"). The window knows nothing of the main window: everything it needs
// comes through the ResultsContext it is made with.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/host.h"
#include "desktop/printable_window.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "present/print_document.h"
#include "present/results_view.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSplitter;
class QTableView;

namespace kel {

class FormDisplay;
class FormPrinter;
class ResultChartView;
class ResultTableModel;

// What a results window needs from the application. Every member but `plan` and `host` may be
// left empty.
struct ResultsContext {
    // The plan whose results are shown (its PlanResults, MonteCarloResults and accounts).
    Plan* plan = nullptr;
    // Message boxes (and pending events while a simulation's table is built).
    Host* host = nullptr;
    // Today's date for the printed running line; the system's date when null.
    const Clock* clock = nullptr;
    // The target value marked in the probability table (DeterministicEndingEstate).
    const CalcSession* session = nullptr;
    // The plan's file name for the printed running line (changes with Save As).
    std::function<std::string()> fileName;
    // The outline's CalculationDoneWithCurrentData: printing needs it, and the tables show "N/A"
    // without it. Taken as set when empty.
    std::function<bool()> calculationDoneWithCurrentData;
    // The outline's ResultWindowsClosing: while set, closing a window really closes it; otherwise
    // closing only hides it. Taken as clear when empty.
    std::function<bool()> resultWindowsClosing;
    // Told whenever the window is hidden (closed by the user, HideWindow) or shown again
    // (ShowWindow), so that the ShowHide entry can read "Show " or "Hide " and the title.
    std::function<void(FormDisplay*, bool shown)> visibilityChanged;
    // Exports the window to a workbook (filled in by the export); false on failure.
    std::function<bool(FormDisplay*)> exportIt;
    // The print window shared by all printable windows; each results window makes its own when null.
    FormPrinter* printer = nullptr;
    // The graph's share of the height it shares with the table, kept by whoever made the window
    // (the outline remembers it in the settings); the windows' splitters set it when moved.
    double* graphShare = nullptr;
    // The "Today's dollars" setting, one for all the plan's results windows: read when a window
    // fills its table and graph, and changed by any window's box (whoever made the window keeps
    // it, refreshes the other windows and remembers it in the settings). A window keeps its own
    // when these are empty.
    std::function<bool()> todaysDollars;
    std::function<void(bool)> setTodaysDollars;
};

// The graph's share of a results window until the user moves the splitter: room for at least 20
// table rows in a window over the work area of a 1000-pixel-high screen.
inline constexpr double kDefaultGraphShare = 0.33;

// The document a window prints, for the outline ("Outline") or a results title.
PrintDocument WindowPrintDocument(const ResultsContext& context, const std::string& tag,
                                  const SeriesChecks& checks = {});

// The documents of several windows in one ("Print All Visible Windows" as one job: one printer
// dialog, one PDF file), each from a new page.
PrintDocument WindowsPrintDocument(const ResultsContext& context, const std::vector<std::string>& tags);

// Prints the outline window's document, or shows its preview: the outline's own PrintIt.
void PrintOutline(const ResultsContext& context, FormPrinter& printer, bool preview);

// The "Today's dollars" check box of a results or comparison window. Ticking it calls `set` with
// the new state unless `get` already gives it (the setting is one for all of the plan's windows).
QCheckBox* MakeTodaysDollarsCheck(QWidget* parent, std::function<bool()> get, std::function<void(bool)> set);
// Ticks the box as the setting stands, without reporting a change.
void ShowTodaysDollars(QCheckBox& box, bool on);

class FormDisplay : public QWidget, public PrintableWindow {
    Q_OBJECT
public:
    explicit FormDisplay(ResultsContext context, QWidget* parent = nullptr);
    ~FormDisplay() override;

    // Sets the window up for the result named `title` and fills its table and graph.
    void DisplayCalculations(const std::string& title);

    // Prints the window, or shows its preview, when the results are current; otherwise says that a
    // calculation must come first.
    void PrintIt(bool preview = false) override;
    // Hands the window to the export; false when there is no export or it failed.
    bool ExportIt() override;

    // The result name (the window's tag and caption).
    const std::string& ResultName() const { return name_; }

    // Shows or hides the window's frame (its MDI sub-window when it sits in one) and tells the
    // context.
    void ShowWindow();
    void HideWindow();
    bool IsShown() const;
    // The widget that is shown and hidden: the MDI sub-window holding this window, or the window.
    QWidget* Frame();

    // What is on show.
    const ResultGraph& Graph() const;
    const GridContent& Table() const;
    SeriesChecks Checks() const;
    TableChoice Choice() const;

    QLabel* Heading() const { return heading_; }
    // The simulation window's summary under the heading (hidden in the other windows).
    QLabel* SimulationSummary() const { return summary_; }
    QGroupBox* SeriesFrame() const { return seriesFrame_; }
    QGroupBox* TableFrame() const { return tableFrame_; }
    QCheckBox* CheckBalance() const { return checkBalance_; }
    QCheckBox* CheckAdditions() const { return checkAdditions_; }
    QCheckBox* CheckDeletions() const { return checkDeletions_; }
    QCheckBox* CheckPayout() const { return checkPayout_; }
    QCheckBox* CheckTodaysDollars() const { return checkTodaysDollars_; }
    // Takes the "Today's dollars" setting again and refills the table and graph.
    void FollowDollarsSetting();
    QRadioButton* OptionYearlyTotals() const { return optionYearlyTotals_; }
    QRadioButton* OptionJournal() const { return optionJournal_; }
    ResultChartView* GraphView() const { return graph_; }
    QTableView* GridView() const { return table_; }
    const ResultTableModel* GridModel() const { return model_; }
    FormPrinter& Printer();

    // How often the table was filled and the graph drawn (a box redraws only the graph, an option
    // refills only the table).
    int GridFills() const { return gridFills_; }
    int GraphDraws() const { return graphDraws_; }

    // The graph's share of the height below the frames, as the splitter is set.
    double GraphShare() const;
    QSplitter* Splitter() const { return splitter_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ResultsSource Source() const;
    void FillGrid();
    void DrawGraph();
    void LayOut();

    ResultsContext context_;
    double ownGraphShare_ = kDefaultGraphShare;
    std::string name_;
    std::unique_ptr<FormPrinter> ownPrinter_;
    int gridFills_ = 0;
    int graphDraws_ = 0;

    QLabel* heading_ = nullptr;
    QLabel* summary_ = nullptr;
    QGroupBox* seriesFrame_ = nullptr;
    QGroupBox* tableFrame_ = nullptr;
    QCheckBox* checkBalance_ = nullptr;
    QCheckBox* checkAdditions_ = nullptr;
    QCheckBox* checkDeletions_ = nullptr;
    QCheckBox* checkPayout_ = nullptr;
    QCheckBox* checkTodaysDollars_ = nullptr;
    bool ownTodaysDollars_ = false;
    QRadioButton* optionYearlyTotals_ = nullptr;
    QRadioButton* optionJournal_ = nullptr;
    QSplitter* splitter_ = nullptr;
    ResultChartView* graph_ = nullptr;
    QTableView* table_ = nullptr;
    ResultTableModel* model_ = nullptr;
};

}  // namespace kel
