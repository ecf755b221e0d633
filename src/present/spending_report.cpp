/*
 * Builds the sustainable-spending window's graph, table and printed document from one
 * SpendingSolution. The graph and the table both walk TriedBySpending, so the graph's points and
 * the table's rows come in the same order, one per tried point. The printed document puts the
 * heading and the solution's lines first, then the graph when it has enough points, then the
 * table.
 */
#include "present/spending_report.h"


#include "core/formats.h"

namespace kel {

std::string RequiredShareLegend(double fundedPercent) {
    return RequiredPercentText(fundedPercent) + " required";
}

CurveGraph SpendingGraph(const SpendingSolution& solution) {
    CurveGraph graph;
    graph.curve = GraphSeries{"Funded every year (%)", chart_color::LightBlue, {}};
    const double required = solution.fundedPercent;
    // The level series holds a single value, the required percent, which the graph draws as a line
    // across the curve.
    graph.level = GraphSeries{RequiredShareLegend(required), chart_color::LightRed, {required}};
    graph.xTitle = "Yearly spending (thousands)";
    graph.yTitle = "Funded (%)";
    for (const SpendingCandidate& c : solution.TriedBySpending()) {
        // Spending goes on the x axis in thousands: a buying power of 45,000 is plotted at 45.
        graph.x.push_back(c.buyingPower.ToDouble() / 1000.0);
        // FundedShare is a fraction, so it is scaled to percent: 0.9002 becomes 90.02.
        graph.curve.values.push_back(100.0 * c.FundedShare());
    }
    return graph;
}

ResultTable SpendingTable(const SpendingSolution& solution) {
    ResultTable rows;
    rows.push_back({TextCell("Yearly Spending"), TextCell("Funded Every Year"), TextCell("Trials Funded"),
                    TextCell("Reaches " + RequiredPercentText(solution.fundedPercent))});
    for (const SpendingCandidate& c : solution.TriedBySpending()) {
        rows.push_back({MoneyCell(c.buyingPower), TextCell(SharePercentText(c, solution.fundedPercent)),
                        TextCell(GroupThousands(std::to_string(c.funded)) + " of " +
                                 GroupThousands(std::to_string(c.trials))),
                        TextCell(PassesFundedShare(c, solution.fundedPercent) ? "Yes" : "No")});
    }
    return rows;
}

PrintDocument SpendingPrintDocument(const PrintRequest& request, const SpendingSolution& solution) {
    PrintDocument document = StartPrintDocument(request);
    document.Paragraph(kSustainableSpendingTitle, true);
    document.Paragraph("");
    for (const std::string& line : SpendingSolutionLines(solution)) document.Paragraph(line);
    document.Paragraph("");
    const CurveGraph graph = SpendingGraph(solution);
    // A graph of fewer than two points is left out, along with the blank paragraph that follows
    // it.
    if (graph.NumPoints() >= 2) {
        PrintPicture picture;
        picture.graph = graph;
        picture.widthTwips = kPrintGraphWidth;
        picture.heightTwips = kPrintResultGraphHeight;
        document.Picture(std::move(picture));
        document.Paragraph("");
    }
    PrintTextTable(document, nullptr, SpendingTable(solution), 4);
    return document;
}

}  // namespace kel
