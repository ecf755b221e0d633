// A spreadsheet workbook held in memory: sheets of cells with their values and looks, column
// widths, row heights, print areas and chart descriptions. The exporter fills it step by step as
// a spreadsheet program would be driven; the .xlsx writer turns it into a file.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kel {

// The largest sheet a spreadsheet file holds.
inline constexpr long kMaxSheetRows = 1048576;
inline constexpr long kMaxSheetColumns = 16384;
// Sheet names are at most this many characters long.
inline constexpr std::size_t kMaxSheetNameLength = 31;

// A failed workbook operation, with the number and description the user is shown.
class SheetError : public std::runtime_error {
public:
    SheetError(int number, const std::string& description) : std::runtime_error(description), Number(number) {}
    int Number;
};

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };

struct CellStyle {
    bool Bold = false;
    HAlign Horizontal = HAlign::General;
    VAlign Vertical = VAlign::Bottom;
    bool Wrap = false;
    std::string NumberFormat;  // empty: General
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
    friend auto operator<=>(const CellStyle&, const CellStyle&) = default;
};

struct Cell {
    enum class Kind { Empty, Number, Text };
    Kind Type = Kind::Empty;
    double Number = 0;
    std::string Text;
    CellStyle Style;

    bool IsNumber() const { return Type == Kind::Number; }
    bool IsText() const { return Type == Kind::Text; }
    bool IsEmpty() const { return Type == Kind::Empty; }
};

// Rows and columns are counted from 1; A1 is (1, 1).
struct CellRange {
    long FirstRow = 1;
    long FirstColumn = 1;
    long LastRow = 1;
    long LastColumn = 1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// What a text assigned to a cell becomes, as a spreadsheet program reads typed text: plain and
// thousands-grouped numbers and percentages become numbers with a matching display format;
// anything else stays text; an empty text empties the cell.
struct CellValue {
    Cell::Kind Type = Cell::Kind::Empty;
    double Number = 0;
    std::string Text;
    std::string NumberFormat;
};
CellValue ReadTypedText(const std::string& text);

// ---- Charts ---------------------------------------------------------------------------------

enum class ChartType { Line, Pie, ColumnClustered };
enum class PlotBy { Rows, Columns };
enum class LineWeight { Automatic, Thin, Medium };

struct ChartSeries {
    std::string Name;                     // the name's text, as the chart shows it
    std::optional<std::pair<long, long>> NameCell;  // the cell the name comes from
    std::optional<CellRange> Categories;  // category labels
    CellRange Values;
    int LineColorIndex = 0;               // palette index; 0 automatic
    LineWeight Weight = LineWeight::Automatic;
    // Data labels.
    bool ShowValues = false;
    bool ShowLegendKeys = false;
    // Per point fill colours (palette indexes, 0 automatic), for a pie's slices.
    std::vector<int> PointColorIndexes;
};

struct Chart {
    ChartType Type = ChartType::Line;
    // Placement on the sheet, in points from the sheet's top left corner.
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;

    // The data the chart was made from.
    std::optional<CellRange> Source;
    PlotBy SeriesIn = PlotBy::Columns;
    std::vector<ChartSeries> Series;

    bool HasTitle = false;
    std::string Title;
    double TitleFontSize = 0;  // 0: the program's default
    bool TitleBold = true;     // chart titles are bold unless turned off
    bool HasLegend = false;

    int ChartAreaColorIndex = 0;  // palette indexes; 0 automatic
    int PlotAreaColorIndex = 0;
    bool PlotAreaBorderNone = false;

    std::string CategoryAxisTitle;
    bool CategoryLabelsUpward = false;
    std::string CategoryAxisNumberFormat;  // empty: as the category cells show
    bool ValueMajorGridlines = true;
    std::string ValueAxisNumberFormat;  // empty: as the value cells show
};

// ---- Sheets and the workbook ----------------------------------------------------------------

class Worksheet {
public:
    explicit Worksheet(std::string name) : Name(std::move(name)) {}

    std::string Name;

    // Assigns a text as typed text (ReadTypedText); the cell keeps its looks, and a number keeps
    // the format the text implies.
    void SetValue(long row, long column, const std::string& text);
    // Stores a text as it is (an empty text empties the cell); the cell keeps its looks.
    void SetText(long row, long column, const std::string& text);
    // Stores a number with a display format (empty: General).
    void SetNumber(long row, long column, double value, const std::string& numberFormat = "");
    // Empties the cell's value and its looks.
    void ClearCell(long row, long column);

    void SetBold(long row, long column, bool bold = true);
    void SetHorizontal(long row, long column, HAlign align);
    void SetHorizontal(const CellRange& range, HAlign align);
    void SetVertical(const CellRange& range, VAlign align);
    void SetWrap(long row, long column, bool wrap = true);
    void SetWrap(const CellRange& range, bool wrap = true);

    // Column widths in characters and row heights in points.
    void SetColumnWidth(long column, double width);
    void SetColumnWidth(const CellRange& range, double width);
    void SetRowHeight(long row, double height);
    std::optional<double> ColumnWidth(long column) const;
    std::optional<double> RowHeight(long row) const;
    const std::map<long, double>& ColumnWidths() const { return columnWidths_; }
    const std::map<long, double>& RowHeights() const { return rowHeights_; }

    std::optional<CellRange> PrintArea;

    // Null for a cell never touched.
    const Cell* Find(long row, long column) const;
    // The value as text: a text cell's text, a number in plain digits, "" for an empty cell.
    std::string Text(long row, long column) const;
    const std::map<std::pair<long, long>, Cell>& Cells() const { return cells_; }

    // Every cell's value and looks; column widths and row heights stay, as in a spreadsheet.
    void ClearCells();

    std::vector<Chart> Charts;

private:
    Cell& At(long row, long column);
    template <class F>
    void ForRange(const CellRange& range, F&& apply);

    std::map<std::pair<long, long>, Cell> cells_;
    std::map<long, double> columnWidths_;
    std::map<long, double> rowHeights_;
};

class Workbook {
public:
    // In the order they were added.
    const std::vector<std::unique_ptr<Worksheet>>& Sheets() const { return sheets_; }
    Worksheet* FindSheet(const std::string& name);  // exact name
    const Worksheet* FindSheet(const std::string& name) const;

    // Adds a sheet at the end. Throws SheetError when the name cannot name a sheet: empty, longer
    // than 31 characters, holding any of : \ / ? * [ ], beginning or ending with an apostrophe,
    // "History", or the name of another sheet in any letter case.
    Worksheet& AddSheet(const std::string& name);

    // The sheet shown when the file is opened; the one last made or reused.
    const Worksheet* ActiveSheet() const { return active_; }
    void Activate(Worksheet& sheet) { active_ = &sheet; }

private:
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    Worksheet* active_ = nullptr;
};

// Checks a sheet name as AddSheet does, against the workbook's other sheets; throws SheetError.
void CheckSheetName(const Workbook& book, const std::string& name);

// The number of characters (not bytes) of a UTF-8 text, and its first n characters.
std::size_t CharacterCount(const std::string& utf8);
std::string FirstCharacters(const std::string& utf8, std::size_t n);

}  // namespace kel
