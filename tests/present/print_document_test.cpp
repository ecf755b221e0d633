// The printed documents: table formats, running lines, the sections of every window in order, the
// outline's details, and the preview's zoom steps, caption and page ranges.

#include "present/print_document.h"

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "model/registry.h"
#include "montecarlo/monte_carlo.h"

namespace kel::test {
namespace {

using F = PrintColumnFormat;
constexpr PrintAlign C = PrintAlign::Center;
constexpr PrintAlign L = PrintAlign::Left;
constexpr PrintAlign R = PrintAlign::Right;

// A table written out cell by cell.
ResultTable Rows(std::initializer_list<std::initializer_list<const char*>> rows) {
    // Each inner list becomes one row of text cells, so {} gives an empty row and {"zzz"} a
    // one-cell row.
    ResultTable table;
    for (const auto& row : rows) {
        TableRow cells;
        for (const char* text : row) cells.push_back(TextCell(text));
        table.push_back(std::move(cells));
    }
    return table;
}

// PrintTableFormat has fixed formats for 2, 3, 4, 5, 6 and 8 columns; any other count, here 7,
// gets an empty list, which the next test relies on.
TEST(PrintTextTable, ColumnFormatsByColumnCount) {
    struct Case {
        int columns;
        std::vector<PrintColumnFormat> formats;
    };
    // Each count matches a table printed in these tests: 3 columns for the Year, Amount, Event
    // journals, 5 for the simulation grid with its 200-wide middle column, 6 for the combined
    // table and 8 for an account's yearly table.
    const std::vector<Case> cases = {
        {2, {F{R, 5000}, F{L, 4000}}},
        {3, {F{C, 1500}, F{C, 880}, F{L, 7000}}},
        {4, {F{C, 880}, F{C, 2880}, F{C, 2880}, F{C, 2880}}},
        {5, {F{C, 1400}, F{C, 2880}, F{C, 200}, F{C, 2880}, F{C, 1400}}},
        {6, {F{C, 880}, F{C, 1400}, F{C, 1400}, F{C, 1400}, F{C, 1400}, F{C, 1400}}},
        {8, {F{C, 880}, F{C, 1400}, F{C, 1400}, F{C, 1300}, F{C, 1300}, F{C, 1300}, F{C, 1300}, F{C, 1400}}},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintTableFormat(c.columns), c.formats) << c.columns;
    EXPECT_TRUE(PrintTableFormat(7).empty());
}

// With no format for 7 columns, PrintTextTable returns false, adds no blocks and reports the
// missing format once through the host, under the program's title.
TEST(PrintTextTable, AColumnCountWithoutFormatsSaysSoAndPrintsNothing) {
    ScriptedHost host;
    PrintDocument document;
    EXPECT_FALSE(PrintTextTable(document, &host,
                                Rows({{"a", "b", "c", "d", "e", "f", "g"}, {"1", "2", "3", "4", "5", "6", "7"}}), 7));
    EXPECT_TRUE(document.blocks.empty());
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "Missing format string to print 7 grid columns");
    EXPECT_EQ(host.Messages()[0].title, "Kelvandrum");
}

TEST(PrintTextTable, TheHeadingGoesWithTheFirstRowAndAgainAfterABreak) {
    PrintDocument document;
    // The rows are a heading, two data rows, the one-cell row {"zzz"}, one more data row and a
    // trailing empty row; no host is passed.
    ASSERT_TRUE(PrintTextTable(document, nullptr,
                               Rows({{"Year", "Amount", "Event"},
                                     {"2030", "5", "One"},
                                     {"2031", "6", "Two"},
                                     {"zzz"},
                                     {"2032", "7", "Three"},
                                     {}}),
                               3));
    ASSERT_EQ(document.blocks.size(), 1u);
    const PrintTable& table = document.blocks[0].table;
    EXPECT_EQ(table.formats, PrintTableFormat(3));
    // Record each printed row's first cell and header flag. The expected rows show the break's
    // effect: the heading and the first data row, 2030, are printed again before 2032.
    std::vector<std::string> firsts;
    std::vector<bool> headers;
    for (const PrintRow& row : table.rows) {
        firsts.push_back(row.cells.empty() ? "" : row.cells[0]);
        headers.push_back(row.header);
    }
    // The break marker itself is not printed; the trailing spare row neither.
    EXPECT_EQ(firsts, (std::vector<std::string>{"Year", "2030", "2031", "Year", "2030", "2032"}));
    // Only the two heading rows are flagged as headers; the 2030 row repeated after the break is a
    // plain row.
    EXPECT_EQ(headers, (std::vector<bool>{true, false, false, true, false, false}));

    // An empty first row means the table has no heading, so only the data row is printed and it is
    // not flagged as a header.
    PrintDocument headless;
    PrintTextTable(headless, nullptr, Rows({{}, {"1", "2"}}), 2);
    ASSERT_EQ(headless.blocks[0].table.rows.size(), 1u);
    EXPECT_FALSE(headless.blocks[0].table.rows[0].header);
}

// The file line quotes both the file name and the title, with a comma and three spaces between
// them.
TEST(RunningLines, FileAndTitleThenVersionDateAndPage) {
    EXPECT_EQ(RunningFileLine("couple.kel", "Robert & Linda"),
              "File Name: \"couple.kel\",   Parameters' Descriptive Title: \"Robert & Linda\"");
    // ShortDate prints month/day/two-digit year, dropping leading zeros from month and day but
    // keeping the year's two digits; the version line puts it after a comma and two spaces.
    EXPECT_EQ(RunningVersionLine(Date::FromYmd(2026, 12, 12)), "Kelvandrum Version 2.0.62,  12/12/26");
    EXPECT_EQ(ShortDate(Date::FromYmd(2005, 1, 5)), "1/5/05");
    EXPECT_EQ(PageLabel("Page %d", 12), "Page 12");
}

// The plan's window documents, on a calculated plan.
struct PrintedPlan {
    // Three persons: Pat and Sam, with Pat's Savings at 100,000 plus a 5,000 deposit from 2031,
    // and Kim, whose Quiet Account starts at 0. The request is filled only after Calculate.
    PrintedPlan() {
        p.params->Title = "Test Plan";
        p.params->YourEstimatedROI = 0;
        p.AddPerson("Pat", 1960, 75);
        p.AddPerson("Sam", 1962, 80);
        ASSET& savings = p.AddAsset("Savings", "Pat", 100000);
        DEPOSIT& deposit = *savings.Deposits.AddNewItem();
        deposit.DepositAmount = Money(5000);
        deposit.DepositStartYear = 2031;
        deposit.ParentTitle = "Savings";
        // An heir's account that nothing happens to: no journal entries.
        p.AddPerson("Kim", 2000, 90, false);
        p.AddAsset("Quiet Account", "Kim", 0);
        p.Calculate();
        // The request holds pointers to this fixture's plan and host, so changes made to p.plan
        // later, such as attaching simulation results, are seen by the next Build.
        request.source.plan = &p.plan;
        request.source.host = &p.host;
        request.fileName = "test.kel";
        request.today = Date::FromYmd(2026, 12, 12);
    }
    // Each tag names one window, and the document built is that window's printed form.
    PrintDocument Build(const std::string& tag) { return BuildPrintDocument(request, tag); }

    EnginePlan p;
    PrintRequest request;
};

// The paragraphs in order, each with its indent.
std::vector<std::pair<std::string, int>> Paragraphs(const PrintDocument& document) {
    std::vector<std::pair<std::string, int>> out;
    for (const PrintBlock& b : document.blocks) {
        if (b.kind == PrintBlockKind::Paragraph && !b.text.empty()) out.emplace_back(b.text, b.indentTwips);
    }
    return out;
}

std::vector<std::string> Headings(const PrintDocument& document) {
    // Reduces a document to its structure, bold paragraphs by text, page breaks, pictures by
    // height and tables by column count, so a section order compares as one vector.
    std::vector<std::string> out;
    for (const PrintBlock& b : document.blocks) {
        if (b.kind == PrintBlockKind::Paragraph && b.bold) out.push_back(b.text);
        if (b.kind == PrintBlockKind::NewPage) out.push_back("<new page>");
        if (b.kind == PrintBlockKind::Picture) out.push_back("<picture " + std::to_string(b.picture.heightTwips) + ">");
        if (b.kind == PrintBlockKind::Table)
            out.push_back("<table " + std::to_string(b.table.formats.size()) + ">");
    }
    return out;
}

TEST(OutlineDocument, TwoPersonsAndAnAssetWithADeposit) {
    PrintedPlan plan;
    // Only the two principals and the asset with its deposit.
    plan.p.plan.Assets.Remove(2);
    plan.p.plan.Persons.Remove(3);
    const PrintDocument document = plan.Build("Outline");
    EXPECT_EQ(document.fileLine, "File Name: \"test.kel\",   Parameters' Descriptive Title: \"Test Plan\"");
    EXPECT_EQ(document.versionLine, "Kelvandrum Version 2.0.62,  12/12/26");
    EXPECT_EQ(document.fontName, "Ariel");
    EXPECT_EQ(document.fontSize, 9);
    EXPECT_EQ(document.leftMargin, 900);
    EXPECT_EQ(document.topMargin, 720);

    // One Person Details heading per remaining person, then the asset's and its deposit's; the
    // outline picture is listed with height 0.
    EXPECT_EQ(Headings(document),
              (std::vector<std::string>{"The Outline", "<picture 0>", "The Forecast Parameters For Test Plan",
                                        "Person Details", "Person Details", "Asset Details", "Deposit Details"}));
    // The outline picture shows the plan's rows without any selection.
    const PrintPicture& outline = document.blocks[1].picture;
    ASSERT_TRUE(outline.IsOutline());
    std::vector<std::string> rows;
    // Each outline line is prefixed with one space per level, so " Pat" and " Savings" sit at
    // level 1 and "  Deposits" at level 2.
    for (const auto& line : outline.outline) rows.push_back(std::string(static_cast<std::size_t>(line.level), ' ') + line.text);
    EXPECT_NE(std::find(rows.begin(), rows.end(), " Pat"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), " Savings"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "  Deposits"), rows.end());

    // The deposit's details are indented under the asset's; the asset's are not.
    const auto paragraphs = Paragraphs(document);
    // Finds the first paragraph with the given text; the iterators are compared for indent and,
    // through their order, for position.
    auto at = [&](const std::string& text) {
        return std::find_if(paragraphs.begin(), paragraphs.end(), [&](const auto& p) { return p.first == text; });
    };
    ASSERT_NE(at("Asset Details"), paragraphs.end());
    EXPECT_EQ(at("Asset Details")->second, 0);
    EXPECT_EQ(at("Asset Account's Title:  Savings")->second, 0);
    EXPECT_EQ(at("Deposit Details")->second, 500);
    EXPECT_EQ(at("Deposit Amount:  5,000")->second, 500);
    EXPECT_EQ(at("Deposit Start Year:  2031")->second, 500);
    EXPECT_LT(at("Asset Details"), at("Deposit Details"));
    EXPECT_EQ(at("Person's Name:  Sam")->second, 0);
}

TEST(ResultDocuments, SectionsInOrderWithTheirPictureSizesAndTables) {
    PrintedPlan plan;
    // The combined and estate windows each print a title, a picture of height 2736 or 2160, a
    // second title and one table of 6 or 3 columns.
    EXPECT_EQ(Headings(plan.Build("Combined Yearly Results")),
              (std::vector<std::string>{"Graph Of Overall Results", "<picture 2736>", "Overall Results, Year-By-Year",
                                        "<table 6>"}));
    EXPECT_EQ(Headings(plan.Build("Estate Planning Results")),
              (std::vector<std::string>{"Graph Of Final Estate Distribution", "<picture 2160>",
                                        "Journal Of Estate Transactions", "<table 3>"}));

    // With transaction records, the Savings document continues after its 8-column yearly table
    // with a new page and a 3-column journal.
    const Account& savings = *FindObjectByTitle(plan.p.plan, "Savings").Acct;
    ASSERT_GT(savings.TransactionRecordCount, 0);  // its deposits
    EXPECT_EQ(Headings(plan.Build("Savings")),
              (std::vector<std::string>{"Graph Of Savings Results", "<picture 2736>", "Savings Results, Year-By-Year",
                                        "<table 8>", "<new page>", "Savings Journal Of Transactions", "<table 3>"}));
    const PrintDocument savingsDocument = plan.Build("Savings");
    // Lines() gives each table row with its cells joined by tabs, so a whole heading row can be
    // found as one line.
    const auto lines = savingsDocument.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Year\tStart Balance\tEarnings\tReceipts\tTax Payments\tTransfers Out\tRetiree Payout\tEnd Balance"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Year\tAmount\tEvent"), lines.end());
}

TEST(ResultDocuments, AnAccountWithoutTransactionRecordsPrintsNoJournalPage) {
    PrintedPlan plan;
    const Account& quiet = *FindObjectByTitle(plan.p.plan, "Quiet Account").Acct;
    // With no transaction records the document stops after the yearly table: no new page and no
    // journal.
    ASSERT_EQ(quiet.TransactionRecordCount, 0);
    EXPECT_EQ(Headings(plan.Build("Quiet Account")),
              (std::vector<std::string>{"Graph Of Quiet Account Results", "<picture 2736>",
                                        "Quiet Account Results, Year-By-Year", "<table 8>"}));
}

TEST(ResultDocuments, TheSimulationPrintsItsGraphThenItsTitleAndTable) {
    PrintedPlan plan;
    // Simulation results are attached after the fixture's calculation; Build reads them from the
    // plan when called.
    plan.p.plan.MonteCarloResults = std::make_shared<MonteCarlo>();
    for (int i = 0; i < 10; ++i) plan.p.plan.MonteCarloResults->LogMonteCarloIteration(Money(100000 + 1000 * i));
    const PrintDocument document = plan.Build("Monte Carlo Simulation");
    EXPECT_EQ(Headings(document), (std::vector<std::string>{"Probability Of Final Estate Value", "<picture 2160>",
                                                            "Monte Carlo Simulation", "<table 5>"}));
    EXPECT_TRUE(std::holds_alternative<Histogram>(document.blocks[1].picture.graph));
}

// Three trials, one short of its payout first in 2040: the summary follows the table.
TEST(ResultDocuments, TheSimulationsSummaryIsAParagraphAfterItsTable) {
    PrintedPlan plan;
    plan.p.plan.MonteCarloResults = std::make_shared<MonteCarlo>();
    MonteCarlo& mc = *plan.p.plan.MonteCarloResults;
    // The second argument is the trial's first short year, 0 for a trial funded throughout: two of
    // three trials are funded, shown as 67%, and 2040 is the earliest, median and latest of the
    // one short trial.
    mc.LogMonteCarloIteration(Money(300000), 0);
    mc.LogMonteCarloIteration(Money(100000), 2040);
    mc.LogMonteCarloIteration(Money(200000), 0);
    const PrintDocument document = plan.Build("Monte Carlo Simulation");
    ASSERT_GE(document.blocks.size(), 5u);
    std::size_t table = 0;
    while (table < document.blocks.size() && document.blocks[table].kind != PrintBlockKind::Table) ++table;
    // Exactly four blocks follow the table: a blank paragraph and three summary lines, none bold.
    ASSERT_EQ(document.blocks.size(), table + 5);
    std::vector<std::string> after;
    for (std::size_t i = table + 1; i < document.blocks.size(); ++i) {
        EXPECT_EQ(document.blocks[i].kind, PrintBlockKind::Paragraph);
        EXPECT_FALSE(document.blocks[i].bold);
        after.push_back(document.blocks[i].text);
    }
    // Sorted, the estates are 100,000, 200,000 and 300,000: the 10th and 25th percentiles fall on
    // the lowest, the 50th on the middle and the 75th and 90th on the highest.
    EXPECT_EQ(after,
              (std::vector<std::string>{
                  "", "Funded every year in 67% of trials (2 of 3)",
                  "First year short of the required payout in the other trials: earliest 2040, median 2040, "
                  "latest 2040",
                  "Final estate percentiles: 10th 100,000; 25th 100,000; 50th 200,000; 75th 300,000; 90th "
                  "300,000"}));
}

TEST(ResultDocuments, ATagThatNamesNothingPrintsNothing) {
    PrintedPlan plan;
    EXPECT_TRUE(plan.Build("Nobody's Account").blocks.empty());
    EXPECT_TRUE(plan.Build("Monte Carlo Simulation").blocks.empty());  // no simulation ran
}

TEST(ResultDocuments, TheReportListsEveryWindowInTheOrderTheyArePrinted) {
    PrintedPlan plan;
    // The outline, the combined results and the estate results come first, then each account in
    // the plan's order; no simulation has run here and no simulation tag is listed.
    EXPECT_EQ(ReportWindowTags(plan.p.plan),
              (std::vector<std::string>{"Outline", "Combined Yearly Results", "Estate Planning Results", "Savings",
                                        "Quiet Account"}));
}

TEST(Preview, ZoomStepsStopAtTheirEnds) {
    // Zooming out from 100 goes by 20 down to 60, then to the whole page, then 20, where it stays;
    // zooming in goes back up by 20 to 180, where it stops.
    std::vector<int> out{100};
    for (int i = 0; i < 5; ++i) out.push_back(preview::ZoomOut(out.back()));
    EXPECT_EQ(out, (std::vector<int>{100, 80, 60, preview::kWholePage, 20, 20}));
    std::vector<int> in{20};
    for (int i = 0; i < 9; ++i) in.push_back(preview::ZoomIn(in.back()));
    EXPECT_EQ(in, (std::vector<int>{20, preview::kWholePage, 60, 80, 100, 120, 140, 160, 180, 180}));
}

// A window that fits the page larger or smaller than 40 % puts the whole page where its size falls
// among the steps: "+" always enlarges and "-" always shrinks.
TEST(Preview, TheWholePageTakesItsPlaceAmongTheStepsBySize) {
    const int whole = preview::kWholePage;
    struct Case {
        int wholePage;
        std::vector<int> steps;  // smallest first
    };
    // Where the whole-page size falls: 40 sits where a 40 step would, 75 between 60 and 80, 80
    // takes the 80 step's place, 12 becomes the smallest and 200 the largest.
    const Case cases[] = {
        {40, {20, whole, 60, 80, 100, 120, 140, 160, 180}},
        {75, {20, 60, whole, 80, 100, 120, 140, 160, 180}},
        {80, {20, 60, whole, 100, 120, 140, 160, 180}},  // 80 % would show the same page again
        {12, {whole, 20, 60, 80, 100, 120, 140, 160, 180}},
        {200, {20, 60, 80, 100, 120, 140, 160, 180, whole}},
    };
    for (const Case& c : cases) {
        const std::vector<int>& s = c.steps;
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            // Each neighbouring pair is checked in both directions, so ZoomIn and ZoomOut undo
            // each other along the steps, and a step at either end returns the same size.
            EXPECT_EQ(preview::ZoomIn(s[i], c.wholePage), s[i + 1]) << c.wholePage << " up from " << s[i];
            EXPECT_EQ(preview::ZoomOut(s[i + 1], c.wholePage), s[i]) << c.wholePage << " down from " << s[i + 1];
        }
        EXPECT_EQ(preview::ZoomIn(s.back(), c.wholePage), s.back()) << c.wholePage;
        EXPECT_EQ(preview::ZoomOut(s.front(), c.wholePage), s.front()) << c.wholePage;
    }
    // The caption shows the whole page at the size passed as the last argument, here 75%.
    EXPECT_EQ(preview::CaptionLine(whole, 1, 3, 75), "Kelvandrum Print Preview, Size is 75% (page 1 of 3 pages)");
}

TEST(Preview, CaptionLine) {
    // Without that argument the whole page is captioned as 40%; a one-page document says "page",
    // not "pages".
    EXPECT_EQ(preview::CaptionLine(preview::kWholePage, 1, 1),
              "Kelvandrum Print Preview, Size is 40% (page 1 of 1 page)");
    EXPECT_EQ(preview::CaptionLine(100, 2, 5), "Kelvandrum Print Preview, Size is 100% (page 2 of 5 pages)");
}

TEST(Preview, PageRangesInsideTheDocumentOnly) {
    struct Case {
        const char* from;
        const char* to;
        bool valid;
        int first;
        int last;
    };
    // A reversed range is accepted and put in page order; 0, a page past the last, an empty field,
    // text and a negative number are each rejected.
    const std::vector<Case> cases = {
        {"3", "2", true, 2, 3},  // accepted, printed in page order
        {"1", "5", true, 1, 5},   {"0", "2", false, 0, 0}, {"1", "6", false, 0, 0},
        {"", "2", false, 0, 0},   {"abc", "2", false, 0, 0}, {"-1", "2", false, 0, 0},
    };
    for (const Case& c : cases) {
        // The last argument is the document's page count, 5; first and last are compared only for
        // valid ranges.
        const preview::PageRange range = preview::CheckPageRange(c.from, c.to, 5);
        EXPECT_EQ(range.valid, c.valid) << c.from << "-" << c.to;
        if (c.valid) {
            EXPECT_EQ(range.first, c.first);
            EXPECT_EQ(range.last, c.last);
        }
    }
}

TEST(Preview, PrinterErrorTexts) {
    // The code's text goes directly before "Printer Error. ", and code 0 has only that suffix.
    EXPECT_EQ(preview::PrinterErrorMessage(0), "Printer Error. ");
    EXPECT_EQ(preview::PrinterErrorMessage(1), "Can't Open FilePrinter Error. ");
    EXPECT_EQ(preview::PrinterErrorMessage(7), "Device IncapablePrinter Error. ");
}

}  // namespace
}  // namespace kel::test
