// Plans written by somebody else, and disks that fail: every command refuses what it cannot use
// with its reason and exit code, and no output file is lost or left half written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "model/plan.h"

namespace kel::testing {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
}

// The three-year fixture with one piece of its text replaced.
std::string Edited(const std::string& from, const std::string& to) {
    std::string xml = ReadFileText(fs::path(KEL_SOURCE_DIR) / "tests" / "data" / "three-years.xml");
    const std::size_t at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) xml.replace(at, from.size(), to);
    return xml;
}

class HostileInput : public CliRunner {
protected:
    fs::path Plan(const std::string& name, const std::string& text) const {
        const fs::path p = dir_ / name;
        WriteText(p, text);
        return p;
    }

    // Runs a command under a limit on the size of any file it writes (1 KB in blocks of 512 bytes), as
    // a full disk would stop it. `ignoreSignal` makes a write past the limit fail (EFBIG) instead
    // of killing the program mid-write (SIGXFSZ), which stands in for an interrupted run.
    CliResult RunLimited(const std::string& program, const std::string& args, bool ignoreSignal) const {
        return RunShell("(ulimit -f 2; " + std::string(ignoreSignal ? "trap '' XFSZ; " : "") +
                        "exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Q(program) + " " + args + ")");
    }

    static std::string Cli() { return (fs::path(KEL_BINARY_DIR) / "kelvandrum-cli").string(); }

    // No file of the folder is a temporary one left behind.
    void ExpectNoTemporaryFiles(const fs::path& folder) const {
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
        }
    }
};

// Each plan is refused before a calculation with the reason on standard error and its exit code:
// 1 for a plan the checks stop, 3 for a file that cannot be read as a plan.
TEST_F(HostileInput, RefusesWhatACalculationCannotUseWithItsReason) {
    struct Case {
        const char* name;
        std::string text;
        int status;
        std::string message;
    };
    const std::string head = "<?xml version=\"1.0\"?><kelvandrum major=\"2\" minor=\"0\" revision=\"62\">";
    const Case cases[] = {
        {"life expectancy far beyond any age",
         Edited("<lifeexpectancy>78</lifeexpectancy>", "<lifeexpectancy>30900</lifeexpectancy>"), 1,
         "\"Pat\", Age At End Of Life Expectancy: 30900 (allowed: 1 to 199)"},
        {"start year past the last plan year",
         Edited("<plancalculationstartyear>2026", "<plancalculationstartyear>2300"), 1,
         "\"Three years\", Calculation Start Year: 2300 (allowed: 1951 to 2299)"},
        {"bytes that are not UTF-8", Edited("<title>Pat</title>", "<title>Pat\xE9</title>"), 3,
         "is not a readable XML plan: The XML document is not UTF-8 text: the byte at "},
        {"an element inside a number",
         Edited("<startingvalue>100000</startingvalue>", "<startingvalue>100<i/>000</startingvalue>"), 3,
         "The element <startingvalue> of <asset> number 1 holds other elements, not a value."},
        {"an encoding it cannot read", Edited("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"),
         3, "declares the encoding \"utf-16\", which this program cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path plan = Plan("plan.xml", c.text);
        for (const char* command : {"calc", "simulate --trials 3"}) {
            SCOPED_TRACE(command);
            const CliResult r = Run(std::string(command) + " " + Q(plan.string()) + " --today 2026-12-12");
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        const CliResult exported = Run("export " + Q(plan.string()) + " " + Q((dir_ / "out.xlsx").string()));
        EXPECT_EQ(exported.status, c.status) << exported.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.xlsx"));
    }
}

// A comment may split the text of a number; the value is the whole text. A document declared as
// ISO-8859-1 is read in that encoding, and its names come out as valid UTF-8 in JSON.
TEST_F(HostileInput, ReadsTheWholeNumberAndTheDeclaredEncoding) {
    const fs::path plain = Plan("plain.xml", Edited("<title>Pat</title>", "<title>Pat</title>"));
    const fs::path split = Plan("split.xml", Edited("<startingvalue>100000<", "<startingvalue>100<!--x-->000<"));
    const CliResult expected = Run("calc " + Q(plain.string()) + " --today 2026-12-12");
    ASSERT_EQ(expected.status, 0) << expected.err;
    const CliResult r = Run("calc " + Q(split.string()) + " --today 2026-12-12");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected.out);

    std::string latin = Edited("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    for (const char* title : {"<title>Pat</title>", "<initialowner>Pat</initialowner>"}) {
        const std::string from = title;
        std::string to = from;
        to.replace(to.find("Pat"), 3, "Ren\xE9");
        latin.replace(latin.find(from), from.size(), to);
    }
    const fs::path latinPlan = Plan("latin.xml", latin);
    const CliResult json = Run("calc " + Q(latinPlan.string()) + " --today 2026-12-12 --format json");
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("Ren\xC3\xA9"), std::string::npos);
    Json(json);
}

// A title holding an escape sequence would colour or move the terminal's text; it is shown escaped.
TEST_F(HostileInput, ControlCharactersInTitlesAreShownEscaped) {
    // ESC [ 31 m sets red; U+009B (CSI, "\xC2\x9B" in UTF-8) begins such a sequence on its own.
    const fs::path plan =
        Plan("escape.xml", Edited("<title>Savings</title>", "<title>Sav\x1b[31mings\xC2\x9B</title>"));
    const CliResult r = Run("show " + Q(plan.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_NE(r.out.find("Sav\\x1b[31mings\\u009b"), std::string::npos) << r.out;
}

// An archive that holds something other than a plan is not taken for one from a later version.
TEST_F(HostileInput, AFileWithoutAPlanIsToldApartFromOneOfALaterVersion) {
    std::string bytes;
    ASSERT_TRUE(EncodeArchive(ArchiveValue::MakeArray({ArchiveValue::MakeLong(1), ArchiveValue::MakeString("x")}), bytes));
    const fs::path noPlan = Plan("noplan.kel", bytes);
    const CliResult none = Run("show " + Q(noPlan.string()));
    EXPECT_EQ(none.status, 3);
    EXPECT_NE(none.err.find("holds no plan: it is not a Kelvandrum plan file"), std::string::npos) << none.err;

    kel::Plan plan;
    plan.ParametersCollection.AddNewItem()->Title = "Later";
    ArchiveValue archive = BuildPlanArchive(plan);
    ArchiveValue::Array top = archive.Elements();
    ArchiveValue::Array record = top[1].Elements();
    record[0] = ArchiveValue::MakeInteger(9);  // major version 9
    top[1] = ArchiveValue::MakeArray(std::move(record));
    ASSERT_TRUE(EncodeArchive(ArchiveValue::MakeArray(std::move(top)), bytes));
    const fs::path later = Plan("later.kel", bytes);
    const CliResult newer = Run("show " + Q(later.string()));
    EXPECT_EQ(newer.status, 3);
    EXPECT_NE(newer.err.find("was written by a newer version of Kelvandrum"), std::string::npos) << newer.err;
    EXPECT_EQ(newer.err.find("holds no plan"), std::string::npos);
}

TEST_F(HostileInput, ConvertSaysWhichFileItWrote) {
    // An XML export is written under its name in lower case.
    const fs::path out = dir_ / "Plan.XML";
    const CliResult r = Run("convert " + Q(Fixture("three-years.xml")) + " " + Q(out.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Wrote " + (dir_ / "plan.xml").string() + "\n");
}

// "A.B" and "A_B" both become A_B as a file name, and the second one's numbered name A_B-2 is the
// third account's own: each table gets a file of its own.
TEST_F(HostileInput, CsvFilesOfAccountsWithLookAlikeTitlesDoNotOverwriteEachOther) {
    std::string xml = Edited("</assets>",
                             "<asset id=\"2\"><title>A.B</title><initialowner>Pat</initialowner></asset>"
                             "<asset id=\"3\"><title>A_B</title><initialowner>Pat</initialowner></asset>"
                             "<asset id=\"4\"><title>A_B-2</title><initialowner>Pat</initialowner></asset></assets>");
    const fs::path plan = Plan("lookalike.xml", xml);
    const fs::path out = dir_ / "csv";
    const CliResult r = Run("calc " + Q(plan.string()) + " --today 2026-12-12 --format csv --out " + Q(out.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"Savings", "A_B", "A_B-2", "A_B-2-2"}) {
        EXPECT_TRUE(fs::exists(out / (std::string(name) + "-yearly.csv"))) << name;
        EXPECT_TRUE(fs::exists(out / (std::string(name) + "-journal.csv"))) << name;
    }
    ExpectNoTemporaryFiles(out);
}

// A write that fails (as on a full disk) names the file and keeps the one written before; a run
// stopped in the middle of writing leaves the earlier file whole as well.
TEST_F(HostileInput, FailedAndInterruptedWritesKeepTheEarlierFile) {
    const std::string old = "the earlier file\n";
    const std::string plan = Q(Sample("couple.kel"));
    struct Case {
        const char* name;
        std::string program;
        std::string args;
        fs::path target;
        std::string reason;
    };
    // Each in a folder of its own, since an interrupted run leaves its new file behind.
    const fs::path csv = dir_ / "csv";
    const fs::path xlsx = dir_ / "xlsx" / "out.xlsx";
    const fs::path pdf = dir_ / "pdf" / "out.pdf";
    std::vector<Case> cases = {
        {"csv", Cli(), "calc " + plan + " --today 2026-12-12 --format csv --out " + Q(csv.string()),
         csv / "combined.csv", "File too large"},
        {"workbook", Cli(), "export " + plan + " " + Q(xlsx.string()) + " --today 2026-12-12", xlsx,
         "The workbook could not be written to"},
    };
    const fs::path desktop = fs::path(KEL_BINARY_DIR) / "kelvandrum";
    if (fs::exists(desktop)) {
        cases.push_back({"pdf", desktop.string(), "--print-pdf " + Q(pdf.string()) + " " + plan, pdf,
                         "the PDF could not be written whole"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(c.target.parent_path());
        WriteText(c.target, old);
        const CliResult failed = RunLimited(c.program, c.args, /*ignoreSignal=*/true);
        EXPECT_EQ(failed.status, 3) << failed.err;
        EXPECT_NE(failed.err.find(c.target.filename().string()), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find(c.reason), std::string::npos) << failed.err;
        EXPECT_EQ(ReadFileText(c.target), old);
        ExpectNoTemporaryFiles(c.target.parent_path());

        const CliResult interrupted = RunLimited(c.program, c.args, /*ignoreSignal=*/false);
        EXPECT_NE(interrupted.status, 0);
        EXPECT_EQ(ReadFileText(c.target), old);
    }
}

}  // namespace
}  // namespace kel::testing
