/*
 * Tests the INI settings layer through its public calls: string, Boolean and integer reads with
 * defaults, case-insensitive writes that replace keys, section deletion, Windows-1252 storage, and
 * failure handling. Each fixture test gets its own TempDir, so the settings file starts absent.
 * The helpers Write and Contents bypass the settings code to set up or inspect raw bytes. Reads go
 * through an in-memory copy that is refreshed when the file changes, which is why a raw Write
 * before a read is still seen. Window-placement and control-state helpers are checked on top of
 * the same keys.
 */
#include "files/settings.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace kel {
namespace {

using testing::TempDir;

// Fixture that gives each test a private settings file in a fresh scratch folder.
class Settings : public ::testing::Test {
protected:
    // The file does not exist until a test writes it, either with Write or through a settings call
    // that writes.
    std::filesystem::path Ini() const { return dir_ / "kelvandrum.ini"; }
    void Write(const std::string& text) { testing::WriteBytes(Ini(), text); }
    std::string Contents() const { return testing::ReadBytes(Ini()); }

    // Declared last and removed in its destructor, so no settings file outlives the test or leaks
    // into the next one.
    TempDir dir_;
};

// A plain read with a missing file returns the default without creating the file. With the
// write-back flag, the default is stored. The final read passes 9 but gets 6, which proves the
// value reached the file.
TEST_F(Settings, MissingFileOrKeyGivesTheDefaultAndCanWriteItBack) {
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "RecentFilesCount", "6", Ini()), "6");
    EXPECT_FALSE(std::filesystem::exists(Ini()));

    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "RecentFilesCount", "6", Ini(), true), "6");
    EXPECT_EQ(Contents(), "[Kelvandrum.RecentFiles]\nRecentFilesCount=6\n");
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "RecentFilesCount", "9", Ini()), "6");
}

// A key present with nothing after '=' takes the default, and the write-back flag stores it. The
// later read with default "other" then returns the stored "Sample Files".
TEST_F(Settings, AnEmptyValueCountsAsMissing) {
    Write("[Kelvandrum.Data]\nDataFilePath=\n");
    EXPECT_EQ(ReadIniString("Kelvandrum.Data", "DataFilePath", "Sample Files", Ini(), true), "Sample Files");
    EXPECT_EQ(ReadIniString("Kelvandrum.Data", "DataFilePath", "other", Ini()), "Sample Files");
}

// Section and key names are matched ignoring case, and the spaces around the value are dropped
// before it is returned.
TEST_F(Settings, NamesMatchInAnyCaseAndValuesAreTrimmed) {
    Write("[kelvandrum.DATA]\ndatafilepath =   C:\\Plans\\Mine   \n");
    EXPECT_EQ(ReadIniString("Kelvandrum.Data", "DataFilePath", "", Ini()), "C:\\Plans\\Mine");
    // Writing the key in another case replaces it rather than adding a second one.
    ASSERT_TRUE(WriteIniString("KELVANDRUM.data", "DATAFILEPATH", "D:\\Other", Ini()));
    EXPECT_EQ(ReadIniString("Kelvandrum.Data", "DataFilePath", "", Ini()), "D:\\Other");
    EXPECT_EQ(Contents().find("C:\\Plans"), std::string::npos);
}

// Only yes, on, true and 1 are true, in any case and with surrounding blanks trimmed. Every other
// word is false, including y, -1 and yes!.
TEST_F(Settings, BooleanWords) {
    struct Case {
        const char* stored;
        bool value;
    };
    // Each case rewrites the whole file, so each read must see the new bytes rather than a cached
    // copy.
    const Case cases[] = {{"yes", true}, {"Yes", true}, {"ON", true},   {"true", true}, {" True ", true},
                          {"1", true},   {"y", false},  {"no", false},  {"off", false}, {"false", false},
                          {"0", false},  {"-1", false}, {"yes!", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Write(std::string("[Kelvandrum.Disclaimer]\nAcknowledged=") + c.stored + "\n");
        EXPECT_EQ(ReadIniBoolean("Kelvandrum.Disclaimer", "Acknowledged", "false", Ini()), c.value);
    }
    // Missing: the default word.
    Write("");
    // The default is itself a word, parsed by the same rules as a stored value.
    EXPECT_FALSE(ReadIniBoolean("Kelvandrum.Disclaimer", "Acknowledged", "false", Ini()));
    EXPECT_TRUE(ReadIniBoolean("Kelvandrum.Disclaimer", "Acknowledged", "true", Ini()));
}

// Only the leading whole number is used: a fraction is truncated toward zero, and trailing text
// such as px is ignored. No digits, as in abc or a lone '-', gives 0, not the default. Too large a
// value is clamped to 2147483647.
TEST_F(Settings, IntegersAreTheLeadingWholeNumber) {
    struct Case {
        const char* stored;
        int value;
    };
    const Case cases[] = {{"12", 12}, {"12.7", 12}, {"-3", -3}, {"-3.9", -3}, {" 42 ", 42},
                          {"7px", 7}, {"abc", 0},   {"+5", 5},  {"-", 0},     {"99999999999", 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Write(std::string("[App.FormMasterMDI]\nTop=") + c.stored + "\n");
        EXPECT_EQ(ReadIniInteger("App.FormMasterMDI", "Top", 555, Ini()), c.value);
    }
    // Only an empty or missing value falls back to the default of 555 or 444.
    Write("[App.FormMasterMDI]\nTop=\n");
    EXPECT_EQ(ReadIniInteger("App.FormMasterMDI", "Top", 555, Ini()), 555);
    EXPECT_EQ(ReadIniInteger("App.FormMasterMDI", "Left", 444, Ini()), 444);
}

// The section name passed in lower case still matches. Only that section's three keys go, and the
// Data section stays intact.
TEST_F(Settings, DeletingASectionRemovesAllItsKeysOnly) {
    Write(
        "[Kelvandrum.RecentFiles]\nRecentFilesCount=6\nFile1=a.kel\nFile2=b.kel\n[Kelvandrum.Data]"
        "\nDataFilePath=x\n");
    ASSERT_TRUE(DeleteIniSection("kelvandrum.recentfiles", Ini()));
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "File1", "none", Ini()), "none");
    EXPECT_EQ(ReadIniString("Kelvandrum.Data", "DataFilePath", "", Ini()), "x");
    // Deleting a section that is not there still counts as success.
    EXPECT_TRUE(DeleteIniSection("No.Such.Section", Ini()));
}

// Callers pass UTF-8; the file holds one Windows-1252 byte per character, and reading converts
// back, so the same UTF-8 text returns.
TEST_F(Settings, TextIsWindows1252InTheFile) {
    ASSERT_TRUE(WriteIniString("Kelvandrum.RecentFiles", "File1", "Caf\xC3\xA9.kel", Ini()));
    EXPECT_NE(Contents().find("File1=Caf\xE9.kel"), std::string::npos);
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "File1", "", Ini()), "Caf\xC3\xA9.kel");

    std::string error;
    // A character with no Windows-1252 form makes the write fail with a message naming that
    // encoding, and nothing is stored for the key.
    EXPECT_FALSE(WriteIniString("Kelvandrum.RecentFiles", "File2", "\xE6\x97\xA5.kel", Ini(), &error));
    EXPECT_NE(error.find("Windows-1252"), std::string::npos) << error;
    EXPECT_EQ(ReadIniString("Kelvandrum.RecentFiles", "File2", "none", Ini()), "none");

    // A value holding a line break is refused, since written as is it would put a second key line
    // into the file.
    EXPECT_FALSE(WriteIniString("Kelvandrum.RecentFiles", "File2", "a\nFile3=b", Ini(), &error));
}

// Both writes target paths that cannot be written: a missing parent folder and a path that is a
// folder. Both return false, and the existing settings file keeps its exact bytes.
TEST_F(Settings, AFailedWriteKeepsTheOldFile) {
    Write("[Kelvandrum.Data]\nDataFilePath=x\n");
    EXPECT_FALSE(WriteIniString("Kelvandrum.Data", "DataFilePath", "y", dir_ / "missing" / "a.ini"));
    std::filesystem::create_directory(dir_ / "folder.ini");
    EXPECT_FALSE(WriteIniString("Kelvandrum.Data", "DataFilePath", "y", dir_ / "folder.ini"));
    EXPECT_EQ(Contents(), "[Kelvandrum.Data]\nDataFilePath=x\n");
}

// A settings file that grew large must not be read again for every key: the start-up looks up
// dozens of keys.
TEST_F(Settings, TheFileIsReadOnceForManyLookUpsAndAgainOnlyWhenItChanges) {
    // Builds about 2000 junk sections, each with a 40-character value, so the file is large enough
    // that rereading it per key would matter.
    std::string text = "[Kelvandrum.Data]\nDataFilePath=x\n";
    for (int i = 0; i < 2000; ++i) text += "[Junk." + std::to_string(i) + "]\nKey=" + std::string(40, 'z') + "\n";
    Write(text);
    // SettingsFileReads counts loads from disk, so the test checks differences rather than
    // absolute values.
    const long before = SettingsFileReads();
    // 400 lookups, including misses in an absent section, must cost a single file read.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(ReadIniString("Kelvandrum.Data", "DataFilePath", "", Ini()), "x");
        EXPECT_EQ(ReadIniInteger("kelvandrum.FormMasterMDI", "Top", 7, Ini()), 7);
    }
    // Our own writes keep what is in memory: no read follows them.
    ASSERT_TRUE(WriteIniString("Kelvandrum.Data", "DataFilePath", "y", Ini()));
    // The write updates the in-memory copy, so this read sees y without loading the file again.
    EXPECT_EQ(ReadIniString("Kelvandrum.Data", "DataFilePath", "", Ini()), "y");
    // Exactly one read in total: the first lookup's.
    EXPECT_EQ(SettingsFileReads() - before, 1);

    // Another program's change (here a shorter file) is seen.
    Write("[Kelvandrum.Data]\nDataFilePath=zz\n");
    // The raw rewrite is detected, and the new value costs one more read.
    EXPECT_EQ(ReadIniString("Kelvandrum.Data", "DataFilePath", "", Ini()), "zz");
    EXPECT_EQ(SettingsFileReads() - before, 2);
}

// The settings file sits beside the program, named after its file name without extension, in lower
// case with .ini added. A name that has no extension works the same way.
TEST(SettingsFile, IsNamedAfterTheApplicationInLowerCase) {
    EXPECT_EQ(SettingsFilePath("Apps/Kelvandrum/Kelvandrum.EXE"),
              std::filesystem::path("Apps/Kelvandrum/kelvandrum.ini"));
    EXPECT_EQ(SettingsFilePath("Tools/MyCopy"), std::filesystem::path("Tools/mycopy.ini"));
}

// The section name is the application name and the form name joined by a dot.
TEST_F(Settings, WindowPlacementRoundTripsItsNormalBoundsAndState) {
    const std::string section = WindowSettingsSection("Kelvandrum", "FormOutline");
    EXPECT_EQ(section, "Kelvandrum.FormOutline");
    // Saved while maximised: the state and the normal bounds separately.
    ASSERT_TRUE(SaveWindowPlacement(section, 2, WindowPlacement{0, 300, 450, 6000, 8000}, Ini()));
    EXPECT_EQ(Contents(),
              "[Kelvandrum.FormOutline]\nWindowState=2\nTop=300\nLeft=450\nHeight=6000\nWidth=8000\n");

    // A sizable window with a maximise button takes everything stored: state 2 and the saved
    // bounds.
    WindowTraits sizable;
    sizable.sizableBorder = true;
    sizable.hasMaxButton = true;
    const WindowPlacement current{0, 0, 0, 3000, 4000};
    EXPECT_EQ(RestoreWindowPlacement(section, current, sizable, Ini()),
              (WindowPlacement{2, 300, 450, 6000, 8000}));

    // A fixed-size window keeps its size; without a maximise button it keeps its state.
    WindowTraits fixed;
    // Default traits (fixed border, no maximise button) take the stored Top and Left but keep the
    // current 3000 by 4000 size and state 0.
    EXPECT_EQ(RestoreWindowPlacement(section, current, fixed, Ini()),
              (WindowPlacement{0, 300, 450, 3000, 4000}));

    // The main window takes the stored state whatever its buttons.
    WindowTraits main;
    // Even with no buttons set, the main window gets the stored state 2.
    main.isMainWindow = true;
    EXPECT_EQ(RestoreWindowPlacement(section, current, main, Ini()).windowState, 2);
}

// For a child window, the stored Top of -120 is raised to 0 and Left 75 is kept. The stored state
// 1 and the stored size are ignored, so state 0 and 100 by 100 come from the current placement.
TEST_F(Settings, ChildWindowsNeverStartAboveOrLeftOfTheMainWindow) {
    Write("[Kelvandrum.FormDataEntry]\nTop=-120\nLeft=75\nWindowState=1\n");
    WindowTraits child;
    child.isChildWindow = true;
    const WindowPlacement p = RestoreWindowPlacement("Kelvandrum.FormDataEntry",
                                                     WindowPlacement{0, 10, 10, 100, 100}, child, Ini());
    EXPECT_EQ(p, (WindowPlacement{0, 0, 75, 100, 100}));  // no minimise button: state kept
}

// Keys are the control type and name joined by dots, with an optional index appended.
TEST_F(Settings, ControlStateKeys) {
    EXPECT_EQ(ControlStateKey("CheckBox", "Check1"), "CheckBox.Check1");
    EXPECT_EQ(ControlStateKey("OptionButton", "Choice", 2), "OptionButton.Choice.2");
    ASSERT_TRUE(SaveControlState("Kelvandrum.FormProgress", "CheckBox.CheckShowEachHistogram", "1", Ini()));
    // The key is matched ignoring case on restore. A section that was never saved gives the
    // default "0".
    EXPECT_EQ(RestoreControlState("Kelvandrum.FormProgress", "checkbox.checkshoweachhistogram", "0", Ini()),
              "1");
    EXPECT_EQ(RestoreControlState("Kelvandrum.FormSponsor", "CheckBox.Check1", "0", Ini()), "0");
}

}  // namespace
}  // namespace kel
