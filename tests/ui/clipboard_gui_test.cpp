// Undo, redo and the clipboard on a real window: keys typed through the
// display server, the clipboard of the virtual display, and another program
// (xclip) on the other side of it, as a text editor or a spreadsheet is.
#include "support/frame_fixture.h"

#include "scenario/scenario_writer.h"
#include "ui/command_ids.h"

#include <memory>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

// POSIX leaves this declaration to the program. It is handed to xclip so that the child finds the
// same display as the test.
extern char** environ;

namespace {

const char* const DELETE_QUESTION = "Delete scene - are you sure?";

// xclip serving `text` as the clipboard's owner, as a program that copied
// it does, until it is stopped.
class ClipboardOwner
{
public:
    // Starts xclip with a pipe as its standard input and hands it the text. When the pipe or the
    // start fails, pid stays or becomes -1 and Started() says so.
    explicit ClipboardOwner(const std::string& text)
    {
        int input[2];
        if (pipe(input) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        // The child must not keep a copy of the write end: xclip reads up to the end of its input,
        // which comes only when the last write end is closed.
        posix_spawn_file_actions_addclose(&actions, input[1]);
        // With -quiet xclip stays in the foreground instead of leaving a background process
        // behind, so pid remains the process that serves the clipboard and that the destructor has
        // to stop. The casts are there because posix_spawnp takes char* const[].
        char* const argv[] = {const_cast<char*>("xclip"),      const_cast<char*>("-quiet"),
                              const_cast<char*>("-selection"), const_cast<char*>("clipboard"),
                              const_cast<char*>("-i"),         nullptr};
        if (posix_spawnp(&pid, "xclip", &actions, nullptr, argv, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        if (write(input[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "xclip did not take the text";
        // Ends xclip's input; until then it would wait for more text.
        close(input[1]);
    }
    ~ClipboardOwner()
    {
        // The check matters: kill() with -1 would signal every process this user may signal. The
        // wait afterwards collects the ended child.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool Started() const { return pid > 0; }

private:
    pid_t pid = -1;
};

// The clipboard's text as another program reads it; this process serves it
// meanwhile.
std::string ClipboardReadByXclip()
{
    // Failures come back as text in parentheses, so that the comparison in a test fails with the
    // cause in its message.
    int output[2];
    if (pipe(output) != 0)
        return "(no pipe)";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    char* const argv[] = {const_cast<char*>("xclip"), const_cast<char*>("-o"),
                          const_cast<char*>("-selection"), const_cast<char*>("clipboard"), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The test's own write end has to go as well, or read() would not report the end once xclip
    // has exited.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return "(no xclip)";
    }
    // xclip asks this very process for the text, and the answer is given while events are
    // dispatched. A blocking read here would leave both sides waiting for each other.
    fcntl(output[0], F_SETFL, O_NONBLOCK);
    std::string text;
    bool ended = false;
    DispatchUntil([&] {
        char buffer[4096];
        ssize_t got;
        // Takes what has arrived so far. A result of 0 is the end of the output; -1 here usually
        // means that nothing is there yet, and the next round tries again.
        while ((got = read(output[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        if (got == 0)
            ended = true;
        return ended;
    });
    close(output[0]);
    // When the dispatching gave up before the end, xclip may still be waiting, and waitpid() would
    // hang without the kill.
    if (!ended)
        kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return text;
}

// Two scenes to copy between: "Intro" with three filled rows and "Finale" with one, each followed
// by an empty last row. The grids therefore start with 4 and 2 rows, the numbers the tests count
// from.
class ClipboardTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame->ApplyEdit(
            Edit::ReplaceRows(0, {Row("1", "4", 180, "", "front row"), Row("5", "", 215, "3", ""),
                                  Row("7", "", 0, "14", "dark"), SceneRow()}));
        frame->ApplyEdit(Edit::RenameScene(0, "Intro"));
        frame->CreateSceneGrid(1, "Finale", false);
        frame->ApplyEdit(Edit::ReplaceRows(1, {Row("20", "", 36, "", "back"), SceneRow()}));
        // The first scene is selected again because the helpers work on it by default.
        frame->Notebook()->SetSelection(0);
        // Comes last, so that the finished set-up counts as the unmodified state; the tests expect
        // undoing back to it to clear the modified mark.
        frame->SetModified(false);
    }

    // Builds a row as the table holds it: the colour is in the row's background and its cell has
    // just a blank, so the index does not appear among the cells.
    static SceneRow Row(const char* from, const char* to, int colour, const char* blink,
                        const char* description)
    {
        SceneRow row;
        row.cells = {from, to, " ", blink, description};
        row.background = CubeColour(colour);
        return row;
    }

    // The whole scenario as the text of a file. Comparing it before and after covers every scene
    // at once, where a look at single cells could miss a change.
    std::string File() const { return ScenarioText(frame->Session().Show().scenario); }

    // Rows count from 0 and `last` is included: SelectRows(0, 0, 1) takes the first two rows of
    // the first scene over all columns.
    void SelectRows(int scene, int first, int last)
    {
        if (frame->Notebook()->GetSelection() != scene)
            frame->Notebook()->SetSelection(scene);
        Grid(scene)->ClearSelection();
        Grid(scene)->SelectBlock(first, 0, last, COLUMN_COUNT - 1);
        Grid(scene)->SetGridCursor(first, 0);
    }

    // A key with Ctrl (and Shift) as the user types it, on the grid.
    void Chord(int key, int modifiers = wxMOD_CONTROL, int scene = 0)
    {
        // Typed keys go to the window with the focus, so the scene's page must be the selected
        // one; SelectRows() sees to that. The wait at the end is needed because the keys travel
        // through the display server and have not acted yet when Press() returns.
        FocusOn(Grid(scene));
        Press(key, modifiers);
        WaitForKeys();
    }
};

TEST_F(ClipboardTest, CtrlZUndoesCtrlYAndCtrlShiftZRedo)
{
    // Makes one edit as a single step, which the keys below take back and forth; at the step
    // before it the scenario is unmodified again.
    TypeKeysIntoCell(0, COLUMN_DESCRIPTION, "changed");
    ASSERT_EQ("changed", Utf8(Cell(0, COLUMN_DESCRIPTION)));

    Chord('z');
    EXPECT_EQ("front row", Utf8(Cell(0, COLUMN_DESCRIPTION)));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    Chord('y');
    EXPECT_EQ("changed", Utf8(Cell(0, COLUMN_DESCRIPTION)));
    Chord('z');
    EXPECT_EQ("front row", Utf8(Cell(0, COLUMN_DESCRIPTION)));
    Chord('z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ("changed", Utf8(Cell(0, COLUMN_DESCRIPTION)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
}

TEST_F(ClipboardTest, CopiedRowsPasteIntoAnotherSceneAndReachATextEditorAsTabSeparatedLines)
{
    SelectRows(0, 0, 1);
    Chord('c');
    EXPECT_EQ("Copied 2 rows", Utf8(Status(0)));
    // As a text editor gets them.
    EXPECT_EQ("1\t4\t180\t\tfront row\n5\t\t215\t3\t\n", ClipboardReadByXclip());

    // Into the other scene, above its selected row, as one edit.
    const std::string before = File();
    // The copied text has five fields in each line with the colour as its index. An empty field
    // still has its tab: the first row has two tabs in a row for its missing blink, and the second
    // ends in one for its missing description.
    SelectRows(1, 0, 0);
    Chord('v', wxMOD_CONTROL, 1);
    const Scene& finale = frame->SceneAt(1);
    // Two rows were there and two come in. The former first row, with board 20, moves down to
    // index 2.
    ASSERT_EQ(4u, finale.rows.size());
    EXPECT_EQ(frame->SceneAt(0).rows[0], finale.rows[0]);
    EXPECT_EQ(frame->SceneAt(0).rows[1], finale.rows[1]);
    EXPECT_EQ("20", Utf8(finale.rows[2].cells[COLUMN_FROM]));
    EXPECT_EQ(4, Grid(1)->GetNumberRows());
    EXPECT_EQ("Undo Paste 2 rows",
              Utf8(frame->GetMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText()));
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ(before, File());
    EXPECT_EQ(2, Grid(1)->GetNumberRows());
}

TEST_F(ClipboardTest, LinesTypedInASpreadsheetPasteAsRows)
{
    // Text as spreadsheets give it: a line of headings, lines ending in \r\n, and a colour either
    // as #ff0000 or as an index.
    ClipboardOwner spreadsheet(
        "From\tTo\tColour\tBlink\tDescription\r\n"
        "30\t32\t#ff0000\t2\tstage left\r\n"
        "33\t\t5\t\t\r\n");
    ASSERT_TRUE(spreadsheet.Started());
    SelectRows(0, 2, 2);
    Chord('v');
    const Scene& intro = frame->SceneAt(0);
    // 4 rows and 2 pasted ones make 6, so the headings gave no row. The paste went in above the
    // selected row, which moves from index 2 to 4.
    ASSERT_EQ(6u, intro.rows.size());
    EXPECT_EQ("30", Utf8(intro.rows[2].cells[COLUMN_FROM]));
    EXPECT_EQ("32", Utf8(intro.rows[2].cells[COLUMN_TO]));
    // The written colour #ff0000 is found as index 180, the plain 5 of the next line as index 5.
    EXPECT_EQ(180, frame->Session().Show().scenario.ColourIndex(intro.rows[2]));
    EXPECT_EQ("stage left", Utf8(intro.rows[2].cells[COLUMN_DESCRIPTION]));
    EXPECT_EQ(5, frame->Session().Show().scenario.ColourIndex(intro.rows[3]));
    EXPECT_EQ("7", Utf8(intro.rows[4].cells[COLUMN_FROM]));
    EXPECT_EQ("Pasted 2 rows", Utf8(Status(0)));
    // The pasted rows are the selection.
    EXPECT_TRUE(Grid()->IsInSelection(2, 0));
    EXPECT_TRUE(Grid()->IsInSelection(3, 0));
    EXPECT_FALSE(Grid()->IsInSelection(4, 0));
}

TEST_F(ClipboardTest, ASpreadsheetsTextWithABadLineLeavesTheSceneUntouched)
{
    ClipboardOwner spreadsheet("1\t\t0\t3\n2\t\t0\t3\n3\t\t0\t3\n4\t\t0\t17\n");
    ASSERT_TRUE(spreadsheet.Started());
    const std::string before = File();
    SelectRows(0, 0, 0);
    wxTEST_DIALOG(Chord('v'),
                  ExpectMessage("The text on the clipboard is not rows of a scene; nothing was "
                                "pasted.\n\nline 4: Blink 17 is above 14",
                                wxOK, "Error"));
    EXPECT_EQ(before, File());
    EXPECT_EQ(4, Grid()->GetNumberRows());
    EXPECT_FALSE(frame->Session().Show().IsModified());
    // The refused paste leaves no step in the history either, so Undo still refers to the edit
    // before it.
    EXPECT_FALSE(frame->Session().Show().History().UndoLabel().StartsWith("Paste"));
}

TEST_F(ClipboardTest, CutTakesTheRowsAwayAndOneUndoBringsThemBack)
{
    const std::string before = File();
    // The empty last row in the selection stays where it is.
    SelectRows(0, 1, 3);
    // Of the three selected rows, the two filled ones are cut and the empty one is kept: 4 - 2
    // leaves 2.
    Chord('x');
    EXPECT_EQ("Cut 2 rows", Utf8(Status(0)));
    ASSERT_EQ(2, Grid()->GetNumberRows());
    EXPECT_EQ("1", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ("5\t\t215\t3\t\n7\t\t0\t14\tdark\n", ClipboardReadByXclip());
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ(before, File());
}

TEST_F(ClipboardTest, InATextFieldTheKeysActOnItsText)
{
    SelectRows(0, 0, 0);
    // The same keys act on rows when the grid has the focus; here it is moved to the field
    // although a row is still selected.
    FocusOn(frame->FadeField());
    // ChangeValue() sends no text event, so filling the field does not by itself count as an edit
    // of the scene's fade.
    frame->FadeField()->ChangeValue("123");
    frame->FadeField()->SelectAll();
    Press('c', wxMOD_CONTROL);
    WaitForKeys();
    EXPECT_EQ("123", ClipboardReadByXclip());

    frame->FadeField()->ChangeValue("");
    Press('v', wxMOD_CONTROL);
    WaitForKeys();
    // The field asks for the clipboard's text and gets it a moment later.
    EXPECT_TRUE(DispatchUntil([this] { return frame->FadeField()->GetValue() == "123"; }));
    // No rows were pasted.
    EXPECT_EQ(4, Grid()->GetNumberRows());

    // An open cell editor has the text pasted into it.
    Grid()->SetGridCursor(1, COLUMN_DESCRIPTION);
    FocusOn(Grid());
    // A character typed on a cell opens its editor and becomes the first character of the text,
    // which is why "q123" is expected after the paste.
    Press('q');
    WaitForKeys();
    ASSERT_TRUE(Grid()->IsCellEditControlShown());
    wxGridCellEditor* editor = Grid()->GetCellEditor(1, COLUMN_DESCRIPTION);
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    // GetCellEditor() hands out a counted reference that the caller must give back. The control
    // stays valid because the grid holds a reference of its own while the editor is open.
    editor->DecRef();
    ASSERT_NE(nullptr, text);
    Press('v', wxMOD_CONTROL);
    WaitForKeys();
    EXPECT_TRUE(DispatchUntil([text] { return text->GetValue() == "q123"; }));
    // Return closes the editor and puts its text into the cell; before that the cell has not
    // changed.
    Press(WXK_RETURN);
    WaitForKeys();
    EXPECT_EQ("q123", Utf8(Cell(1, COLUMN_DESCRIPTION)));
    EXPECT_EQ(4, Grid()->GetNumberRows());
}

TEST_F(ClipboardTest, PastingPastTheRowsAFileHoldsAsksFirst)
{
    std::string text;
    // Lines with nothing but a board number, from 100 to 611, which are 512 rows. With the 4 in
    // the scene, the empty last one included, that gives the 516 of the question.
    for (int id = 100; id < 100 + MAX_SAVED_ROWS; ++id)
        text += std::to_string(id) + "\n";
    {
        // The locker opens the clipboard and closes it at the end of the block, which must happen
        // before the paste opens it again. SetData() takes over the data object, so it is not
        // deleted here.
        wxClipboardLocker open;
        wxTheClipboard->SetData(new wxTextDataObject(text));
    }
    const std::string question =
        "After the paste the scene \"Intro\" has 516 rows, and a file holds only the first 512 "
        "rows of a scene: saving will leave out the rest. Paste anyway?";
    const std::string before = File();
    // Answered with No, the paste must change nothing; the same command is then repeated with Yes,
    // and a single undo takes all 512 rows away again.
    wxTEST_DIALOG(Command(&LumidropFrame::OnPaste, wxID_PASTE),
                  ExpectMessage(question, wxNO, "Confirm"));
    EXPECT_EQ(before, File());
    wxTEST_DIALOG(Command(&LumidropFrame::OnPaste, wxID_PASTE),
                  ExpectMessage(question, wxYES, "Confirm"));
    EXPECT_EQ(516, Grid()->GetNumberRows());
    EXPECT_EQ("Undo Paste 512 rows",
              Utf8(frame->GetMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText()));
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ(before, File());
}

TEST_F(ClipboardTest, ACopiedSceneIsPastedAfterTheSelectedOneUpToSixtyFour)
{
    // The command is the one from the menu of a row, so the menu's target, the first scene's grid,
    // is set before the handler runs.
    frame->TargetRowMenu(Grid(), 0);
    wxCommandEvent copy(wxEVT_MENU, ID_COPY_SCENE);
    frame->OnCopyScene(copy);
    EXPECT_EQ("Copied a scene", Utf8(Status(0)));
    EXPECT_NE(std::string::npos, ClipboardReadByXclip().find("[Scene1]\nname=Intro\n"));

    // Paste on the notebook: after the selected scene.
    frame->Notebook()->SetSelection(0);
    Command(&LumidropFrame::OnPasteScene, ID_PASTE_SCENE);
    // The copy goes between the two scenes and becomes the selected page: Intro, Intro, Finale.
    ASSERT_EQ(3, frame->SceneCount());
    EXPECT_EQ("Intro", Utf8(frame->Notebook()->GetPageText(1)));
    EXPECT_EQ("Finale", Utf8(frame->Notebook()->GetPageText(2)));
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ(frame->SceneAt(0).rows, frame->SceneAt(1).rows);
    EXPECT_EQ("Undo Paste scene",
              Utf8(frame->GetMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText()));
    // Edit > Paste knows a scene from rows.
    Command(&LumidropFrame::OnPaste, wxID_PASTE);
    EXPECT_EQ(4, frame->SceneCount());

    // Fills the scenario up to its limit with unnamed scenes, so that the next paste would be one
    // too many.
    while (frame->SceneCount() < MAX_SCENES)
        frame->CreateSceneGrid(frame->SceneCount(), "", false);
    wxTEST_DIALOG(Command(&LumidropFrame::OnPasteScene, ID_PASTE_SCENE),
                  ExpectMessage("The scenario holds 64 scenes, as many as it can: the scene was "
                                "not pasted.",
                                wxOK, "Error"));
    EXPECT_EQ(MAX_SCENES, frame->SceneCount());
}

TEST_F(ClipboardTest, DeletingASceneThenUndoGivesTheFilesBytesBackAndRedoDeletesItAgain)
{
    const std::string before = File();
    wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene, wxID_DELETE),
                  ExpectMessage(DELETE_QUESTION, wxYES, "Delete scene"));
    ASSERT_EQ(1, frame->SceneCount());
    // Both states are kept as file text: undo has to give back the first exactly, and redo the
    // second.
    const std::string after = File();
    EXPECT_EQ("Undo Delete scene",
              Utf8(frame->GetMenuBar()->FindItem(wxID_UNDO)->GetItemLabelText()));

    // The first grid is Finale's at this point, since Intro's page is gone. Undo inserts that page
    // again in its old place and selects it.
    Chord('z');
    EXPECT_EQ(before, File());
    ASSERT_EQ(2u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("Intro", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ(0, frame->Notebook()->GetSelection());
    EXPECT_EQ(4, Grid(0)->GetNumberRows());
    EXPECT_EQ("front row", Utf8(Cell(0, COLUMN_DESCRIPTION)));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("Redo Delete scene",
              Utf8(frame->GetMenuBar()->FindItem(wxID_REDO)->GetItemLabelText()));

    // Redo runs outside wxTEST_DIALOG, as the question was answered at the first deletion and is
    // not expected again.
    Chord('y');
    EXPECT_EQ(after, File());
    EXPECT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("Finale", Utf8(frame->Notebook()->GetPageText(0)));
}

TEST_F(ClipboardTest, UndoDuringARunEndsItAndAutoTransferSendsTheSceneAgain)
{
    // Gives the history a step that can be undone and redone while the scenario runs.
    TypeIntoCell(0, COLUMN_BLINK, "4");
    // Naming the file makes the edited state the saved one. That turns the usual order round: undo
    // leads away from it and marks the scenario modified, redo leads back and clears the mark.
    frame->Session().Show().SetFile(wxString::FromUTF8(::testing::TempDir() + "undo_run.cfg"));
    RunOnALine();
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    // The undo alone ends the run; no stop command is given.
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_TRUE(frame->Session().Show().IsModified());
    Command(&LumidropFrame::OnRedo, wxID_REDO);
    EXPECT_FALSE(frame->Session().Show().IsModified());

    // With Auto transfer on, the scene as undone is the active one.
    frame->SetAutoTransfer(true);
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ(0, frame->Session().State().active);
}

} // namespace
