// Whole-file reading and replacing, shared by the plan file, the XML export and the settings file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kel {

// Writes `bytes` to a new file beside `path`, flushes it to disk and only then renames it over
// `path`. Whatever goes wrong, an existing file at `path` is left as it was and no temporary file
// stays behind. On failure returns false with the reason in `error` when given.
bool ReplaceFileContents(const std::filesystem::path& path, const std::string& bytes,
                         std::string* error = nullptr);

// The same for a file that another library writes by name (a PDF, a workbook): `write` is given the
// new, empty file beside `path` (created exclusively, so nothing planted under that name is written
// through) and writes it whole, returning false with its reason on failure; the file is then
// flushed to disk and renamed over `path`. A failure, or an exception from `write`, leaves `path`
// as it was and removes the new file.
bool ReplaceFileWith(const std::filesystem::path& path,
                     const std::function<bool(const std::filesystem::path& temp, std::string& reason)>& write,
                     std::string* error = nullptr);

// Reads the whole file. False with the reason when it cannot be opened or read.
bool ReadFileContents(const std::filesystem::path& path, std::string& bytes, std::string* error = nullptr);

}  // namespace kel
