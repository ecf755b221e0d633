// kelvandrum-cli export: calculates a plan and writes its outline and every results window as a
// spreadsheet workbook.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace kel::cli {

class ExportCommand {
public:
    // Adds the "export" subcommand to the tool.
    explicit ExportCommand(CLI::App& app);

    bool Chosen() const { return command_->parsed(); }
    // The exit code: 0 when everything was calculated and exported, 1 when the calculation or an
    // export stopped (what was exported is still written), 2 for bad arguments, 3 when the plan
    // cannot be read or the workbook cannot be written.
    int Run();

private:
    CLI::App* command_ = nullptr;
    std::string plan_;
    std::string out_;
    std::string today_;
    std::string answer_ = "ok";
    std::string law_;
    std::optional<int> trials_;
    std::optional<int> seed_;
    int threads_ = 0;
    std::string dollars_ = "nominal";
};

}  // namespace kel::cli
