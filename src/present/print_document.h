// The printed form of a window, decided without any widget: a list of paragraphs, tables, pictures
// and page breaks with the document's font, margins and running lines. The desktop lays it out on
// pages and paints it on a printer, into a PDF file or into the preview. Also the preview's zoom
// steps, its caption line and the checks of a page range.
#pragma once

#include <string>
#include <vector>

#include "core/dates.h"
#include "core/host.h"
#include "model/plan.h"
#include "present/results_view.h"
#include "present/shell_rules.h"

namespace kel {

// ---- Tables -----------------------------------------------------------------------------------

enum class PrintAlign { Left, Center, Right };

struct PrintColumnFormat {
    PrintAlign align = PrintAlign::Center;
    int width = 0;  // twips
    friend bool operator==(const PrintColumnFormat&, const PrintColumnFormat&) = default;
};

// The column formats of a printed table with this many columns (2, 3, 4, 5, 6 or 8); empty for
// any other count.
std::vector<PrintColumnFormat> PrintTableFormat(int columns);
// "Missing format string to print " and the count and " grid columns".
std::string MissingFormatMessage(int columns);

struct PrintRow {
    std::vector<std::string> cells;
    // The heading row: printed bold and kept on the page of the row under it.
    bool header = false;
};

struct PrintTable {
    std::vector<PrintColumnFormat> formats;
    std::vector<PrintRow> rows;
};

// ---- Pictures ---------------------------------------------------------------------------------

struct OutlinePictureLine {
    std::string text;
    int level = 0;  // 0 category, 1 object, 2 instruction group, 3 instruction
};

struct PrintPicture {
    // A graph, or the outline when `outline` has lines.
    ResultGraph graph;
    std::vector<OutlinePictureLine> outline;
    int widthTwips = 0;
    int heightTwips = 0;  // 0 for the outline: as tall as its lines
    bool IsOutline() const { return !outline.empty(); }
};

// Picture sizes of the printed graphs, twips.
inline constexpr int kPrintGraphWidth = 10656;
inline constexpr int kPrintResultGraphHeight = 2736;
inline constexpr int kPrintEstateGraphHeight = 2160;  // the estate pie and the histogram

// ---- The document -----------------------------------------------------------------------------

enum class PrintBlockKind { Paragraph, Table, Picture, NewPage };

struct PrintBlock {
    PrintBlockKind kind = PrintBlockKind::Paragraph;
    std::string text;  // a paragraph; empty for a blank line
    bool bold = false;
    int indentTwips = 0;  // from the left margin
    PrintTable table;
    PrintPicture picture;
};

inline const std::string kPrintFontName = "Ariel";  // as the documents have always named it
inline constexpr double kPrintFontSize = 9;
inline constexpr int kPrintLeftMargin = 900;   // twips
inline constexpr int kPrintTopMargin = 720;    // twips
inline constexpr int kInstructionIndent = 500;  // twips, an account's instructions under its details

struct PrintDocument {
    std::string fontName = kPrintFontName;
    double fontSize = kPrintFontSize;
    int leftMargin = kPrintLeftMargin;
    int topMargin = kPrintTopMargin;
    // The running lines of every page: the file line, then the version and date at the left and
    // the page at the right ("%d" stands for the page number).
    std::string fileLine;
    std::string versionLine;
    std::string pageText = "Page %d";
    std::vector<PrintBlock> blocks;

    void Paragraph(const std::string& text, bool bold = false, int indent = 0);
    void NewPage();
    void Picture(PrintPicture picture);
    // The text of every paragraph and table cell, one line each (for tests and searches).
    std::vector<std::string> Lines() const;
};

// "File Name: " and the file name in double quotes, ",   Parameters' Descriptive Title: " and the
// parameters' title in double quotes.
std::string RunningFileLine(const std::string& fileName, const std::string& parametersTitle);
// "Kelvandrum Version 2.0.62,  ": how the running version line and a workbook's header line begin.
std::string VersionLead();
// The version lead and the date as m/d/yy.
std::string RunningVersionLine(Date today);
// m/d/yy: 1/5/26.
std::string ShortDate(Date d);
// The page text of the running line with the number in place of "%d".
std::string PageLabel(const std::string& pageText, int page);

// Adds a table (row 0 the heading) under the column formats for `columns`. Row 0, when not empty,
// is printed with row 1; a row whose first cell begins with "zzz" is a break at which rows 0 and 1
// are printed again; empty rows are left out. For a count without formats the host shows the
// missing-format message and nothing is added.
bool PrintTextTable(PrintDocument& document, Host* host, const ResultTable& rows, int columns);

// What the outline shows, one line per visible row.
std::vector<OutlinePictureLine> OutlinePicture(Plan& plan);

// What the document of a window is made from.
struct PrintRequest {
    ResultsSource source;
    std::string fileName;
    Date today;
    // The series the window's graph shows.
    SeriesChecks checks;
};

// A document with its running lines and no sections yet.
PrintDocument StartPrintDocument(const PrintRequest& request);
// Adds the sections of the window with this tag: "Outline", a results title or an account title.
// Nothing is added for a title that names nothing.
void AddWindowSections(PrintDocument& document, const PrintRequest& request, const std::string& tag);
// The whole document of one window.
PrintDocument BuildPrintDocument(const PrintRequest& request, const std::string& tag);
// The documents of several windows in one, each from a new page, the pages numbered through.
PrintDocument BuildPrintDocument(const PrintRequest& request, const std::vector<std::string>& tags);

// The windows "Print All Visible Windows" prints after a calculation, in order: the outline, the
// combined and estate results, every account (annuities, assets, insurance policies, IRAs,
// pensions), and the simulation when it has results.
std::vector<std::string> ReportWindowTags(const Plan& plan);

// ---- The preview ------------------------------------------------------------------------------

namespace preview {

// The whole-page view among the zoom steps 20, 60, 80, ... 180, placed by its size: `wholePage` is
// the percentage at which the page fits the window, 40 on the screens the steps were made for
// (20, whole page, 60, ...). A larger window fits the page larger, and "+" then still enlarges.
inline constexpr int kWholePage = 0;
int ZoomIn(int zoom, int wholePage = 40);
int ZoomOut(int zoom, int wholePage = 40);
// The percentage the caption shows: the whole page reads as the size it is shown at.
int ShownZoom(int zoom, int wholePage = 40);

// "Kelvandrum Print Preview, Size is 100% (page 2 of 5 pages)".
std::string CaptionLine(int zoom, int page, int pageCount, int wholePage = 40);

// Reads the two page boxes as numbers; each must lie in 1 .. pageCount. A range from a later to an
// earlier page is accepted and printed in page order.
struct PageRange {
    bool valid = false;
    int first = 0;
    int last = 0;
};
PageRange CheckPageRange(const std::string& from, const std::string& to, int pageCount);
inline const std::string kInvalidPageNumber = "Invalid page number";

// The printer error box's text for a print component error code.
std::string PrinterErrorMessage(int code);
namespace printer_error {
inline constexpr int None = 0;
inline constexpr int CantOpenFile = 1;
inline constexpr int PrintLineTooLong = 2;
inline constexpr int CantAccessPrinter = 3;
inline constexpr int CantStartPrintJob = 4;
inline constexpr int UserAborted = 5;
inline constexpr int AlreadyPrinting = 6;
inline constexpr int DeviceIncapable = 7;
}  // namespace printer_error

inline const std::string kCalculateBeforePrinting =
    "You must do a calculation with the current data before you can print the forecast.";

}  // namespace preview

}  // namespace kel
