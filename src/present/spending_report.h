// What the sustainable-spending results window shows, prints and exports, decided without a
// widget: the graph of the funded share against spending over the tried points with the required
// share as a line, the table of the tried points, and the printed document.
#pragma once

#include <string>

#include "montecarlo/spending_solver.h"
#include "present/print_document.h"
#include "present/result_tables.h"
#include "present/results_view.h"

namespace kel {

// The window's caption, its sheet's name and its printed heading.
inline const std::string kSustainableSpendingTitle = "Sustainable Spending";

// The legend of the required share's line: "90% required".
std::string RequiredShareLegend(double fundedPercent);

// The tried points in order of spending (in thousands, on a true scale): the share of trials
// funded every year in percent, and the required share as a level across them.
CurveGraph SpendingGraph(const SpendingSolution& solution);

// "Yearly Spending", "Funded Every Year", "Trials Funded" ("9,002 of 10,000") and "Reaches 90%"
// ("Yes" or "No"), one row per tried point in order of spending (row 0 the heading).
ResultTable SpendingTable(const SpendingSolution& solution);

// The heading, the solution's lines, the graph (with two points or more) and the table of the
// tried points.
PrintDocument SpendingPrintDocument(const PrintRequest& request, const SpendingSolution& solution);

}  // namespace kel
