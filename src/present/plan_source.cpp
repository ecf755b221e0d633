/*
 * Loads a plan from a command-line path by checking, in order, that the file exists, is not a
 * folder, can be read and is not empty. It then looks at the first bytes to choose the XML
 * importer or the archive reader. Each failure sets a one-sentence reason and a LoadStatus. Saving
 * picks the format from the file name.
 */
#include "present/plan_source.h"

#include <system_error>

#include "files/archive.h"
#include "files/file_io.h"
#include "files/plan_archive.h"
#include "files/xml_plan.h"

namespace kel::cli {

namespace {
// rfind starting at position 0 can match only at the start of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace

LoadStatus LoadPlanFile(const std::filesystem::path& path, Plan& plan, Host& host, std::string& reason) {
    std::error_code ec;
    // The error_code overloads return false instead of throwing, so a path whose status cannot be
    // read counts as not found.
    if (!std::filesystem::exists(path, ec)) {
        reason = "not found";
        return LoadStatus::NotFound;
    }
    if (std::filesystem::is_directory(path, ec)) {
        reason = "is a folder, not a plan file";
        return LoadStatus::NotAPlanFile;
    }
    std::string bytes;
    std::string error;
    if (!ReadFileContents(path, bytes, &error)) {
        reason = "cannot be read: " + error;
        return LoadStatus::NotFound;
    }
    if (bytes.empty()) {
        reason = "is empty, not a plan file";
        return LoadStatus::NotAPlanFile;
    }

    // XML plans (an export, or a plan written by hand) are read by the importer; the desktop's Open
    // refuses them, but here they are welcome.
    if (StartsWith(bytes, "<?xml") || StartsWith(bytes, "\xEF\xBB\xBF<?xml") || StartsWith(bytes, "<kelvandrum")) {
        // An XML header is taken with or without a UTF-8 byte-order mark, as is a bare
        // "<kelvandrum" start. The status is told from the importer's error text: one containing
        // "later than this program" maps to NewerVersion, any other to Damaged.
        if (!LoadPlanFromXmlText(plan, bytes, &error)) {
            reason = "is not a readable XML plan: " + error;
            return error.find("later than this program") != std::string::npos ? LoadStatus::NewerVersion : LoadStatus::Damaged;
        }
        return LoadStatus::Ok;
    }
    if (StartsWith(bytes, "PD94")) {
        reason = "is a Base64-encoded XML document, not a plan file";
        return LoadStatus::NotAPlanFile;
    }

    ArchiveValue archive;
    if (!DecodeArchive(bytes, archive, &error)) {
        reason = "is not a plan file, or is damaged: " + error;
        return LoadStatus::Damaged;
    }
    // A decoded archive can still hold no plan, which is reported apart from damage.
    if (ClassifyArchiveVersion(archive) == ArchivePlanVersion::NoPlan) {
        reason = "holds no plan: it is not a Kelvandrum plan file";
        return LoadStatus::NotAPlanFile;
    }
    if (!CheckArchiveVersion(host, archive, path.string())) {
        reason = "was written by a newer version of Kelvandrum";
        return LoadStatus::NewerVersion;
    }
    if (!LoadPlanArchive(plan, archive, &error)) {
        reason = "is damaged: " + error;
        return LoadStatus::Damaged;
    }
    return LoadStatus::Ok;
}

bool SavePlanFile(const std::filesystem::path& path, const Plan& plan, std::string& reason) {
    std::string error;
    const bool ok = IsXmlFileName(path.string()) ? SavePlanAsXML(plan, path, &error)
                                                 : WriteArchiveFile(BuildPlanArchive(plan), path, &error);
    // reason is set only on failure, falling back to a general text when the writer gave no error.
    if (!ok) reason = error.empty() ? "cannot be written" : error;
    return ok;
}

}  // namespace kel::cli
