/*
 * Tests the plan archive format from bytes up to files. It covers the encoding of each value type,
 * decoding and the refusal of malformed or truncated input, the text form, the nesting limit of 20
 * levels, and the Windows-1252 conversion of strings. It also covers conversions between value
 * types, saving and reading files in a scratch folder, and the version checks. kEveryTypeBytes is
 * the expected encoding of EveryType, worked out by hand; the round-trip, trailing-bytes and
 * truncation tests all build on it. TempDir and the testing helpers supply scratch folders and
 * file bytes, and ScriptedHost records the messages shown to the user.
 */
#include "files/archive.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/version.h"
#include "temp_dir.h"

namespace kel {
namespace {

using testing::TempDir;

// Each int is cast to char, so values up to 0xFF give the bytes wanted whatever the signedness of
// char.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// One value of every type, and its encoding worked out byte by byte (little-endian).
ArchiveValue EveryType() {
    // Currency raw values are in ten-thousandths, as the table below spells out: 15000 is 1.5 and
    // -10000 is -1.
    return ArchiveValue::MakeArray({
        ArchiveValue::MakeInteger(-2), ArchiveValue::MakeLong(3), ArchiveValue::MakeSingle(0.5f),
        ArchiveValue::MakeCurrency(Currency::FromRaw(15000)),  // 1.5
        ArchiveValue::MakeDate(Date(1.0)), ArchiveValue::MakeString("Ab"), ArchiveValue::MakeBoolean(true),
        ArchiveValue::MakeCurrency(Currency::FromRaw(-10000)),  // -1
    });
}

// Each entry repeats its type code in two 16-bit fields, which the decoder requires to agree, as
// the "codes disagree" case shows. An array's bound is one less than its element count: eight
// elements give 7.
const std::string kEveryTypeBytes = Bytes({
    0x0C, 0x20, 0, 0, 7,  0, 0,    0,                                      // array 8204, upper bound 7
    2,    0,    0, 0, 2,  0, 0xFE, 0xFF,                                   // Integer -2
    3,    0,    0, 0, 3,  0, 3,    0,    0,    0,                          // Long 3
    4,    0,    0, 0, 4,  0, 0,    0,    0,    0x3F,                       // Single 0.5 = 0x3F000000
    6,    0,    0, 0, 6,  0, 0x98, 0x3A, 0,    0,    0,    0,    0,    0,  // Currency 15000 ten-thousandths
    7,    0,    0, 0, 7,  0, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F,  // Date 1.0
    8,    0,    0, 0, 8,  0, 2,    0,    'A',  'b',                           // String, length 2
    11,   0,    0, 0, 11, 0, 0xFF, 0xFF,                                      // Boolean -1
    6,    0,    0, 0, 6,  0, 0xF0, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // Currency -10000
});

TEST(ArchiveEncoding, WritesEveryTypeAsTheFileLayoutSays) {
    std::string bytes;
    ASSERT_TRUE(EncodeArchive(EveryType(), bytes));
    // Encoding must match the hand-worked bytes exactly, and decoding them must give back an equal
    // tree.
    EXPECT_EQ(bytes, kEveryTypeBytes);

    ArchiveValue back;
    ASSERT_TRUE(DecodeArchive(kEveryTypeBytes, back));
    EXPECT_EQ(back, EveryType());
}

TEST(ArchiveEncoding, IgnoresBytesAfterTheTree) {
    // An older, longer file's tail after the tree is not part of the plan.
    ArchiveValue back;
    // The extra bytes follow a complete tree and are never parsed, so decoding still succeeds and
    // gives the same value.
    ASSERT_TRUE(DecodeArchive(kEveryTypeBytes + Bytes({8, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3}), back));
    EXPECT_EQ(back, EveryType());
}

TEST(ArchiveText, RendersTypeCodesAndGeneralForms) {
    std::string text;
    ASSERT_TRUE(ArchiveToText(ArchiveValue::MakeBoolean(true), text));
    EXPECT_EQ(text, "11|True|");
    ASSERT_TRUE(ArchiveToText(ArchiveValue::MakeString(""), text));
    EXPECT_EQ(text, "8||");
    ASSERT_TRUE(ArchiveToText(EveryType(), text));
    // Each value is written as its code followed by its text, each ending in a bar. The array
    // writes its code and upper bound before its elements; Date 1.0 shows as 12/31/1899 and the
    // Booleans as True.
    EXPECT_EQ(text, "8204|7|2|-2|3|3|4|0.5|6|1.5|7|12/31/1899|8|Ab|11|True|6|-1|");
    ASSERT_TRUE(ArchiveToText(ArchiveValue::MakeArray(), text));
    // An empty array has upper bound -1, which is also what the text shows.
    EXPECT_EQ(text, "8204|-1|");
}

// Arrays nested `levels` deep (the root is level 1), the innermost holding one Integer when
// `scalarInside` is true.
ArchiveValue Nested(int levels, bool scalarInside) {
    ArchiveValue v =
        scalarInside ? ArchiveValue::MakeArray({ArchiveValue::MakeInteger(1)}) : ArchiveValue::MakeArray();
    // Each pass wraps v in one more array, so Nested(3, true) gives an array in an array in an
    // array holding Integer 1.
    for (int i = 1; i < levels; ++i) v = ArchiveValue::MakeArray({v});
    return v;
}

TEST(ArchiveDepth, TwentyLevelsAreTheLimitForWritingReadingAndText) {
    const ArchiveValue deepest = Nested(20, false);  // 20 arrays
    // Twenty arrays with a scalar inside put that scalar on level 21, one past the limit.
    const ArchiveValue tooDeep = Nested(20, true);   // a scalar on level 21
    std::string bytes, text, error;

    ASSERT_TRUE(EncodeArchive(deepest, bytes));
    ArchiveValue back;
    EXPECT_TRUE(DecodeArchive(bytes, back));
    EXPECT_TRUE(ArchiveToText(deepest, text));

    EXPECT_FALSE(EncodeArchive(tooDeep, bytes, &error));
    EXPECT_NE(error.find("20 levels"), std::string::npos) << error;
    // Text rendering enforces the same limit as encoding, not just decoding.
    EXPECT_FALSE(ArchiveToText(tooDeep, text));

    // The same depth written by hand: 20 arrays of one element, then an Integer.
    std::string raw;
    // Each header has upper bound 0, that is one element, so each array holds the next one down.
    for (int i = 0; i < 20; ++i) raw += Bytes({0x0C, 0x20, 0, 0, 0, 0, 0, 0});
    raw += Bytes({2, 0, 0, 0, 2, 0, 1, 0});
    error.clear();
    EXPECT_FALSE(DecodeArchive(raw, back, &error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
}

struct MalformedCase {
    const char* name;
    std::string bytes;
    const char* messagePart;
};

// Each case must fail, name its problem in the error, and leave out as it was, so a failed decode
// never hands back a partial tree.
TEST(ArchiveDecoding, RefusesMalformedData) {
    const MalformedCase cases[] = {
        {"empty input", "", "ends too early"},
        {"unknown type code", Bytes({5, 0, 0, 0, 5, 0, 0, 0, 0, 0}), "unknown type code 5"},
        {"unknown code in an array", Bytes({0x0C, 0x20, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0}),
         "unknown type code 9"},
        {"codes disagree", Bytes({2, 0, 0, 0, 3, 0, 1, 0}), "do not agree"},
        {"upper bound beyond the data", Bytes({0x0C, 0x20, 0, 0, 16, 0, 0, 0, 2, 0, 0, 0, 2, 0, 1, 0}),
         "upper bound of 16"},
        {"huge upper bound", Bytes({0x0C, 0x20, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), "upper bound of 2147483647"},
        {"negative upper bound", Bytes({0x0C, 0x20, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}), "upper bound of -2"},
        {"string longer than the file", Bytes({8, 0, 0, 0, 8, 0, 0xFF, 0xFF, 'A'}), "text of 65535 bytes"},
        {"truncated scalar", Bytes({6, 0, 0, 0, 6, 0, 1, 2, 3}), "ends too early"},
        {"array missing an element", Bytes({0x0C, 0x20, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 1, 0}),
         "upper bound of 1"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveValue out = ArchiveValue::MakeString("unchanged");
        std::string error;
        EXPECT_FALSE(DecodeArchive(c.bytes, out, &error));
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
        EXPECT_EQ(out, ArchiveValue::MakeString("unchanged"));
    }
}

// Every strict prefix, including the empty one, must fail. Because bytes after a tree are ignored,
// this shows that every byte of the tree itself is needed.
TEST(ArchiveDecoding, EveryTruncationOfAValidFileFails) {
    for (std::size_t n = 0; n < kEveryTypeBytes.size(); ++n) {
        ArchiveValue out;
        EXPECT_FALSE(DecodeArchive(kEveryTypeBytes.substr(0, n), out)) << "length " << n;
    }
}

// Strings are UTF-8 in memory: the 10 UTF-8 bytes here become 7 bytes on file, and the stored
// length counts the file bytes.
TEST(ArchiveStrings, AreWindows1252AtTheFileBoundary) {
    // "Café €5": é is 0xE9, € is 0x80 in Windows-1252.
    const ArchiveValue v = ArchiveValue::MakeString(
        "Caf\xC3\xA9 \xE2\x82\xAC"
        "5");
    std::string bytes;
    ASSERT_TRUE(EncodeArchive(v, bytes));
    EXPECT_EQ(bytes, Bytes({8, 0, 0, 0, 8, 0, 7, 0, 'C', 'a', 'f', 0xE9, ' ', 0x80, '5'}));
    ArchiveValue back;
    ASSERT_TRUE(DecodeArchive(bytes, back));
    EXPECT_EQ(back, v);

    // Bytes that Windows-1252 leaves undefined survive a read and a write unchanged.
    const std::string odd = Bytes({8, 0, 0, 0, 8, 0, 5, 0, 0x81, 0x8D, 0x8F, 0x90, 0x9D});
    ASSERT_TRUE(DecodeArchive(odd, back));
    ASSERT_TRUE(EncodeArchive(back, bytes));
    EXPECT_EQ(bytes, odd);
}

TEST(ArchiveStrings, TextThatCannotBeStoredIsRefused) {
    // bytes starts as "before" to show that a refused encode leaves the output untouched, even
    // when the bad string sits inside an array.
    std::string bytes = "before", error;
    // A CJK character has no Windows-1252 byte.
    EXPECT_FALSE(EncodeArchive(ArchiveValue::MakeArray({ArchiveValue::MakeString("Tanaka \xE7\x94\xB0")}),
                               bytes, &error));
    EXPECT_EQ(bytes, "before");
    // The error names the offending code point in U+ form together with the target encoding.
    EXPECT_NE(error.find("U+7530"), std::string::npos) << error;
    EXPECT_NE(error.find("Windows-1252"), std::string::npos) << error;

    // A lone lead byte with nothing after it is rejected as invalid UTF-8.
    EXPECT_FALSE(EncodeArchive(ArchiveValue::MakeString("bad \xC3"), bytes, &error));
    EXPECT_NE(error.find("not valid UTF-8"), std::string::npos) << error;

    // The limit is 65,535 bytes: one more is refused and exactly the limit encodes.
    EXPECT_FALSE(EncodeArchive(ArchiveValue::MakeString(std::string(65536, 'x')), bytes, &error));
    EXPECT_NE(error.find("65,535"), std::string::npos) << error;
    EXPECT_TRUE(EncodeArchive(ArchiveValue::MakeString(std::string(65535, 'x')), bytes));
}

TEST(ArchiveConversions, ConvertBetweenTypesAsOlderRecordsNeed) {
    Integer i = 0;
    EXPECT_TRUE(ArchiveToInteger(ArchiveValue::MakeLong(7), i));
    EXPECT_EQ(i, 7);
    // 40000 does not fit the 16-bit Integer, so the conversion fails instead of wrapping.
    EXPECT_FALSE(ArchiveToInteger(ArchiveValue::MakeLong(40000), i));
    // 2.5 lies halfway and rounds to the even 2.
    EXPECT_TRUE(ArchiveToInteger(ArchiveValue::MakeSingle(2.5f), i));  // half to even
    EXPECT_EQ(i, 2);
    EXPECT_FALSE(ArchiveToInteger(ArchiveValue::MakeString("7"), i));

    std::int32_t n = 0;
    // Zero, read as a count, converts to a Long unchanged.
    EXPECT_TRUE(ArchiveToLong(ArchiveValue::MakeInteger(0), n));  // an absent collection's count
    EXPECT_EQ(n, 0);

    bool b = false;
    // An Integer -1 reads as true; an array cannot become a Boolean.
    EXPECT_TRUE(ArchiveToBoolean(ArchiveValue::MakeInteger(-1), b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(ArchiveToBoolean(ArchiveValue::MakeArray(), b));

    Currency c;
    EXPECT_TRUE(ArchiveToCurrency(ArchiveValue::MakeInteger(-1), c));
    // An Integer -1 becomes the not-entered amount rather than a value of minus one.
    EXPECT_EQ(c, kNotEnteredMoney);
    EXPECT_FALSE(ArchiveToCurrency(ArchiveValue::MakeString("5"), c));

    Date d;
    EXPECT_TRUE(ArchiveToDate(ArchiveValue::MakeDate(Date::FromYmd(1955, 3, 14)), d));
    EXPECT_EQ(d, Date::FromYmd(1955, 3, 14));
    // A Date holding 1e300 is out of range and refused; a Single is not taken as a Date.
    EXPECT_FALSE(ArchiveToDate(ArchiveValue::MakeDate(Date(1e300)), d));
    EXPECT_FALSE(ArchiveToDate(ArchiveValue::MakeSingle(1.0f), d));
}

TEST(ArchiveFile, WriteThenReadGivesTheSameTree) {
    TempDir dir;
    const auto path = dir / "plan.kel";
    ASSERT_TRUE(WriteArchiveFile(EveryType(), path));
    EXPECT_EQ(testing::ReadBytes(path), kEveryTypeBytes);
    ArchiveValue back;
    ASSERT_TRUE(ReadArchiveFile(back, path));
    EXPECT_EQ(back, EveryType());
    // A save that leaves only the target behind shows that any temporary file was renamed or
    // removed.
    EXPECT_EQ(testing::CountEntries(dir.Path()), 1);  // no temporary file left behind
}

TEST(ArchiveFile, SavingASmallerTreeLeavesNoOldTail) {
    TempDir dir;
    const auto path = dir / "plan.kel";
    // The old file is longer than the new encoding, so an exact match proves the old tail is gone.
    testing::WriteBytes(path, std::string(500, 'z'));
    const ArchiveValue small = ArchiveValue::MakeArray({ArchiveValue::MakeLong(0)});
    ASSERT_TRUE(WriteArchiveFile(small, path));
    EXPECT_EQ(testing::ReadBytes(path), Bytes({0x0C, 0x20, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0, 0}));
}

TEST(ArchiveFile, AFailedSaveLeavesTheOldFileIntact) {
    TempDir dir;
    const auto path = dir / "plan.kel";
    const std::string old = "the previous plan";
    testing::WriteBytes(path, old);
    std::string error;

    // A text that cannot be stored: refused before the file is touched.
    EXPECT_FALSE(WriteArchiveFile(ArchiveValue::MakeString("\xE2\x98\x83"), path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testing::ReadBytes(path), old);

    // The target is a folder: nothing replaces it.
    const auto folder = dir / "folder.kel";
    std::filesystem::create_directory(folder);
    error.clear();
    EXPECT_FALSE(WriteArchiveFile(EveryType(), folder, &error));
    EXPECT_FALSE(error.empty());
    // The folder survives as a folder; a failed save does not replace it.
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // The folder does not exist.
    error.clear();
    EXPECT_FALSE(WriteArchiveFile(EveryType(), dir / "missing" / "plan.kel", &error));
    EXPECT_FALSE(error.empty());

    EXPECT_EQ(testing::ReadBytes(path), old);
    // The failed saves added nothing to the folder and left plan.xlsx's neighbour untouched: only
    // the two entries made here remain.
    EXPECT_EQ(testing::CountEntries(dir.Path()), 2);  // plan.kel and folder.kel only
}

TEST(ArchiveFile, ReadingAMissingFileFails) {
    TempDir dir;
    ArchiveValue out;
    std::string error;
    EXPECT_FALSE(ReadArchiveFile(out, dir / "none.kel", &error));
    EXPECT_FALSE(error.empty());
    // Reading a path that is a folder fails as well.
    EXPECT_FALSE(ReadArchiveFile(out, dir.Path(), &error));
}

TEST(ArchiveVersion, ReadableExactlyWhenNotLaterThanTheApplication) {
    struct Case {
        int major, minor, revision;
        bool readable;
    };
    // The running version and any earlier one are readable, while a later revision, minor or major
    // is not; a negative minor counts as earlier.
    const Case cases[] = {
        {2, 0, 62, true},  {2, 0, 61, true}, {2, 0, 63, false}, {2, 1, 0, false},
        {1, 9, 999, true}, {3, 0, 0, false}, {1, 0, 120, true}, {2, -1, 500, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArchiveVersionIsReadable(c.major, c.minor, c.revision), c.readable)
            << c.major << "." << c.minor << "." << c.revision;
    }
}

TEST(ArchiveVersion, FormatLevelsFollowTheReleaseThresholds) {
    struct Case {
        int major, minor, revision, level;
    };
    // The level steps up at the listed releases, holds between them, and stays at 15 from 2.0.54
    // on, later versions included.
    const Case cases[] = {
        {0, 9, 0, 1},   {1, 0, 118, 1}, {1, 0, 119, 2}, {1, 0, 120, 3}, {1, 0, 121, 4}, {1, 5, 0, 4},
        {2, 0, 18, 4},  {2, 0, 19, 5},  {2, 0, 20, 6},  {2, 0, 21, 7},  {2, 0, 30, 7},  {2, 0, 31, 8},
        {2, 0, 35, 8},  {2, 0, 38, 9},  {2, 0, 41, 10}, {2, 0, 42, 11}, {2, 0, 44, 12}, {2, 0, 46, 13},
        {2, 0, 47, 14}, {2, 0, 53, 14}, {2, 0, 54, 15}, {2, 0, 62, 15}, {3, 0, 0, 15},  {2, 1, 0, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArchiveFormatLevel(c.major, c.minor, c.revision), c.level)
            << c.major << "." << c.minor << "." << c.revision;
    }
}

// The shape the version check reads: a root array whose second element is the parameters record,
// beginning with the major, minor and revision Integers.
ArchiveValue ArchiveWithParametersVersion(int major, int minor, int revision) {
    return ArchiveValue::MakeArray({
        ArchiveValue::MakeLong(1),
        ArchiveValue::MakeArray({ArchiveValue::MakeInteger(static_cast<Integer>(major)),
                                 ArchiveValue::MakeInteger(static_cast<Integer>(minor)),
                                 ArchiveValue::MakeInteger(static_cast<Integer>(revision)),
                                 ArchiveValue::MakeString("A plan")}),
    });
}

TEST(CheckArchiveVersion, RefusesALaterVersionWithItsMessage) {
    ScriptedHost host;
    bool hidden = false;
    EXPECT_FALSE(
        CheckArchiveVersion(host, ArchiveWithParametersVersion(2, 1, 0), "plan.kel", [&] { hidden = true; }));
    EXPECT_TRUE(hidden);
    ASSERT_EQ(host.Messages().size(), 1u);
    // The message lines are joined with CRLF and name both the file's version and the program's.
    EXPECT_EQ(host.Messages()[0].text,
              "The file \"plan.kel\" was created with version 2.1.0\r\n"
              "and cannot be read, as your program is earlier version 2.0.62.\r\n"
              "Please go to \"" +
                  std::string(kMakerWebSite) + "\" and upgrade to the latest version");
    EXPECT_EQ(host.Messages()[0].title, "Kelvandrum");
    EXPECT_EQ(host.Messages()[0].buttons, mb::OKOnly);
}

TEST(CheckArchiveVersion, AcceptsTheOwnAndEarlierVersions) {
    ScriptedHost host;
    EXPECT_TRUE(CheckArchiveVersion(host, ArchiveWithParametersVersion(2, 0, 62), "a.kel"));
    EXPECT_TRUE(CheckArchiveVersion(host, ArchiveWithParametersVersion(1, 0, 120), "a.kel"));
    // No parameters record: nothing to test.
    EXPECT_TRUE(CheckArchiveVersion(host, ArchiveValue::MakeArray({ArchiveValue::MakeInteger(0)}), "a.kel"));
    EXPECT_TRUE(host.Messages().empty());
}

TEST(CheckArchiveVersion, AnEmptyOrShapelessArchiveFailsWithoutAMessage) {
    ScriptedHost host;
    // An empty array, a non-array, and an array with no second element all fail without showing
    // anything.
    EXPECT_FALSE(CheckArchiveVersion(host, ArchiveValue::MakeArray(), "a.kel"));
    EXPECT_FALSE(CheckArchiveVersion(host, ArchiveValue::MakeString("x"), "a.kel"));
    EXPECT_FALSE(CheckArchiveVersion(host, ArchiveValue::MakeArray({ArchiveValue::MakeLong(1)}), "a.kel"));
    EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

TEST(ArchiveFile, SavingThroughALinkReplacesTheFileItPointsTo) {
    testing::TempDir dir;
    const auto target = dir / "real.kel";
    const auto link = dir / "link.kel";
    testing::WriteBytes(target, "old");
    std::filesystem::create_symlink(target, link);
    // The save goes through the link to the file it points to.
    ASSERT_TRUE(WriteArchiveFile(ArchiveValue::MakeBoolean(true), link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The link is still a link and the target holds the new encoding of Boolean true, so the save
    // wrote through the link instead of replacing it with a plain file.
    EXPECT_EQ(testing::ReadBytes(target), std::string("\x0B\0\0\0\x0B\0\xFF\xFF", 8));
}

}  // namespace
}  // namespace kel
