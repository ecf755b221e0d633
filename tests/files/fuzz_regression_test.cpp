// Inputs the plan-file fuzzer once failed on, kept in tests/data/fuzz/. Each must be read without
// a crash; when it makes a plan, that plan must write, read and write again to the same bytes and
// survive the XML export and import unchanged, as the fuzz target checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "files/plan_archive.h"
#include "files/xml_plan.h"
#include "temp_dir.h"

namespace kel {
namespace {

std::string ArchiveTextOf(const Plan& plan) {
    std::string t;
    EXPECT_TRUE(ArchiveToText(BuildPlanArchive(plan), t));
    return t;
}

TEST(FuzzRegressions, EveryKeptInputIsHandledSoundly) {
    const auto folder = std::filesystem::path(KEL_SOURCE_DIR) / "tests" / "data" / "fuzz";
    std::vector<std::filesystem::path> inputs;
    for (const auto& e : std::filesystem::directory_iterator(folder)) inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());

    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        ArchiveValue archive;
        std::string error;
        if (!ReadArchiveFile(archive, input, &error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        Plan plan;
        plan.ParametersCollection.AddNewItem();
        if (!LoadPlanArchive(plan, archive, &error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        std::string bytes;
        ASSERT_TRUE(EncodeArchive(BuildPlanArchive(plan), bytes, &error)) << error;
        ArchiveValue decoded;
        ASSERT_TRUE(DecodeArchive(bytes, decoded, &error)) << error;
        Plan again;
        ASSERT_TRUE(LoadPlanArchive(again, decoded, &error)) << error;
        std::string rewritten;
        ASSERT_TRUE(EncodeArchive(BuildPlanArchive(again), rewritten));
        EXPECT_EQ(rewritten, bytes);

        Plan imported;
        ASSERT_TRUE(LoadPlanFromXmlText(imported, PlanToXmlText(plan), &error)) << error;
        EXPECT_EQ(ArchiveTextOf(imported), ArchiveTextOf(plan));
    }
}

}  // namespace
}  // namespace kel
