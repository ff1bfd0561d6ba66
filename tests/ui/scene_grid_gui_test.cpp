// Editing scene grids: typing, the value checks, the colour chooser, the To
// column and the fade and hold fields.
#include "support/frame_fixture.h"

#include "scenario/scenario_writer.h"
#include "tests/scenario/ini_test_files.h"
#include "ui/command_ids.h"
#include "ui/scene_table.h"

#include <functional>
#include <string>

#include <wx/colordlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// The check on From and To has two wordings. This one belongs to a grid that shows the To column;
// ID_MESSAGE takes its place while that column is hidden.
const char* const FROM_TO_MESSAGE =
    "Invalid numeric valid value for the \"From\" or \"To\" number.\nThis must be a positive "
    "non-zero number, without fractional part.";
const char* const ID_MESSAGE =
    "Invalid numeric valid value for the Lumidrop \"ID\" number.\nThis must be a positive "
    "non-zero number, without fractional part.";
// The tests expect this for -1, which is a whole number and so gets past the editor. Text such as
// "fast" is refused earlier, by the editor, without a message.
const char* const BLINK_NOT_NUMBER = "Not a (valid) numeric value for the blink interval.";
const char* const BLINK_TOO_HIGH = "Value for the blink speed is too high (max = 14).";
// The same message covers both ends of the range: the tests get it for 130 and for -3.
const char* const HOLD_RANGE = "Value for the hold time is out of range (max = 120 seconds).";
const char* const HOLD_ROUNDED = "Value for the hold time is rounded to a multiple of 0.5 seconds.";
const char* const FADE_RANGE = "Value for the fade interval is out of range (max = 216).";
const char* const HIDE_QUESTION =
    "The \"To\" column is not empty. Are you sure that you want to hide it?";

} // namespace

// Adds helpers for scenes, the Hide To menu item and the colour chooser to the main window that
// FrameTest provides. Tests that loop over a table call SetUp or CreateFrame again in the loop, so
// that a case does not start with the rows, undo steps or modified flag of the case before.
class SceneGridTest : public FrameTest
{
protected:
    // A scene of the show as it starts: not modified.
    void AddScene()
    {
        // Passing the current count as the index puts the new scene behind the last one. The
        // modified flag is cleared afterwards, so that a later check of it speaks about the edit
        // under test and not about this setup.
        frame->CreateSceneGrid(frame->SceneCount(), "", false);
        frame->SetModified(false);
    }
    bool HideToChecked() { return frame->GetMenuBar()->IsChecked(ID_HIDE_TO_COLUMN); }
    // Does what a click on the menu item does: the check mark flips first, then the handler runs
    // and finds the new state. wxMenuBar::Check sends no event, so the handler is called by hand.
    // The handler may flip the mark back, as it does when the user answers No to the question.
    void ToggleHideTo()
    {
        wxMenuBar* bar = frame->GetMenuBar();
        bar->Check(ID_HIDE_TO_COLUMN, !bar->IsChecked(ID_HIDE_TO_COLUMN));
        wxCommandEvent command(wxEVT_MENU, ID_HIDE_TO_COLUMN);
        frame->OnHideToColumn(command);
    }
    Rgb Background(int row, int scene = 0) { return RowBackground(Grid(scene), row); }
    void ChooseColour(int row, const wxColourData& data)
    {
        // The dialog has to appear, or wxTEST_DIALOG fails the test. The data given here is what
        // the user is taken to have chosen; it still goes through the snapping in ChooseRowColour.
        wxTEST_DIALOG(frame->ChooseRowColour(Grid(), row), wxExpectModal<wxColourDialog>(data));
    }
};

TEST_F(SceneGridTest, TypingAnIdGivesTheRowBlackAndOneNewRow)
{
    TypeIntoCell(0, COLUMN_FROM, "5");

    EXPECT_EQ("5", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(2, Grid()->GetNumberRows());
    // A single space in the colour cell marks a row that has a colour, and an empty text marks one
    // that has none. The appended row below shows the second case.
    EXPECT_EQ(" ", Utf8(Cell(0, COLUMN_COLOUR)));
    EXPECT_EQ((Rgb{0, 0, 0}), Background(0));
    EXPECT_EQ("", Utf8(Cell(1, COLUMN_FROM)));
    EXPECT_EQ("", Utf8(Cell(1, COLUMN_COLOUR)));
    EXPECT_EQ("Modified", Utf8(Status(1)));
    EXPECT_EQ("Modified scenario (unsaved changes)", Utf8(Status(0)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    // The model holds what the grid shows.
    EXPECT_EQ("5", Utf8(frame->SceneAt(0).rows[0].cells[COLUMN_FROM]));
    // The model counts the empty row at the end too, so one filled row makes two.
    EXPECT_EQ(2u, frame->SceneAt(0).rows.size());

    // Editing the first row again appends nothing; the last row does.
    TypeIntoCell(0, COLUMN_DESCRIPTION, "front");
    EXPECT_EQ(2, Grid()->GetNumberRows());
    TypeIntoCell(1, COLUMN_FROM, "6");
    EXPECT_EQ(3, Grid()->GetNumberRows());
    // Row 2 was appended a moment ago, so this shows that new rows also get the numeric editor.
    // GetCellEditor hands out a counted reference, which the DecRef below gives back.
    wxGridCellEditor* editor = Grid()->GetCellEditor(2, COLUMN_BLINK);
    EXPECT_NE(nullptr, dynamic_cast<wxGridCellNumberEditor*>(editor));
    editor->DecRef();
}

TEST_F(SceneGridTest, ColoursAndTextsAreReadFromTheModelNotFromTheGrid)
{
    TypeIntoCell(0, COLUMN_FROM, "3");
    // The grid has drawn the row, so it holds the colour it was given.
    Grid()->GetCellBackgroundColour(0, COLUMN_COLOUR);
    // RowBackground is asked once before the model changes, so that a colour remembered from this
    // first call would show up as a wrong answer in the second.
    const Rgb shown = RowBackground(Grid(), 0);
    EXPECT_EQ((Rgb{0, 0, 0}), shown);

    // The model changes without the grid being told (as a load or an undo
    // of the model does before the redraw): the model's values count.
    Scene& scene = frame->SceneAt(0);
    scene.rows[0].background = Rgb{255, 0, 0};
    scene.rows[0].cells[COLUMN_FROM] = "9";
    EXPECT_EQ((Rgb{255, 0, 0}), RowBackground(Grid(), 0));
    EXPECT_EQ("9", Utf8(CellText(Grid(), 0, COLUMN_FROM)));
    // A row past the last has the default background and no text.
    EXPECT_EQ(frame->Session().Show().scenario.defaultBackground, RowBackground(Grid(), 7));
    EXPECT_EQ("", Utf8(CellText(Grid(), 7, COLUMN_FROM)));
}

TEST_F(SceneGridTest, UncolouredCellShowsTheModelsDefaultColourAndTheGridSetsNone)
{
    // No colour travels from the grid into the model: the row without a
    // colour is shown, saved and sent in the model's default colour.
    EXPECT_EQ((Rgb{255, 255, 255}), frame->Session().Show().scenario.defaultBackground);
    // Grey is used because it differs from the white default; with white, a colour coming from the
    // grid's own settings could not be told from the model's.
    frame->Session().Show().scenario.defaultBackground = Rgb{83, 83, 83};
    // Asks the table for the attribute, as the grid does when it draws a cell. The caller owns a
    // reference to the result and must release it with DecRef.
    wxGridCellAttr* attr = Grid()->GetTable()->GetAttr(0, COLUMN_COLOUR, wxGridCellAttr::Any);
    ASSERT_NE(nullptr, attr);
    EXPECT_EQ((Rgb{83, 83, 83}), FromWxColour(attr->GetBackgroundColour()));
    attr->DecRef();
    // Creating a further grid is a moment at which a grid's own default colour could overwrite the
    // model's, so the model is checked again afterwards.
    frame->CreateSceneGrid(1, "", false);
    EXPECT_EQ((Rgb{83, 83, 83}), frame->Session().Show().scenario.defaultBackground);
}

TEST_F(SceneGridTest, NumericEditorRefusesTextAndReportsNothing)
{
    // These texts are typed into an empty cell of one and the same window. No reset is needed
    // between them, because a refused text leaves the cell, the row count and the modified flag as
    // they were.
    const struct
    {
        int column;
        const char* typed;
    } refused[] = {{COLUMN_FROM, "abc"},
                   {COLUMN_FROM, "2.5"},
                   {COLUMN_TO, "3x"},
                   {COLUMN_BLINK, "fast"},
                   {COLUMN_FROM, ""}};
    for (const auto& entry : refused) {
        SCOPED_TRACE(entry.typed);
        TypeKeysIntoCell(0, entry.column, entry.typed);
        EXPECT_EQ("", Utf8(Cell(0, entry.column)));
        EXPECT_EQ(1, Grid()->GetNumberRows());
        EXPECT_FALSE(frame->Session().Show().IsModified());
        EXPECT_EQ("", Utf8(Status(1)));
    }
}

// Typed key by key, as the toolkit's key filter would have changed them: the
// editor judges the whole text. A text that is not a whole number fitting
// 32 bits leaves the cell as it was; a whole number is stored as typed and
// then checked.
TEST_F(SceneGridTest, TypedNumbersAreJudgedWhole)
{
    // The limit is that of a signed 32-bit number: 2147483647 is stored, 2147483648 is refused and
    // the old "6" stays. "-3" is a whole number, so it is stored first and brings up its message
    // afterwards, while "1.5" is dropped silently. "007" keeps its zeros, since the text is stored
    // and not the number.
    const struct
    {
        int column;
        const char* before; // typed first; "" leaves the cell empty
        const char* typed;
        const char* kept;
        const char* message; // nullptr: none
    } cases[] = {
        {COLUMN_FROM, "", "1.5", "", nullptr},
        {COLUMN_FROM, "4", "2.5", "4", nullptr},
        {COLUMN_FROM, "", "12a", "", nullptr},
        {COLUMN_TO, "9", "12a", "9", nullptr},
        {COLUMN_FROM, "", "3000000000", "", nullptr},
        {COLUMN_FROM, "6", "2147483648", "6", nullptr},
        {COLUMN_BLINK, "", "1.5", "", nullptr},
        {COLUMN_BLINK, "3", "4x", "3", nullptr},
        {COLUMN_FROM, "", "-3", "-3", FROM_TO_MESSAGE},
        {COLUMN_FROM, "", "007", "007", nullptr},
        {COLUMN_TO, "", "2147483647", "2147483647", nullptr},
        {COLUMN_BLINK, "", "-1", "-1", BLINK_NOT_NUMBER},
        {COLUMN_BLINK, "", "14", "14", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.typed);
        // A new window for each case gives an empty row 0 to type into.
        CreateFrame();
        if (*c.before)
            TypeKeysIntoCell(0, c.column, c.before);
        ASSERT_EQ(c.before, Utf8(Cell(0, c.column)));
        // Typing the earlier value has modified the show. The flag is cleared here so that it
        // tells about the second text alone; the row count is taken at the same point for the same
        // reason.
        frame->SetModified(false);
        const int rows = Grid()->GetNumberRows();

        if (c.message) {
            wxTEST_DIALOG(TypeKeysIntoCell(0, c.column, c.typed),
                          ExpectMessage(c.message, wxOK, "Error"));
        } else {
            TypeKeysIntoCell(0, c.column, c.typed);
        }
        EXPECT_EQ(c.kept, Utf8(Cell(0, c.column)));
        EXPECT_EQ(c.kept, Utf8(frame->SceneAt(0).rows[0].cells[c.column]));
        // A text counts as taken when the cell ends up different from before. "4" then "2.5" keeps
        // "4", so nothing may be modified and no row appended. "" then "-3" keeps "-3" and
        // modifies the show even though a message appeared.
        const bool taken = std::string(c.kept) != c.before;
        EXPECT_EQ(taken, frame->Session().Show().IsModified());
        if (!taken) {
            EXPECT_EQ(rows, Grid()->GetNumberRows());
        }
    }
}

TEST_F(SceneGridTest, CellsKeepTheTextAsTyped)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    TypeIntoCell(0, COLUMN_TO, "8");
    // The sign must survive: a value that went through a number and back would come out as "3".
    TypeIntoCell(0, COLUMN_BLINK, "+3");
    EXPECT_EQ("+3", Utf8(Cell(0, COLUMN_BLINK)));

    // Emptying a cell leaves it empty: no "0", no message, and the row
    // stands for board 5 alone again.
    TypeIntoCell(0, COLUMN_TO, "");
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_TO)));
    EXPECT_EQ("", Utf8(frame->SceneAt(0).rows[0].cells[COLUMN_TO]));
    TypeIntoCell(0, COLUMN_BLINK, "");
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_BLINK)));
}

TEST_F(SceneGridTest, RetypingTheSameNumberIsNoChange)
{
    TypeKeysIntoCell(0, COLUMN_FROM, "7");
    // The first "7" modified the show and appended a row. With the flag cleared, the second "7"
    // must leave both the flag and the two rows alone.
    frame->SetModified(false);
    TypeKeysIntoCell(0, COLUMN_FROM, "7");
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ(2, Grid()->GetNumberRows());
}

TEST_F(SceneGridTest, ChecksShowTheirMessageAndKeepTheValue)
{
    // A message does not reject the value: the text stays in the cell in the failing cases as well
    // as in the passing ones. The blink limit is tried on both sides, 14 passing and 15 reported,
    // and 0 passes for blink although it is reported for From and To.
    const struct
    {
        int column;
        const char* typed;
        const char* message; // nullptr: passes
    } cases[] = {
        {COLUMN_FROM, "-3", FROM_TO_MESSAGE},   {COLUMN_FROM, "0", FROM_TO_MESSAGE},
        {COLUMN_TO, "0", FROM_TO_MESSAGE},      {COLUMN_FROM, "12", nullptr},
        {COLUMN_BLINK, "15", BLINK_TOO_HIGH},   {COLUMN_BLINK, "14", nullptr},
        {COLUMN_BLINK, "-1", BLINK_NOT_NUMBER}, {COLUMN_BLINK, "0", nullptr},
    };
    // The cases walk down the grid. Filling the last row appends another, so the edit in row 0
    // provides row 1 for the next case, and so on.
    int row = 0;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.typed);
        if (entry.message) {
            wxTEST_DIALOG(TypeKeysIntoCell(row, entry.column, entry.typed),
                          ExpectMessage(entry.message, wxOK, "Error"));
        } else {
            TypeKeysIntoCell(row, entry.column, entry.typed);
        }
        EXPECT_EQ(entry.typed, Utf8(Cell(row, entry.column)));
        ++row; // a fresh, empty cell each time
    }
}

TEST_F(SceneGridTest, IdWordingWhileToIsHidden)
{
    // The To column is still empty here, so hiding it asks nothing and the dialog expected below
    // is the one from the number check.
    ToggleHideTo();
    ASSERT_TRUE(HideToChecked());
    wxTEST_DIALOG(TypeKeysIntoCell(0, COLUMN_FROM, "0"), ExpectMessage(ID_MESSAGE, wxOK, "Error"));
    EXPECT_EQ("0", Utf8(Cell(0, COLUMN_FROM)));
}

TEST_F(SceneGridTest, ColourChooserSnapsToTheCube)
{
    // The chosen colour is moved to levels the show can store: 200 becomes 212 and 30 becomes 40.
    // The index 144 fits a count over six levels per component, with 212 as level 4 and 40 as
    // level 0: 4 * 36 + 0 * 6 + 0.
    ChooseColour(0, ChosenColour(wxColour(200, 30, 30)));

    EXPECT_EQ((Rgb{212, 40, 40}), Background(0));
    EXPECT_EQ(144, frame->Session().Show().scenario.ColourIndex(frame->SceneAt(0).rows[0]));
    EXPECT_EQ(" ", Utf8(Cell(0, COLUMN_COLOUR)));
    // The row had no From, and as the first row it starts the numbering at 1. Filling it also
    // appends the next empty row.
    EXPECT_EQ("1", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(2, Grid()->GetNumberRows());
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    // The attribute comes with a reference of its own, so it is released once the alignment has
    // been read.
    wxGridCellAttr* attr = Grid()->GetOrCreateCellAttr(0, COLUMN_COLOUR);
    int horizontal = 0, vertical = 0;
    attr->GetAlignment(&horizontal, &vertical);
    attr->DecRef();
    EXPECT_EQ(wxALIGN_CENTRE, horizontal);
}

TEST_F(SceneGridTest, CancelledColourChooserChangesNothing)
{
    // The return value tells whether a colour was taken. After a cancel, the filling in of From
    // and the appending of a row must not have happened either.
    wxTEST_DIALOG(EXPECT_FALSE(frame->ChooseRowColour(Grid(), 0)),
                  wxExpectModal<wxColourDialog>(wxColourData(), wxID_CANCEL));
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(1, Grid()->GetNumberRows());
    EXPECT_FALSE(frame->Session().Show().IsModified());
}

TEST_F(SceneGridTest, CustomColoursAreKeptSnappedAndWhiteLeavesThemAlone)
{
    // Entry 1 holds a colour before the dialog opens, while the data answered below carries a new
    // colour in entry 0 and leaves the others white. White therefore has to be read as "nothing
    // chosen" and not as a colour to store.
    frame->Session().Show().scenario.customColours[1] = Rgb{40, 83, 255};
    wxColourData data = ChosenColour(wxColour(10, 10, 10));
    data.SetCustomColour(0, wxColour(250, 45, 45));
    // Entry 1 stays white in the dialog: the stored colour must survive.
    wxExpectModal<wxColourDialog> expectation(data);
    // The expectation is a named object because it records what the dialog was opened with, and
    // that is read after the dialog has gone.
    wxTEST_DIALOG(frame->ChooseRowColour(Grid(), 0), expectation);

    ASSERT_TRUE(frame->Session().Show().scenario.customColours[0].has_value());
    // 45 becomes 83 although 40 is nearer, so a component goes up to the next level and not to the
    // nearest one.
    EXPECT_EQ((Rgb{255, 83, 83}), *frame->Session().Show().scenario.customColours[0]);
    ASSERT_TRUE(frame->Session().Show().scenario.customColours[1].has_value());
    EXPECT_EQ((Rgb{40, 83, 255}), *frame->Session().Show().scenario.customColours[1]);
    EXPECT_FALSE(frame->Session().Show().scenario.customColours[2].has_value());
    // The dialog was offered the stored custom colours and the row's colour.
    EXPECT_EQ(wxColour(40, 83, 255), expectation.offered.GetCustomColour(1));
    EXPECT_TRUE(expectation.offered.GetChooseFull());
}

TEST_F(SceneGridTest, PaletteComesBackSlotForSlotAndSavedColoursLandInTheirEntry)
{
    // The gap at colour2 is the point of this palette: if the free entry were closed up on loading
    // or saving, the third colour would come back as the second.
    const char* const FIRST_AND_THIRD = "colour1=255 40 40\ncolour3=40 83 255\n";
    const struct
    {
        const char* name;
        const char* palette; // the [Palette] lines of the loaded file
        // Counted from 0, while the keys in the file count from 1: entry 1 is saved as colour2 and
        // entry 15 as colour16.
        int savedEntry;      // the entry the user saved a colour into; -1: none
        wxColour savedColour;
        const char* expected; // the [Palette] lines saved afterwards
    } cases[] = {
        {"third slot only, untouched", "colour3=40 83 255\n", -1, wxColour(),
         "colour3=40 83 255\n"},
        {"first and third, untouched", FIRST_AND_THIRD, -1, wxColour(), FIRST_AND_THIRD},
        {"empty, untouched", "", -1, wxColour(), ""},
        {"saved into a free entry", "colour3=40 83 255\n", 1, wxColour(200, 30, 30),
         "colour2=212 40 40\ncolour3=40 83 255\n"},
        {"saved over a set entry", FIRST_AND_THIRD, 2, wxColour(40, 255, 40),
         "colour1=255 40 40\ncolour3=40 255 40\n"},
        {"saved into the last entry", "", 15, wxColour(83, 83, 83), "colour16=83 83 83\n"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Replaces the window left by the case before, so that its palette cannot show up in this
        // one.
        SetUp();
        TempDirectory directory;
        WriteTextFile(directory.File("show.cfg"),
                      std::string("[Scene1]\nname=Palette\nrange1=1:1; 0; 0\n\n[Palette]\n") +
                          entry.palette);
        // LoadScenario takes no path; it reads the file that was set on the show, so this has to
        // come first. The later save goes to the same file.
        frame->Session().Show().SetFile(wxString::FromUTF8(directory.File("show.cfg")));
        ASSERT_TRUE(frame->LoadScenario());

        // The row's colour is already on the cube, so what is compared afterwards depends on the
        // palette alone.
        wxExpectModal<wxColourDialog> answer(ChosenColour(wxColour(255, 40, 40)));
        wxTEST_DIALOG(EXPECT_TRUE(frame->ChooseRowColour(Grid(), 0)),
                      entry.savedEntry < 0
                          ? answer.KeepingPalette()
                          : answer.SavingIntoPalette(entry.savedEntry, entry.savedColour));
        ASSERT_TRUE(frame->SaveScenario(false, false, false));

        const std::string text = ReadTextFile(directory.File("show.cfg"));
        const std::string::size_type palette = text.find("[Palette]\n");
        ASSERT_NE(std::string::npos, palette);
        // The comparison runs from the section header to the end of the file, so it also fails if
        // another section follows. An empty palette still writes its header.
        EXPECT_EQ(std::string("[Palette]\n") + entry.expected, text.substr(palette));
    }
}

TEST_F(SceneGridTest, ColourFillsInTheNextFreeId)
{
    // The new From is one more than the last number the row above covers: 10 to 12 gives 13, and 7
    // alone gives 8. A row above without numbers gives nothing to count from, so From stays empty.
    const struct
    {
        const char* previousFrom;
        const char* previousTo;
        const char* expected;
    } cases[] = {{"10", "12", "13"}, {"7", "", "8"}, {"", "", ""}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.expected);
        SetUp();
        SetCell(0, COLUMN_FROM, entry.previousFrom);
        SetCell(0, COLUMN_TO, entry.previousTo);
        SetCell(1, COLUMN_DESCRIPTION, "");
        // The chooser is opened on row 1, which must exist even in the case that leaves row 0
        // without numbers.
        ASSERT_EQ(2, Grid()->GetNumberRows());
        ChooseColour(1, ChosenColour(*wxRED));
        EXPECT_EQ(entry.expected, Utf8(Cell(1, COLUMN_FROM)));
    }
    // A From already there is kept.
    SetUp();
    SetCell(0, COLUMN_FROM, "40");
    ChooseColour(0, ChosenColour(*wxRED));
    EXPECT_EQ("40", Utf8(Cell(0, COLUMN_FROM)));
}

TEST_F(SceneGridTest, EditorOnAColourCellOpensTheChooser)
{
    Grid()->SetGridCursor(0, COLUMN_COLOUR);
    Grid()->EnableCellEditControl(true);
    // The dialog is expected while the pending events run and not in EnableCellEditControl above:
    // the grid first gets to finish opening its editor, and the chooser opens after that.
    wxTEST_DIALOG(ProcessPendingEvents(), wxExpectModal<wxColourDialog>(ChosenColour(*wxBLUE)));
    EXPECT_FALSE(Grid()->IsCellEditControlEnabled());
    EXPECT_EQ((Rgb{40, 40, 255}), Background(0));
    EXPECT_EQ(" ", Utf8(Cell(0, COLUMN_COLOUR)));
    EXPECT_EQ("1", Utf8(Cell(0, COLUMN_FROM)));
    // One undo takes the whole choice back: the row has no colour, no
    // From and no row below it again.
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ(frame->Session().Show().scenario.defaultBackground, Background(0));
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_COLOUR)));
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(1, Grid()->GetNumberRows());
    EXPECT_FALSE(frame->Session().Show().IsModified());
}

TEST_F(SceneGridTest, HidingToAsksOnlyWhenToHoldsSomething)
{
    // With To empty there is nothing to lose, so no question is expected. Hiding sets the column
    // width to 0 and renames From to "ID", as each row now stands for a single number.
    ToggleHideTo();
    EXPECT_EQ(0, Grid()->GetColSize(COLUMN_TO));
    EXPECT_EQ("ID", Utf8(Grid()->GetColLabelValue(COLUMN_FROM)));
    EXPECT_FALSE(frame->SceneAt(0).ToColumnShown());
    // Hiding the column changes how the scene is shown and does not count as a change of the show.
    EXPECT_FALSE(frame->Session().Show().IsModified());

    ToggleHideTo();
    EXPECT_EQ(40, Grid()->GetColSize(COLUMN_TO));
    EXPECT_EQ("From", Utf8(Grid()->GetColLabelValue(COLUMN_FROM)));

    SetCell(0, COLUMN_TO, "9");
    // The menu item is already checked when the question appears. After No, the handler has to
    // take the check mark back as well as leave the column at its width of 40.
    wxTEST_DIALOG(ToggleHideTo(), ExpectMessage(HIDE_QUESTION, wxNO, "Warning"));
    EXPECT_FALSE(HideToChecked());
    EXPECT_EQ(40, Grid()->GetColSize(COLUMN_TO));

    wxTEST_DIALOG(ToggleHideTo(), ExpectMessage(HIDE_QUESTION, wxYES, "Warning"));
    EXPECT_TRUE(HideToChecked());
    EXPECT_EQ(0, Grid()->GetColSize(COLUMN_TO));
}

TEST_F(SceneGridTest, HoldIsRoundedToHalfSeconds)
{
    // The results fit doubling, adding a half and cutting off: 2.25 gives 5.0 and so 2.5, while
    // 2.2 gives 4.9, then 4 and so 2.0. 1.55 is stored as 1.5 without a message because the
    // difference is so small. A value above the range, such as 130, is reported and still stored.
    const struct
    {
        const char* typed;
        double stored;
        const char* shown;
        const char* firstMessage;
        const char* secondMessage;
    } cases[] = {
        {"2.2", 2.0, "2.0", HOLD_ROUNDED, nullptr},
        {"2.25", 2.5, "2.5", HOLD_ROUNDED, nullptr},
        {"1.55", 1.5, "1.5", nullptr, nullptr},
        {"130", 130.0, "130.0", HOLD_RANGE, nullptr},
        {"-3", -2.5, "-2.5", HOLD_RANGE, HOLD_ROUNDED},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.typed);
        SetUp();
        // ChangeValue sends no text event, so nothing is taken over until ApplyTimeFields is
        // called.
        frame->HoldField()->ChangeValue(entry.typed);
        if (entry.secondMessage) {
            // The dialogs must come in this order: the range is reported before the rounding.
            wxTEST_DIALOG(frame->ApplyTimeFields(), ExpectMessage(entry.firstMessage, wxOK),
                          ExpectMessage(entry.secondMessage, wxOK));
        } else if (entry.firstMessage) {
            wxTEST_DIALOG(frame->ApplyTimeFields(), ExpectMessage(entry.firstMessage, wxOK));
        } else {
            frame->ApplyTimeFields();
        }
        EXPECT_DOUBLE_EQ(entry.stored, frame->SceneAt(0).hold);
        EXPECT_EQ(entry.shown, Utf8(frame->HoldField()->GetValue()));
        EXPECT_TRUE(frame->Session().Show().IsModified());
        EXPECT_EQ("Modified scenario (unsaved changes)", Utf8(Status(0)));
    }
}

TEST_F(SceneGridTest, HoldWithinAVeryLittleOfTheStoredValueIsNoChange)
{
    // The stored value is set directly in the model, so the show is still unmodified when the
    // field is applied. 2.04 is off by 0.04, which counts as equal: the model keeps 2.0 and the
    // field is not rewritten.
    frame->SceneAt(0).hold = 2.0;
    frame->HoldField()->ChangeValue("2.04");
    frame->ApplyTimeFields();
    EXPECT_DOUBLE_EQ(2.0, frame->SceneAt(0).hold);
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("2.04", Utf8(frame->HoldField()->GetValue()));
}

TEST_F(SceneGridTest, FadeIsTakenOverWithItsRangeCheck)
{
    // Text that is no number counts as 0. The fade is 0 already, so nothing changes and the show
    // stays unmodified.
    frame->FadeField()->ChangeValue("abc");
    frame->ApplyTimeFields();
    EXPECT_EQ(0, frame->SceneAt(0).fade);
    EXPECT_FALSE(frame->Session().Show().IsModified());

    frame->FadeField()->ChangeValue("12");
    frame->ApplyTimeFields();
    EXPECT_EQ(12, frame->SceneAt(0).fade);
    EXPECT_TRUE(frame->Session().Show().IsModified());

    // Like the cell checks, the range check reports and does not reject: 300 is stored although
    // the limit is 216.
    frame->FadeField()->ChangeValue("300");
    wxTEST_DIALOG(frame->ApplyTimeFields(), ExpectMessage(FADE_RANGE, wxOK, "Error"));
    EXPECT_EQ(300, frame->SceneAt(0).fade);

    // The text is judged whole. The 12 at its start is not used, and the stored 300 turns into 0.
    frame->FadeField()->ChangeValue("12x");
    frame->ApplyTimeFields();
    EXPECT_EQ(0, frame->SceneAt(0).fade);
}

TEST_F(SceneGridTest, SetAllCopiesTheSelectedScenesValues)
{
    AddScene();
    AddScene();
    frame->Notebook()->SetSelection(1);
    // The new value is only in the field at this point. The Set All command has to take it over
    // into the selected scene before it copies it to the others.
    frame->HoldField()->ChangeValue("3.5");
    Command(&LumidropFrame::OnSetAllHold, ID_SET_ALL_HOLD);
    for (int scene = 0; scene < 3; ++scene)
        EXPECT_DOUBLE_EQ(3.5, frame->SceneAt(scene).hold) << scene;
    EXPECT_TRUE(frame->Session().Show().IsModified());

    frame->FadeField()->ChangeValue("20");
    Command(&LumidropFrame::OnSetAllFade, ID_SET_ALL_FADE);
    for (int scene = 0; scene < 3; ++scene)
        EXPECT_EQ(20, frame->SceneAt(scene).fade) << scene;
}

TEST_F(SceneGridTest, PageChangeTakesOverTheFieldsAndShowsTheNewScene)
{
    AddScene();
    // Scene 1 is not selected, so these values go into the model without appearing in the fields.
    // The page change has to fetch them.
    frame->SceneAt(1).fade = 9;
    frame->SceneAt(1).hold = 2.5;
    frame->FadeField()->ChangeValue("4");

    // SetSelection sends the page change events, which ChangeSelection would not. The fields must
    // be taken over into the scene being left before they are filled from the new one; otherwise
    // the 4 would be lost or land in scene 1.
    frame->Notebook()->SetSelection(1);
    EXPECT_EQ(4, frame->SceneAt(0).fade);
    EXPECT_EQ(1, frame->CurrentScene());
    EXPECT_EQ("9", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("2.5", Utf8(frame->HoldField()->GetValue()));

    // Hiding To belongs to the scene. It is switched on in scene 1, so the check mark has to
    // follow the selected page: off for scene 0 and on again for scene 1.
    ToggleHideTo();
    frame->Notebook()->SetSelection(0);
    EXPECT_FALSE(HideToChecked());
    EXPECT_EQ("4", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("0", Utf8(frame->HoldField()->GetValue()));
    frame->Notebook()->SetSelection(1);
    EXPECT_TRUE(HideToChecked());
}

TEST_F(SceneGridTest, PageChosenByTheUserEndsARunButNotWhenTheProgramChoosesIt)
{
    AddScene();
    RunOnALine();
    // The program's own way to change the page must not look like a choice by the user, or a run
    // would end itself on moving to its next scene.
    frame->SelectPageQuietly(1);
    EXPECT_TRUE(frame->Session().State().running);
    frame->Notebook()->SetSelection(0);
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_EQ(-1, frame->Session().State().active);
}

TEST_F(SceneGridTest, UndoRestoresValuesOneByOne)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    TypeIntoCell(0, COLUMN_FROM, "6");
    TypeIntoCell(0, COLUMN_FROM, "7");
    // Three edits of the same cell stay three steps and are not merged, so each undo brings back
    // the text from before one of them.
    const char* expected[] = {"6", "5", ""};
    for (const char* value : expected) {
        EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
        EXPECT_EQ("Undo Edit From",
                  Utf8(frame->GetMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText()));
        Command(&LumidropFrame::OnUndo, wxID_UNDO);
        EXPECT_EQ(value, Utf8(Cell(0, COLUMN_FROM)));
    }
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(frame->GetToolBar()->GetToolEnabled(wxID_UNDO));
    EXPECT_EQ("Undo", Utf8(frame->GetMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText()));
    // With no step left, the show is back at its unmodified start, and so the modified flag goes
    // as well.
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("", Utf8(Status(1)));
    // The first edit goes whole: the appended row and the black colour too.
    EXPECT_EQ(1, Grid()->GetNumberRows());
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_COLOUR)));

    // Redo applies them again, the newest undone first.
    EXPECT_TRUE(frame->GetToolBar()->GetToolEnabled(wxID_REDO));
    EXPECT_EQ("Redo Edit From", Utf8(frame->GetMenuBar()->FindItem(wxID_REDO)->GetItemLabelText()));
    for (const char* value : {"5", "6", "7"}) {
        Command(&LumidropFrame::OnRedo, wxID_REDO);
        EXPECT_EQ(value, Utf8(Cell(0, COLUMN_FROM)));
    }
    EXPECT_EQ(2, Grid()->GetNumberRows());
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_REDO));
}

TEST_F(SceneGridTest, EveryChangeOfTheEditorIsUndoneToTheFile)
{
    // Each change is placed between two typed edits, so that it has to fit into a history with
    // steps before and after it. The lambdas use the fixture's members when they are called, and
    // so work on the window that SetUp has just created.
    const struct
    {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"new fade value",
         [this] {
             frame->FadeField()->ChangeValue("12");
             frame->ApplyTimeFields();
         }},
        {"new hold value",
         [this] {
             frame->HoldField()->ChangeValue("2.5");
             frame->ApplyTimeFields();
         }},
        {"Set All fade",
         [this] {
             frame->FadeField()->ChangeValue("9");
             Command(&LumidropFrame::OnSetAllFade, ID_SET_ALL_FADE);
         }},
        {"Set All hold",
         [this] {
             frame->HoldField()->ChangeValue("3");
             Command(&LumidropFrame::OnSetAllHold, ID_SET_ALL_HOLD);
         }},
        {"From filled in by the colour chooser",
         [this] {
             // Row 1 exists because typing 5 into row 0 has appended it. Its From is filled in as
             // 5 + 1 = 6, and the undo has to remove that number together with the colour.
             ChooseColour(1, ChosenColour(*wxRED));
             ASSERT_EQ("6", Utf8(Cell(1, COLUMN_FROM)));
         }},
        {"custom colour saved in the chooser",
         [this] {
             // The palette belongs to the scenario and not to a row, so a step that restored only
             // the grid would leave entry 4 behind in the saved text.
             wxTEST_DIALOG(frame->ChooseRowColour(Grid(), 0),
                           wxExpectModal<wxColourDialog>(ChosenColour(*wxBLACK))
                               .SavingIntoPalette(4, wxColour(40, 83, 255)));
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        SetUp();
        // The text as it would be saved is the measure here. It also covers values that the grid
        // does not show, such as the palette.
        const std::string file = ScenarioText(frame->Session().Show().scenario);
        TypeIntoCell(0, COLUMN_FROM, "5");
        entry.change();
        TypeIntoCell(0, COLUMN_DESCRIPTION, "front");

        // The number of steps differs between the cases, so undo is repeated until the menu item
        // is disabled.
        while (frame->GetMenuBar()->IsEnabled(wxID_UNDO))
            Command(&LumidropFrame::OnUndo, wxID_UNDO);
        EXPECT_EQ(file, ScenarioText(frame->Session().Show().scenario));
        EXPECT_FALSE(frame->Session().Show().IsModified());
        EXPECT_EQ("", Utf8(Status(1)));
    }

    // The fields show the values undone to, and redone to.
    SetUp();
    frame->FadeField()->ChangeValue("12");
    frame->HoldField()->ChangeValue("2.2");
    // Both fields are applied in one call and make one undo step, so a single undo below resets
    // the two together.
    wxTEST_DIALOG(frame->ApplyTimeFields(), ExpectMessage(HOLD_ROUNDED, wxOK));
    EXPECT_EQ("Undo Fade and hold time",
              Utf8(frame->GetMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText()));
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ("0", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("0", Utf8(frame->HoldField()->GetValue()));
    Command(&LumidropFrame::OnRedo, wxID_REDO);
    EXPECT_EQ("12", Utf8(frame->FadeField()->GetValue()));
    // The field is filled from the stored 2.0 and shows "2"; the form "2.0" appears when a typed
    // value has just been applied.
    EXPECT_EQ("2", Utf8(frame->HoldField()->GetValue()));
}

TEST_F(SceneGridTest, UndoSelectsTheSceneOfTheEdit)
{
    AddScene();
    TypeIntoCell(0, COLUMN_DESCRIPTION, "first");
    frame->Notebook()->SetSelection(1);
    TypeIntoCell(0, COLUMN_DESCRIPTION, "second", 1);
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_DESCRIPTION, 1)));
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    // The second step belongs to scene 0 while scene 1 is selected. Undo changes the page, so that
    // the user sees what was taken back.
    EXPECT_EQ(0, frame->Notebook()->GetSelection());
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_DESCRIPTION, 0)));
    // And redo goes back to the scene of the change it applies.
    Command(&LumidropFrame::OnRedo, wxID_REDO);
    Command(&LumidropFrame::OnRedo, wxID_REDO);
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ("second", Utf8(Cell(0, COLUMN_DESCRIPTION, 1)));
}

TEST_F(SceneGridTest, UndoOfAColourGivesTheRowItsColourBack)
{
    TypeIntoCell(0, COLUMN_FROM, "3"); // black
    ChooseColour(0, ChosenColour(wxColour(255, 255, 0)));
    EXPECT_EQ((Rgb{255, 255, 40}), Background(0));
    // The row was black before the choice, so it returns to black and not to having no colour. The
    // space in its colour cell stays for the same reason.
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ((Rgb{0, 0, 0}), Background(0));
    EXPECT_EQ(" ", Utf8(Cell(0, COLUMN_COLOUR)));
}

TEST_F(SceneGridTest, WhatIsBeingTypedIsWhatAnUndoTakesBackFirst)
{
    TypeIntoCell(0, COLUMN_DESCRIPTION, "kept");
    // The fade text has not been applied yet. Undo must treat it as the newest change; otherwise
    // it would take back "kept" while the field still held 77.
    frame->FadeField()->ChangeValue("77");
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ("0", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("kept", Utf8(Cell(0, COLUMN_DESCRIPTION)));

    Grid()->SetGridCursor(0, COLUMN_DESCRIPTION);
    Grid()->EnableCellEditControl(true);
    // An open cell editor comes first too: this undo closes it and leaves the stored text alone.
    // The next undo then reaches the edit of the description.
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_FALSE(Grid()->IsCellEditControlEnabled());
    EXPECT_EQ("kept", Utf8(Cell(0, COLUMN_DESCRIPTION)));

    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_DESCRIPTION)));
}

TEST_F(SceneGridTest, StopRunShowsModifiedAgainWhenModified)
{
    // A paused run of scene 2 with 2.5 s of its hold left; a change of the
    // show is what ends a run of a modified scenario.
    AddScene();
    frame->SceneAt(1).hold = 4.0;
    RunOnALine(1);
    // A tick counts a tenth of a second: 40 tenths of hold less 15 ticks leave 25, shown as "2.5".
    // The pause stops the count without ending the run, so the status bar still says "Running".
    for (int tick = 0; tick < 15; ++tick)
        frame->TimerTick();
    ASSERT_TRUE(frame->Session().Apply(RunCommand::Pause()).Done());
    EXPECT_EQ("Running", Utf8(Status(1)));
    EXPECT_EQ("2.5", Utf8(Status(2)));

    frame->SetModified(true);
    EXPECT_EQ(-1, frame->Session().State().active);
    EXPECT_FALSE(frame->Session().State().running);
    // Ending the run does not clear the pause, so running and paused have to be looked at
    // separately.
    EXPECT_TRUE(frame->Session().State().paused);
    // Nothing of the hold is left.
    EXPECT_EQ(-1, frame->Session().State().remainingTenths);
    EXPECT_EQ("Modified", Utf8(Status(1)));
    EXPECT_EQ("", Utf8(Status(2)));

    // Nothing active: nothing changes, not even the status bar.
    frame->SetStatusText("x", 1);
    frame->StopRun();
    EXPECT_EQ("x", Utf8(Status(1)));
}

TEST_F(SceneGridTest, ClearingModifiedDuringARunLeavesRunningShown)
{
    RunOnALine();
    EXPECT_EQ("Running", Utf8(Status(1)));
    // As a save during the run clears it.
    frame->SetModified(false);
    EXPECT_EQ("Running", Utf8(Status(1)));
}
