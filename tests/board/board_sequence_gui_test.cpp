// The long board commands on a real main window: the window lives on while
// they pause (posted events are handled, ticks come), nothing else reaches
// the line meanwhile, and Program shows its progress and can be cancelled.
// Each pause of the line's timeline stands for time in which the event loop
// runs; the test does there what the loop would do.
#include "support/frame_fixture.h"

#include "board/board_fixture.h"
#include "board/board_messages.h"
#include "board/board_recorders.h"
#include "tests/scenario/ini_test_files.h"
#include "ui/event_loop_wait.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wx/progdlg.h>
#include <wx/utils.h>

namespace {

const char* const STOPPED_AFTER_TWO =
    "Programming stopped after scene 2 of 4. The boards hold scenes 1 to 2; program again to "
    "store the whole scenario.";
const char* const STOPPED_BEFORE_ERASE =
    "Programming stopped before the boards' ROM was erased. "
    "The boards hold the scenario they held before.";

// The progress dialog on the screen, if any.
wxGenericProgressDialog* ShownProgress()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window))
            return dialog;
    }
    return nullptr;
}

// Presses the progress dialog's Cancel button.
void PressCancel(wxGenericProgressDialog* dialog)
{
    ASSERT_NE(nullptr, dialog) << "no progress dialog";
    wxWindow* button = dialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(nullptr, button);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// A message box answered after a second of the timer's ticks.
class TickingBox : public ExpectBox
{
public:
    TickingBox(ExpectBox box, LumidropFrame* ticked) : ExpectBox(box), frame(ticked) { }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const int answer = ExpectBox::OnInvoked(dialog);
        for (int tick = 0; tick < 10; ++tick)
            frame->TimerTick();
        return answer;
    }

private:
    LumidropFrame* frame;
};

class BoardSequenceTest : public BoardLinkTest
{
protected:
    // Four scenes named A to D; scene p holds board p + 1, hold p + 1 s.
    void MakeFourScenes()
    {
        MakeScenes({1.0, 2.0, 3.0, 4.0});
        const char* const names[] = {"A", "B", "C", "D"};
        for (int scene = 0; scene < 4; ++scene)
            frame->SceneAt(scene).name = names[scene];
        frame->HoldField()->ChangeValue("1");
    }

    // Runs `atPause` at every pause of the line (1 = the first), after the
    // line noted it and the events posted until then were handled, as the
    // loop handles them in a pause.
    void AtEachPause(std::function<void(int)> atPause)
    {
        pauseAction = std::move(atPause);
        recorder = SetWaitFunction([this](int milliseconds) {
            recorder(milliseconds);
            wxTheApp->ProcessPendingEvents();
            if (pauseAction)
                pauseAction(++pauses);
        });
    }

    void TearDown() override
    {
        if (recorder)
            SetWaitFunction(recorder);
        BoardLinkTest::TearDown();
    }

    // A second of the timer's ticks, as they come while the loop runs.
    void TickASecond() { Ticks(10); }

    void Post(const std::string& event)
    {
        frame->CallAfter([this, event] { line.Note(event); });
    }

    WaitFunction recorder;
    std::function<void(int)> pauseAction;
    int pauses = 0;
};

// The first lines of the messages the progress dialog showed, each once.
void NoteProgress(std::vector<std::string>& seen, std::vector<std::string>& timesLeft)
{
    wxGenericProgressDialog* dialog = ShownProgress();
    if (!dialog)
        return;
    const std::string text = Utf8(dialog->GetMessage());
    const std::string first = text.substr(0, text.find('\n'));
    if (seen.empty() || seen.back() != first)
        seen.push_back(first);
    const std::string left = text.substr(text.find('\n') + 1);
    if (timesLeft.empty() || timesLeft.back() != left)
        timesLeft.push_back(left);
}

TEST_F(BoardSequenceTest, ProgramLivesOnShowsItsProgressAndStopsWhenCancelled)
{
    MakeFourScenes();
    std::vector<std::string> progress;
    std::vector<std::string> timesLeft;
    std::vector<bool> windowTookInput;
    // Pauses: 1 to 3 the opening, 4 after scene 1, 5 the erase, 6 after
    // Store 1, 7 after scene 2, 8 after Store 2.
    AtEachPause([&](int pause) {
        if (pause <= 8) {
            NoteProgress(progress, timesLeft);
            windowTookInput.push_back(frame->IsEnabled());
        }
        TickASecond();
        if (pause == 5)
            Post("posted");
        if (pause == 8)
            PressCancel(ShownProgress());
    });

    wxTEST_DIALOG(Command(&LumidropFrame::OnProgramBoards),
                  Box(STOPPED_AFTER_TWO, "Lumidrop", wxICON_WARNING));

    const std::string recorded = line.Take();
    // The posted event was handled in the erase's pause, before the next step.
    const std::string scene1 = SceneBytes(1);
    const std::string scene2 = SceneBytes(2);
    EXPECT_EQ(Opening(OPENING) + " | " + scene1 +
                  " | wait 100 @9600 | F7 00 DF | status \"Erasing Lumidrop ROM\" | "
                  "wait 2000 @9600 | posted | " +
                  scene1 + " F7 02 01 | status \"Writing scene 1\" | wait 100 @9600 | " + scene2 +
                  " | wait 100 @9600 | F7 04 02 | status \"Writing scene 2\" | wait 100 @9600 | "
                  "status \"Programming stopped\" | box Lumidrop | break @9600 | wait 500 @9600",
              recorded);
    EXPECT_EQ(
        (std::vector<std::string>{"Programming scene 1 of 4: A", "Programming scene 2 of 4: B"}),
        progress);
    // The whole: bytes at 9600 baud (ten bits each, rounded up per step) and
    // pauses, including the break and the pause after it.
    ASSERT_FALSE(timesLeft.empty());
    EXPECT_EQ("Time left: 0:05", timesLeft.front());
    // The dialog is application-modal: the window takes no input under it.
    EXPECT_EQ(std::vector<bool>(8, false), windowTookInput);
    EXPECT_EQ(nullptr, ShownProgress());
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ("Programming stopped", Utf8(Status(0)));
}

TEST_F(BoardSequenceTest, NothingElseReachesTheLineWhileProgramSends)
{
    MakeFourScenes();
    // A second of ticks in every pause: the keep-alive would go out in each.
    // Under the completion box it does go out.
    AtEachPause([&](int) { TickASecond(); });

    wxTEST_DIALOG(Command(&LumidropFrame::OnProgramBoards),
                  TickingBox(Box(COMPLETED, "Lumidrop", wxICON_INFORMATION), frame));

    std::string expected = Opening(OPENING) + " | " + SceneBytes(1) +
                           " | wait 100 @9600 | F7 00 DF | status \"Erasing Lumidrop ROM\" | "
                           "wait 2000 @9600 | " +
                           SceneBytes(1) +
                           " F7 02 01 | status \"Writing scene 1\" | wait 100 @9600";
    for (int scene = 2; scene <= 4; ++scene) {
        char store[40];
        std::snprintf(store, sizeof store, "F7 %02X %02X", scene * 2, scene);
        expected += " | " + SceneBytes(scene) + " | wait 100 @9600 | " + store +
                    " | status \"Writing scene " + std::to_string(scene) + "\" | wait 100 @9600";
    }
    expected +=
        " | status \"Completed programming Lumidrops\" | box Lumidrop | F8 | break @9600 | "
        "wait 500 @9600";
    // Besides the one under the box, the opening's keep-alive is the only one.
    EXPECT_EQ(expected, line.Take());
}

// Program shows where it is by the tab it selects; a page's grid is made
// when the person selects it, or for the page Program leaves selected.
TEST_F(BoardSequenceTest, ProgramTurnsThePagesWithoutMakingTheirGrids)
{
    TempDirectory directory;
    const std::string show = directory.File("four.cfg");
    std::string text;
    for (int scene = 1; scene <= 4; ++scene)
        text += "[Scene" + std::to_string(scene) + "]\nname=S" + std::to_string(scene) +
                "\nrange1=" + std::to_string(scene) + ":" + std::to_string(scene) + "; 5; 0\n";
    WriteTextFile(show, text);
    ASSERT_TRUE(frame->LoadScenario(wxString::FromUTF8(show)));
    ASSERT_NE(nullptr, frame->Grids()[0]);
    std::vector<int> selected;
    AtEachPause([&](int) {
        const int page = frame->Notebook()->GetSelection();
        if (selected.empty() || selected.back() != page)
            selected.push_back(page);
        EXPECT_TRUE(page == 0 || frame->Grids()[page] == nullptr) << "page " << page;
    });

    wxTEST_DIALOG(Command(&LumidropFrame::OnProgramBoards),
                  Box(COMPLETED, "Lumidrop", wxICON_INFORMATION));

    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), selected);
    EXPECT_EQ(nullptr, frame->Grids()[1]);
    EXPECT_EQ(nullptr, frame->Grids()[2]);
    ASSERT_NE(nullptr, frame->Grids()[3]);
    EXPECT_EQ("4", Utf8(frame->Grids()[3]->GetCellValue(0, COLUMN_FROM)));
    EXPECT_EQ(3, frame->Notebook()->GetSelection());
}

struct CommandCase
{
    const char* name;
    void (LumidropFrame::*handler)(wxCommandEvent&);
    std::string expected;
};

TEST_F(BoardSequenceTest, ResetAndEraseKeepTheWindowAliveButTakeNoInput)
{
    const CommandCase cases[] = {
        {"Reset", &LumidropFrame::OnResetBoards,
         "F8 | status \"Resetting the Lumidrop boards\" | wait 500 @9600 | posted | break @9600 | "
         "wait 500 @9600"},
        {"Erase", &LumidropFrame::OnEraseBoards,
         "F8 | status \"Resetting the Lumidrop boards\" | wait 500 @9600 | posted | break @9600 | "
         "wait 500 @9600 | F7 00 DF | status \"Erasing Lumidrop ROM\" | wait 2000 @9600"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> windowTookInput;
        std::vector<bool> busy;
        AtEachPause([&](int pause) {
            windowTookInput.push_back(frame->IsEnabled());
            busy.push_back(wxIsBusy());
            TickASecond();
            if (pause == 1)
                Post("posted");
        });
        pauses = 0;

        Command(c.handler);

        EXPECT_EQ(c.expected, line.Take());
        EXPECT_EQ(std::vector<bool>(windowTookInput.size(), false), windowTookInput);
        EXPECT_EQ(std::vector<bool>(busy.size(), true), busy);
        EXPECT_TRUE(frame->IsEnabled());
        EXPECT_FALSE(wxIsBusy());
        SetWaitFunction(recorder);
        recorder = nullptr;
        // The link is open now, and the keep-alive goes out again.
        Ticks(10);
        EXPECT_EQ("F8", line.Take());
    }
}

TEST_F(BoardSequenceTest, ProgramCancelledBeforeTheEraseLeavesTheRomAsItWas)
{
    MakeFourScenes();
    // Pause 4 follows scene 1, before the erase.
    AtEachPause([&](int pause) {
        if (pause == 4)
            PressCancel(ShownProgress());
    });

    wxTEST_DIALOG(Command(&LumidropFrame::OnProgramBoards),
                  Box(STOPPED_BEFORE_ERASE, "Lumidrop", wxICON_WARNING));

    EXPECT_EQ(Opening(OPENING) + " | " + SceneBytes(1) +
                  " | wait 100 @9600 | status \"Programming stopped\" | box Lumidrop | "
                  "break @9600 | wait 500 @9600",
              line.Take());
    EXPECT_FALSE(wxIsBusy());
}

// The pause the window takes in place of a sleep (1 ms here) serves the
// event loop.
TEST_F(BoardSequenceTest, TheWindowsOwnPauseHandlesPostedEvents)
{
    bool handled = false;
    frame->CallAfter([&handled] { handled = true; });
    WaitServingEvents(1);
    EXPECT_TRUE(handled);
}

} // namespace
