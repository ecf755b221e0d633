/*
 * Holds the shell's window-free rules: caption and message text, plan-path handling, the
 * recent-file menu list kept in the settings file, the numbered Show/Hide menu, progress bar
 * sizes, a start-up probe and web page addresses. RecentFileList keeps captions of the form "&N
 * path" and gets paths back from them; Load reads them from the settings file, NewRecentFile moves
 * or adds a path at the top, and Save writes them back. ShowHideList keeps each entry's listed and
 * shown flags, and after any change it rebuilds that entry's caption from its number among the
 * listed entries.
 */
#include "present/shell_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/host.h"
#include "files/settings.h"

namespace kel {

// ---- Captions -----------------------------------------------------------------------------------

std::string MainCaptionUntitled() { return kMainCaption + " - [Untitled]"; }

std::string MainCaptionForFile(const std::string& fileName) { return kMainCaption + " - [" + fileName + "]"; }

// ---- The unsaved-changes prompt -------------------------------------------------------------------

std::string UnsavedChangesPrompt(const std::string& currentFileName) {
    // An empty name, which means a plan never saved, is shown as "Untitled".
    const std::string name = currentFileName.empty() ? "Untitled" : currentFileName;
    return "Do you want to save your changes to the Kelvandrum file \"" + name + "\"?";
}

PromptDecision DecidePrompt(int answer) {
    if (answer == answer::Yes) return PromptDecision::Save;
    if (answer == answer::No) return PromptDecision::Discard;
    // Any answer other than Yes or No, such as closing the box, cancels.
    return PromptDecision::Cancel;
}

// ---- Paths ----------------------------------------------------------------------------------------

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

PlanPathParts SplitPlanPath(const std::string& path) {
    // Searches from the end, so the last separator of either kind wins.
    const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    // With no separator there is no folder, and the whole string is the name.
    if (last == path.rend()) return PlanPathParts{std::nullopt, path};
    // For "a/b.kel" the '/' is at index 1, giving cut 2: folder "a/", name "b.kel".
    const auto cut = static_cast<std::size_t>(path.rend() - last);  // just after the separator
    return PlanPathParts{path.substr(0, cut), path.substr(cut)};
}

std::string JoinFolderAndName(const std::string& folder, const std::string& fileName) {
    // An empty folder gives the bare name, and a folder that already ends in a separator gets no
    // second one.
    if (folder.empty() || IsSeparator(folder.back())) return folder + fileName;
    return folder + "/" + fileName;
}

std::string StripEnclosingQuotes(const std::string& path) {
    // Only a leading quote triggers stripping; a lone quote becomes empty.
    if (path.empty() || path.front() != '"') return path;
    if (path.size() < 2) return {};
    return path.substr(1, path.size() - 2);
}

bool AcceptDroppedFiles(const std::vector<std::string>& files) {
    // Exactly one file, with the extension compared without regard to case, so "PLAN.KEL" is
    // accepted and two files are not.
    return files.size() == 1 && (EndsWith(Lower(files.front()), ".kel") || EndsWith(Lower(files.front()), ".xml"));
}

// ---- The recent-file list -------------------------------------------------------------------------

std::string RecentFileList::PathOfCaption(const std::string& caption) {
    const auto space = caption.find(' ');
    // Everything after the first space, so a path that itself contains spaces comes back whole; a
    // caption with no space gives an empty path.
    return space == std::string::npos ? std::string() : caption.substr(space + 1);
}

std::string RecentFileList::Entry::Path() const { return PathOfCaption(caption); }

int RecentFilesCapacity(const std::string& value) {
    // Leading spaces and one sign are skipped, then the digits are read until the first non-digit.
    // "abc" gives 0, "-3" gives 0, and large values stop growing at kMaxCount, so they cannot
    // overflow.
    std::size_t i = 0;
    while (i < value.size() && value[i] == ' ') ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        n = std::min<long long>(n * 10 + (value[i] - '0'), RecentFileList::kMaxCount);
    }
    if (negative) return 0;
    return static_cast<int>(n);
}

// Counts outside 0..kMaxCount are pulled to the nearer end.
void RecentFileList::SetCapacity(int count) { capacity_ = std::clamp(count, 0, kMaxCount); }

void RecentFileList::Load(const std::filesystem::path& settingsFile) {
    entries_.clear();
    capacity_ = RecentFilesCapacity(ReadIniString(kRecentFilesSection, kRecentFilesCountKey,
                                                  std::to_string(kDefaultCount), settingsFile, true));
    for (int i = 1; i <= capacity_; ++i) {
        // Empty keys are skipped, but each entry keeps its key's number: File1 and File3 give
        // entries numbered 1 and 3.
        const std::string path = ReadIniString(kRecentFilesSection, "File" + std::to_string(i), "", settingsFile);
        if (path.empty()) continue;
        entries_.push_back(Entry{i, "&" + std::to_string(i) + " " + path});
    }
}

void RecentFileList::Save(const std::filesystem::path& settingsFile) const {
    // The count is taken from the settings file, not from capacity_, and is written back as the
    // same text after the section is wiped.
    const std::string countText =
        ReadIniString(kRecentFilesSection, kRecentFilesCountKey, std::to_string(kDefaultCount), settingsFile);
    const int count = RecentFilesCapacity(countText);
    // The section is deleted first, so keys beyond the new list do not survive; the entries are
    // renumbered File1, File2 and so on without gaps.
    DeleteIniSection(kRecentFilesSection, settingsFile);
    int written = 0;
    for (const Entry& e : entries_) {
        if (written >= count) break;
        ++written;
        WriteIniString(kRecentFilesSection, "File" + std::to_string(written), e.Path(), settingsFile);
    }
    WriteIniString(kRecentFilesSection, kRecentFilesCountKey, countText, settingsFile);
}

void RecentFileList::NewRecentFile(const std::string& path) {
    std::string carried = path;
    // Each entry takes the path carried from the one above, and the new path goes in at the top.
    // The shift stops at the entry that held the same path, so a reopened file moves to the top
    // without appearing twice.
    for (Entry& e : entries_) {
        const std::string held = e.Path();
        e.caption = "&" + std::to_string(e.number) + ". " + carried;
        carried = held;
        if (SamePlanPath(carried, path)) return;
    }
    // The path was not in the list; a full list has dropped its last path.
    if (static_cast<int>(entries_.size()) >= capacity_) return;
    // Numbers continue from the last entry, so gaps left by Load stay in place.
    const int number = entries_.empty() ? 1 : entries_.back().number + 1;
    entries_.push_back(Entry{number, "&" + std::to_string(number) + " " + carried});
}

std::vector<std::string> RecentFileList::Paths() const {
    std::vector<std::string> paths;
    for (const Entry& e : entries_) paths.push_back(e.Path());
    return paths;
}

std::string CanonicalPlanPath(const std::string& path) {
    // An empty path is returned as it is, with no filesystem call.
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    // If the absolute path cannot be formed, the original string is used for comparison.
    if (ec) return path;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    // weakly_canonical resolves what exists. If it fails, the absolute path with "." and ".."
    // removed lexically is used instead.
    return ec ? absolute.lexically_normal().string() : canonical.string();
}

bool SamePlanPath(const std::string& a, const std::string& b) {
    // The plain string match comes first and skips the filesystem calls.
    return a == b || CanonicalPlanPath(a) == CanonicalPlanPath(b);
}

std::string PlanReadFailedMessage(const std::string& path, const std::string& reason) {
    std::string text = "Error reading from " + path;
    // The reason, if any, follows after a blank line, with CRLF line breaks.
    if (!reason.empty()) text += "\r\n\r\n" + reason;
    return text;
}

std::string PlanWriteFailedMessage(const std::string& path, const std::string& reason) {
    std::string text = "Error writing the plan to " + path;
    // Without a reason the sentence ends right after the path. With one, the reason sits between
    // blank lines before the closing sentence.
    text += reason.empty() ? std::string(". The plan was not saved.") : "\r\n\r\n" + reason + "\r\n\r\nThe plan was not saved.";
    return text;
}

std::string RunTimeStatus(const std::string& what, double seconds) {
    // NaN, infinity and negative times are shown as 0.0 seconds.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    char buffer[64];
    // Below 59.95 one decimal is shown. The threshold keeps 59.96 from printing as "60.0 seconds",
    // since that already gives "1 min 00 s"; 125.4 gives "2 min 05 s".
    if (seconds < 59.95) {
        std::snprintf(buffer, sizeof buffer, "%.1f seconds", seconds);
    } else {
        const long whole = std::lround(seconds);
        std::snprintf(buffer, sizeof buffer, "%ld min %02ld s", whole / 60, whole % 60);
    }
    return "Last " + what + ": " + buffer;
}

// Only 1 to 9 get the access-key ampersand, so 10 shows as "10".
std::string MenuNumber(int n) { return (n >= 1 && n <= 9 ? "&" : "") + std::to_string(n); }

// ---- The ShowHide list ----------------------------------------------------------------------------

int ShowHideList::NumberOf(int index) const {
    // The number counts the listed entries before this one, so entries that are not listed leave
    // no gaps: with entry 1 unlisted, entry 2 is numbered 2.
    int listedBefore = 0;
    for (int i = 0; i < index; ++i) {
        if (entries_[static_cast<std::size_t>(i)].listed) ++listedBefore;
    }
    return listedBefore + 1;
}

void ShowHideList::Recaption(int index, int number) {
    Entry& e = entries_.at(static_cast<std::size_t>(index));
    // The caption names the action a click would take, "Hide" when the entry is shown.
    e.caption = MenuNumber(number) + (e.shown ? " Hide " : " Show ") + e.title;
}

int ShowHideList::Add(const std::string& title, bool listed, bool shown) {
    entries_.push_back(Entry{title, listed, shown, {}});
    const int index = Count() - 1;
    Recaption(index, NumberOf(index));
    return index;
}

// The caption and the other entries' numbers are not rebuilt here.
void ShowHideList::SetListed(int index, bool listed) { entries_.at(static_cast<std::size_t>(index)).listed = listed; }

void ShowHideList::SetShown(int index, bool shown) {
    entries_.at(static_cast<std::size_t>(index)).shown = shown;
    Recaption(index, NumberOf(index));
}

ShowHideEnabling ShowHideList::Click(int index) {
    Entry& e = entries_.at(static_cast<std::size_t>(index));
    e.shown = !e.shown;
    Recaption(index, NumberOf(index));
    return Enabling();
}

ShowHideEnabling ShowHideList::ShowAll() {
    for (int i = 0; i < Count(); ++i) {
        entries_[static_cast<std::size_t>(i)].shown = true;
        // Numbered by position, listed or not, since every entry is made shown.
        Recaption(i, i + 1);
    }
    return ShowHideEnabling{true, true, true};
}

ShowHideEnabling ShowHideList::HideAll() {
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        Entry& e = entries_[static_cast<std::size_t>(i)];
        // Unlisted entries keep their shown flag and caption, and the listed ones are numbered 1,
        // 2, ... in order.
        if (!e.listed) continue;
        e.shown = false;
        Recaption(i, ++n);
    }
    // Both flags are false, since nothing listed stays shown.
    return ShowHideEnabling{false, false, std::nullopt};
}

ShowHideEnabling ShowHideList::Enabling() const {
    const auto shown = std::count_if(entries_.begin(), entries_.end(),
                                     [](const Entry& e) { return e.listed && e.shown; });
    // Counts only entries that are both listed and shown: the first flag needs one such entry, the
    // second needs two.
    return ShowHideEnabling{shown >= 1, shown >= 2, std::nullopt};
}

// ---- The progress window's bars -------------------------------------------------------------------

std::string ProgressPercentText(double fraction) {
    if (!std::isfinite(fraction)) fraction = 0;
    // Not clamped, so 1.5 reads "150%"; a non-finite fraction reads "0%".
    return std::to_string(std::lround(fraction * 100.0)) + "%";
}

int ProgressFillWidth(double fraction, int frameWidth) {
    if (!std::isfinite(fraction)) fraction = 0;
    // Clamped so the bar never overruns its frame: 0.5 of 200 pixels fills 100.
    fraction = std::clamp(fraction, 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * frameWidth));
}

// ---- Start-up ---------------------------------------------------------------------------------------

bool ProbeScriptingDictionary() {
    try {
        std::map<int, std::string> dictionary;
        // Ten keys are inserted and then checked by size and by the last value. Any exception,
        // including one from at(), reports failure.
        for (int key = 1; key <= 10; ++key) dictionary.emplace(key, std::to_string(key));
        return dictionary.size() == 10 && dictionary.at(10) == "10";
    } catch (...) {
        return false;
    }
}

// ---- Web pages ----------------------------------------------------------------------------------------

std::string DefaultWebPageAddress(int page) {
    switch (page) {
        // Only pages 2 and 3 have built-in addresses; every other page number gets an empty
        // default.
        case 2:
            return "https://www.kelvandrum.com/kelvandrum/sponsor.htm";
        case 3:
            return "https://www.kelvandrum.com/kelvandrum/sponsor-payment.htm";
        default:
            // The help page and the component page are the guide that ships with the program, so
            // the Help menu works without a network.
            return {};
    }
}

std::string WebPageAddress(int page, const std::filesystem::path& settingsFile) {
    // A PageN key in the settings file overrides the built-in address, and the built-in one is
    // used when the key is missing.
    return ReadIniString(kWebPagesSection, "Page" + std::to_string(page), DefaultWebPageAddress(page), settingsFile);
}

}  // namespace kel
