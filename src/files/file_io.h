// Whole-file reading and replacing, shared by the plan file, the XML export and the settings file.
#pragma once

#include <filesystem>
#include <string>

namespace kel {

// Writes `bytes` to a new file beside `path`, flushes it to disk and only then renames it over
// `path`. Whatever goes wrong, an existing file at `path` is left as it was and no temporary file
// stays behind. On failure returns false with the reason in `error` when given.
bool ReplaceFileContents(const std::filesystem::path& path, const std::string& bytes,
                         std::string* error = nullptr);

// Reads the whole file. False with the reason when it cannot be opened or read.
bool ReadFileContents(const std::filesystem::path& path, std::string& bytes, std::string* error = nullptr);

}  // namespace kel
