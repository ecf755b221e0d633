// `kelvandrum --print-pdf OUT.pdf PLAN`: the desktop program writes a plan's whole report without
// a window, for scripts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/cli_runner.h"

namespace {

namespace fs = std::filesystem;

// Holds a run's exit status, which stays -1 unless the program exited normally, and the PDF's
// text, which stays empty when no PDF exists afterwards.
struct Outcome {
    int status = -1;
    std::string text;  // the PDF's text, through pdftotext
};

using kel::testing::ShellQuote;

// Runs the command through the shell and collects everything it writes to standard output; an
// empty string comes back when the pipe cannot be opened.
std::string Capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// SetUp gives each test the program's path and a fresh folder of its own, and skips the test when
// the desktop program is absent.
class PrintPdf : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = fs::path(KEL_BINARY_DIR) / "kelvandrum";
        if (!fs::exists(program_)) GTEST_SKIP() << "the desktop program was not built";
        // A folder of its own: the tests may run at the same time.
        dir_ = fs::path(KEL_BINARY_DIR) / "print-pdf-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clearing the folder first keeps a PDF left by an earlier run from passing for a new one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    // The display variables are removed so the program must work without a window, and its output
    // is discarded; only the PDF it leaves, turned into text with its layout kept, is checked.
    Outcome Run(const std::string& args, const fs::path& pdf) {
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + ShellQuote(program_.string()) +
                                " " + args + " </dev/null >/dev/null 2>&1";
        const int raw = std::system(cmd.c_str());
        Outcome o;
        // A run ended by a signal counts as -1.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (fs::exists(pdf)) o.text = Capture("pdftotext -layout " + ShellQuote(pdf.string()) + " - 2>/dev/null");
        return o;
    }

    fs::path program_;
    fs::path dir_;
};

TEST_F(PrintPdf, WritesTheWholeReportOfTheSamplePlanWithoutADisplay) {
    const fs::path pdf = dir_ / "couple report.pdf";
    const std::string plan = (fs::path(KEL_SOURCE_DIR) / "samples" / "couple.kel").string();
    const Outcome o = Run("--print-pdf " + ShellQuote(pdf.string()) + " " + ShellQuote(plan), pdf);
    ASSERT_EQ(o.status, 0);
    // The outline first, then every results window's sections, each page with its running lines.
    for (const char* heading : {"The Outline", "Graph Of Overall Results", "Overall Results, Year-By-Year",
                                "Graph Of Final Estate Distribution", "Journal Of Estate Transactions",
                                "Savings Account Results, Year-By-Year", "File Name: \"couple.kel\"",
                                "Kelvandrum Version 2.0.62", "Page 1"})
        EXPECT_NE(o.text.find(heading), std::string::npos) << heading;
    // The outline must come before the first graph in the text.
    EXPECT_LT(o.text.find("The Outline"), o.text.find("Graph Of Overall Results"));
}

TEST_F(PrintPdf, AMissingPlanOrAWrongCallWritesNothing) {
    const fs::path pdf = dir_ / "none.pdf";
    // A plan that is not found exits with 3 and a call without a plan with 2; neither may leave a
    // PDF behind.
    EXPECT_EQ(Run("--print-pdf " + ShellQuote(pdf.string()) + " " + ShellQuote((dir_ / "missing.kel").string()), pdf).status, 3);
    EXPECT_EQ(Run("--print-pdf " + ShellQuote(pdf.string()), pdf).status, 2);
    EXPECT_FALSE(fs::exists(pdf));
}

}  // namespace
