#include "desktop/report_pdf.h"

#include <QPrinter>

#include "desktop/print_render.h"
#include "desktop/results_window.h"
#include "montecarlo/trial_runner.h"
#include "present/outline_commands.h"

namespace kel {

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
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, path, QPageSize(QPageSize::Letter), QPageLayout::Portrait);
    const PrintDocument document = ReportDocument(request);
    printer.setDocName(QString::fromStdString(request.fileName));
    const PrintLayout layout(document, PageSizeTwips(printer));
    const PrintOutcome outcome = PrintPages(printer, layout, 1, layout.PageCount());
    if (outcome.errorCode != 0) {
        if (error) *error = preview::PrinterErrorMessage(outcome.errorCode);
        return false;
    }
    return true;
}

bool CalculateAndWriteReportPdf(Plan& plan, Host& host, const Clock& clock, const std::string& fileName,
                                const QString& path, std::string* error) {
    // The desktop's own checks and messages; without parameters they stop the run as well.
    if (!PreCalculationChecks(plan, host)) {
        if (error)
            *error = plan.Params() == nullptr ? "the plan has no parameters" : "the plan's checks stopped the calculation";
        return false;
    }
    const Parameters* params = plan.Params();
    CalcSession session = CalcSession::StartingOn(clock, params->TaxAct2001RescindedAtSunsetYear,
                                                  params->TaxAct2003RescindedAtSunsetYear);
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
