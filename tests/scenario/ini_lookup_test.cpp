// Reading values: every case runs against both IniGetString/IniGetLong
// (scanning the file per call) and IniSnapshot (reading it once), which must
// agree on everything.

#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "scenario/ini_file.h"
#include "scenario/ini_snapshot.h"
#include "scenario/ini_syntax.h"
#include "tests/scenario/ini_test_files.h"

namespace {

// Checks what the INI readers return for a section and key, with most expectations held in tables.
// Each LookupCase is written to a file in a fresh directory and run through one TEST_P for the
// per-call function and another for the snapshot, so a single row holds both to the same answer.
// LongCase does the same for numbers, with both readers in one test. The plain tests at the end
// cover what a row cannot express: buffer limits, refused arguments, unreadable files, reloading
// and repeated lookups on one snapshot.
struct LookupCase
{
    // Becomes the test's name through the generator given to INSTANTIATE_TEST_SUITE_P, so it must
    // be unique in the table and made of letters, digits and underscores.
    const char* name;
    // A std::string because two cases hold a NUL byte: they pass the length 14 explicitly, as a
    // plain literal would end at the NUL and lose the line m=2.
    std::string text;
    const char* section;
    const char* key;
    // Tells a key with an empty value from a missing one: for "empty=" it is true with value "",
    // and the caller's default must not appear.
    bool found;
    std::string value;
};

// Longer than one piece of 511 bytes, and defined above the table because objects in one file are
// initialised from top to bottom and the table copies it.
const std::string LONG_X(600, 'x');

// The piece cases are built to the byte. In LongValueCut "k=" takes 2 of the 511 bytes, which
// leaves 509 for the value; the other 91 x form a line without separator. In ContinuationIsALine
// "note=" and 506 letters fill the first piece exactly, so "b=2" is read as a line of its own.
// SeparatorInContinuation leaves "=v" for the second piece, which gives the empty key. Changing
// the length of a key or filler in these rows moves the cut.
const LookupCase LOOKUP_CASES[] = {
    // The sample file.
    {"SectionAndKeyIgnoreCase", INI_EXAMPLE_FILE, "main", "KEY", true, "some value"},
    {"UpperCaseSection", INI_EXAMPLE_FILE, "MAIN", "key", true, "some value"},
    {"EqualsBeforeColon", INI_EXAMPLE_FILE, "Main", "a:b", true, "c"},
    {"ColonWithoutEquals", INI_EXAMPLE_FILE, "Main", "speed", true, "9"},
    {"ColonKeyPartNotAKey", INI_EXAMPLE_FILE, "Main", "a", false, ""},
    {"SemicolonComment", INI_EXAMPLE_FILE, "Main", "hidden", false, ""},
    {"HashComment", INI_EXAMPLE_FILE, "Main", "hidden2", false, ""},
    {"CommentWholeLineAsKey", INI_EXAMPLE_FILE, "Main", ";hidden", false, ""},
    {"EmptyValueIsFound", INI_EXAMPLE_FILE, "Main", "empty", true, ""},
    {"BlanksInBracketsBelongToName", INI_EXAMPLE_FILE, "Spaced", "x", false, ""},
    {"NameWithItsBlanks", INI_EXAMPLE_FILE, " Spaced ", "x", true, "1"},
    {"OnlyFirstSectionOfAName", INI_EXAMPLE_FILE, "Main", "second", false, ""},
    {"SectionEndsAtNextHeader", INI_EXAMPLE_FILE, "Main", "x", false, ""},
    {"MissingSection", INI_EXAMPLE_FILE, "Other", "x", false, ""},
    {"ShorterKeyDoesNotMatch", INI_EXAMPLE_FILE, "Main", "Ke", false, ""},
    {"LongerKeyDoesNotMatch", INI_EXAMPLE_FILE, "Main", "Keys", false, ""},
    {"ShorterSectionDoesNotMatch", INI_EXAMPLE_FILE, "Mai", "Key", false, ""},

    // Quotes.
    {"QuotedValue", "[S]\nk=\"abc\"\n", "S", "k", true, "abc"},
    {"LoneQuoteIsEmpty", "[S]\nk=\"\n", "S", "k", true, ""},
    {"TwoQuotesAreEmpty", "[S]\nk=\"\"\n", "S", "k", true, ""},
    {"OpeningQuoteOnlyStays", "[S]\nk=\"abc\n", "S", "k", true, "\"abc"},
    {"ClosingQuoteOnlyStays", "[S]\nk=abc\"\n", "S", "k", true, "abc\""},
    {"BlanksInsideQuotesStay", "[S]\nk = \" a b \" \n", "S", "k", true, " a b "},

    // Blanks are bytes 1 to 32; the upper half of the byte range is text.
    {"CarriageReturnIsTrailingBlank", "[S]\r\nk = v \r\n", "S", "k", true, "v"},
    {"ControlBytesAreBlanks", "[S]\n\tk\x1f=\x01v\x7f\x02\n", "S", "k", true, "v\x7f"},
    {"HighByteAtEndStays", "[S]\nname=Caf\xE9\n", "S", "name", true, "Caf\xE9"},
    {"NoBreakSpaceIsText", "[S]\nk=\xA0v\xA0\n", "S", "k", true, "\xA0v\xA0"},
    {"HighBytesCompareExactly", "[S]\nK\xC9=1\n", "s", "k\xC9", true, "1"},
    {"OnlyAsciiLettersFold", "[S]\nK\xC9=1\n", "S", "k\xE9", false, ""},

    // Separators and line kinds.
    {"FirstEqualsSplits", "[S]\nurl=http://a=b\n", "S", "url", true, "http://a=b"},
    {"ColonSplitsAtFirst", "[S]\nk : v:w\n", "S", "k", true, "v:w"},
    {"LineWithoutSeparatorSkipped", "[S]\njunk\nk=1\n", "S", "k", true, "1"},
    {"FirstKeyWins", "[S]\nK=1\nk=2\n", "S", "k", true, "1"},
    {"EmptyKey", "[S]\n  = v\n", "S", "", true, "v"},
    {"IndentedHeader", "  \t[S]\nk=1\n", "S", "k", true, "1"},
    {"TextAfterBracketIgnored", "[S] ; note ]\nk=1\n", "S", "k", true, "1"},
    {"NameEndsAtFirstBracket", "[S]x]\nk=1\n", "S", "k", true, "1"},
    {"BracketLineEndsSection", "[S]\n[broken\nk=1\n", "S", "k", false, ""},
    {"BracketLineIsNoHeader", "[broken\n[S]\nk=1\n", "broken", "k", false, ""},
    {"KeysBeforeAnySection", "k=1\n[S]\n", "S", "k", false, ""},
    {"NoFinalLineEnd", "[S]\nk=1", "S", "k", true, "1"},
    {"EmptyFile", "", "S", "k", false, ""},
    {"EmptySectionName", "[]\nk=1\n", "", "k", true, "1"},
    {"NulEndsLineText", std::string("[S]\nk=a\0b\nm=2\n", 14), "S", "k", true, "a"},
    {"LineAfterNulRead", std::string("[S]\nk=a\0b\nm=2\n", 14), "S", "m", true, "2"},

    // Lines are read in pieces of 511 bytes.
    {"LongValueCut", "[S]\nk=" + LONG_X + "\n", "S", "k", true, std::string(509, 'x')},
    {"ContinuationIsALine", "[S]\nnote=" + std::string(506, 'a') + "b=2\n", "S", "b", true, "2"},
    {"ContinuationCanBeAHeader", "[S]\n" + std::string(511, 'z') + "[T]\nk=1\n", "T", "k", true,
     "1"},
    {"ContinuationHeaderEndsSection", "[S]\n" + std::string(511, 'z') + "[T]\nk=1\n", "S", "k",
     false, ""},
    {"LineOfExactly511Bytes", "[S]\np=" + std::string(509, 'q') + "\nk=1\n", "S", "p", true,
     std::string(509, 'q')},
    {"LineAfterExactly511Bytes", "[S]\np=" + std::string(509, 'q') + "\nk=1\n", "S", "k", true,
     "1"},
    {"SeparatorInContinuation", "[S]\n" + std::string(511, 'k') + "=v\n", "S", "", true, "v"},
};

class IniLookupTest : public ::testing::TestWithParam<LookupCase>
{
protected:
    // gtest builds a new fixture for each case, so the fixed name test.ini never meets the file of
    // another case.
    TempDirectory directory;
};

TEST_P(IniLookupTest, IniGetStringFindsValueOrDefault)
{
    const LookupCase& c = GetParam();
    const std::string file = directory.File("test.ini");
    WriteTextFile(file, c.text);

    // Larger than any value in the table, the longest being 509 bytes, so the size limit plays no
    // part here.
    char buffer[1024];
    const int length =
        IniGetString(c.section, c.key, "<default>", buffer, sizeof buffer, file.c_str());
    // No row has the value "<default>", so this text in the buffer can only mean that the key was
    // not found.
    const std::string expected = c.found ? c.value : "<default>";
    EXPECT_EQ(std::string(buffer), expected);
    // The returned length leaves out the terminating NUL: "some value" gives 10.
    EXPECT_EQ(length, static_cast<int>(expected.size()));
}

TEST_P(IniLookupTest, SnapshotAgrees)
{
    const LookupCase& c = GetParam();
    const std::string file = directory.File("test.ini");
    WriteTextFile(file, c.text);

    IniSnapshot snapshot;
    // An empty file must load too, as the EmptyFile case shows: only a file that cannot be read
    // counts as a failure.
    ASSERT_TRUE(snapshot.Load(file));
    // A marker for the out parameter: a failed lookup has to leave it as it was, not clear it.
    std::string value = "<untouched>";
    EXPECT_EQ(snapshot.GetString(c.section, c.key, &value), c.found);
    EXPECT_EQ(value, c.found ? c.value : "<untouched>");
    EXPECT_EQ(snapshot.GetString(c.section, c.key, "<default>"), c.found ? c.value : "<default>");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniLookupTest, ::testing::ValuesIn(LOOKUP_CASES),
                         [](const ::testing::TestParamInfo<LookupCase>& info) {
                             // Without this function gtest would number the cases, and a failure
                             // would show an index instead of the row's name.
                             return std::string(info.param.name);
                         });

struct LongCase
{
    const char* name;
    std::string line; // the key line of k in section S, or "" for none
    // DEFAULT_NUMBER where the key is missing or its value is empty; a value that does not start
    // as a number gives 0 instead.
    long expected;
};

// A number that no case's text spells out, so the default can be told from a parsed result:
// "k=abc" gives 0, "k=" gives 4242.
const long DEFAULT_NUMBER = 4242;

// The last two rows fix how much of the value is read: 62 zeros and a 7 make 63 bytes and give 7,
// while with 63 zeros the 7 is byte 64 and is dropped, which leaves 0. The saturating rows have 20
// digits, more than a 64-bit long can hold.
const LongCase LONG_CASES[] = {
    {"Plain", "k=12", 12},
    {"StopsAtOtherCharacter", "k=12abc", 12},
    {"NoDigitsGiveZero", "k=abc", 0},
    {"BlankBeforeMinus", "k= -7", -7},
    {"BlankInsideQuotes", "k=\" -7\"", -7},
    {"PlusSign", "k=+5", 5},
    {"SignOnly", "k=-", 0},
    {"DoubleSign", "k=--5", 0},
    {"NoHexadecimal", "k=0x1A", 0},
    {"EmptyGivesDefault", "k=", DEFAULT_NUMBER},
    {"EmptyQuotesGiveDefault", "k=\"\"", DEFAULT_NUMBER},
    {"MissingGivesDefault", "", DEFAULT_NUMBER},
    {"MostNegative32Bit", "k=-2147483648", -2147483648L},
    {"MostNegativeLong", "k=" + LongToText(LONG_MIN), LONG_MIN},
    {"TooLargeSaturates", "k=99999999999999999999", LONG_MAX},
    {"TooSmallSaturates", "k=-99999999999999999999", LONG_MIN},
    {"SixtyThreeBytesCount", "k=" + std::string(62, '0') + "7", 7},
    {"SixtyFourthByteIgnored", "k=" + std::string(63, '0') + "7", 0},
};

class IniLongTest : public ::testing::TestWithParam<LongCase>
{
protected:
    TempDirectory directory;
};

TEST_P(IniLongTest, IniGetLongAndSnapshotAgree)
{
    const LongCase& c = GetParam();
    const std::string file = directory.File("test.ini");
    // An empty line field leaves a blank line under [S], so the section exists and only the key is
    // missing.
    WriteTextFile(file, "[S]\n" + c.line + "\n");

    EXPECT_EQ(IniGetLong("S", "k", DEFAULT_NUMBER, file.c_str()), c.expected);
    IniSnapshot snapshot;
    ASSERT_TRUE(snapshot.Load(file));
    EXPECT_EQ(snapshot.GetLong("S", "k", DEFAULT_NUMBER), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniLongTest, ::testing::ValuesIn(LONG_CASES),
                         [](const ::testing::TestParamInfo<LongCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(IniGetStringTest, CutsToBufferSizeAndAlwaysTerminates)
{
    TempDirectory directory;
    const std::string file = directory.File("test.ini");
    WriteTextFile(file, INI_EXAMPLE_FILE);

    char buffer[8];
    // Filled so that a write past the stated size shows: with size 4 the call may touch bytes 0 to
    // 3, "som" and its NUL, and byte 4 must still be '#'.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(IniGetString("Main", "Key", "", buffer, 4, file.c_str()), 3);
    EXPECT_STREQ(buffer, "som");
    EXPECT_EQ(buffer[4], '#');

    // Size 1 has room for the terminator alone, so the text is empty and the length 0.
    EXPECT_EQ(IniGetString("Main", "Key", "", buffer, 1, file.c_str()), 0);
    EXPECT_STREQ(buffer, "");

    // The default is cut the same way.
    EXPECT_EQ(IniGetString("Main", "nothing", "default", buffer, 4, file.c_str()), 3);
    EXPECT_STREQ(buffer, "def");
}

TEST(IniGetStringTest, RefusesMissingBufferSizeOrKey)
{
    TempDirectory directory;
    const std::string file = directory.File("test.ini");
    WriteTextFile(file, INI_EXAMPLE_FILE);

    // Refused calls return 0 without writing, not even the default "d" or a terminator; the one
    // check after the three calls covers them together.
    char buffer[8] = "keep";
    EXPECT_EQ(IniGetString("Main", "Key", "d", buffer, 0, file.c_str()), 0);
    EXPECT_EQ(IniGetString("Main", "Key", "d", buffer, -1, file.c_str()), 0);
    EXPECT_EQ(IniGetString("Main", nullptr, "d", buffer, sizeof buffer, file.c_str()), 0);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(IniGetString("Main", "Key", "d", nullptr, 8, file.c_str()), 0);
}

TEST(IniGetStringTest, UnreadableFileGivesDefault)
{
    TempDirectory directory;
    char buffer[32];
    EXPECT_EQ(IniGetString("Main", "Key", "fallback", buffer, sizeof buffer,
                           directory.File("missing.ini").c_str()),
              8);
    EXPECT_STREQ(buffer, "fallback");
    // A directory opens but cannot be read.
    EXPECT_EQ(IniGetString("Main", "Key", nullptr, buffer, sizeof buffer, directory.Path().c_str()),
              0);
    // A null default counts as empty text, and it is still written: the "fallback" left by the
    // call before is gone.
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(IniGetLong("Main", "Key", -3, directory.File("missing.ini").c_str()), -3);
}

TEST(IniSnapshotTest, UnreadableFileLeavesEmptySnapshot)
{
    TempDirectory directory;
    IniSnapshot snapshot;
    // Filled first so that the failed Load has something to drop; without this, old contents that
    // survived would go unnoticed.
    snapshot.LoadText(INI_EXAMPLE_FILE);
    ASSERT_EQ(snapshot.GetString("Main", "Key", "d"), "some value");

    EXPECT_FALSE(snapshot.Load(directory.File("missing.ini")));
    EXPECT_EQ(snapshot.GetString("Main", "Key", "d"), "d");
    EXPECT_EQ(snapshot.GetLong("Main", "speed", 5), 5);
    EXPECT_FALSE(snapshot.Load(directory.Path()));
}

TEST(IniSnapshotTest, ReloadReplacesEarlierContents)
{
    IniSnapshot snapshot;
    snapshot.LoadText("[A]\nk=1\n");
    snapshot.LoadText("[B]\nk=2\n");
    std::string value;
    // The second LoadText must not add to the first, so section A is gone although B does not
    // replace it by name.
    EXPECT_FALSE(snapshot.GetString("A", "k", &value));
    EXPECT_EQ(snapshot.GetString("B", "k", "d"), "2");
}

// The snapshot indexes one section's keys at a time and tries the key after
// the one found last first; neither may change what a lookup finds.
TEST(IniSnapshotTest, LookupsGoingBackAndForthFindTheFirstLineOfEachKey)
{
    IniSnapshot snapshot;
    // A holds k twice and its name comes back as [a] further down. Lookups in "a" must therefore
    // see k=1 and j=3, but neither K=2, k=5 nor m=6.
    snapshot.LoadText("[A]\nk=1\nK=2\nj=3\n[B]\nk=4\n[a]\nk=5\nm=6\n");
    const IniSnapshot::SectionId a = snapshot.FindSection("a");
    const IniSnapshot::SectionId b = snapshot.FindSection("B");
    ASSERT_NE(a, IniSnapshot::NO_SECTION);
    ASSERT_NE(b, IniSnapshot::NO_SECTION);
    EXPECT_EQ(snapshot.FindSection("C"), IniSnapshot::NO_SECTION);

    struct Lookup
    {
        IniSnapshot::SectionId section;
        const char* key;
        const char* value; // nullptr: missing
    };
    // The order matters: j before k makes a lookup go backwards within A, the visits to B make the
    // snapshot change sections and return, and m exists only under the second [a].
    const Lookup lookups[] = {
        {a, "j", "3"},     {a, "k", "1"}, {a, "j", "3"},
        {b, "k", "4"},     {a, "K", "1"}, {a, "m", nullptr},
        {b, "j", nullptr}, {a, "j", "3"}, {IniSnapshot::NO_SECTION, "k", nullptr},
    };
    for (const Lookup& lookup : lookups) {
        // Set anew in each round, so that a miss cannot pass by showing the value of an earlier
        // hit.
        std::string_view value = "<untouched>";
        const bool found = snapshot.Find(lookup.section, lookup.key, &value);
        EXPECT_EQ(found, lookup.value != nullptr) << lookup.key;
        EXPECT_EQ(value, lookup.value ? lookup.value : "<untouched>") << lookup.key;
    }
}

// Whether the piece limit cut a section's last line depends on the text
// after the section.
TEST(IniSnapshotTest, LastLineOfASectionCutByThePieceLimit)
{
    // "k=" and 509 letters fill the 511 bytes, and "[T]" follows without a line end. The value is
    // thus ended by the limit, not by a newline, yet it is complete up to the next header.
    const std::string text = "[S]\nk=" + std::string(509, 'v') + "[T]\nm=1\n";
    IniSnapshot snapshot;
    snapshot.LoadText(text);
    std::string value;
    bool cut = false;
    ASSERT_TRUE(snapshot.GetString("S", "k", &value, &cut));
    EXPECT_EQ(value, std::string(509, 'v'));
    EXPECT_TRUE(cut);
    std::string direct;
    bool directCut = false;
    // The direct search over the same text must report the cut as well, so the flag does not
    // depend on which reader is used.
    ASSERT_TRUE(FindKeyValue(text, "S", "k", &direct, &directCut));
    EXPECT_TRUE(directCut);
    EXPECT_EQ(snapshot.GetLong("T", "m", -1), 1);
}

// A scenario of 64 scenes of 512 rows is about 33,000 key lines; the
// snapshot answers each of them from one reading of the file.
TEST(IniSnapshotTest, LargeFileAnswersEveryKey)
{
    std::string text;
    const int scenes = 64;
    const int rows = 512;
    for (int scene = 0; scene < scenes; ++scene) {
        text += "[Scene " + std::to_string(scene) + "]\n";
        for (int row = 0; row < rows; ++row)
            text += "row" + std::to_string(row) + "=" + std::to_string(scene * rows + row) + "\n";
    }
    TempDirectory directory;
    const std::string file = directory.File("large.cfg");
    WriteTextFile(file, text);

    IniSnapshot snapshot;
    ASSERT_TRUE(snapshot.Load(file));
    // The names differ in case from those in the file, so each lookup also needs case folding. The
    // values run without repeats from 0 to 63 * 512 + 511 = 32767, so an answer from a wrong row
    // or scene cannot match.
    for (int scene = 0; scene < scenes; ++scene)
        for (int row = 0; row < rows; ++row)
            ASSERT_EQ(
                snapshot.GetLong("SCENE " + std::to_string(scene), "Row" + std::to_string(row), -1),
                scene * rows + row);

    // Spot checks against the per-call reader at both ends of the file.
    EXPECT_EQ(IniGetLong("Scene 0", "row0", -1, file.c_str()), 0);
    // The defaults differ on purpose: if both readers missed the key, -1 and -2 would still not
    // compare equal.
    EXPECT_EQ(IniGetLong("Scene 63", "row511", -1, file.c_str()),
              snapshot.GetLong("Scene 63", "row511", -2));
}

} // namespace
