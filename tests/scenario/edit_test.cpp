// Every edit of the show, applied, undone and redone without a window: an
// undo gives back the file's bytes as they were before the edit, and the
// model exactly as it was; a redo gives back the bytes after it.
#include "scenario/clipboard_text.h"
#include "scenario/edit.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"
#include "scenario/show.h"
#include "tests/scenario/example_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Turns wxString into UTF-8 bytes, so that expectations compare against plain literals and a
// failed one prints readable text.
std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// Builds a row with its cells in the order From, To, Colour, Blink, Description. A colour of 0 or
// more is a cube index: the cell gets a single space and the background the cube's colour. A
// negative colour leaves the cell and the background empty, so 0 (black) and -1 (no colour) are
// different rows.
SceneRow Row(const char* from, const char* to, int colour, const char* blink,
             const char* description)
{
    SceneRow row;
    row.cells = {from, to, colour >= 0 ? " " : "", blink, description};
    if (colour >= 0)
        row.background = CubeColour(colour);
    return row;
}

// Three scenes of rows, inputs that jump to scenes 2 and 3, custom colours
// and a half-filled row that is not saved but is part of the scene.
Scenario StartingScenario()
{
    Scenario scenario;
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in a
    // function that returns a Scenario.
    EXPECT_TRUE(ReadScenarioText(EXAMPLE_SCENARIO_TEXT, scenario));
    Scene third;
    third.name = "Encore";
    third.fade = 30;
    third.hold = 4.5;
    // Row 0 has From and To, row 2 only a From, and row 3 is the empty last row. The tests below
    // count on these positions, for instance when a row without From takes its ID from the row
    // above.
    third.rows = {Row("20", "29", 36, "2", "back wall"), Row("", "", -1, "", "note only"),
                  Row("31", "", -1, "", "no colour"), SceneRow()};
    third.widths = {50, 45, 42, 40, 250};
    scenario.scenes.push_back(third);
    scenario.inputFunction = {2, 1, INPUT_NEXT, 3};
    return scenario;
}

// All of a scenario, compared exactly: also what the file does not hold.
bool SameModel(const Scenario& a, const Scenario& b)
{
    // The scene counts are compared first, because the loop indexes both lists with the count of
    // the first one.
    if (a.scenes.size() != b.scenes.size() || a.inputFunction != b.inputFunction ||
        a.customColours != b.customColours)
        return false;
    for (std::size_t s = 0; s < a.scenes.size(); ++s) {
        const Scene& x = a.scenes[s];
        const Scene& y = b.scenes[s];
        // Fade and hold are compared without a tolerance: an undo has to put back the stored value
        // itself, not work out one close to it. The widths count too, so an edit that disturbs
        // them on its way back is noticed.
        if (x.name != y.name || x.rows != y.rows || x.fade != y.fade || x.hold != y.hold ||
            x.widths != y.widths)
            return false;
    }
    return true;
}

// Sets entries 0 and 7 only, enough to tell a palette that came with a row colour from the one the
// scenario had.
CustomColours Palette()
{
    CustomColours palette;
    palette[0] = Rgb{255, 40, 40};
    palette[7] = Rgb{40, 255, 40};
    return palette;
}

class EditTest : public ::testing::Test
{
protected:
    // Runs before each test, and the table test calls it again for each case. It replaces the
    // scenario and clears the mark but keeps the same Show object.
    void SetUp() override
    {
        show.scenario = StartingScenario();
        show.SetModified(false);
    }

    Show show;
};

// Each case runs apply, undo, redo, undo and compares the state after each step with copies taken
// around the first apply. Bytes and model are both compared, because the file leaves out what the
// model keeps, such as the "note only" row; an undo that lost that row would still give the right
// bytes.
TEST_F(EditTest, EveryEditIsUndoneToTheBytesBeforeAndRedoneToTheBytesAfter)
{
    const struct
    {
        const char* name;
        Edit edit;
        // One text is expected in three places: as the undo label after the edit, in the result of
        // the undo, and as the redo label after it.
        const char* label;
        // The scene an undo shows (-1: none in particular).
        int shownScene;
    } cases[] = {
        {"a board ID typed", Edit::CellValue(0, 1, COLUMN_FROM, "6"), "Edit From", 0},
        {"a description typed into the last row", Edit::CellValue(1, 1, COLUMN_DESCRIPTION, "new"),
         "Edit Description", 1},
        {"a value in a row without colour, which turns black",
         Edit::CellValue(2, 2, COLUMN_BLINK, "4"), "Edit Blink", 2},
        {"a cell emptied", Edit::CellValue(0, 0, COLUMN_TO, ""), "Edit To", 0},
        {"a colour for the empty last row, with its From", Edit::RowColour(0, 2, 100), "Row colour",
         0},
        {"a colour and custom colours of the dialog", Edit::RowColour(2, 0, 5, Palette()),
         "Row colour", 2},
        {"fade and hold", Edit::Times(1, 20, 7.5), "Fade and hold time", 1},
        {"Set All fade", Edit::FadeOfAll(99), "Set All fade", -1},
        {"Set All hold", Edit::HoldOfAll(0.5), "Set All hold", -1},
        {"a row inserted", Edit::InsertRow(2, 1), "Insert row", 2},
        {"a row deleted", Edit::DeleteRows(2, 0), "Delete row", 2},
        {"rows deleted", Edit::DeleteRows(2, 0, 3), "Delete 3 rows", 2},
        {"a row moved up", Edit::MoveRow(2, 2, -1), "Move row up", 2},
        {"a row moved down", Edit::MoveRow(0, 0, 1), "Move row down", 0},
        {"rows pasted",
         Edit::Paste(1, 0, {Row("1", "3", 180, "", "pasted"), Row("4", "", 0, "14", "")}),
         "Paste 2 rows", 1},
        {"rows cut",
         Edit::Group({Edit::DeleteRows(2, 2), Edit::DeleteRows(2, 0)}).Named("Cut 2 rows"),
         "Cut 2 rows", -1},
        {"a scene added", Edit::AddScene("Added", true), "Add scene", 3},
        {"a scene duplicated", Edit::DuplicateScene(2, "Copy", false), "Duplicate scene", 3},
        {"a scene pasted", Edit::PasteScene(1, StartingScenario().scenes[2]), "Paste scene", 1},
        {"a scene an input jumps to deleted", Edit::DeleteScene(1), "Delete scene", 1},
        {"the last scene deleted", Edit::DeleteScene(2), "Delete scene", 2},
        {"a scene renamed", Edit::RenameScene(0, "Opening"), "Rename scene", 0},
        {"a scene moved left", Edit::MoveScene(1, -1), "Move scene left", 1},
        {"the first scene moved right", Edit::MoveScene(0, 1), "Move scene right", 0},
        {"the input configuration", Edit::Inputs({0, INPUT_PAUSE, 2, INPUT_PREVIOUS}),
         "Input configuration", -1},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The positions in the table are those of the starting scenario, so each case has to begin
        // from it and not from what the case before left.
        SetUp();
        const Scenario before = show.scenario;
        const std::string bytesBefore = ScenarioText(show.scenario);

        // ASSERT, because a refused edit would leave the undo below with nothing of this case to
        // take back.
        ASSERT_FALSE(show.Apply(entry.edit).IsNone());
        const Scenario after = show.scenario;
        const std::string bytesAfter = ScenarioText(show.scenario);
        // Asks for a changed model, not for changed bytes: an edit of a row the file leaves out
        // shows in the model alone.
        EXPECT_FALSE(SameModel(before, after));
        EXPECT_TRUE(show.IsModified());
        EXPECT_EQ(entry.label, Utf8(show.History().UndoLabel()));

        const Show::Reverted undone = show.Undo();
        EXPECT_TRUE(undone.done);
        EXPECT_EQ(entry.label, Utf8(undone.label));
        // For a scene added or duplicated at position 3 the expected number is 3, although only
        // positions 0 to 2 are left once it is undone. A caller that selects this scene has to
        // allow for a number past the end.
        EXPECT_EQ(entry.shownScene, undone.scene);
        EXPECT_EQ(bytesBefore, ScenarioText(show.scenario));
        EXPECT_TRUE(SameModel(before, show.scenario));
        // The mark was cleared at the starting state, so going back to that state has to clear it
        // again.
        EXPECT_FALSE(show.IsModified());
        EXPECT_EQ(entry.label, Utf8(show.History().RedoLabel()));

        EXPECT_TRUE(show.Redo().done);
        EXPECT_EQ(bytesAfter, ScenarioText(show.scenario));
        EXPECT_TRUE(SameModel(after, show.scenario));
        EXPECT_TRUE(show.IsModified());

        // And back once more: the redo kept its own way back.
        EXPECT_TRUE(show.Undo().done);
        EXPECT_EQ(bytesBefore, ScenarioText(show.scenario));
    }
}

TEST_F(EditTest, TheGridsRulesAreAppliedByTheEdits)
{
    // A value in a row without colour: black, index 0; the last row gets
    // an empty row below it.
    show.Apply(Edit::CellValue(1, 1, COLUMN_FROM, "9"));
    // The reference is taken after the edit and last read before the next one, so no change to the
    // scene list comes between.
    const Scene& finale = show.scenario.scenes[1];
    ASSERT_EQ(3u, finale.rows.size());
    EXPECT_EQ(" ", Utf8(finale.rows[1].cells[COLUMN_COLOUR]));
    // The inner parentheses keep the commas of the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((Rgb{0, 0, 0}), *finale.rows[1].background);
    EXPECT_TRUE(finale.rows[2].IsEmpty());

    // A colour for a row without From: the ID after the row above (its To,
    // or its From without a To), and for the first row 1.
    const struct
    {
        int row;
        // Row 0 runs from 20 to 29, so row 1 gets 30. Row 2 has From 31 and no To, so row 3 gets
        // 32.
        const char* expected;
    } froms[] = {{1, "30"}, {3, "32"}};
    for (const auto& from : froms) {
        show.Apply(Edit::RowColour(2, from.row, 7));
        EXPECT_EQ(from.expected, Utf8(show.scenario.scenes[2].rows[from.row].cells[COLUMN_FROM]));
    }
    // Written straight into the model, not through an edit, to get a first row without a From:
    // there is no row above to count on from, so the colour gives it ID 1.
    show.scenario.scenes[0].rows[0].cells[COLUMN_FROM] = "";
    show.Apply(Edit::RowColour(0, 0, 7));
    EXPECT_EQ("1", Utf8(show.scenario.scenes[0].rows[0].cells[COLUMN_FROM]));

    // A colour dialog that changed nothing is no change at all.
    show.SetModified(false);
    // Row 0 got colour 7 just before. The same colour again has to come back as no edit and leave
    // the mark, cleared above, as it is.
    EXPECT_TRUE(show.Apply(Edit::RowColour(0, 0, 7)).IsNone());
    EXPECT_FALSE(show.IsModified());
}

TEST_F(EditTest, EditsThatCannotBeMadeChangeNothing)
{
    // Three sorts of edit: positions that do not exist (scene 5, row 9, a paste at row 4 of three
    // rows), steps the rules refuse (moving the last scene right, a delete that reaches the empty
    // last row 2), and values already there, such as the input configuration the scenario starts
    // with.
    const Edit impossible[] = {
        Edit::CellValue(5, 0, COLUMN_FROM, "1"),
        Edit::CellValue(0, 9, COLUMN_FROM, "1"),
        Edit::CellValue(0, 0, COLUMN_FROM, "1"),
        Edit::RowColour(0, 0, 180),
        Edit::Times(0, 10, 2.5),
        Edit::DeleteRows(0, 1, 2),
        Edit::DeleteRows(0, 2),
        Edit::Paste(0, 4, {SceneRow()}),
        Edit::Paste(0, 0, {}),
        Edit::MoveScene(2, 1),
        Edit::RenameScene(1, "Finale"),
        Edit::Inputs({2, 1, INPUT_NEXT, 3}),
        Edit::DuplicateScene(3, "x", false),
    };
    std::vector<Edit> cases(std::begin(impossible), std::end(impossible));
    // Set All of what every scene has already.
    cases.push_back(Edit::HoldOfAll(2.5));
    int index = 0;
    // All cases run on one show without a new SetUp: each has to leave it untouched, so the next
    // one starts from the same state.
    for (const Edit& edit : cases) {
        SCOPED_TRACE(index++);
        // This case needs its value in place beforehand, so every hold is set to 2.5 directly in
        // the model. It stands last in the list because that change stays.
        if (edit.kind == Edit::Kind::HOLD_OF_ALL) {
            for (Scene& scene : show.scenario.scenes)
                scene.hold = 2.5;
        }
        const std::string before = ScenarioText(show.scenario);
        EXPECT_TRUE(show.Apply(edit).IsNone());
        EXPECT_EQ(before, ScenarioText(show.scenario));
        EXPECT_FALSE(show.IsModified());
        // An edit that came to nothing must not enter the history either, or the user would get an
        // undo step without effect.
        EXPECT_FALSE(show.History().CanUndo());
    }
}

TEST_F(EditTest, ANewChangeEmptiesTheRedoList)
{
    show.Apply(Edit::RenameScene(0, "One"));
    show.Apply(Edit::RenameScene(0, "Two"));
    show.Undo();
    ASSERT_TRUE(show.History().CanRedo());
    // One rename is waiting for redo here. Redoing it after this different edit would apply it to
    // a state it was not made from, so the edit has to drop it.
    show.Apply(Edit::CellValue(0, 0, COLUMN_DESCRIPTION, "other"));
    EXPECT_FALSE(show.History().CanRedo());
    EXPECT_FALSE(show.Redo().done);
    // Two steps are left: the description and the first rename. Taking both back reaches the
    // starting name and with it the unmodified state.
    show.Undo();
    show.Undo();
    EXPECT_EQ("Intro", Utf8(show.scenario.scenes[0].name));
    EXPECT_FALSE(show.IsModified());
}

TEST_F(EditTest, UndoAfterRowsMovedRestoresTheRowThatWasEditedNeverANeighbour)
{
    // The row of board 20 is edited, then rows move around it and above it.
    show.Apply(Edit::CellValue(2, 0, COLUMN_DESCRIPTION, "edited"));
    // Board 20 moves to row 1 and "note only" comes up to row 0. Taking the description edit back
    // at row 0 without first undoing the move would change the wrong row.
    show.Apply(Edit::MoveRow(2, 0, 1));
    show.Apply(Edit::InsertRow(2, 0));
    show.Apply(Edit::Paste(2, 0, {Row("50", "", 3, "", "pasted")}));
    show.Apply(Edit::DeleteRows(2, 3));
    // Row by row the history goes back: the edit is taken back last, from
    // the row of board 20, wherever it was then.
    while (show.History().UndoLabel() != "Edit Description")
        ASSERT_TRUE(show.Undo().done);
    // Read again after the next undo, which relies on a cell edit being taken back without
    // rebuilding the list of scenes.
    const Scene& scene = show.scenario.scenes[2];
    EXPECT_EQ("20", Utf8(scene.rows[0].cells[COLUMN_FROM]));
    EXPECT_EQ("edited", Utf8(scene.rows[0].cells[COLUMN_DESCRIPTION]));
    EXPECT_EQ("note only", Utf8(scene.rows[1].cells[COLUMN_DESCRIPTION]));
    show.Undo();
    EXPECT_EQ("back wall", Utf8(scene.rows[0].cells[COLUMN_DESCRIPTION]));
    EXPECT_EQ(ScenarioText(StartingScenario()), ScenarioText(show.scenario));
}

TEST_F(EditTest, DeletingASceneThenUndoGivesTheFileBackByteForByte)
{
    const std::string file = ScenarioText(show.scenario);
    // First, middle and last position. Each pass ends with an undo, so the next one starts from
    // three scenes again.
    for (int position = 0; position < 3; ++position) {
        SCOPED_TRACE(position);
        ASSERT_FALSE(show.Apply(Edit::DeleteScene(position)).IsNone());
        EXPECT_NE(file, ScenarioText(show.scenario));
        const Show::Reverted undone = show.Undo();
        EXPECT_EQ(position, undone.scene);
        EXPECT_EQ(file, ScenarioText(show.scenario));
        show.Redo();
        EXPECT_EQ(2u, show.scenario.scenes.size());
        show.Undo();
    }
}

// --- Rows as text -----------------------------------------------------------------

TEST_F(EditTest, CopiedRowsAreTabSeparatedLinesThatPasteBackAsTheSameRows)
{
    const std::vector<SceneRow> rows = show.scenario.scenes[2].rows;
    const wxString text = RowsText(show.scenario, rows);
    // Every line has four tabs, empty cells included, so the columns stay in place when pasted.
    // The colour goes out as its cube index, 36, and a row without colour leaves that column
    // empty.
    EXPECT_EQ(
        "20\t29\t36\t2\tback wall\n"
        "\t\t\t\tnote only\n"
        "31\t\t\t\tno colour\n"
        "\t\t\t\t\n",
        Utf8(text));
    const RowsFromText read = ReadRowsText(text);
    ASSERT_TRUE(read.Ok()) << Utf8(read.problem);
    // The empty row at the end is where the text ends.
    ASSERT_EQ(3u, read.rows.size());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(rows[row], read.rows[row]) << row;

    // A tab or a line break in a description would make another column or
    // row of it.
    SceneRow odd = Row("1", "", 0, "", "a\tb\nc");
    EXPECT_EQ("1\t\t0\t\ta b c\n", Utf8(RowsText(show.scenario, {odd})));
}

TEST_F(EditTest, RowsAreReadAsASpreadsheetWritesThem)
{
    // A colour index is 36 times the red level plus 6 times the green plus the blue, levels 0 to
    // 5, and a #rrggbb value is rounded down to a level. In #2a2bff red 42 is still level 0, green
    // 43 is level 1 and blue 255 level 5: 0 + 6 + 5 = 11.
    const struct
    {
        const char* name;
        const char* text;
        std::vector<SceneRow> rows;
    } cases[] = {
        {"a header and Windows line ends",
         "From\tTo\tColour\tBlink\tDescription\r\n1\t4\t180\t0\tfront row\r\n5\t\t215\t3\t\r\n",
         {Row("1", "4", 180, "0", "front row"), Row("5", "", 215, "3", "")}},
        {"commas when there is no tab, quotes around a comma",
         "ID,To,Colour\n7,,#FF0000\n8,9,\"12\"\n10,,,,\"left, high\"\n",
         {Row("7", "", 180, "", ""), Row("8", "9", 12, "", ""),
          Row("10", "", -1, "", "left, high")}},
        {"colours written as #rrggbb go to the cube colour below",
         "1\t\t#c81e1e\n2\t\t#2a2bff\n3\t\t#000000\n",
         {Row("1", "", 144, "", ""), Row("2", "", 11, "", ""), Row("3", "", 0, "", "")}},
        {"fewer columns, blanks around numbers, empty trailing columns",
         " 3 \t 4 \n5\t\t\t\t\t\t\n",
         {Row("3", "4", -1, "", ""), Row("5", "", -1, "", "")}},
        {"a text without a line end, quotes doubled, a line break in quotes",
         "6\t\t1\t\t\"say \"\"hi\"\"\nnow\"",
         {Row("6", "", 1, "", "say \"hi\" now")}},
        {"an empty line inside is an empty row",
         "1\n\n2\n",
         {Row("1", "", -1, "", ""), SceneRow(), Row("2", "", -1, "", "")}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const RowsFromText read = ReadRowsText(wxString::FromUTF8(entry.text));
        ASSERT_TRUE(read.Ok()) << Utf8(read.problem);
        // The counts have to match before the loop indexes the rows read by the expected count.
        ASSERT_EQ(entry.rows.size(), read.rows.size());
        for (std::size_t row = 0; row < entry.rows.size(); ++row)
            EXPECT_EQ(entry.rows[row], read.rows[row]) << row;
    }
}

TEST_F(EditTest, TextThatIsNotRowsIsRefusedNamingItsFirstBadLine)
{
    const struct
    {
        const char* text;
        const char* problem;
    } cases[] = {
        {"1\t\t0\t3\n2\t\t0\t3\n3\t\t0\t3\n4\t\t0\t17\n5\t\t0\t99\n",
         "line 4: Blink 17 is above 14"},
        {"From\tTo\n1\t2\nx\t3\n",
         "line 3: From \"x\" is not a board ID (a whole number from 1 up)"},
        {"1\t0\n", "line 1: To \"0\" is not a board ID (a whole number from 1 up)"},
        {"1\t\t216\n", "line 1: Colour 216 is above 215"},
        {"1\t\t-1\n", "line 1: Colour -1 is below 0"},
        {"1\t\tred\n",
         "line 1: Colour \"red\" is neither a colour index (0 to 215) nor a colour #rrggbb"},
        {"1\t\t#12345\n",
         "line 1: Colour \"#12345\" is neither a colour index (0 to 215) nor a colour #rrggbb"},
        {"1\t\t\tfast\n", "line 1: Blink \"fast\" is not a whole number"},
        {"1\t\t\t-2\n", "line 1: Blink -2 is below 0"},
        {"1\t2\t3\t4\t5\t6\n",
         "line 1: 6 columns; a row has at most 5 (From, To, Colour, Blink, Description)"},
        {"1.5,2\n", "line 1: From \"1.5\" is not a board ID (a whole number from 1 up)"},
        {"1\t\t\t\t\"a\nb\"\n2\tx\n",
         "line 3: To \"x\" is not a board ID (a whole number from 1 up)"},
        {"", "The text holds no rows."},
        {"From\tTo\tColour\n", "The text holds no rows."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.text);
        const RowsFromText read = ReadRowsText(wxString::FromUTF8(entry.text));
        EXPECT_FALSE(read.Ok());
        EXPECT_EQ(entry.problem, Utf8(read.problem));
        // One bad line refuses the whole text; the good rows before it are not handed over, so a
        // paste cannot be half done.
        EXPECT_TRUE(read.rows.empty());
    }
}

TEST_F(EditTest, ASceneTravelsAsTheFileOfThatOneScene)
{
    const wxString text = SceneText(show.scenario, 2);
    // The scene at position 2 is written as Scene1, because the text is a whole scenario file with
    // just this scene in it.
    EXPECT_NE(wxNOT_FOUND, text.Find("[Scene1]\nname=Encore\nfade=30\nhold=4.5\n"));
    Scene scene;
    ASSERT_TRUE(ReadSceneText(text, &scene));
    EXPECT_EQ("Encore", Utf8(scene.name));
    EXPECT_EQ(30, scene.fade);
    EXPECT_EQ(4.5, scene.hold);
    EXPECT_EQ((std::array<int, COLUMN_COUNT>{50, 45, 42, 40, 250}), scene.widths);
    // The rows a file holds: the half-filled row is none of them.
    ASSERT_EQ(3u, scene.rows.size());
    // "note only" stood between boards 20 and 31 and is gone, so 31 moves up from row 2 to row 1.
    EXPECT_EQ("31", Utf8(scene.rows[1].cells[COLUMN_FROM]));

    // Rows copied as text are not a scene, and neither is an empty text, although an empty
    // scenario file can be opened.
    EXPECT_FALSE(ReadSceneText("1\t2\t3\n", &scene));
    EXPECT_FALSE(ReadSceneText("", &scene));
}

} // namespace
