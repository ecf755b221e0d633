// Commands > "Find Sustainable Spending...": asks for the share of trials that must be funded every
// year and the trials per candidate, runs the search with the progress window (Stop ends it), and
// shows the answer in a results window with the graph of the funded share against spending, which
// prints and exports like the other results windows. Its button applies the answer to the plan's
// Parameters as an ordinary edit: the results go stale and Save is offered.
#pragma once

#include <QWidget>
#include <functional>

#include "desktop/printable_window.h"
#include "montecarlo/spending_solver.h"

class QChartView;
class QDialog;
class QLabel;
class QPushButton;
class QTableView;

namespace kel {

class FormMasterMDI;
class FormOutline;
class ResultTableModel;

// The options dialog's object name, and its fields' (the tests fill them in).
inline const char* const kSpendingDialogName = "dialogSustainableSpending";
inline const char* const kSpendingFundedField = "spinFundedPercent";
inline const char* const kSpendingTrialsField = "spinTrials";

class FormSpending : public QWidget, public PrintableWindow {
    Q_OBJECT
public:
    FormSpending(FormMasterMDI& main, SpendingSolution solution, QWidget* parent = nullptr);

    void PrintIt(bool preview = false) override;
    bool ExportIt() override;

    const SpendingSolution& Solution() const { return solution_; }
    QLabel* Summary() const { return summary_; }
    QChartView* GraphView() const { return graph_; }
    QTableView* GridView() const { return table_; }
    // "Apply ... to the Plan": enabled while there is an answer that differs from the plan's own.
    QPushButton* ApplyButton() const { return apply_; }

private:
    void ApplyAnswer();

    FormMasterMDI& main_;
    SpendingSolution solution_;
    QLabel* summary_ = nullptr;
    QChartView* graph_ = nullptr;
    QTableView* table_ = nullptr;
    ResultTableModel* model_ = nullptr;
    QPushButton* apply_ = nullptr;
};

// The whole command on the main window's plan: the dialog, the search and the results window (in
// the window area, replacing one from an earlier search). Null when the dialog was cancelled or no
// plan is open.
FormSpending* FindSustainableSpending(FormMasterMDI& main);

}  // namespace kel
