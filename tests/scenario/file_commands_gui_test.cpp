// The File commands on a real main window: the save step, New, Open, Save,
// Save As, Save Copy, Revert, Exit and the close request, with the file
// dialogs answered through the file dialog hook and message boxes through
// the toolkit's testing hooks.
#include "support/frame_fixture.h"

#include "scenario/file_time.h"
#include "scenario/ini_file_object.h"
#include "scenario/scenario_writer.h"
#include "tests/scenario/ini_test_files.h"
#include "ui/command_ids.h"
#include "ui/file_dialog.h"

#include <cstdio>
#include <functional>
#include <vector>

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

namespace {

// The filter expected of both the open and the save dialogs, whether the request goes to the hook
// or to a real wxFileDialog.
const char* const WILDCARD = "Lumidrop data files|*.cfg;|All files|*";
// Asked on the way out when the save step did not save the changes, for instance because its file
// dialog was cancelled.
const char* const EXIT_QUESTION =
    "The file was not saved. If you continue, you will\nloose recent changes.\nContinue?";

// Answers the program's file dialogs in turn and records what each asked;
// an empty answer is a cancelled dialog.
class FileDialogScript
{
public:
    // Without answers the script expects no dialog at all, which is how the tests below show that
    // a command did not ask for a file.
    explicit FileDialogScript(std::vector<wxString> scripted = {}) : answers(std::move(scripted))
    {
        // The hook holds a pointer to this object, so the script has to stay alive and in place as
        // long as it is installed. The hook that was there before is kept for the destructor.
        previous = SetFileDialogHook([this](const FileDialogRequest& request) {
            // The request is stored before the count is checked, so the size includes the one
            // being answered: the first request makes it 1 and takes answer 0. With one answer
            // given, a second request makes it 2, which fails the test.
            requests.push_back(request);
            if (requests.size() > this->answers.size()) {
                ADD_FAILURE() << "unexpected file dialog " << Utf8(request.title);
                // An unplanned dialog counts as cancelled, so the command under test can run on to
                // its end after the failure is noted.
                return wxString();
            }
            return this->answers[requests.size() - 1];
        });
    }
    // Puts the earlier hook back. Scripts may nest as long as the inner one goes first, which the
    // scope of local variables gives.
    ~FileDialogScript() { SetFileDialogHook(previous); }

    // Copies of the requests in the order they came, so a test can check them after the command
    // has returned.
    std::vector<FileDialogRequest> requests;

private:
    std::vector<wxString> answers;
    FileDialogHook previous;
};

// The real file dialog, answered by the testing hook: checks what it was
// made with, then chooses a path.
class AnswerFileDialog : public wxExpectModalBase<wxFileDialog, AnswerFileDialog>
{
public:
    explicit AnswerFileDialog(const wxString& answer) : path(answer) { }

protected:
    // The testing hook calls this in place of showing the dialog, and the value returned becomes
    // the result of ShowModal.
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ("filedlg", Utf8(dialog->GetName()));
        EXPECT_EQ("Open file...", Utf8(dialog->GetMessage()));
        EXPECT_EQ(WILDCARD, Utf8(dialog->GetWildcard()));
        // The path has to be in the dialog before it returns OK, because the program reads the
        // choice from it afterwards.
        dialog->SetPath(path);
        return wxID_OK;
    }

private:
    wxString path;
};

// A message box checked for its text, caption, buttons and icon.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox>
{
public:
    // The answer is handed back as the result of ShowModal, so it has to be a button ID such as
    // wxID_YES, not a style flag such as wxYES.
    ExpectBox(const wxString& expectedMessage, const wxString& expectedCaption, long expectedStyle,
              int givenAnswer)
        : message(expectedMessage), caption(expectedCaption), style(expectedStyle),
          answer(givenAnswer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(Utf8(message), Utf8(dialog->GetMessage()));
        EXPECT_EQ(Utf8(caption), Utf8(dialog->GetTitle()));
        const long shown = dialog->GetMessageDialogStyle();
        // Only the button and icon bits are compared. Other bits in the style, such as one for
        // centring, are no part of what these tests check.
        EXPECT_EQ(style, shown & (wxOK | wxYES_NO | wxCANCEL | wxICON_MASK));
        return answer;
    }
    // The toolkit puts this into its failure report when the expected box did not appear, so the
    // report names the missing message.
    wxString GetDefaultDescription() const override { return "message box \"" + message + "\""; }

private:
    wxString message;
    wxString caption;
    long style;
    int answer;
};

// Shown after a load that left scenes out. The box has only OK, since nothing is lost until a
// save.
const char* const SCENES_PAST_LAST_WARNING =
    "This file holds scenes past the 64th. They were not loaded, and saving will remove them "
    "from the file.";
// Asked before a save to the file that still holds those scenes, the last moment at which they can
// be kept.
const char* const SCENES_PAST_LAST_QUESTION =
    "Saving will remove the scenes past the 64th from the file. Save anyway?";

ExpectBox ScenesPastLastWarning()
{
    return ExpectBox(SCENES_PAST_LAST_WARNING, "Warning", wxOK | wxICON_WARNING, wxID_OK);
}

ExpectBox ScenesPastLastQuestion(int answer)
{
    return ExpectBox(SCENES_PAST_LAST_QUESTION, "Confirm", wxYES_NO | wxICON_QUESTION, answer);
}

// The first sentence is the same for each command; the consequence differs: after Open the current
// scenario stays, after Revert there is nothing to go back to.
ExpectBox NotScenarioError(const wxString& file, const wxString& consequence)
{
    return ExpectBox("The file\n" + file + "\nis not a Lumidrop scenario. " + consequence, "Error",
                     wxOK | wxICON_ERROR, wxID_OK);
}

// Files with text but no section of a scenario.
const std::string BINARY_FILE("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0", 24);
// Has a key=value line like a scenario file but no section, so a check for such lines alone would
// take it for one.
const std::string TEXT_FILE = "Notes for the show\nlights=on\n";

// A scenario file with a scene past the 64th.
const std::string SCENES_PAST_LAST_FILE =
    "[Scene1]\nname=First\nrange1=3:3; 1; 0\n\n[Scene65]\nname=Far\nrange1=9:9; 2; 0\n";

} // namespace

class FileCommandsTest : public FrameTest
{
protected:
    wxString PathOf(const std::string& name) { return wxString::FromUTF8(directory.File(name)); }

    // A saved scenario named show.cfg with one row, not modified.
    void SavedScenario()
    {
        // The file is set on the show directly, which spares the save dialog. The typed cell comes
        // first because a save without changes writes nothing.
        TypeIntoCell(0, COLUMN_FROM, "5");
        frame->Session().Show().SetFile(PathOf("show.cfg"));
        frame->UpdateTitle();
        // An ASSERT that fails here leaves only this helper, not the test that called it; that
        // test goes on and reports its own failures.
        ASSERT_TRUE(frame->SaveScenario(false, false, false));
        ASSERT_FALSE(frame->Session().Show().IsModified());
    }
    std::string FileText(const wxString& path) { return ReadTextFile(Utf8(path)); }
    // A closed frame is not deleted at once but put on the toolkit's list of windows to delete.
    // The pointer can be looked up there until the next idle processing, so this has to be asked
    // before ForgetClosedWindow.
    bool WindowClosed() { return wxPendingDelete.Member(frame); }
    // Lets a window that closed go, so that the fixture does not close it again.
    void ForgetClosedWindow()
    {
        // Idle processing deletes the windows on that list. From here on the pointer leads
        // nowhere, which is why it is set to null next.
        wxTheApp->ProcessIdle();
        frame = nullptr;
    }

    // Belongs to the test object, not to SetUp: tests that call SetUp again for a new window keep
    // the files written before.
    TempDirectory directory;
};

TEST_F(FileCommandsTest, SaveWithoutChangesDoesNothing)
{
    // The show has a file name but no file exists there, so a save that wrote in spite of there
    // being no changes would create it and be noticed.
    frame->Session().Show().SetFile(PathOf("show.cfg"));
    FileDialogScript dialogs;

    Command(&LumidropFrame::OnSave, wxID_SAVE);

    EXPECT_FALSE(wxFileExists(frame->Session().Show().File()));
    EXPECT_EQ("", Utf8(Status(0)));
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(FileCommandsTest, SaveOfNamedScenarioWritesWithoutAsking)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_TO, "9");
    FileDialogScript dialogs;

    Command(&LumidropFrame::OnSave, wxID_SAVE);

    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario),
              FileText(frame->Session().Show().File()));
    EXPECT_NE(std::string::npos, FileText(frame->Session().Show().File()).find("range1=5:9;"));
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("", Utf8(Status(1)));
    EXPECT_EQ("Saved scenario", Utf8(Status(0)));
    // After its own write the program has to know the file's new time; otherwise the check for
    // outside changes would take the save for somebody else's.
    EXPECT_EQ(FileModificationTime(frame->Session().Show().File()),
              frame->Session().Show().monitor.KnownTime());
}

TEST_F(FileCommandsTest, SaveTakesOverTheFadeAndHoldFields)
{
    frame->Session().Show().SetFile(PathOf("show.cfg"));
    // ChangeValue sends no text event, so the fields differ from the show and nothing has marked
    // it as modified. The save has to take the fields over before it decides whether there is
    // anything to write.
    frame->FadeField()->ChangeValue("12");
    frame->HoldField()->ChangeValue("1.5");

    Command(&LumidropFrame::OnSave, wxID_SAVE);

    EXPECT_NE(std::string::npos,
              FileText(frame->Session().Show().File()).find("fade=12\nhold=1.5\n"));
    EXPECT_FALSE(frame->Session().Show().IsModified());
}

TEST_F(FileCommandsTest, SaveAsGivesTheCfgExtensionAndTitle)
{
    App().activedir = PathOf("");
    // The user picks show.txt. The extension is replaced, not added to, so the file is show.cfg,
    // and nothing may appear under the name picked.
    FileDialogScript dialogs({PathOf("show.txt")});

    Command(&LumidropFrame::OnSaveAs, wxID_SAVEAS);

    ASSERT_EQ(1u, dialogs.requests.size());
    const FileDialogRequest& request = dialogs.requests[0];
    EXPECT_EQ("Save file...", Utf8(request.title));
    EXPECT_EQ(Utf8(PathOf("")), Utf8(request.directory));
    // An untitled scenario has no name to offer. Once it has a file, Save As offers that file.
    EXPECT_EQ("", Utf8(request.fileName));
    EXPECT_EQ(WILDCARD, Utf8(request.wildcard));
    EXPECT_EQ(wxFD_SAVE | wxFD_OVERWRITE_PROMPT, request.style);
    EXPECT_EQ(frame, request.parent);

    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
    // The folder of the chosen file is remembered as the place where the next file dialog starts.
    EXPECT_EQ(directory.Path(), Utf8(App().activedir));
    EXPECT_EQ("Lumidrop - show.cfg", Utf8(frame->GetTitle()));
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario),
              FileText(frame->Session().Show().File()));
    EXPECT_FALSE(wxFileExists(PathOf("show.txt")));
    EXPECT_EQ("Saved scenario", Utf8(Status(0)));
}

TEST_F(FileCommandsTest, SaveAsOfferstheCurrentFileAndAsksBeforeReplacingAnother)
{
    SavedScenario();
    const std::string otherText = "[Scene1]\nname=Other\n";
    WriteTextFile(directory.File("other.cfg"), otherText);
    TypeIntoCell(0, COLUMN_FROM, "6");
    // The toolkit's own overwrite prompt would concern other.txt, which does not exist. The file
    // really written is other.cfg, so the program has to ask about that one itself.
    FileDialogScript dialogs({PathOf("other.txt")});

    const wxString question =
        "The file " + PathOf("other.cfg") + " already exists.\nDo you want to replace it?";
    wxTEST_DIALOG(Command(&LumidropFrame::OnSaveAs, wxID_SAVEAS),
                  ExpectMessage(question, wxNO, "Confirm"));

    ASSERT_EQ(1u, dialogs.requests.size());
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(dialogs.requests[0].fileName));
    EXPECT_EQ(otherText, FileText(PathOf("other.cfg")));
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
    // No has to leave everything as it was before the command: the other file's text, the show's
    // own name and the unsaved change.
    EXPECT_TRUE(frame->Session().Show().IsModified());
}

TEST_F(FileCommandsTest, SaveCopyLeavesTitleFileAndModifiedMark)
{
    SavedScenario();
    const std::string savedText = FileText(frame->Session().Show().File());
    // The time of the show's own file as the program knows it. A copy must not change it, or later
    // outside changes to that file would be judged by the time of the copy.
    const int64_t savedTime = frame->Session().Show().monitor.KnownTime();
    TypeIntoCell(0, COLUMN_TO, "8");
    App().copydir = PathOf("");
    FileDialogScript dialogs({PathOf("backup")});

    Command(&LumidropFrame::OnSaveCopy, ID_SAVE_COPY);

    ASSERT_EQ(1u, dialogs.requests.size());
    // Save Copy offers the bare file name, because the dialog starts in the folder for copies;
    // Save As offers the full path.
    EXPECT_EQ("show.cfg", Utf8(dialogs.requests[0].fileName));
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), FileText(PathOf("backup.cfg")));
    EXPECT_EQ(savedText, FileText(frame->Session().Show().File()));
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
    EXPECT_EQ(savedTime, frame->Session().Show().monitor.KnownTime());
    EXPECT_EQ(directory.Path(), Utf8(App().copydir));
    EXPECT_EQ("Lumidrop - show.cfg", Utf8(frame->GetTitle()));
    // The change is in the copy only. Were the mark cleared, the next save would find nothing to
    // do and the show's own file would stay behind.
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("Modified", Utf8(Status(1)));
    EXPECT_EQ("Saved backup of the scenario", Utf8(Status(0)));
    // The history stays: the copy is no state of the show's own file.
    EXPECT_TRUE(frame->Session().Show().History().CanUndo());

    // The next save goes to the scenario's own file.
    Command(&LumidropFrame::OnSave, wxID_SAVE);
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), FileText(PathOf("show.cfg")));
    // Still the one request of the copy: the save knew its file and did not ask.
    EXPECT_EQ(1u, dialogs.requests.size());
}

TEST_F(FileCommandsTest, TheHistorySurvivesASaveAndTheMarkFollowsIt)
{
    SavedScenario();
    // The value in the file at first. The second save moves the unmodified state on to 6, so after
    // it this older value counts as a change.
    const wxString before = Cell(0, COLUMN_FROM);
    TypeIntoCell(0, COLUMN_FROM, "6");
    Command(&LumidropFrame::OnSave, wxID_SAVE);
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));

    // An undo past the save leads away from the file; a redo back to it.
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ(Utf8(before), Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("Modified", Utf8(Status(1)));
    Command(&LumidropFrame::OnRedo, wxID_REDO);
    EXPECT_EQ("6", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("", Utf8(Status(1)));
}

TEST_F(FileCommandsTest, AnUndoClearsTheMarkExactlyAtTheStateLastSavedOrRead)
{
    const struct
    {
        const char* name;
        // Run while the fade of 12 is an unsaved change. Whether the final undo, which leads back
        // to this very point, clears the mark depends on whether this step made it a saved or
        // freshly read state.
        std::function<void()> between; // after the fade change, before the edit
        bool modifiedAfterUndo;
    } cases[] = {
        {"nothing", [] {}, true},
        {"Save", [this] { Command(&LumidropFrame::OnSave, wxID_SAVE); }, false},
        {"Save As",
         [this] {
             // The script lives only as long as this step, so the hook is back to what it was
             // before the edit and the undo that follow.
             FileDialogScript dialogs({PathOf("other.cfg")});
             Command(&LumidropFrame::OnSaveAs, wxID_SAVEAS);
         },
         false},
        // A copy is not the scenario's own file.
        {"Save Copy",
         [this] {
             FileDialogScript dialogs({PathOf("copy.cfg")});
             Command(&LumidropFrame::OnSaveCopy, ID_SAVE_COPY);
         },
         true},
        {"Revert", [this] { Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED); }, false},
        // A reload leaves the mark as it found it: set, with no way back to
        // the state of a save.
        {"reload after an outside change", [this] { ASSERT_TRUE(frame->LoadScenario()); }, true},
        {"Open",
         [this] {
             // The save step first writes the fade to show.cfg, as the scenario has a name; then
             // the same file is chosen and read. The state is thus that of the file.
             FileDialogScript dialogs({PathOf("show.cfg")});
             Command(&LumidropFrame::OnOpen, wxID_OPEN);
         },
         false},
        {"New", [this] { Command(&LumidropFrame::OnNew, wxID_NEW); }, false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Makes a new window for the case, so that neither the history nor the mark of the case
        // before carries over.
        SetUp();
        SavedScenario();
        frame->FadeField()->ChangeValue("12");
        // The field was set without an event, so the value is turned into an edit here. It becomes
        // a history step of its own, before the one that is undone.
        frame->ApplyTimeFields();
        entry.between();
        TypeIntoCell(0, COLUMN_DESCRIPTION, "front");

        Command(&LumidropFrame::OnUndo, wxID_UNDO);
        EXPECT_EQ(entry.modifiedAfterUndo, frame->Session().Show().IsModified());
        EXPECT_EQ(entry.modifiedAfterUndo ? "Modified" : "", Utf8(Status(1)));
    }

    // The change before the one undone still reaches the file.
    SetUp();
    // Same steps with nothing in between: the undo takes back the description only. If it cleared
    // the mark, the save would skip writing and the fade would be lost without a word.
    SavedScenario();
    frame->FadeField()->ChangeValue("12");
    frame->ApplyTimeFields();
    TypeIntoCell(0, COLUMN_DESCRIPTION, "front");
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    Command(&LumidropFrame::OnSave, wxID_SAVE);
    EXPECT_NE(std::string::npos, FileText(frame->Session().Show().File()).find("fade=12\n"));
    EXPECT_FALSE(frame->Session().Show().IsModified());
}

TEST_F(FileCommandsTest, AReloadForgetsTheHistoryOfTheScenarioItReplaced)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_DESCRIPTION, "mine");
    // Chooses the row that the commands of the row menu work on; the insert right after has no row
    // of its own to go by.
    frame->TargetRowMenu(Grid(), 0);
    Command(&LumidropFrame::OnInsertRow, ID_INSERT_ROW);
    // Replaces the file behind the program's back. The row has the same board but another
    // description, so a stale undo that reached it would show.
    WriteTextFile(directory.File("show.cfg"), "[Scene1]\nrange1=5:5; 0; 0; outside\n");
    ASSERT_TRUE(frame->LoadScenario());

    // Its changes were of another scenario: taken back, they would change
    // rows and scenes that are not theirs.
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
    // The handler is called although the menu item is disabled, to show that the empty history
    // itself stops the undo and not just the menu.
    Command(&LumidropFrame::OnUndo, wxID_UNDO);
    EXPECT_EQ("outside", Utf8(Cell(0, COLUMN_DESCRIPTION)));
    // The reload left the mark set, as it was before, and the undo without effect must not clear
    // it.
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("Modified", Utf8(Status(1)));
}

TEST_F(FileCommandsTest, FailedSaveKeepsModifiedAndReportsTheFile)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    // The folder "missing" does not exist, so the file cannot be created; the message ends with
    // the system's reason for that.
    frame->Session().Show().SetFile(PathOf("missing/show.cfg"));
    const wxString message = "The scenario could not be saved to the file\n" +
                             frame->Session().Show().File() + "\n\nNo such file or directory";

    // Starts as true so that the check below holds only if the call really reported failure. The
    // same is done wherever a save is refused further down.
    bool saved = true;
    wxTEST_DIALOG(saved = frame->SaveScenario(false, false, false),
                  ExpectMessage(message, wxOK, "Error"));

    EXPECT_FALSE(saved);
    EXPECT_TRUE(frame->Session().Show().IsModified());
    // The negations cancel out: the history has to be still there, so the user can go on working
    // after the failed save.
    EXPECT_FALSE(!frame->Session().Show().History().CanUndo());
    EXPECT_EQ("Modified scenario (unsaved changes)", Utf8(Status(0)));
}

TEST_F(FileCommandsTest, NewOnModifiedUntitledScenarioWithDialogCancelledChangesNothing)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    // The scenario has no file yet, so the save step opens the save dialog. Cancelling it has to
    // cancel New as well, or the typed row would be lost.
    FileDialogScript dialogs({""});

    Command(&LumidropFrame::OnNew, wxID_NEW);

    ASSERT_EQ(1u, dialogs.requests.size());
    EXPECT_EQ("Save file...", Utf8(dialogs.requests[0].title));
    EXPECT_EQ("5", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("", Utf8(frame->Session().Show().File()));
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
}

TEST_F(FileCommandsTest, NewSavesANamedScenarioFirstThenStartsEmpty)
{
    SavedScenario();
    frame->CreateSceneGrid(1, "Second", true);
    TypeIntoCell(0, COLUMN_TO, "9");
    frame->FadeField()->ChangeValue("4");
    // Copied before the command, because New clears the show's file name.
    const wxString file = frame->Session().Show().File();
    FileDialogScript dialogs;

    Command(&LumidropFrame::OnNew, wxID_NEW);

    // Both the typed cell and the second scene have to be in the file before the window is
    // emptied; a named scenario is saved without a question.
    EXPECT_NE(std::string::npos, FileText(file).find("range1=5:9;"));
    EXPECT_NE(std::string::npos, FileText(file).find("[Scene2]\nname=Second\n"));
    ASSERT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("Scene 1", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ(1, Grid()->GetNumberRows());
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(0, frame->CurrentScene());
    EXPECT_EQ("", Utf8(frame->Session().Show().File()));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    // The text 4 was set in the field without an event, so emptying the model alone would leave it
    // standing there for the new scenario.
    EXPECT_EQ("", Utf8(frame->FadeField()->GetValue()));
    EXPECT_EQ("", Utf8(frame->HoldField()->GetValue()));
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_HIDE_TO_COLUMN));
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
    EXPECT_EQ("New scenario", Utf8(Status(0)));
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(FileCommandsTest, ExitOnModifiedUntitledScenarioAsksAndNoKeepsTheWindow)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    // Two steps: the save dialog is cancelled first, and only then comes the question whether to
    // leave without saving.
    FileDialogScript dialogs({""});

    wxTEST_DIALOG(Command(&LumidropFrame::OnExit, wxID_EXIT),
                  ExpectMessage(EXIT_QUESTION, wxNO, "Exit & loose changes?"));

    EXPECT_EQ(1u, dialogs.requests.size());
    EXPECT_FALSE(WindowClosed());
    EXPECT_TRUE(frame->Session().Show().IsModified());
}

TEST_F(FileCommandsTest, ExitOnModifiedUntitledScenarioYesClosesWithoutFurtherDialog)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    FileDialogScript dialogs({""});

    wxTEST_DIALOG(Command(&LumidropFrame::OnExit, wxID_EXIT),
                  ExpectMessage(EXIT_QUESTION, wxYES, "Exit & loose changes?"));

    // After Yes the window closes for good: the close must not run the save step again and open a
    // second dialog.
    EXPECT_EQ(1u, dialogs.requests.size());
    EXPECT_TRUE(WindowClosed());
    // The window is gone, and the fixture would otherwise try to close it a second time.
    ForgetClosedWindow();
}

TEST_F(FileCommandsTest, CloseBoxOnUnsavedScenarioAsksTheExitQuestion)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    // Two cancelled dialogs, one for each attempt to close: a refused close starts over with the
    // save step the next time.
    FileDialogScript dialogs({"", ""});

    bool closed = true;
    // Close returns false when the window's handler refused the request, and the frame has to be
    // alive after it.
    wxTEST_DIALOG(closed = frame->Close(),
                  ExpectMessage(EXIT_QUESTION, wxNO, "Exit & loose changes?"));
    EXPECT_FALSE(closed);
    EXPECT_FALSE(WindowClosed());

    wxTEST_DIALOG(frame->Close(), ExpectMessage(EXIT_QUESTION, wxYES, "Exit & loose changes?"));
    EXPECT_TRUE(WindowClosed());
    EXPECT_EQ(2u, dialogs.requests.size());
    ForgetClosedWindow();
}

TEST_F(FileCommandsTest, CloseSavesANamedScenarioAndRemembersItsFile)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_TO, "7");
    // Taken while the window exists; after the close the name is needed for both the file and the
    // setting.
    const wxString file = frame->Session().Show().File();

    frame->Close();

    EXPECT_TRUE(WindowClosed());
    EXPECT_NE(std::string::npos, FileText(file).find("range1=5:7;"));
    ForgetClosedWindow();
    ASSERT_TRUE(App().settingsFile);
    // The settings belong to the application and not to the window, so they can be read after the
    // frame has been deleted.
    EXPECT_EQ(Utf8(file), Utf8(App().settingsFile->ReadString("Session", "file", "")));
}

TEST_F(FileCommandsTest, RevertOfUntitledScenarioGivesOneEmptyScene)
{
    TypeIntoCell(0, COLUMN_FROM, "5");
    frame->CreateSceneGrid(1, "Second", false);

    // There is no file to go back to, so the revert gives what New gives: one empty scene, named
    // "Scene 1". The second scene has to go too.
    Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED);

    ASSERT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("Scene 1", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ(1, Grid()->GetNumberRows());
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("Reloaded saved scenario", Utf8(Status(0)));
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
}

TEST_F(FileCommandsTest, RevertReloadsTheSavedFile)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_FROM, "6");
    // A title the program would not set by itself. It is still there after the revert, which shows
    // that reloading the same file leaves the title alone.
    frame->SetTitle("changed");

    Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED);

    EXPECT_EQ("5", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("Reloaded saved scenario", Utf8(Status(0)));
    EXPECT_EQ("changed", Utf8(frame->GetTitle()));
    // The undone steps belonged to the scenario that was thrown away, so the history goes with it,
    // in the show as well as in the menu.
    EXPECT_TRUE(!frame->Session().Show().History().CanUndo());
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
}

TEST_F(FileCommandsTest, RevertAfterTheFileWasDeletedKeepsEverything)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_FROM, "6");
    // Removed after the save, so the show still has its file name but nothing to read there. The
    // check has to come before the scenario is given up.
    wxRemoveFile(frame->Session().Show().File());

    wxTEST_DIALOG(Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED),
                  ExpectMessage("The file does not exist. It cannot be reverted to.", wxOK,
                                "File not found"));

    EXPECT_EQ("6", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("Modified", Utf8(Status(1)));
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
}

TEST_F(FileCommandsTest, OpenLoadsTheChosenFile)
{
    TypeIntoCell(0, COLUMN_DESCRIPTION, "edited");
    // Without this the save step would open a save dialog for the untitled scenario and use up the
    // one answer meant for the open dialog.
    frame->SetModified(false);
    WriteTextFile(directory.File("show.cfg"), "[Scene1]\nname=Opened\nrange1=3:4; 5; 6\n");
    // A folder unlike that of the chosen file, so the test can tell the folder the dialog started
    // in from the one remembered afterwards.
    App().activedir = "/somewhere";
    FileDialogScript dialogs({PathOf("show.cfg")});

    Command(&LumidropFrame::OnOpen, wxID_OPEN);

    ASSERT_EQ(1u, dialogs.requests.size());
    const FileDialogRequest& request = dialogs.requests[0];
    EXPECT_EQ("Open file...", Utf8(request.title));
    EXPECT_EQ("/somewhere", Utf8(request.directory));
    EXPECT_EQ("", Utf8(request.fileName));
    EXPECT_EQ(WILDCARD, Utf8(request.wildcard));
    EXPECT_EQ(wxFD_OPEN | wxFD_FILE_MUST_EXIST, request.style);

    EXPECT_EQ("Opened", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ("3", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
    EXPECT_EQ(directory.Path(), Utf8(App().activedir));
    EXPECT_EQ("Lumidrop - show.cfg", Utf8(frame->GetTitle()));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("Loaded scenario", Utf8(Status(0)));
    // The cell typed before the load was an undo step of the old scenario; it must not be offered
    // for the opened one.
    EXPECT_TRUE(!frame->Session().Show().History().CanUndo());
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));
}

TEST_F(FileCommandsTest, OpenOfAPathWithoutScenarioFileKeepsTheCurrentScenario)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_TO, "9");
    // Saves beforehand, so that Open has nothing to write. The status text of this save is the one
    // expected to be still there at the end.
    Command(&LumidropFrame::OnSave, wxID_SAVE);
    // This file exists and even looks like a scenario, but the chosen name gets the extension .cfg
    // here as well, and there is no notes.cfg. The error has to name the path that was really
    // tried.
    WriteTextFile(directory.File("notes.txt"), "[Scene1]\nname=Not a scenario\n");
    FileDialogScript dialogs({PathOf("notes.txt")});

    const wxString message = "The scenario file\n" + PathOf("notes.cfg") +
                             "\ndoes not exist or cannot be read. The current scenario stays "
                             "open.\n\nNo such file or directory";
    wxTEST_DIALOG(Command(&LumidropFrame::OnOpen, wxID_OPEN),
                  ExpectMessage(message, wxOK, "Error"));

    EXPECT_EQ("5", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ("9", Utf8(Cell(0, COLUMN_TO)));
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
    EXPECT_EQ("Lumidrop - show.cfg", Utf8(frame->GetTitle()));
    EXPECT_EQ("Saved scenario", Utf8(Status(0)));
}

TEST_F(FileCommandsTest, OpenCancelledAfterTheSaveStepChangesNothingElse)
{
    FileDialogScript dialogs({""});
    Command(&LumidropFrame::OnOpen, wxID_OPEN);
    // The scenario is untitled but unchanged, so the save step asks nothing and the one request is
    // that of the open dialog.
    EXPECT_EQ(1u, dialogs.requests.size());
    EXPECT_EQ("", Utf8(Status(0)));
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
}

TEST_F(FileCommandsTest, StartUpLoadsTheRememberedFile)
{
    SavedScenario();
    // The exit writes the file's name into the setting the start reads.
    frame->Close();
    ASSERT_TRUE(WindowClosed());
    ForgetClosedWindow();
    // A second window in the same application: it starts from the setting the closed one wrote, as
    // a new start of the program would.
    CreateFrame();
    EXPECT_EQ("Loaded recent scenario", Utf8(Status(0)));
    EXPECT_EQ("Lumidrop - show.cfg", Utf8(frame->GetTitle()));
    EXPECT_EQ("5", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_FALSE(frame->Session().Show().IsModified());
}

TEST_F(FileCommandsTest, StartUpWithAMissingFileStartsUntitled)
{
    // Stands for a setting from an earlier run whose file has gone since.
    App().file = PathOf("missing.cfg");
    CreateFrame();
    EXPECT_EQ("Failed to load recent scenario", Utf8(Status(0)));
    EXPECT_EQ("", Utf8(frame->Session().Show().File()));
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
    EXPECT_EQ(1u, frame->Notebook()->GetPageCount());

    // The setting forgets the file at exit.
    frame->Close();
    ASSERT_TRUE(WindowClosed());
    ForgetClosedWindow();
    ASSERT_TRUE(App().settingsFile);
    // The name was dropped when the load failed, so the next start does not try the missing file
    // again.
    EXPECT_EQ("", Utf8(App().settingsFile->ReadString("Session", "file", "")));
}

// --- Files that are no scenario --------------------------------------------

TEST_F(FileCommandsTest, OpenOfAFileThatIsNoScenarioChangesNothing)
{
    // One file with zero bytes in it and one of plain text. The binary one is built with its
    // length, 24, because a string made from the literal alone would end at the first zero byte.
    for (const std::string& junk : {BINARY_FILE, TEXT_FILE}) {
        SCOPED_TRACE(junk.size());
        // The window is the same in both passes; saving again gives the second one a clean show
        // with the same file name.
        SavedScenario();
        TypeIntoCell(0, COLUMN_TO, "9");
        WriteTextFile(directory.File("junk.cfg"), junk);
        FileDialogScript dialogs({PathOf("junk.cfg")});

        wxTEST_DIALOG(Command(&LumidropFrame::OnOpen, wxID_OPEN),
                      NotScenarioError(PathOf("junk.cfg"), "The current scenario stays open."));

        // The save step ran first, to the scenario's own file.
        EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), FileText(PathOf("show.cfg")));
        EXPECT_EQ(junk, FileText(PathOf("junk.cfg")));
        EXPECT_EQ("5", Utf8(Cell(0, COLUMN_FROM)));
        EXPECT_EQ("9", Utf8(Cell(0, COLUMN_TO)));
        EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
        EXPECT_EQ("Lumidrop - show.cfg", Utf8(frame->GetTitle()));
        // The refused open writes no status of its own, so the text of the save step stays.
        EXPECT_EQ("Saved scenario", Utf8(Status(0)));

        // Later saves go to the scenario's own file only.
        TypeIntoCell(0, COLUMN_TO, "11");
        // Shows that the failed open did not leave junk.cfg behind as the target of saves, even
        // for a moment that a later save could meet.
        Command(&LumidropFrame::OnSave, wxID_SAVE);
        EXPECT_EQ(junk, FileText(PathOf("junk.cfg")));
        EXPECT_NE(std::string::npos, FileText(PathOf("show.cfg")).find("range1=5:11;"));
    }
}

TEST_F(FileCommandsTest, OpenOfAnEmptyFileGivesAnEmptyScenario)
{
    SavedScenario();
    // An empty file has no section either, yet it opens as one empty scene, unlike a file with
    // other text in it.
    WriteTextFile(directory.File("empty.cfg"), "");
    FileDialogScript dialogs({PathOf("empty.cfg")});

    Command(&LumidropFrame::OnOpen, wxID_OPEN);

    ASSERT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("Scene 1", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(Utf8(PathOf("empty.cfg")), Utf8(frame->Session().Show().File()));
    EXPECT_EQ("Loaded scenario", Utf8(Status(0)));
    // Loading must not write: the file stays empty until the user saves.
    EXPECT_EQ("", FileText(PathOf("empty.cfg")));
}

TEST_F(FileCommandsTest, StartUpWithAFileThatIsNoScenarioIsAFailedLoad)
{
    WriteTextFile(directory.File("junk.cfg"), BINARY_FILE);
    App().file = PathOf("junk.cfg");

    CreateFrame();
    // No box is expected from this call: a file that is no scenario is reported at start-up in the
    // status bar, not in a message.
    frame->ShowDeferredMessages();

    EXPECT_EQ("Failed to load recent scenario", Utf8(Status(0)));
    // The window starts untitled, without the junk file's name, so a first save has to ask for a
    // file and cannot write over this one.
    EXPECT_EQ("", Utf8(frame->Session().Show().File()));
    EXPECT_EQ("Lumidrop - [Untitled]", Utf8(frame->GetTitle()));
    ASSERT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("Scene 1", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ(BINARY_FILE, FileText(PathOf("junk.cfg")));
}

TEST_F(FileCommandsTest, RevertToAFileThatIsNoLongerAScenarioKeepsTheScenario)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_FROM, "6");
    // Something else has replaced the saved scenario under the same name, so the show's own file
    // is now the one that cannot be loaded.
    WriteTextFile(directory.File("show.cfg"), TEXT_FILE);

    wxTEST_DIALOG(Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED),
                  NotScenarioError(PathOf("show.cfg"), "It cannot be reverted to."));

    EXPECT_EQ(TEXT_FILE, FileText(PathOf("show.cfg")));
    EXPECT_EQ("6", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_EQ("Modified", Utf8(Status(1)));
    // The history is still there, as the double negation says: a revert that failed must not cost
    // the user the undo steps.
    EXPECT_FALSE(!frame->Session().Show().History().CanUndo());
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
    // The user was told about this version of the file: the outside-change
    // check does not ask about it again.
    for (int tick = 0; tick < 100; ++tick)
        frame->TimerTick();
    EXPECT_EQ(TEXT_FILE, FileText(PathOf("show.cfg")));

    // Nor does a save write over it unasked: No keeps the file.
    const wxString replace = "The file\n" + PathOf("show.cfg") +
                             "\nis not a Lumidrop scenario. Replace it with this scenario?";
    bool saved = true;
    // The question is asked because the file now holds something foreign, though it is the show's
    // own and no dialog was involved. No acts like a cancelled save.
    wxTEST_DIALOG(saved = frame->SaveScenario(false, false, false),
                  ExpectBox(replace, "Confirm", wxYES_NO | wxICON_QUESTION, wxID_NO));
    EXPECT_FALSE(saved);
    EXPECT_EQ(TEXT_FILE, FileText(PathOf("show.cfg")));
    EXPECT_TRUE(frame->Session().Show().IsModified());

    // The No before did not settle the matter for later saves: the same question comes again, and
    // this time Yes replaces the file.
    wxTEST_DIALOG(saved = frame->SaveScenario(false, false, false),
                  ExpectBox(replace, "Confirm", wxYES_NO | wxICON_QUESTION, wxID_YES));
    EXPECT_TRUE(saved);
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), FileText(PathOf("show.cfg")));
}

// --- Special files -----------------------------------------------------------

ExpectBox NotRegularFileError(const wxString& file)
{
    // Used for both Open and Revert, whose message here is the same, with no sentence about what
    // follows.
    return ExpectBox("The file\n" + file + "\nis not a regular file.", "Error", wxOK | wxICON_ERROR,
                     wxID_OK);
}

TEST_F(FileCommandsTest, OpenAndRevertRefuseAFifoAndKeepTheScenario)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_TO, "9");
    // Opening a FIFO for reading waits until somebody writes to it. The program has to look at the
    // kind of file first; if it opened the path, this test would hang.
    ASSERT_EQ(0, mkfifo(directory.File("pipe.cfg").c_str(), 0600));
    {
        // The block ends the script before the second half, where Revert takes the file from the
        // show and needs no dialog.
        FileDialogScript dialogs({PathOf("pipe.cfg")});
        wxTEST_DIALOG(Command(&LumidropFrame::OnOpen, wxID_OPEN),
                      NotRegularFileError(PathOf("pipe.cfg")));
    }
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));
    EXPECT_EQ("9", Utf8(Cell(0, COLUMN_TO)));

    // The show's own file replaced by a FIFO.
    TypeIntoCell(0, COLUMN_TO, "10");
    // The rename puts the FIFO in the place of the saved file under the same name. The typed 10
    // was not saved, so it exists only in the window.
    ASSERT_EQ(0, rename(directory.File("pipe.cfg").c_str(), directory.File("show.cfg").c_str()));
    wxTEST_DIALOG(Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED),
                  NotRegularFileError(PathOf("show.cfg")));
    EXPECT_EQ("10", Utf8(Cell(0, COLUMN_TO)));
    EXPECT_TRUE(frame->Session().Show().IsModified());
}

TEST_F(FileCommandsTest, SaveThatWouldLeaveOutARowAsksAndNoIsACancelledSave)
{
    SavedScenario();
    const std::string before = FileText(PathOf("show.cfg"));
    // The row runs from board 9 to board 3, backwards, so the file cannot hold it. The first row
    // is in order, which is why the question counts one row.
    TypeIntoCell(1, COLUMN_FROM, "9");
    TypeIntoCell(1, COLUMN_TO, "3");
    const wxString question =
        "Saving will leave out rows that cannot be stored: Scene 1 (1 row). Save anyway?";

    bool saved = true;
    wxTEST_DIALOG(saved = frame->SaveScenario(false, false, false),
                  ExpectBox(question, "Confirm", wxYES_NO | wxICON_QUESTION, wxID_NO));
    EXPECT_FALSE(saved);
    EXPECT_EQ(before, FileText(PathOf("show.cfg")));
    EXPECT_TRUE(frame->Session().Show().IsModified());

    wxTEST_DIALOG(saved = frame->SaveScenario(false, false, false),
                  ExpectBox(question, "Confirm", wxYES_NO | wxICON_QUESTION, wxID_YES));
    EXPECT_TRUE(saved);
    // The text written leaves the row out, while the model keeps it, so the user can still correct
    // it and save again.
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), FileText(PathOf("show.cfg")));
    // The row stays on screen.
    EXPECT_EQ("9", Utf8(Cell(1, COLUMN_FROM)));
}

TEST_F(FileCommandsTest, OpenAndRevertOfAFileThatCannotBeReadSayWhy)
{
    SavedScenario();
    TypeIntoCell(0, COLUMN_TO, "9");
    // A folder with the right extension: it exists, but reading it fails, and the message passes
    // on the system's reason. It gets this text and not the one for a FIFO.
    ASSERT_EQ(0, mkdir(directory.File("folder.cfg").c_str(), 0700));
    {
        FileDialogScript dialogs({PathOf("folder.cfg")});
        wxTEST_DIALOG(Command(&LumidropFrame::OnOpen, wxID_OPEN),
                      ExpectMessage("The scenario file\n" + PathOf("folder.cfg") +
                                        "\ndoes not exist or cannot be read. The current "
                                        "scenario stays open.\n\nIs a directory",
                                    wxOK, "Error"));
    }
    EXPECT_EQ(Utf8(PathOf("show.cfg")), Utf8(frame->Session().Show().File()));

    ASSERT_EQ(0, remove(directory.File("show.cfg").c_str()));
    // The saved file gives way to a folder of the same name, so the revert meets the same failure
    // on the show's own path.
    ASSERT_EQ(0, mkdir(directory.File("show.cfg").c_str(), 0700));
    wxTEST_DIALOG(Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED),
                  ExpectMessage("The scenario file\n" + PathOf("show.cfg") +
                                    "\ncannot be read. It cannot be reverted to.\n\nIs a "
                                    "directory",
                                wxOK, "Error"));
    // The reason for the failure is found before the grids are touched, so the typed value is
    // still on screen.
    EXPECT_EQ("9", Utf8(Cell(0, COLUMN_TO)));
}

// --- Scenes past the 64th ----------------------------------------------------

TEST_F(FileCommandsTest, OpenWarnsAboutScenesPastTheLastAndSaveAsksBeforeDroppingThem)
{
    WriteTextFile(directory.File("big.cfg"), SCENES_PAST_LAST_FILE);
    FileDialogScript dialogs({PathOf("big.cfg")});

    wxTEST_DIALOG(Command(&LumidropFrame::OnOpen, wxID_OPEN), ScenesPastLastWarning());

    // One page, not 65: scene 65 lies past the limit, and the numbers missing in between make no
    // pages.
    ASSERT_EQ(1u, frame->Notebook()->GetPageCount());
    EXPECT_EQ("First", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_EQ("Loaded scenario", Utf8(Status(0)));

    // No acts as a cancelled save dialog: nothing is written or changed.
    TypeIntoCell(0, COLUMN_TO, "4");
    bool saved = true;
    wxTEST_DIALOG(saved = frame->SaveScenario(false, false, false),
                  ScenesPastLastQuestion(wxID_NO));
    EXPECT_FALSE(saved);
    // Compared with the full text of the file, so scene 65 has to be still in it after the No.
    EXPECT_EQ(SCENES_PAST_LAST_FILE, FileText(PathOf("big.cfg")));
    EXPECT_TRUE(frame->Session().Show().IsModified());
    EXPECT_FALSE(!frame->Session().Show().History().CanUndo());
    EXPECT_EQ("Modified scenario (unsaved changes)", Utf8(Status(0)));

    // Save As of the same file asks too.
    FileDialogScript sameFile({PathOf("big.cfg")});
    wxTEST_DIALOG(Command(&LumidropFrame::OnSaveAs, wxID_SAVEAS), ScenesPastLastQuestion(wxID_NO));
    EXPECT_EQ(SCENES_PAST_LAST_FILE, FileText(PathOf("big.cfg")));
    EXPECT_TRUE(frame->Session().Show().IsModified());

    // Yes saves the scenario as it is; the next save has nothing to ask.
    wxTEST_DIALOG(Command(&LumidropFrame::OnSave, wxID_SAVE), ScenesPastLastQuestion(wxID_YES));
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), FileText(PathOf("big.cfg")));
    // The scene was dropped from the file with the user's consent, so the file holds nothing more
    // to warn about, and the save after the next edit runs without a box.
    EXPECT_EQ(std::string::npos, FileText(PathOf("big.cfg")).find("Scene65"));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    EXPECT_EQ("Saved scenario", Utf8(Status(0)));
    TypeIntoCell(0, COLUMN_TO, "5");
    Command(&LumidropFrame::OnSave, wxID_SAVE);
    EXPECT_NE(std::string::npos, FileText(PathOf("big.cfg")).find("range1=3:5;"));
}

TEST_F(FileCommandsTest, SavingToAnotherFileDoesNotAskAboutScenesPastTheLast)
{
    WriteTextFile(directory.File("big.cfg"), SCENES_PAST_LAST_FILE);
    frame->Session().Show().SetFile(PathOf("big.cfg"));
    bool loaded = false;
    // Loaded directly, not through Open, so the two answers of the script below are left for the
    // copy and for Save As.
    wxTEST_DIALOG(loaded = frame->LoadScenario(), ScenesPastLastWarning());
    ASSERT_TRUE(loaded);
    TypeIntoCell(0, COLUMN_TO, "4");
    FileDialogScript dialogs({PathOf("copy.cfg"), PathOf("other.cfg")});

    // The question is about what the target file would lose. Neither copy.cfg nor other.cfg holds
    // a scene 65, so no box is expected from either save.
    Command(&LumidropFrame::OnSaveCopy, ID_SAVE_COPY);
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), FileText(PathOf("copy.cfg")));
    EXPECT_EQ("Saved backup of the scenario", Utf8(Status(0)));

    Command(&LumidropFrame::OnSaveAs, wxID_SAVEAS);
    EXPECT_EQ(ScenarioText(frame->Session().Show().scenario), FileText(PathOf("other.cfg")));
    EXPECT_EQ(Utf8(PathOf("other.cfg")), Utf8(frame->Session().Show().File()));
    EXPECT_FALSE(frame->Session().Show().IsModified());

    // The original keeps scene 65: after Save As the show's file is other.cfg, and later saves no
    // longer reach this one.
    EXPECT_EQ(SCENES_PAST_LAST_FILE, FileText(PathOf("big.cfg")));
    EXPECT_EQ(2u, dialogs.requests.size());
}

TEST_F(FileCommandsTest, StartUpAndRevertWarnAboutScenesPastTheLast)
{
    WriteTextFile(directory.File("big.cfg"), SCENES_PAST_LAST_FILE);
    App().file = PathOf("big.cfg");

    // At start-up the warning waits until the window is shown.
    CreateFrame();
    EXPECT_EQ("Loaded recent scenario", Utf8(Status(0)));
    // Handles what the new window has queued before the warning is asked for, so the box can be
    // tied to the call that follows.
    ProcessPendingEvents();
    wxTEST_DIALOG(frame->ShowDeferredMessages(), ScenesPastLastWarning());
    EXPECT_EQ("First", Utf8(frame->Notebook()->GetPageText(0)));

    // Left unsaved on purpose: the revert has to bring back board 3 from the file and warn again,
    // because it reads the scenes past the limit anew.
    TypeIntoCell(0, COLUMN_FROM, "8");
    wxTEST_DIALOG(Command(&LumidropFrame::OnRevert, wxID_REVERT_TO_SAVED), ScenesPastLastWarning());
    EXPECT_EQ("3", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_FALSE(frame->Session().Show().IsModified());
    // Neither the start nor the revert writes, so the scene that was not loaded is still in the
    // file.
    EXPECT_EQ(SCENES_PAST_LAST_FILE, FileText(PathOf("big.cfg")));
}

// Needs no main window, so it is a plain test without the fixture. With no script installed the
// request goes to a real wxFileDialog, which the toolkit's testing hook answers.
TEST(FileDialogTest, RealDialogGivesTheChosenPath)
{
    wxString chosen;
    wxTEST_DIALOG(chosen = ChooseFilePath(nullptr, "Open file...", "/tmp", "", WILDCARD, wxFD_OPEN),
                  AnswerFileDialog("/tmp/some/where/show.cfg"));
    // The path comes back whole, with the folders chosen in the dialog and not the starting folder
    // /tmp.
    EXPECT_EQ("/tmp/some/where/show.cfg", Utf8(chosen));
}
