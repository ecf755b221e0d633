/*
 * A print-preview window for a PrintDocument that lays the document out in pages at the printer's
 * paper size, shows one page at a time in a scroll area at a chosen zoom, and prints a page range
 * or saves every page as a PDF. PrintIt starts each job: it drops the old layout, builds a new
 * one, and then either prints at once or opens the preview on page 1. The navigation and zoom
 * buttons change page_ or zoom_ and then call ShowPage, which clamps the page and redraws the
 * image and caption. The print dialog and the PDF file name come through the replaceable
 * RunPrintDialog and AskPdfFileName members. Errors go to the host's message box, and its Cancel
 * sets cancelled_, which stops the pages still to be printed.
 */
#include "desktop/print_preview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "desktop/shell_dialogs.h"
#include "desktop/window_placement.h"

namespace kel {

// The printer starts at high resolution on Letter paper in portrait; every layout takes its page
// size from this printer, so these defaults set the first layout's pages.
FormPrinter::FormPrinter(Host& host, QWidget* parent)
    : QWidget(parent), host_(host), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle("Print Preview");
    setFocusPolicy(Qt::StrongFocus);
    printer_->setPageSize(QPageSize(QPageSize::Letter));
    printer_->setPageOrientation(QPageLayout::Portrait);

    // The real dialog, limited to pages 1 to PageCount and never below 1 even with no layout.
    // PrintRange prints nothing when this member is empty or returns false.
    RunPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowFlags(kDialogFrame);
        dialog.setWindowTitle("Print");
        dialog.setMinMax(1, std::max(1, PageCount()));
        return dialog.exec() == QDialog::Accepted;
    };
    // Remembers the folder of the chosen file for the next save; a cancelled dialog returns an
    // empty path and leaves the folder as it was.
    AskPdfFileName = [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Save As PDF", lastPdfFolder_, "PDF files (*.pdf)");
        if (!path.isEmpty()) lastPdfFolder_ = QFileInfo(path).absolutePath();
        return path;
    };

    caption_ = new QLabel(this);
    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignCenter);
    area_->setBackgroundRole(QPalette::Dark);
    pageView_ = new QLabel;
    pageView_->setAlignment(Qt::AlignCenter);
    area_->setWidget(pageView_);
    area_->setWidgetResizable(false);

    auto button = [this](const char* text, void (FormPrinter::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* zoomIn = button("+", &FormPrinter::ZoomIn);
    auto* zoomOut = button("-", &FormPrinter::ZoomOut);
    for (QPushButton* b : {zoomIn, zoomOut}) b->setFixedWidth(32);
    auto* first = button("<<", &FormPrinter::FirstPage);
    auto* previous = button("<", &FormPrinter::PreviousPage);
    auto* next = button(">", &FormPrinter::NextPage);
    auto* last = button(">>", &FormPrinter::LastPage);
    for (QPushButton* b : {first, previous, next, last}) b->setFixedWidth(36);
    auto* print = new QPushButton("Print", this);
    // This uses a lambda rather than the button helper because PrintFromPreview returns bool and
    // does not fit the helper's void member type.
    connect(print, &QPushButton::clicked, this, [this] { PrintFromPreview(); });
    auto* pdf = new QPushButton("PDF...", this);
    pdf->setToolTip("Save the document as a PDF file");
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString path = AskPdfFileName ? AskPdfFileName() : QString();
        // The preview hides only after a successful save; after a failure, ReportError has already
        // spoken and the preview stays.
        if (!path.isEmpty() && SavePdf(path)) ShowFrame(false);
    });
    auto* cancel = button("Cancel", &FormPrinter::CancelPreview);

    pageOption_ = new QRadioButton("Page", this);
    allPagesOption_ = new QRadioButton("All Pages", this);
    allPagesOption_->setChecked(true);
    fromBox_ = new QLineEdit(this);
    toBox_ = new QLineEdit(this);
    for (QLineEdit* box : {fromBox_, toBox_}) box->setFixedWidth(40);
    // The options keep their captions whole when the row is short of room.
    for (QRadioButton* option : {pageOption_, allPagesOption_})
        option->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* toLabel = new QLabel("to page", this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zoomIn);
    buttons->addWidget(zoomOut);
    buttons->addSpacing(8);
    buttons->addWidget(first);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addWidget(last);
    buttons->addSpacing(12);
    buttons->addWidget(allPagesOption_);
    buttons->addWidget(pageOption_);
    buttons->addWidget(fromBox_);
    buttons->addWidget(toLabel);
    buttons->addWidget(toBox_);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(pdf);
    buttons->addWidget(cancel);
    for (QPushButton* b : {print, pdf, cancel}) b->setMinimumWidth(64);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addWidget(area_, 1);
    layout->addLayout(buttons);
    resize(860, 900);
    setMinimumSize(640, 480);
}

FormPrinter::~FormPrinter() = default;

void FormPrinter::ShowFrame(bool shown) {
    // When the widget sits in an MDI subwindow, that frame is what gets moved, shown and hidden;
    // otherwise it is the widget itself.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (shown) {
        // The first time over the middle of the program's main window, and whole on the screen.
        if (!placed_ && frame->isWindow() && parentWidget() != nullptr) {
            placed_ = true;
            const QRect over = parentWidget()->window()->frameGeometry();
            frame->move(over.center() - QPoint(frame->width() / 2, frame->height() / 2));
            KeepOnScreen(*frame);
        }
        frame->show();
        // Both are shown because the frame may be the subwindow. Focus is taken so that Escape and
        // the modifier keys reach keyPressEvent.
        show();
        frame->raise();
        frame->activateWindow();
        setFocus();
    } else {
        frame->hide();
    }
}

void FormPrinter::PrintIt(PrintDocument document, bool preview) {
    layout_.reset();
    ShowFrame(false);
    // An earlier Cancel in the error box must not stop this job.
    cancelled_ = false;
    allPagesOption_->setChecked(true);
    layout_ = std::make_unique<PrintLayout>(std::move(document), PageSizeTwips(*printer_));
    if (!preview) {
        // A direct print of all pages; the dialog appears only when PrinterReady says no.
        PrintRange(1, layout_->PageCount(), false);
        return;
    }
    page_ = 1;
    fromBox_->setText("1");
    toBox_->setText(QString::number(layout_->PageCount()));
    ShowFrame(true);
    ShowPage();
}

QString FormPrinter::CaptionLine() const {
    return QString::fromStdString(preview::CaptionLine(zoom_, page_, PageCount(), WholePagePercent()));
}

// The scale that fits the whole page into the viewport less 16 pixels, taking the tighter of the
// two ratios, with a floor of 0.01. For example, a room of 800×1040 and a Letter page of
// 12240×15840 twips give min(0.0654, 0.0657), which is 0.0654.
double FormPrinter::WholePagePixelsPerTwip() const {
    if (!layout_) return 0.01;
    const QSizeF room = QSizeF(area_->viewport()->size()) - QSizeF(16, 16);
    const QSizeF page = layout_->PageSize();
    return std::max(0.01, std::min(room.width() / page.width(), room.height() / page.height()));
}

int FormPrinter::WholePagePercent() const {
    // Pixels per inch over the screen's dpi, as a rounded percent. For example, 0.0654 × 1440 is
    // 94.1 pixels per inch, which at 96 dpi gives 98.
    return static_cast<int>(WholePagePixelsPerTwip() * 1440.0 / logicalDpiX() * 100.0 + 0.5);
}

void FormPrinter::ShowPage() {
    if (!layout_) return;
    // Clamped because a relayout or a page-count change can leave page_ past the end.
    page_ = std::clamp(page_, 1, std::max(1, PageCount()));
    double pixelsPerTwip = 0;
    if (zoom_ == preview::kWholePage) {
        pixelsPerTwip = WholePagePixelsPerTwip();
    } else {
        // For example, 100% at 96 dpi gives 96/1440, about 0.0667 pixels per twip, so the page
        // shows at its real size.
        pixelsPerTwip = zoom_ / 100.0 * logicalDpiX() / 1440.0;
    }
    const QImage image = RenderPageImage(*layout_, page_, pixelsPerTwip);
    pageView_->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget, so the label is sized to the image and the
    // scroll bars follow the page.
    pageView_->resize(image.size());
    caption_->setText(CaptionLine());
}

void FormPrinter::ZoomIn() {
    zoom_ = preview::ZoomIn(zoom_, WholePagePercent());
    ShowPage();
}

void FormPrinter::ZoomOut() {
    zoom_ = preview::ZoomOut(zoom_, WholePagePercent());
    ShowPage();
}

void FormPrinter::FirstPage() {
    page_ = 1;
    ShowPage();
}

void FormPrinter::PreviousPage() {
    if (page_ > 1) --page_;
    ShowPage();
}

void FormPrinter::NextPage() {
    if (page_ < PageCount()) ++page_;
    ShowPage();
}

void FormPrinter::LastPage() {
    // max keeps page 1 when the layout has no pages.
    page_ = std::max(1, PageCount());
    ShowPage();
}

bool FormPrinter::PrintFromPreview() {
    if (!layout_) return false;
    int first = 1;
    int last = layout_->PageCount();
    if (pageOption_->isChecked()) {
        const preview::PageRange range =
            preview::CheckPageRange(fromBox_->text().toStdString(), toBox_->text().toStdString(), PageCount());
        // A bad range leaves the preview open after the message.
        if (!range.valid) {
            host_.ShowMessage(preview::kInvalidPageNumber, mb::OKOnly | mb::Exclamation, kAppTitle);
            return false;
        }
        first = range.first;
        last = range.last;
    }
    // Holding Shift, Ctrl or Alt while pressing Print forces the print dialog even when the
    // printer is ready. The live query covers a key still held after another key's release has
    // cleared modifiers_.
    const Qt::KeyboardModifiers held = modifiers_ | QGuiApplication::keyboardModifiers();
    const bool dialog = (held & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    const bool printed = PrintRange(first, last, dialog);
    if (printed) ShowFrame(false);
    return printed;
}

void FormPrinter::CancelPreview() { ShowFrame(false); }

bool FormPrinter::PrinterReady() const {
    // A file the user chose in the dialog is asked for again at every print (the dialog offers
    // the last one), so a later print never silently replaces an earlier one.
    if (printer_->outputFormat() == QPrinter::PdfFormat) return !fileFromDialog_ && !printer_->outputFileName().isEmpty();
    // A real printer must be valid and named, or the dialog is shown first.
    return printer_->isValid() && !printer_->printerName().isEmpty();
}

bool FormPrinter::PrintRange(int first, int last, bool dialog) {
    if (!layout_) return false;
    if (dialog || !PrinterReady()) {
        printer_->setFromTo(first, last);
        if (!RunPrintDialog || !RunPrintDialog(*printer_)) return false;
        // Recorded so that PrinterReady asks again for a PDF file chosen in the dialog.
        fileFromDialog_ = printer_->outputFormat() == QPrinter::PdfFormat;
        // Other paper chosen in the dialog: the pages are laid out again for it.
        if (PageSizeTwips(*printer_) != layout_->PageSize()) {
            PrintDocument document = layout_->Document();
            layout_ = std::make_unique<PrintLayout>(std::move(document), PageSizeTwips(*printer_));
            // The range is cut to the new page count. For example, pages 3 to 12 with a new layout
            // of 10 pages print 3 to 10; with 2 pages they print 2 to 2.
            last = std::min(last, layout_->PageCount());
            first = std::min(first, last);
        }
        // The dialog may narrow the range further.
        if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
            first = printer_->fromPage();
            // A "to" page of 0 keeps the current last page.
            last = printer_->toPage() > 0 ? std::min(printer_->toPage(), layout_->PageCount()) : last;
        }
    }
    // Stops when ReportError's Cancel has set cancelled_.
    const PrintOutcome outcome = PrintPages(*printer_, *layout_, first, last, [this] { return !cancelled_; });
    if (outcome.errorCode != 0) {
        ReportError(outcome.errorCode);
        return false;
    }
    // False when no page was printed, so PrintFromPreview keeps the preview open.
    return outcome.pagesPrinted > 0;
}

bool FormPrinter::SavePdf(const QString& path) {
    if (!layout_) return false;
    // This is a separate printer, so the main printer's output and fileFromDialog_ stay as they
    // were. It uses the same paper, so the current layout fits, and it always saves every page
    // regardless of the range options.
    QPrinter pdf(QPrinter::HighResolution);
    SetUpPdfPrinter(pdf, path, printer_->pageLayout().pageSize(), printer_->pageLayout().orientation());
    const PrintOutcome outcome = PrintPages(pdf, *layout_, 1, layout_->PageCount());
    if (outcome.errorCode != 0) {
        ReportError(outcome.errorCode);
        return false;
    }
    return true;
}

void FormPrinter::ReportError(int code) {
    const int answer =
        host_.ShowMessage(preview::PrinterErrorMessage(code), mb::OKCancel | mb::Exclamation, kAppTitle);
    // cancelled_ stays set until the next PrintIt.
    if (answer == answer::Cancel) cancelled_ = true;
}

void FormPrinter::keyPressEvent(QKeyEvent* event) {
    // Escape closes the preview as its Cancel button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelPreview();
        return;
    }
    // A modifier key's own press counts too, whichever way the platform reports it.
    Qt::KeyboardModifiers held = event->modifiers();
    if (event->key() == Qt::Key_Shift) held |= Qt::ShiftModifier;
    if (event->key() == Qt::Key_Control) held |= Qt::ControlModifier;
    if (event->key() == Qt::Key_Alt) held |= Qt::AltModifier;
    modifiers_ = held;
    QWidget::keyPressEvent(event);
}

void FormPrinter::keyReleaseEvent(QKeyEvent* event) {
    // Any release clears every modifier; PrintFromPreview's live query makes up for keys still
    // held.
    modifiers_ = Qt::NoModifier;
    QWidget::keyReleaseEvent(event);
}

void FormPrinter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A margin of a twentieth of the width around the page.
    const int m = width() / 20;
    if (auto* l = layout()) l->setContentsMargins(m, 8, m, 8);
    // Only the whole-page zoom depends on the viewport size, so only that zoom is redrawn, and
    // only while visible.
    if (layout_ && zoom_ == preview::kWholePage && isVisible()) ShowPage();
}

// A given printer always wins. Otherwise one is built once, on the host or on a shared silent
// HeadlessHost when host is null; later calls reuse it and ignore host.
FormPrinter& GivenOrOwnPrinter(FormPrinter* given, Host* host, std::unique_ptr<FormPrinter>& own) {
    if (given != nullptr) return *given;
    if (!own) {
        static HeadlessHost quiet;
        own = std::make_unique<FormPrinter>(host != nullptr ? *host : quiet);
    }
    return *own;
}

}  // namespace kel
