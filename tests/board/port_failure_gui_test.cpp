// A port that goes away while the program uses it: the terminal's other side
// is closed as a pulled USB adapter would be. Whatever used the port ends
// with one message, the link is closed, and the next command opens it again
// with the whole opening sequence.
#include "board/board_fixture.h"
#include "board/board_messages.h"

#include "ui/scene_table.h"

#include "link/wait_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <wx/utils.h>

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What one scene of these tests sends: fade 0 and board `id` in colour 0.
std::string SceneBytes(int id)
{
    char text[80];
    std::snprintf(text, sizeof text, "F5 00 00 7F 7E F2 00 F5 %02X 00 01 00 F1 00 F3 00", id - 1);
    return text;
}

class PortFailureTest : public BoardLinkTest
{
protected:
    void SetUp() override
    {
        BoardLinkTest::SetUp();
        ASSERT_TRUE(fresh.Ok());
    }

    // The port goes away. From here on the line is recorded on a second
    // pseudo-terminal, which the port setting names from the next open on.
    void PullThePort()
    {
        pty.HangUp();
        freshLine.emplace(fresh);
        WatchFrame(*freshLine, frame);
    }

    void UseTheFreshPort() { App().com = wxString::FromUTF8(fresh.SlaveName()); }

    ExpectBox FreshBox(const wxString& message)
    {
        return ExpectBox(*freshLine, frame, message, "Error", wxICON_ERROR);
    }

    std::string LostPortLine() const { return PortLine(pty.SlaveName(), EIO); }

    PseudoTerminal fresh;
    std::optional<LineTimeline> freshLine;
};

// --- During a run ------------------------------------------------------------

// The pulled port is noticed by the run's next step (hold 0.5 s) or, on
// scenes without a hold, by the keep-alive.
class LostDuringARunTest : public PortFailureTest, public ::testing::WithParamInterface<double>
{
};

TEST_P(LostDuringARunTest, RunEndsWithOneMessageAndTheNextRunOpensThePortAgain)
{
    const double hold = GetParam();
    MakeScenes({hold, hold});
    OpenLinkAndForget();
    Command(&LumidropFrame::OnTransferRun);
    ASSERT_TRUE(frame->Session().State().running);
    EXPECT_EQ(SceneBytes(1), line.Take());
    EXPECT_EQ("Transferred the scene to the serial port", Utf8(Status(0)));

    PullThePort();
    // Three seconds of ticks, one box.
    wxTEST_DIALOG(Ticks(30), FreshBox(PORT_FAILED + LostPortLine()));

    EXPECT_EQ("status \"" + std::string(LINK_LOST) + "\" | box Error", freshLine->Take());
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_EQ(-1, frame->Session().State().active);
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(LINK_LOST, Utf8(Status(0)));
    EXPECT_EQ("", Utf8(Status(1)));
    EXPECT_EQ("", Utf8(Status(2)));
    EXPECT_FALSE(wxIsBusy());

    // The next run opens the port with the whole opening sequence.
    UseTheFreshPort();
    frame->SelectPageQuietly(1);
    Command(&LumidropFrame::OnTransferRun);
    EXPECT_TRUE(frame->Session().State().running);
    EXPECT_EQ(Opening("Opening COM port") + " | " + SceneBytes(2), freshLine->Take());
    EXPECT_EQ("Transferred the scene to the serial port", Utf8(Status(0)));
}

INSTANTIATE_TEST_SUITE_P(StepOrKeepAlive, LostDuringARunTest, ::testing::Values(0.5, 0.0));

// The other side stops reading, as a USB adapter that stalls: the line fills
// up and the run's next write (a step with hold 0.5 s, or the keep-alive)
// meets its deadline, which the test makes zero so that nothing waits.
class StalledDuringARunTest : public PortFailureTest, public ::testing::WithParamInterface<double>
{
protected:
    void TearDown() override
    {
        tcflow(pty.SlaveFd(), TCOON);
        PortFailureTest::TearDown();
    }

    // The line stops taking bytes. The kernel goes on moving bytes of a
    // full line into the master's buffer for a moment, which would make
    // room again; stopping the line's output as well makes it take nothing
    // more for certain. From here on the timeline is recorded on the second
    // pseudo-terminal, as after a pulled port.
    void StallTheLine()
    {
        pty.StopReading();
        ASSERT_GT(pty.FillLine(), 0u);
        ASSERT_EQ(0, tcflow(pty.SlaveFd(), TCOOFF));
        freshLine.emplace(fresh);
        WatchFrame(*freshLine, frame);
    }

    // True when another program could take the port now.
    bool PortIsFree() const
    {
        const int fd = open(pty.SlaveName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return free;
    }
};

TEST_P(StalledDuringARunTest, WriteFailsAtItsDeadlineTheRunEndsWithOneMessageAndThePortCloses)
{
    const double hold = GetParam();
    MakeScenes({hold, hold});
    OpenLinkAndForget();
    Command(&LumidropFrame::OnTransferRun);
    ASSERT_TRUE(frame->Session().State().running);
    EXPECT_EQ(SceneBytes(1), line.Take());

    StallTheLine();
    FixedWriteDeadline deadline(0);
    wxTEST_DIALOG(Ticks(30), FreshBox(PORT_FAILED + std::string("\nPort: ") + pty.SlaveName() +
                                      " (The port took no bytes in time)"));

    EXPECT_EQ("status \"" + std::string(LINK_LOST) + "\" | box Error", freshLine->Take());
    EXPECT_EQ(1u, deadline.Requests().size());
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_EQ(-1, frame->Session().State().active);
    EXPECT_FALSE(link_isopen());
    EXPECT_TRUE(PortIsFree());
    EXPECT_EQ(LINK_LOST, Utf8(Status(0)));
    EXPECT_FALSE(wxIsBusy());
}

INSTANTIATE_TEST_SUITE_P(StepOrKeepAlive, StalledDuringARunTest, ::testing::Values(0.5, 0.0));

TEST_F(PortFailureTest, StepToAnotherSceneOnALostPortEndsTheRun)
{
    MakeScenes({0.0, 0.0});
    OpenLinkAndForget();
    Command(&LumidropFrame::OnTransferRun);
    PullThePort();

    wxTEST_DIALOG(Command(&LumidropFrame::OnNextScene), FreshBox(PORT_FAILED + LostPortLine()));

    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(LINK_LOST, Utf8(Status(0)));
    Ticks(30);
}

// --- Between runs ---------------------------------------------------------------

TEST_F(PortFailureTest, KeepAliveBetweenRunsClosesTheLinkQuietly)
{
    OpenLinkAndForget();
    frame->SetStatusText("Edited", 0);
    PullThePort();

    // No box: the dialog guard fails the test on any.
    Ticks(30);
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(LINK_LOST, Utf8(Status(0)));

    // The next transmission opens the port again.
    UseTheFreshPort();
    frame->SetAutoTransfer(true);
    TypeIntoCell(0, COLUMN_FROM, "5");
    EXPECT_EQ(Opening("Opening COM port") + " | " + SceneBytes(5), freshLine->Take());
    EXPECT_TRUE(link_isopen());
    EXPECT_TRUE(frame->IsAutoTransferOn());
}

TEST_F(PortFailureTest, AutomaticTransferOnALostPortSwitchesItselfOff)
{
    OpenLinkAndForget();
    frame->SetAutoTransfer(true);
    PullThePort();

    wxTEST_DIALOG(TypeIntoCell(0, COLUMN_FROM, "5"),
                  FreshBox(PORT_FAILED + std::string(AUTO_OFF_NOTE) + LostPortLine()));

    EXPECT_FALSE(frame->IsAutoTransferOn());
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(-1, frame->Session().State().active);
    EXPECT_EQ(LINK_LOST, Utf8(Status(0)));
    // Off now: the next edit sends nothing and asks nothing.
    TypeIntoCell(0, COLUMN_FROM, "6");
    EXPECT_EQ("status \"" + std::string(LINK_LOST) + "\" | box Error", freshLine->Take());
}

// --- Board commands ---------------------------------------------------------------

// Pauses of a programming run over two scenes from a closed link: 1 to 3
// the opening sequence, 4 after scene 1, 5 the erase, 6 after the first
// Store, 7 after scene 2. The port goes away at one of them.
struct ProgramFailureCase
{
    const char* name;
    int pause;
    int page;
};

void PrintTo(const ProgramFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramFailureTest : public PortFailureTest,
                           public ::testing::WithParamInterface<ProgramFailureCase>
{
};

TEST_P(ProgramFailureTest, ProgramStopsAtTheFirstWriteThatFails)
{
    const ProgramFailureCase& c = GetParam();
    MakeScenes({1.0, 2.0});
    {
        AtPause hangUp(c.pause, [this] { pty.HangUp(); });
        // The line of the pulled port cannot hold the marks of boxes.
        wxTEST_DIALOG(Command(&LumidropFrame::OnProgramBoards),
                      ExpectMessage(PORT_FAILED + LostPortLine(), wxOK, "Error"),
                      ExpectMessage(SCENE_FAILED, wxOK, "Error"));
    }
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(LINK_LOST, Utf8(Status(0)));
    EXPECT_EQ(c.page, frame->Notebook()->GetSelection());
    EXPECT_FALSE(wxIsBusy());

    // The next command opens the port again.
    UseTheFreshPort();
    PullThePort();
    Command(&LumidropFrame::OnResetBoards);
    EXPECT_EQ(Opening("Resetting the Lumidrop boards"), freshLine->Take());
}

INSTANTIATE_TEST_SUITE_P(Writes, ProgramFailureTest,
                         ::testing::Values(ProgramFailureCase{"Erase", 4, 0},
                                           ProgramFailureCase{"FirstSceneAgain", 5, 0},
                                           ProgramFailureCase{"SecondScene", 6, 1},
                                           ProgramFailureCase{"SecondStore", 7, 1}),
                         [](const ::testing::TestParamInfo<ProgramFailureCase>& info) {
                             return std::string(info.param.name);
                         });

// --- While the window is built -------------------------------------------------------

TEST_F(PortFailureTest, PortErrorAtStartAppearsOverTheShownWindow)
{
    const std::string scenario = "/tmp/lumidrop-port-failure-start.cfg";
    std::ofstream(scenario) << "[Scene1]\nname=Start\nhold=1.0\nrange1=1:1; 0; 0\n";
    const struct
    {
        const char* what;
        bool autoTransfer;
        const char* commandLine;
        std::string message;
    } cases[] = {
        {"automatic transfer", true, "",
         PORT_FAILED + std::string(AUTO_OFF_NOTE) + PortLine(MISSING_PORT, ENOENT)},
        {"run from the command line", false, scenario.c_str(),
         PORT_FAILED + PortLine(MISSING_PORT, ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        App().com = MISSING_PORT;
        App().autorun = c.autoTransfer;
        App().commandLineScenario = c.commandLine;
        // No box while the window is built: the dialog guard fails on any.
        CreateFrame();
        WatchFrame(line, frame);
        EXPECT_FALSE(frame->Session().State().running);

        bool shownUnder = false;
        wxTEST_DIALOG(frame->ShowDeferredMessages(),
                      ExpectMessage(c.message, wxOK, "Error").WhileOpen([&] {
                          shownUnder = frame->IsShown();
                      }));
        EXPECT_TRUE(shownUnder);
        EXPECT_FALSE(frame->IsAutoTransferOn());
        // Once only.
        frame->ShowDeferredMessages();
    }
    std::remove(scenario.c_str());
}

} // namespace
