/*
 * Builds the results window: a heading, an optional simulation summary, check boxes for the
 * graph's series, a choice of table, a today's-dollars check, and a graph above a table in a
 * splitter. Every figure comes through a ResultsContext. Its pointers and callbacks become a fresh
 * ResultsSource each time the graph or table is drawn, so the window keeps no figures of its own.
 * DisplayCalculations names the window and redraws every part, while each check box or option
 * redraws only the part it governs. Printing builds its document from the same context, and a
 * close hides the window unless the context reports that all result windows are closing.
 */
#include "desktop/results_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

#include "desktop/print_preview.h"
#include "desktop/result_charts.h"
#include "desktop/result_table_model.h"
#include "montecarlo/monte_carlo.h"
#include "present/todays_dollars.h"

namespace kel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }


// An unset callback counts as current, so a context without one never blocks printing.
bool Current(const ResultsContext& context) {
    return !context.calculationDoneWithCurrentData || context.calculationDoneWithCurrentData();
}

// Where the window's tables and graphs read their figures.
ResultsSource SourceOf(const ResultsContext& context) {
    ResultsSource source;
    source.plan = context.plan;
    source.host = context.host;
    // Without a session, the source keeps its default target.
    if (context.session) source.target = context.session->DeterministicEndingEstate;
    source.calculationDoneWithCurrentData = Current(context);
    // An unset todaysDollars callback reads as nominal amounts.
    source.todaysDollars = context.todaysDollars && context.todaysDollars();
    return source;
}

PrintRequest RequestFor(const ResultsContext& context, const SeriesChecks& checks) {
    PrintRequest request;
    request.source = SourceOf(context);
    request.fileName = context.fileName ? context.fileName() : std::string();
    SystemClock system;
    // A null clock falls back to the system clock.
    request.today = context.clock ? context.clock->Today() : system.Today();
    request.checks = checks;
    return request;
}

}  // namespace

QCheckBox* MakeTodaysDollarsCheck(QWidget* parent, std::function<bool()> get, std::function<void(bool)> set) {
    auto* box = new QCheckBox(Q(kTodaysDollarsCaption), parent);
    box->setObjectName("checkTodaysDollars");
    box->setChecked(get());
    QObject::connect(box, &QCheckBox::toggled, parent, [get = std::move(get), set = std::move(set)](bool on) {
        // set is called only when the new state differs from the setting, and only when a setter
        // was given.
        if (on != get() && set) set(on);
    });
    return box;
}

void ShowTodaysDollars(QCheckBox& box, bool on) {
    // Signals are blocked while the box is set, so showing the shared setting never calls the
    // setter or redraws.
    const QSignalBlocker quiet(&box);
    box.setChecked(on);
}

PrintDocument WindowPrintDocument(const ResultsContext& context, const std::string& tag, const SeriesChecks& checks) {
    return BuildPrintDocument(RequestFor(context, checks), tag);
}

PrintDocument WindowsPrintDocument(const ResultsContext& context, const std::vector<std::string>& tags) {
    // Passes a default-constructed SeriesChecks rather than any window's check boxes.
    return BuildPrintDocument(RequestFor(context, {}), tags);
}

void PrintOutline(const ResultsContext& context, FormPrinter& printer, bool preview) {
    printer.PrintIt(WindowPrintDocument(context, kOutlineTag), preview);
}

FormDisplay::FormDisplay(ResultsContext context, QWidget* parent) : QWidget(parent), context_(std::move(context)) {
    // Without a shared graph share or dollar setting, the window points the context at its own
    // members. This must come before any lambda below reads context_.
    if (context_.graphShare == nullptr) context_.graphShare = &ownGraphShare_;
    if (!context_.todaysDollars) {
        context_.todaysDollars = [this] { return ownTodaysDollars_; };
        // A local change redraws this window alone, since no other window reads ownTodaysDollars_.
        context_.setTodaysDollars = [this](bool on) {
            ownTodaysDollars_ = on;
            FollowDollarsSetting();
        };
    }
    setAcceptDrops(true);
    setMinimumSize(200, 333);  // 3000 twips wide, 5000 high

    heading_ = new QLabel(this);
    heading_->setFont(ResultFont(10, true));
    heading_->setWordWrap(true);

    summary_ = new QLabel(this);
    summary_->setFont(ResultFont(9));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->hide();

    seriesFrame_ = new QGroupBox(Q(kSeriesFrameCaption), this);
    checkBalance_ = new QCheckBox("Balance", seriesFrame_);
    checkAdditions_ = new QCheckBox("Additions", seriesFrame_);
    checkDeletions_ = new QCheckBox("Deletions", seriesFrame_);
    checkPayout_ = new QCheckBox("Net Payout", seriesFrame_);
    auto* seriesLayout = new QHBoxLayout(seriesFrame_);
    for (QCheckBox* box : {checkBalance_, checkAdditions_, checkDeletions_, checkPayout_}) {
        box->setChecked(true);
        seriesLayout->addWidget(box);
        // A series toggle redraws only the graph; the table does not read these boxes.
        connect(box, &QCheckBox::toggled, this, [this] { DrawGraph(); });
    }

    tableFrame_ = new QGroupBox(Q(kTableFrameCaption), this);
    optionYearlyTotals_ = new QRadioButton("Yearly Totals", tableFrame_);
    optionJournal_ = new QRadioButton("Transaction Journal", tableFrame_);
    optionYearlyTotals_->setChecked(true);
    auto* tableLayout = new QHBoxLayout(tableFrame_);
    for (QRadioButton* option : {optionYearlyTotals_, optionJournal_}) {
        tableLayout->addWidget(option);
        // A change of choice makes one button toggle off and the other on. Acting only on "on"
        // refills the table once per change.
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on) FillGrid();
        });
    }

    graph_ = new ResultChartView(this);
    graph_->setMinimumHeight(120);
    table_ = new QTableView(this);
    model_ = new ResultTableModel(table_);
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setFont(ResultFont(9));
    table_->horizontalHeader()->setFont(ResultFont(9));
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(ResultFont(9)).height() + 6);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(false);
    table_->setShowGrid(true);

    // The graph and the table share the window: both grow with it, and the user moves the line
    // between them with a handle that can be seen and grabbed.
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName("GraphTableSplitter");
    splitter_->addWidget(graph_);
    splitter_->addWidget(table_);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(7);
    splitter_->setStyleSheet(QStringLiteral(
        "QSplitter::handle { background: palette(mid); margin: 2px 0px; }"
        "QSplitter::handle:hover { background: palette(highlight); }"));
    splitter_->setStretchFactor(0, 2);
    splitter_->setStretchFactor(1, 3);
    // Dragging stores the graph's fraction of the splitter in the shared share, so later layouts
    // keep the same split. A zero total is skipped to avoid dividing by zero.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = splitter_->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (context_.graphShare != nullptr && total > 0) *context_.graphShare = double(sizes.value(0)) / total;
    });

    // Every results window switches between nominal amounts and today's dollars; the setting is
    // one for all of them.
    checkTodaysDollars_ = MakeTodaysDollarsCheck(
        this, [this] { return context_.todaysDollars(); },
        [this](bool on) {
            // The setter is checked because a context may bring a getter without one.
            if (context_.setTodaysDollars) context_.setTodaysDollars(on);
        });

    auto* frames = new QHBoxLayout;
    frames->addWidget(seriesFrame_);
    frames->addWidget(tableFrame_);
    frames->addWidget(checkTodaysDollars_);
    frames->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(summary_);
    layout->addLayout(frames);
    layout->addWidget(splitter_, 1);
    resize(780, 600);
}

FormDisplay::~FormDisplay() = default;

ResultsSource FormDisplay::Source() const { return SourceOf(context_); }

SeriesChecks FormDisplay::Checks() const {
    SeriesChecks checks;
    checks.balance = checkBalance_->isChecked();
    checks.additions = checkAdditions_->isChecked();
    checks.deletions = checkDeletions_->isChecked();
    checks.payout = checkPayout_->isChecked();
    return checks;
}

TableChoice FormDisplay::Choice() const {
    return optionJournal_->isChecked() ? TableChoice::TransactionJournal : TableChoice::YearlyTotals;
}

const ResultGraph& FormDisplay::Graph() const { return graph_->Graph(); }

// The title is also the tag that selects the window's kind, frames, heading, grid and graph, and
// only a Monte Carlo window gets a summary. LayOut runs last to reapply the graph share to the
// splitter.
void FormDisplay::DisplayCalculations(const std::string& title) {
    name_ = title;
    setWindowTitle(Q(title));
    setProperty("tag", Q(title));
    const ResultWindowKind kind = ResultWindowKindOf(title);
    const ResultFrames frames = ResultFramesFor(kind);
    seriesFrame_->setVisible(frames.series);
    tableFrame_->setVisible(frames.table);
    ShowTodaysDollars(*checkTodaysDollars_, context_.todaysDollars());
    heading_->setText(Q(ResultsHeadingFor(Source(), title)));
    std::vector<std::string> summary;
    if (kind == ResultWindowKind::MonteCarlo) summary = SimulationSummaryFor(Source());
    QStringList lines;
    for (const std::string& line : summary) lines << Q(line);
    summary_->setText(lines.join('\n'));
    summary_->setVisible(!summary.empty());
    FillGrid();
    DrawGraph();
    LayOut();
}

void FormDisplay::FollowDollarsSetting() {
    // Before any title is given there is nothing to redraw, so only the check box is brought in
    // line.
    if (name_.empty()) {
        ShowTodaysDollars(*checkTodaysDollars_, context_.todaysDollars());
        return;
    }
    DisplayCalculations(name_);
}

double FormDisplay::GraphShare() const {
    const double share = context_.graphShare != nullptr ? *context_.graphShare : kDefaultGraphShare;
    // A share at or outside 0.1..0.9 falls back to the default, so neither pane is squeezed away
    // by a stored value.
    return share > 0.1 && share < 0.9 ? share : kDefaultGraphShare;
}

void FormDisplay::LayOut() {
    // Before layout the splitter may be small or zero, so at least 400 pixels are shared out: with
    // a share of 0.4, the graph gets 160 and the table 240.
    const int total = std::max(splitter_->height(), 400);
    const int graphHeight = static_cast<int>(total * GraphShare() + 0.5);
    splitter_->setSizes({graphHeight, total - graphHeight});
}

void FormDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The line between graph and table keeps its place as a share of the window.
    LayOut();
}

void FormDisplay::FillGrid() {
    ++gridFills_;
    try {
        model_->SetContent(ResultGridFor(Source(), name_, Choice()));
        const GridContent& grid = model_->Content();
        const QFontMetrics headerMetrics(table_->horizontalHeader()->font());
        for (int c = 0; c < static_cast<int>(grid.columns.size()); ++c) {
            const GridColumn& column = grid.columns[static_cast<std::size_t>(c)];
            // The column's own width, wider where its heading would be cut off.
            const int needed = headerMetrics.horizontalAdvance(Q(column.caption)) + 14;
            // needed is the caption's width plus 14 pixels of padding.
            table_->setColumnWidth(c, std::max(column.width, needed));
        }
        // Cells wider than their column (amounts in the millions) widen it.
        for (int c = 0; c < model_->columnCount(); ++c) {
            const int width = table_->columnWidth(c);
            table_->resizeColumnToContents(c);
            // resizeColumnToContents can also narrow a column, so the earlier width is restored
            // when it was wider; columns only grow.
            if (table_->columnWidth(c) < width) table_->setColumnWidth(c, width);
        }
        if (!grid.rows.empty() && model_->columnCount() > 0) table_->setCurrentIndex(model_->index(0, 0));
        if (context_.host) context_.host->DoEvents();
    } catch (const std::exception& e) {
        // An exception while building the grid is shown through the host instead of leaving the
        // slot.
        if (context_.host) context_.host->ShowMessage(e.what(), mb::OKOnly | mb::Exclamation, kAppTitle);
    }
}

const GridContent& FormDisplay::Table() const { return model_->Content(); }

void FormDisplay::DrawGraph() {
    ++graphDraws_;
    graph_->ShowGraph(ResultGraphFor(Source(), name_, Checks()));
}

void FormDisplay::PrintIt(bool preview) {
    // A window whose figures are not current refuses to print and tells the user to calculate
    // first.
    if (!Current(context_)) {
        if (context_.host)
            context_.host->ShowMessage(preview::kCalculateBeforePrinting, mb::OKOnly | mb::Information, kAppTitle);
        return;
    }
    Printer().PrintIt(WindowPrintDocument(context_, name_, Checks()), preview);
}

bool FormDisplay::ExportIt() { return context_.exportIt ? context_.exportIt(this) : false; }

FormPrinter& FormDisplay::Printer() { return GivenOrOwnPrinter(context_.printer, context_.host, ownPrinter_); }

QWidget* FormDisplay::Frame() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

// Inside an MDI area the sub-window frame is what gets hidden, so both the frame and the widget
// must be unhidden for the window to count as shown.
bool FormDisplay::IsShown() const {
    const QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    return !frame->isHidden() && !isHidden();
}

void FormDisplay::ShowWindow() {
    show();
    QWidget* frame = Frame();
    frame->show();
    // The frame is raised so that a window brought back appears on top; listeners are told after
    // the show.
    frame->raise();
    if (context_.visibilityChanged) context_.visibilityChanged(this, true);
}

void FormDisplay::HideWindow() {
    Frame()->hide();
    if (context_.visibilityChanged) context_.visibilityChanged(this, false);
}

void FormDisplay::closeEvent(QCloseEvent* event) {
    // Only when the context reports that all result windows are closing does the close go through.
    if (context_.resultWindowsClosing && context_.resultWindowsClosing()) {
        event->accept();
        return;
    }
    // The window and its contents stay; only the ShowHide list brings it back.
    event->ignore();
    HideWindow();
}

// Data dropped on a results window is refused here rather than passed on to the main window,
// which would take a dropped file for a plan to open.
void FormDisplay::dragEnterEvent(QDragEnterEvent* event) {
    // Accepting the enter event with IgnoreAction keeps it from reaching the main window while
    // showing that no drop is possible.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

// Moves and drops are ignored as well, so nothing is ever dropped here.
void FormDisplay::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }

void FormDisplay::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

}  // namespace kel
