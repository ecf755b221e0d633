/*
 * Keeps one parsed copy of each INI file in a map keyed by path and serves every read and write
 * from it under one mutex. LookUp, WriteIniString and DeleteIniSection take the lock and get the
 * copy through Settings, which rereads the file only when its stamp differs from the one recorded.
 * Writes then go on to SaveIni, which rewrites the whole file. Text is UTF-8 on the outside and
 * Windows-1252 in the file, and the window and control helpers only build section and key names
 * around these calls.
 */
#include "files/settings.h"

// Only the single-byte interface is used; the wide-character converter is not needed.
#define SI_NO_CONVERSION
// The packaged header keeps its template definitions behind this switch.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <mutex>

#include "core/numbers.h"
#include "files/codepage.h"
#include "files/file_io.h"

namespace kel {

namespace {

// Strips the space character only, not tabs: "  a b " gives "a b", and a value of spaces alone
// gives an empty string.
std::string TrimSpaces(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The settings are read from the file once and then served from memory: a settings file that has
// grown large would otherwise be read again for every key. The file is read afresh only when its
// size or time stamp shows that something else changed it.
struct FileStamp {
    // A missing file, a non-regular file and a failed query all give this default stamp, so a file
    // that stays missing keeps its cached empty settings.
    bool exists = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const std::filesystem::path& file) {
    FileStamp stamp;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return stamp;
    stamp.size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    stamp.time = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    stamp.exists = true;
    return stamp;
}

struct CachedIni {
    CSimpleIniA ini;
    FileStamp stamp;
};

// Settings and SaveIni use the map without locking, so each caller holds this mutex for as long as
// it uses the settings they return.
std::mutex cacheMutex;
std::map<std::filesystem::path, std::unique_ptr<CachedIni>> cache;
std::atomic<long> fileReads{0};

// Bytes are kept as they are rather than taken as UTF-8, each key holds one value, and saved lines
// are written as key=value with no spaces around the equals sign.
void Configure(CSimpleIniA& ini) {
    ini.SetUnicode(false);
    ini.SetMultiKey(false);
    ini.SetSpaces(false);
}

// The settings of the file, read when first asked for or when the file changed since.
CSimpleIniA& Settings(const std::filesystem::path& file) {
    // A path seen for the first time gets an empty pointer here, which the test below treats like
    // a stale entry.
    std::unique_ptr<CachedIni>& entry = cache[file];
    const FileStamp stamp = StampOf(file);
    if (entry && entry->stamp == stamp) return entry->ini;
    // A fresh entry replaces the old one, so a vanished file or a failed read leaves empty
    // settings under the new stamp, and the file is not read again until it changes.
    entry = std::make_unique<CachedIni>();
    Configure(entry->ini);
    entry->stamp = stamp;
    std::string bytes;
    if (stamp.exists) {
        ++fileReads;
        if (ReadFileContents(file, bytes)) entry->ini.LoadData(bytes);
    }
    return entry->ini;
}

// Writes the changed settings; a failed write forgets them, so the next look-up reads the file
// as it stayed.
bool SaveIni(const CSimpleIniA& ini, const std::filesystem::path& file, std::string* error) {
    // Serialising into memory first means a failure there never touches the file; a negative code
    // is an error.
    std::string bytes;
    bool saved = ini.Save(bytes) >= 0;
    if (!saved && error) *error = "The settings could not be prepared for " + file.string() + ".";
    saved = saved && ReplaceFileContents(file, bytes, error);
    if (saved) {
        // The entry exists because the caller fetched it through Settings under the same lock;
        // recording the new stamp keeps this program's own write from forcing a reread.
        cache[file]->stamp = StampOf(file);
    } else {
        // This destroys the settings that ini refers to, so callers return straight after SaveIni
        // without using them again.
        cache.erase(file);
    }
    return saved;
}

// The stored value (UTF-8, untrimmed), or false when the key is missing.
bool LookUp(const std::string& section, const std::string& key, const std::filesystem::path& file,
            std::string& value) {
    std::string s, k;
    // A name Windows-1252 cannot hold cannot be in the file.
    if (!Utf8ToWindows1252(section, s) || !Utf8ToWindows1252(key, k)) return false;
    // The lock covers both the look-up and the copy of v, whose storage belongs to the cached
    // settings.
    const std::lock_guard lock(cacheMutex);
    const char* v = Settings(file).GetValue(s.c_str(), k.c_str(), nullptr);
    if (!v) return false;
    value = Windows1252ToUtf8(v);
    return true;
}

}  // namespace

std::filesystem::path SettingsFilePath(const std::filesystem::path& applicationFile) {
    return applicationFile.parent_path() / Lower(applicationFile.stem().string() + ".ini");
}

std::string ReadIniString(const std::string& section, const std::string& key, const std::string& defaultValue,
                          const std::filesystem::path& file, bool writeDefault) {
    std::string value;
    // An empty stored value counts as missing, so "Key=" gives the default.
    if (LookUp(section, key, file, value) && !value.empty()) return TrimSpaces(value);
    // The default is written untrimmed, and only after LookUp has released the lock that
    // WriteIniString takes again.
    if (writeDefault) WriteIniString(section, key, defaultValue, file);
    return TrimSpaces(defaultValue);
}

bool IsIniTrueWord(const std::string& value) {
    std::string v = value;
    // Trims tabs as well as spaces: " yes " and "\tON" are true, while "y" and "2" are false.
    const auto first = v.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    v = Lower(v.substr(first, v.find_last_not_of(" \t") - first + 1));
    return v == "yes" || v == "on" || v == "true" || v == "1";
}

bool ReadIniBoolean(const std::string& section, const std::string& key, const std::string& defaultValue,
                    const std::filesystem::path& file, bool writeDefault) {
    return IsIniTrueWord(ReadIniString(section, key, defaultValue, file, writeDefault));
}

int ReadIniInteger(const std::string& section, const std::string& key, int defaultValue,
                   const std::filesystem::path& file) {
    std::string value;
    if (!LookUp(section, key, file, value)) return defaultValue;
    value = TrimSpaces(value);
    if (value.empty()) return defaultValue;
    std::size_t i = 0;
    bool negative = false;
    // A sign is consumed whether or not digits follow, so "+" or "-x" gives 0.
    if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        // Capping at INT_MAX + 1 stops overflow on long digit runs and still lets a negative value
        // of INT_MAX + 1 become INT_MIN after negation; a larger positive run is clamped to
        // INT_MAX below.
        n = std::min<long long>(n * 10 + (value[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) n = -n;
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

bool WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::filesystem::path& file, std::string* error) {
    std::string s, k, v;
    if (!Utf8ToWindows1252(section, s, error) || !Utf8ToWindows1252(key, k, error) ||
        !Utf8ToWindows1252(value, v, error)) {
        return false;
    }
    // A line break would end the value and start a line of its own.
    if (v.find_first_of("\r\n") != std::string::npos || k.find_first_of("\r\n=") != std::string::npos ||
        s.find_first_of("\r\n]") != std::string::npos) {
        // ']' would end a section header early, and '=' would split a key from its value.
        if (error) *error = "A setting cannot hold a line break or a bracket or = in its name.";
        return false;
    }
    const std::lock_guard lock(cacheMutex);
    CSimpleIniA& ini = Settings(file);
    // SetValue creates a missing section or key; the change lives only in memory until SaveIni
    // writes it.
    if (ini.SetValue(s.c_str(), k.c_str(), v.c_str()) < 0) {
        if (error) *error = "The setting " + key + " could not be stored.";
        return false;
    }
    return SaveIni(ini, file, error);
}

bool DeleteIniSection(const std::string& section, const std::filesystem::path& file, std::string* error) {
    std::string s;
    // A name that Windows-1252 cannot hold cannot be in the file, so there is nothing to delete.
    if (!Utf8ToWindows1252(section, s)) return true;
    const std::lock_guard lock(cacheMutex);
    CSimpleIniA& ini = Settings(file);
    // A null key removes the whole section; false means the section was absent, and the file is
    // then not rewritten.
    if (!ini.Delete(s.c_str(), nullptr)) return true;
    return SaveIni(ini, file, error);
}

long SettingsFileReads() { return fileReads.load(); }

std::string WindowSettingsSection(const std::string& appName, const std::string& windowName) {
    return appName + "." + windowName;
}

WindowPlacement RestoreWindowPlacement(const std::string& section, const WindowPlacement& current,
                                       const WindowTraits& traits, const std::filesystem::path& file) {
    WindowPlacement p = current;
    p.top = ReadIniInteger(section, "Top", current.top, file);
    p.left = ReadIniInteger(section, "Left", current.left, file);
    if (traits.isMainWindow || traits.sizableBorder) {
        p.height = ReadIniInteger(section, "Height", current.height, file);
        p.width = ReadIniInteger(section, "Width", current.width, file);
    }
    const int state = ReadIniInteger(section, "WindowState", current.windowState, file);
    if (traits.isMainWindow) {
        p.windowState = state;
    } else if (state != current.windowState) {
        // Only a changed state is considered: 0 is always taken, while 1 and 2 need their button,
        // so a window without a maximise button whose stored state is 2 keeps its current state.
        if ((state == 1 && traits.hasMinButton) || (state == 2 && traits.hasMaxButton) || state == 0) {
            p.windowState = state;
        }
    }
    if (traits.isChildWindow) {
        p.top = std::max(p.top, 0);
        p.left = std::max(p.left, 0);
    }
    return p;
}

bool SaveWindowPlacement(const std::string& section, int windowState, const WindowPlacement& normalBounds,
                         const std::filesystem::path& file) {
    // Each call rewrites the whole file; && stops at the first failure, leaving the later keys as
    // they were.
    return WriteIniString(section, "WindowState", IntegerToText(windowState), file) &&
           WriteIniString(section, "Top", IntegerToText(normalBounds.top), file) &&
           WriteIniString(section, "Left", IntegerToText(normalBounds.left), file) &&
           WriteIniString(section, "Height", IntegerToText(normalBounds.height), file) &&
           WriteIniString(section, "Width", IntegerToText(normalBounds.width), file);
}

std::string ControlStateKey(const std::string& typeName, const std::string& controlName, int index) {
    std::string key = typeName + "." + controlName;
    // Index 0 is kept: ("TextBox", "txtName", 0) gives "TextBox.txtName.0".
    if (index >= 0) key += "." + std::to_string(index);
    return key;
}

std::string RestoreControlState(const std::string& section, const std::string& key,
                                const std::string& currentState, const std::filesystem::path& file) {
    return ReadIniString(section, key, currentState, file);
}

bool SaveControlState(const std::string& section, const std::string& key, const std::string& state,
                      const std::filesystem::path& file) {
    return WriteIniString(section, key, state, file);
}

}  // namespace kel
