// What the sustainable-spending window shows and prints: the tried points in order of spending,
// whatever order the search tried them in.
#include "present/spending_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace kel {
namespace {

SpendingCandidate Point(long spending, int funded, int trials) {
    SpendingCandidate c;
    c.buyingPower = Currency::FromWhole(spending);
    c.funded = funded;
    c.trials = trials;
    return c;
}

// A search at 90 % that found 62,400: tried 60,000, 70,000, 65,000, 62,500 and 62,400 in that order.
SpendingSolution Found() {
    SpendingSolution s;
    s.fundedPercent = 90;
    s.tried = {Point(60000, 960, 1000), Point(70000, 700, 1000), Point(65000, 850, 1000), Point(62500, 899, 1000),
               Point(62400, 903, 1000)};
    s.answer = s.tried[4];
    s.next = s.tried[3];
    return s;
}

TEST(SpendingReport, TableAndGraphListThePointsInOrderOfSpending) {
    const SpendingSolution s = Found();
    const ResultTable table = SpendingTable(s);
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(CellTexts(table[0]),
              (std::vector<std::string>{"Yearly Spending", "Funded Every Year", "Trials Funded", "Reaches 90%"}));
    EXPECT_EQ(CellTexts(table[1]), (std::vector<std::string>{"60,000", "96%", "960 of 1,000", "Yes"}));
    EXPECT_EQ(CellTexts(table[2]), (std::vector<std::string>{"62,400", "90%", "903 of 1,000", "Yes"}));
    // 89.9 % would read as 90 % with whole percents, on the wrong side of the line.
    EXPECT_EQ(CellTexts(table[3]), (std::vector<std::string>{"62,500", "89.9%", "899 of 1,000", "No"}));
    EXPECT_EQ(CellTexts(table[5]), (std::vector<std::string>{"70,000", "70%", "700 of 1,000", "No"}));
    EXPECT_EQ(table[2][0].value, 62400);  // the amount stays a number for the workbook

    // The graph puts each point at its spending in thousands, not evenly spaced: 62,400 and 62,500
    // lie a tenth apart, 65,000 and 70,000 five.
    const CurveGraph graph = SpendingGraph(s);
    const std::vector<double> thousands = {60, 62.4, 62.5, 65, 70};
    const std::vector<double> shares = {96, 90.3, 89.9, 85, 70};
    ASSERT_EQ(graph.x.size(), thousands.size());
    ASSERT_EQ(graph.curve.values.size(), shares.size());
    for (std::size_t i = 0; i < shares.size(); ++i) {
        EXPECT_DOUBLE_EQ(graph.x[i], thousands[i]) << i;
        EXPECT_DOUBLE_EQ(graph.curve.values[i], shares[i]) << i;
    }
    EXPECT_EQ(graph.level.legend, "90% required");
    EXPECT_EQ(graph.level.values, std::vector<double>{90});
    EXPECT_EQ(graph.xTitle, "Yearly spending (thousands)");
}

TEST(SpendingReport, ThePrintedDocumentHasTheHeadingTheLinesTheGraphAndTheTable) {
    const SpendingSolution s = Found();
    PrintRequest request;
    request.fileName = "couple.kel";
    request.today = Date::FromYmd(2026, 12, 12);
    const PrintDocument doc = SpendingPrintDocument(request, s);
    const std::vector<std::string> lines = doc.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], kSustainableSpendingTitle);
    const auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(has("Sustainable spending: 62,400 a year, funded every year in 90% of trials (903 of 1,000)"));
    EXPECT_TRUE(has("One step more, 62,500 a year, is funded every year in 89.9% of trials (899 of 1,000), below 90%"));
    EXPECT_TRUE(has("Yearly Spending\tFunded Every Year\tTrials Funded\tReaches 90%"));
    EXPECT_TRUE(has("70,000\t70%\t700 of 1,000\tNo"));
    const auto pictures = std::count_if(doc.blocks.begin(), doc.blocks.end(),
                                        [](const PrintBlock& b) { return b.kind == PrintBlockKind::Picture; });
    EXPECT_EQ(pictures, 1);
    // The printed graph is the window's: the points at their spending, not evenly spaced.
    const auto picture = std::find_if(doc.blocks.begin(), doc.blocks.end(),
                                      [](const PrintBlock& b) { return b.kind == PrintBlockKind::Picture; });
    ASSERT_NE(picture, doc.blocks.end());
    const auto* printed = std::get_if<CurveGraph>(&picture->picture.graph);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->x, SpendingGraph(s).x);

    // A search stopped before two points were tried prints its lines without a graph.
    SpendingSolution stopped;
    stopped.outcome = Outcome::Stopped();
    stopped.fundedPercent = 90;
    const PrintDocument none = SpendingPrintDocument(request, stopped);
    EXPECT_EQ(std::count_if(none.blocks.begin(), none.blocks.end(),
                            [](const PrintBlock& b) { return b.kind == PrintBlockKind::Picture; }),
              0);
    const std::vector<std::string> stoppedLines = none.Lines();
    EXPECT_NE(std::find(stoppedLines.begin(), stoppedLines.end(), "The search was stopped before its end."),
              stoppedLines.end());
}

}  // namespace
}  // namespace kel
