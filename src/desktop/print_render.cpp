/*
 * Lays a PrintDocument out once, in the PrintLayout constructor, as pages of positioned items,
 * then paints those items with any QPainter. Layout walks the blocks in order with a running y
 * position and a page-has-body flag. Before each block or row, Reserve starts a new page if the
 * height would not fit above the body bottom, and NewPage lays down that page's running file,
 * version and page-number lines. PaintPage replays one page in twips, so PrintPages scales the
 * painter by printer resolution / 1440 and RenderPageImage by a pixels-per-twip factor. PageTexts
 * returns the same text items as strings.
 */
#include "desktop/print_render.h"

#include <QFontMetricsF>
#include <QPageLayout>

#include <algorithm>
#include <numeric>

#include "desktop/result_charts.h"

namespace kel {

namespace {

// 1440 twips per inch / 96 pixels per inch = 15. PaintPage divides a graph's twip rect by this to
// get the chart's logical pixel size.
constexpr double kTwipsPerPixel = 15;      // at 96 pixels per inch
constexpr double kCellPadding = 60;        // twips either side of a table cell's text
constexpr double kOutlineIndent = 360;     // twips per outline level
constexpr double kPictureGap = 120;        // twips under a picture
constexpr double kWrapWidth = 3000;        // twips a wide text column may shrink to

QString Q(const std::string& s) { return QString::fromStdString(s); }

int AlignFlags(PrintAlign align) {
    switch (align) {
        case PrintAlign::Left: return Qt::AlignLeft;
        case PrintAlign::Right: return Qt::AlignRight;
        case PrintAlign::Center: return Qt::AlignHCenter;
    }
    // Reached only for a value outside the enum's three cases.
    return Qt::AlignLeft;
}

}  // namespace

// 8.5 × 11 inches at 1440 twips per inch.
QSizeF LetterPageTwips() { return {12240, 15840}; }

// A point is 20 twips, so a 612 × 792 point page gives 12240 × 15840. A printer that reports an
// empty page size falls back to Letter.
QSizeF PageSizeTwips(const QPrinter& printer) {
    const QSizeF points = printer.pageLayout().fullRect(QPageLayout::Point).size();
    if (points.isEmpty()) return LetterPageTwips();
    return points * 20.0;
}

PrintLayout::PrintLayout(PrintDocument document, QSizeF pageTwips) : document_(std::move(document)), page_(pageTwips) {
    font_ = QFont(ResolveFontFamily(Q(document_.fontName)));
    // Sized in twips: the painter works in twips on every device.
    font_.setPixelSize(static_cast<int>(document_.fontSize * 20 + 0.5));
    // Keeps glyph shapes and advances free of pixel-grid adjustment, so text measured here in
    // twips keeps the same proportions on every device.
    font_.setHintingPreference(QFont::PreferNoHinting);
    boldFont_ = font_;
    boldFont_.setBold(true);
    // line_ is the unit for the running lines, blank paragraphs, outline rows and header spacing,
    // so it must be set before Layout runs.
    line_ = QFontMetricsF(font_).lineSpacing();
    // Pages are built here and only here; a different paper size needs a new PrintLayout.
    Layout();
}

// Never less than one line, so an empty string still takes a line. The width is clamped to 1 twip,
// and the 1e7-twip box height keeps tall text from being cut short.
double PrintLayout::TextHeight(const QString& text, double width, bool bold) const {
    if (text.isEmpty()) return line_;
    const QFontMetricsF fm(bold ? boldFont_ : font_);
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e7), Qt::TextWordWrap, text);
    return std::max(line_, r.height());
}

void PrintLayout::NewPage() {
    Page page;
    // The running lines: the file line at the top, version, date and page at the bottom.
    const double top = document_.topMargin;
    // With Letter paper and a 230-twip line: 15840 − 720 − 230 = 14890 is the footer's top.
    const double footer = page_.height() - kPrintBottomMargin - line_;
    Item file;
    file.rect = QRectF(left_, top, width_, line_);
    file.text = Q(document_.fileLine);
    file.flags = Qt::AlignLeft | Qt::AlignVCenter;
    page.push_back(file);
    Item rule;
    rule.kind = Item::Kind::Rule;
    rule.rect = QRectF(left_, top + line_ * 1.25, width_, 0);
    page.push_back(rule);
    Item footRule = rule;
    footRule.rect = QRectF(left_, footer - line_ * 0.25, width_, 0);
    page.push_back(footRule);
    Item version;
    version.rect = QRectF(left_, footer, width_, line_);
    version.text = Q(document_.versionLine);
    version.flags = Qt::AlignLeft | Qt::AlignVCenter;
    page.push_back(version);
    Item number;
    number.rect = QRectF(left_, footer, width_, line_);
    // pages_ does not yet hold this page, so its size plus one is this page's number: the first
    // page gets 1.
    number.text = Q(PageLabel(document_.pageText, static_cast<int>(pages_.size()) + 1));
    number.flags = Qt::AlignRight | Qt::AlignVCenter;
    page.push_back(number);
    pages_.push_back(std::move(page));

    // The body starts 2.5 lines under the top margin, below the file line and its rule. It ends
    // one line above the footer.
    bodyTop_ = top + line_ * 2.5;
    bodyBottom_ = footer - line_;
    y_ = bodyTop_;
    // A fresh page counts as empty, so Reserve places the next block here even if it is taller
    // than the body. This avoids an endless run of new pages.
    pageHasBody_ = false;
}

void PrintLayout::Reserve(double height) {
    // Breaks only when the page already holds body items; an oversized block on an empty page
    // overflows the bottom instead.
    if (pageHasBody_ && y_ + height > bodyBottom_) NewPage();
    pageHasBody_ = true;
}

void PrintLayout::Layout() {
    left_ = document_.leftMargin;
    // For example, 12240 − 1440 − 600 = 10200. The width never drops below 1000 twips, even if the
    // margins exceed the paper.
    width_ = std::max(1000.0, page_.width() - document_.leftMargin - kPrintRightMargin);
    NewPage();
    for (std::size_t i = 0; i < document_.blocks.size(); ++i) {
        const PrintBlock& block = document_.blocks[i];
        switch (block.kind) {
            case PrintBlockKind::Paragraph: LayoutParagraph(block); break;
            case PrintBlockKind::Table: LayoutTable(block.table); break;
            case PrintBlockKind::Picture: LayoutPicture(block, i); break;
            case PrintBlockKind::NewPage:
                // A break at the top of a page, or two breaks in a row, makes no empty page.
                if (pageHasBody_) NewPage();
                break;
        }
    }
}

void PrintLayout::LayoutParagraph(const PrintBlock& block) {
    const double width = width_ - block.indentTwips;
    const QString text = Q(block.text);
    const double height = TextHeight(text, width, block.bold);
    // A blank line at the top of a page is left out.
    if (text.isEmpty() && !pageHasBody_) return;
    Reserve(height);
    Item item;
    item.rect = QRectF(left_ + block.indentTwips, y_, width, height);
    item.text = text;
    item.bold = block.bold;
    item.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    pages_.back().push_back(item);
    y_ += height;
}

// Starts from each column's format width and measures its widest cell text, in bold for header
// rows, plus padding on both sides. Cells beyond the formats are ignored.
std::vector<double> PrintLayout::ColumnWidths(const PrintTable& table) const {
    const std::size_t n = table.formats.size();
    std::vector<double> widths(n);
    std::vector<double> needed(n, 0);
    for (std::size_t c = 0; c < n; ++c) widths[c] = table.formats[c].width;
    for (const PrintRow& row : table.rows) {
        const QFontMetricsF fm(row.header ? boldFont_ : font_);
        for (std::size_t c = 0; c < row.cells.size() && c < n; ++c)
            needed[c] = std::max(needed[c], fm.horizontalAdvance(Q(row.cells[c])) + 2 * kCellPadding);
    }
    // A column too narrow for its widest text borrows from the columns with room to spare, so
    // that amounts never break over two lines; wide text columns wrap instead, down to kWrapWidth.
    auto wraps = [&](std::size_t c) {
        // Left-aligned columns at least kWrapWidth wide. Their measured need is never used, and
        // they give up only their width above kWrapWidth.
        return table.formats[c].align == PrintAlign::Left && table.formats[c].width >= kWrapWidth;
    };
    // Example: a 4000 text column, a 1000 amount column needing 1300, and a 1500 column needing
    // 1000. Deficit 300, slack 1000 + 500 = 1500, share 0.2. The result is 3800, 1300, 1400, and
    // the total stays 6500.
    double deficit = 0;
    double slack = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (wraps(c)) slack += widths[c] - kWrapWidth;
        else if (needed[c] > widths[c]) deficit += needed[c] - widths[c];
        else slack += widths[c] - needed[c];
    }
    // With no deficit, the format widths stand even if columns have room to spare.
    if (deficit <= 0) return widths;
    // The share is capped at 1. When slack is less than the deficit, donors shrink fully to their
    // need or to kWrapWidth, and the table grows wider than its formats. With no slack, nothing
    // shrinks.
    const double share = slack > 0 ? std::min(1.0, deficit / slack) : 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (wraps(c)) {
            widths[c] -= (widths[c] - kWrapWidth) * share;
        } else if (needed[c] > widths[c]) {
            widths[c] = needed[c];
        } else {
            widths[c] -= (widths[c] - needed[c]) * share;
        }
    }
    return widths;
}

void PrintLayout::LayoutTable(const PrintTable& table) {
    const std::vector<double> widths = ColumnWidths(table);
    // The tallest wrapped cell at its width minus both paddings, at least one line.
    auto rowHeight = [&](const PrintRow& row) {
        double h = line_;
        for (std::size_t c = 0; c < row.cells.size() && c < widths.size(); ++c)
            h = std::max(h, TextHeight(Q(row.cells[c]), widths[c] - 2 * kCellPadding, row.header));
        return h;
    };
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const PrintRow& row = table.rows[r];
        double height = rowHeight(row);
        // A heading stays with the row under it.
        double reserve = height;
        // Only the next row is added, so a heading is never left alone at the foot of a page.
        if (row.header && r + 1 < table.rows.size()) reserve += rowHeight(table.rows[r + 1]);
        Reserve(reserve);
        double x = left_;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            // Empty cells make no item, but x still advances so later columns keep their place.
            if (c < row.cells.size() && !row.cells[c].empty()) {
                Item cell;
                cell.rect = QRectF(x + kCellPadding, y_, widths[c] - 2 * kCellPadding, height);
                cell.text = Q(row.cells[c]);
                cell.bold = row.header;
                cell.flags = AlignFlags(table.formats[c].align) | Qt::AlignTop | Qt::TextWordWrap;
                pages_.back().push_back(cell);
            }
            x += widths[c];
        }
        y_ += height;
        if (row.header) {
            Item rule;
            rule.kind = Item::Kind::Rule;
            // The rule spans every column (x has advanced past them all), a tenth of a line under
            // the row. The row below starts a quarter line further down.
            rule.rect = QRectF(left_, y_ + line_ * 0.1, x - left_, 0);
            pages_.back().push_back(rule);
            y_ += line_ * 0.25;
        }
    }
}

void PrintLayout::LayoutPicture(const PrintBlock& block, std::size_t index) {
    const PrintPicture& picture = block.picture;
    if (picture.IsOutline()) {
        // The outline runs over as many pages as it needs, one row at a time.
        for (const OutlinePictureLine& line : picture.outline) {
            // Each outline row is reserved on its own, so the outline can break between any two
            // rows.
            Reserve(line_);
            Item item;
            item.kind = Item::Kind::Outline;
            const double indent = kOutlineIndent * line.level;
            // 120 twips plus 360 per level: a level-2 row starts 840 twips in from the left
            // margin, and level 0 is bold.
            item.rect = QRectF(left_ + 120 + indent, y_, width_ - 120 - indent, line_);
            item.text = Q(line.text);
            item.bold = line.level == 0;
            item.flags = Qt::AlignLeft | Qt::AlignVCenter;
            pages_.back().push_back(item);
            y_ += line_;
        }
        y_ += kPictureGap;
        return;
    }
    // The width is clamped to the body width while the height stays as given.
    const double width = std::min<double>(picture.widthTwips, width_);
    const double height = picture.heightTwips;
    // The gap is reserved with the picture, so a picture taller than the body still goes alone
    // onto an empty page.
    Reserve(height + kPictureGap);
    Item item;
    item.kind = Item::Kind::Graph;
    item.rect = QRectF(left_, y_, width, height);
    // Only the block index is kept; PaintPage looks the graph up in document_ when it paints.
    item.block = index;
    pages_.back().push_back(item);
    y_ += height + kPictureGap;
}

void PrintLayout::PaintPage(QPainter& painter, int page) const {
    // Out-of-range pages paint nothing. save/restore returns the caller's painter state unchanged.
    if (page < 1 || page > PageCount()) return;
    painter.save();
    painter.setPen(Qt::black);
    for (const Item& item : pages_[static_cast<std::size_t>(page - 1)]) {
        switch (item.kind) {
            case Item::Kind::Text:
            case Item::Kind::Outline:
                painter.setFont(item.bold ? boldFont_ : font_);
                painter.drawText(item.rect, item.flags, item.text);
                break;
            case Item::Kind::Rule:
                painter.setPen(QPen(Qt::black, 10));  // half a point
                painter.drawLine(item.rect.topLeft(), item.rect.topRight());
                // Resets the thin pen so later rules on the page start from it.
                painter.setPen(Qt::black);
                break;
            case Item::Kind::Graph: {
                // Twips / 15 gives the pixel size at 96 dpi: a 4500 × 3000 twip rect is 300 × 200.
                const QSizeF logical = item.rect.size() / kTwipsPerPixel;
                PaintGraph(painter, item.rect, logical, document_.blocks[item.block].picture.graph);
                break;
            }
        }
    }
    painter.restore();
}

std::vector<std::string> PrintLayout::PageTexts(int page) const {
    std::vector<std::string> texts;
    if (page < 1 || page > PageCount()) return texts;
    for (const Item& item : pages_[static_cast<std::size_t>(page - 1)]) {
        // Rules and graphs are skipped; an out-of-range page gives an empty list.
        if (item.kind == Item::Kind::Text || item.kind == Item::Kind::Outline) texts.push_back(item.text.toStdString());
    }
    return texts;
}

void SetUpPdfPrinter(QPrinter& printer, const QString& path, const QPageSize& size,
                     QPageLayout::Orientation orientation) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(size);
    printer.setPageOrientation(orientation);
    printer.setCreator("Kelvandrum");
}

PrintOutcome PrintPages(QPrinter& printer, const PrintLayout& layout, int first, int last,
                        const std::function<bool()>& keepGoing) {
    PrintOutcome outcome;
    // The range is clamped: 0..99 on a three-page layout prints 1..3. An empty range returns a
    // zero outcome without starting a job.
    first = std::max(1, first);
    last = std::min(layout.PageCount(), last);
    if (first > last) return outcome;
    // The painter's origin is then the paper's corner, matching the layout's twip coordinates.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        outcome.errorCode = printer.outputFormat() == QPrinter::PdfFormat ? preview::printer_error::CantOpenFile
                                                                          : preview::printer_error::CantStartPrintJob;
        return outcome;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Device pixels per twip: a 600 dpi printer gives 600 / 1440 ≈ 0.417.
    const double scale = printer.resolution() / 1440.0;
    for (int page = first; page <= last; ++page) {
        if (page > first) {
            // A false answer stops with no error code; pagesPrinted tells how far the job got.
            if (keepGoing && !keepGoing()) break;
            if (!printer.newPage()) {
                outcome.errorCode = preview::printer_error::CantAccessPrinter;
                break;
            }
        }
        painter.save();
        painter.scale(scale, scale);
        layout.PaintPage(painter, page);
        painter.restore();
        ++outcome.pagesPrinted;
    }
    // A failure at end is reported only if nothing failed earlier.
    if (!painter.end() && outcome.errorCode == 0) outcome.errorCode = preview::printer_error::CantAccessPrinter;
    return outcome;
}

QImage RenderPageImage(const PrintLayout& layout, int page, double pixelsPerTwip) {
    const QSize size((layout.PageSize() * pixelsPerTwip).toSize());
    // At 100 % (96 / 1440), Letter becomes 816 × 1056 pixels. The image is at least 1 × 1, so a
    // zero factor still gives a valid image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // PaintPage draws only the items, so the paper's white comes from this fill.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixelsPerTwip, pixelsPerTwip);
    layout.PaintPage(painter, page);
    painter.end();
    return image;
}

}  // namespace kel
