// The main window's decisions that need no widget: captions, the prompt, paths, dropped files, the
// recent-file list, the ShowHide list and the progress bar's text.
#include "present/shell_rules.h"

#include <gtest/gtest.h>

#include "core/host.h"
#include "files/settings.h"
#include "files/temp_dir.h"

namespace kel {
namespace {

using testing::TempDir;

TEST(ShellCaptions, MainWindowAndPromptTexts) {
    EXPECT_EQ(kMainCaption, "Kelvandrum");
    EXPECT_EQ(MainCaptionUntitled(), "Kelvandrum - [Untitled]");
    EXPECT_EQ(MainCaptionForFile("couple.kel"), "Kelvandrum - [couple.kel]");
    // An empty file name stands for a plan never saved, so the prompt falls back to the same
    // "Untitled" that the untitled caption shows.
    EXPECT_EQ(UnsavedChangesPrompt(""), "Do you want to save your changes to the Kelvandrum file \"Untitled\"?");
    EXPECT_EQ(UnsavedChangesPrompt("my plan.kel"),
              "Do you want to save your changes to the Kelvandrum file \"my plan.kel\"?");
}

TEST(ShellPrompt, YesSavesNoDiscardsEverythingElseCancels) {
    // Only Yes leads to saving and only No to discarding; Cancel, and any value not listed here,
    // map to Cancel.
    EXPECT_EQ(DecidePrompt(answer::Yes), PromptDecision::Save);
    EXPECT_EQ(DecidePrompt(answer::No), PromptDecision::Discard);
    EXPECT_EQ(DecidePrompt(answer::Cancel), PromptDecision::Cancel);
    // A box closed some other way must not go on as if the user had agreed to lose the changes.
    EXPECT_EQ(DecidePrompt(0), PromptDecision::Cancel);
}

TEST(ShellPaths, SplitIntoFolderAndFileName) {
    struct Case {
        std::string path;
        std::optional<std::string> folder;
        std::string name;
    };
    // The folder keeps its trailing separator, so joining it with the name gives back the whole
    // path. A backslash counts as a separator just as a slash does. Inner double spaces survive. A
    // bare name with no separator has no folder (nullopt), not an empty one.
    const Case cases[] = {
        {"/home/ann/plans/couple.kel", "/home/ann/plans/", "couple.kel"},
        {"/couple.kel", "/", "couple.kel"},
        {"C:\\Plans\\old.kel", "C:\\Plans\\", "old.kel"},
        {"/home/ann/my  plan.kel", "/home/ann/", "my  plan.kel"},
        {"couple.kel", std::nullopt, "couple.kel"},
    };
    for (const Case& c : cases) {
        const PlanPathParts parts = SplitPlanPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.fileName, c.name) << c.path;
    }
    EXPECT_EQ(JoinFolderAndName("/home/ann/", "a.kel"), "/home/ann/a.kel");
    // A separator is added only when the folder does not already end in one, so both calls give
    // the same path.
    EXPECT_EQ(JoinFolderAndName("/home/ann", "a.kel"), "/home/ann/a.kel");
    EXPECT_EQ(StripEnclosingQuotes("\"/tmp/a b.kel\""), "/tmp/a b.kel");
    EXPECT_EQ(StripEnclosingQuotes("/tmp/a.kel"), "/tmp/a.kel");
    // A lone quote is treated as both the opening and the closing quote, leaving an empty string.
    EXPECT_EQ(StripEnclosingQuotes("\""), "");
}

TEST(ShellDrop, OnlyOnePlanFileIsTaken) {
    struct Case {
        std::vector<std::string> files;
        bool accepted;
    };
    // The drop is accepted only if it holds exactly one file ending in .kel or .xml, compared
    // without regard to case. A name with .kel in the middle is refused, and so is an empty drop.
    const Case cases[] = {
        {{"/tmp/a.kel"}, true},
        {{"/tmp/A.KEL"}, true},
        {{"/tmp/a.kel", "/tmp/b.kel"}, false},
        {{"/plans/a.xml"}, true},
        {{"/plans/a.kel", "/plans/b.xml"}, false},
        {{"/tmp/a.kel.txt"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        // The message names the first file, or "(none)" when the list is empty, because front()
        // must not be called on an empty vector.
        EXPECT_EQ(AcceptDroppedFiles(c.files), c.accepted) << (c.files.empty() ? "(none)" : c.files.front());
    }
}

// ---- Recent files ---------------------------------------------------------------------------------

class RecentFiles : public ::testing::Test {
protected:
    std::filesystem::path Ini() const { return dir_ / "kelvandrum.ini"; }
    void Write(const std::string& text) const { testing::WriteBytes(Ini(), text); }
    std::vector<std::string> Captions(const RecentFileList& list) const {
        std::vector<std::string> c;
        for (const auto& e : list.Entries()) c.push_back(e.caption);
        return c;
    }
    // Each test gets a fresh directory, so any test that writes nothing loads from an ini file
    // that does not exist.
    TempDir dir_;
};

TEST_F(RecentFiles, LoadReadsTheListAndWritesTheMissingCountBack) {
    Write("[Kelvandrum.RecentFiles]\nFile1=/p/a.kel\nFile2=\nFile3=/p/c d.kel\n");
    RecentFileList list;
    list.Load(Ini());
    // The empty File2 key is skipped, but File3 keeps its number 3 instead of closing the gap. The
    // loaded captions have no dot after the number. With no RecentFilesCount key, the capacity
    // defaults to 6, and Load writes that 6 back to the file.
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"&1 /p/a.kel", "&3 /p/c d.kel"}));
    EXPECT_EQ(list.Capacity(), 6);
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "RecentFilesCount", "", Ini()), "6");
}

TEST_F(RecentFiles, APathThirdInTheListMovesToTheTop) {
    Write("[Kelvandrum.RecentFiles]\nRecentFilesCount=6\nFile1=/p/a.kel\nFile2=/p/b.kel\nFile3=/p/c.kel\n"
          "File4=/p/d.kel\n");
    RecentFileList list;
    list.Load(Ini());
    // Moving c from third place to the top shifts a and b down one each. All three rewritten
    // entries get the "&n. " form, while d, which did not move, keeps the caption it was loaded
    // with.
    list.NewRecentFile("/p/c.kel");
    // The first two shift down in order, rewritten with ". "; the fourth is left as it was.
    EXPECT_EQ(Captions(list),
              (std::vector<std::string>{"&1. /p/c.kel", "&2. /p/a.kel", "&3. /p/b.kel", "&4 /p/d.kel"}));
}

TEST_F(RecentFiles, AFullListDropsTheOldest) {
    Write("[Kelvandrum.RecentFiles]\nRecentFilesCount=2\nFile1=/p/a.kel\nFile2=/p/b.kel\n");
    RecentFileList list;
    list.Load(Ini());
    list.NewRecentFile("/p/new.kel");
    // With a capacity of 2 the list is full, so the new path takes the top and b, the last entry,
    // falls off.
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"&1. /p/new.kel", "&2. /p/a.kel"}));
}

TEST_F(RecentFiles, AShortListGrowsByOneAndComparesPathsExactly) {
    RecentFileList list;
    list.Load(Ini());
    list.NewRecentFile("/p/a.kel");
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"&1 /p/a.kel"}));
    list.NewRecentFile("/p/A.kel");
    // Paths are compared exactly, so A.kel and a.kel are two entries. When the list only grows,
    // the entry pushed down to second place keeps its caption without a dot.
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"&1. /p/A.kel", "&2 /p/a.kel"}));
    list.NewRecentFile("/p/A.kel");
    // Adding the path that is already first changes neither the order nor any caption.
    EXPECT_EQ(Captions(list), (std::vector<std::string>{"&1. /p/A.kel", "&2 /p/a.kel"}));
}

// One file reached through another folder is still one file.
TEST_F(RecentFiles, OneFileReachedTwoWaysIsListedOnce) {
    std::filesystem::create_directories(dir_ / "plans");
    std::filesystem::create_directories(dir_ / "work");
    const std::string direct = (dir_ / "plans" / "a.kel").string();
    const std::string roundabout = (dir_ / "work" / ".." / "plans" / "a.kel").string();
    RecentFileList list;
    list.Load(Ini());
    list.NewRecentFile(CanonicalPlanPath(direct));
    list.NewRecentFile((dir_ / "b.kel").string());
    // The roundabout path resolves to the same canonical path as the direct one. So this call
    // finds the existing entry and moves it to the top instead of adding a third.
    list.NewRecentFile(CanonicalPlanPath(roundabout));
    ASSERT_EQ(list.Entries().size(), 2U);
    EXPECT_EQ(list.Paths().front(), CanonicalPlanPath(direct));
    EXPECT_EQ(CanonicalPlanPath(roundabout), CanonicalPlanPath(direct));
    EXPECT_EQ(CanonicalPlanPath(roundabout).find(".."), std::string::npos);
    // Comparing alone, without the caller making the path canonical, finds it too.
    list.NewRecentFile(roundabout);
    EXPECT_EQ(list.Entries().size(), 2U);
}

TEST_F(RecentFiles, SaveRewritesTheWholeSection) {
    Write("[Kelvandrum.RecentFiles]\nRecentFilesCount=3\nFile1=/p/a.kel\nFile3=/p/c.kel\nFile9=/p/stale.kel\n");
    RecentFileList list;
    list.Load(Ini());
    // The count of 3 caps the list. Load reads a and c, and File9 lies beyond the count. Adding b
    // gives b, a, c; adding d gives d, b, a, and c drops off.
    list.NewRecentFile("/p/b.kel");
    list.NewRecentFile("/p/d.kel");
    list.Save(Ini());
    // Save rewrites the whole section, so File9 and every slot past the count come back empty.
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "File1", "", Ini()), "/p/d.kel");
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "File2", "", Ini()), "/p/b.kel");
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "File3", "", Ini()), "/p/a.kel");
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "File4", "", Ini()), "");
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "File9", "", Ini()), "");
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "RecentFilesCount", "", Ini()), "3");
}

TEST_F(RecentFiles, OddCountsAreHeldToAUsableRange) {
    EXPECT_EQ(RecentFilesCapacity("4"), 4);
    // Only the whole part of the number counts, so 4.7 becomes 4. Text that is not a number, and
    // negative counts, give 0.
    EXPECT_EQ(RecentFilesCapacity("4.7"), 4);
    EXPECT_EQ(RecentFilesCapacity("abc"), 0);
    EXPECT_EQ(RecentFilesCapacity("-2"), 0);
    // A count someone typed as two billion must not make start-up read two billion keys.
    EXPECT_EQ(RecentFilesCapacity("2000000000"), RecentFileList::kMaxCount);
    // A count of 0 turns the list off: Load reads nothing, and new paths are not kept.
    Write("[Kelvandrum.RecentFiles]\nRecentFilesCount=0\nFile1=/p/a.kel\n");
    RecentFileList list;
    list.Load(Ini());
    EXPECT_TRUE(list.Entries().empty());
    list.NewRecentFile("/p/b.kel");
    EXPECT_TRUE(list.Entries().empty());
}

// ---- ShowHide -------------------------------------------------------------------------------------

// The outline (not listed), five result windows and a Monte Carlo window without results.
ShowHideList ResultList() {
    ShowHideList list;
    // The listed flag comes second and the shown flag third. The outline is shown but not listed;
    // Monte Carlo is neither listed nor shown.
    list.Add("Outline", false, true);
    for (const char* t : {"Combined Yearly Results", "Estate Planning Results", "Savings", "Show Horse Fund", "IRA"}) {
        list.Add(t, true, true);
    }
    list.Add("Monte Carlo Simulation", false, false);
    return list;
}

TEST(ShowHide, CaptionsNumberTheListedEntries) {
    const ShowHideList list = ResultList();
    // Each entry's number is one more than the count of listed entries before it. The outline
    // therefore shares &1 with the first result window, and Monte Carlo gets &6 after the five
    // windows. A shown entry reads "Hide", a hidden one "Show".
    EXPECT_EQ(list.At(0).caption, "&1 Hide Outline");
    EXPECT_EQ(list.At(1).caption, "&1 Hide Combined Yearly Results");
    EXPECT_EQ(list.At(5).caption, "&5 Hide IRA");
    EXPECT_EQ(list.At(6).caption, "&6 Show Monte Carlo Simulation");
}

// Entries from 10 on carry no access key: "&10" would share the key "1" with the first entry.
TEST(ShowHide, OnlyTheFirstNineEntriesCarryAnAccessKey) {
    ShowHideList list;
    list.Add("Outline", false, true);
    for (int i = 1; i <= 12; ++i) list.Add("W" + std::to_string(i), true, true);
    EXPECT_EQ(list.At(9).caption, "&9 Hide W9");
    EXPECT_EQ(list.At(10).caption, "10 Hide W10");
    // Clicking toggles the window. Entry 12 is hidden, so its caption changes to Show but still
    // has no access key.
    list.Click(12);
    EXPECT_EQ(list.At(12).caption, "12 Show W12");
    EXPECT_EQ(MenuNumber(1), "&1");
    EXPECT_EQ(MenuNumber(16), "16");
}

TEST(ShowHide, HidingWindowsOneByOneDisablesWhatNeedsThem) {
    ShowHideList list = ResultList();
    // Hiding one window leaves the first two flags on. Click returns no value in the third flag,
    // while ShowAll does.
    EXPECT_EQ(list.Click(1), (ShowHideEnabling{true, true, std::nullopt}));
    EXPECT_EQ(list.At(1).caption, "&1 Show Combined Yearly Results");
    list.Click(2);
    // A title holding "Show" is hidden like any other.
    list.Click(4);
    EXPECT_EQ(list.At(4).caption, "&4 Show Show Horse Fund");
    EXPECT_FALSE(list.At(4).shown);
    // After windows 1, 2, 4 and 3 are hidden, only IRA is still shown, and the second flag turns
    // off.
    EXPECT_EQ(list.Click(3), (ShowHideEnabling{true, false, std::nullopt}));
    EXPECT_EQ(list.Click(5), (ShowHideEnabling{false, false, std::nullopt}));
    // Hiding IRA, the last shown window, turns the first flag off too. Showing it again brings
    // back only the first flag.
    EXPECT_EQ(list.Click(5), (ShowHideEnabling{true, false, std::nullopt}));
    EXPECT_EQ(list.At(5).caption, "&5 Hide IRA");
}

TEST(ShowHide, MonteCarloEntryListedLaterKeepsItsNumber) {
    ShowHideList list = ResultList();
    list.SetListed(6, true);
    // Monte Carlo starts hidden, so one click shows it. Its caption reads Hide and keeps the &6 it
    // had while unlisted.
    list.Click(6);
    EXPECT_EQ(list.At(6).caption, "&6 Hide Monte Carlo Simulation");
}

TEST(ShowHide, ShowAllAndHideAll) {
    ShowHideList list = ResultList();
    list.Click(2);
    // ShowAll shows every entry and returns all three flags set.
    EXPECT_EQ(list.ShowAll(), (ShowHideEnabling{true, true, true}));
    // Show All numbers every entry by its place, the unlisted outline included.
    EXPECT_EQ(list.At(0).caption, "&1 Hide Outline");
    EXPECT_EQ(list.At(2).caption, "&3 Hide Estate Planning Results");
    EXPECT_EQ(list.At(6).caption, "&7 Hide Monte Carlo Simulation");
    EXPECT_TRUE(list.At(6).shown);

    EXPECT_EQ(list.HideAll(), (ShowHideEnabling{false, false, std::nullopt}));
    // After HideAll the listed entries are numbered by listed count again, not by place.
    EXPECT_EQ(list.At(1).caption, "&1 Show Combined Yearly Results");
    EXPECT_EQ(list.At(5).caption, "&5 Show IRA");
    // Entries that are not listed keep their windows: the outline stays on screen.
    EXPECT_TRUE(list.At(0).shown);
    // Enabling works the flags out from the current state, so it agrees with what HideAll
    // returned.
    EXPECT_EQ(list.Enabling(), (ShowHideEnabling{false, false, std::nullopt}));
}

// ---- Progress bar, probe, web pages ----------------------------------------------------------------

TEST(ProgressBarText, WholePercentagesAndFillWidths) {
    EXPECT_EQ(ProgressPercentText(0.6), "60%");
    // The share is rounded to a whole percent: 62.5 becomes 63, and 0.4 becomes 0.
    EXPECT_EQ(ProgressPercentText(0.625), "63%");
    EXPECT_EQ(ProgressPercentText(1.0), "100%");
    EXPECT_EQ(ProgressPercentText(0.004), "0%");
    EXPECT_EQ(ProgressFillWidth(0.6, 200), 120);
    // The fraction is clamped to between 0 and 1 before it is multiplied by the width: 1.5 gives
    // the full 200, and -0.5 gives 0.
    EXPECT_EQ(ProgressFillWidth(1.5, 200), 200);
    EXPECT_EQ(ProgressFillWidth(-0.5, 200), 0);
}

TEST(ShellStartUp, TheKeyedMapIsAlwaysThere) { EXPECT_TRUE(ProbeScriptingDictionary()); }

TEST(ShellWebPages, DefaultsAndSettings) {
    TempDir dir;
    const auto ini = dir / "kelvandrum.ini";
    // With no ini file at all, each page falls back to its default: empty for page 1, a fixed
    // address for page 2.
    EXPECT_EQ(WebPageAddress(1, ini), "");
    EXPECT_EQ(WebPageAddress(2, ini), "https://www.kelvandrum.com/kelvandrum/sponsor.htm");
    testing::WriteBytes(ini, "[Kelvandrum.WebPages]\nPage1=https://example.org/help?helpmenu=1\n");
    // A PageN key in the WebPages section overrides the default, query string and all.
    EXPECT_EQ(WebPageAddress(1, ini), "https://example.org/help?helpmenu=1");
}

}  // namespace
// ---- File messages and the status bar ---------------------------------------------------------------

TEST(FileMessages, SayWhichFileAndWhy) {
    EXPECT_EQ(PlanReadFailedMessage("/p/a.kel", "array upper bound of 8 with only 32 bytes left"),
              "Error reading from /p/a.kel\r\n\r\narray upper bound of 8 with only 32 bytes left");
    // An empty reason drops the blank-line separator, leaving only the line that names the file.
    EXPECT_EQ(PlanReadFailedMessage("/p/a.kel", ""), "Error reading from /p/a.kel");
    // A write failure adds a last paragraph saying the plan was not saved.
    EXPECT_EQ(PlanWriteFailedMessage("/p/a.kel", "Permission denied"),
              "Error writing the plan to /p/a.kel\r\n\r\nPermission denied\r\n\r\nThe plan was not saved.");
}

TEST(StatusBar, RunTimesReadInSecondsThenMinutes) {
    EXPECT_EQ(RunTimeStatus("calculation", 0.04), "Last calculation: 0.0 seconds");
    // Times under a minute show one decimal: 1.25 reads 1.2, and 0.04 reads 0.0.
    EXPECT_EQ(RunTimeStatus("calculation", 1.25), "Last calculation: 1.2 seconds");
    EXPECT_EQ(RunTimeStatus("simulation", 59.9), "Last simulation: 59.9 seconds");
    // From a minute on, the time reads in minutes and two-digit seconds, with the fraction
    // dropped: 125.4 s is 2 min 05 s.
    EXPECT_EQ(RunTimeStatus("simulation", 125.4), "Last simulation: 2 min 05 s");
}

}  // namespace kel
