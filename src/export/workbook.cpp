/*
 * Keeps worksheets and their workbook in memory. A worksheet maps (row, column) to a Cell and
 * keeps column widths and row heights in separate maps. Every call that writes or styles a given
 * cell, row or column goes through CheckCell, which throws SheetError 1004 outside
 * 1..kMaxSheetRows and 1..kMaxSheetColumns. SetValue turns typed text into a number where it reads
 * as one, while SetText and SetNumber store what they are given. AddSheet checks a name against
 * the sheet-name rules and, case folded, against every existing name before appending the sheet
 * and making it active.
 */
#include "export/workbook.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/registry.h"

namespace kel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "-"? digits with optional "," groups of three, then "." and decimals. `grouped` tells
// whether separators were used, `decimals` how many digits follow the point (-1: no point).
bool ReadPlainNumber(const std::string& s, double& value, bool& grouped, int& decimals) {
    std::size_t i = 0;
    // Collects the sign, digits and point without the separators, so strtod later sees a plain
    // number.
    std::string digits;
    if (i < s.size() && s[i] == '-') digits += s[i++];
    const std::size_t intStart = i;
    std::size_t sinceSeparator = 0;
    bool sawSeparator = false;
    grouped = false;
    // Example: "1,234.5" reads 1 digit, a comma (first group of 1, allowed), 3 digits, then stops
    // at the point. "12,34" fails the final group check, ",5" and "1234,567" fail at the comma.
    while (i < s.size() && (IsDigit(s[i]) || s[i] == ',')) {
        if (s[i] == ',') {
            // The first group holds 1 to 3 digits, every later one exactly 3.
            if (sinceSeparator == 0 || (sawSeparator && sinceSeparator != 3) || (!sawSeparator && sinceSeparator > 3))
                return false;
            sawSeparator = true;
            sinceSeparator = 0;
        } else {
            digits += s[i];
            ++sinceSeparator;
        }
        ++i;
    }
    if (sawSeparator && sinceSeparator != 3) return false;
    grouped = sawSeparator;
    // A point may stand without integer digits (".5") or without decimals ("5."), but not both. A
    // lone "-" or "." is rejected.
    const bool hasInteger = i > intStart;
    decimals = -1;
    if (i < s.size() && s[i] == '.') {
        digits += '.';
        ++i;
        decimals = 0;
        while (i < s.size() && IsDigit(s[i])) {
            digits += s[i++];
            ++decimals;
        }
        if (!hasInteger && decimals == 0) return false;
    } else if (!hasInteger) {
        return false;
    }
    // Any trailing character, such as a space or a letter, makes the text not a number.
    if (i != s.size()) return false;
    value = std::strtod(digits.c_str(), nullptr);
    return true;
}

// Zeros(2) is ".00", while Zeros(0) and Zeros(-1) give "", so a number without decimals gets no
// point in its format.
std::string Zeros(int n) { return n > 0 ? "." + std::string(static_cast<std::size_t>(n), '0') : ""; }

void CheckCell(long row, long column) {
    if (row < 1 || row > kMaxSheetRows || column < 1 || column > kMaxSheetColumns)
        throw SheetError(1004, "Application-defined or object-defined error: no cell at row " + std::to_string(row) +
                                   ", column " + std::to_string(column));
}

}  // namespace

// Examples: "12.5%" becomes 0.125 with format "0.0%", "1,234.50" becomes 1234.5 with "#,##0.00",
// and "1234" becomes a number with no format set here. "", "%" and "12 apples" stay as text, and
// empty text yields a default CellValue.
CellValue ReadTypedText(const std::string& text) {
    CellValue v;
    if (text.empty()) return v;
    double number = 0;
    bool grouped = false;
    int decimals = -1;
    if (text.back() == '%') {
        if (ReadPlainNumber(text.substr(0, text.size() - 1), number, grouped, decimals)) {
            v.Type = Cell::Kind::Number;
            v.Number = number / 100.0;
            v.NumberFormat = "0" + Zeros(decimals) + "%";
            return v;
        }
    } else if (ReadPlainNumber(text, number, grouped, decimals)) {
        v.Type = Cell::Kind::Number;
        v.Number = number;
        if (grouped) v.NumberFormat = "#,##0" + Zeros(decimals);
        return v;
    }
    v.Type = Cell::Kind::Text;
    v.Text = text;
    return v;
}

// ---- Worksheet ------------------------------------------------------------------------------

Cell& Worksheet::At(long row, long column) {
    CheckCell(row, column);
    return cells_[{row, column}];
}

template <class F>
void Worksheet::ForRange(const CellRange& range, F&& apply) {
    CheckCell(range.FirstRow, range.FirstColumn);
    CheckCell(range.LastRow, range.LastColumn);
    for (long r = range.FirstRow; r <= range.LastRow; ++r)
        for (long c = range.FirstColumn; c <= range.LastColumn; ++c) apply(At(r, c));
}

void Worksheet::SetValue(long row, long column, const std::string& text) {
    Cell& cell = At(row, column);
    const CellValue v = ReadTypedText(text);
    cell.Type = v.Type;
    cell.Number = v.Number;
    cell.Text = v.Text;
    // Only a number carries its format over, so a text value leaves the cell's earlier number
    // format in place.
    if (v.Type == Cell::Kind::Number) cell.Style.NumberFormat = v.NumberFormat;
}

void Worksheet::SetText(long row, long column, const std::string& text) {
    Cell& cell = At(row, column);
    // Number is reset so a value written before cannot linger, and the cell's style is kept.
    cell.Type = text.empty() ? Cell::Kind::Empty : Cell::Kind::Text;
    cell.Number = 0;
    cell.Text = text;
}

void Worksheet::SetNumber(long row, long column, double value, const std::string& numberFormat) {
    Cell& cell = At(row, column);
    cell.Type = Cell::Kind::Number;
    cell.Number = value;
    cell.Text.clear();
    cell.Style.NumberFormat = numberFormat;
}

// Unlike SetText(""), this removes the cell together with its style.
void Worksheet::ClearCell(long row, long column) {
    CheckCell(row, column);
    cells_.erase({row, column});
}

void Worksheet::SetBold(long row, long column, bool bold) { At(row, column).Style.Bold = bold; }
void Worksheet::SetHorizontal(long row, long column, HAlign align) { At(row, column).Style.Horizontal = align; }
void Worksheet::SetHorizontal(const CellRange& range, HAlign align) {
    ForRange(range, [&](Cell& c) { c.Style.Horizontal = align; });
}
void Worksheet::SetVertical(const CellRange& range, VAlign align) {
    ForRange(range, [&](Cell& c) { c.Style.Vertical = align; });
}
void Worksheet::SetWrap(long row, long column, bool wrap) { At(row, column).Style.Wrap = wrap; }
void Worksheet::SetWrap(const CellRange& range, bool wrap) {
    ForRange(range, [&](Cell& c) { c.Style.Wrap = wrap; });
}

void Worksheet::SetColumnWidth(long column, double width) {
    CheckCell(1, column);
    columnWidths_[column] = width;
}
// Only the range's columns count. Each is checked on its own, so widths set before a bad column
// stay set when it throws.
void Worksheet::SetColumnWidth(const CellRange& range, double width) {
    for (long c = range.FirstColumn; c <= range.LastColumn; ++c) SetColumnWidth(c, width);
}
void Worksheet::SetRowHeight(long row, double height) {
    CheckCell(row, 1);
    rowHeights_[row] = height;
}
std::optional<double> Worksheet::ColumnWidth(long column) const {
    const auto it = columnWidths_.find(column);
    return it == columnWidths_.end() ? std::nullopt : std::optional<double>(it->second);
}
std::optional<double> Worksheet::RowHeight(long row) const {
    const auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? std::nullopt : std::optional<double>(it->second);
}

const Cell* Worksheet::Find(long row, long column) const {
    const auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

// Whole values under 1e15 print without decimals ("42"), others with 15 significant digits
// ("0.125"; 1e15 itself gives "1e+15"). A cell never written reads as "".
std::string Worksheet::Text(long row, long column) const {
    const Cell* cell = Find(row, column);
    if (cell == nullptr || cell->IsEmpty()) return "";
    if (cell->IsText()) return cell->Text;
    char buf[64];
    if (std::nearbyint(cell->Number) == cell->Number && std::fabs(cell->Number) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", cell->Number);
    else
        std::snprintf(buf, sizeof buf, "%.15g", cell->Number);
    return buf;
}

void Worksheet::ClearCells() { cells_.clear(); }

// ---- Workbook -------------------------------------------------------------------------------

Worksheet* Workbook::FindSheet(const std::string& name) {
    // The match is exact and case sensitive, whereas CheckSheetName compares names case folded.
    for (auto& s : sheets_)
        if (s->Name == name) return s.get();
    return nullptr;
}

const Worksheet* Workbook::FindSheet(const std::string& name) const {
    for (const auto& s : sheets_)
        if (s->Name == name) return s.get();
    return nullptr;
}

void CheckSheetName(const Workbook& book, const std::string& name) {
    const std::string quoted = "\"" + name + "\"";
    // The empty check must come first because front() and back() below need at least one
    // character.
    if (name.empty()) throw SheetError(1004, "A sheet name cannot be empty.");
    if (CharacterCount(name) > kMaxSheetNameLength)
        throw SheetError(1004, "The sheet name " + quoted + " is longer than 31 characters.");
    if (name.find_first_of(":\\/?*[]") != std::string::npos)
        throw SheetError(1004, "The sheet name " + quoted + " holds one of the characters : \\ / ? * [ ] that no sheet name may hold.");
    if (name.front() == '\'' || name.back() == '\'')
        throw SheetError(1004, "A sheet name cannot begin or end with an apostrophe: " + quoted + ".");
    const std::string lower = LowerCaseTitle(name);
    // "History" is refused in any letter case, since the comparison uses the folded name.
    if (lower == "history") throw SheetError(1004, "\"History\" is a name that spreadsheet programs keep for themselves.");
    for (const auto& s : book.Sheets())
        if (LowerCaseTitle(s->Name) == lower)
            throw SheetError(1004, "The sheet name " + quoted + " is already taken by the sheet \"" + s->Name + "\".");
}

// The name is checked before anything is added, so a rejected name leaves the workbook and its
// active sheet unchanged.
Worksheet& Workbook::AddSheet(const std::string& name) {
    CheckSheetName(*this, name);
    sheets_.push_back(std::make_unique<Worksheet>(name));
    active_ = sheets_.back().get();
    return *sheets_.back();
}

std::size_t CharacterCount(const std::string& utf8) {
    std::size_t n = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" counts
    // once.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Cuts just before the lead byte of character n+1, so no multi-byte character is split. A string
// of n characters or fewer comes back whole, and n = 0 gives "" for any non-empty string.
std::string FirstCharacters(const std::string& utf8, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80) {
            if (seen == n) return utf8.substr(0, i);
            ++seen;
        }
    }
    return utf8;
}

}  // namespace kel
