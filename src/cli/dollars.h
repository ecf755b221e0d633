// The --dollars option of the commands that show amounts: "nominal" (the default) or "today", in
// today's dollars as present/todays_dollars.h converts them.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace kel::cli {

// Adds --dollars to a command, its value checked to be "nominal" or "today"; `what` says what
// "today" divides, for the help text.
void AddDollarsOption(CLI::App& command, std::string& dollars, const std::string& what);

// The option asks for today's dollars.
inline bool WantsTodaysDollars(const std::string& dollars) { return dollars == "today"; }

}  // namespace kel::cli
