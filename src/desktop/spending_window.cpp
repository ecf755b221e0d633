/*
 * Carries out the sustainable-spending command: a modal dialog for the options, the solver run
 * under the progress window, and an MDI results window built from the SpendingSolution it is
 * given. The window keeps the solution by value and builds its summary, apply button, chart and
 * table from it once, in the constructor. Printing and exporting go through the outline's printer
 * and export, so both do nothing without an outline. The apply button writes the answer into the
 * plan's Parameters and resets the outline's calculation display.
 */
#include "desktop/spending_window.h"

#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "core/formats.h"
#include "desktop/export_session.h"
#include "desktop/main_window.h"
#include "desktop/outline_window.h"
#include "desktop/print_preview.h"
#include "desktop/result_charts.h"
#include "desktop/result_table_model.h"
#include "present/spending_report.h"

namespace kel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The table of the tried points as the window's grid shows it.
GridContent SpendingGrid(const SpendingSolution& solution) {
    // The first row of the spending table becomes the column headings, each 130 pixels wide and
    // right-aligned. The remaining rows are the grid's data rows.
    const ResultTable rows = SpendingTable(solution);
    GridContent grid;
    grid.filled = true;
    for (const TableCell& heading : rows.front()) {
        grid.columns.push_back({heading.text, 130, CellAlignment::Right});
    }
    grid.rows.assign(rows.begin() + 1, rows.end());
    return grid;
}

// Asks for the share and the trials; false when cancelled.
bool AskOptions(FormMasterMDI& main, SpendingSolveOptions& options) {
    QDialog dialog(&main);
    dialog.setObjectName(kSpendingDialogName);
    dialog.setWindowTitle(QStringLiteral("Find Sustainable Spending"));
    auto* funded = new QDoubleSpinBox(&dialog);
    funded->setObjectName(kSpendingFundedField);
    funded->setRange(1, 100);
    funded->setDecimals(1);
    funded->setSuffix(QStringLiteral(" %"));
    funded->setValue(options.fundedPercent);
    auto* trials = new QSpinBox(&dialog);
    trials->setObjectName(kSpendingTrialsField);
    trials->setRange(1, 32767);
    trials->setGroupSeparatorShown(true);
    trials->setValue(options.trials);
    auto* explain = new QLabel(
        QStringLiteral("The largest yearly buying power, in steps of 100, for which the simulation provides the "
                       "required payout in every plan year in at least this share of its trials. Every spending "
                       "tried is a simulation of its own with the plan's seed."),
        &dialog);
    explain->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Trials funded every year:"), funded);
    form->addRow(QStringLiteral("Trials per spending tried:"), trials);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(explain);
    layout->addLayout(form);
    layout->addWidget(buttons);
    dialog.resize(420, dialog.sizeHint().height());
    // The dialog runs through main.Dialogs(), so the tests can script it. The spin boxes are read
    // after it closes, which works because the dialog is still in scope.
    if (main.Dialogs().RunModal(dialog) != QDialog::Accepted) return false;
    options.fundedPercent = funded->value();
    options.trials = trials->value();
    return true;
}

}  // namespace

FormSpending::FormSpending(FormMasterMDI& main, SpendingSolution solution, QWidget* parent)
    : QWidget(parent), main_(main), solution_(std::move(solution)) {
    setObjectName("formSustainableSpending");
    setWindowTitle(Q(kSustainableSpendingTitle));
    auto* heading = new QLabel(Q(kSustainableSpendingTitle), this);
    heading->setFont(ResultFont(10, true));
    QStringList lines;
    for (const std::string& line : SpendingSolutionLines(solution_)) lines << Q(line);
    summary_ = new QLabel(lines.join('\n'), this);
    summary_->setFont(ResultFont(9));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    apply_ = new QPushButton(this);
    apply_->setObjectName("cmdApplySpending");
    // params is null when there is no outline or the plan has no Parameters. The button is then
    // disabled even when there is an answer.
    const Parameters* params = main_.Outline() ? main_.Outline()->plan().Params() : nullptr;
    if (solution_.answer) {
        apply_->setText("Apply " + Q(FormatMoney(solution_.answer->buyingPower)) + " to the Plan");
        // Enabled only when the answer differs from the plan's current buying power; an answer
        // equal to the plan's own value leaves nothing to apply.
        apply_->setEnabled(params != nullptr && params->PlanYearlyBuyingPower != solution_.answer->buyingPower);
    } else {
        apply_->setText(QStringLiteral("Apply to the Plan"));
        apply_->setEnabled(false);
    }
    connect(apply_, &QPushButton::clicked, this, [this] { ApplyAnswer(); });

    graph_ = new QChartView(new QChart, this);
    graph_->setRenderHint(QPainter::Antialiasing);
    graph_->chart()->setBackgroundRoundness(0);
    graph_->setMinimumHeight(240);
    // The funded share against spending on true scales: the points bunch where the search closed in.
    FillChart(*graph_->chart(), SpendingGraph(solution_));
    model_ = new ResultTableModel(this);
    model_->SetContent(SpendingGrid(solution_));
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    // Each row is the result font's height plus 6 pixels.
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(ResultFont(9)).height() + 6);
    table_->setFont(ResultFont(9));
    table_->horizontalHeader()->setFont(ResultFont(9, true));
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(graph_);
    splitter->addWidget(table_);
    // Extra height is shared 3:2, so the graph takes about 60% of it and the table 40%.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(summary_, 1);
    top->addWidget(apply_, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
}

// Nothing happens without an outline. The request carries the plan, host, current file name and
// today's date from the main window's clock.
void FormSpending::PrintIt(bool preview) {
    FormOutline* outline = main_.Outline();
    if (outline == nullptr) return;
    PrintRequest request;
    request.source.plan = &outline->plan();
    request.source.host = &main_.host();
    request.fileName = main_.CurrentFileName();
    request.today = main_.clock().Today();
    outline->Printer().PrintIt(SpendingPrintDocument(request, solution_), preview);
}

bool FormSpending::ExportIt() {
    FormOutline* outline = main_.Outline();
    if (outline == nullptr) return false;
    // Succeeds only when the export reports itself completed.
    return outline->Export()
        .ExportTables(kSustainableSpendingTitle, SpendingSolutionLines(solution_),
                      {{"Spending tried", SpendingTable(solution_)}})
        .IsCompleted();
}

void FormSpending::ApplyAnswer() {
    FormOutline* outline = main_.Outline();
    // Returns silently when there is no answer, no outline or no Parameters.
    if (outline == nullptr || !solution_.answer) return;
    Parameters* params = outline->plan().Params();
    if (params == nullptr) return;
    // As any edit of the parameters: the results no longer stand, and the plan can be saved.
    params->PlanYearlyBuyingPower = solution_.answer->buyingPower;
    outline->Commands().ResetCalulationDisplay();
    // The plan now holds the answer, so the button is disabled by the same rule the constructor
    // uses.
    apply_->setEnabled(false);
}

FormSpending* FindSustainableSpending(FormMasterMDI& main) {
    FormOutline* outline = main.Outline();
    if (outline == nullptr || outline->plan().Params() == nullptr) return nullptr;
    Plan& plan = outline->plan();
    SpendingSolveOptions options;
    // Starts from the plan's own trial count, or 1000 when that is zero or negative.
    options.trials = plan.Params()->Trials > 0 ? plan.Params()->Trials : 1000;
    if (!AskOptions(main, options)) return nullptr;

    // The stop request is cleared both before and after the search, so a Stop left from earlier
    // cannot end this search at once, and a Stop pressed during it does not outlast it.
    main.host().ClearStopRequest();
    main.LoadProgressWindow(true);
    const SpendingSolution solution =
        SolveSustainableSpending(plan, outline->session(), main.host(), main.clock(), options);
    main.UnloadProgressWindow();
    main.host().ClearStopRequest();

    // One results window for the last search.
    for (QMdiSubWindow* frame : main.MdiArea()->subWindowList()) {
        // Closes every earlier spending window. Those frames were created with WA_DeleteOnClose,
        // so closing them also deletes them.
        if (qobject_cast<FormSpending*>(frame->widget()) != nullptr) {
            frame->close();
        }
    }
    // `solution` is const, so the window receives a copy of it.
    auto* window = new FormSpending(main, solution);
    QMdiSubWindow* frame = main.AddChildWindow(window);
    // Deleted on close, so closing the window, whether by the user or by the loop above on the
    // next search, frees it.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(720, 560);
    frame->show();
    main.MdiArea()->setActiveSubWindow(frame);
    return window;
}

}  // namespace kel
