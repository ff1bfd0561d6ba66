// Writing scenario files: the exact text, a save and reload of every
// feature, and saves that fail without harming the file they replace.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"
#include "tests/scenario/example_scenario.h"
#include "tests/scenario/ini_test_files.h"
#include "tests/scenario/scenario_rows.h"

namespace {

// The example of two scenes with inputs and two custom colours, as the
// editor holds it: each scene ends with its empty row.
Scenario ExampleScenario()
{
    Scenario scenario;
    Scene intro;
    intro.name = "Intro";
    intro.fade = 10;
    intro.hold = 2.5;
    // The empty blink of the first row is written as 0, giving "range1=1:4; 180; 0; front row".
    intro.rows = {Row("1", "4", CubeColour(180), "", "front row"),
                  Row("5", "", CubeColour(215), "3", ""), SceneRow()};
    Scene finale;
    finale.name = "Finale";
    // A width of 0 is what hides the To column; there is no separate flag to set.
    finale.widths[COLUMN_TO] = 0;
    finale.rows = {Row("7", "", CubeColour(0), "14", "all dark, fast blink"), SceneRow()};
    scenario.scenes = {intro, finale};
    scenario.inputFunction = {0, INPUT_NEXT, INPUT_PREVIOUS, INPUT_PAUSE};
    // The slot between these two stays unset, so the text has to skip a number in its palette.
    scenario.customColours[0] = Rgb{255, 40, 40};
    scenario.customColours[2] = Rgb{40, 83, 255};
    return scenario;
}

TEST(ScenarioTextTest, ExampleScenarioGivesExactText)
{
    EXPECT_EQ(EXAMPLE_SCENARIO_TEXT, ScenarioText(ExampleScenario()));
}

// Twelve rows go in and five come out, numbered range1 to range5 in their order. A skipped row
// uses up no number.
TEST(ScenarioTextTest, OnlyContentRowsAreNumberedWithoutGaps)
{
    Scenario scenario;
    Scene scene;
    scene.name = "Rows";
    // One decimal is written. 0.25 is exact in binary and lies halfway, so it rounds to the even
    // digit and gives 0.2.
    scene.hold = 0.25;
    // The 0 here belongs to the Blink column. It is written among the widths but leaves to-column
    // at 1, since that key follows the To width of 41.
    scene.widths = {55, 41, 42, 0, 280};
    // From and To count by their leading number: "12abc" and "15x" give 12:15, and a blank To
    // repeats From, as in 3:3. A From below 1, a To below From or a number past 32 bits drops the
    // row. Line ends inside a description become blanks, so it stays on one line, and an empty
    // description leaves out its separator as well.
    scene.rows = {
        Row("", "", CubeColour(5), "2", "no From: skipped"),
        Row("  3 ", " ", CubeColour(1), "", "  blanks around From and To"),
        Row("0", "", CubeColour(5), "", "From 0: skipped"),
        Row("9", "4", CubeColour(5), "", "To below From: skipped"),
        Row("-3", "", CubeColour(5), "", "negative From: skipped"),
        Row("4000000000", "", CubeColour(5), "", "beyond 32 bits: skipped"),
        Row("12abc", "15x", std::nullopt, "7 fast", "leading numbers; no colour"),
        Row("20", "", Rgb{0, 0, 0}, "", ""),
        Row("21", "", CubeColour(2), "-1", "a\nb\rc"),
        Row("+7", "99999999999999999999", CubeColour(5), "", "To beyond any number: skipped"),
        Row("\t22\n", "+23", CubeColour(3), "", "signs and blanks"),
        SceneRow(),
    };
    scenario.scenes = {scene};
    // The "12abc" row has no colour of its own, so it is written with the index of this white,
    // 215.
    scenario.defaultBackground = Rgb{255, 255, 255};
    // Palette keys count from 1, so slot 15 is written as colour16. Unset slots get no line.
    scenario.customColours[15] = Rgb{1, 2, 3};

    EXPECT_EQ(
        "# Lumidrop scenario\n"
        "\n"
        "[Scene1]\n"
        "name=Rows\n"
        "fade=0\n"
        "hold=0.2\n"
        "to-column=1\n"
        "columns=55 41 42 0 280\n"
        "range1=3:3; 1; 0;   blanks around From and To\n"
        "range2=12:15; 215; 7; leading numbers; no colour\n"
        "range3=20:20; 0; 0\n"
        "range4=21:21; 2; -1; a b c\n"
        "range5=22:23; 3; 0; signs and blanks\n"
        "\n"
        "[Inputs]\n"
        "input1=0\n"
        "input2=1\n"
        "input3=2\n"
        "input4=3\n"
        "\n"
        "[Palette]\n"
        "colour16=1 2 3\n",
        ScenarioText(scenario));
}

TEST(ScenarioTextTest, OnlyTheFirst512RowsAreConsidered)
{
    Scenario scenario;
    Scene scene;
    scene.name = "Big";
    scene.rows.clear();
    // This row is never written but takes one of the 512 places. The ids 1 to 511 fill the rest,
    // so range511 is the last line and the row with id 512 is already the 513th.
    scene.rows.push_back(Row("", "", std::nullopt, "", ""));
    for (int id = 1; id <= 600; ++id)
        scene.rows.push_back(Row(wxString::Format("%d", id), "", CubeColour(0), "", ""));
    scenario.scenes = {scene};

    const std::string text = ScenarioText(scenario);
    EXPECT_NE(std::string::npos, text.find("range511=511:511; 0; 0\n"));
    EXPECT_EQ(std::string::npos, text.find("range512="));
}

// A name of blanks or of a bare pair of quotes is replaced by "Scene" and the scene's number
// counted from 1, so index 1 becomes "Scene 2".
TEST(ScenarioTextTest, NameThatWouldReadBackEmptyIsWrittenAsItsDefault)
{
    Scenario scenario;
    scenario.scenes.resize(3);
    scenario.scenes[0].name = "First";
    scenario.scenes[1].name = "   ";
    scenario.scenes[2].name = "\"\"";
    const std::string text = ScenarioText(scenario);
    EXPECT_NE(std::string::npos, text.find("[Scene2]\nname=Scene 2\n"));
    EXPECT_NE(std::string::npos, text.find("[Scene3]\nname=Scene 3\n"));

    // Reading the text back shows that all three scenes survive, the two renamed ones included.
    Scenario read;
    ReadScenarioText(text, read);
    EXPECT_EQ(3u, read.scenes.size());
}

// A name or description too long for one line piece loses its end on
// reading; that end must not come back as a line of its own that passes for
// a key or a section header.
TEST(ScenarioTextTest, LongTextsAreCutToTheirLineAndInjectNothing)
{
    Scenario scenario = ExampleScenario();
    // "name=" and 506 letters fill the piece; "fade=99" would begin the next.
    scenario.scenes[0].name = wxString(506, 'a') + "fade=99";
    // The range line's first 20 bytes, 491 letters, then a header.
    scenario.scenes[0].rows[0].cells[COLUMN_DESCRIPTION] = wxString(491, 'd') + "[Inputs]";
    // Two-byte letters: the cut falls between letters, never inside one.
    scenario.scenes[1].name = wxString(300, wxUniChar(0xE9));
    const std::string text = ScenarioText(scenario);
    // The line end right after the last letter shows that the writer itself does the cutting, not
    // just the reader.
    EXPECT_NE(std::string::npos, text.find("\nname=" + std::string(506, 'a') + "\n"));
    EXPECT_NE(std::string::npos,
              text.find("\nrange1=1:4; 180; 0; " + std::string(491, 'd') + "\n"));
    // Each letter takes two bytes in UTF-8, so 5 + 2 * 253 = 511 fills the piece exactly and the
    // other 47 letters are dropped.
    std::string letters;
    for (int i = 0; i < 253; ++i)
        letters += "\xC3\xA9";
    EXPECT_NE(std::string::npos, text.find("\nname=" + letters + "\n"));

    Scenario read;
    ReadScenarioText(text, read);
    ASSERT_EQ(2u, read.scenes.size());
    // These are the values the added texts aim at: the fade, the rows that follow the long
    // description, and the inputs. The three rows are the two ranges and the empty row that
    // reading appends.
    EXPECT_EQ(10, read.scenes[0].fade);
    EXPECT_EQ(3u, read.scenes[0].rows.size());
    EXPECT_EQ(wxString(491, 'd'), read.scenes[0].rows[0].Text(COLUMN_DESCRIPTION));
    EXPECT_EQ(wxString(253, wxUniChar(0xE9)), read.scenes[1].name);
    EXPECT_EQ(scenario.inputFunction, read.inputFunction);
}

TEST(ScenarioRoundTripTest, SaveAndLoadKeepWhatTheFileHolds)
{
    Scenario saved;
    Scene first;
    first.name = wxString::FromUTF8("  Caf\u00e9 [\"front\"]  ");
    first.fade = 216;
    first.hold = 119.5;
    first.widths = {60, 0, 30, 45, 250};
    // Of these five rows the one without From is not written. The empty last row is not written
    // either, but reading adds one again, so four come back.
    first.rows = {
        Row("1", "1", CubeColour(100), "0", "  single board  "),
        Row("2", "8", Rgb{200, 30, 30}, "14",
            wxString::FromUTF8("range; with = and ; signs \u20ac")),
        Row("", "", CubeColour(3), "5", "not content: dropped"),
        Row("9", "", CubeColour(215), "", ""),
        SceneRow(),
    };
    Scene second;
    second.name = "Second";
    second.hold = 0.5;
    second.rows = {SceneRow()};
    saved.scenes = {first, second};
    // The order differs from the one a new scenario has, so inputs that were not read at all would
    // be noticed.
    saved.inputFunction = {3, INPUT_PAUSE, 0, INPUT_NEXT};
    saved.customColours[4] = Rgb{83, 126, 169};
    saved.customColours[9] = Rgb{255, 255, 255};

    TempDirectory directory;
    const std::string path = directory.File("show.cfg");
    std::string error;
    ASSERT_TRUE(WriteScenarioFile(path, saved, &error)) << error;

    Scenario loaded;
    // This slot is unset in the saved scenario. Filling it beforehand shows whether reading clears
    // slots that the file does not mention.
    loaded.customColours[0] = Rgb{1, 1, 1};
    ASSERT_TRUE(ReadScenarioFile(path, loaded));

    ASSERT_EQ(2u, loaded.scenes.size());
    const Scene& one = loaded.scenes[0];
    // Surrounding blanks of names and descriptions go; quotes inside stay.
    EXPECT_EQ("Caf\u00e9 [\"front\"]", one.name.utf8_string());
    EXPECT_EQ(216, one.fade);
    EXPECT_DOUBLE_EQ(119.5, one.hold);
    EXPECT_EQ(first.widths, one.widths);
    EXPECT_FALSE(one.ToColumnShown());
    // An ASSERT rather than an EXPECT, because the loop and the check of the last row index into
    // these rows.
    ASSERT_EQ(4u, one.rows.size());
    const struct
    {
        const char* from;
        const char* to;
        Rgb colour;
        const char* blink;
        const char* description;
    } rows[] = {
        // A To equal to From and a blink of 0 come back empty.
        {"1", "", CubeColour(100), "", "single board"},
        // A colour outside the cube comes back as the cube colour of its index.
        {"2", "8", Rgb{212, 40, 40}, "14", "range; with = and ; signs \u20ac"},
        {"9", "", CubeColour(215), "", ""},
    };
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(r);
        const SceneRow& row = one.rows[r];
        EXPECT_EQ(rows[r].from, row.Text(COLUMN_FROM).utf8_string());
        EXPECT_EQ(rows[r].to, row.Text(COLUMN_TO).utf8_string());
        // A row with its own colour holds one blank in the Colour cell, just as Row() builds it.
        EXPECT_EQ(" ", row.Text(COLUMN_COLOUR).utf8_string());
        // The optional is read right after this, so a missing colour has to stop the test here.
        ASSERT_TRUE(row.background.has_value());
        EXPECT_EQ(rows[r].colour, *row.background);
        EXPECT_EQ(rows[r].blink, row.Text(COLUMN_BLINK).utf8_string());
        EXPECT_EQ(rows[r].description, row.Text(COLUMN_DESCRIPTION).utf8_string());
    }
    // The last row must equal a newly made one cell by cell, since it is the empty row at the end
    // of a scene.
    EXPECT_EQ(SceneRow().cells, one.rows[3].cells);

    const Scene& two = loaded.scenes[1];
    EXPECT_EQ("Second", two.name.utf8_string());
    EXPECT_DOUBLE_EQ(0.5, two.hold);
    // The second scene kept its default widths, so the hidden To column of the first has not
    // carried over to it.
    EXPECT_TRUE(two.ToColumnShown());
    EXPECT_EQ(1u, two.rows.size());

    EXPECT_EQ(saved.inputFunction, loaded.inputFunction);
    // Set colours come back; the unset ones keep what they were.
    EXPECT_EQ((Rgb{1, 1, 1}), loaded.customColours[0]);
    EXPECT_EQ(saved.customColours[4], loaded.customColours[4]);
    EXPECT_EQ(saved.customColours[9], loaded.customColours[9]);
    EXPECT_FALSE(loaded.customColours[1].has_value());
}

// The other direction of the round trip: it starts from text, so anything the reader loses or the
// writer adds shows up as a difference.
TEST(ScenarioRoundTripTest, WrittenTextReadAndWrittenAgainIsTheSame)
{
    Scenario read;
    ReadScenarioText(EXAMPLE_SCENARIO_TEXT, read);
    EXPECT_EQ(EXAMPLE_SCENARIO_TEXT, ScenarioText(read));
}

// The editor keeps a blink it warns about; one past 32 bits would end the
// scene's rows on reading and lose every row after it.
TEST(ScenarioRoundTripTest, BlinksPast32BitsAreWrittenAsZeroAndKeepTheRowsAfterThem)
{
    Scenario scenario;
    Scene scene;
    scene.name = "Blinks";
    scene.rows = {Row("1", "", CubeColour(7), "99999999999", "too fast"),
                  Row("2", "", CubeColour(8), "-99999999999", ""),
                  Row("3", "", CubeColour(9), "2147483647", "largest kept"), SceneRow()};
    scenario.scenes = {scene};

    const std::string text = ScenarioText(scenario);
    // 2147483647 is the largest 32-bit signed value and is kept. The first two blinks lie beyond
    // the range on either side and become 0, while their rows stay in the file.
    EXPECT_NE(std::string::npos, text.find("range1=1:1; 7; 0; too fast\n"
                                           "range2=2:2; 8; 0\n"
                                           "range3=3:3; 9; 2147483647; largest kept\n"))
        << text;
    Scenario read;
    ReadScenarioText(text, read);
    ASSERT_EQ(1u, read.scenes.size());
    // Three ranges and the appended empty row: reading did not stop at the first blink.
    EXPECT_EQ(4u, read.scenes[0].rows.size());
}

// The hold line as "%.1f" gives it, however long that is.
std::string HoldLine(double hold)
{
    // The longest line needed is for -1.7e308: "hold=", a sign, 309 digits, ".0" and the line end
    // make 318 characters, so 400 leave room.
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, "hold=%.1f\n", hold);
    // snprintf returns the length it needed even when it had to cut, so this catches a buffer that
    // is too small.
    EXPECT_LT(length, static_cast<int>(sizeof buffer));
    return buffer;
}

TEST(ScenarioRoundTripTest, HugeHoldLinesAreWrittenWholeAndReadBack)
{
    // A null fileText marks a typed case, whose scene is built in code from typedHold; the loaded
    // cases leave typedHold unused.
    const struct
    {
        const char* name;
        // A scene typed into the editor, or a file that was loaded.
        double typedHold;
        const char* fileText;
        double expectedHold;
    } cases[] = {
        {"typed 1e200", 1e200, nullptr, 1e200},
        {"typed -1e200", -1e200, nullptr, -1e200},
        {"loaded 1e308", 0.0, "[Scene1]\nname=Big\nhold=1e308\nto-column=0\n", 1e308},
        {"loaded -1.7e308", 0.0, "[Scene1]\nname=Big\nhold=-1.7e308\nto-column=0\n", -1.7e308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario;
        if (c.fileText) {
            ASSERT_TRUE(ReadScenarioText(c.fileText, scenario));
        } else {
            Scene scene;
            scene.name = "Big";
            scene.hold = c.typedHold;
            // The loaded texts say to-column=0, so the typed scene hides its To column too and one
            // expected text serves both kinds.
            scene.widths[COLUMN_TO] = 0;
            scenario.scenes = {scene};
        }
        const std::string hold = HoldLine(c.expectedHold);
        // Guards the cases themselves: 1e200 has 201 digits before the point, so its line is 209
        // characters long.
        ASSERT_GT(hold.size(), 200u);
        const std::string text = ScenarioText(scenario);
        // No scene here has a row with content, so no range lines appear. The [Palette] header is
        // written even with no colour set.
        EXPECT_EQ(
            "# Lumidrop scenario\n"
            "\n"
            "[Scene1]\n"
            "name=Big\n"
            "fade=0\n" +
                hold +
                "to-column=0\n"
                "columns=40 0 42 40 300\n"
                "\n"
                "[Inputs]\n"
                "input1=0\n"
                "input2=1\n"
                "input3=2\n"
                "input4=3\n"
                "\n"
                "[Palette]\n",
            text);

        Scenario read;
        ASSERT_TRUE(ReadScenarioText(text, read));
        ASSERT_EQ(1u, read.scenes.size());
        // Exact equality holds because "%.1f" prints the full integer part of so large a double,
        // and reading those digits gives the same value again.
        EXPECT_EQ(c.expectedHold, read.scenes[0].hold);
        EXPECT_FALSE(read.scenes[0].ToColumnShown());
        EXPECT_EQ(text, ScenarioText(read));
    }
}

// --- Saves that fail ---------------------------------------------------------

std::vector<std::string> DirectoryEntries(const std::string& path)
{
    // A directory that cannot be opened gives an empty list, so a check against expected names
    // fails rather than crashes.
    std::vector<std::string> names;
    if (DIR* directory = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(directory);
    }
    // readdir promises no order; sorting lets the tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// It differs from the example scenario, so a file that was touched cannot pass for one that was
// kept.
const std::string OLD_FILE_TEXT = "# Lumidrop scenario\n\n[Scene1]\nname=Old show\nfade=3\n";

TEST(ScenarioWriteFailureTest, UnwritablePlacesReportTheSystemsReason)
{
    TempDirectory directory;
    // An ordinary file used as a directory in a path provokes "Not a directory"; the folder made
    // next provokes "Is a directory".
    WriteTextFile(directory.File("plain-file"), "not a directory");
    ::mkdir(directory.File("folder.cfg").c_str(), 0755);
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {directory.File("missing/show.cfg"), "No such file or directory"},
        {directory.File("plain-file/show.cfg"), "Not a directory"},
        {directory.File("folder.cfg"), "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(WriteScenarioFile(c.path, ExampleScenario(), &error));
        EXPECT_EQ(c.reason, error);
        // A failed save leaves the directory as it was: no temporary file, and no "missing"
        // directory created on the way.
        EXPECT_EQ((std::vector<std::string>{"folder.cfg", "plain-file"}),
                  DirectoryEntries(directory.Path()));
    }
}

// Files may not grow beyond a few bytes while it is set; the signal that
// would end the process is ignored, so writes fail with EFBIG instead.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The signal is ignored before the limit drops, so there is no moment in which a write
        // could end the process.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // Copying the old limits keeps the hard one. Just the soft limit is lowered, so the
        // destructor may raise it again without special rights.
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undone in reverse order: the limit goes back first, and the signal is ignored until then.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST(ScenarioWriteFailureTest, WriteFailingPartWayLeavesOldFileByteForByte)
{
    TempDirectory directory;
    const std::string path = directory.File("show.cfg");
    WriteTextFile(path, OLD_FILE_TEXT);
    // The text must be longer than the limit of 100 bytes, or the save would succeed and the test
    // would prove nothing.
    ASSERT_GT(EXAMPLE_SCENARIO_TEXT.size(), 100u);

    std::string error;
    bool written = true;
    {
        // The limit applies to the whole process, so it lives in a block of its own and is lifted
        // before the checks read files or print.
        FileSizeLimit limit(100);
        written = WriteScenarioFile(path, ExampleScenario(), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ("File too large", error);
    EXPECT_EQ(OLD_FILE_TEXT, ReadTextFile(path));
    // The partly written data must not stay behind under another name either.
    EXPECT_EQ(std::vector<std::string>{"show.cfg"}, DirectoryEntries(directory.Path()));
}

TEST(ScenarioWriteTest, ReplacesTheFileKeepingItsPermissionsAndLinks)
{
    TempDirectory directory;
    const std::string target = directory.File("real.cfg");
    const std::string link = directory.File("show.cfg");
    WriteTextFile(target, OLD_FILE_TEXT);
    ::chmod(target.c_str(), 0640);
    // The link's target is relative, so it resolves within the temporary directory.
    ASSERT_EQ(0, ::symlink("real.cfg", link.c_str()));

    // A successful save has to clear the message, not leave what an earlier call put there.
    std::string error = "stale";
    ASSERT_TRUE(WriteScenarioFile(link, ExampleScenario(), &error));
    EXPECT_EQ("", error);

    EXPECT_EQ(EXAMPLE_SCENARIO_TEXT, ReadTextFile(target));
    struct stat status;
    // lstat looks at the link itself, while the stat below follows it. Together they show that the
    // link is still a link and that its target kept the mode 0640.
    ASSERT_EQ(0, ::lstat(link.c_str(), &status));
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(0, ::stat(target.c_str(), &status));
    EXPECT_EQ(0640u, status.st_mode & 07777);
    // Saving through the link leaves the two entries and nothing beside them.
    EXPECT_EQ((std::vector<std::string>{"real.cfg", "show.cfg"}),
              DirectoryEntries(directory.Path()));
}

TEST(ScenarioWriteTest, NewFileGetsTheUsualPermissions)
{
    TempDirectory directory;
    const std::string path = directory.File("new.cfg");
    // A new file's mode depends on the process's umask, so the test sets its own: 0666 without the
    // bits of 022 is 0644. The old mask is put back before the ASSERT, which would leave the
    // function on failure.
    const mode_t mask = ::umask(022);
    // Passing no error string is allowed for callers that need just the result.
    const bool written = WriteScenarioFile(path, ExampleScenario(), nullptr);
    ::umask(mask);
    ASSERT_TRUE(written);
    struct stat status;
    ASSERT_EQ(0, ::stat(path.c_str(), &status));
    EXPECT_EQ(0644u, status.st_mode & 07777);
}

} // namespace
