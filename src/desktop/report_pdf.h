// The whole report of a plan as one PDF file: the documents of the outline and of every results
// window, as "Print All Visible Windows" prints them after a calculation, without showing a
// window (kelvandrum --print-pdf OUT.pdf PLAN). Needs a QApplication (the offscreen platform is
// enough): the graphs are drawn with Qt Charts.
#pragma once

#include <QString>

#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "engine/calc_context.h"
#include "model/plan.h"
#include "present/print_document.h"

namespace kel {

struct ReportRequest {
    Plan* plan = nullptr;
    Host* host = nullptr;
    const Clock* clock = nullptr;  // today's date for the running lines; the system's when null
    const CalcSession* session = nullptr;  // the simulation's target value
    std::string fileName;  // the plan's file name for the running lines
};

// The documents of the outline and of every results window, one after another, each starting on
// a new page, page numbers running on through the report.
PrintDocument ReportDocument(const ReportRequest& request);

// Writes the report of a calculated plan into a PDF file. False with the reason in `error`.
bool WriteReportPdf(const ReportRequest& request, const QString& path, std::string* error = nullptr);

// Runs the checks a calculation starts with and one calculation of the plan, then writes its
// report. False, with the reason, when the checks or the calculation stop or the file cannot be
// written; the messages of the checks and the calculation go to the host.
bool CalculateAndWriteReportPdf(Plan& plan, Host& host, const Clock& clock, const std::string& fileName,
                                const QString& path, std::string* error = nullptr);

}  // namespace kel
