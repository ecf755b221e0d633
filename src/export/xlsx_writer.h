// Writes an in-memory workbook as an .xlsx file with native spreadsheet charts.
#pragma once

#include <filesystem>
#include <string>

#include "export/workbook.h"

namespace kel {

// Writes the workbook to `path`, replacing any file there only once the new one is complete.
// False with the reason in `error`.
bool WriteXlsx(const Workbook& book, const std::filesystem::path& path, std::string& error);

}  // namespace kel
