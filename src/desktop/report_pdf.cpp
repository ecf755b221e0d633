#include "desktop/report_pdf.h"

#include <QPrinter>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/print_render.h"
#include "desktop/results_window.h"
#include "files/file_io.h"
#include "montecarlo/trial_runner.h"
#include "present/outline_commands.h"

namespace kel {

namespace {

const std::string kNotWritten = "the PDF could not be written whole (the disk may be full)";

// A complete PDF ends with "%%EOF" and a line end.
bool PdfIsWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.seekg(0, std::ios::end)) return false;
    const std::streamoff size = in.tellg();
    if (size < 8) return false;
    std::string tail(8, '\0');
    in.seekg(size - 8);
    if (!in.read(tail.data(), 8)) return false;
    return tail.find("%%EOF") != std::string::npos;
}

}  // namespace

PrintDocument ReportDocument(const ReportRequest& request) {
    // Printed as the results windows print themselves, with no window made.
    ResultsContext context;
    context.plan = request.plan;
    context.host = request.host;
    context.clock = request.clock;
    context.session = request.session;
    context.fileName = [&request] { return request.fileName; };
    return WindowsPrintDocument(context, request.plan ? ReportWindowTags(*request.plan) : std::vector<std::string>{});
}

bool WriteReportPdf(const ReportRequest& request, const QString& path, std::string* error) {
    if (request.plan == nullptr) {
        if (error) *error = "no plan to print";
        return false;
    }
    const PrintDocument document = ReportDocument(request);
    // The pages go to a new file beside the target, which replaces it only once written whole: a
    // full disk or an interrupted run leaves the earlier PDF as it was.
    return ReplaceFileWith(
        std::filesystem::path(path.toStdString()),
        [&](const std::filesystem::path& temp, std::string& reason) {
            {
                QPrinter printer(QPrinter::HighResolution);
                SetUpPdfPrinter(printer, QString::fromStdString(temp.string()), QPageSize(QPageSize::Letter),
                                QPageLayout::Portrait);
                printer.setDocName(QString::fromStdString(request.fileName));
                const PrintLayout layout(document, PageSizeTwips(printer));
                // The new file exists already, so a printer error here is a failed write.
                if (PrintPages(printer, layout, 1, layout.PageCount()).errorCode != 0) {
                    reason = kNotWritten;
                    return false;
                }
            }  // the printer writes the file's end when it goes
            // The end is written without a report of failure; a file cut short lacks its end marker.
            if (!PdfIsWhole(temp)) {
                reason = kNotWritten;
                return false;
            }
            return true;
        },
        error);
}

bool CalculateAndWriteReportPdf(Plan& plan, Host& host, const Clock& clock, const std::string& fileName,
                                const QString& path, std::string* error) {
    // The desktop's own checks and messages; without parameters they stop the run as well.
    if (!PreCalculationChecks(plan, host)) {
        if (error)
            *error = plan.Params() == nullptr ? "the plan has no parameters" : "the plan's checks stopped the calculation";
        return false;
    }
    CalcSession session = CalcSession::ForPlan(clock, *plan.Params());
    CalculationRunner runner(plan, session, host, clock);
    if (const Outcome run = runner.RunCalculationTrials(); !run.CalculationIsComplete()) {
        if (error) *error = run.Reason().empty() ? "the calculation did not reach its end" : run.Reason();
        return false;
    }
    ReportRequest request;
    request.plan = &plan;
    request.host = &host;
    request.clock = &clock;
    request.session = &session;
    request.fileName = fileName;
    return WriteReportPdf(request, path, error);
}

}  // namespace kel
