// The plan file named on the desktop's command line.
#pragma once

#include <string>

namespace kel {

// Trims the command line, splits it at single spaces, drops every part that starts with "/" or
// "-", and joins the rest with single spaces. Empty parts (from runs of spaces inside a path) are
// kept, so those runs survive the join.
std::string ReduceCommandLine(const std::string& commandLine);

}  // namespace kel
