// Reading scenario files: what the reader accepts, rejects and assumes, one
// small fixture text per case, each compared as a description of the model.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"

#include <wx/debug.h>
#include "tests/scenario/example_scenario.h"
#include "tests/scenario/ini_test_files.h"

namespace {

// A custom colour set before every read; files that do not give colour2
// must leave it.
const Rgb EARLIER_COLOUR_2{1, 2, 3};

std::string Utf8Of(const wxString& text)
{
    return text.utf8_string();
}

// One line per scene, one per row and one for inputs and custom colours:
//   scene "name" fade=F hold=H widths=a,b,c,d,e
//     From|To|Colour|Blink|Description
// where Colour is cN for a cell " " with the background of cube index N.
// The empty row every grid ends with is checked here and not shown.
std::string Describe(const Scenario& scenario)
{
    std::string text;
    // Holds one scene line or one group of numbers. snprintf cuts what does not fit, line feed
    // included, so scene names in the cases have to stay short. The rows, whose descriptions can
    // run to hundreds of bytes, are joined as strings instead.
    char buffer[160];
    for (const Scene& scene : scenario.scenes) {
        std::snprintf(buffer, sizeof buffer, "scene \"%s\" fade=%d hold=%g widths=%d,%d,%d,%d,%d\n",
                      Utf8Of(scene.name).c_str(), scene.fade, scene.hold, scene.widths[0],
                      scene.widths[1], scene.widths[2], scene.widths[3], scene.widths[4]);
        text += buffer;
        // A scene without rows breaks the rule that each grid ends with an empty row, so it gets a
        // line that no expected text contains.
        if (scene.rows.empty()) {
            text += "  (no empty row at the end)\n";
            continue;
        }
        for (std::size_t r = 0; r < scene.rows.size(); ++r) {
            const SceneRow& row = scene.rows[r];
            const bool last = r + 1 == scene.rows.size();
            // Only the last row may be left out, and only when its cells equal those of a new row
            // and it has no background. An empty row further up is printed and so shows up as a
            // difference.
            if (last && row.cells == SceneRow().cells && !row.background)
                continue;
            // The question mark stays in the text unless the cell passes the check below, so a
            // colour cell of the wrong form cannot match an expected "cN".
            std::string colour = "?" + Utf8Of(row.Text(COLUMN_COLOUR));
            // CubeIndex gives an index for colours between the levels too. Turning the index back
            // into a colour and comparing makes sure that the background is exactly the cube
            // colour and not merely near it.
            if (row.background && row.Text(COLUMN_COLOUR) == " " &&
                CubeColour(CubeIndex(*row.background)) == *row.background)
                colour = "c" + std::to_string(CubeIndex(*row.background));
            text += "  " + Utf8Of(row.Text(COLUMN_FROM)) + "|" + Utf8Of(row.Text(COLUMN_TO)) + "|" +
                    colour + "|" + Utf8Of(row.Text(COLUMN_BLINK)) + "|" +
                    Utf8Of(row.Text(COLUMN_DESCRIPTION)) + "\n";
            // Reached only when the last row was not the empty one, because the check above skips
            // that row.
            if (last)
                text += "  (no empty row at the end)\n";
        }
    }
    std::snprintf(buffer, sizeof buffer, "inputs=%d,%d,%d,%d palette=", scenario.inputFunction[0],
                  scenario.inputFunction[1], scenario.inputFunction[2], scenario.inputFunction[3]);
    text += buffer;
    // Custom colours without a value are left out. The array counts from 0 and the file from 1, so
    // customColours[1] is printed as "2:" and belongs to the key colour2.
    for (int n = 0; n < CUSTOM_COLOUR_COUNT; ++n) {
        if (const auto& colour = scenario.customColours[n]) {
            std::snprintf(buffer, sizeof buffer, "%d:%d,%d,%d ", n + 1, colour->red, colour->green,
                          colour->blue);
            text += buffer;
        }
    }
    return text;
}

Scenario ScenarioBeforeRead()
{
    // A model with leftovers, so that a read which forgets to reset something is caught. Scenes
    // and inputs have to be replaced: the inputs come out as 0,1,2,3 when the file gives none.
    // Custom colour 2 has to survive unless the file sets it.
    Scenario scenario;
    scenario.scenes.resize(3);
    scenario.scenes[0].name = "left over";
    scenario.inputFunction = {-1, -2, -3, 9};
    scenario.customColours[1] = EARLIER_COLOUR_2;
    return scenario;
}

// The widths of From, To, Colour, Blink and Description. These strings are built before main in
// the order they are written here, so they have to stay above the table that joins them.
const std::string DEFAULT_WIDTHS = "widths=40,40,42,40,300";
// Colour 2 is the one set before the read. The blank at the end belongs to the text, as Describe
// writes one after each custom colour.
const std::string NOTHING_ELSE = "inputs=0,1,2,3 palette=2:1,2,3 ";

// The keys have to bring their own line feeds. They are added behind the name, so a name among
// them would be a duplicate.
std::string Scene1(const std::string& keys)
{
    return "[Scene1]\nname=One\n" + keys;
}

// The rows have to be in the form Describe prints, each with two blanks in front and a line feed
// behind. An empty string stands for a scene that holds nothing but its empty last row.
std::string OnlyScene(const std::string& rows)
{
    return "scene \"One\" fade=0 hold=0 " + DEFAULT_WIDTHS + "\n" + rows + NOTHING_ELSE;
}

struct ReaderCase
{
    // Becomes part of the gtest name without any replacement, so it may hold only letters, digits
    // and underscores and must not occur twice.
    const char* name;
    std::string text;
    std::string expected;
};

// Longer than a whole piece of 511 bytes. With the 18 bytes in front of it, 511 - 18 = 493 letters
// are expected to remain.
const std::string LONG_DESCRIPTION(600, 'd');
// "range1=1:1; 0; 0; " takes 18 bytes of the 511 of the line's first piece.
// A letter of two bytes starts at the line's 511th byte.
const std::string CUT_UTF8_DESCRIPTION = "\xC3\xA9" + std::string(490, 'e') + "\xC3\xA9\xC3\xA9";
// The same with a blank before the cut letter, which goes with it.
const std::string CUT_AFTER_BLANK_DESCRIPTION =
    "\xC3\xA9" + std::string(489, 'e') + " \xC3\xA9\xC3\xA9";
// Not UTF-8, and not at the limit: a lone lead byte after a blank.
const std::string LONE_LEAD_BYTE = "\xC3\xA9 \xCF";
// One byte that is not valid UTF-8 makes the whole text count as Windows-1252, also the pair
// before it that would be valid by itself. The bytes C3, A9 and CF become three letters, each
// written here as two bytes of UTF-8.
const std::string LONE_LEAD_BYTE_AS_1252 = "\xC3\x83\xC2\xA9 \xC3\x8F";

// Pairs that are easy to mix up: a number with other characters behind it gives 0 for fade, but a
// column width or to-column keeps its leading digits, so "7x" is 7. Two blanks in columns enclose
// an empty width, which is 0, while a width below 0 or above 10000 gives that column's default. An
// input that is missing, or does not fit 32 bits, gets its number less one, but input4=x gives 0.
// A bad range ends the rows of its scene and keeps the ones before it.
const ReaderCase READER_CASES[] = {
    {"ExampleOfTwoScenes", EXAMPLE_SCENARIO_TEXT,
     "scene \"Intro\" fade=10 hold=2.5 widths=40,40,42,40,300\n"
     "  1|4|c180||front row\n"
     "  5||c215|3|\n"
     "scene \"Finale\" fade=0 hold=0 widths=40,0,42,40,300\n"
     "  7||c0|14|all dark, fast blink\n"
     "inputs=0,-1,-2,-3 palette=1:255,40,40 2:1,2,3 3:40,83,255 "},

    // Sections.
    {"EmptyFileGivesSceneOne", "",
     "scene \"Scene 1\" fade=0 hold=0 " + DEFAULT_WIDTHS + "\n" + NOTHING_ELSE},
    {"OnlySectionScene3", "[Scene3]\nname=Third\nrange1=2:2; 1; 0\n",
     "scene \"Scene 1\" fade=0 hold=0 " + DEFAULT_WIDTHS + "\n" + "scene \"Third\" fade=0 hold=0 " +
         DEFAULT_WIDTHS + "\n  2||c1||\n" + NOTHING_ELSE},
    {"UnnamedSceneOneKeepsItsValues", "[Scene1]\nfade=7\nrange1=1:1; 0; 0\n",
     "scene \"Scene 1\" fade=7 hold=0 " + DEFAULT_WIDTHS + "\n  1||c0||\n" + NOTHING_ELSE},
    {"UnnamedLaterSceneIsSkipped",
     "[Scene1]\nname=A\n[Scene2]\nfade=3\n[Scene3]\nname=C\n[Scene65]\nname=Too far\n",
     "scene \"A\" fade=0 hold=0 " + DEFAULT_WIDTHS + "\nscene \"C\" fade=0 hold=0 " +
         DEFAULT_WIDTHS + "\n" + NOTHING_ELSE},
    {"SectionNamesIgnoreCaseFirstOfANameCounts", "[scene1]\nNAME=First\n[SCENE1]\nname=Second\n",
     "scene \"First\" fade=0 hold=0 " + DEFAULT_WIDTHS + "\n" + NOTHING_ELSE},
    {"QuotedNameLosesItsQuotesAndBlanks", "[Scene1]\nname = \"Intro\"\n[Scene2]\nname=  Two  \n",
     "scene \"Intro\" fade=0 hold=0 " + DEFAULT_WIDTHS + "\nscene \"Two\" fade=0 hold=0 " +
         DEFAULT_WIDTHS + "\n" + NOTHING_ELSE},
    {"CarriageReturnLineEnds",
     "[Scene1]\r\nname=Intro\r\nfade=10\r\nhold=2.5\r\ncolumns=50 60\r\n"
     "range1=1:4; 180; 2; front row\r\n[Inputs]\r\ninput1=-3\r\n",
     "scene \"Intro\" fade=10 hold=2.5 widths=50,60,42,40,300\n  1|4|c180|2|front row\n"
     "inputs=-3,1,2,3 palette=2:1,2,3 "},
    {"Windows1252AndUtf8Names", "[Scene1]\nname=Caf\xE9\n[Scene2]\nname=Caf\xC3\xA9\n",
     "scene \"Caf\xC3\xA9\" fade=0 hold=0 " + DEFAULT_WIDTHS +
         "\nscene \"Caf\xC3\xA9\" fade=0 "
         "hold=0 " +
         DEFAULT_WIDTHS + "\n" + NOTHING_ELSE},

    // Fade, hold and the columns.
    {"FadeMustBeAWholeNumber", Scene1("fade=12x\nhold=abc\n"), OnlyScene("")},
    {"NumbersWithOtherLetters", Scene1("fade=1\xE9\nhold=\xC3\xA9\n"), OnlyScene("")},
    {"FadeAndHoldAreNeitherLimitedNorRounded", Scene1("fade=-5\nhold=2.26\n"),
     "scene \"One\" fade=-5 hold=2.26 " + DEFAULT_WIDTHS + "\n" + NOTHING_ELSE},
    {"HoldAcceptsAnyReal", Scene1("hold=1e1\n"),
     "scene \"One\" fade=0 hold=10 " + DEFAULT_WIDTHS + "\n" + NOTHING_ELSE},
    {"ToColumnZeroHides", Scene1("to-column=0\n"),
     "scene \"One\" fade=0 hold=0 widths=40,0,42,40,300\n" + NOTHING_ELSE},
    {"ToColumnReadAsLong", Scene1("to-column=0x\nhold=\n"),
     "scene \"One\" fade=0 hold=0 widths=40,0,42,40,300\n" + NOTHING_ELSE},
    {"ToColumnOtherValuesShow", Scene1("to-column=\n"), OnlyScene("")},
    {"ColumnsOfOneWidth", Scene1("columns=50\n"),
     "scene \"One\" fade=0 hold=0 widths=50,40,42,40,300\n" + NOTHING_ELSE},
    {"ColumnsWithTwoSpaces", Scene1("columns=50  60\n"),
     "scene \"One\" fade=0 hold=0 widths=50,0,60,40,300\n" + NOTHING_ELSE},
    {"ColumnsTakeTheLeadingNumber", Scene1("columns=abc 7x 8 9 10 11\n"),
     "scene \"One\" fade=0 hold=0 widths=0,7,8,9,10\n" + NOTHING_ELSE},
    {"ColumnsAfterToColumn", Scene1("to-column=0\ncolumns=40 35\n"),
     "scene \"One\" fade=0 hold=0 widths=40,35,42,40,300\n" + NOTHING_ELSE},
    {"ColumnWidthsNoColumnCanHaveGiveTheDefault",
     Scene1("columns=-100 99999 -1 10000 99999999999999999999\n"),
     "scene \"One\" fade=0 hold=0 widths=40,40,42,10000,300\n" + NOTHING_ELSE},
    {"ColumnWidthsAtTheirLimitsOrWithoutNumber", Scene1("columns=abc -0 +7 0 10001\n"),
     "scene \"One\" fade=0 hold=0 widths=0,0,7,0,300\n" + NOTHING_ELSE},
    {"FadePast32BitsKeepsZero", Scene1("fade=4294967306\n"), OnlyScene("")},

    // Ranges.
    {"RangeAloneIsBoardsWithColourZero", Scene1("range1=1:4\n"), OnlyScene("  1|4|c0||\n")},
    {"BlanksAroundEveryField", Scene1("range1=1 : 8 ; 12 ; 4 ; a; b\n"),
     OnlyScene("  1|8|c12|4|a; b\n")},
    {"NoBlanksAtAll", Scene1("range1=3:9;7;2;x\n"), OnlyScene("  3|9|c7|2|x\n")},
    {"EmptyDescriptionAfterThirdSemicolon", Scene1("range1=1:1; 0; 0;   \n"),
     OnlyScene("  1||c0||\n")},
    {"DescriptionLosesItsBlanks", Scene1("range1=1:1; 0; 0;   far  left \n"),
     OnlyScene("  1||c0||far  left\n")},
    {"SingleBoardAndBlinkZeroLeaveCellsEmpty", Scene1("range1=5:5; 215; 0\n"),
     OnlyScene("  5||c215||\n")},
    {"ToBelowFromEndsTheRows", Scene1("range1=1:1; 0; 0\nrange2=3:1; 5; 0\nrange3=4:4; 0; 0\n"),
     OnlyScene("  1||c0||\n")},
    {"RangeWithoutToIsRejected", Scene1("range1=3; 5; 0\n"), OnlyScene("")},
    {"FromBelowOneEndsTheRows", Scene1("range1=0:0; 5; 0\nrange2=1:1; 0; 0\n"), OnlyScene("")},
    {"NegativeFromEndsTheRows", Scene1("range1=-2:4; 5; 0\n"), OnlyScene("")},
    {"ColourAboveTheCubeEndsTheRows", Scene1("range1=1:1; 215; 0\nrange2=2:2; 216; 0\n"),
     OnlyScene("  1||c215||\n")},
    {"NegativeColourEndsTheRows", Scene1("range1=2:2; -1; 0\n"), OnlyScene("")},
    {"GapInRangeNumbersEndsTheRows", Scene1("range1=1:1; 0; 0\nrange3=3:3; 0; 0\n"),
     OnlyScene("  1||c0||\n")},
    {"EmptyRangeEndsTheRows", Scene1("range1=\nrange2=2:2; 0; 0\n"), OnlyScene("")},
    // Numbers that do not fit 32 bits are unusable, never wrapped.
    {"ToPast32BitsEndsTheRows",
     Scene1("range1=1:1; 0; 0\nrange2=3:99999999999\nrange3=4:4; 0; 0\n"),
     OnlyScene("  1||c0||\n")},
    {"FromPast32BitsEndsTheRows", Scene1("range1=4294967297:4294967297; 0; 0\n"), OnlyScene("")},
    {"ColourPast32BitsEndsTheRows", Scene1("range1=1:1; 4294967296; 0\n"), OnlyScene("")},
    {"BlinkPast32BitsEndsTheRows", Scene1("range1=1:1; 0; 0\nrange2=2:2; 0; 4294967299\n"),
     OnlyScene("  1||c0||\n")},
    {"NegativeNumberPast32BitsEndsTheRows", Scene1("range1=1:1; 0; -2147483649\n"), OnlyScene("")},
    {"NumbersAt32BitLimitsFit",
     Scene1("range1=2147483647:2147483647; 215; 2147483647\nrange2=1:1; 0; -2147483648\n"),
     OnlyScene("  2147483647||c215|2147483647|\n  1||c0||\n")},
    {"NegativeBlinkLeavesCellEmpty", Scene1("range1=2:3; 4; -1\n"), OnlyScene("  2|3|c4||\n")},
    {"RangeLineCutAt511Bytes", Scene1("range1=1:1; 0; 0; " + LONG_DESCRIPTION + "\n"),
     OnlyScene("  1||c0||" + std::string(511 - 18, 'd') + "\n")},
    {"LetterCutAt511BytesIsDropped", Scene1("range1=1:1; 0; 0; " + CUT_UTF8_DESCRIPTION + "\n"),
     OnlyScene("  1||c0||\xC3\xA9" + std::string(490, 'e') + "\n")},
    {"LetterCutAfterABlankGoesWithTheBlank",
     Scene1("range1=1:1; 0; 0; " + CUT_AFTER_BLANK_DESCRIPTION + "\n"),
     OnlyScene("  1||c0||\xC3\xA9" + std::string(489, 'e') + "\n")},
    {"LoneLeadByteBeforeTheLimitIsWindows1252",
     "[Scene1]\nname=" + LONE_LEAD_BYTE + "\nrange1=1:1; 0; 0; " + LONE_LEAD_BYTE + "\n",
     "scene \"" + LONE_LEAD_BYTE_AS_1252 + "\" fade=0 hold=0 " + DEFAULT_WIDTHS + "\n  1||c0||" +
         LONE_LEAD_BYTE_AS_1252 + "\n" + NOTHING_ELSE},
    {"Windows1252DescriptionEndingInHighLetter", Scene1("range1=1:1; 0; 0; caf\xE9\n"),
     OnlyScene("  1||c0||caf\xC3\xA9\n")},

    // Inputs and custom colours.
    {"InputsDefaultToTheirNumberLessOne", "[Inputs]\ninput2=7\ninput4=x\n",
     "scene \"Scene 1\" fade=0 hold=0 " + DEFAULT_WIDTHS + "\ninputs=0,7,2,0 palette=2:1,2,3 "},
    {"CustomColoursNeedThreeNumbersFrom0To255",
     "[Palette]\ncolour1=1 2\ncolour2=5 -6 7\ncolour3=300 256 1\ncolour4= 9 8 7x\n"
     "colour16=0 0 0\ncolour17=1 1 1\n",
     "scene \"Scene 1\" fade=0 hold=0 " + DEFAULT_WIDTHS +
         "\ninputs=0,1,2,3 palette=2:1,2,3 4:9,8,7 16:0,0,0 "},
    {"InputsPast32BitsGetTheirDefault",
     "[Inputs]\ninput1=4294967295\ninput2=-4294967297\ninput3=2147483647\n"
     "input4=-2147483648\n",
     "scene \"Scene 1\" fade=0 hold=0 " + DEFAULT_WIDTHS +
         "\ninputs=0,1,2147483647,-2147483648 palette=2:1,2,3 "},
    {"CustomColourComponentsPastAByteAreIgnored",
     "[Palette]\ncolour1=4294967336 0 0\ncolour3=255 40 99999999999\n"
     "colour4=2147483647 256 300\ncolour5=40 296 83\ncolour6=255 0 255\n",
     "scene \"Scene 1\" fade=0 hold=0 " + DEFAULT_WIDTHS +
         "\ninputs=0,1,2,3 palette=2:1,2,3 6:255,0,255 "},
};

// gtest finds this overload by the type of its argument, so it has to stay in the same namespace
// as ReaderCase. Without it a failure would show the bytes of the struct instead of the name.
void PrintTo(const ReaderCase& readerCase, std::ostream* out)
{
    *out << readerCase.name;
}

// Whatever a file holds, reading it must not trip the toolkit's checks.
class ToolkitAssertsFail
{
public:
    // The handler is one setting for the whole program, so the one in force is kept and put back
    // by the destructor. Objects of this class have to end in the reverse order of their creation.
    ToolkitAssertsFail() : previous(wxSetAssertHandler(&Fail)) { }
    ~ToolkitAssertsFail() { wxSetAssertHandler(previous); }

private:
    // Static because the toolkit takes a plain function pointer, which cannot carry an object.
    static void Fail(const wxString& file, int line, const wxString&, const wxString& condition,
                     const wxString& message)
    {
        // Reports the place of the failed check in the toolkit or program source rather than this
        // line. The failure is not fatal: the test goes on, and its comparison is still made.
        ADD_FAILURE_AT(file.utf8_string().c_str(), line)
            << "toolkit assert: " << condition.utf8_string() << " " << message.utf8_string();
    }

    // The handler that was in force before this object, needed only for putting it back.
    wxAssertHandler_t previous;
};

class ScenarioReaderTest : public ::testing::TestWithParam<ReaderCase>
{
protected:
    // gtest makes a new fixture for each case, so the handler is in place before the test body
    // starts and removed after it ends. The plain tests further down do not use this fixture and
    // run without it.
    ToolkitAssertsFail assertsFail;
};

TEST_P(ScenarioReaderTest, ReadsAsTheFileSays)
{
    Scenario scenario = ScenarioBeforeRead();
    // The outcome is not looked at here; the description of the model has to match. The next test
    // requires success for the same texts read from a file.
    ReadScenarioText(GetParam().text, scenario);
    EXPECT_EQ(GetParam().expected, Describe(scenario));
}

TEST_P(ScenarioReaderTest, ReadsTheSameFromAFile)
{
    TempDirectory directory;
    const std::string path = directory.File("case.cfg");
    WriteTextFile(path, GetParam().text);
    Scenario scenario = ScenarioBeforeRead();
    // A value that no real error would have, so that the check below notices even a success that
    // clears the text.
    std::string error = "untouched";
    ASSERT_TRUE(ReadScenarioFile(path, scenario, &error));
    EXPECT_EQ("untouched", error);
    EXPECT_EQ(GetParam().expected, Describe(scenario));
}

// What was read, saved and read again is what was read the first time: the
// reader hands out nothing that a save would change.
TEST_P(ScenarioReaderTest, SavedAndReadAgainGivesTheSame)
{
    // Both models start from the same leftovers. Otherwise custom colour 2 could differ for a
    // reason that has nothing to do with saving.
    Scenario first = ScenarioBeforeRead();
    ReadScenarioText(GetParam().text, first);
    Scenario second = ScenarioBeforeRead();
    ReadScenarioText(ScenarioText(first), second);
    // Apart from what the format says: hold times are saved with one decimal.
    for (Scene& scene : first.scenes) {
        // Brings the first model to what a save can hold, since the second one went through the
        // file text. A hold of 2.26 is written as 2.3, so 2.3 is what has to be compared.
        char written[64];
        std::snprintf(written, sizeof written, "%.1f", scene.hold);
        scene.hold = std::strtod(written, nullptr);
    }
    // Only what Describe prints is compared, so a new field of the model is not covered until
    // Describe shows it.
    EXPECT_EQ(Describe(first), Describe(second));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioReaderTest, ::testing::ValuesIn(READER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioReaderFileTest, FileThatCannotBeReadChangesNothing)
{
    TempDirectory directory;
    ::mkdir(directory.File("folder.cfg").c_str(), 0755);
    // The reasons are the system's own messages for a path that does not exist and for a directory
    // opened as if it were a file. A system that words them differently fails here.
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        {directory.File("missing.cfg"), "No such file or directory"},
        {directory.File("folder.cfg"), "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Scenario scenario = ScenarioBeforeRead();
        // Taken from the model with its leftovers. A read that cleared the model before finding
        // out that the file is unreadable would lose the three scenes and be noticed.
        const std::string before = Describe(scenario);
        std::string error;
        EXPECT_EQ(ScenarioRead::Unreadable, ReadScenarioFile(c.path, scenario, &error).outcome);
        EXPECT_EQ(c.reason, error);
        EXPECT_EQ(before, Describe(scenario));
    }
}

TEST(ScenarioReaderSectionsTest, TextWithoutScenarioSectionsIsRefusedAndChangesNothing)
{
    // The length has to be given because the text holds zero bytes. Without it the string would
    // end at the first one, after 8 of the 20 bytes.
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20);
    // A scene header counts only with a number from 1 to 64, without a leading zero and without
    // blanks inside the brackets. A lone line end is refused too, although a text of no bytes at
    // all is accepted by the next test.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain text", "Shopping list\nmilk=1\n"},
        {"binary", binary},
        {"line end only", "\n"},
        {"comment only", "# Lumidrop scenario\n"},
        {"settings file", "[Settings]\ncom=/dev/ttyUSB0\n[Session]\nfile=show.cfg\n"},
        {"scene 0", "[Scene0]\nname=Zero\n"},
        {"leading zero", "[Scene01]\nname=One\n"},
        {"blanks inside the brackets", "[ Scene1 ]\nname=One\n"},
        {"header without bracket", "[Scene1\nname=One\n"},
        {"only scenes past the last", "[Scene65]\nname=Far\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario = ScenarioBeforeRead();
        const std::string before = Describe(scenario);
        // The refusal is an outcome of its own, apart from Unreadable: the text could be read but
        // holds no scenario section.
        EXPECT_EQ(ScenarioRead::NotScenario, ReadScenarioText(c.text, scenario).outcome);
        EXPECT_EQ(before, Describe(scenario));

        // The same text goes through the file reader and through JudgeScenarioFile, which takes no
        // model to fill. All three ways have to agree. The model can be used again because the
        // refused read above left it as it was.
        TempDirectory directory;
        const std::string path = directory.File("case.cfg");
        WriteTextFile(path, c.text);
        std::string error = "untouched";
        EXPECT_EQ(ScenarioRead::NotScenario, ReadScenarioFile(path, scenario, &error).outcome);
        // Only a file that cannot be read sets a reason. A caller has to tell this refusal by the
        // outcome, as the error text stays untouched.
        EXPECT_EQ("untouched", error);
        EXPECT_EQ(before, Describe(scenario));
        EXPECT_EQ(ScenarioRead::NotScenario, JudgeScenarioFile(path).outcome);
    }
}

TEST(ScenarioReaderSectionsTest, AnyScenarioSectionOrNothingAtAllIsAScenario)
{
    // The empty text is the only one here without a section. Section names are matched without
    // regard to case, and lines in front of the first header do not spoil the file.
    const std::string sections[] = {"",           "[Scene1]\n",  "[scene64]\nname=Last\n",
                                    "[Inputs]\n", "[PALETTE]\n", "junk\n[Scene7]\n"};
    for (const std::string& text : sections) {
        SCOPED_TRACE(text);
        Scenario scenario = ScenarioBeforeRead();
        const ScenarioReadResult result = ReadScenarioText(text, scenario);
        EXPECT_EQ(ScenarioRead::Read, result.outcome);
        EXPECT_FALSE(result.scenesPastLast);
        // Even "[Inputs]" or "[PALETTE]" alone gives a scene, because scene 1 is filled in when
        // the file has none.
        EXPECT_FALSE(scenario.scenes.empty());
    }
}

TEST(ScenarioReaderSectionsTest, ScenesPastTheLastAreReportedAndLeftOut)
{
    // The header with 23 digits checks that a number too large for an integer still counts as past
    // the last scene. "[Scene065]" does not, because a leading zero makes it no scene section at
    // all.
    const struct
    {
        const char* text;
        bool pastLast;
    } cases[] = {
        {"[Scene1]\nname=A\n[Scene64]\nname=B\n", false},
        {"[Scene1]\nname=A\n[Scene65]\nname=B\n", true},
        {"[Inputs]\n[scene100]\n", true},
        {"[Palette]\n[Scene99999999999999999999999]\nname=Far\n", true},
        {"[Scene1]\nname=A\n[Scene065]\nname=B\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Scenario scenario;
        const ScenarioReadResult result = ReadScenarioText(c.text, scenario);
        // Scenes past the last do not make the read fail. They are only flagged, provided that
        // another section makes the text a scenario.
        EXPECT_EQ(ScenarioRead::Read, result.outcome);
        EXPECT_EQ(c.pastLast, result.scenesPastLast);

        TempDirectory directory;
        const std::string path = directory.File("case.cfg");
        WriteTextFile(path, c.text);
        // The model still holds the scenes of the read above, which does not matter here because
        // only the flag is compared.
        EXPECT_EQ(c.pastLast, ReadScenarioFile(path, scenario).scenesPastLast);
        EXPECT_EQ(c.pastLast, JudgeScenarioFile(path).scenesPastLast);
    }

    // 64 scenes are read; the 65th is not.
    std::string text;
    for (int s = 1; s <= 65; ++s)
        text += "[Scene" + std::to_string(s) + "]\nname=S" + std::to_string(s) + "\n";
    Scenario scenario;
    EXPECT_TRUE(ReadScenarioText(text, scenario).scenesPastLast);
    // Fatal on a mismatch, as back() below needs at least one scene. The last name then shows that
    // it was the 65th that was left out and not an earlier one.
    ASSERT_EQ(64u, scenario.scenes.size());
    EXPECT_EQ("S64", Utf8Of(scenario.scenes.back().name));
    // JudgeScenarioFile has no argument for a reason, so a missing file shows only in the outcome.
    EXPECT_EQ(ScenarioRead::Unreadable, JudgeScenarioFile("/nonexistent/show.cfg").outcome);
}

TEST(ScenarioReaderFileTest, RowsAreNotLimitedTo512)
{
    std::string text = "[Scene1]\nname=Long\n";
    // Numbered without a gap, and each range names the board of its own number, so a row can be
    // recognised by its From cell.
    for (int k = 1; k <= 700; ++k)
        text += "range" + std::to_string(k) + "=" + std::to_string(k) + ":" + std::to_string(k) +
                "; 1; 0\n";
    Scenario scenario;
    ReadScenarioText(text, scenario);
    ASSERT_EQ(1u, scenario.scenes.size());
    // 700 ranges and the empty row at the end. The limit of 512 concerns what is saved, not what
    // is read.
    ASSERT_EQ(701u, scenario.scenes[0].rows.size());
    // The rows count from 0, so index 699 is range700, the last one from the file.
    EXPECT_EQ("700", Utf8Of(scenario.scenes[0].rows[699].Text(COLUMN_FROM)));
}

} // namespace
