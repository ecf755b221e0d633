/*
 * Saves a file by writing a temporary sibling and renaming it over the target, and reads a file
 * whole. ReplaceFileContents gives ReplaceFileWith a writer for a byte string. ReplaceFileWith
 * finds the real target, creates an empty temporary file exclusively, lets the writer fill it by
 * path, flushes it to disk where POSIX calls exist, copies the old permissions and renames it. On
 * a failure after the temporary file exists, that file is removed before returning; errors reach
 * the caller only through the optional string.
 */
#include "files/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
// Turns on the write-permission check and the fsync in SyncFile; without it SyncFile reports
// success and does not flush.
#define KEL_POSIX_FILES 1
#endif

namespace kel {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

std::string Describe(int err) { return std::strerror(err); }

}  // namespace

namespace {

// Flushes a written file to disk; false with errno's reason.
bool SyncFile(const std::filesystem::path& file, std::string& reason) {
#ifdef KEL_POSIX_FILES
    // The writer receives only a path, so the file is opened again here to get a descriptor for
    // fsync.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = Describe(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) reason = Describe(errno);
    ::close(fd);
    return ok;
#else
    (void)file;
    (void)reason;
    return true;
#endif
}

}  // namespace

bool ReplaceFileWith(const std::filesystem::path& requested,
                     const std::function<bool(const std::filesystem::path& temp, std::string& reason)>& write,
                     std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Saving through a link replaces the file it points to, not the link.
    fs::path path = requested;
    if (fs::is_symlink(requested, ec)) {
        const fs::path resolved = fs::weakly_canonical(requested, ec);
        // A link that cannot be resolved is written to as given.
        if (!ec) path = resolved;
        ec.clear();
    }
    // A bare file name gives ".", so the temporary file still lands beside the target.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (fs::is_directory(path, ec)) {
        SetError(error, "Cannot write " + path.string() + ": it is a folder.");
        return false;
    }
#ifdef KEL_POSIX_FILES
    // Renaming would replace a file that may not be written to; writing in place would have failed.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) {
        SetError(error, "Cannot write " + path.string() + ": " + Describe(errno) + ".");
        return false;
    }
#endif

    // A name of our own in the target's folder, so that the final rename stays on one file system.
    // Exclusive creation ("x") never reuses a file that someone else created meanwhile.
    std::FILE* file = nullptr;
    fs::path temp;
    int lastErr = 0;
    // Tries "plan.kel.~0.tmp" through "plan.kel.~99.tmp". Only EEXIST moves on to the next number;
    // any other error stops at once and keeps that errno.
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        temp = folder / (path.filename().string() + ".~" + std::to_string(attempt) + ".tmp");
        file = std::fopen(temp.string().c_str(), "wbx");
        if (!file) {
            lastErr = errno;
            if (lastErr != EEXIST) break;
        }
    }
    if (!file) {
        SetError(error, "Cannot create a file in " + folder.string() + ": " + Describe(lastErr) + ".");
        return false;
    }
    // Only the name is reserved here; the writer reopens the empty file by its path.
    std::fclose(file);

    std::string reason;
    bool ok = false;
    try {
        // SyncFile runs only after the writer succeeds, and an exception from either one becomes
        // the failure reason.
        ok = write(temp, reason) && SyncFile(temp, reason);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!ok) {
        fs::remove(temp, ec);
        SetError(error, "Cannot write " + path.string() + ": " + (reason.empty() ? "it could not be written" : reason) +
                            ".");
        return false;
    }

    // The new file takes the old one's permissions, as an overwrite in place would have kept them.
    const fs::file_status old = fs::status(path, ec);
    // Skipped when the target does not exist yet, so the temporary file keeps the permissions it
    // was created with.
    if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
    ec.clear();
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        SetError(error, "Cannot replace " + path.string() + ": " + ec.message() + ".");
        return false;
    }
    return true;
}

bool ReplaceFileContents(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    return ReplaceFileWith(
        path,
        [&bytes](const std::filesystem::path& temp, std::string& reason) {
            std::FILE* file = std::fopen(temp.string().c_str(), "wb");
            if (!file) {
                reason = Describe(errno);
                return false;
            }
            // An empty string skips fwrite and leaves an empty file.
            bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            int err = ok ? 0 : errno;
            if (ok && std::fflush(file) != 0) {
                ok = false;
                err = errno;
            }
            // A close error counts only when nothing failed before it, so the first errno is the
            // one reported.
            if (std::fclose(file) != 0 && ok) {
                ok = false;
                err = errno;
            }
            if (!ok) reason = Describe(err);
            return ok;
        },
        error);
}

bool ReadFileContents(const std::filesystem::path& path, std::string& bytes, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        SetError(error, "Cannot read " + path.string() + ": it is a folder.");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "Cannot open " + path.string() + ": " + Describe(errno) + ".");
        return false;
    }
    std::string data;
    char buffer[65536];
    // The last, partial chunk makes read fail but still leaves gcount above zero, so it is
    // appended before the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        data.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // bad() marks a real read error, whereas reaching the end of the file sets only eof and fail.
    if (in.bad()) {
        SetError(error, "Cannot read " + path.string() + ".");
        return false;
    }
    bytes = std::move(data);
    return true;
}

}  // namespace kel
