// Printing offscreen: the preview's navigation, zoom and page ranges, the printer dialog, printer
// errors, direct printing, and the whole report as a PDF file read back with pdftotext. Also the
// screenshots of every results window, the preview and the report's first pages.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>

#include "desktop/print_preview.h"
#include "desktop/print_render.h"
#include "desktop/report_pdf.h"
#include "desktop/results_window.h"
#include "model/registry.h"
#include "results_fixture.h"

namespace kel::test {
namespace {

// Squeezed collapses each run of spaces into a single space, so "a   b" becomes "a b". Only the
// space character is squeezed; tabs and newlines are kept, and an empty string gives an empty
// string.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

// The sample plan is loaded and calculated once for the whole suite and shared by every test,
// while each test gets its own temporary directory for the files it writes.
class Printing : public ::testing::Test {
protected:
    // An ASSERT here returns from this setup only. The file name is set after loading because the
    // report's running line quotes it, as TheWholeReportAsAPdfWithHeadingsAndRunningLines checks.
    static void SetUpTestSuite() {
        couple = new CalculatedPlan;
        ASSERT_TRUE(couple->LoadSample("couple.kel"));
        couple->fileName = "couple.kel";
        ASSERT_TRUE(couple->Calculate());
    }
    // The pointer is reset after deleting so nothing later in the run can reach the freed plan.
    static void TearDownTestSuite() {
        delete couple;
        couple = nullptr;
    }
    // Every test starts with couple->done set to true, whatever an earlier test on the shared plan
    // left there.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        couple->done = true;
    }
    // The file lives in this test's temporary directory, which QTemporaryDir removes when the
    // fixture is destroyed.
    QString Path(const char* name) const { return dir.filePath(name); }

    // The outline's document runs over several pages.
    void PreviewOutline(FormPrinter& printer) {
        printer.PrintIt(WindowPrintDocument(couple->Context(), "Outline"), true);
        // At least four pages are needed because the tests step to page 3 and print the range 3 to
        // 2.
        ASSERT_GE(printer.PageCount(), 4);
    }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static CalculatedPlan* couple;
    QTemporaryDir dir;
};
CalculatedPlan* Printing::couple = nullptr;

TEST_F(Printing, PreviewNavigatesAndZoomsWithItsCaptionLine) {
    FormPrinter printer(couple->host);
    PreviewOutline(printer);
    const QString pages = QString::number(printer.PageCount());
    EXPECT_EQ(printer.windowTitle(), "Print Preview");
    EXPECT_TRUE(printer.isVisible());
    // The whole page fits the window; the caption says at what size.
    const int whole = printer.WholePagePercent();
    EXPECT_EQ(printer.CaptionLabel()->text(),
              "Kelvandrum Print Preview, Size is " + QString::number(whole) + "% (page 1 of " + pages + " pages)");
    EXPECT_TRUE(printer.AllPagesOption()->isChecked());
    EXPECT_EQ(printer.FirstPageBox()->text(), "1");
    EXPECT_EQ(printer.LastPageBox()->text(), pages);

    // Stepping forward twice from page 1 lands on page 3. Below, NextPage on the last page and
    // PreviousPage on the first leave the page where it is, so navigation is clamped at both ends.
    printer.NextPage();
    printer.NextPage();
    EXPECT_EQ(printer.Page(), 3);
    printer.PreviousPage();
    EXPECT_EQ(printer.Page(), 2);
    printer.LastPage();
    EXPECT_EQ(printer.Page(), printer.PageCount());
    printer.NextPage();
    EXPECT_EQ(printer.Page(), printer.PageCount());
    printer.FirstPage();
    printer.PreviousPage();
    EXPECT_EQ(printer.Page(), 1);

    // "+" from the whole page enlarges it, and every "-" shrinks it, down to 20 %.
    int width = printer.PageView()->pixmap().width();
    // The first step up from the whole-page size must enlarge the page.
    printer.ZoomIn();
    EXPECT_GT(printer.PageView()->pixmap().width(), width);
    // The loop is bounded at nine steps, so a zoom ladder that skipped 100 would stop at the
    // ASSERT instead of looping forever.
    for (int i = 0; i < 9 && printer.Zoom() != 100; ++i) printer.ZoomIn();
    ASSERT_EQ(printer.Zoom(), 100);
    const int width100 = printer.PageView()->pixmap().width();
    // The whole-page width should be the 100% width scaled by the whole-page percent. For example,
    // with whole at 60 and width100 at 800, width should be about 480, within 3 pixels.
    EXPECT_NEAR(width, width100 * whole / 100, 3);
    width = width100;
    // At most six steps down, and each one must give a narrower pixmap than the step before.
    for (int i = 0; i < 6 && printer.Zoom() != 20; ++i) {
        printer.ZoomOut();
        EXPECT_LT(printer.PageView()->pixmap().width(), width) << printer.Zoom();
        width = printer.PageView()->pixmap().width();
    }
    // One more ZoomOut at 20% leaves it at 20%, the floor.
    printer.ZoomOut();
    EXPECT_EQ(printer.Zoom(), 20);
    EXPECT_EQ(printer.CaptionLabel()->text(), "Kelvandrum Print Preview, Size is 20% (page 1 of " + pages + " pages)");
    // A fifth of the 100% width, so 800 pixels would give about 160, within 2 pixels.
    EXPECT_NEAR(printer.PageView()->pixmap().width(), width100 / 5, 2);

    // The same printer object is reused below to open the preview again.
    printer.CancelPreview();
    EXPECT_FALSE(printer.isVisible());

    // Escape closes it too.
    PreviewOutline(printer);
    ASSERT_TRUE(printer.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&printer, &escape);
    EXPECT_FALSE(printer.isVisible());
}

TEST_F(Printing, PageRangesOutsideTheDocumentAreRefused) {
    FormPrinter printer(couple->host);
    // PDF output into the temporary directory lets a refused print be checked by the file not
    // existing.
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(Path("range.pdf"));
    PreviewOutline(printer);
    const int pages = printer.PageCount();
    // PageOption switches the preview to printing a page range, so the two page boxes are read.
    printer.PageOption()->setChecked(true);

    struct Case {
        QString from;
        QString to;
    };
    // Two bad ranges: a first page of 0, and a last page one past the end of the document.
    for (const Case& c : {Case{"0", "2"}, Case{"1", QString::number(pages + 1)}}) {
        // The message count is taken before each case so that exactly one new message is expected.
        const std::size_t before = couple->host.Messages().size();
        printer.FirstPageBox()->setText(c.from);
        printer.LastPageBox()->setText(c.to);
        EXPECT_FALSE(printer.PrintFromPreview());
        ASSERT_EQ(couple->host.Messages().size(), before + 1);
        EXPECT_EQ(couple->host.Messages().back().text, "Invalid page number");
        EXPECT_EQ(couple->host.Messages().back().buttons, mb::OKOnly | mb::Exclamation);
        EXPECT_TRUE(printer.isVisible());
        EXPECT_FALSE(QFile::exists(Path("range.pdf")));
    }

    // From page 3 to page 2: accepted, and the two pages are printed in order.
    printer.FirstPageBox()->setText("3");
    // A range given backwards is accepted, and both pages are printed in order.
    printer.LastPageBox()->setText("2");
    EXPECT_TRUE(printer.PrintFromPreview());
    EXPECT_FALSE(printer.isVisible());
    const std::string text = PdfText(Path("range.pdf"));
    // pdftotext ends each page with a form feed, so two form feeds means two pages.
    EXPECT_EQ(CountOf(text, "\f"), 2);
    EXPECT_NE(text.find("Page 2"), std::string::npos);
    EXPECT_NE(text.find("Page 3"), std::string::npos);
    // The newline keeps "Page 1" from matching inside "Page 12" or similar numbers.
    EXPECT_EQ(text.find("Page 1\n"), std::string::npos);
}

TEST_F(Printing, TheDialogComesFirstWhenAModifierKeyWasHeld) {
    FormPrinter printer(couple->host);
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(Path("dialog.pdf"));
    int dialogs = 0;
    // The dialog is replaced by a counter that answers as a cancelling user would, so no real
    // dialog opens offscreen.
    printer.RunPrintDialog = [&](QPrinter&) {
        ++dialogs;
        return false;  // the user cancels the dialog
    };
    PreviewOutline(printer);
    // Holding Shift, sent as a key press to the preview, makes PrintFromPreview ask the dialog
    // first.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(&printer, &shift);
    EXPECT_FALSE(printer.PrintFromPreview());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(printer.isVisible());
    EXPECT_FALSE(QFile::exists(Path("dialog.pdf")));

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(&printer, &release);
    // After the key is released, printing goes straight to the file, and the dialog count stays at
    // 1.
    EXPECT_TRUE(printer.PrintFromPreview());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QFile::exists(Path("dialog.pdf")));
}

TEST_F(Printing, APrinterErrorIsReportedAndCancelStopsTheJob) {
    FormPrinter printer(couple->host);
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the printer cannot open its output file.
    printer.Printer().setOutputFileName(Path("no-such-folder/out.pdf"));
    PreviewOutline(printer);
    // Cancel is queued as the answer to the next message box the host shows.
    couple->host.QueueAnswer(answer::Cancel);
    const std::size_t before = couple->host.Messages().size();
    EXPECT_FALSE(printer.PrintFromPreview());
    ASSERT_EQ(couple->host.Messages().size(), before + 1);
    // The expected text is compared exactly, including its trailing space.
    EXPECT_EQ(couple->host.Messages().back().text, "Can't Open FilePrinter Error. ");
    EXPECT_EQ(couple->host.Messages().back().buttons, mb::OKCancel | mb::Exclamation);
    // Answering Cancel marks the job cancelled, and the preview stays open.
    EXPECT_TRUE(printer.Cancelled());
    EXPECT_TRUE(printer.isVisible());
}

TEST_F(Printing, AWindowPrintsItsSectionsDirectly) {
    const std::string account = couple->plan.Assets.Item(1).Title;
    FormPrinter printer(couple->host);
    printer.Printer().setOutputFormat(QPrinter::PdfFormat);
    printer.Printer().setOutputFileName(Path("account.pdf"));
    ResultsContext context = couple->Context();
    // Pointing the context at this PDF printer makes the window's PrintIt write account.pdf.
    context.printer = &printer;
    FormDisplay window(context);
    window.DisplayCalculations(account);
    // With false, the window prints directly and the preview window is never shown.
    window.PrintIt(false);
    EXPECT_FALSE(printer.isVisible());
    const std::string text = PdfText(Path("account.pdf"));
    EXPECT_NE(text.find("Graph Of " + account + " Results"), std::string::npos);
    EXPECT_NE(text.find(account + " Results, Year-By-Year"), std::string::npos);
    EXPECT_NE(text.find(account + " Journal Of Transactions"), std::string::npos);
    // The journal starts a page of its own.
    const std::size_t journal = text.find(account + " Journal Of Transactions");
    // rfind finds the last form feed before the journal heading, which is the start of the
    // journal's page. No "Year-By-Year" from there to the end shows the yearly table ended on an
    // earlier page.
    const std::size_t pageBreak = text.rfind('\f', journal);
    ASSERT_NE(pageBreak, std::string::npos);
    EXPECT_EQ(text.find("Year-By-Year", pageBreak), std::string::npos);
}

TEST_F(Printing, ThePreviewSavesEveryPageAsAPdfOnItsOwnPaper) {
    FormPrinter printer(couple->host);
    // Landscape is set before previewing; the saved PDF must keep it.
    printer.Printer().setPageOrientation(QPageLayout::Landscape);
    PreviewOutline(printer);
    ASSERT_TRUE(printer.SavePdf(Path("outline.pdf")));
    EXPECT_EQ(CountOf(PdfText(Path("outline.pdf")), "\f"), printer.PageCount());
    QProcess info;
    info.start("pdfinfo", {Path("outline.pdf")});
    // pdfinfo is given up to 60 seconds.
    ASSERT_TRUE(info.waitForFinished(60000));
    // Letter turned on its side: 11 by 8.5 inches.
    EXPECT_NE(info.readAllStandardOutput().toStdString().find("792 x 612 pts"), std::string::npos);
}

TEST_F(Printing, TheWholeReportAsAPdfWithHeadingsAndRunningLines) {
    // The simulation run gives the report its "Monte Carlo Simulation" section, whose heading is
    // checked below.
    couple->Simulate(20);
    ReportRequest request;
    request.plan = &couple->plan;
    request.host = &couple->host;
    request.clock = &couple->clock;
    request.session = &couple->session;
    request.fileName = "couple.kel";
    std::string error;
    // On failure, error holds the reason and is printed with the test's message.
    ASSERT_TRUE(WriteReportPdf(request, Path("report.pdf"), &error)) << error;
    const std::string text = PdfText(Path("report.pdf"));
    const int pages = CountOf(text, "\f");
    ASSERT_GT(pages, 10);

    for (const char* heading :
         {"The Outline", "The Forecast Parameters For Robert & Linda Hartwell", "Person Details", "Asset Details",
          "Beneficiary Details", "Graph Of Overall Results", "Overall Results, Year-By-Year",
          "Graph Of Final Estate Distribution", "Journal Of Estate Transactions",
          "Probability Of Final Estate Value", "Monte Carlo Simulation"}) {
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
    }
    // Every account must have both its graph heading and its yearly table heading.
    couple->plan.ForEachAccount([&](const Account& account) {
        EXPECT_NE(text.find("Graph Of " + account.Title + " Results"), std::string::npos) << account.Title;
        EXPECT_NE(text.find(account.Title + " Results, Year-By-Year"), std::string::npos) << account.Title;
    });
    // Both running lines on every page, the pages numbered through the report.
    // (pdftotext gives a run of blanks as one.)
    const std::string squeezed = Squeezed(text);
    // Both sides are squeezed so that the double and triple blanks in the expected line match
    // pdftotext's single blanks. A count equal to the page count means one line per page.
    EXPECT_EQ(CountOf(squeezed, Squeezed("File Name: \"couple.kel\",   Parameters' Descriptive Title: \"Robert & "
                                         "Linda Hartwell - retirement and estate plan\"")),
              pages);
    EXPECT_EQ(CountOf(squeezed, Squeezed("Kelvandrum Version 2.0.62,  12/12/26")), pages);
    // The last page number appears and the next one does not, so the numbering runs through the
    // whole report.
    EXPECT_NE(text.find("Page " + std::to_string(pages) + "\n"), std::string::npos);
    EXPECT_EQ(text.find("Page " + std::to_string(pages + 1) + "\n"), std::string::npos);
    // The report's windows come in the order they are printed.
    EXPECT_LT(text.find("The Outline"), text.find("Graph Of Overall Results"));
    EXPECT_LT(text.find("Graph Of Overall Results"), text.find("Graph Of Final Estate Distribution"));
    EXPECT_LT(text.find("Graph Of Final Estate Distribution"), text.find("Probability Of Final Estate Value"));
}

TEST(ReportPdf, CalculatesThePlanFirstAndStopsWhenTheChecksDo) {
    QTemporaryDir dir;
    CalculatedPlan small;
    BuildSmallPlan(small.plan, 75, 100000);
    std::string error;
    ASSERT_TRUE(CalculateAndWriteReportPdf(small.plan, small.host, small.clock, "small.kel", dir.filePath("small.pdf"),
                                           &error))
        << error;
    const std::string text = PdfText(dir.filePath("small.pdf"));
    EXPECT_NE(text.find("Savings Results, Year-By-Year"), std::string::npos);
    EXPECT_NE(text.find("2035"), std::string::npos);

    // Two accounts of one title: the checks stop the calculation and nothing is written.
    CalculatedPlan twice;
    BuildSmallPlan(twice.plan, 75, 100000);
    // A second asset given the title "Savings", which the first check shows is already in use,
    // makes two accounts share one title.
    ASSET& copy = *twice.plan.Assets.AddNewItem();
    copy.Title = "Savings";
    copy.InitialOwner = "Pat";
    EXPECT_FALSE(CalculateAndWriteReportPdf(twice.plan, twice.host, twice.clock, "twice.kel",
                                            dir.filePath("twice.pdf"), &error));
    // The checks stop the run before any file is created.
    EXPECT_FALSE(QFile::exists(dir.filePath("twice.pdf")));
    ASSERT_FALSE(twice.host.Messages().empty());
    EXPECT_EQ(twice.host.Messages().back().text, "Terminating the calculation now. No calculations were performed.");
}

// ---- Screenshots ----

void Save(QWidget& widget, const QString& dir, const QString& name) {
    // grab renders the widget into a pixmap. Whether the PNG was saved is not checked.
    widget.grab().save(dir + "/" + name + ".png");
}

TEST(Screenshots, DISABLED_ResultsWindowsPreviewAndReport) {
    const QString dir = qEnvironmentVariable("KEL_SCREENSHOT_DIR");
    // The screenshots are written only when KEL_SCREENSHOT_DIR names a folder.
    if (dir.isEmpty()) GTEST_SKIP() << "KEL_SCREENSHOT_DIR is not set";
    QDir().mkpath(dir);
    CalculatedPlan couple;
    ASSERT_TRUE(couple.LoadSample("couple.kel"));
    couple.fileName = "couple.kel";
    ASSERT_TRUE(couple.Calculate());

    // Each shot builds a fresh window at 900 by 640 and processes events so the window is laid out
    // and painted before it is grabbed.
    auto shoot = [&](const std::string& title, const QString& name, bool journal = false) {
        FormDisplay window(couple.Context());
        window.resize(900, 640);
        window.DisplayCalculations(title);
        // Clicking the journal option shows the journal table instead of the yearly one.
        if (journal) window.OptionJournal()->click();
        window.show();
        ProcessEvents();
        Save(window, dir, name);
    };
    shoot("Combined Yearly Results", "results-combined");
    shoot("Estate Planning Results", "results-estate");
    // One account of each kind; the asset in both table options.
    shoot(couple.plan.Assets.Item(1).Title, "results-asset-yearly");
    shoot(couple.plan.Assets.Item(1).Title, "results-asset-journal", true);
    shoot(couple.plan.IRAs.Item(1).Title, "results-ira");
    shoot(couple.plan.Pensions.Item(1).Title, "results-pension");
    shoot(couple.plan.Annuities.Item(1).Title, "results-annuity");
    shoot(couple.plan.Insurances.Item(1).Title, "results-insurance");

    FormPrinter printer(couple.host);
    printer.PrintIt(WindowPrintDocument(couple.Context(), "Combined Yearly Results"), true);
    ProcessEvents();
    Save(printer, dir, "preview-combined");
    // The preview is stepped up to 100% for a second shot, for at most nine steps.
    for (int i = 0; i < 9 && printer.Zoom() != 100; ++i) printer.ZoomIn();
    ProcessEvents();
    Save(printer, dir, "preview-combined-100");

    ASSERT_TRUE(couple.Simulate(200));
    shoot("Monte Carlo Simulation", "results-montecarlo");

    ReportRequest request;
    request.plan = &couple.plan;
    request.host = &couple.host;
    request.clock = &couple.clock;
    request.session = &couple.session;
    request.fileName = "couple.kel";
    const QString pdf = dir + "/report.pdf";
    ASSERT_TRUE(WriteReportPdf(request, pdf));
    // The first pages, and the pages where the results windows begin.
    const PrintLayout layout(ReportDocument(request), LetterPageTwips());
    // Pages 1 to 3 are rendered at 80 dpi into files named from the report-page prefix.
    QProcess::execute("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "3", pdf, dir + "/report-page"});
    for (int page = 1; page <= layout.PageCount(); ++page) {
        const auto texts = layout.PageTexts(page);
        for (const std::string& t : texts) {
            // rfind with a start position of 0 is a starts-with test on the heading.
            if (t == "Graph Of Overall Results" || t == "Graph Of Final Estate Distribution" ||
                t == "Probability Of Final Estate Value" || t.rfind("Graph Of " + couple.plan.Assets.Item(1).Title, 0) == 0) {
                // Only the matching page is rendered. A page with two matching texts is rendered
                // twice, to the same file.
                QProcess::execute("pdftoppm", {"-png", "-r", "80", "-f", QString::number(page), "-l",
                                               QString::number(page), pdf, dir + "/report-page"});
            }
        }
    }
}

}  // namespace
}  // namespace kel::test
