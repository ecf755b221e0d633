// kelvandrum: the desktop application. `kelvandrum --print-pdf OUT.pdf PLAN` writes the plan's
// whole report as a PDF file without showing a window.
#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "core/version.h"
#include "desktop/main_window.h"
#include "desktop/report_pdf.h"
#include "desktop/shell_dialogs.h"
#include "engine/plan_results.h"
#include "present/plan_source.h"

namespace {

void PrintMessage(const kel::RecordedMessage& m, void*) { std::fprintf(stderr, "[%s] %s\n", m.title.c_str(), m.text.c_str()); }

// Exit status as kelvandrum-cli: 0 written, 1 stopped by a check or the calculation, 2 usage,
// 3 the plan could not be read or the PDF not written.
int PrintPdf(const std::string& out, const std::string& planPath) {
    kel::HeadlessHost host;
    host.SetMessageListener(&PrintMessage, nullptr);
    kel::Plan plan;
    std::string reason;
    if (kel::cli::LoadPlanFile(planPath, plan, host, reason) != kel::cli::LoadStatus::Ok) {
        std::fprintf(stderr, "kelvandrum: %s: %s\n", planPath.c_str(), reason.c_str());
        return 3;
    }
    kel::SystemClock clock;
    std::string error;
    const std::string fileName = std::filesystem::path(planPath).filename().string();
    if (!kel::CalculateAndWriteReportPdf(plan, host, clock, fileName, QString::fromStdString(out), &error)) {
        std::fprintf(stderr, "kelvandrum: %s\n", error.c_str());
        const bool calculated = plan.PlanResults && plan.PlanResults->CalculationIsComplete();
        return calculated ? 3 : 1;
    }
    std::printf("Wrote %s\n", out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool printPdf = argc > 1 && std::string(argv[1]) == "--print-pdf";
    if (printPdf) {
        if (argc != 4) {
            std::fprintf(stderr, "usage: kelvandrum --print-pdf OUT.pdf PLAN\n");
            return 2;
        }
        // The report needs no screen: draw offscreen unless the caller chose a platform.
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvandrum"));
    QApplication::setApplicationVersion(QString::fromLatin1(kel::kVersionText));
    if (printPdf) return PrintPdf(argv[2], argv[3]);

    kel::UseDialogFrameForEveryDialog(app);
    kel::FormMasterMDI window;
    window.StartUp(kel::CommandLineFromArguments(QApplication::arguments().mid(1)));
    return QApplication::exec();
}
