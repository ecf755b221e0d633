// kelvandrum-cli solve: the largest yearly buying power the plan sustains, funded every year in at
// least a given share of simulated trials.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace kel::cli {

class SolveCommand {
public:
    // Adds the "solve" subcommand to the tool.
    explicit SolveCommand(CLI::App& app);

    bool Chosen() const { return command_->parsed(); }
    // The exit code: 0 when the search ran to its end (with or without an answer), 1 when the
    // plan's checks, a warning's Cancel or a failed calculation stopped it, 2 for bad arguments,
    // 3 when the plan cannot be read.
    int Run();

private:
    CLI::App* command_ = nullptr;
    std::string plan_;
    double funded_ = 90;
    std::optional<int> trials_;
    std::optional<int> seed_;
    int threads_ = 0;
    long long step_ = 100;
    std::string today_;
    std::string law_;
    std::string format_ = "text";
    std::string answer_ = "ok";
};

}  // namespace kel::cli
