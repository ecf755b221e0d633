// The "Plan Comparison" results window: the open plan (A) beside another plan file (B), read and
// calculated on its own, and simulated with A's trials and seed when A has a simulation. By
// calendar year both plans' end balance and net payout with B - A, a line graph of both end
// balances, both estate distributions with their differences and, when both simulations are
// comparable, the funded-every-year shares and the percentiles. It follows the results windows'
// "Today's dollars" setting, prints and exports like them.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "desktop/printable_window.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "present/plan_comparison.h"

class QCheckBox;
class QLabel;
class QTableView;

namespace kel {

class FormPrinter;
class ResultChartView;
class ResultTableModel;

struct ComparisonContext {
    // Plan A: the open plan with its last calculation (and simulation).
    Plan* plan = nullptr;
    const CalcSession* session = nullptr;
    // Message boxes (a plan B that cannot be read); plan B's own warnings are not shown.
    Host* host = nullptr;
    const Clock* clock = nullptr;
    // Plan A's file name for the printed running line.
    std::function<std::string()> fileName;
    // The results windows' "Today's dollars" setting (a window keeps its own when empty).
    std::function<bool()> todaysDollars;
    std::function<void(bool)> setTodaysDollars;
    // The shared print window; the window makes its own when null.
    FormPrinter* printer = nullptr;
    // Exports the comparison's tables as a sheet; false on failure.
    std::function<bool(const std::string& title, const std::string& heading,
                       const std::vector<std::pair<std::string, ResultTable>>& tables)>
        exportTables;
};

class FormComparison : public QWidget, public PrintableWindow {
    Q_OBJECT
public:
    explicit FormComparison(ComparisonContext context, QWidget* parent = nullptr);
    ~FormComparison() override;

    // Reads and calculates plan B (a .kel plan file or an XML plan) and shows both plans. False,
    // with the reason shown in a message box, when B cannot be read or does not pass the checks.
    bool ComparePlanFile(const std::string& path);

    // Takes the "Today's dollars" setting again and refills the tables and the graph.
    void FollowDollarsSetting();

    void PrintIt(bool preview = false) override;
    bool ExportIt() override;

    const ComparedPlan& SideA() const { return a_; }
    const ComparedPlan& SideB() const { return b_; }
    const Plan& PlanB() const { return planB_; }
    QLabel* Heading() const { return heading_; }
    QCheckBox* CheckTodaysDollars() const { return checkTodaysDollars_; }
    ResultChartView* GraphView() const { return graph_; }
    const ResultTableModel* YearsModel() const { return yearsModel_; }
    const ResultTableModel* EstateModel() const { return estateModel_; }
    const ResultTableModel* SimulationModel() const { return simulationModel_; }
    QTableView* SimulationView() const { return simulationTable_; }
    // The document PrintIt prints.
    PrintDocument Document() const;
    std::string HeadingText() const;

private:
    void Refresh();
    bool TodaysDollars() const;
    FormPrinter& Printer();

    ComparisonContext context_;
    bool ownTodaysDollars_ = false;
    Plan planB_;
    std::string pathB_;
    bool completeB_ = false;
    Currency endingEstateB_;
    bool simulatedB_ = false;
    bool simulationCompleteB_ = false;
    ComparedPlan a_;
    ComparedPlan b_;
    std::unique_ptr<FormPrinter> ownPrinter_;

    QLabel* heading_ = nullptr;
    QCheckBox* checkTodaysDollars_ = nullptr;
    ResultChartView* graph_ = nullptr;
    QTableView* yearsTable_ = nullptr;
    QTableView* estateTable_ = nullptr;
    QTableView* simulationTable_ = nullptr;
    ResultTableModel* yearsModel_ = nullptr;
    ResultTableModel* estateModel_ = nullptr;
    ResultTableModel* simulationModel_ = nullptr;
};

}  // namespace kel
