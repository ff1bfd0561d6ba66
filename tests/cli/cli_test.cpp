// The built lumidrop-cli driven as a person or a script drives it: its
// output and exit status, and the bytes it lists against what the core's
// transmission puts on a recorded pseudo-terminal.
#include "board/board_recorders.h"
#include "cli/cli_fixture.h"
#include "link/link.h"
#include "scenario/scenario_reader.h"

#include "lumidrop_version.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One of each problem check names, in line order, and the lines it gives.
std::string ProblemFile()
{
    // The numbers at the right are the file's line numbers, and the expected findings quote them.
    // A line added or removed here shifts every finding below it, the last one at 546 included.
    std::string text =
        "# Lumidrop scenario\n"        // 1
        "stray=1\n"                    // 2
        "[Scene1]\n"                   // 3
        "name=Problems\n"              // 4
        "fade=300\n"                   // 5
        "hold=130\n"                   // 6
        "hold=2\n"                     // 7
        "colour=1\n"                   // 8
        "range1=1:4; 0; 20\n"          // 9
        "range2=2:2; 0; 245\n"         // 10
        "range3=129:129; 0; 0\n"       // 11
        "range4=3:1; 0; 0\n"           // 12
        "range5=5:5; 0; 0\n"           // 13
        "range6=6:6; 0; 0\n"           // 14
        "[Scene2]\n"                   // 15
        "name=Off the cube\n"          // 16
        "range1=1:1; 216; 0\n"         // 17
        "[Scene3]\n"                   // 18
        "name=Gap\n"                   // 19
        "range1=1:1; 0; 0\n"           // 20
        "range3=3:3; 0; 0\n"           // 21
        "[Scene1]\n"                   // 22
        "name=Again\n"                 // 23
        "[Scene65]\n"                  // 24
        "name=Late\n"                  // 25
        "[Notes]\n"                    // 26
        "[Scene4]\n"                   // 27
        "fade=3\n"                     // 28
        "[Scene5]\n"                   // 29
        "name=Huge\n"                  // 30
        "range1=1:99999999999; 0; 0\n" // 31
        "[Scene6]\n"                   // 32
        "name=Long\n";                 // 33
    for (int k = 1; k <= 513; ++k)     // lines 34 to 546
        text += "range" + std::to_string(k) + "=1:1; 0; 0\n";
    return text;
}

const char* const PROBLEM_LINES[] = {
    ":2: stray: outside any section: ignored",
    ":5: [Scene1] fade: fade 300 outside 0 to 216: the boards receive 44",
    ":6: [Scene1] hold: hold 130 s outside 0 to 120 s: the boards receive the hold byte 4",
    ":7: [Scene1] hold: duplicate key: the one at line 6 is read, this one is ignored",
    ":8: [Scene1] colour: key the program ignores",
    ":9: [Scene1] range1: blink 20 above 14: the boards receive 20",
    ":10: [Scene1] range2: blink 245 above 14: the boards receive 245 (0xf5), which they take as "
    "a command byte",
    ":11: [Scene1] range3: the select message cannot carry board 129: the boards select board 1",
    ":12: [Scene1] range4: To 1 below From 3: the scene's rows end here, and 2 later ranges are "
    "not read",
    ":17: [Scene2] range1: colour 216 outside the cube 0 to 215: the scene's rows end here",
    ":21: [Scene3] range2: missing: the scene's rows end here, and 1 later range is not read",
    ":22: [Scene1]: duplicate section: the one at line 3 is read, this one is ignored",
    ":24: [Scene65]: scenes past the 64th are not read",
    ":26: [Notes]: section the program ignores",
    ":27: [Scene4] name: no name: the scene is not read",
    ":31: [Scene5] range1: a number does not fit 32 bits: the scene's rows end here",
    ":546: [Scene6] range513: 1 row past the 512th will not be saved",
};

// A file that must give no finding at all, so it uses valid forms of the optional parts: blank
// lines, a row without a description, five column widths, inputs and a colour of the palette. The
// tests of show read the same text, so a change here also changes their expected output.
const char* const CLEAN_FILE =
    "# Lumidrop scenario\n\n[Scene1]\nname=Intro\nfade=10\nhold=2.5\n"
    "to-column=1\ncolumns=40 40 42 40 300\n"
    "range1=1:4; 180; 0; front row\nrange2=5:5; 215; 3\n\n"
    "[Inputs]\ninput1=0\ninput2=-1\ninput3=-2\ninput4=-3\n\n"
    "[Palette]\ncolour1=255 40 40\n";

// The whole output is compared, so a finding too many, one missing or two in another order fails
// the test. Findings belong on standard output, and standard error stays empty even though the
// exit status is 1.
TEST_F(CliTest, CheckListsEveryProblemWithItsLine)
{
    const std::string file = Write("problems.cfg", ProblemFile());
    const Result result = Run("check '" + file + "'");
    std::string expected;
    // The path is printed just as it was given on the command line, directly before the colon that
    // starts the entry.
    for (const char* line : PROBLEM_LINES)
        expected += file + line + "\n";
    EXPECT_EQ(expected, result.out);
    EXPECT_EQ("", result.err);
    EXPECT_EQ(1, result.exitCode);
}

// With --json the output is one object per line, not one array, so every line has to parse by
// itself. A line that is not JSON makes parse throw, which fails the test.
TEST_F(CliTest, CheckAsJsonGivesOneObjectPerProblem)
{
    const std::string file = Write("problems.cfg", ProblemFile());
    const Result result = Run("check --json '" + file + "'");
    EXPECT_EQ(1, result.exitCode);
    std::istringstream lines(result.out);
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(lines, line))
        objects.push_back(nlohmann::json::parse(line));
    // This has to be an ASSERT: the checks below index the list, which may be too short if the
    // count is wrong.
    ASSERT_EQ(std::size(PROBLEM_LINES), objects.size());
    EXPECT_EQ(file, objects[1]["file"]);
    EXPECT_EQ(5, objects[1]["line"]);
    EXPECT_EQ("Scene1", objects[1]["section"]);
    EXPECT_EQ("fade", objects[1]["key"]);
    EXPECT_EQ("fade 300 outside 0 to 216: the boards receive 44", objects[1]["message"]);
}

// The exit status of several files is the worst of theirs.
TEST_F(CliTest, CheckExitStatusOfCleanProblemAndUnusableFiles)
{
    // The paths go into one command line as text, so single quotes keep each of them a single
    // argument.
    const std::string clean = "'" + Write("clean.cfg", CLEAN_FILE) + "'";
    const std::string problem = "'" + Write("problem.cfg", "[Scene1]\nname=A\nfade=999\n") + "'";
    const std::string notScenario = "'" + Write("notes.txt", "[Shopping]\nmilk=2\n") + "'";
    const std::string missing = "'" + dir + "/missing.cfg'";
    const std::string directory = "'" + dir + "'";
    // 0 is a clean file, 1 a file with findings, 2 one that cannot be used. The last case puts the
    // missing file between a problem and a clean one, so a status taken from the first or the last
    // file would give 1 or 0 in place of 2.
    const struct
    {
        std::string files;
        int exitCode;
    } cases[] = {
        {clean, 0},       {clean + " " + clean, 0},
        {problem, 1},     {clean + " " + problem, 1},
        {missing, 2},     {directory, 2},
        {notScenario, 2}, {problem + " " + missing + " " + clean, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.exitCode, Run("check " + c.files).exitCode) << c.files;

    EXPECT_EQ("", Run("check " + clean).out);
    EXPECT_EQ(dir + "/missing.cfg: cannot be read: No such file or directory\n",
              Run("check " + missing).out);
    EXPECT_EQ(dir +
                  "/notes.txt:1: not a scenario: it has none of the sections [Scene1] to "
                  "[Scene64], [Inputs] and [Palette]\n",
              Run("check " + notScenario).out);
}

// What the reader takes from a field whose text is not a number, or from an
// input that goes nowhere: the read is the same, check tells, with exit 1.
TEST_F(CliTest, CheckNamesEveryFieldWhoseTextIsNotTheNumberRead)
{
    // Some lines are here to give no finding: range8 with a plus sign and a description, input4
    // with a known code, and colour3. In columns, two blanks in a row leave the fourth width
    // empty, which is the Blink column's.
    const std::string file = Write("words.cfg",
                                   "# Lumidrop scenario\n"              // 1
                                   "[Scene1]\n"                         // 2
                                   "name=Words\n"                       // 3
                                   "to-column=yes\n"                    // 4
                                   "columns=40 4x 42  40 300\n"         // 5
                                   "range1=1:4; red; 0\n"               // 6
                                   "range2=5:8; 180; fast\n"            // 7
                                   "range3=9:9; 12x; 3\n"               // 8
                                   "range4=10:10; ; 2\n"                // 9
                                   "range5=11:11\n"                     // 10
                                   "range6=12:12x; 5; 0\n"              // 11
                                   "range7=13:13; 180; 3 front row\n"   // 12
                                   "range8=14:14; +180; 3; all right\n" // 13
                                   "[Inputs]\n"                         // 14
                                   "input1=next\n"                      // 15
                                   "input2=5\n"                         // 16
                                   "input3=-7\n"                        // 17
                                   "input4=-3\n"                        // 18
                                   "[Palette]\n"                        // 19
                                   "colour1=255 40 x\n"                 // 20
                                   "colour2=255 40 40 40\n"             // 21
                                   "colour3=1 2 3\n");                  // 22
    const char* const lines[] = {
        ":4: [Scene1] to-column: \"yes\" is not a whole number: read as 0, the To column is "
        "hidden",
        ":5: [Scene1] columns: width \"4x\" of the To column is not a whole number: it is 4",
        ":5: [Scene1] columns: no width of the Blink column: it is 0",
        ":6: [Scene1] range1: colour \"red\" is not a number: the row gets colour 0",
        ":7: [Scene1] range2: blink \"fast\" is not a number: the row gets blink 0",
        ":8: [Scene1] range3: colour \"12x\" is not a number: the row gets colour 12",
        ":8: [Scene1] range3: blink \"3\" is not read after the colour: the row gets blink 0",
        ":9: [Scene1] range4: no colour: the row gets colour 0",
        ":9: [Scene1] range4: blink \"2\" is not read after the colour: the row gets blink 0",
        ":10: [Scene1] range5: no colour: the row gets colour 0",
        ":11: [Scene1] range6: To \"12x\" is not a number: the row gets To 12",
        ":11: [Scene1] range6: colour \"5\" is not read after the To: the row gets colour 0",
        ":12: [Scene1] range7: blink \"3 front row\" is not a number: the row gets blink 3",
        ":15: [Inputs] input1: \"next\" is not a whole number: read as 0, and the input goes to "
        "scene 1",
        ":16: [Inputs] input2: the show has no scene 6 (1 scene): the input does nothing",
        ":17: [Inputs] input3: no input function has the code -7: the input does nothing",
        ":20: [Palette] colour1: \"255 40 x\" is not three numbers 0 to 255 (red green blue): "
        "custom colour 1 keeps its value",
        ":21: [Palette] colour2: \"255 40 40 40\" holds more than three numbers: read as 255 40 "
        "40",
    };
    std::string expected;
    for (const char* line : lines)
        expected += file + line + "\n";
    const Result result = Run("check '" + file + "'");
    EXPECT_EQ(expected, result.out);
    EXPECT_EQ(1, result.exitCode);

    // The reader's behaviour does not change: the rows are what they were.
    const std::string shown = Run("show '" + file + "'").out;
    // The rows bear out what the findings claim. The colours in brackets come from the cube: 12 is
    // 0 * 36 + 2 * 6 + 0, so red and blue are at level 0 and green at level 2, and with 40 + 43
    // per level that is (40,126,40).
    for (const char* row : {"  1      4      0 (40,40,40)          0     \n",
                            "  9      9      12 (40,126,40)        0     \n",
                            "  13     13     180 (255,40,40)       3     \n"})
        EXPECT_NE(std::string::npos, shown.find(row)) << row << "\n" << shown;
}

// Inputs are checked against the scenes the show has, wherever [Inputs]
// stands in the file; the findings stay in file order.
TEST_F(CliTest, CheckTellsInputsThatGoToScenesTheShowDoesNotHave)
{
    const std::string file = Write("inputs.cfg",
                                   "[Inputs]\ninput1=0\ninput2=2\ninput3=3\ninput4=1\n"
                                   "[Scene1]\nname=A\nfade=300\n[Scene2]\n"
                                   "[Scene3]\nname=C\n");
    const Result result = Run("check '" + file + "'");
    EXPECT_EQ(file +
                  ":3: [Inputs] input2: the show has no scene 3 (2 scenes): the input does "
                  "nothing\n" +
                  file +
                  ":4: [Inputs] input3: the show has no scene 4 (2 scenes): the input does "
                  "nothing\n" +
                  file + ":8: [Scene1] fade: fade 300 outside 0 to 216: the boards receive 44\n" +
                  file + ":9: [Scene2] name: no name: the scene is not read\n",
              result.out);
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(0, Run("check '" + Write("clean.cfg", CLEAN_FILE) + "'").exitCode);
}

// The settings file is checked when check is given it: a baud the window
// reads as another speed, with the speed it reads.
TEST_F(CliTest, CheckOfTheSettingsTellsABaudThatIsNeitherZeroNorOne)
{
    // The speed told is the one the reader ends up with, not the one the text seems to mean:
    // "115200" is a number other than 1 and runs at 9600, while "1x" is read as 1 and runs at
    // 115200. A blank after the 1 and a missing baud are both accepted.
    const struct
    {
        const char* settings;
        int exitCode;
        const char* out; // after the file's name
    } cases[] = {
        {"[Settings]\ncom=/dev/ttyUSB0\nbaud=115200\n", 1,
         ":3: [Settings] baud: \"115200\" is neither 0 (9600 baud) nor 1 (115200 baud): the line "
         "runs at 9600 baud\n"},
        {"[Settings]\nbaud=1 \n", 0, ""},
        {"[Settings]\nbaud=1x\n", 1,
         ":2: [Settings] baud: \"1x\" is neither 0 (9600 baud) nor 1 (115200 baud): the line runs "
         "at 115200 baud\n"},
        {"[Settings]\ncom=\nbaud=0\n", 0, ""},
        {"[Settings]\ncom=\n", 0, ""},
    };
    for (const auto& c : cases) {
        const std::string settings = Write("lumidrop.ini", c.settings);
        const Result result = Run("check --config '" + settings + "'");
        EXPECT_EQ(c.exitCode, result.exitCode) << c.settings;
        // With no finding the output must be empty, without even the path, so the path is put in
        // front only when some text is expected.
        EXPECT_EQ(c.out[0] ? settings + c.out : "", result.out) << c.settings;
    }
    // With shows: each file's findings, then the settings'; the worst status.
    const std::string show = Write("show.cfg", "[Scene1]\nname=A\nrange1=1:1; red; 0\n");
    const std::string settings = Write("lumidrop.ini", "[Settings]\nbaud=2\n");
    // The settings are named last on the command line and told last, so the expected text is the
    // show's finding followed by theirs. Both files have a finding, and the status is still 1, as
    // the worst is taken and nothing is added up.
    const Result both = Run("check '" + show + "' --config '" + settings + "'");
    EXPECT_EQ(1, both.exitCode);
    EXPECT_EQ(show +
                  ":3: [Scene1] range1: colour \"red\" is not a number: the row gets colour 0\n" +
                  settings +
                  ":2: [Settings] baud: \"2\" is neither 0 (9600 baud) nor 1 (115200 baud): the "
                  "line runs at 9600 baud\n",
              both.out);
    const Result json = Run("check --json --config '" + settings + "'");
    EXPECT_EQ(1, json.exitCode);
    // The whole output is parsed as one value, which works because there is exactly one finding. A
    // second object on a further line would make parse throw.
    const nlohmann::json object = nlohmann::json::parse(json.out);
    EXPECT_EQ(2, object["line"]);
    EXPECT_EQ("Settings", object["section"]);
    EXPECT_EQ("baud", object["key"]);
    // A settings file that was asked for and is not there counts as unusable, just like a missing
    // show.
    const Result missing = Run("check --config '" + dir + "/none.ini'");
    EXPECT_EQ(2, missing.exitCode);
    EXPECT_EQ(dir + "/none.ini: cannot be read: No such file or directory\n", missing.out);
}

// The text form is compared as a whole, padding included: a row without a description still ends
// in the blanks of the column before it. The input values 0, -1, -2 and -3 of the file come out as
// Restart, Next, Previous and Pause/resume.
TEST_F(CliTest, ShowPrintsScenesAndInputs)
{
    const std::string file = Write("clean.cfg", CLEAN_FILE);
    const Result result = Run("show '" + file + "'");
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ(
        "Scene 1: Intro  fade 10  hold 2.5 s\n"
        "  From   To     Colour                Blink Description\n"
        "  1      4      180 (255,40,40)       0     front row\n"
        "  5      5      215 (255,255,255)     3     \n"
        "Inputs\n"
        "  1  Restart\n"
        "  2  Next\n"
        "  3  Previous\n"
        "  4  Pause/resume\n",
        result.out);

    const Result json = Run("show --json '" + file + "'");
    EXPECT_EQ(0, json.exitCode);
    const nlohmann::json scenario = nlohmann::json::parse(json.out);
    EXPECT_EQ("Intro", scenario["scenes"][0]["name"]);
    EXPECT_EQ(2.5, scenario["scenes"][0]["hold"]);
    // The row is compared as a complete object, so a key added to the JSON output or renamed fails
    // here, and so does a number that turns into a string.
    EXPECT_EQ(nlohmann::json({{"from", 1},
                              {"to", 4},
                              {"colour", 180},
                              {"rgb", {255, 40, 40}},
                              {"blink", 0},
                              {"description", "front row"}}),
              scenario["scenes"][0]["rows"][0]);
    EXPECT_EQ("Pause/resume", scenario["inputs"][3]["function"]);
    EXPECT_EQ(nlohmann::json({255, 40, 40}), scenario["palette"][0]["rgb"]);

    EXPECT_EQ(2, Run("show '" + dir + "/missing.cfg'").exitCode);
}

// The hex of each line before the two blanks that start its meaning, as
// "F5 00 ..." over all lines; "|" and the pause for a pause line.
std::string ListedBytes(const std::string& out)
{
    std::istringstream lines(out);
    std::string line;
    std::string bytes;
    while (std::getline(lines, line)) {
        // A line without two blanks in a row, such as a pause, gives npos here, and substr then
        // keeps the whole line. So the two blanks may not appear inside the hex part of a listing.
        const std::size_t meaning = line.find("  ");
        std::string hex = line.substr(0, meaning);
        // The tool lists its bytes in lower case, as "f5 00", while the text they are compared
        // with has capitals. The cast to unsigned char is needed because toupper is undefined for
        // negative values.
        for (char& c : hex)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bytes += (bytes.empty() ? "" : " ") + hex;
    }
    return bytes;
}

// Scene 1 has ranges that overlap; scene 2 has IDs past 128, where the
// select message loses bits.
const char* const BYTES_FILE =
    "[Scene1]\nname=Overlap\nfade=12\n"
    "range1=1:10; 180; 0\nrange2=5:15; 35; 4\nrange3=8:8; 215; 14\n"
    "[Scene2]\nname=Far\nfade=0\n"
    "range1=129:129; 1; 0\nrange2=200:300; 2; 1\nrange3=1:128; 3; 2\n"
    "range4=16385:16390; 4; 3\nrange5=300:300; 5; 0\n";

// Holds both sides of the comparison: the core's board writes to a pseudo-terminal that the
// timeline records, and the tool lists the bytes for the same file without a port. Neither side is
// taken as a fixed text, so a change of the protocol in the core alone makes these tests fail.
class CliBytesTest : public CliTest, protected RecordedBoard
{
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        ASSERT_TRUE(pty.Ok());
        // The board's port is pointed at the pseudo-terminal before anything is sent, so that what
        // the core transmits ends up where the timeline reads it.
        setting.name = wxString::FromUTF8(pty.SlaveName());
        line.Watch([this] { return reporter.status; }, [this] { return reporter.busyDepth > 0; });
        file = Write("show.cfg", BYTES_FILE);
        // The core reads the very file that the tool is given, so a difference in the bytes cannot
        // come from different input.
        ASSERT_TRUE(ReadScenarioFile(file, scenario));
    }

    void TearDown() override
    {
        // The link is reached through free functions and not through a member of this fixture, so
        // it would outlive the test if it were left open. It is closed while the pseudo-terminal
        // still exists, as members are destroyed after TearDown.
        link_close();
        CliTest::TearDown();
    }

    PseudoTerminal pty;
    // Has to stay below pty: members are initialised in the order of their declaration, and this
    // one is built from pty.
    LineTimeline line{pty};
    std::string file;
};

TEST_F(CliBytesTest, BytesAreWhatTheTransmissionPutsOnTheLine)
{
    board.Reset();
    ASSERT_TRUE(link_isopen());
    // Takes away what Reset put on the line. Otherwise those bytes would be counted as part of the
    // first scene, and bytes --scene does not list them.
    line.Take();
    // The core counts scenes from 0 and the command line from 1, so position 0 is compared with
    // --scene 1. Taking the record once per round keeps the two scenes apart.
    for (int position = 0; position < 2; ++position) {
        ASSERT_EQ(SendResult::SENT, board.SendScene(scenario, position, false));
        const std::string sent = line.Take();
        const Result listed = Run("bytes '" + file + "' --scene " + std::to_string(position + 1));
        EXPECT_EQ(0, listed.exitCode);
        EXPECT_EQ(sent, ListedBytes(listed.out)) << listed.out;
    }
    // The decoding beside the bytes names the boards really selected.
    const Result far = Run("bytes '" + file + "' --scene-name far");
    // The name is stored as "Far", so this also needs --scene-name to ignore case. The first
    // range, 129:129, has its start reduced to 0 and its count 1 kept, which selects board 1. The
    // count of 128 in the range 1:128 arrives as 0, which selects nothing.
    EXPECT_NE(std::string::npos, far.out.find("f5 00 00 01 00  select board 1\n")) << far.out;
    EXPECT_NE(std::string::npos, far.out.find("f5 00 00 00 00  select no board (count 0)\n"));
}

// The Program sequence: the same bytes, pauses and line breaks as the
// core's Program.
TEST_F(CliBytesTest, ProgramListsTheCoresSequenceWithItsPauses)
{
    // The record and the listing have different layouts, so both are brought to one form before
    // they are compared: a line for each run of bytes, "wait N" for a pause and "break" for a line
    // break.
    board.Program(scenario);
    std::string recorded;
    std::istringstream tokens(line.Take());
    for (std::string token; std::getline(tokens, token, '|');) {
        // A token of blanks alone survives both calls: the first erases all of it, and in the
        // second npos + 1 is 0, which is a valid position in an empty string.
        token.erase(0, token.find_first_not_of(' '));
        token.erase(token.find_last_not_of(' ') + 1);
        // The order of these branches matters. "break" and "box" both begin with b, which is a hex
        // digit, so they have to be sorted out before the test for bytes. Of a wait just the
        // number is kept: in "wait 300 ms" the next blank is at 8, and 8 - 5 gives the three
        // characters "300".
        if (token.rfind("wait ", 0) == 0)
            recorded += "wait " + token.substr(5, token.find(' ', 5) - 5) + "\n";
        else if (token.rfind("break", 0) == 0)
            recorded += "break\n";
        else if (token.rfind("box", 0) != 0 && !token.empty() &&
                 std::isxdigit(static_cast<unsigned char>(token[0])))
            recorded += token + "\n";
    }
    const Result listed = Run("bytes '" + file + "' --program");
    EXPECT_EQ(0, listed.exitCode);
    std::string sequence;
    std::string bytes;
    std::istringstream lines(listed.out);
    for (std::string text; std::getline(lines, text);) {
        int milliseconds = 0;
        // sscanf returns 1 as soon as the number is converted, so the unit behind it is not
        // checked. The line break is compared as a whole: with another duration it would be taken
        // for bytes, and the comparison at the end would fail.
        const bool pause = std::sscanf(text.c_str(), "pause %d ms", &milliseconds) == 1;
        const bool lineBreak = text == "line break 200 ms";
        if (pause || lineBreak) {
            // The bytes gathered so far end at a pause or a break and are written before it. When
            // two of these follow each other there are no bytes between them, and an empty line
            // must not get into the sequence.
            if (!bytes.empty())
                sequence += bytes + "\n";
            bytes.clear();
            sequence += pause ? "wait " + std::to_string(milliseconds) + "\n" : "break\n";
            continue;
        }
        // The tool gives each message its own line, while the record holds the bytes between two
        // pauses as one run, so the lines are joined until the next pause.
        bytes += (bytes.empty() ? "" : " ") + ListedBytes(text);
    }
    // The last run has no pause behind it that would write it out.
    if (!bytes.empty())
        sequence += bytes + "\n";
    EXPECT_EQ(recorded, sequence);
}

// show gives a hold as run gives it, with one decimal, and a hold the file
// gives more finely as it is.
TEST_F(CliTest, ShowGivesHoldsAsRunDoes)
{
    // One value for each case: 5 gains a decimal, 0.5 stays as it is, and 0.25 keeps its second
    // decimal, since rounding it would show a hold the file does not give.
    const std::string file = Write("holds.cfg",
                                   "[Scene1]\nname=A\nhold=5\n[Scene2]\nname=B\n"
                                   "hold=0.5\n[Scene3]\nname=C\nhold=0.25\n");
    const Result result = Run("show '" + file + "'");
    EXPECT_EQ(0, result.exitCode);
    for (const char* line : {"Scene 1: A  fade 0  hold 5.0 s\n", "Scene 2: B  fade 0  hold 0.5 s\n",
                             "Scene 3: C  fade 0  hold 0.25 s\n"})
        EXPECT_NE(std::string::npos, result.out.find(line)) << line << result.out;
}

TEST_F(CliTest, BadUsagePrintsHelpAndExitsWithTwo)
{
    const std::string file = "'" + Write("clean.cfg", CLEAN_FILE) + "'";
    // The line of help looked for tells which help was printed: the general one when no known
    // subcommand was given, otherwise that of the subcommand. For bytes, naming no scene and
    // naming one together with --program are both refused.
    const struct
    {
        std::string arguments;
        const char* help; // a line of the help that must be shown
    } cases[] = {
        {"", "Subcommands:"},
        {"frobnicate", "Subcommands:"},
        {"--colour", "Subcommands:"},
        {"check", "FILE"},
        {"show", "FILE"},
        {"show " + file + " --scene 1", "--json"},
        {"bytes " + file, "--scene-name"},
        {"bytes " + file + " --scene 1 --program", "--scene-name"},
        {"bytes --scene 1", "--scene-name"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(2, result.exitCode) << c.arguments;
        EXPECT_NE(std::string::npos, result.err.find(c.help)) << c.arguments << "\n" << result.err;
        // Help that was not asked for goes to standard error, so a script that reads the output of
        // a mistyped command gets nothing instead of help text.
        EXPECT_EQ("", result.out) << c.arguments;
    }
    // A scene the file does not have is no parse error but unusable all the
    // same.
    const Result missingScene = Run("bytes " + file + " --scene 2");
    // The status is the same as for bad usage, but the message is compared as a whole: it is the
    // reason alone, with no help after it.
    EXPECT_EQ(2, missingScene.exitCode);
    EXPECT_EQ("lumidrop-cli: no scene 2: the scenario has scenes 1 to 1\n", missingScene.err);
}

// Help that was asked for is a success and goes to standard output, unlike the help after bad
// usage. The version is printed bare, with nothing but a newline behind it, so a script can use it
// as it is.
TEST_F(CliTest, HelpAndVersion)
{
    const Result help = Run("--help");
    EXPECT_EQ(0, help.exitCode);
    EXPECT_NE(std::string::npos, help.out.find("check")) << help.out;
    const Result subHelp = Run("bytes --help");
    EXPECT_EQ(0, subHelp.exitCode);
    EXPECT_NE(std::string::npos, subHelp.out.find("--program")) << subHelp.out;
    const Result version = Run("--version");
    EXPECT_EQ(0, version.exitCode);
    EXPECT_EQ(std::string(LUMIDROP_VERSION) + "\n", version.out);
}

// The codes of "Exit status: 0 ...; 1 ...; 2 ..." in a help text.
std::string ExitCodesOf(const std::string& help)
{
    // Gives the codes as "0 1 2", or "none" when the sentence is missing, so that a failed
    // comparison says so.
    const std::size_t start = help.find("Exit status: ");
    if (start == std::string::npos)
        return "none";
    std::string codes;
    // 13 is the length of "Exit status: ", and the text taken ends with that line of the help. The
    // sentence is split at semicolons and the first word of each part is its code, so a line
    // wrapped inside the sentence would lose codes, and a semicolon inside an explanation would
    // add a false one.
    std::istringstream parts(help.substr(start + 13, help.find('\n', start) - start - 13));
    for (std::string part; std::getline(parts, part, ';');) {
        part.erase(0, part.find_first_not_of(' '));
        codes += (codes.empty() ? "" : " ") + part.substr(0, part.find(' '));
    }
    return codes;
}

// Each subcommand's help gives the exit codes that subcommand can give, and
// no other (show, bytes and ports give 1 for an output they cannot write).
TEST_F(CliTest, EachSubcommandsHelpListsItsOwnExitCodes)
{
    // run and simulate have no 1: being stopped by a signal is their normal end and gives 0,
    // whereas a stopped program, send, erase or reset gives 1.
    const struct
    {
        const char* subcommand;
        const char* codes;
    } cases[] = {
        {"check", "0 1 2"}, {"show", "0 1 2"},    {"bytes", "0 1 2"}, {"ports", "0 1 2"},
        {"send", "0 1 2"},  {"program", "0 1 2"}, {"erase", "0 1 2"}, {"reset", "0 1 2"},
        {"run", "0 2"},     {"simulate", "0 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subcommand);
        const Result help = Run(std::string(c.subcommand) + " --help");
        EXPECT_EQ(0, help.exitCode);
        EXPECT_EQ(c.codes, ExitCodesOf(help.out)) << help.out;
    }
    // The general help covers all subcommands, so it has to list every code that appears in the
    // table.
    EXPECT_EQ("0 1 2", ExitCodesOf(Run("--help").out));
}

} // namespace
