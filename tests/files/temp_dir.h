// A scratch folder under the build tree, unique to the running test and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kel::testing {

// Each instance owns one folder named after the running suite and test plus the process id, under
// the build tree.
class TempDir {
public:
    TempDir() {
        // current_test_info is null outside a running test, and the folder is then named scratch
        // plus the process id.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
        // Parameterised test names contain slashes, which would otherwise create nested folders.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::path(KEL_BINARY_DIR) / "files-test-tmp" /
                (name + "-" + std::to_string(::getpid()));
        // Clears anything left by an earlier run that had the same name and process id, so each
        // test starts empty.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload keeps a removal failure from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Not copyable, so no two objects remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A missing or unreadable file yields an empty string, because the failed stream gives an empty
// iterator range.
inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any existing content; failures are not reported.
inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files in a folder, for checking that nothing was left behind.
inline int CountEntries(const std::filesystem::path& dir) {
    // Counts files and folders alike, one level deep.
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace kel::testing
