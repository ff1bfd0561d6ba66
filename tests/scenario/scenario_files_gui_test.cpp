// Loading a scenario file into the window's pages and writing the window's
// scenario, on a real main window.
#include "support/frame_fixture.h"

#include "scenario/file_time.h"
#include "scenario/scenario_writer.h"
#include "tests/scenario/example_scenario.h"
#include "tests/scenario/ini_test_files.h"
#include "ui/command_ids.h"
#include "ui/scene_table.h"

#include <chrono>
#include <iostream>

#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

// Drives a real main window through LoadScenario and WriteScenario and checks that the screen, the
// scene data behind it and the file on disk agree. A test names the file with SetFile and then
// loads or writes. A successful load fills the pages, takes over the file's modification time as
// the monitor's known time and drops the undo history, but leaves the modified mark as it was.
// Only the shown page has its grid after a load; another gets one when it is shown or asked for.
bool IsNumberEditor(wxGrid* grid, int row, int column)
{
    wxGridCellEditor* editor = grid->GetCellEditor(row, column);
    const bool number = dynamic_cast<wxGridCellNumberEditor*>(editor) != nullptr;
    // GetCellEditor hands out a counted reference. The type is tested before the release, since
    // the release may delete the editor.
    editor->DecRef();
    return number;
}

} // namespace

// Adds a temporary directory to the window fixture, so that each test has scenario files of its
// own.
class ScenarioFilesTest : public FrameTest
{
protected:
    std::string FileOf(const std::string& name, const std::string& text)
    {
        const std::string path = directory.File(name);
        WriteTextFile(path, text);
        return path;
    }
    // The window has one check mark for all its pages, so the answer is about the scene shown at
    // the moment.
    bool HideToChecked() { return frame->GetMenuBar()->IsChecked(ID_HIDE_TO_COLUMN); }

    TempDirectory directory;
};

TEST_F(ScenarioFilesTest, LoadBuildsOnePagePerSceneWithItsRowsAndFields)
{
    frame->Session().Show().SetFile(FileOf("show.cfg", EXAMPLE_SCENARIO_TEXT));
    ASSERT_TRUE(frame->LoadScenario());

    ASSERT_EQ(2u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("Intro", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ("Finale", Utf8(frame->Notebook()->GetPageText(1)));
    // The second page was never shown: its grid is made here.
    frame->SceneGrid(1);
    // The grid itself is the notebook page, so both ways of reaching it must give the same
    // pointer.
    EXPECT_EQ(Grid(0), frame->Notebook()->GetPage(0));
    EXPECT_EQ(Grid(1), frame->Notebook()->GetPage(1));
    // The slots after the last scene stay null: with two scenes, index 2 is the first unused one.
    EXPECT_EQ(nullptr, frame->Grids()[2]);
    EXPECT_EQ(0, frame->Notebook()->GetSelection());
    EXPECT_EQ(0, frame->CurrentScene());

    // Scene 1: two rows and the empty row, To shown.
    ASSERT_EQ(3, Grid(0)->GetNumberRows());
    const struct
    {
        int row;
        const char* from;
        const char* to;
        int colour;
        const char* blink;
        const char* description;
    } rows[] = {{0, "1", "4", 180, "", "front row"}, {1, "5", "", 215, "3", ""}};
    for (const auto& expected : rows) {
        SCOPED_TRACE(expected.row);
        EXPECT_EQ(expected.from, Utf8(Cell(expected.row, COLUMN_FROM)));
        EXPECT_EQ(expected.to, Utf8(Cell(expected.row, COLUMN_TO)));
        // The colour shows as the row's background, while the cell holds a single blank. In the
        // empty last row the cell is really empty, which tells a row without a colour from one
        // that has it.
        EXPECT_EQ(" ", Utf8(Cell(expected.row, COLUMN_COLOUR)));
        EXPECT_EQ(CubeColour(expected.colour), RowBackground(Grid(0), expected.row));
        int horizontal = 0;
        int vertical = 0;
        Grid(0)->GetCellAlignment(expected.row, COLUMN_COLOUR, &horizontal, &vertical);
        EXPECT_EQ(wxALIGN_CENTRE, horizontal);
        EXPECT_EQ(expected.blink, Utf8(Cell(expected.row, COLUMN_BLINK)));
        EXPECT_EQ(expected.description, Utf8(Cell(expected.row, COLUMN_DESCRIPTION)));
    }
    // Runs over all three rows, since the empty one needs number editors too: new values are typed
    // there.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        for (int column : {COLUMN_FROM, COLUMN_TO, COLUMN_BLINK})
            EXPECT_TRUE(IsNumberEditor(Grid(0), row, column));
    }
    EXPECT_EQ("", Utf8(Cell(2, COLUMN_FROM)));
    EXPECT_EQ("", Utf8(Cell(2, COLUMN_COLOUR)));
    EXPECT_EQ("From", Utf8(Grid(0)->GetColLabelValue(COLUMN_FROM)));
    EXPECT_EQ(40, Grid(0)->GetColSize(COLUMN_TO));

    // Scene 2: To hidden.
    ASSERT_EQ(2, Grid(1)->GetNumberRows());
    EXPECT_EQ("7", Utf8(Cell(0, COLUMN_FROM, 1)));
    EXPECT_EQ("14", Utf8(Cell(0, COLUMN_BLINK, 1)));
    EXPECT_EQ("ID", Utf8(Grid(1)->GetColLabelValue(COLUMN_FROM)));
    // A hidden To column is a column of width 0, and the From column is then labelled "ID", as a
    // row stands for a single number.
    EXPECT_EQ(0, Grid(1)->GetColSize(COLUMN_TO));
    EXPECT_EQ(300, Grid(1)->GetColSize(COLUMN_DESCRIPTION));

    // The fields and the check mark show the first scene.
    EXPECT_EQ("10", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("2.5", Utf8(frame->HoldField()->GetValue()));
    EXPECT_FALSE(HideToChecked());
    EXPECT_EQ(10, frame->SceneAt(0).fade);
    EXPECT_DOUBLE_EQ(2.5, frame->SceneAt(0).hold);

    EXPECT_EQ((std::array<int, 4>{0, -1, -2, -3}), frame->Session().Show().scenario.inputFunction);
    EXPECT_EQ((Rgb{255, 40, 40}), frame->Session().Show().scenario.customColours[0]);
    // An unset colour stays an empty slot between two set ones, so the later colour keeps its
    // index.
    EXPECT_FALSE(frame->Session().Show().scenario.customColours[1].has_value());
    EXPECT_EQ((Rgb{40, 83, 255}), frame->Session().Show().scenario.customColours[2]);

    // The load must record the time of the file it read; a differing time would look like a change
    // made outside.
    EXPECT_EQ(FileModificationTime(frame->Session().Show().File()),
              frame->Session().Show().monitor.KnownTime());
    EXPECT_FALSE(frame->Session().Show().IsModified());
    // The title still says Untitled although a file was loaded: LoadScenario by itself does not
    // renew it.
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
    EXPECT_EQ("", Utf8(Status(0)));

    // Selecting the second scene shows its state.
    frame->Notebook()->SetSelection(1);
    EXPECT_TRUE(HideToChecked());
    EXPECT_EQ("0", Utf8(frame->HoldField()->GetValue()));
    EXPECT_FALSE(frame->Session().Show().IsModified());
}

TEST_F(ScenarioFilesTest, PageGetsItsGridWhenFirstShownWithNoAttributesPerCell)
{
    frame->Session().Show().SetFile(FileOf("show.cfg", EXAMPLE_SCENARIO_TEXT));
    ASSERT_TRUE(frame->LoadScenario());

    // Only the shown page has a grid; the other has its place and tab.
    EXPECT_EQ(frame->Grids()[0], frame->Notebook()->GetPage(0));
    EXPECT_EQ(nullptr, frame->Grids()[1]);
    EXPECT_EQ("Finale", Utf8(frame->Notebook()->GetPageText(1)));

    frame->Notebook()->SetSelection(1);
    // Lets the events caused by the selection run before the grid is looked up.
    ProcessPendingEvents();
    wxGrid* grid = frame->Grids()[1];
    ASSERT_NE(nullptr, grid);
    // The grid takes the place of the page that held its tab, and the page count, the selection
    // and the tab's text must come through that exchange unchanged.
    EXPECT_EQ(grid, frame->Notebook()->GetPage(1));
    EXPECT_EQ(2u, frame->Notebook()->GetPageCount());
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ(1, frame->CurrentScene());
    EXPECT_EQ("Finale", Utf8(frame->Notebook()->GetPageText(1)));
    EXPECT_EQ("ID", Utf8(grid->GetColLabelValue(COLUMN_FROM)));
    EXPECT_EQ(0, grid->GetColSize(COLUMN_TO));
    EXPECT_EQ(300, grid->GetColSize(COLUMN_DESCRIPTION));
    EXPECT_EQ("7", Utf8(grid->GetCellValue(0, COLUMN_FROM)));
    EXPECT_TRUE(HideToChecked());

    // The number cells get their editor through their column: no cell
    // holds an attribute of its own.
    wxGridCellAttrProvider* provider = grid->GetTable()->GetAttrProvider();
    ASSERT_NE(nullptr, provider);
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        SCOPED_TRACE(row);
        for (int column : {COLUMN_FROM, COLUMN_TO, COLUMN_BLINK}) {
            EXPECT_TRUE(IsNumberEditor(grid, row, column));
            // Asking for the Cell kind leaves out attributes set on the column or row, so null
            // means that this cell has none. A non-null result is a counted reference and has to
            // be released.
            wxGridCellAttr* own = provider->GetAttr(row, column, wxGridCellAttr::Cell);
            EXPECT_EQ(nullptr, own);
            if (own)
                own->DecRef();
        }
    }
}

// The widths are given in column order: -5 for From and 99999 for To both become 40, while 10000
// for the colour column is accepted as it is.
TEST_F(ScenarioFilesTest, LoadShowsOnlyWidthsTheGridCanShow)
{
    frame->Session().Show().SetFile(
        FileOf("show.cfg",
               "[Scene1]\nname=Odd\ncolumns=-5 99999 10000 40 300\n"
               "[Scene2]\nname=Shown again\nto-column=0\ncolumns=40 35\n"));
    ASSERT_TRUE(frame->LoadScenario());

    // Widths no column can have give the column its default width: a
    // negative width must not hide the From column.
    EXPECT_EQ(40, Grid(0)->GetColSize(COLUMN_FROM));
    EXPECT_EQ(40, Grid(0)->GetColSize(COLUMN_TO));
    EXPECT_EQ(10000, Grid(0)->GetColSize(COLUMN_COLOUR));
    // The scene data must hold the corrected width as well, not only the grid, or the -5 would
    // live on behind a column that looks right.
    EXPECT_EQ(40, frame->SceneAt(0).widths[COLUMN_FROM]);
    EXPECT_EQ("From", Utf8(Grid(0)->GetColLabelValue(COLUMN_FROM)));
    // A To column given a width after "to-column=0" is shown, and labelled
    // as shown.
    EXPECT_EQ(35, Grid(1)->GetColSize(COLUMN_TO));
    EXPECT_EQ("From", Utf8(Grid(1)->GetColLabelValue(COLUMN_FROM)));
}

TEST_F(ScenarioFilesTest, LoadLeavesFieldsTypedForTheOldSceneBehind)
{
    frame->Session().Show().SetFile(FileOf("show.cfg", EXAMPLE_SCENARIO_TEXT));
    // ChangeValue sends no text event, so 77 and 9 stand in the fields without having reached the
    // scene. The load must not carry them into the new first scene, whose fade is 10.
    frame->FadeField()->ChangeValue("77");
    frame->HoldField()->ChangeValue("9");

    ASSERT_TRUE(frame->LoadScenario());

    EXPECT_EQ(10, frame->SceneAt(0).fade);
    EXPECT_EQ("10", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("2.5", Utf8(frame->HoldField()->GetValue()));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    // An empty status field shows that the abandoned values were not reported to the user either.
    EXPECT_EQ("", Utf8(Status(1)));
}

// The load has to fail before it clears anything: the page, the typed 5 and the modified mark are
// all still there, and -1 means that no file time is known.
TEST_F(ScenarioFilesTest, LoadOfMissingFileChangesNothing)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    frame->Session().Show().SetFile(directory.File("missing.cfg"));

    EXPECT_FALSE(frame->LoadScenario());

    EXPECT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("5", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(-1, frame->Session().Show().monitor.KnownTime());
    EXPECT_TRUE(frame->Session().Show().IsModified());
}

TEST_F(ScenarioFilesTest, LoadAloneDropsTheHistoryAndLeavesTheMark)
{
    // The reload after an outside change is the load alone: the history's
    // edits were of the scenario it replaced, and go; the mark stays.
    TypeIntoCell(0, COLUMN_FROM, "5");
    frame->Session().Show().SetFile(FileOf("show.cfg", EXAMPLE_SCENARIO_TEXT));

    ASSERT_TRUE(frame->LoadScenario());

    EXPECT_FALSE(frame->Session().Show().History().CanUndo());
    // The menu item must follow the history at once, or it would offer an undo that has nothing to
    // work on.
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    EXPECT_TRUE(frame->Session().Show().IsModified());
}

TEST_F(ScenarioFilesTest, WriteTakesOverTheValueBeingTyped)
{
    frame->Session().Show().SetFile(directory.File("show.cfg"));
    Grid()->SetGridCursor(0, COLUMN_FROM);
    // Opens the editor, which also creates the control that is used below. Text set in that
    // control is not yet in the cell, so the write has to close the editor first to get the 12.
    Grid()->EnableCellEditControl(true);
    wxGridCellEditor* editor = Grid()->GetCellEditor(0, COLUMN_FROM);
    dynamic_cast<wxTextCtrl*>(editor->GetControl())->SetValue("12");
    editor->DecRef();

    ASSERT_TRUE(frame->WriteScenario());

    EXPECT_FALSE(Grid()->IsCellEditControlEnabled());
    // A row with only a From value is written as a range with equal ends, hence 12:12.
    EXPECT_NE(std::string::npos,
              ReadTextFile(Utf8(frame->Session().Show().File())).find("range1=12:12; 0; 0\n"));
    // The window's own write must be recorded as known, or it would look like a change made by
    // someone else.
    EXPECT_EQ(FileModificationTime(frame->Session().Show().File()),
              frame->Session().Show().monitor.KnownTime());
}

TEST_F(ScenarioFilesTest, FailedWriteNamesTheFileAndTheReason)
{
    // The folder "missing" does not exist, so the file cannot be created and the system's reason
    // is the one quoted in the message.
    frame->Session().Show().SetFile(directory.File("missing/show.cfg"));
    const wxString message = "The scenario could not be saved to the file\n" +
                             frame->Session().Show().File() + "\n\nNo such file or directory";
    // Starts as true, so that the false checked below can only come from the call. wxTEST_DIALOG
    // answers the message box, which would otherwise wait for a user.
    bool written = true;
    wxTEST_DIALOG(written = frame->WriteScenario(), ExpectMessage(message, wxOK, "Error"));
    EXPECT_FALSE(written);
    EXPECT_EQ(-1, frame->Session().Show().monitor.KnownTime());
}

TEST_F(ScenarioFilesTest, LargestScenarioLoadsIntoTheGrids)
{
    Scenario scenario;
    for (int s = 0; s < MAX_SCENES; ++s) {
        Scene scene;
        scene.name = wxString::Format("Scene %d", s + 1);
        // Cleared first, so that the scene ends up with exactly MAX_SAVED_ROWS rows whatever a new
        // Scene holds.
        scene.rows.clear();
        for (int r = 0; r < MAX_SAVED_ROWS; ++r) {
            SceneRow row;
            row.cells = {wxString::Format("%d", r + 1), "", " ", "2", "row"};
            // The remainder keeps the index below CUBE_COLOUR_COUNT however many rows there are.
            row.background = CubeColour(r % CUBE_COLOUR_COUNT);
            scene.rows.push_back(row);
        }
        scenario.scenes.push_back(scene);
    }
    frame->Session().Show().SetFile(directory.File("large.cfg"));
    ASSERT_TRUE(WriteScenarioFile(Utf8(frame->Session().Show().File()), scenario, nullptr));

    // The time is only printed and never checked, so a slow machine does not fail the test.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(frame->LoadScenario());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::cout << "[ measure  ] 64 x 512 rows loaded into the grids in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms\n";

    ASSERT_EQ(static_cast<size_t>(MAX_SCENES), frame->Notebook()->GetPageCount());
    // The last page is checked at its far end: 512 saved rows and the empty one make 513, and row
    // index 511 holds From value 512.
    EXPECT_EQ(MAX_SAVED_ROWS + 1, Grid(63)->GetNumberRows());
    EXPECT_EQ("512", Utf8(Cell(511, COLUMN_FROM, 63)));
    EXPECT_EQ(CubeColour(511 % CUBE_COLOUR_COUNT), RowBackground(Grid(63), 511));
    EXPECT_TRUE(IsNumberEditor(Grid(63), 511, COLUMN_BLINK));
}
