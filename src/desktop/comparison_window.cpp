/*
 * Builds and drives a results window that sets the open plan (A) beside a second plan read from a
 * file (B). ComparePlanFile loads B through a quiet host, runs its checks and calculates it. When
 * A has simulation results, it also simulates B with A's trial count and seed. Refresh then turns
 * both plans into ComparedPlan figures and fills the heading, the graph and the three table models
 * from them. The dollars setting comes from the context's callbacks, or from the window's own flag
 * when none are given, and each change of it reaches Refresh through FollowDollarsSetting.
 * Printing and export reuse the a_ and b_ figures left by the last Refresh.
 */
#include "desktop/comparison_window.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "desktop/print_preview.h"
#include "desktop/result_charts.h"
#include "desktop/result_table_model.h"
#include "desktop/results_window.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"
#include "present/outline_commands.h"
#include "present/plan_source.h"
#include "present/todays_dollars.h"

namespace kel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Falls back to "Plan" when the plan has no parameters or an empty title, so the heading always
// has a name for each side.
std::string TitleOf(const Plan& plan) {
    const Parameters* p = plan.Params();
    return p != nullptr && !p->Title.empty() ? p->Title : std::string("Plan");
}

// A comparison table as the table view shows it: the caption (or year) column, then the amounts.
GridContent GridOf(const ResultTable& rows) {
    GridContent grid;
    grid.filled = true;
    // An empty table still gives a grid marked filled, with neither columns nor rows; Refresh
    // relies on this to blank the simulation table when it is hidden.
    if (rows.empty()) return grid;
    // Row 0 of the table becomes the column headers and is not repeated as data: column 0 is
    // narrow and left-aligned, every other column is wider and right-aligned.
    for (std::size_t c = 0; c < rows[0].size(); ++c)
        grid.columns.push_back({rows[0][c].text, c == 0 ? 60 : 110, c == 0 ? CellAlignment::Left : CellAlignment::Right});
    for (std::size_t j = 1; j < rows.size(); ++j) grid.rows.push_back(rows[j]);
    return grid;
}

// The model is handed back through the reference and is parented to the table, so it lives and
// dies with its view; cells are read-only, and row height is the 9-point result font's height plus
// 6 pixels.
QTableView* MakeTable(QWidget* parent, ResultTableModel*& model) {
    auto* table = new QTableView(parent);
    model = new ResultTableModel(table);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setFont(ResultFont(9));
    table->horizontalHeader()->setFont(ResultFont(9));
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(ResultFont(9)).height() + 6);
    table->setWordWrap(false);
    return table;
}

void Fill(QTableView* table, ResultTableModel* model, const ResultTable& rows) {
    model->SetContent(GridOf(rows));
    // Columns are fitted to their contents first, then each amount column is widened to at least
    // 100 pixels; the caption column keeps its fitted width.
    table->resizeColumnsToContents();
    for (int c = 1; c < model->columnCount(); ++c) table->setColumnWidth(c, std::max(table->columnWidth(c), 100));
}

}  // namespace

FormComparison::FormComparison(ComparisonContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    // Without a shared setting the window keeps ownTodaysDollars_ itself, and setting it calls
    // FollowDollarsSetting so the tables follow at once.
    if (!context_.todaysDollars) {
        context_.todaysDollars = [this] { return ownTodaysDollars_; };
        context_.setTodaysDollars = [this](bool on) {
            ownTodaysDollars_ = on;
            FollowDollarsSetting();
        };
    }
    setObjectName("FormComparison");
    setWindowTitle(Q(kPlanComparisonTitle));
    setProperty("tag", Q(kPlanComparisonTitle));

    heading_ = new QLabel(this);
    heading_->setFont(ResultFont(10, true));
    heading_->setWordWrap(true);

    // The check box reads and writes only through context_, so it works the same with the shared
    // setting or with the window's own one installed above.
    checkTodaysDollars_ = MakeTodaysDollarsCheck(
        this, [this] { return context_.todaysDollars(); },
        [this](bool on) {
            if (context_.setTodaysDollars) context_.setTodaysDollars(on);
        });

    graph_ = new ResultChartView(this);
    graph_->setMinimumHeight(220);
    yearsTable_ = MakeTable(this, yearsModel_);
    estateTable_ = MakeTable(this, estateModel_);
    simulationTable_ = MakeTable(this, simulationModel_);

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(estateTable_);
    bottomLayout->addWidget(simulationTable_);

    // Graph, yearly table and the strip of short tables stack in a splitter; only the first two
    // stretch (3 to 4), and the bottom strip keeps its height.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(graph_);
    splitter->addWidget(yearsTable_);
    splitter->addWidget(bottom);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 4);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({260, 330, 150});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(checkTodaysDollars_);
    layout->addWidget(splitter, 1);
    resize(900, 700);
}

FormComparison::~FormComparison() = default;

// False only when no getter is set, which the constructor rules out by installing one.
bool FormComparison::TodaysDollars() const { return context_.todaysDollars && context_.todaysDollars(); }

bool FormComparison::ComparePlanFile(const std::string& path) {
    // Returns false with no message when the window has no plan A or no host to show one.
    if (context_.plan == nullptr || context_.host == nullptr) return false;
    Host& host = *context_.host;
    // Plan B's warnings would fill the screen with boxes about a plan that is not open; they are
    // answered quietly, as a simulation's are.
    HeadlessHost quiet;
    std::string reason;
    Plan loaded;
    if (cli::LoadPlanFile(path, loaded, quiet, reason) != cli::LoadStatus::Ok) {
        host.ShowMessage("Unable to compare with " + std::filesystem::path(path).filename().string() + ": " + reason +
                             ".",
                         mb::OKOnly | mb::Exclamation, kAppTitle);
        return false;
    }
    // Both failures name only the file's last path component, so a path ending in plans/retire.kel
    // gives "Unable to compare with retire.kel: …". A failed check quotes the last message the
    // quiet host gathered, or a general phrase when it gathered none.
    if (!PreCalculationChecks(loaded, quiet)) {
        const auto& messages = quiet.Messages();
        host.ShowMessage("Unable to compare with " + std::filesystem::path(path).filename().string() + ": " +
                             (messages.empty() ? std::string("the plan did not pass its checks.") : messages.back().text),
                         mb::OKOnly | mb::Exclamation, kAppTitle);
        return false;
    }
    // B is replaced only after it loads and passes its checks, so a failed comparison leaves the
    // previous B and its figures in place.
    planB_ = std::move(loaded);
    pathB_ = path;
    SystemClock system;
    // The temporary SystemClock stands in when the context gives no clock; it lives to the end of
    // the function, which covers both runners below.
    const Clock& clock = context_.clock ? *context_.clock : static_cast<const Clock&>(system);
    CalcSession session = CalcSession::ForPlan(clock, *planB_.Params());
    PlanMonteCarlo(planB_).InitializeMonteCarloIteration();
    {
        CalculationRunner runner(planB_, session, quiet, clock);
        // The block ends the first runner before the simulation runner is built on the same plan
        // and session.
        completeB_ = runner.RunCalculationTrials().CalculationIsComplete();
    }
    endingEstateB_ = session.DeterministicEndingEstate;

    // With A's trials and seed, so that both simulations draw alike.
    const MonteCarlo* simulationA = context_.plan->MonteCarloResults.get();
    // Cleared first, so a B that is not simulated this time shows no figures from an earlier
    // simulation.
    simulatedB_ = false;
    // B is simulated only when its own calculation completed, A has at least one simulation result
    // and A has parameters. B's Trials and Seed are overwritten in planB_ itself.
    if (completeB_ && simulationA != nullptr && simulationA->ResultsCount() > 0 && context_.plan->Params()) {
        planB_.Params()->Trials = context_.plan->Params()->Trials;
        planB_.Params()->Seed = context_.plan->Params()->Seed;
        CalculationRunner runner(planB_, session, quiet, clock);
        runner.MonteCarloTrialMode = true;
        simulationCompleteB_ = runner.RunCalculationTrials().IsCompleted();
        simulatedB_ = true;
    }
    Refresh();
    return true;
}

// Rebuilds both sides from empty on each call, so nothing from an earlier B or dollars setting
// survives. Side A's ending estate comes from the shared session, or a default Currency when there
// is none.
void FormComparison::Refresh() {
    const bool todays = TodaysDollars();
    ShowTodaysDollars(*checkTodaysDollars_, todays);
    a_ = {};
    b_ = {};
    a_.label = "A";
    b_.label = "B";
    if (context_.plan != nullptr) {
        Plan& planA = *context_.plan;
        const bool completeA = planA.PlanResults && planA.PlanResults->CalculationIsComplete();
        const Currency estateA = context_.session ? context_.session->DeterministicEndingEstate : Currency();
        TakeCalculatedFigures(a_, planA, completeA, estateA, todays);
        if (planA.MonteCarloResults && planA.MonteCarloResults->ResultsCount() > 0)
            TakeSimulationFigures(a_, planA, true, todays);
    }
    TakeCalculatedFigures(b_, planB_, completeB_, endingEstateB_, todays);
    if (simulatedB_) TakeSimulationFigures(b_, planB_, simulationCompleteB_, todays);

    heading_->setText(Q(HeadingText()));
    const std::optional<YearlyGraph> graph = ComparisonGraph(a_, b_);
    // With no graph to draw, the view is given an empty ResultGraph, so an old graph is not left
    // on screen.
    graph_->ShowGraph(graph ? ResultGraph(*graph) : ResultGraph(std::monostate{}));
    Fill(yearsTable_, yearsModel_, ComparisonYearsTable(a_, b_));
    Fill(estateTable_, estateModel_, ComparisonEstateTable(a_, b_));
    // When the simulations are not comparable, the table is hidden and also emptied, which makes
    // its row count zero for the height step below.
    const bool comparable = SimulationsComparable(a_, b_);
    simulationTable_->setVisible(comparable);
    Fill(simulationTable_, simulationModel_, comparable ? ComparisonSimulationTable(a_, b_) : ResultTable{});
    // The estate and simulation tables are short: they take the height of their rows, no more.
    for (QTableView* table : {estateTable_, simulationTable_}) {
        // Both short tables get the same height, from the larger row count, so they line up side
        // by side. For example, 6 estate rows and 0 simulation rows give each table a header, 6
        // row heights, two frame widths and 2 pixels.
        const int rows = std::max(estateModel_->rowCount(), simulationModel_->rowCount());
        table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                              rows * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth() + 2);
    }
}

std::string FormComparison::HeadingText() const {
    const std::string titleA = context_.plan ? TitleOf(*context_.plan) : std::string("Plan");
    const CostOfLivingIndex index = context_.plan ? CostOfLivingIndex::ForPlan(*context_.plan) : CostOfLivingIndex(0, 0);
    // Without plan A the phrase is built from CostOfLivingIndex(0, 0).
    return ComparisonHeading(titleA, TitleOf(planB_), DollarsShownPhrase(TodaysDollars(), index));
}

void FormComparison::FollowDollarsSetting() { Refresh(); }

// Plan A's source and file name go into the request, and today's date comes from the context clock
// or the system clock. The tables come from a_ and b_ as the last Refresh left them.
PrintDocument FormComparison::Document() const {
    PrintRequest request;
    request.source.plan = context_.plan;
    request.source.host = context_.host;
    request.fileName = context_.fileName ? context_.fileName() : std::string();
    SystemClock system;
    request.today = context_.clock ? context_.clock->Today() : system.Today();
    return ComparisonPrintDocument(request, HeadingText(), a_, b_);
}

void FormComparison::PrintIt(bool preview) { Printer().PrintIt(Document(), preview); }

bool FormComparison::ExportIt() {
    // False without exporting when no export callback is set.
    if (!context_.exportTables) return false;
    std::vector<std::pair<std::string, ResultTable>> tables = {
        {"Both Plans, Year-By-Year", ComparisonYearsTable(a_, b_)},
        {"Ending Estates And Estate Distributions", ComparisonEstateTable(a_, b_)}};
    // The simulation sheet is added under the same comparability test Refresh uses to show its
    // table.
    if (SimulationsComparable(a_, b_)) tables.push_back({"Monte Carlo Simulations", ComparisonSimulationTable(a_, b_)});
    return context_.exportTables(kPlanComparisonTitle, HeadingText(), tables);
}

FormPrinter& FormComparison::Printer() { return GivenOrOwnPrinter(context_.printer, context_.host, ownPrinter_); }

}  // namespace kel
