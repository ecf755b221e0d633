// Reading and writing the plan files named on a command line (kelvandrum-cli, kelvandrum --print-pdf).
#pragma once

#include <filesystem>
#include <string>

#include "core/host.h"
#include "model/plan.h"

namespace kel::cli {

enum class LoadStatus { Ok, NotFound, NotAPlanFile, NewerVersion, Damaged };

// Reads a .kel plan file or an XML plan into `plan`. On failure `reason` says why, in a sentence.
LoadStatus LoadPlanFile(const std::filesystem::path& path, Plan& plan, Host& host, std::string& reason);

// Writes the plan as XML when the name ends in ".xml" (any case), else as a .kel plan file.
bool SavePlanFile(const std::filesystem::path& path, const Plan& plan, std::string& reason);

}  // namespace kel::cli
