#include "files/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "temp_dir.h"

namespace kel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string Contents(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(ReadFileContents(p, bytes));
    return bytes;
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Writes half of the new text into the file it is given and then fails, as a full disk would,
// or throws, as a library may.
bool WriteHalfAndFail(const fs::path& temp, std::string& reason, bool throwInstead) {
    Write(temp, "new te");
    if (throwInstead) throw std::runtime_error("the writer stopped");
    reason = "No space left on device";
    return false;
}

TEST(ReplaceFileWith, AWriterThatFailsOrThrowsLeavesTheEarlierFileAndNothingElse) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "fails");
        TempDir dir;
        const fs::path target = dir / "report.pdf";
        Write(target, "old text");
        std::string error;
        EXPECT_FALSE(ReplaceFileWith(
            target, [&](const fs::path& temp, std::string& reason) { return WriteHalfAndFail(temp, reason, throws); },
            &error));
        EXPECT_EQ(error, "Cannot write " + target.string() + ": " +
                             (throws ? "the writer stopped" : "No space left on device") + ".");
        EXPECT_EQ(Contents(target), "old text");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

// The new file is made exclusively: a link planted under the name it would take is passed by, and
// the file the link points to is not written through it.
TEST(ReplaceFileWith, ALinkPlantedUnderTheNewFilesNameIsNotWrittenThrough) {
    TempDir dir;
    const fs::path target = dir / "plan.xlsx";
    const fs::path victim = dir / "victim";
    Write(victim, "keep me");
    fs::create_symlink(victim, dir / "plan.xlsx.~0.tmp");
    std::string error;
    ASSERT_TRUE(ReplaceFileContents(target, "workbook", &error)) << error;
    EXPECT_EQ(Contents(target), "workbook");
    EXPECT_EQ(Contents(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir / "plan.xlsx.~0.tmp"));
}

TEST(ReplaceFileWith, RefusesAFolderAsItsTarget) {
    TempDir dir;
    fs::create_directory(dir / "out.csv");
    std::string error;
    EXPECT_FALSE(ReplaceFileContents(dir / "out.csv", "x", &error));
    EXPECT_EQ(error, "Cannot write " + (dir / "out.csv").string() + ": it is a folder.");
}

}  // namespace
}  // namespace kel
