/*
 * Builds a print document as an ordered list of blocks (paragraphs, tables, pictures and page
 * breaks) headed by a running file line and version line. It also holds the print preview's zoom,
 * page range and error text helpers. StartPrintDocument sets the running lines, and
 * AddWindowSections appends the sections of one window named by its tag. BuildPrintDocument
 * strings several windows together, each on a new page. Tables go through PrintTextTable, whose
 * fixed column widths depend on the column count, and the preview functions work on zoom
 * percentages with kWholePage standing for the size that fits the whole page.
 */
#include "present/print_document.h"

#include <cstdlib>

#include "core/version.h"
#include "engine/plan_results.h"
#include "model/outline.h"
#include "model/registry.h"
#include "montecarlo/monte_carlo.h"
#include "present/object_details.h"
#include "present/todays_dollars.h"

namespace kel {

// ---- Tables -----------------------------------------------------------------------------------

std::vector<PrintColumnFormat> PrintTableFormat(int columns) {
    constexpr PrintAlign C = PrintAlign::Center;
    // Only 2, 3, 4, 5, 6 and 8 columns have widths in twips; any other count gives an empty list,
    // which PrintTextTable refuses.
    switch (columns) {
        case 2: return {{PrintAlign::Right, 5000}, {PrintAlign::Left, 4000}};
        case 3: return {{C, 1500}, {C, 880}, {PrintAlign::Left, 7000}};
        case 4: return {{C, 880}, {C, 2880}, {C, 2880}, {C, 2880}};
        case 5: return {{C, 1400}, {C, 2880}, {C, 200}, {C, 2880}, {C, 1400}};
        case 6: return {{C, 880}, {C, 1400}, {C, 1400}, {C, 1400}, {C, 1400}, {C, 1400}};
        case 8: return {{C, 880}, {C, 1400}, {C, 1400}, {C, 1300}, {C, 1300}, {C, 1300}, {C, 1300}, {C, 1400}};
        default: return {};
    }
}

std::string MissingFormatMessage(int columns) {
    return "Missing format string to print " + std::to_string(columns) + " grid columns";
}

bool PrintTextTable(PrintDocument& document, Host* host, const ResultTable& rows, int columns) {
    PrintTable table;
    table.formats = PrintTableFormat(columns);
    // Without a layout no table is added at all, and the message appears only when a host was
    // given.
    if (table.formats.empty()) {
        if (host != nullptr) host->ShowMessage(MissingFormatMessage(columns), mb::OKOnly | mb::Exclamation, kAppTitle);
        return false;
    }
    auto row = [&](const TableRow& cells, bool header) {
        PrintRow r{CellTexts(cells), header};
        // Cells beyond the layout's columns are dropped; a shorter row is kept as it is.
        if (r.cells.size() > table.formats.size()) r.cells.resize(table.formats.size());
        table.rows.push_back(std::move(r));
    };
    // The heading goes with the first row under it, at the start and again after a break marker.
    auto headingAndFirstRow = [&] {
        if (!rows.empty() && !rows[0].empty()) row(rows[0], true);
        if (rows.size() > 1 && !rows[1].empty()) row(rows[1], false);
    };
    headingAndFirstRow();
    for (std::size_t j = 2; j < rows.size(); ++j) {
        // A row whose first cell starts with "zzz" is not printed itself; in its place rows 0 and
        // 1 are printed again. The loop starts at 2 because those two rows are already out.
        if (!rows[j].empty() && rows[j][0].text.rfind("zzz", 0) == 0) {
            headingAndFirstRow();
        } else if (!rows[j].empty()) {
            // Empty rows are the spare rows kept at the end of a journal, not content.
            row(rows[j], false);
        }
    }
    PrintBlock block;
    block.kind = PrintBlockKind::Table;
    block.table = std::move(table);
    document.blocks.push_back(std::move(block));
    return true;
}

// ---- The document -----------------------------------------------------------------------------

void PrintDocument::Paragraph(const std::string& text, bool bold, int indent) {
    PrintBlock block;
    block.kind = PrintBlockKind::Paragraph;
    block.text = text;
    block.bold = bold;
    block.indentTwips = indent;
    blocks.push_back(std::move(block));
}

void PrintDocument::NewPage() {
    PrintBlock block;
    block.kind = PrintBlockKind::NewPage;
    blocks.push_back(std::move(block));
}

void PrintDocument::Picture(PrintPicture picture) {
    PrintBlock block;
    block.kind = PrintBlockKind::Picture;
    block.picture = std::move(picture);
    blocks.push_back(std::move(block));
}

std::vector<std::string> PrintDocument::Lines() const {
    std::vector<std::string> lines;
    for (const PrintBlock& block : blocks) {
        // Each paragraph gives one line, an empty one for a blank paragraph, and each table row
        // gives one line of cells joined by tabs. Pictures and page breaks give no line.
        if (block.kind == PrintBlockKind::Paragraph) lines.push_back(block.text);
        if (block.kind == PrintBlockKind::Table) {
            for (const PrintRow& row : block.table.rows) {
                std::string line;
                for (std::size_t i = 0; i < row.cells.size(); ++i) line += (i ? "\t" : "") + row.cells[i];
                lines.push_back(line);
            }
        }
    }
    return lines;
}

std::string RunningFileLine(const std::string& fileName, const std::string& parametersTitle) {
    return "File Name: \"" + fileName + "\",   Parameters' Descriptive Title: \"" + parametersTitle + "\"";
}

std::string ShortDate(Date d) {
    const Ymd ymd = d.ToYmd();
    // Taking the remainder twice keeps yy within 0 to 99 even for a negative year; 3/7/2005 gives
    // "3/7/05", with month and day unpadded.
    const int yy = ((ymd.year % 100) + 100) % 100;
    return std::to_string(ymd.month) + "/" + std::to_string(ymd.day) + "/" + (yy < 10 ? "0" : "") +
           std::to_string(yy);
}

std::string VersionLead() { return std::string("Kelvandrum Version ") + kVersionText + ",  "; }

std::string RunningVersionLine(Date today) { return VersionLead() + ShortDate(today); }

std::string PageLabel(const std::string& pageText, int page) {
    std::string text = pageText;
    const std::size_t at = text.find("%d");
    // Only the first "%d" is replaced: "Page %d" with page 3 gives "Page 3", and a text without
    // "%d" comes back unchanged.
    if (at != std::string::npos) text.replace(at, 2, std::to_string(page));
    return text;
}

std::vector<OutlinePictureLine> OutlinePicture(Plan& plan) {
    std::vector<OutlinePictureLine> lines;
    for (const OutlineNode& node : BuildOutlineNodes(plan)) {
        // Hidden nodes are left out, and each line keeps its node's level for indenting.
        if (node.Visible) lines.push_back({node.Text, node.Level});
    }
    return lines;
}

PrintDocument StartPrintDocument(const PrintRequest& request) {
    PrintDocument document;
    const Parameters* params = request.source.plan ? request.source.plan->Params() : nullptr;
    // Without a plan or parameters, the file line quotes an empty title.
    document.fileLine = RunningFileLine(request.fileName, params ? params->Title : std::string());
    document.versionLine = RunningVersionLine(request.today);
    return document;
}

namespace {

void AddDetails(PrintDocument& document, const Plan& plan, const PlanObject& object, int indent) {
    const ObjectDetails details = PrintDetails(plan, object);
    document.Paragraph(details.Heading, true, indent);
    // Each paragraph, the heading included, is followed by an empty paragraph at the same indent.
    document.Paragraph("", false, indent);
    for (const std::string& item : details.Items) {
        document.Paragraph(item, false, indent);
        document.Paragraph("", false, indent);
    }
}

void AddOutline(PrintDocument& document, Plan& plan) {
    document.Paragraph("The Outline", true);
    PrintPicture outline;
    outline.outline = OutlinePicture(plan);
    outline.widthTwips = kPrintGraphWidth;
    document.Picture(std::move(outline));
    document.Paragraph("");
    // Parameters come first, then persons, then each account followed by its printed instructions,
    // indented by kInstructionIndent.
    if (const Parameters* params = plan.Params()) AddDetails(document, plan, *params, 0);
    for (const PERSON& person : plan.Persons) AddDetails(document, plan, person, 0);
    plan.ForEachAccount([&](const Account& account) {
        AddDetails(document, plan, account, 0);
        for (const PlanObject* instruction : PrintedInstructions(account))
            AddDetails(document, plan, *instruction, kInstructionIndent);
    });
}

PrintPicture GraphPicture(ResultGraph graph, int height) {
    PrintPicture picture;
    picture.graph = std::move(graph);
    picture.widthTwips = kPrintGraphWidth;
    picture.heightTwips = height;
    return picture;
}

}  // namespace

void AddWindowSections(PrintDocument& document, const PrintRequest& request, const std::string& tag) {
    const ResultsSource& source = request.source;
    if (source.plan == nullptr) return;
    Plan& plan = *source.plan;
    if (tag == kOutlineTag) {
        AddOutline(document, plan);
        return;
    }
    const FoundObject found = FindObjectByTitle(plan, tag);
    // A tag naming no account and no results prints nothing, not even the today's dollars line.
    if (!found.Acct && !found.PlanResults && !found.MonteCarloResults) return;
    // A window in today's dollars prints so, as its heading says.
    if (source.todaysDollars) document.Paragraph(TodaysDollarsPrintedLine(CostOfLivingIndex::ForPlan(plan)));

    switch (ResultWindowKindOf(tag)) {
        case ResultWindowKind::Combined: {
            document.Paragraph("Graph Of Overall Results", true);
            document.Picture(GraphPicture(ResultGraphFor(source, tag, request.checks), kPrintResultGraphHeight));
            document.Paragraph("Overall Results, Year-By-Year", true);
            // Overall results use the six-column layout; a column count without a layout drops
            // only that table, and the rest of the section still prints.
            PrintTextTable(document, source.host, ResultRowsFor(source, tag, TableChoice::YearlyTotals).rows, 6);
            break;
        }
        case ResultWindowKind::Estate: {
            document.Paragraph("Graph Of Final Estate Distribution", true);
            document.Picture(GraphPicture(ResultGraphFor(source, tag, request.checks), kPrintEstateGraphHeight));
            document.Paragraph("Journal Of Estate Transactions", true);
            const ResultRows rows = ResultRowsFor(source, tag, TableChoice::YearlyTotals);
            const ResultTable printed = RowsShown(rows.gridKind, rows.rows, source.CalculationIsComplete());
            PrintTextTable(document, source.host, printed, 3);
            break;
        }
        case ResultWindowKind::MonteCarlo: {
            // The table first: it builds the histogram the graph is drawn from.
            const ResultRows rows = ResultRowsFor(source, tag, TableChoice::YearlyTotals);
            document.Paragraph("Probability Of Final Estate Value", true);
            document.Picture(GraphPicture(ResultGraphFor(source, tag, request.checks), kPrintEstateGraphHeight));
            document.Paragraph("");
            document.Paragraph(found.MonteCarloResults->Title, true);
            // An empty table is skipped, and the blank paragraph before the summary appears only
            // when there is summary text.
            if (!rows.rows.empty()) PrintTextTable(document, source.host, rows.rows, kMonteCarloGridColumns);
            // The funded-every-year share and the percentiles in a paragraph after the table.
            const std::vector<std::string> summary = SimulationSummaryFor(source);
            if (!summary.empty()) document.Paragraph("");
            for (const std::string& line : summary) document.Paragraph(line);
            break;
        }
        case ResultWindowKind::Account: {
            Account& account = *found.Acct;
            const std::string& title = account.Title;
            document.Paragraph("Graph Of " + title + " Results", true);
            document.Picture(GraphPicture(ResultGraphFor(source, tag, request.checks), kPrintResultGraphHeight));
            document.Paragraph("");
            document.Paragraph(title + " Results, Year-By-Year", true);
            // The rows first: building them sets the account's column count.
            const ResultRows yearly = ResultRowsFor(source, tag, TableChoice::YearlyTotals);
            PrintTextTable(document, source.host, yearly.rows, account.ResultsGridColumns);
            // The transactions journal gets its own page, and only when the account recorded
            // transactions.
            if (account.TransactionRecordCount > 0) {
                document.NewPage();
                document.Paragraph(title + " Journal Of Transactions", true);
                const ResultRows journal = ResultRowsFor(source, tag, TableChoice::TransactionJournal);
                PrintTextTable(document, source.host,
                               RowsShown(journal.gridKind, journal.rows, source.CalculationIsComplete()),
                               account.JournalGridColumns);
            }
            break;
        }
    }
}

PrintDocument BuildPrintDocument(const PrintRequest& request, const std::string& tag) {
    PrintDocument document = StartPrintDocument(request);
    AddWindowSections(document, request, tag);
    return document;
}

PrintDocument BuildPrintDocument(const PrintRequest& request, const std::vector<std::string>& tags) {
    PrintDocument document = StartPrintDocument(request);
    for (const std::string& tag : tags) {
        // The page break comes before every window, the first one included, so each window starts
        // on a page of its own.
        document.NewPage();
        AddWindowSections(document, request, tag);
    }
    return document;
}

std::vector<std::string> ReportWindowTags(const Plan& plan) {
    std::vector<std::string> tags{kOutlineTag, kCombinedYearlyResultsTitle, kEstatePlanningResultsTitle};
    plan.ForEachAccount([&](const Account& account) { tags.push_back(account.Title); });
    // Accounts follow the outline, combined and estate windows in plan order; Monte Carlo is
    // listed only when results with at least one trial exist.
    if (plan.MonteCarloResults && plan.MonteCarloResults->ResultsCount() > 0) tags.push_back(kMonteCarloSimulationTitle);
    return tags;
}

// ---- The preview ------------------------------------------------------------------------------

namespace preview {

// The steps 20, 60, 80, ... 180 go by in order of size, and the whole page comes where its size
// falls among them; a step of the same size as the whole page is passed over.
int ZoomIn(int zoom, int wholePage) {
    // Steps run 20, 60, 80, ... 180. With a whole page of 93 and a zoom of 80, the first step
    // above 80 is 100, but 93 lies between 80 and 100, so the whole page is returned; from the
    // whole page, the next call gives 100.
    const int size = ShownZoom(zoom, wholePage);
    for (int step = 20; step <= 180; step += step == 20 ? 40 : 20) {
        if (wholePage > size && wholePage <= step) return kWholePage;
        if (step > size) return step;
    }
    // Past 180 the whole page is still offered when it is larger than the current size; otherwise
    // the zoom stays.
    return wholePage > size ? kWholePage : zoom;
}

int ZoomOut(int zoom, int wholePage) {
    const int size = ShownZoom(zoom, wholePage);
    // Steps run 180, 160, ... 60, 20. With a whole page of 93 and a zoom of 100, the first step
    // below 100 is 80, but 93 lies between them, so the whole page comes first.
    for (int step = 180; step >= 20; step -= step == 60 ? 40 : 20) {
        if (wholePage < size && wholePage >= step) return kWholePage;
        if (step < size) return step;
    }
    return wholePage < size ? kWholePage : zoom;
}

int ShownZoom(int zoom, int wholePage) { return zoom == kWholePage ? wholePage : zoom; }

std::string CaptionLine(int zoom, int page, int pageCount, int wholePage) {
    // Zoom kWholePage with a whole page of 93 on page 1 of 3 reads "Kelvandrum Print Preview, Size
    // is 93% (page 1 of 3 pages)"; a single page reads "of 1 page)".
    return "Kelvandrum Print Preview, Size is " + std::to_string(ShownZoom(zoom, wholePage)) + "% (page " +
           std::to_string(page) + " of " + std::to_string(pageCount) + (pageCount == 1 ? " page)" : " pages)");
}

namespace {

// The leading number of a text, as a page box is read; 0 when there is none.
long LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const char* start = text.c_str() + i;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // No number, as in "" or "abc", reads as 0, and so does NaN, the only value unequal to itself;
    // "3rd" reads as 3.
    if (end == start || value != value) return 0;
    // Clamping at a billion keeps the cast to long in range for huge values or infinity; a
    // fraction is cut toward zero, so "2.9" gives 2.
    if (value > 1e9) return 1000000000L;
    if (value < -1e9) return -1000000000L;
    return static_cast<long>(value);
}

}  // namespace

PageRange CheckPageRange(const std::string& from, const std::string& to, int pageCount) {
    const long a = LeadingNumber(from);
    const long b = LeadingNumber(to);
    PageRange range;
    // Both numbers must lie in 1 to pageCount, or the range is returned without valid being set;
    // with no pages, no range is valid.
    if (a < 1 || b < 1 || a > pageCount || b > pageCount) return range;
    range.valid = true;
    // Bounds typed in reverse are swapped: from "5" to "2" gives pages 2 to 5.
    range.first = static_cast<int>(a < b ? a : b);
    range.last = static_cast<int>(a < b ? b : a);
    return range;
}

std::string PrinterErrorMessage(int code) {
    static const char* const texts[] = {"",
                                        "Can't Open File",
                                        "Print Line Too Long",
                                        "Can't Access Printer",
                                        "Can't Start Print Job",
                                        "User Aborted",
                                        "Already Printing",
                                        "Device Incapable"};
    // Codes 1 to 7 put their text before "Printer Error. "; code 0 and any code outside 0 to 7
    // give "Printer Error. " alone.
    const std::string text = code >= 0 && code <= 7 ? texts[code] : "";
    return text + "Printer Error. ";
}

}  // namespace preview

}  // namespace kel
