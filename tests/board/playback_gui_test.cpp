// Running the scenario from the PC on the window, driven tick by tick: the
// pages, status fields and toggle it shows, the outside-change check and what
// the window shows of the auxiliary inputs. The run's own logic (the
// keep-alive among it) is tested without a window in tests/session.
#include "board/board_fixture.h"
#include "board/fake_adapter.h"
#include "support/hex.h"

#include "ui/board_preview_pane.h"
#include "ui/command_ids.h"
#include "ui/input_config_dialog.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#include <fstream>
#include <functional>
#include <ostream>

#include <wx/filename.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/toolbar.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one scene of these tests sends: fade 0 and board `id` in colour 0.
std::string SceneBytes(int id)
{
    char text[80];
    // Boards count from 1 in the scenario and from 0 on the line, so id 3 is written as 02. The
    // spacing must be that of Hex(), as the tests compare the texts as strings.
    std::snprintf(text, sizeof text, "F5 00 00 7F 7E F2 00 F5 %02X 00 01 00 F1 00 F3 00", id - 1);
    return text;
}

class PlaybackTest : public BoardLinkTest
{
protected:
    void Run()
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        Command(&LumidropFrame::OnTransferRun);
        ASSERT_TRUE(frame->Session().State().running);
    }

    // Ticks until the run leaves the active scene; the number of ticks, or
    // -1 when it stays for `limit` ticks.
    int TicksToAdvance(int limit)
    {
        // The tick that changes the scene is counted too: a hold of 2.0 gives 20, at ten ticks to
        // the second. When nothing changes, all `limit` ticks have been spent.
        const int start = frame->Session().State().active;
        for (int tick = 1; tick <= limit; ++tick) {
            frame->TimerTick();
            if (frame->Session().State().active != start)
                return tick;
        }
        return -1;
    }

    // The line without the keep-alive bytes of the timer.
    std::string TakeScenes() { return line.TakeWithoutKeepAlive(); }
};

TEST_F(PlaybackTest, RunAdvancesByHoldAndStaysOnAZeroHold)
{
    // Scene n sets board n alone, so SceneBytes(n) identifies the scene that went out.
    MakeScenes({2.0, 0.0, 3.0});
    OpenLinkAndForget();
    Run();
    EXPECT_EQ(SceneBytes(1), TakeScenes());
    EXPECT_EQ("Transferred the scene to the serial port", Utf8(Status(0)));
    EXPECT_EQ("Running", Utf8(Status(1)));
    EXPECT_FALSE(frame->IsAutoTransferOn());

    EXPECT_EQ(20, TicksToAdvance(100));
    EXPECT_EQ(1, frame->Session().State().active);
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_TRUE(frame->Session().State().running);
    EXPECT_EQ(SceneBytes(2), TakeScenes());

    // A zero hold has no end: 200 ticks bring no step, no second sending of the scene and no
    // countdown text.
    EXPECT_EQ(-1, TicksToAdvance(200));
    EXPECT_EQ("", TakeScenes());
    EXPECT_EQ("", Utf8(Status(2)));
}

TEST_F(PlaybackTest, BoardPreviewShowsTheActiveScene)
{
    MakeScenes({2.0, 0.0});
    frame->ShowBoardPreview(true);
    OpenLinkAndForget();
    Run();
    const BoardPreviewCanvas* canvas = frame->Preview()->Canvas();
    // Scene n changes board n alone.
    EXPECT_EQ(1u, canvas->Preview().boards.size());
    EXPECT_EQ(20, TicksToAdvance(100));
    ProcessPendingEvents();
    // The second scene still draws board 1, which it leaves as the first scene set it, and marks
    // only its own board 2 as changed.
    ASSERT_EQ(2u, canvas->Preview().boards.size());
    EXPECT_FALSE(canvas->Preview().boards[0].Changed());
    EXPECT_TRUE(canvas->Preview().boards[1].Changed());
    TakeScenes();
}

TEST_F(PlaybackTest, CountdownShowsHalfSecondStepsAndFreezesWhilePaused)
{
    MakeScenes({2.0, 0.0});
    OpenLinkAndForget();
    Run();
    std::vector<std::string> shown;
    for (int tick = 1; tick <= 12; ++tick) {
        frame->TimerTick();
        shown.push_back(Utf8(Status(2)));
    }
    // Of the 20 ticks of the hold, 15 are left after the fifth and 10 after the tenth. The text
    // changes only at these half seconds, so 1.5 stays up while 1.1 seconds remain.
    const std::vector<std::string> expected = {"",    "",    "",    "",    "1.5", "1.5",
                                               "1.5", "1.5", "1.5", "1.0", "1.0", "1.0"};
    EXPECT_EQ(expected, shown);

    // The pause lasts 30 ticks, far more than the 8 left of the hold. After Resume exactly those 8
    // are still to come, so paused ticks do not count.
    frame->Session().Apply(RunCommand::Pause());
    Ticks(30);
    EXPECT_EQ("1.0", Utf8(Status(2)));
    EXPECT_EQ(0, frame->Session().State().active);
    frame->Session().Apply(RunCommand::Resume());
    EXPECT_EQ(8, TicksToAdvance(20));
    // A new scene shows its full hold at once; a zero hold shows nothing.
    EXPECT_EQ("", Utf8(Status(2)));
}

TEST_F(PlaybackTest, NextAndPreviousDuringARunResendAndRestartTheHold)
{
    MakeScenes({2.0, 3.0, 1.0});
    OpenLinkAndForget();
    Run();
    // Fifteen of the 20 ticks pass, so the run is still in scene 1 with part of its hold used up.
    Ticks(15);
    TakeScenes();

    Command(&LumidropFrame::OnNextScene);
    EXPECT_TRUE(frame->Session().State().running);
    EXPECT_EQ(1, frame->Session().State().active);
    EXPECT_EQ(SceneBytes(2), TakeScenes());
    // The full 30 ticks of scene 2 show that Next started a new hold and did not carry over the 5
    // ticks left of scene 1. This step also brings the run to scene 3.
    EXPECT_EQ(30, TicksToAdvance(40));

    Command(&LumidropFrame::OnPreviousScene);
    Command(&LumidropFrame::OnPreviousScene);
    EXPECT_EQ(0, frame->Session().State().active);
    // Previous on the first scene wraps to the last, from index 0 to 2.
    Command(&LumidropFrame::OnPreviousScene);
    EXPECT_EQ(2, frame->Session().State().active);
    EXPECT_EQ(2, frame->Notebook()->GetSelection());
    // The first of the four was sent by the hold running out above, the other three by the
    // Previous commands, the last of them after the wrap.
    EXPECT_EQ(SceneBytes(3) + " " + SceneBytes(2) + " " + SceneBytes(1) + " " + SceneBytes(3),
              TakeScenes());
}

TEST_F(PlaybackTest, SteppingWithoutARunOnlyMovesThePage)
{
    MakeScenes({1.0, 1.0});
    OpenLinkAndForget();
    // Two pages, so the second Next wraps back to the first. Without a run the line stays silent.
    Command(&LumidropFrame::OnNextScene);
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    Command(&LumidropFrame::OnNextScene);
    EXPECT_EQ(0, frame->Notebook()->GetSelection());
    EXPECT_EQ("", TakeScenes());
}

// Commands posted from another thread (as a remote control's) run in the
// window's own event loop, which shows them as its buttons' would be shown;
// while a box waits for an answer they are refused, saying why.
TEST_F(PlaybackTest, CommandsPostedFromAnotherThreadRunInTheWindowsLoop)
{
    // With zero holds no scene change comes from the timer while the loop below dispatches events;
    // what is on the line comes from the commands.
    MakeScenes({0.0, 0.0});
    OpenLinkAndForget();
    std::mutex mutex;
    std::vector<CommandResult> replies;
    // The thread is joined before this returns, so the commands are queued in the order given, but
    // their replies come only once the window's loop runs. The callbacks write to locals of this
    // test, which therefore waits for each batch.
    const auto post = [&](std::vector<RunCommand> commands) {
        std::thread remote([&, commands] {
            for (const RunCommand& command : commands)
                frame->Session().Post(command, [&](const CommandResult& result) {
                    std::lock_guard<std::mutex> lock(mutex);
                    replies.push_back(result);
                });
        });
        remote.join();
    };
    // The count is the total since the start of the test, not that of the last batch. The lock is
    // taken after the pending events have run, because their callbacks take the same mutex.
    const auto replied = [&](std::size_t count) {
        return DispatchUntil([&] {
            wxTheApp->ProcessPendingEvents();
            std::lock_guard<std::mutex> lock(mutex);
            return replies.size() >= count;
        });
    };

    post({RunCommand::Start(), RunCommand::Next()});
    ASSERT_TRUE(replied(2));
    EXPECT_TRUE(replies[0].Done());
    EXPECT_TRUE(replies[1].Done());
    EXPECT_EQ(SceneBytes(1) + " " + SceneBytes(2), TakeScenes());
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ("Running", Utf8(Status(1)));

    // 300 is above the maximum of 216, so ApplyTimeFields() opens a message box, which stands for
    // the dialog waiting for an answer.
    frame->FadeField()->ChangeValue("300");
    wxTEST_DIALOG(frame->ApplyTimeFields(),
                  ExpectMessage("Value for the fade interval is out of range (max = 216).", wxOK)
                      .WhileOpen([&] {
                          // The reply has to arrive while the box is still open: the command is
                          // refused at once and not kept for later.
                          post({RunCommand::Previous()});
                          EXPECT_TRUE(replied(3));
                      }));
    ASSERT_EQ(3u, replies.size());
    EXPECT_EQ(ResultCode::BUSY, replies[2].code);
    EXPECT_EQ("The program waits for an answer in a dialog.", Utf8(replies[2].reason));
    // The refused Previous has put nothing on the line, neither during the box nor after it.
    EXPECT_EQ("", TakeScenes());
}

TEST_F(PlaybackTest, StopEndsTheRun)
{
    MakeScenes({1.0, 1.0});
    OpenLinkAndForget();
    Run();
    Command(&LumidropFrame::OnStop);
    EXPECT_FALSE(frame->Session().State().running);
    // No scene is active after a stop. TicksToAdvance() therefore starts from -1, and 30 ticks,
    // three times the hold, must not make a scene active again.
    EXPECT_EQ(-1, frame->Session().State().active);
    EXPECT_EQ(-1, TicksToAdvance(30));
    EXPECT_EQ("", Utf8(Status(1)));
}

TEST_F(PlaybackTest, AutoTransferSendsAfterAnEdit)
{
    OpenLinkAndForget();
    frame->SetAutoTransfer(true);
    // The typed 5 goes out as 04, the board number less one. The scene becomes the active one
    // without a run being started.
    TypeIntoCell(0, COLUMN_FROM, "5");
    EXPECT_EQ(0, frame->Session().State().active);
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_EQ("F5 00 00 7F 7E F2 00 F5 04 00 01 00 F1 00 F3 00", TakeScenes());

    frame->SetAutoTransfer(false);
    TypeIntoCell(0, COLUMN_FROM, "6");
    EXPECT_EQ("", TakeScenes());
}

TEST_F(PlaybackTest, UndoSendsTheRestoredValueOnlyWithAutoTransferOn)
{
    OpenLinkAndForget();
    frame->SetAutoTransfer(true);
    TypeIntoCell(0, COLUMN_FROM, "5");
    TypeIntoCell(0, COLUMN_FROM, "6");
    // The colour dialog is answered by ChosenColour; the red chosen here goes out as B4, which is
    // 180.
    wxTEST_DIALOG(frame->ChooseRowColour(Grid(), 0),
                  wxExpectModal<wxColourDialog>(ChosenColour(wxColour(255, 40, 40))));
    // Each of the three edits sends the whole scene once: board 5, then board 6, then board 6 in
    // the new colour.
    EXPECT_EQ(
        "F5 00 00 7F 7E F2 00 F5 04 00 01 00 F1 00 F3 00 "
        "F5 00 00 7F 7E F2 00 F5 05 00 01 00 F1 00 F3 00 "
        "F5 00 00 7F 7E F2 00 F5 05 00 01 00 F1 B4 F3 00",
        TakeScenes());

    // A colour and a typed value come back on the line as they come back
    // on the screen.
    Command(&LumidropFrame::OnUndo);
    EXPECT_EQ("F5 00 00 7F 7E F2 00 F5 05 00 01 00 F1 00 F3 00", TakeScenes());
    // The second undo takes back the typed 6, so board 5 is sent again as 04.
    Command(&LumidropFrame::OnUndo);
    EXPECT_EQ("F5 00 00 7F 7E F2 00 F5 04 00 01 00 F1 00 F3 00", TakeScenes());
    EXPECT_EQ(0, frame->Session().State().active);

    // With the toggle off the third undo still empties the cell, but only on the screen.
    frame->SetAutoTransfer(false);
    Command(&LumidropFrame::OnUndo);
    EXPECT_EQ("", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ("", TakeScenes());
}

TEST_F(PlaybackTest, UndoInAnotherSceneSendsThatSceneOnceAsRestored)
{
    MakeScenes({0.0, 0.0});
    OpenLinkAndForget();
    frame->SetAutoTransfer(true);
    frame->Notebook()->SetSelection(1);
    TypeIntoCell(0, COLUMN_FROM, "7", 1);
    frame->Notebook()->SetSelection(0);
    // Drops what the edit sent, so that the next take holds the bytes of the undo alone.
    TakeScenes();

    Command(&LumidropFrame::OnUndo);
    // The undo turns to the page of the scene it changes. Turning the page and restoring the cell
    // must not each send the scene: it is expected once, with board 2 back in place.
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ("2", Utf8(Cell(0, COLUMN_FROM, 1)));
    EXPECT_EQ(SceneBytes(2), TakeScenes());
}

TEST_F(PlaybackTest, AutoTransferToggleSendsWhenSwitchedOn)
{
    MakeScenes({0.0});
    OpenLinkAndForget();
    // ToggleTool() changes the button without sending an event, so the handler is called
    // separately, as a click would do it.
    frame->GetToolBar()->ToggleTool(ID_AUTO_TRANSFER, true);
    Command(&LumidropFrame::OnAutoTransfer);
    // Switching on sends the scene at once, without waiting for an edit; switching off sends
    // nothing.
    EXPECT_EQ(SceneBytes(1), TakeScenes());
    frame->GetToolBar()->ToggleTool(ID_AUTO_TRANSFER, false);
    Command(&LumidropFrame::OnAutoTransfer);
    EXPECT_EQ("", TakeScenes());
}

TEST_F(PlaybackTest, FailedAutomaticTransferSwitchesTheToggleOff)
{
    // Opening a path that does not exist fails with ENOENT. The system's own text for it is
    // expected at the end of the message.
    App().com = "/nonexistent/lumidrop-port";
    frame->SetAutoTransfer(true);
    wxTEST_DIALOG(TypeIntoCell(0, COLUMN_FROM, "5"),
                  ExpectMessage("Failed to initialize the COM port.\nPlease verify the settings."
                                "\nAuto-transmit has been toggled off (to avoid this message "
                                "being repeated).\nPort: /nonexistent/lumidrop-port (" +
                                    std::string(std::strerror(ENOENT)) + ")",
                                wxOK, "Error"));
    EXPECT_FALSE(frame->IsAutoTransferOn());
    // Off now: the next edit asks nothing.
    TypeIntoCell(0, COLUMN_FROM, "6");
}

TEST_F(PlaybackTest, NoPortConfiguredMakesAutomaticTransferQuiet)
{
    // An empty port is not a failed one: no box is expected, and the toggle stays on, unlike in
    // the test above.
    App().com.clear();
    frame->SetAutoTransfer(true);
    TypeIntoCell(0, COLUMN_FROM, "5");
    EXPECT_TRUE(frame->IsAutoTransferOn());
    EXPECT_FALSE(link_isopen());
}

// A first start: Auto transfer on and no port. The first edit says why
// nothing went out and where to mend it, once; the start itself leaves the
// status to its own news.
TEST_F(PlaybackTest, FirstEditWithoutAPortSaysOnceWhereToSetOne)
{
    // Both settings are in place before CreateFrame(), because the window under test has to start
    // with them.
    App().com.clear();
    App().autorun = true;
    CreateFrame();
    ASSERT_TRUE(frame->IsAutoTransferOn());
    EXPECT_EQ("", Utf8(Status(0)));

    TypeKeysIntoCell(0, COLUMN_FROM, "5");
    EXPECT_EQ("5", Utf8(Cell(0, COLUMN_FROM)));
    EXPECT_EQ(NO_PORT_STATUS, Utf8(Status(0)));
    // The text is compared in full besides the constant, so a change of the constant alone is
    // noticed here.
    EXPECT_EQ("No port is set: choose one in the settings (F2)", Utf8(Status(0)));

    // The second edit shows the usual status again: the hint about the port is given once and does
    // not cover later news.
    TypeKeysIntoCell(1, COLUMN_FROM, "6");
    EXPECT_EQ("Modified scenario (unsaved changes)", Utf8(Status(0)));
    EXPECT_TRUE(frame->IsAutoTransferOn());
    EXPECT_FALSE(link_isopen());
}

// --- The scenario file changed by another program --------------------------

class OutsideChangeTest : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // The file exists before the scenario is loaded from it, so the change monitor starts from
        // a known modification time.
        path = "/tmp/lumidrop-outside-change.cfg";
        WriteScenarioFile("Before");
        frame->Session().Show().SetFile(path);
        ASSERT_TRUE(frame->LoadScenario());
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        PlaybackTest::TearDown();
    }

    void WriteScenarioFile(const std::string& name)
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // on disk before the caller touches it or ticks on.
        std::ofstream(path) << "[Scene1]\nname=" << name << "\nhold=1.0\nrange1=1:1; 0; 0\n"
                            << "[Scene2]\nname=Second\nhold=1.0\nrange1=2:2; 0; 0\n";
    }

    // Another program saves the file a moment later.
    void ChangeOutside(const std::string& name)
    {
        WriteScenarioFile(name);
        // Touch() sets the modification time to now, which is what the check goes by.
        wxFileName(path).Touch();
    }

    std::string path;
};

const char* const CHANGED_QUESTION = "The file was changed outside this application.\nReload?";

TEST_F(OutsideChangeTest, AskedOnceAndReloadedOnYes)
{
    ChangeOutside("After");
    // The file is checked at every fiftieth tick: 49 pass without a question, and the next one
    // asks.
    Ticks(49);
    EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));
    wxTEST_DIALOG(Ticks(1), ExpectMessage(CHANGED_QUESTION, wxYES, "File changed"));
    EXPECT_EQ("After", Utf8(frame->Notebook()->GetPageText(0)));
    // After a Yes the monitor knows the time of the file again, so the 50 ticks that follow reach
    // the next check without a second question.
    EXPECT_NE(-1, frame->Session().Show().monitor.KnownTime());
    Ticks(50);
}

TEST_F(OutsideChangeTest, ModifiedScenarioIsWarnedAboutLosingChanges)
{
    // Unsaved changes bring the longer question. Its wording, spelling included, must be exactly
    // that of the program.
    frame->SetModified(true);
    ChangeOutside("After");
    wxTEST_DIALOG(Ticks(50),
                  ExpectMessage("The file was changed outside this application.\nIf you reload "
                                "the file, you will loose local changes.\nReload?",
                                wxNO, "File changed"));
    EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));
}

TEST_F(OutsideChangeTest, NoSuppressesFurtherQuestionsUntilTheNextLoad)
{
    ChangeOutside("After");
    wxTEST_DIALOG(Ticks(50), ExpectMessage(CHANGED_QUESTION, wxNO));
    // A No sets the known time to -1, which ends the watching. The 200 ticks below cover four
    // checks, and even a further change of the file raises no question.
    EXPECT_EQ(-1, frame->Session().Show().monitor.KnownTime());
    ChangeOutside("Again");
    Ticks(200);
    EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));
}

TEST_F(OutsideChangeTest, FileThatIsNoLongerAScenarioIsRefusedOnceAndLaterChangesAreSeen)
{
    // The second pass relies on the first one having ended with "Before" loaded.
    for (const bool whileRunning : {false, true}) {
        SCOPED_TRACE(whileRunning);
        if (whileRunning) {
            OpenLinkAndForget();
            Run();
        }
        // The literal is split because the E after \x7f would be read as another hex digit.
        const char junkBytes[] =
            "\x7f"
            "ELF\x02\x01\x01\0\0\0 not a scenario\n";
        // The bytes contain zeros, so the length comes from the array. Only the closing zero of
        // the literal is left off.
        const std::string junk(junkBytes, sizeof junkBytes - 1);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << junk;
        wxFileName(path).Touch();
        const wxString error = "The file\n" + wxString(path) +
                               "\nis not a Lumidrop scenario. It was not reloaded; the scenario "
                               "stays as it is.";
        if (whileRunning) {
            // A running show takes a version that held still for one check.
            Ticks(50);
            wxTEST_DIALOG(Ticks(50), ExpectMessage(error, wxOK, "Error"));
        } else {
            // Without a run there are two boxes in this order: the question, answered with Yes,
            // and then the refusal.
            wxTEST_DIALOG(Ticks(50), ExpectMessage(CHANGED_QUESTION, wxYES, "File changed"),
                          ExpectMessage(error, wxOK, "Error"));
        }
        EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));
        std::ifstream in(path, std::ios::binary);
        // The refused file must still hold the same bytes: keeping the scenario does not mean
        // writing it back over them.
        EXPECT_EQ(junk, std::string(std::istreambuf_iterator<char>(in), {}));
        EXPECT_EQ(whileRunning, frame->Session().State().running);
        // The same change is not reported again.
        Ticks(150);

        // A refusal does not end the watching as a No does: the next valid version is offered
        // again, or taken after two checks during a run.
        ChangeOutside("After");
        if (whileRunning) {
            Ticks(100);
        } else {
            wxTEST_DIALOG(Ticks(50), ExpectMessage(CHANGED_QUESTION, wxYES, "File changed"));
        }
        EXPECT_EQ("After", Utf8(frame->Notebook()->GetPageText(0)));
        // Puts the first name back, in the window as well as on disk, for the next pass.
        ChangeOutside("Before");
        if (whileRunning) {
            Ticks(100);
        } else {
            wxTEST_DIALOG(Ticks(50), ExpectMessage(CHANGED_QUESTION, wxYES, "File changed"));
        }
    }
}

TEST_F(OutsideChangeTest, YesOnAFileThatCannotBeReadSaysWhyAndKeepsTheShow)
{
    std::remove(path.c_str());
    // A directory under the file's name has a modification time, so the check sees a change, but
    // reading it fails.
    ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    const wxString error = "The file\n" + wxString(path) +
                           "\ncannot be read. It was not reloaded; the scenario stays as it "
                           "is.\n\nIs a directory";
    wxTEST_DIALOG(Ticks(50), ExpectMessage(CHANGED_QUESTION, wxYES, "File changed"),
                  ExpectMessage(error, wxOK, "Error"));
    EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));
    // Not asked again about the same version.
    Ticks(150);
    rmdir(path.c_str());
}

const char* const FADE_RANGE = "Value for the fade interval is out of range (max = 216).";

TEST_F(OutsideChangeTest, NoReloadWhileAnotherDialogIsOpen)
{
    ChangeOutside("After");
    frame->FadeField()->ChangeValue("300");
    // The fade box stays open for six seconds of ticks; the scenario its
    // handler works on must stay in place meanwhile.
    wxTEST_DIALOG(frame->ApplyTimeFields(), ExpectMessage(FADE_RANGE, wxOK).WhileOpen([this] {
        // Sixty ticks go past the fiftieth, so a check falls due while the box is open and has to
        // be put off.
        Ticks(60);
        EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));
    }));
    // The 300 is in the scene in spite of the message, so the scenario now has local changes and
    // the question below is the longer one.
    EXPECT_EQ(300, frame->SceneAt(0).fade);
    // The check comes with the first tick after the box closed.
    wxTEST_DIALOG(Ticks(1),
                  ExpectMessage("The file was changed outside this application.\nIf you reload "
                                "the file, you will loose local changes.\nReload?",
                                wxYES, "File changed"));
    EXPECT_EQ("After", Utf8(frame->Notebook()->GetPageText(0)));
}

TEST_F(OutsideChangeTest, RunWaitsWhileADialogIsOpenAndTheKeepAliveGoesOn)
{
    OpenLinkAndForget();
    Run();
    // Clears the line, the bytes of the run's start among them, so that the last take covers just
    // the ticks under the box.
    line.Take();
    frame->FadeField()->ChangeValue("300");
    wxTEST_DIALOG(frame->ApplyTimeFields(), ExpectMessage(FADE_RANGE, wxOK).WhileOpen([this] {
        // Twenty ticks are twice the hold of 1.0, yet the scene stays.
        Ticks(20);
        EXPECT_EQ(0, frame->Session().State().active);
    }));
    // Take() is used because the keep-alive bytes themselves are the subject here: one for every
    // ten ticks, and no scene between them.
    EXPECT_EQ("F8 F8", line.Take());
}

TEST_F(OutsideChangeTest, RunningScenarioIsReloadedWithoutAQuestionOnceTheFileHeldStill)
{
    OpenLinkAndForget();
    Run();
    // No dialog is expected from here on: a running show does not ask, it waits for a second check
    // that finds the file unchanged.
    ChangeOutside("After");
    // The first check sees the change, the second that it held still.
    Ticks(50);
    EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));
    Ticks(50);
    EXPECT_EQ("After", Utf8(frame->Notebook()->GetPageText(0)));
    EXPECT_TRUE(frame->Session().State().running);
}

TEST_F(OutsideChangeTest, RunningShowIsNeverReplacedByAFileCaughtEmptyOrMidWrite)
{
    OpenLinkAndForget();
    Run();
    // Truncated, then written on between the two checks: not taken.
    std::ofstream(path, std::ios::trunc).close();
    wxFileName(path).Touch();
    // This check sees the empty file. The next one finds another version, so the wait for a file
    // that holds still starts again and neither version is taken.
    Ticks(50);
    ChangeOutside("Half");
    Ticks(50);
    EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));

    // Left empty: the show goes on as it was, and the status line says why.
    std::ofstream(path, std::ios::trunc).close();
    wxFileName(path).Touch();
    // Two checks: the first notices the emptied file, the second finds it unchanged and refuses
    // it.
    Ticks(100);
    EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));
    // Both pages are still there, so the empty file was not loaded as a scenario without scenes.
    EXPECT_EQ(2, frame->Notebook()->GetPageCount());
    EXPECT_EQ("The file on disk is empty; the running show stays as it is", Utf8(Status(0)));
    EXPECT_TRUE(frame->Session().State().running);
    Ticks(150);
    EXPECT_EQ("Before", Utf8(frame->Notebook()->GetPageText(0)));

    // Written in full later: taken once it held still.
    ChangeOutside("After");
    Ticks(100);
    EXPECT_EQ("After", Utf8(frame->Notebook()->GetPageText(0)));
}

// --- Dialogs under which the run goes on --------------------------------------

// A dialog left open while `whileOpen` runs, then cancelled.
template <class Dialog>
class CancelledAfter : public wxExpectModalBase<Dialog, CancelledAfter<Dialog>>
{
public:
    // The action runs inside the call that opens the dialog, at the point where ShowModal() would
    // wait for the user. What it ticks and reads is therefore what happens under the open dialog.
    explicit CancelledAfter(std::function<void()> action) : whileOpen(std::move(action)) { }

protected:
    int OnInvoked(Dialog*) const override
    {
        // The method is const, which still allows the call, as the call operator of std::function
        // is const too.
        whileOpen();
        return wxID_CANCEL;
    }

    wxString GetDefaultDescription() const override { return "a dialog left open"; }

private:
    std::function<void()> whileOpen;
};

enum class OpenDuringARun
{
    INPUT_CONFIGURATION,
    PRINT,
    PREVIEW,
    PRINT_FROM_PREVIEW,
};

void PrintTo(OpenDuringARun open, std::ostream* out)
{
    // The names are picked by the value of the enumerator, so their order must follow the enum.
    // GoogleTest calls PrintTo() to show the parameter of a case.
    const char* const names[] = {"input configuration", "print", "preview",
                                 "print from the preview"};
    *out << names[static_cast<int>(open)];
}

class RunUnderADialogTest : public PlaybackTest,
                            public ::testing::WithParamInterface<OpenDuringARun>
{
protected:
    void TearDown() override
    {
        // The preview is a window of its own that no expectation closes. Close() only schedules
        // its deletion and ProcessIdle() carries it out, so it is gone before the base TearDown.
        if (previewWindow) {
            previewWindow->Close(true);
            wxTheApp->ProcessIdle();
        }
        PlaybackTest::TearDown();
    }

    // Opens the dialog or window of the case; `whileOpen` runs while it is
    // open, and then it closes.
    void OpenFor(std::function<void()> whileOpen)
    {
        switch (GetParam()) {
        case OpenDuringARun::INPUT_CONFIGURATION:
            // These dialogs are modal, so the action is handed to the expectation and runs before
            // Command() returns.
            wxTEST_DIALOG(Command(&LumidropFrame::OnInputConfiguration),
                          CancelledAfter<LumidropInputConfig>(whileOpen));
            break;
        case OpenDuringARun::PRINT:
            // The expectation names the base class, so the print dialog of the platform in use
            // fits it.
            wxTEST_DIALOG(Command(&LumidropFrame::OnPrint),
                          CancelledAfter<wxPrintDialogBase>(whileOpen));
            break;
        case OpenDuringARun::PREVIEW:
            // The preview does not block its caller, so the action is simply called after the
            // window is up.
            Preview();
            whileOpen();
            break;
        case OpenDuringARun::PRINT_FROM_PREVIEW:
            Preview();
            // Passing true makes Print() ask with the print dialog first. That dialog is
            // cancelled, so nothing is printed.
            wxTEST_DIALOG(PreviewOf(previewWindow)->Print(true),
                          CancelledAfter<wxPrintDialogBase>(whileOpen));
            break;
        }
    }

    void Preview()
    {
        Command(&LumidropFrame::OnPreview);
        // The command hands back no pointer, so the window is looked up by type among the
        // top-level windows.
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* preview = dynamic_cast<wxPreviewFrame*>(window))
                previewWindow = preview;
        }
        ASSERT_NE(nullptr, previewWindow);
    }

    static wxPrintPreviewBase* PreviewOf(wxPreviewFrame* window)
    {
        // The member is protected in wxPreviewFrame. A derived class may name it, and the pointer
        // to member formed there works on any wxPreviewFrame, with no cast of the window.
        struct Access : wxPreviewFrame
        {
            static wxPrintPreviewBase* Of(wxPreviewFrame* frame)
            {
                return frame->*(&Access::m_printPreview);
            }
        };
        return Access::Of(window);
    }

    wxPreviewFrame* previewWindow = nullptr;
};

TEST_P(RunUnderADialogTest, ScenesGoOnAsTheHoldsGive)
{
    MakeScenes({0.5, 0.5, 0.5});
    OpenLinkAndForget();
    Run();
    // Drops the bytes of the first scene, so that the take under the dialog starts with the first
    // step.
    TakeScenes();
    std::string sentWhileOpen;
    std::string countdown;
    OpenFor([&] {
        Ticks(20);
        // Read while the dialog is still open, which separates it from anything sent on closing.
        sentWhileOpen = TakeScenes();
        countdown = Utf8(Status(2));
    });
    // Two seconds of half-second holds: four steps, wrapping after the last.
    EXPECT_EQ(SceneBytes(2) + " " + SceneBytes(3) + " " + SceneBytes(1) + " " + SceneBytes(2),
              sentWhileOpen);
    // The countdown shows the hold of the scene just sent.
    EXPECT_EQ("0.5", countdown);
    EXPECT_TRUE(frame->Session().State().running);
    // Four steps from index 0 go 1, 2, 0, 1. Closing the dialog adds no step and sends nothing.
    EXPECT_EQ(1, frame->Session().State().active);
    EXPECT_EQ("", TakeScenes());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, RunUnderADialogTest,
                         ::testing::Values(OpenDuringARun::INPUT_CONFIGURATION,
                                           OpenDuringARun::PRINT, OpenDuringARun::PREVIEW,
                                           OpenDuringARun::PRINT_FROM_PREVIEW));

// --- Auxiliary inputs ---------------------------------------------------------

class InputTest : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        // The state of the fake adapter is shared between tests, so each one starts from a fresh
        // one.
        FakeAdapter() = FakeAdapterState();
        // With this port name the bytes go to the fake adapter, so the tests read them from
        // `written` and not from the pseudo-terminal.
        App().com = "Lumidrop USB (1)";
        MakeScenes({0.0, 0.0, 0.0, 0.0});
        // The entries follow the numbers of the inputs: the second one makes input 2 step to the
        // next scene.
        frame->Session().Show().scenario.inputFunction = {2, INPUT_NEXT, INPUT_PREVIOUS,
                                                          INPUT_PAUSE};
        // The run starts from the selected page, index 1, so a step forward and a step back would
        // end on different scenes. The zero holds leave every change to the inputs.
        frame->Notebook()->SetSelection(1);
        Run();
        FakeAdapter().written.clear();
    }

    // Input n (1 to 4) pressed (its line pulled low) and held.
    void Press(int input) { FakeAdapter().pins &= ~(1u << (input - 1)); }

    // As a member it is in place before SetUp() begins and until TearDown() has ended.
    FakeAdapterInstalled adapter;
};

// What the inputs do to the run is tested without a window in
// player_inputs_test.cpp; here only what the window shows of it.
TEST_F(InputTest, InputShowsItsSceneAndReportsInTheStatusBar)
{
    // Input 2 clears bit 1 of the pins. A single tick is enough to see it and go from index 1 to
    // 2, which sends scene 3.
    Press(2);
    frame->TimerTick();
    EXPECT_EQ(2, frame->Session().State().active);
    EXPECT_EQ(2, frame->Notebook()->GetSelection());
    EXPECT_EQ("Input 2 active", Utf8(Status(0)));
    EXPECT_EQ(SceneBytes(3), Hex(FakeAdapter().written));
}

} // namespace
