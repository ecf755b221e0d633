// What the main window decides without a widget: its captions, the unsaved-changes prompt, the
// recent-file list, the ShowHide list with the menu entries it enables, which dropped files it
// takes, how a chosen path becomes the current folder and file name, the progress bar's text, and
// where the Help menu's web pages are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kel {

// ---- Captions -----------------------------------------------------------------------------------

inline const std::string kMainCaption = "Kelvandrum";
std::string MainCaptionUntitled();                              // "Kelvandrum - [Untitled]"
std::string MainCaptionForFile(const std::string& fileName);   // "Kelvandrum - [" name "]"

// The outline window's calculate button: stale results, then results current.
inline const std::string kCalculateCaption = "Calculate The Forecast With Your Specified Numbers";
inline const std::string kSimulateCaption = "Run Monte Carlo Simulation With Your Uncertain Numbers";
// The outline window's caption text once a plan is open, and at its creation.
inline const std::string kOutlineCaption = "Outline";
inline const std::string kOutlineTag = "Outline";

// ---- Settings sections and keys -------------------------------------------------------------------

inline const std::string kDataSection = "Kelvandrum.Data";
inline const std::string kDataFilePathKey = "DataFilePath";
inline const std::string kDisclaimerSection = "Kelvandrum.Disclaimer";
inline const std::string kAcknowledgedKey = "Acknowledged";
inline const std::string kRecentFilesSection = "Kelvandrum.RecentFiles";
inline const std::string kRecentFilesCountKey = "RecentFilesCount";
inline const std::string kWebPagesSection = "Kelvandrum.WebPages";
// In the main window's section: the child windows shown as tabs ("true") or overlapping.
inline const std::string kTabbedViewKey = "TabbedView";

// ---- File messages --------------------------------------------------------------------------------
// A plan that could not be read or written: the path, then the reason when there is one.
std::string PlanReadFailedMessage(const std::string& path, const std::string& reason);
std::string PlanWriteFailedMessage(const std::string& path, const std::string& reason);

// ---- Status bar -----------------------------------------------------------------------------------
// "Last calculation: 1.2 seconds" (what: "calculation" or "simulation"); tenths of a second below
// a minute, then minutes and seconds.
std::string RunTimeStatus(const std::string& what, double seconds);

// ---- The unsaved-changes prompt -------------------------------------------------------------------

// "Do you want to save your changes to the Kelvandrum file \"" name "\"?", the name being
// "Untitled" while the plan has none.
std::string UnsavedChangesPrompt(const std::string& currentFileName);

enum class PromptDecision { Save, Discard, Cancel };
// Yes saves, No goes on without saving, anything else (Cancel, or a box closed) cancels.
PromptDecision DecidePrompt(int answer);

// ---- Paths ----------------------------------------------------------------------------------------

// A chosen or opened path split into the current folder (ending in a separator) and the file
// name. A path without any folder cannot be split: `folder` is then empty and the caller keeps its
// current folder, taking the whole path as the file name.
struct PlanPathParts {
    std::optional<std::string> folder;
    std::string fileName;
};
PlanPathParts SplitPlanPath(const std::string& path);

// The folder and file name joined; a separator is added when the folder (read from a settings
// file that someone edited) does not end in one.
std::string JoinFolderAndName(const std::string& folder, const std::string& fileName);

// A path that begins with a double quote loses its first and last characters.
std::string StripEnclosingQuotes(const std::string& path);

// A drop is taken only for exactly one file whose name ends in ".kel" or ".xml" (a plan exported as
// XML), in any case.
bool AcceptDroppedFiles(const std::vector<std::string>& files);

// ---- The recent-file list -------------------------------------------------------------------------

// The File menu's list of recently used plans, most recent first, as shown entries in menu order.
// Each entry keeps its number (the access key) and its caption; the path is the caption's text
// after its first space.
class RecentFileList {
public:
    struct Entry {
        int number = 0;
        std::string caption;
        std::string Path() const;
    };

    static constexpr int kDefaultCount = 6;
    // However large a count someone writes into the settings file, no more entries than this are
    // read or kept: each one is a menu entry and a read of the settings file at start-up.
    static constexpr int kMaxCount = 99;

    // The settings section: "RecentFilesCount" (default 6, written back when missing) and the keys
    // "File1", "File2", ... up to that count; empty values are skipped, an entry keeps the number of
    // its key, and its caption reads "&" n " " path.
    void Load(const std::filesystem::path& settingsFile);

    // Rewrites the section at exit: "RecentFilesCount" read again, the whole section deleted, the
    // paths of the first RecentFilesCount entries written as "File1", "File2", ..., and the count
    // written back.
    void Save(const std::filesystem::path& settingsFile) const;

    // Walks the entries from the top, giving each the path carried down from above (the first
    // receives `path`) with the caption "&" n ". " path, and carrying its own path on; the walk
    // stops as soon as the carried path is the same file as `path` (SamePlanPath), so a path already in the
    // list moves to the top and the entries below it keep theirs. A path carried past the last entry
    // becomes a new entry ("&" n " " path) while the list is not full, and is dropped otherwise.
    void NewRecentFile(const std::string& path);

    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<std::string> Paths() const;
    int Capacity() const { return capacity_; }
    void SetCapacity(int count);

    static std::string PathOfCaption(const std::string& caption);

private:
    std::vector<Entry> entries_;
    int capacity_ = kDefaultCount;
};

// A plan's path as the recent-file list keeps it: absolute, with "." and ".." and symbolic links
// resolved, so one file reached two ways is listed once.
std::string CanonicalPlanPath(const std::string& path);
bool SamePlanPath(const std::string& a, const std::string& b);

// The number that starts a numbered menu entry: "&1" to "&9" carry their digit as the access key;
// from 10 on the number stands plain, or entry 10 would share the key "1" with entry 1.
std::string MenuNumber(int n);

// The settings value of "RecentFilesCount" as a number: its leading integer, within 0 .. kMaxCount.
int RecentFilesCapacity(const std::string& value);

// ---- The ShowHide list ----------------------------------------------------------------------------

// Which of the main window's print, export and arrangement entries a change of the ShowHide list
// enables. `selected` is for Print Selected, Print Preview and Export Selected; `allVisible` for
// Print All Visible, Export All Visible, Cascade, Minimize All and Restore All; `doNow`, when set,
// for the do-now entries of the Commands menu.
struct ShowHideEnabling {
    bool selected = false;
    bool allVisible = false;
    std::optional<bool> doNow;
    friend bool operator==(const ShowHideEnabling&, const ShowHideEnabling&) = default;
};

// The windows listed in the ShowHide menu, index 0 being the outline window. An entry is listed
// (a visible menu entry) or not (the outline itself, a Monte Carlo window without results); its
// window is shown or hidden. Captions read MenuNumber(n) " Hide " title while the window is shown
// and MenuNumber(n) " Show " title while it is hidden, n numbering the listed entries in menu order.
class ShowHideList {
public:
    struct Entry {
        std::string title;
        bool listed = true;
        bool shown = true;
        std::string caption;
    };

    void Clear() { entries_.clear(); }
    // Appends an entry; its caption is numbered by the listed entries before it.
    int Add(const std::string& title, bool listed, bool shown);
    void SetListed(int index, bool listed);
    // The window of an entry was shown or hidden by other means (the results window's own close
    // box hides it): the entry follows.
    void SetShown(int index, bool shown);

    // A click on an entry: a hidden window is shown, a shown one hidden, and the entry recaptioned.
    // The decision rests on the window's state, not on the words of its caption, so a title that
    // itself holds "Show" or "Hide" does not confuse it.
    ShowHideEnabling Click(int index);
    // "Show &All": every entry, listed or not, is shown and captioned "&" (i + 1) " Hide " title.
    ShowHideEnabling ShowAll();
    // "&Hide All": every listed entry is hidden and captioned "&" n " Show " title, n = 1, 2, ...
    // The outline stays shown, so the do-now entries stay as they are.
    ShowHideEnabling HideAll();
    // From the listed entries whose windows are shown: none disables everything, one enables the
    // selected-window entries, two or more enable the rest too.
    ShowHideEnabling Enabling() const;

    int Count() const { return static_cast<int>(entries_.size()); }
    const Entry& At(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    int NumberOf(int index) const;
    void Recaption(int index, int number);

    std::vector<Entry> entries_;
};

// ---- The progress window's bars -------------------------------------------------------------------

// The bar's text: the fraction as a whole percentage ("#0%"), halves rounded away from zero.
std::string ProgressPercentText(double fraction);
// Width of the fill inside a frame `frameWidth` wide; fractions outside 0 .. 1 are held to it.
int ProgressFillWidth(double fraction, int frameWidth);

// ---- Start-up ---------------------------------------------------------------------------------------

// Tries to create and fill an ordered keyed map with the keys 1 to 10 and their decimal texts, as
// the payout sequence does; false if that fails.
bool ProbeScriptingDictionary();

// ---- Web pages ----------------------------------------------------------------------------------------

// The address of Help page `page` (1 the help page, 2 the sponsorship page, 3 the sponsorship
// payment page, 4 the component download page): key "Page" n of section "Kelvandrum.WebPages", or
// the default. An empty address means the user guide that ships with the program.
std::string WebPageAddress(int page, const std::filesystem::path& settingsFile);
std::string DefaultWebPageAddress(int page);

}  // namespace kel
