// Runs the built kelvandrum-cli from a test, each test in its own folder under the build tree.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace kel::testing {

// status stays -1 unless the shell exited normally; out and err hold everything the command wrote
// to stdout and stderr.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as raw bytes; a missing or unopenable file makes the stream fail at once,
// so the result is an empty string.
inline std::string ReadFileText(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Wraps s in single quotes so the shell takes it literally; each quote inside becomes '\'' (close,
// escaped quote, reopen), so it's turns into 'it'\''s'.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class CliRunner : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(KEL_BINARY_DIR) / "cli-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run of the same test left, so every test starts from an empty
        // folder.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    CliResult Run(const std::string& args) const {
        // Only the program path is quoted here; args reach the shell as written, so callers must
        // quote each path in them.
        return RunShell(ShellQuote((std::filesystem::path(KEL_BINARY_DIR) / "kelvandrum-cli").string()) + " " + args);
    }

    // Runs a shell command with no input, capturing its output, status and errors.
    CliResult RunShell(const std::string& command) const {
        const auto out = dir_ / "stdout.txt";
        const auto err = dir_ / "stderr.txt";
        const std::string cmd =
            command + " </dev/null >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
        const int raw = std::system(cmd.c_str());
        CliResult r;
        // std::system returns a wait status; WEXITSTATUS extracts the exit code, and a process
        // that did not exit normally keeps status at -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFileText(out);
        r.err = ReadFileText(err);
        return r;
    }

    // The tool's JSON output; a failed test when it is not JSON.
    static nlohmann::json Json(const CliResult& r) {
        // With exceptions off, bad input yields a discarded value instead of a throw; the failure
        // is recorded with both outputs, and the value is still returned.
        const auto j = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << r.out << r.err;
        return j;
    }

    static std::string Sample(const char* name) {
        return (std::filesystem::path(KEL_SOURCE_DIR) / "samples" / name).string();
    }
    static std::string Fixture(const char* name) {
        return (std::filesystem::path(KEL_SOURCE_DIR) / "tests" / "data" / name).string();
    }
    static std::string Q(const std::string& s) { return ShellQuote(s); }

    std::filesystem::path dir_;
};

}  // namespace kel::testing
