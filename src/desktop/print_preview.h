// The print window: builds the pages of a window's print document, shows them in a preview with
// zoom and page navigation, and prints all pages or a page range, to a printer or into a PDF file.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "core/host.h"
#include "desktop/print_render.h"
#include "present/print_document.h"

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace kel {

class FormPrinter : public QWidget {
    Q_OBJECT
public:
    explicit FormPrinter(Host& host, QWidget* parent = nullptr);
    ~FormPrinter() override;

    // Discards any earlier document and hides the window; then shows the preview of the new
    // document, or prints it at once. Printing at once goes to the printer set up last (or asks
    // for one when there is none).
    void PrintIt(PrintDocument document, bool preview);

    // Where printing goes: a printer, or a PDF file once an output file name is set.
    QPrinter& Printer() { return *printer_; }
    // The printer dialog: shown before printing from the preview when Shift, Ctrl or Alt was held
    // while the window had the focus, and whenever there is no printer to print to. False when the
    // user cancels it. Replaceable (tests answer it).
    std::function<bool(QPrinter&)> RunPrintDialog;
    // Asks for the name of a PDF file to save the document in, starting in the folder of the last
    // one; empty when the user cancels.
    std::function<QString()> AskPdfFileName;

    // The document on show.
    const PrintLayout* Layout() const { return layout_.get(); }
    int PageCount() const { return layout_ ? layout_->PageCount() : 0; }
    int Page() const { return page_; }
    // A percentage, or preview::kWholePage.
    int Zoom() const { return zoom_; }
    // The size the whole page is shown at in the window as it is, in percent.
    int WholePagePercent() const;
    QString CaptionLine() const;
    // Set when the user cancelled after a printer error.
    bool Cancelled() const { return cancelled_; }

    // The window's buttons.
    void ZoomIn();
    void ZoomOut();
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    // "Print": all pages, or the range in the page boxes (refused with "Invalid page number").
    // True when something was printed; the window is then hidden.
    bool PrintFromPreview();
    // "Cancel": hides the window.
    void CancelPreview();
    // "PDF...": writes the whole document into a PDF file. True on success.
    bool SavePdf(const QString& path);

    QRadioButton* PageOption() const { return pageOption_; }
    QRadioButton* AllPagesOption() const { return allPagesOption_; }
    QLineEdit* FirstPageBox() const { return fromBox_; }
    QLineEdit* LastPageBox() const { return toBox_; }
    QLabel* CaptionLabel() const { return caption_; }
    QLabel* PageView() const { return pageView_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Prints pages first..last; the dialog first when asked or when there is no printer.
    bool PrintRange(int first, int last, bool dialog);
    bool PrinterReady() const;
    void ShowPage();
    double WholePagePixelsPerTwip() const;
    void ReportError(int code);
    void ShowFrame(bool shown);

    Host& host_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrintLayout> layout_;
    int page_ = 1;
    int zoom_ = preview::kWholePage;
    bool cancelled_ = false;
    Qt::KeyboardModifiers modifiers_;
    QString lastPdfFolder_;
    bool fileFromDialog_ = false;
    bool placed_ = false;

    QLabel* caption_ = nullptr;
    QScrollArea* area_ = nullptr;
    QLabel* pageView_ = nullptr;
    QRadioButton* pageOption_ = nullptr;
    QRadioButton* allPagesOption_ = nullptr;
    QLineEdit* fromBox_ = nullptr;
    QLineEdit* toBox_ = nullptr;
};

// The printer a results window prints with: the one it was given, else one of its own, made on
// first use, that shows its messages through `host` (or nowhere without one).
FormPrinter& GivenOrOwnPrinter(FormPrinter* given, Host* host, std::unique_ptr<FormPrinter>& own);

}  // namespace kel
