/*
 * Turns a Workbook held in memory into an .xlsx file through the libxlsxwriter C library.
 * WriteXlsx checks that the target folder exists and hands a temporary path to ReplaceFileWith.
 * The callback builds an XlsxFile on that path, and its Write adds the sheets in workbook order.
 * For each sheet it writes column widths, given row heights, row heights computed for wrapped
 * text, cells, print area and charts. Cell looks become library formats, made once per distinct
 * CellStyle and shared through a cache. Closing the library workbook writes the file, and rows and
 * columns change from 1-based numbers to the library's 0-based ones on the way.
 */
#include "export/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "export/palette.h"
#include "files/file_io.h"

namespace kel {

namespace {

// Chart sizes are given to the library as scales of its default chart of 480 x 288 pixels, and
// offsets in pixels (96 to the inch, 72 points to the inch).
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// These are the sizes the library scales from; WriteChart divides a chart's size in pixels by
// them.
constexpr double kDefaultChartWidth = 480.0;
constexpr double kDefaultChartHeight = 288.0;

// Line weights in points: a thin line and one twice as wide.
constexpr float kThinLine = 0.75f;
constexpr float kMediumLine = 1.5f;

// The library reads 0 as "no colour"; black has a value of its own.
lxw_color_t Rgb(int colorIndex) {
    const std::uint32_t rgb = PaletteColor(colorIndex);
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : static_cast<lxw_color_t>(rgb);
}

// Rows of the default font, and the width of a column never given one, in characters.
constexpr double kLineHeight = 15.0;
// Used when WrappedRowHeights meets a column whose width was never set.
constexpr double kDefaultColumnWidth = 8.43;

// A1, held as (1, 1), becomes the library's (0, 0); callers pass the 1-based numbers a Worksheet
// uses.
lxw_row_t Row(long row) { return static_cast<lxw_row_t>(row - 1); }
lxw_col_t Col(long column) { return static_cast<lxw_col_t>(column - 1); }

uint8_t LibraryChartType(ChartType type) {
    switch (type) {
        case ChartType::Line:
            return LXW_CHART_LINE;
        case ChartType::Pie:
            return LXW_CHART_PIE;
        case ChartType::ColumnClustered:
            return LXW_CHART_COLUMN;
    }
    // Reached only for a value outside the enum's three members, and such a chart is drawn as a
    // line chart.
    return LXW_CHART_LINE;
}

// The lines a wrapped text takes in a column of this width: words move to the next line when the
// line is full, a word wider than the column is broken. A column's width counts digits; ordinary
// text is narrower, bold text about as wide.
int WrappedLines(const std::string& text, double width, bool bold) {
    // A normal text in a column of width 10 fits 11 characters (10 × 1.15) and a bold one fits 10;
    // capacity never falls below 1, so a zero width still makes progress.
    const double perDigit = bold ? 1.0 : 1.15;
    const std::size_t capacity = std::max<std::size_t>(1, static_cast<std::size_t>(width * perDigit));
    // Trace of "alpha beta gamma" in a default column, where 8.43 × 1.15 = 9.69 gives a capacity
    // of 9: alpha uses 5; beta needs 5 + 1 + 4 = 10, so a second line starts with 4; gamma needs
    // 10 again, so a third line starts, and the result is 3.
    int lines = 1;
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // An explicit line break always starts a new line, whatever the current line holds.
        if (text[i] == '\n') {
            ++lines;
            used = 0;
            ++i;
            continue;
        }
        std::size_t end = text.find_first_of(" \n", i);
        if (end == std::string::npos) end = text.size();
        // Words are measured in characters, so a multi-byte UTF-8 letter counts once.
        std::size_t word = CharacterCount(text.substr(i, end - i));
        const std::size_t needed = used == 0 ? word : used + 1 + word;
        if (needed <= capacity) {
            used = needed;
        } else {
            // A word that does not fit moves to a fresh line unless the current line is still
            // empty. A word longer than capacity then fills whole lines: 25 characters at capacity
            // 10 take lines of 10, 10 and 5, leaving 5 used.
            if (used > 0) ++lines;
            while (word > capacity) {
                ++lines;
                word -= capacity;
            }
            used = word;
        }
        // Only the one space after a word is consumed; a newline is left for the top of the loop
        // so that it counts as a break.
        i = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    return lines;
}

// A spreadsheet program grows a row to show its wrapped texts whole when they are typed; a file
// has to say so. Rows given a height keep it.
std::map<long, double> WrappedRowHeights(const Worksheet& sheet) {
    // Keyed by row, so a row holding several wrapped cells gets the height of its tallest one.
    std::map<long, double> heights;
    for (const auto& [at, cell] : sheet.Cells()) {
        // Numbers and unwrapped texts never grow a row, and a row height set on the sheet is left
        // to stand.
        if (!cell.IsText() || !cell.Style.Wrap || sheet.RowHeight(at.first)) continue;
        const double width = sheet.ColumnWidth(at.second).value_or(kDefaultColumnWidth);
        const int lines = WrappedLines(cell.Text, width, cell.Style.Bold);
        // A text that fits on one line leaves the row at its default height; three lines give 45
        // points.
        if (lines > 1) heights[at.first] = std::max(heights[at.first], lines * kLineHeight);
    }
    return heights;
}

// Owns the library workbook from its creation until Write closes it, and caches one library format
// per distinct CellStyle. Write is meant to run once, since it drops book_ after closing.
class XlsxFile {
public:
    // workbook_new gives null when the file cannot be started, and Write then reports that instead
    // of the constructor throwing.
    explicit XlsxFile(const std::string& path) : book_(workbook_new(path.c_str())) {}
    ~XlsxFile() {
        // A workbook never closed (after an error) is still freed, without being written.
        if (book_ != nullptr) lxw_workbook_free(book_);
    }
    // Not copyable, because two copies would free the same library workbook.
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    bool Write(const Workbook& book, std::string& error) {
        if (book_ == nullptr) {
            error = "the workbook could not be started";
            return false;
        }
        // Sheets are added in the workbook's order, and each one is fully written before the next
        // is added.
        for (const auto& sheet : book.Sheets()) {
            lxw_worksheet* ws = workbook_add_worksheet(book_, sheet->Name.c_str());
            if (ws == nullptr) {
                error = "the sheet \"" + sheet->Name + "\" could not be made";
                return false;
            }
            if (!WriteSheet(*sheet, ws, error)) return false;
            // Only the sheet the Workbook names as active is activated; when none is named, no
            // sheet is activated here.
            if (sheet.get() == book.ActiveSheet()) worksheet_activate(ws);
        }
        const lxw_error closed = workbook_close(book_);
        // workbook_close ends the library workbook, so the pointer is dropped before its result is
        // checked, and the destructor only frees a workbook that was never closed.
        book_ = nullptr;
        if (closed != LXW_NO_ERROR) {
            error = lxw_strerror(closed);
            return false;
        }
        return true;
    }

private:
    // The default style maps to null, which writes the cell with the library's default format.
    // Every other style gets its format made at most once, so equal styles across all sheets share
    // one format.
    lxw_format* Format(const CellStyle& style) {
        if (style == CellStyle{}) return nullptr;
        auto it = formats_.find(style);
        if (it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(book_);
        if (style.Bold) format_set_bold(f);
        switch (style.Horizontal) {
            case HAlign::Left:
                format_set_align(f, LXW_ALIGN_LEFT);
                break;
            case HAlign::Center:
                format_set_align(f, LXW_ALIGN_CENTER);
                break;
            case HAlign::Right:
                format_set_align(f, LXW_ALIGN_RIGHT);
                break;
            case HAlign::General:
                break;
        }
        // Bottom is the default vertical alignment and is not set.
        if (style.Vertical == VAlign::Top) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (style.Vertical == VAlign::Center) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (style.Wrap) format_set_text_wrap(f);
        if (!style.NumberFormat.empty()) format_set_num_format(f, style.NumberFormat.c_str());
        // The map holds pointers only; the formats belong to the library workbook.
        formats_.emplace(style, f);
        return f;
    }

    // The computed wrap heights are set after the given heights but never touch the same row,
    // because WrappedRowHeights skips rows that already have a height.
    bool WriteSheet(const Worksheet& sheet, lxw_worksheet* ws, std::string& error) {
        for (const auto& [column, width] : sheet.ColumnWidths())
            worksheet_set_column(ws, Col(column), Col(column), width, nullptr);
        for (const auto& [row, height] : sheet.RowHeights()) worksheet_set_row(ws, Row(row), height, nullptr);
        for (const auto& [row, height] : WrappedRowHeights(sheet)) worksheet_set_row(ws, Row(row), height, nullptr);

        for (const auto& [at, cell] : sheet.Cells()) {
            const lxw_row_t r = Row(at.first);
            const lxw_col_t c = Col(at.second);
            lxw_format* format = Format(cell.Style);
            lxw_error written = LXW_NO_ERROR;
            // An empty cell is written as a blank only when it carries looks to keep; an empty
            // cell with the default style is left out of the file.
            if (cell.IsNumber())
                written = worksheet_write_number(ws, r, c, cell.Number, format);
            else if (cell.IsText())
                written = worksheet_write_string(ws, r, c, cell.Text.c_str(), format);
            else if (format != nullptr)
                written = worksheet_write_blank(ws, r, c, format);
            if (written != LXW_NO_ERROR) {
                error = "a cell of the sheet \"" + sheet.Name + "\" could not be written: " + lxw_strerror(written);
                return false;
            }
        }

        if (sheet.PrintArea) {
            const CellRange& a = *sheet.PrintArea;
            worksheet_print_area(ws, Row(a.FirstRow), Col(a.FirstColumn), Row(a.LastRow), Col(a.LastColumn));
        }

        for (const Chart& chart : sheet.Charts) {
            // A chart without data (an estate too small for a pie) has nothing a file can show.
            if (chart.Series.empty()) continue;
            if (!WriteChart(sheet, chart, ws, error)) return false;
        }
        return true;
    }

    bool WriteChart(const Worksheet& sheet, const Chart& chart, lxw_worksheet* ws, std::string& error) {
        lxw_chart* c = workbook_add_chart(book_, LibraryChartType(chart.Type));
        const char* name = sheet.Name.c_str();

        for (const ChartSeries& s : chart.Series) {
            // Every range below refers to the chart's own sheet by name, so a series' data must
            // lie on the sheet that holds the chart.
            lxw_chart_series* series = chart_add_series(c, nullptr, nullptr);
            const CellRange& v = s.Values;
            chart_series_set_values(series, name, Row(v.FirstRow), Col(v.FirstColumn), Row(v.LastRow), Col(v.LastColumn));
            if (s.Categories) {
                const CellRange& k = *s.Categories;
                chart_series_set_categories(series, name, Row(k.FirstRow), Col(k.FirstColumn), Row(k.LastRow),
                                            Col(k.LastColumn));
            }
            if (s.NameCell) chart_series_set_name_range(series, name, Row(s.NameCell->first), Col(s.NameCell->second));
            if (chart.Type == ChartType::Line) {
                // Lines only, as the chart type of the exported graphs has no markers.
                chart_series_set_marker_type(series, LXW_CHART_MARKER_NONE);
                // The line is overridden only when a colour or a weight is set. With a colour but
                // Automatic weight the line takes the medium width, and with a weight but no
                // colour the colour stays unset.
                if (s.LineColorIndex != 0 || s.Weight != LineWeight::Automatic) {
                    lxw_chart_line line{};
                    line.color = s.LineColorIndex != 0 ? Rgb(s.LineColorIndex) : LXW_COLOR_UNSET;
                    line.width = s.Weight == LineWeight::Thin ? kThinLine : kMediumLine;
                    chart_series_set_line(series, &line);
                }
            }
            if (s.ShowValues) {
                chart_series_set_labels(series);
                // Each data label shows the value only, not the series name or the category.
                chart_series_set_labels_options(series, LXW_FALSE, LXW_FALSE, LXW_TRUE);
                if (s.ShowLegendKeys) chart_series_set_labels_legend(series);
            }
            if (!s.PointColorIndexes.empty()) {
                // The library copies the points; these only need to live through the call.
                std::vector<lxw_chart_fill> fills(s.PointColorIndexes.size());
                // Both vectors are sized once and never grow, so the pointers taken into them stay
                // valid. A point whose index is 0 keeps a null fill, and its slice keeps the
                // automatic colour.
                std::vector<lxw_chart_point> points(s.PointColorIndexes.size());
                std::vector<lxw_chart_point*> list;
                for (std::size_t i = 0; i < s.PointColorIndexes.size(); ++i) {
                    if (s.PointColorIndexes[i] != 0) {
                        fills[i].color = Rgb(s.PointColorIndexes[i]);
                        points[i].fill = &fills[i];
                    }
                    list.push_back(&points[i]);
                }
                // The library reads the list up to this null entry.
                list.push_back(nullptr);
                if (chart_series_set_points(series, list.data()) != LXW_NO_ERROR) {
                    error = "the slice colours of a chart on the sheet \"" + sheet.Name + "\" could not be set";
                    return false;
                }
            }
        }

        // A title that is asked for but empty is turned off, as is a chart with no title.
        if (chart.HasTitle && !chart.Title.empty()) {
            chart_title_set_name(c, chart.Title.c_str());
            lxw_chart_font font{};
            // A size of 0 leaves the library's default size.
            font.size = chart.TitleFontSize;
            // Off is given as LXW_EXPLICIT_FALSE, because a plain false would read as not set and
            // leave the title bold.
            font.bold = chart.TitleBold ? LXW_TRUE : LXW_EXPLICIT_FALSE;
            chart_title_set_name_font(c, &font);
        } else {
            chart_title_off(c);
        }
        // A chart that is meant to show a legend keeps the library's own placement of it.
        if (!chart.HasLegend) chart_legend_set_position(c, LXW_CHART_LEGEND_NONE);

        if (chart.ChartAreaColorIndex != 0) {
            lxw_chart_fill fill{};
            fill.color = Rgb(chart.ChartAreaColorIndex);
            chart_chartarea_set_fill(c, &fill);
        }
        if (chart.PlotAreaColorIndex != 0) {
            lxw_chart_fill fill{};
            fill.color = Rgb(chart.PlotAreaColorIndex);
            chart_plotarea_set_fill(c, &fill);
        }
        if (chart.PlotAreaBorderNone) {
            lxw_chart_line none{};
            none.none = LXW_TRUE;
            chart_plotarea_set_line(c, &none);
        }

        // A pie has no axes, so its axis settings are skipped.
        if (chart.Type != ChartType::Pie) {
            if (!chart.CategoryAxisTitle.empty()) chart_axis_set_name(c->x_axis, chart.CategoryAxisTitle.c_str());
            if (chart.CategoryLabelsUpward) {
                lxw_chart_font upward{};
                // Turns the category labels so they read upward.
                upward.rotation = -90;
                chart_axis_set_num_font(c->x_axis, &upward);
            }
            if (!chart.CategoryAxisNumberFormat.empty())
                chart_axis_set_num_format(c->x_axis, chart.CategoryAxisNumberFormat.c_str());
            if (!chart.ValueMajorGridlines) chart_axis_major_gridlines_set_visible(c->y_axis, LXW_FALSE);
            if (!chart.ValueAxisNumberFormat.empty())
                chart_axis_set_num_format(c->y_axis, chart.ValueAxisNumberFormat.c_str());
        }

        lxw_chart_options placement{};
        // Left 36 points gives an offset of 48 pixels. A Width of 360 points is 480 pixels, a
        // scale of 1.0, and a Height of 216 points likewise gives a y scale of 1.0.
        placement.x_offset = static_cast<int32_t>(std::lround(chart.Left * kPixelsPerPoint));
        placement.y_offset = static_cast<int32_t>(std::lround(chart.Top * kPixelsPerPoint));
        placement.x_scale = chart.Width * kPixelsPerPoint / kDefaultChartWidth;
        placement.y_scale = chart.Height * kPixelsPerPoint / kDefaultChartHeight;
        // The chart is anchored at A1 and moved into place by the offsets alone.
        const lxw_error inserted = worksheet_insert_chart_opt(ws, 0, 0, c, &placement);
        if (inserted != LXW_NO_ERROR) {
            error = "a chart on the sheet \"" + sheet.Name + "\" could not be placed: " + lxw_strerror(inserted);
            return false;
        }
        return true;
    }

    lxw_workbook* book_;
    std::map<CellStyle, lxw_format*> formats_;
};

}  // namespace

// Returns true once the new file stands at path; on false, error names the path and the reason.
bool WriteXlsx(const Workbook& book, const std::filesystem::path& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A bare file name has no parent, so it is checked against the current folder.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // The error_code form keeps a failing check from throwing, and a failed check counts as no
    // folder.
    if (!fs::is_directory(folder, ec)) {
        error = "The workbook could not be written to \"" + path.string() + "\": there is no folder \"" +
                folder.string() + "\".";
        return false;
    }
    // The new file is made beside the old one and only then takes its place, so a failed write
    // never destroys a workbook written before.
    std::string written;
    std::string replaced;
    const bool ok = ReplaceFileWith(
        path,
        [&](const fs::path& temp, std::string& reason) {
            // The XlsxFile lives only inside the callback, so its destructor has run before the
            // callback returns, freeing any workbook that Write left unclosed.
            XlsxFile file(temp.string());
            if (file.Write(book, reason)) return true;
            written = reason;
            return false;
        },
        &replaced);
    // Write's own reason is preferred; ReplaceFileWith's reason is used when no reason came from
    // building the file.
    if (!ok) error = "The workbook could not be written to \"" + path.string() + "\": " + (written.empty() ? replaced : written);
    return ok;
}

}  // namespace kel
