// Lays a print document out on pages and paints them with QPainter, so that one document goes to a
// printer, into a PDF file and into the preview alike. Everything is laid out in twips (1/1440
// inch) with fonts sized in twips, so a page looks the same on every device.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSizeF>

#include <functional>
#include <vector>

#include "present/print_document.h"

namespace kel {

// Margins the document does not set, twips.
inline constexpr int kPrintRightMargin = 600;
inline constexpr int kPrintBottomMargin = 720;

// A US Letter page, twips.
QSizeF LetterPageTwips();
// The printer's paper, twips.
QSizeF PageSizeTwips(const QPrinter& printer);

class PrintLayout {
public:
    PrintLayout(PrintDocument document, QSizeF pageTwips);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    QSizeF PageSize() const { return page_; }
    const PrintDocument& Document() const { return document_; }

    // Paints page `page` (1-based) with the painter's coordinates in twips from the paper's corner.
    void PaintPage(QPainter& painter, int page) const;

    // The texts placed on a page, in order (the running lines first).
    std::vector<std::string> PageTexts(int page) const;

private:
    struct Item {
        enum class Kind { Text, Rule, Graph, Outline } kind = Kind::Text;
        QRectF rect;
        QString text;
        bool bold = false;
        int flags = 0;
        std::size_t block = 0;  // the picture's block
    };
    using Page = std::vector<Item>;

    void Layout();
    void LayoutParagraph(const PrintBlock& block);
    void LayoutTable(const PrintTable& table);
    void LayoutPicture(const PrintBlock& block, std::size_t index);
    void NewPage();
    // Moves to a new page unless `height` fits under the current position.
    void Reserve(double height);
    double TextHeight(const QString& text, double width, bool bold) const;
    std::vector<double> ColumnWidths(const PrintTable& table) const;

    PrintDocument document_;
    QSizeF page_;
    QFont font_;
    QFont boldFont_;
    double line_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    double left_ = 0;
    double width_ = 0;
    std::vector<Page> pages_;
    double y_ = 0;
    bool pageHasBody_ = false;
};

// Print component error codes for what went wrong (0 when nothing did).
struct PrintOutcome {
    int errorCode = 0;
    int pagesPrinted = 0;
};

// Points `printer` at a PDF file of this paper, made by "Kelvandrum".
void SetUpPdfPrinter(QPrinter& printer, const QString& path, const QPageSize& size,
                     QPageLayout::Orientation orientation);

// Paints pages first..last of the layout onto the printer, one sheet each. `keepGoing` is asked
// before every page after the first (false stops the job).
PrintOutcome PrintPages(QPrinter& printer, const PrintLayout& layout, int first, int last,
                        const std::function<bool()>& keepGoing = {});

// The page as an image, `pixelsPerTwip` device pixels for every twip (96 / 1440 at 100 %).
QImage RenderPageImage(const PrintLayout& layout, int page, double pixelsPerTwip);

}  // namespace kel
