// The settings file: an INI file beside the application, in Windows-1252. Section and key names
// are matched without regard to case. The file is read once and look-ups are answered from memory
// (it is read again only when its size or time stamp shows another change); every write replaces
// the file whole, so a failed write leaves the previous settings in place.
#pragma once

#include <filesystem>
#include <string>

namespace kel {

// The settings file of an application: its folder and its file name without extension plus ".ini",
// the file name in lower case. (Only the name is lowered: folders keep their case, which matters
// on file systems that distinguish it.)
std::filesystem::path SettingsFilePath(const std::filesystem::path& applicationFile);

// The key's value with leading and trailing spaces removed. A missing key, or one whose value is
// empty, gives `defaultValue`, which is also written to the file when `writeDefault` is true.
std::string ReadIniString(const std::string& section, const std::string& key, const std::string& defaultValue,
                          const std::filesystem::path& file, bool writeDefault = false);

// True for "yes", "on", "true" and "1" in any case and with surrounding blanks; false otherwise.
bool IsIniTrueWord(const std::string& value);

// ReadIniString, then the Boolean words.
bool ReadIniBoolean(const std::string& section, const std::string& key, const std::string& defaultValue,
                    const std::filesystem::path& file, bool writeDefault = false);

// The leading integer of the value ("12.7" gives 12, "-3px" gives -3); a value that does not start
// with a number gives 0; a missing or empty key gives `defaultValue`.
int ReadIniInteger(const std::string& section, const std::string& key, int defaultValue,
                   const std::filesystem::path& file);

// Writes one key, creating the file and the section as needed. False, with the reason in `error`
// when given, when the file cannot be written or a name or value cannot be stored in Windows-1252.
bool WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                    const std::filesystem::path& file, std::string* error = nullptr);

// Removes a whole section. A missing section or file is not an error.
bool DeleteIniSection(const std::string& section, const std::filesystem::path& file,
                      std::string* error = nullptr);

// How many times the contents of a settings file were read, for the whole program.
long SettingsFileReads();

// ---- Window placement and control state ----------------------------------------------------

// The section of one window: the application's name, ".", the window's name.
std::string WindowSettingsSection(const std::string& appName, const std::string& windowName);

// Window state values: 0 normal, 1 minimised, 2 maximised. Positions and sizes in twips.
struct WindowPlacement {
    int windowState = 0;
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

struct WindowTraits {
    bool isMainWindow = false;   // the multi-document main window
    bool isChildWindow = false;  // a child of the main window
    bool sizableBorder = false;
    bool hasMinButton = false;
    bool hasMaxButton = false;
};

// The placement a window takes when it is created: `current` is what it has now. "Top" and "Left"
// are always read; "Height" and "Width" only for the main window and sizable windows; the main
// window takes "WindowState" as stored, another window only a state it can show (a minimise button
// for 1, a maximise button for 2). A child window never starts above or left of the main window.
WindowPlacement RestoreWindowPlacement(const std::string& section, const WindowPlacement& current,
                                       const WindowTraits& traits, const std::filesystem::path& file);

// Writes "WindowState" with the window's state, then "Top", "Left", "Height" and "Width" of its
// normal-state bounds (`normalBounds.windowState` is not used).
bool SaveWindowPlacement(const std::string& section, int windowState, const WindowPlacement& normalBounds,
                         const std::filesystem::path& file);

// The key of a control: its type name, ".", its name and, for a member of a control array, "."
// and its index (pass a negative index for a plain control).
std::string ControlStateKey(const std::string& typeName, const std::string& controlName, int index = -1);

// A control's stored state as text, or `currentState` when none is stored.
std::string RestoreControlState(const std::string& section, const std::string& key,
                                const std::string& currentState, const std::filesystem::path& file);
bool SaveControlState(const std::string& section, const std::string& key, const std::string& state,
                      const std::filesystem::path& file);

}  // namespace kel
