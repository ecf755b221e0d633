// kelvandrum-cli compare: calculates two plans and shows them side by side, year by year, with
// their ending estates and estate distributions, and with --trials their simulations.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace kel::cli {

class CompareCommand {
public:
    // Adds the "compare" subcommand to the tool.
    explicit CompareCommand(CLI::App& app);

    bool Chosen() const { return command_->parsed(); }
    // The exit code: 0 when both plans (and their simulations) ran to their end, 1 when either
    // stopped (what there is is still shown), 2 for bad arguments, 3 when a plan cannot be read.
    int Run();

private:
    CLI::App* command_ = nullptr;
    std::string planA_;
    std::string planB_;
    std::string today_;
    std::string format_ = "text";
    std::string answer_ = "ok";
    std::string law_;
    std::string dollars_ = "nominal";
    std::optional<int> trials_;
    std::optional<int> seed_;
    int threads_ = 0;
};

}  // namespace kel::cli
