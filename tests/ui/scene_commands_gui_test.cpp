// Scene and row commands on the window: the name dialog and its duplicate-name
// question, adding, duplicating, renaming, deleting and moving scenes, and
// the grid's context menu with its row commands.
#include "support/frame_fixture.h"

#include "scenario/scenario_writer.h"

#include "tests/scenario/ini_test_files.h"
#include "ui/command_ids.h"
#include "ui/scene_number_editor.h"
#include "ui/scene_table.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Drives the window's command handlers while scripted answers stand in for the user at the modal
// dialogs. A test usually brings the scenes to a known state, clears the modified flag, runs a
// command, and then compares notebook pages, grids, model, fade and hold fields and status line.
// Clearing the flag after the preparation matters, because the edits that prepare a test set it
// too. ExpectPositionsAgree() is the shared closing check that pages, grids and model scenes still
// line up after scenes were added, removed or moved.
const char* const DUPLICATE_NAME =
    "A scene with this name already exists.\nDo you wish to use this name anyway?";
const char* const DELETE_QUESTION = "Delete scene - are you sure?";
const char* const NEW_SCENE = "New scene";
const char* const NEW_SCENE_PROMPT = "Please give a name for the new scene";
const char* const RENAME_SCENE = "Rename scene";
const char* const RENAME_PROMPT = "Please give the new name for the scene";
const char* const MODIFIED_MESSAGE = "Modified scenario (unsaved changes)";

// Appends the labels of the static texts below the window, depth first, one per line. The string
// is added to and not cleared, so the caller passes an empty one. The window's own label is not
// included.
void StaticTexts(wxWindow* window, wxString& texts)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            texts += text->GetLabel() + "\n";
        StaticTexts(child, texts);
    }
}

// The name dialog: checks its title, prompt and the name it offers, then
// types a name and answers.
class ExpectName : public wxExpectModalBase<wxTextEntryDialog, ExpectName>
{
public:
    // The texts are kept as wxString values because wxExpectModalBase clones the expectation by
    // copying it, and the copy must not depend on the caller's arguments. Without a fifth argument
    // the dialog is answered with OK.
    ExpectName(const wxString& expectedTitle, const wxString& expectedPrompt,
               const wxString& expectedOffer, const wxString& typed, int givenAnswer = wxID_OK)
        : title(expectedTitle), prompt(expectedPrompt), offer(expectedOffer), value(typed),
          answer(givenAnswer)
    {
    }

protected:
    // Runs in place of the modal loop: the returned id is what ShowModal() gives the handler. The
    // value is set even when the answer is wxID_CANCEL, so a cancelled dialog still holds a usable
    // name that the handler has to ignore.
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        EXPECT_EQ(Utf8(title), Utf8(dialog->GetTitle()));
        wxString texts;
        StaticTexts(dialog, texts);
        // Searches for the prompt and does not compare the whole text, as the dialog may hold
        // further static texts. The collected texts are printed on failure.
        EXPECT_NE(wxNOT_FOUND, texts.Find(prompt)) << Utf8(texts);
        EXPECT_EQ(Utf8(offer), Utf8(dialog->GetValue()));
        dialog->SetValue(value);
        return answer;
    }

    // The testing hook uses this text to name the expectation when the dialog does not appear or a
    // different one does.
    wxString GetDefaultDescription() const override { return "name dialog \"" + title + "\""; }

private:
    wxString title;
    wxString prompt;
    wxString offer;
    wxString value;
    int answer;
};

// Whether every row of a grid has the scene's own numeric editors.
::testing::AssertionResult EveryRowHasItsEditors(wxGrid* grid)
{
    // The empty last row is covered as well, and a grid without rows passes. The answer names the
    // first cell that fails.
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        for (int column : {COLUMN_FROM, COLUMN_TO, COLUMN_BLINK}) {
            wxGridCellEditor* editor = grid->GetCellEditor(row, column);
            const bool own = dynamic_cast<SceneNumberEditor*>(editor) != nullptr;
            // GetCellEditor() hands over a counted reference that must be given back. The type
            // test comes first and keeps just a bool, so nothing touches the editor after its
            // release.
            editor->DecRef();
            if (!own)
                return ::testing::AssertionFailure() << "row " << row << ", column " << column;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

class SceneCommandsTest : public FrameTest
{
protected:
    // SetSelection() sends the page events, unlike ChangeSelection(), so the frame reacts as it
    // does to a user's click on the tab.
    void Select(int scene) { frame->Notebook()->SetSelection(scene); }
    // Rows typed into a scene: From and Description, each row then black.
    void TypeRows(int scene, const std::vector<wxString>& froms)
    {
        // Starts at row 0 and overwrites what is there. Filling the last row makes the grid grow
        // an empty one, which the next pass types into: froms of 1, 2, 3 leave four rows, the last
        // one empty.
        for (size_t row = 0; row < froms.size(); ++row) {
            TypeIntoCell(static_cast<int>(row), COLUMN_FROM, froms[row], scene);
            // The description repeats the From value, as in "row 2", so a test can tell that a row
            // moved as a whole and not just its first cell.
            TypeIntoCell(static_cast<int>(row), COLUMN_DESCRIPTION, "row " + froms[row], scene);
        }
    }
    // Scenes named A, B, C, ... after the first, each with one typed row, its
    // own fade and hold; the first scene selected; not modified.
    void Scenes(int count)
    {
        // Expects the frame to start with one scene: that one is renamed and count - 1 are added
        // behind it. Letters come from 'A' + position, so count should not exceed 26.
        frame->ApplyEdit(Edit::RenameScene(0, "A"));
        for (int position = 1; position < count; ++position)
            frame->ApplyEdit(Edit::AddScene(wxString(static_cast<char>('A' + position)), false));
        for (int position = 0; position < count; ++position) {
            Select(position);
            TypeRows(position, {wxString::Format("%d", position + 1)});
        }
        // The times are set after the typing loop because changing pages writes the fields back
        // into the page being left, which would overwrite them. Position 2, for example, ends up
        // as scene C with From 3, fade 12 and hold 3.5.
        for (int position = 0; position < count; ++position)
            frame->ApplyEdit(Edit::Times(position, 10 + position, 1.5 + position));
        // The fields show the new values, so that leaving the page keeps them.
        frame->ShowSceneFields(frame->CurrentScene());
        Select(0);
        // Comes last, since the edits and page changes above set the flag and the status text that
        // the tests want to start clean.
        frame->Session().Show().SetModified(false);
        frame->SetStatusText("", 0);
    }
    wxString Label(int scene) const { return frame->Notebook()->GetPageText(scene); }
    // Sets the row the commands will act on without opening a menu; a test then calls
    // CreateRowMenu() or a handler itself.
    void RightClick(int scene, int row) { frame->TargetRowMenu(Grid(scene), row); }
    // The invariant between pages, model scenes and grids: page p shows
    // grid p, which shows scene p.
    void ExpectPositionsAgree()
    {
        // The ASSERT lines leave this helper only, not the calling test, which carries on with its
        // remaining checks.
        const int count = frame->SceneCount();
        ASSERT_EQ(static_cast<size_t>(count), frame->Notebook()->GetPageCount());
        for (int position = 0; position < MAX_SCENES; ++position) {
            SCOPED_TRACE(position);
            // Slots behind the last scene must be null, so that a deleted scene leaves no grid
            // behind in the array.
            if (position >= count) {
                EXPECT_EQ(nullptr, frame->Grids()[position]);
                continue;
            }
            // A page never shown gets its grid here.
            frame->SceneGrid(position);
            wxGrid* grid = frame->Grids()[position];
            ASSERT_NE(nullptr, grid);
            EXPECT_EQ(grid, frame->Notebook()->GetPage(position));
            // Compares addresses, not contents: after scenes shift, a table still pointing at its
            // old position could show plausible values and yet edit the wrong scene.
            EXPECT_EQ(&frame->SceneAt(position), &TableOf(grid).GetScene());
            EXPECT_EQ(static_cast<int>(frame->SceneAt(position).rows.size()),
                      grid->GetNumberRows());
            EXPECT_EQ(Utf8(frame->SceneAt(position).name), Utf8(Label(position)));
            // A hidden To column counts with width 0 on both sides, so this also holds for scenes
            // that hide it.
            for (int column = 0; column < COLUMN_COUNT; ++column)
                EXPECT_EQ(frame->SceneAt(position).widths[column], grid->GetColSize(column));
            EXPECT_TRUE(EveryRowHasItsEditors(grid));
        }
        EXPECT_EQ(frame->Notebook()->GetSelection(), frame->CurrentScene());
    }
};

// --- Add, duplicate, rename -----------------------------------------------------

TEST_F(SceneCommandsTest, AddAsksForANameAndSelectsTheNewScene)
{
    // Gives the first scene a value, so that the empty From cell found later in the second scene
    // shows that nothing was carried over.
    TypeIntoCell(0, COLUMN_FROM, "5");
    // wxTEST_DIALOG fails when an expected dialog does not appear or an extra one does, so this
    // also checks that no duplicate-name question follows. The offered name counts on from the
    // number of scenes: one scene gives "Scene 2".
    wxTEST_DIALOG(Command(&LumidropFrame::OnAddScene, wxID_ADD),
                  ExpectName(NEW_SCENE, NEW_SCENE_PROMPT, "Scene 2", "Second"));
    EXPECT_EQ(2, frame->SceneCount());
    EXPECT_EQ("Second", Utf8(Label(1)));
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ(1, Grid(1)->GetNumberRows());
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_FROM, 1)));
    EXPECT_EQ("Added a scene", Utf8(Status(0)));
    EXPECT_EQ("Modified", Utf8(Status(1)));
    EXPECT_EQ("0", Utf8(frame->FadeField()->GetValue()));
    ExpectPositionsAgree();
}

TEST_F(SceneCommandsTest, AddFollowsTheToColumnOfTheSelectedScene)
{
    // Check() just sets the tick and sends no event, so the handler is called by hand afterwards.
    frame->GetMenuBar()->Check(ID_HIDE_TO_COLUMN, true);
    wxCommandEvent hide(wxEVT_MENU, ID_HIDE_TO_COLUMN);
    frame->OnHideToColumn(hide);
    wxTEST_DIALOG(Command(&LumidropFrame::OnAddScene, wxID_ADD),
                  ExpectName(NEW_SCENE, NEW_SCENE_PROMPT, "Scene 2", "Hidden"));
    // The new scene takes over the hidden column from the scene selected when it was added: width
    // 0 for To, and From headed "ID".
    EXPECT_EQ(0, Grid(1)->GetColSize(COLUMN_TO));
    EXPECT_EQ("ID", Utf8(Grid(1)->GetColLabelValue(COLUMN_FROM)));
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_HIDE_TO_COLUMN));
    ExpectPositionsAgree();
}

TEST_F(SceneCommandsTest, CancelledOrEmptyNameChangesNothing)
{
    // Add and duplicate offer a fresh name, while rename offers the scene's present one. The three
    // commands share one frame, so the checks at the end of a pass also protect the starting state
    // of the next.
    const struct
    {
        const char* name;
        void (LumidropFrame::*handler)(wxCommandEvent&);
        int id;
        const char* title;
        const char* prompt;
        const char* offer;
    } commands[] = {
        {"add", &LumidropFrame::OnAddScene, wxID_ADD, NEW_SCENE, NEW_SCENE_PROMPT, "Scene 2"},
        {"duplicate", &LumidropFrame::OnDuplicateScene, wxID_DUPLICATE, NEW_SCENE, NEW_SCENE_PROMPT,
         "Scene 2"},
        {"rename", &LumidropFrame::OnRenameScene, wxID_EDIT, RENAME_SCENE, RENAME_PROMPT,
         "Scene 1"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        // Cancelled with a valid name in the field, so the answer alone has to stop the command.
        wxTEST_DIALOG(
            Command(command.handler, command.id),
            ExpectName(command.title, command.prompt, command.offer, "Named", wxID_CANCEL));
        // Confirmed with OK but empty. One dialog is expected, so an empty name ends the command
        // without an error message or a second try.
        wxTEST_DIALOG(Command(command.handler, command.id),
                      ExpectName(command.title, command.prompt, command.offer, ""));
        EXPECT_EQ(1, frame->SceneCount());
        EXPECT_EQ("Scene 1", Utf8(Label(0)));
        EXPECT_FALSE(frame->Session().Show().IsModified());
        EXPECT_EQ("", Utf8(Status(0)));
    }
}

TEST_F(SceneCommandsTest, SixtyFourScenesRefuseAddAndDuplicateWithoutAWord)
{
    // Fills up through ApplyEdit(), which asks for no name; going through the add command would
    // need a scripted dialog per scene.
    while (frame->SceneCount() < MAX_SCENES)
        frame->ApplyEdit(Edit::AddScene("", false));
    frame->Session().Show().SetModified(false);
    // Any dialog would fail the test.
    Command(&LumidropFrame::OnAddScene, wxID_ADD);
    Command(&LumidropFrame::OnDuplicateScene, wxID_DUPLICATE);
    EXPECT_EQ(MAX_SCENES, frame->SceneCount());
    // The page count is checked beside the scene count, because a refused command could still have
    // left a page without a scene.
    EXPECT_EQ(static_cast<size_t>(MAX_SCENES), frame->Notebook()->GetPageCount());
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("", Utf8(Status(0)));
}

TEST_F(SceneCommandsTest, DuplicateNameIsAskedAgainUntilConfirmed)
{
    frame->ApplyEdit(Edit::AddScene("Scene 2", false));
    // The typed "scene 2" collides with "Scene 2", so the comparison ignores case. After No the
    // name dialog returns with the rejected name as its offer, not with "Scene 3" again; Yes then
    // accepts the name as typed.
    wxTEST_DIALOG(Command(&LumidropFrame::OnAddScene, wxID_ADD),
                  ExpectName(NEW_SCENE, NEW_SCENE_PROMPT, "Scene 3", "scene 2"),
                  ExpectMessage(DUPLICATE_NAME, wxNO, "Duplicate scene name"),
                  ExpectName(NEW_SCENE, NEW_SCENE_PROMPT, "scene 2", "scene 2"),
                  ExpectMessage(DUPLICATE_NAME, wxYES, "Duplicate scene name"));
    EXPECT_EQ(3, frame->SceneCount());
    EXPECT_EQ("Scene 2", Utf8(Label(1)));
    EXPECT_EQ("scene 2", Utf8(Label(2)));
    EXPECT_EQ(2, frame->Notebook()->GetSelection());
}

TEST_F(SceneCommandsTest, RenamingToItsOwnNameAsks)
{
    frame->Session().Show().SetModified(false);
    // The scene's own name counts as taken, so confirming the offer unchanged brings the question
    // even with a single scene.
    wxTEST_DIALOG(Command(&LumidropFrame::OnRenameScene, wxID_EDIT),
                  ExpectName(RENAME_SCENE, RENAME_PROMPT, "Scene 1", "Scene 1"),
                  ExpectMessage(DUPLICATE_NAME, wxNO),
                  ExpectName(RENAME_SCENE, RENAME_PROMPT, "Scene 1", "Finale"));
    EXPECT_EQ("Finale", Utf8(Label(0)));
    EXPECT_EQ("Finale", Utf8(frame->SceneAt(0).name));
    EXPECT_EQ("Renamed a scene", Utf8(Status(0)));
    EXPECT_TRUE(frame->Session().Show().IsModified());

    // A change of case alone still asks, and Yes stores the new spelling.
    wxTEST_DIALOG(Command(&LumidropFrame::OnRenameScene, wxID_EDIT),
                  ExpectName(RENAME_SCENE, RENAME_PROMPT, "Finale", "finale"),
                  ExpectMessage(DUPLICATE_NAME, wxYES));
    EXPECT_EQ("finale", Utf8(Label(0)));
}

TEST_F(SceneCommandsTest, DuplicateCopiesRowsFadeAndHoldWithDefaultWidths)
{
    TypeRows(0, {"1", "2", "3"});
    // Colours the middle row so that the copy can be checked for a background other than the black
    // that typing gives.
    wxTEST_DIALOG(frame->ChooseRowColour(Grid(), 1),
                  wxExpectModal<wxColourDialog>(ChosenColour(*wxRED)));
    // A width unlike the default, to show that the duplicate starts with default widths while the
    // source keeps its 200.
    ColumnWidth(0, COLUMN_DESCRIPTION, 200);
    // Typed, not yet taken over: the duplicate takes them over first.
    frame->FadeField()->ChangeValue("12");
    // ChangeValue() sends no text event, so the scene still has its old times until the command
    // reads the fields.
    frame->HoldField()->ChangeValue("2.5");
    frame->Session().Show().SetModified(false);

    wxTEST_DIALOG(Command(&LumidropFrame::OnDuplicateScene, wxID_DUPLICATE),
                  ExpectName(NEW_SCENE, NEW_SCENE_PROMPT, "Scene 2", "Copy"));

    ASSERT_EQ(2, frame->SceneCount());
    // Three typed rows and the empty last one. This is an ASSERT because the loop below reads
    // cells of these rows.
    ASSERT_EQ(4, Grid(1)->GetNumberRows());
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < COLUMN_COUNT; ++column)
            EXPECT_EQ(Utf8(Cell(row, column, 0)), Utf8(Cell(row, column, 1))) << row;
        EXPECT_EQ(RowBackground(Grid(0), row), RowBackground(Grid(1), row)) << row;
    }
    EXPECT_EQ("row 3", Utf8(Cell(2, COLUMN_DESCRIPTION, 1)));
    // Pure red, 255, 0, 0, is expected as 255, 40, 40: channels of 0 arrive as 40, just as blue
    // becomes 40, 40, 255 when rows are moved.
    EXPECT_EQ((Rgb{255, 40, 40}), RowBackground(Grid(1), 1));
    EXPECT_EQ("", Utf8(Cell(3, COLUMN_FROM, 1)));
    EXPECT_EQ(12, frame->SceneAt(1).fade);
    EXPECT_DOUBLE_EQ(2.5, frame->SceneAt(1).hold);
    // The source must have received the typed fade too, not just its copy.
    EXPECT_EQ(12, frame->SceneAt(0).fade);
    for (int column = 0; column < COLUMN_COUNT; ++column)
        EXPECT_EQ(DEFAULT_COLUMN_WIDTHS[column], Grid(1)->GetColSize(column)) << column;
    EXPECT_EQ(200, Grid(0)->GetColSize(COLUMN_DESCRIPTION));
    EXPECT_EQ("Copy", Utf8(Label(1)));
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ("12", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("2.5", Utf8(frame->HoldField()->GetValue()));
    EXPECT_EQ("Duplicated a scene", Utf8(Status(0)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    ExpectPositionsAgree();

    // The copy's rows are its own.
    TypeIntoCell(0, COLUMN_DESCRIPTION, "changed", 1);
    // Editing the copy must leave the source alone, which would fail if the two scenes shared
    // their rows.
    EXPECT_EQ("row 1", Utf8(Cell(0, COLUMN_DESCRIPTION, 0)));
}

TEST_F(SceneCommandsTest, DuplicateTakesOverAValueBeingTyped)
{
    wxGrid* grid = Grid();
    grid->SetGridCursor(0, COLUMN_DESCRIPTION);
    // Opens the editor and leaves it open: the text set below sits in the control and has not
    // reached the table when the command starts.
    grid->EnableCellEditControl(true);
    wxGridCellEditor* editor = grid->GetCellEditor(0, COLUMN_DESCRIPTION);
    dynamic_cast<wxTextCtrl*>(editor->GetControl())->SetValue("typed");
    editor->DecRef();
    wxTEST_DIALOG(Command(&LumidropFrame::OnDuplicateScene, wxID_DUPLICATE),
                  ExpectName(NEW_SCENE, NEW_SCENE_PROMPT, "Scene 2", "Copy"));
    // The open edit has to be stored before the copy is made; stored afterwards, it would be
    // missing from the copy.
    EXPECT_EQ("typed", Utf8(Cell(0, COLUMN_DESCRIPTION, 0)));
    EXPECT_EQ("typed", Utf8(Cell(0, COLUMN_DESCRIPTION, 1)));
}

// --- Delete ---------------------------------------------------------------------

TEST_F(SceneCommandsTest, DeletingSceneTwoOfFourMovesTheLaterScenesForward)
{
    Scenes(4);
    Select(1);
    // Typed for the scene being deleted: it goes with it.
    frame->FadeField()->ChangeValue("99");

    wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene, wxID_DELETE),
                  ExpectMessage(DELETE_QUESTION, wxYES, "Delete scene"));

    ASSERT_EQ(3, frame->SceneCount());
    EXPECT_EQ("A", Utf8(Label(0)));
    EXPECT_EQ("C", Utf8(Label(1)));
    EXPECT_EQ("D", Utf8(Label(2)));
    // Scenes() numbered the rows by original position, so From 3 at position 1 shows that C moved
    // there with its rows, and its fade 12 and hold 3.5 came along.
    EXPECT_EQ("3", Utf8(Cell(0, COLUMN_FROM, 1)));
    EXPECT_EQ("4", Utf8(Cell(0, COLUMN_FROM, 2)));
    EXPECT_EQ(12, frame->SceneAt(1).fade);
    EXPECT_DOUBLE_EQ(3.5, frame->SceneAt(1).hold);
    EXPECT_EQ(13, frame->SceneAt(2).fade);
    EXPECT_DOUBLE_EQ(4.5, frame->SceneAt(2).hold);
    EXPECT_EQ(10, frame->SceneAt(0).fade);
    // The selection stays at position 1, which now shows C. The fields must therefore read 12 and
    // 3.5; a 99 here or in C's fade would mean the typed value outlived its scene.
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ(1, frame->CurrentScene());
    EXPECT_EQ("12", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("3.5", Utf8(frame->HoldField()->GetValue()));
    EXPECT_EQ("Deleted a scene", Utf8(Status(0)));
    EXPECT_EQ("Modified", Utf8(Status(1)));
    ExpectPositionsAgree();

    TempDirectory directory;
    const std::string path = directory.File("three.cfg");
    ASSERT_TRUE(frame->WriteScenario(wxString::FromUTF8(path)));
    // Compares the whole file, so leftovers of B anywhere would show. Sections are renumbered
    // without a gap, a row with just a From is written as a range such as 3:3, and the empty last
    // row is left out. Inputs hold positions counted from 0, so input3=1 names [Scene2].
    EXPECT_EQ(
        "# Lumidrop scenario\n"
        "\n"
        "[Scene1]\n"
        "name=A\n"
        "fade=10\n"
        "hold=1.5\n"
        "to-column=1\n"
        "columns=40 40 42 40 300\n"
        "range1=1:1; 0; 0; row 1\n"
        "\n"
        "[Scene2]\n"
        "name=C\n"
        "fade=12\n"
        "hold=3.5\n"
        "to-column=1\n"
        "columns=40 40 42 40 300\n"
        "range1=3:3; 0; 0; row 3\n"
        "\n"
        "[Scene3]\n"
        "name=D\n"
        "fade=13\n"
        "hold=4.5\n"
        "to-column=1\n"
        "columns=40 40 42 40 300\n"
        "range1=4:4; 0; 0; row 4\n"
        "\n"
        "[Inputs]\n"
        // The input that named the deleted scene goes to the next one.
        "input1=0\n"
        "input2=-1\n"
        "input3=1\n"
        "input4=2\n"
        "\n"
        "[Palette]\n",
        ReadTextFile(path));
}

TEST_F(SceneCommandsTest, DeletingTheLastSceneSelectsTheNewLast)
{
    Scenes(3);
    // Position 2 disappears with its scene, so the selection has to fall back to position 1, scene
    // B with fade 11.
    Select(2);
    wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene, wxID_DELETE),
                  ExpectMessage(DELETE_QUESTION, wxYES));
    EXPECT_EQ(2, frame->SceneCount());
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ("11", Utf8(frame->FadeField()->GetValue()));
    ExpectPositionsAgree();
}

TEST_F(SceneCommandsTest, NoToTheDeleteQuestionChangesNothing)
{
    Scenes(2);
    wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene, wxID_DELETE),
                  ExpectMessage(DELETE_QUESTION, wxNO, "Delete scene"));
    EXPECT_EQ(2, frame->SceneCount());
    EXPECT_FALSE(frame->Session().Show().IsModified());
    ExpectPositionsAgree();
}

TEST_F(SceneCommandsTest, DeletingTheOnlySceneEmptiesItAndAnUndoBringsItsRowsBack)
{
    frame->ApplyEdit(Edit::RenameScene(0, "Only"));
    TypeRows(0, {"1", "2"});
    frame->ApplyEdit(Edit::Times(0, 5, 2.0));
    ColumnWidth(0, COLUMN_DESCRIPTION, 200);
    frame->Session().Show().SetModified(false);
    // The text a save would write, kept to compare with the state after the undo.
    const std::string file = ScenarioText(frame->Session().Show().scenario);

    wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene, wxID_DELETE),
                  ExpectMessage(DELETE_QUESTION, wxYES));

    // The window keeps at least one scene, so deleting the only one empties its rows down to a
    // single blank one. Name, fade, hold and column widths stay.
    EXPECT_EQ(1, frame->SceneCount());
    ASSERT_EQ(1, Grid()->GetNumberRows());
    for (int column = 0; column < COLUMN_COUNT; ++column)
        EXPECT_EQ("", Utf8(Cell(0, column))) << column;
    // No background of its own, as opposed to a stored black: the row must be as untouched as a
    // new one.
    EXPECT_FALSE(frame->SceneAt(0).rows[0].background);
    EXPECT_EQ("Only", Utf8(Label(0)));
    EXPECT_EQ(5, frame->SceneAt(0).fade);
    EXPECT_DOUBLE_EQ(2.0, frame->SceneAt(0).hold);
    EXPECT_EQ(200, Grid()->GetColSize(COLUMN_DESCRIPTION));
    // Its rows are gone from what a save would write.
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("Modified", Utf8(Status(1)));
    ExpectPositionsAgree();

    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    // Two typed rows and the empty last one.
    EXPECT_EQ(3, Grid()->GetNumberRows());
    EXPECT_EQ(file, ScenarioText(frame->Session().Show().scenario));
    // The flag was clear before the deletion, so undoing back to that state has to clear it again.
    EXPECT_FALSE(frame->Session().Show().IsModified());

    // An empty only scene deleted is no change at all.
    frame->ApplyEdit(Edit::ClearScene(0));
    frame->Session().Show().SetModified(false);
    // The question is still asked although there is nothing to remove.
    wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene, wxID_DELETE),
                  ExpectMessage(DELETE_QUESTION, wxYES));
    EXPECT_FALSE(frame->Session().Show().IsModified());
}

// --- Context menu and row commands ------------------------------------------------

TEST_F(SceneCommandsTest, ContextMenuEnablesItsItemsByPosition)
{
    Scenes(3);
    TypeRows(1, {"5", "6"}); // scene B: rows 5, 6 and the empty row
    const struct
    {
        const char* name;
        int scene;
        int row;
        // In order: insert row, delete row, row up, row down, scene left, scene right. In the
        // first case the last row can be neither deleted nor moved down, and the first scene
        // cannot move left, which leaves insert, row up and scene right enabled.
        bool enabled[6]; // 115 to 120
    } cases[] = {
        {"last row of the first scene", 0, 1, {true, false, true, false, false, true}},
        {"row 0 of the middle scene", 1, 0, {true, true, false, true, true, true}},
        {"row 0 of the last scene", 2, 0, {true, true, false, true, true, false}},
        {"last row of the middle scene", 1, 2, {true, false, true, false, true, true}},
        {"row 1 of the middle scene", 1, 1, {true, true, true, true, true, true}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Select(entry.scene);
        RightClick(entry.scene, entry.row);
        std::unique_ptr<wxMenu> menu = frame->CreateRowMenu();
        // Indexing by id - ID_INSERT_ROW needs the six ids to be consecutive and in the order of
        // the table.
        for (int id = ID_INSERT_ROW; id <= ID_MOVE_SCENE_RIGHT; ++id)
            EXPECT_EQ(entry.enabled[id - ID_INSERT_ROW], menu->IsEnabled(id)) << id;
    }
}

TEST_F(SceneCommandsTest, ContextMenuOfTheOnlyRowOfTheOnlySceneOffersOnlyInsert)
{
    // This row is first and last at once, and so is its scene, so the four moves have nowhere to
    // go and the last row cannot be deleted.
    RightClick(0, 0);
    std::unique_ptr<wxMenu> menu = frame->CreateRowMenu();
    const struct
    {
        int id;
        const char* label;
        const char* help;
    } items[] = {
        {ID_INSERT_ROW, "Insert row", "Insert a row above this row"},
        {ID_DELETE_ROW, "Delete row", "Delete this row"},
        {ID_MOVE_ROW_UP, "Move row up", "Move this row one position upward"},
        {ID_MOVE_ROW_DOWN, "Move row down", "Move this row one position downward"},
        {ID_MOVE_SCENE_LEFT, "Move scene left", "Move this scene one position left"},
        {ID_MOVE_SCENE_RIGHT, "Move scene right", "Move this scene one position right"},
    };
    const wxMenuItemList& list = menu->GetMenuItems();
    // Six commands, three separators and cut, copy and paste. The ASSERT also keeps the index
    // below inside expectedOrder.
    ASSERT_EQ(12u, list.size());
    const int expectedOrder[] = {ID_INSERT_ROW,      ID_DELETE_ROW,       wxID_SEPARATOR,
                                 ID_MOVE_ROW_UP,     ID_MOVE_ROW_DOWN,    wxID_SEPARATOR,
                                 ID_MOVE_SCENE_LEFT, ID_MOVE_SCENE_RIGHT, wxID_SEPARATOR,
                                 wxID_CUT,           wxID_COPY,           wxID_PASTE};
    int index = 0;
    for (wxMenuItem* item : list) {
        EXPECT_EQ(expectedOrder[index], item->IsSeparator() ? wxID_SEPARATOR : item->GetId())
            << index;
        ++index;
    }
    for (const auto& item : items) {
        wxMenuItem* found = menu->FindItem(item.id);
        ASSERT_NE(nullptr, found) << item.label;
        EXPECT_EQ(item.label, Utf8(found->GetItemLabelText()));
        EXPECT_EQ(item.help, Utf8(found->GetHelp()));
        EXPECT_EQ(item.id == ID_INSERT_ROW, found->IsEnabled()) << item.label;
    }
}

TEST_F(SceneCommandsTest, ContextMenuCommandsReachTheirHandlersAndEndARun)
{
    for (int id = ID_INSERT_ROW; id <= ID_MOVE_SCENE_RIGHT; ++id) {
        SCOPED_TRACE(id);
        // Scenes() counts on a frame with one scene, so the fixture is set up anew for each
        // command.
        SetUp();
        Scenes(3);
        TypeRows(1, {"5", "6"});
        Select(1);
        // Row 1 of the middle scene is a place where the six commands are all enabled, so each of
        // them has something to change.
        RightClick(1, 1);
        frame->Session().Show().SetModified(false);
        RunOnALine(1);

        wxCommandEvent command(wxEVT_MENU, id);
        // Sent as an event instead of calling a handler through Command(), so this checks that the
        // id is bound to a handler that does the work.
        EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(command));
        EXPECT_FALSE(frame->Session().State().running);
        EXPECT_TRUE(frame->Session().Show().IsModified());
        ExpectPositionsAgree();
    }
}

TEST_F(SceneCommandsTest, InsertRowAtRowZeroPushesTheRowsDown)
{
    TypeRows(0, {"5"});
    frame->Session().Show().SetModified(false);
    RightClick(0, 0);
    Command(&LumidropFrame::OnInsertRow, ID_INSERT_ROW);
    ASSERT_EQ(3, Grid()->GetNumberRows());
    for (int column = 0; column < COLUMN_COUNT; ++column)
        EXPECT_EQ("", Utf8(Cell(0, column))) << column;
    // The inserted row stores no colour and so shows the scenario's default background, while the
    // typed row pushed down keeps its black.
    EXPECT_FALSE(frame->SceneAt(0).rows[0].background);
    EXPECT_EQ(frame->Session().Show().scenario.defaultBackground, RowBackground(Grid(), 0));
    EXPECT_EQ("5", Utf8(Cell(1, COLUMN_FROM)));
    EXPECT_EQ((Rgb{0, 0, 0}), RowBackground(Grid(), 1));
    EXPECT_EQ(MODIFIED_MESSAGE, Utf8(Status(0)));
    EXPECT_EQ("Modified", Utf8(Status(1)));
    ExpectPositionsAgree();
}

TEST_F(SceneCommandsTest, DeleteRowRemovesTheClickedRow)
{
    TypeRows(0, {"1", "2", "3"});
    frame->Session().Show().SetModified(false);
    RightClick(0, 1);
    Command(&LumidropFrame::OnDeleteRow, ID_DELETE_ROW);
    // Four rows before, three after: the row clicked goes and the ones below move up.
    ASSERT_EQ(3, Grid()->GetNumberRows());
    EXPECT_EQ("1", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ("3", Utf8(Cell(1, COLUMN_FROM)));
    EXPECT_EQ("", Utf8(Cell(2, COLUMN_FROM)));
    EXPECT_EQ(MODIFIED_MESSAGE, Utf8(Status(0)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    ExpectPositionsAgree();

    // The last row stays.
    frame->Session().Show().SetModified(false);
    // Row 2 is now the empty last one. The handler itself must refuse it, because it can be called
    // without the menu that disables the item.
    RightClick(0, 2);
    Command(&LumidropFrame::OnDeleteRow, ID_DELETE_ROW);
    EXPECT_EQ(3, Grid()->GetNumberRows());
    EXPECT_FALSE(frame->Session().Show().IsModified());
}

TEST_F(SceneCommandsTest, MovingRowsExchangesThemWithoutAStatusMessage)
{
    TypeRows(0, {"1", "2"});
    // Gives the second row its own colour, so the exchange can be seen to carry the background
    // with the text.
    wxTEST_DIALOG(frame->ChooseRowColour(Grid(), 1),
                  wxExpectModal<wxColourDialog>(ChosenColour(*wxBLUE)));
    frame->Session().Show().SetModified(false);
    frame->SetStatusText("", 0);

    RightClick(0, 0);
    Command(&LumidropFrame::OnMoveRowDown, ID_MOVE_ROW_DOWN);
    EXPECT_EQ("2", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ("row 2", Utf8(Cell(0, COLUMN_DESCRIPTION)));
    EXPECT_EQ((Rgb{40, 40, 255}), RowBackground(Grid(), 0));
    EXPECT_EQ("1", Utf8(Cell(1, COLUMN_FROM)));
    EXPECT_EQ((Rgb{0, 0, 0}), RowBackground(Grid(), 1));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    // Unlike inserting and deleting, a move sets the modified flag but leaves the status text
    // alone.
    EXPECT_EQ("", Utf8(Status(0)));

    // The empty last row moved up leaves a filled last row.
    RightClick(0, 2);
    Command(&LumidropFrame::OnMoveRowUp, ID_MOVE_ROW_UP);
    // The rows were 2, 1, empty and become 2, empty, 1. The count stays at three: a move does not
    // add a new empty row below the filled one.
    ASSERT_EQ(3, Grid()->GetNumberRows());
    EXPECT_EQ("", Utf8(Cell(1, COLUMN_FROM)));
    EXPECT_FALSE(frame->SceneAt(0).rows[1].background);
    EXPECT_EQ("1", Utf8(Cell(2, COLUMN_FROM)));
    ExpectPositionsAgree();

    // A row read from the grid and written back elsewhere, colour and all.
    const RowRecord moved = frame->ReadRow(Grid(), 2);
    // Row 1 has no background at this point, so the black found there afterwards must come from
    // the written record.
    frame->WriteRow(Grid(), 1, moved);
    EXPECT_EQ("1", Utf8(Cell(1, COLUMN_FROM)));
    EXPECT_EQ("row 1", Utf8(Cell(1, COLUMN_DESCRIPTION)));
    EXPECT_EQ((Rgb{0, 0, 0}), RowBackground(Grid(), 1));
}

// --- Moving scenes ----------------------------------------------------------------

TEST_F(SceneCommandsTest, MoveSceneLeftTakesItsRowsValuesAndNameAlong)
{
    Scenes(3);
    // Replaces B's single row and adds another, so B has three rows against A's two and the row
    // counts show which scene a grid holds.
    TypeRows(1, {"20", "21"});
    ColumnWidth(0, COLUMN_DESCRIPTION, 200);
    Select(1);
    frame->FadeField()->ChangeValue("33"); // typed, not taken over

    Command(&LumidropFrame::OnMoveSceneLeft, ID_MOVE_SCENE_LEFT);

    EXPECT_EQ("B", Utf8(Label(0)));
    EXPECT_EQ("A", Utf8(Label(1)));
    ASSERT_EQ(3, Grid(0)->GetNumberRows());
    EXPECT_EQ("20", Utf8(Cell(0, COLUMN_FROM, 0)));
    EXPECT_EQ("21", Utf8(Cell(1, COLUMN_FROM, 0)));
    EXPECT_EQ((Rgb{0, 0, 0}), RowBackground(Grid(0), 1));
    ASSERT_EQ(2, Grid(1)->GetNumberRows());
    EXPECT_EQ("1", Utf8(Cell(0, COLUMN_FROM, 1)));
    // The typed 33 is taken over before the move and travels with B to position 0, while its hold
    // stays 2.5. Taken over afterwards, it could end up in A.
    EXPECT_EQ(33, frame->SceneAt(0).fade);
    EXPECT_DOUBLE_EQ(2.5, frame->SceneAt(0).hold);
    EXPECT_EQ(10, frame->SceneAt(1).fade);
    EXPECT_DOUBLE_EQ(1.5, frame->SceneAt(1).hold);
    // The first page keeps its widths.
    EXPECT_EQ(200, Grid(0)->GetColSize(COLUMN_DESCRIPTION));
    // Widths belong to the position, not to the scene: B now shows at 200 and A at 300.
    EXPECT_EQ(300, Grid(1)->GetColSize(COLUMN_DESCRIPTION));
    EXPECT_EQ(0, frame->Notebook()->GetSelection());
    EXPECT_EQ("33", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("2.5", Utf8(frame->HoldField()->GetValue()));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    ExpectPositionsAgree();
}

TEST_F(SceneCommandsTest, MoveSceneRightAndTheToColumnStaysWithThePosition)
{
    Scenes(2);
    frame->GetMenuBar()->Check(ID_HIDE_TO_COLUMN, true);
    wxCommandEvent hide(wxEVT_MENU, ID_HIDE_TO_COLUMN);
    frame->OnHideToColumn(hide);

    Command(&LumidropFrame::OnMoveSceneRight, ID_MOVE_SCENE_RIGHT);

    EXPECT_EQ("B", Utf8(Label(0)));
    EXPECT_EQ("A", Utf8(Label(1)));
    // A hid its To column at position 0. After the move B stands there with the column hidden, and
    // A at position 1 shows it at width 40.
    EXPECT_EQ(0, Grid(0)->GetColSize(COLUMN_TO));
    EXPECT_EQ("ID", Utf8(Grid(0)->GetColLabelValue(COLUMN_FROM)));
    EXPECT_EQ(40, Grid(1)->GetColSize(COLUMN_TO));
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    // The selection followed A to position 1, so the tick must follow that page and go out.
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_HIDE_TO_COLUMN));
    ExpectPositionsAgree();
}

// --- Inputs follow their scene --------------------------------------------------------

TEST_F(SceneCommandsTest, AnInputNamingSceneThreeFollowsIt)
{
    const struct
    {
        const char* name;
        int selected;
        // A function object, because two of the commands need a scripted answer and the third runs
        // without a dialog.
        std::function<void()> command;
        int after;
    } cases[] = {
        {"scene 3 moves left", 2,
         [this] { Command(&LumidropFrame::OnMoveSceneLeft, ID_MOVE_SCENE_LEFT); }, 1},
        {"scene 1 deleted", 0,
         [this] {
             wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene, wxID_DELETE),
                           ExpectMessage(DELETE_QUESTION, wxYES));
         },
         1},
        {"scene 3 itself deleted", 2,
         [this] {
             wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene, wxID_DELETE),
                           ExpectMessage(DELETE_QUESTION, wxYES));
         },
         INPUT_NEXT},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        SetUp();
        Scenes(4);
        // Written straight into the scenario, so the starting values do not depend on the
        // defaults. Positions count from 0, so 2 is scene three; INPUT_PAUSE is no scene, and 7
        // lies beyond the four scenes, and both must come through unchanged.
        frame->Session().Show().scenario.inputFunction = {2, 0, INPUT_PAUSE, 7};
        Select(entry.selected);
        frame->Session().Show().SetModified(false);
        entry.command();
        // Compares the whole array, so a command that adjusts the first input but disturbs another
        // one fails too. For scene three moving left, the first value goes from 2 to 1.
        EXPECT_EQ((std::array<int, INPUT_COUNT>{entry.after, 0, INPUT_PAUSE, 7}),
                  frame->Session().Show().scenario.inputFunction);
        EXPECT_TRUE(frame->Session().Show().IsModified());
    }
}
