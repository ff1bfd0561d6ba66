// The board commands on a real main window, talking to a pseudo-terminal
// that stands in for the serial port: what the window shows of them (its
// status bar, busy cursor, message boxes over it, the page being programmed,
// the Auto transfer toggle) in the line's timeline. The commands' own logic
// is tested without a window in board_operations_test.cpp.
#include "support/frame_fixture.h"

#include "board/board_fixture.h"
#include "board/board_messages.h"
#include "ui/scene_table.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <termios.h>
#include <unistd.h>

#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

using BoardProtocolTest = BoardLinkTest;

// Expected when automatic transfer was on as the port failed. The wording is spelled out whole
// here, while board_operations_test.cpp joins PORT_FAILED and AUTO_OFF_NOTE, so a change to the
// message text has to be made here too. The port line is appended straight after it.
const char* const PORT_FAILED_AUTO_OFF =
    "Failed to initialize the COM port.\nPlease verify the settings.\nAuto-transmit has been "
    "toggled off (to avoid this message being repeated).";
const std::string MISSING_PORT_LINE = PortLine(MISSING_PORT, ENOENT);

TEST_F(BoardProtocolTest, TransmitSendsTheSceneAskedFor)
{
    AddScene();
    SetRows(0, {{"4", "", 9, "1"}});
    SetRows(1, {{"2", "6", 17, ""}, {"", "", 0, ""}, {"8", "", 30, "7"}});
    SetTimes(1, 5, 0.0);
    // The link is open before the cases run, so each expected string holds the scene's bytes
    // alone, without an opening sequence.
    OpenLinkAndForget();
    // Scene 1 active (as sent on its own), scene 2 selected.
    ASSERT_TRUE(frame->Session().Apply(RunCommand::SendScene(0)).Done());
    frame->SelectPageQuietly(1);
    // Drops the bytes of the SendScene above; otherwise the first case would find scene 0 ahead of
    // its own bytes.
    line.Take();

    const char* const scene0 = "F5 00 00 7F 7E F2 00 F5 03 00 01 00 F1 09 F3 01";
    // Board numbers go out counted from zero and followed by a count: row "2" to "6" gives F5 01
    // 00 05 00, then colour 17 as F1 11 and the blank speed as F3 00. The blank middle row adds
    // nothing, and fade 5 appears as F2 05.
    const char* const scene1 =
        "F5 00 00 7F 7E F2 05 F5 01 00 05 00 F1 11 F3 00 F5 07 00 01 00 F1 1E F3 07";
    const struct
    {
        // Index from zero, so 1 is the page selected above and gives the same bytes as -1.
        int scene;
        bool sent;
        const char* bytes;
    } cases[] = {
        {-1, true, scene1}, // the selected page
        {0, true, scene0},
        {1, true, scene1},
        {2, false, ""}, // no such scene
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sent, frame->TransmitScene(c.scene, true)) << c.scene;
        EXPECT_EQ(c.bytes, line.Take()) << c.scene;
    }
}

// With no active scene even index 0, which exists, is refused. The refusal comes before the port
// is touched: the link stays closed, the timeline stays empty and the status keeps its text.
TEST_F(BoardProtocolTest, NothingIsSentWhileNoSceneIsActive)
{
    frame->SetStatusText("Edited", 0);
    ASSERT_EQ(-1, frame->Session().State().active);
    EXPECT_FALSE(frame->TransmitScene(-1, false));
    EXPECT_FALSE(frame->TransmitScene(0, true));
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ("", line.Take());
    EXPECT_EQ("Edited", Utf8(Status(0)));
}

class ProgramTest : public BoardProtocolTest, public ::testing::WithParamInterface<ProgramCase>
{
};

TEST_P(ProgramTest, StoresEverySceneAfterOneErase)
{
    const ProgramCase& c = GetParam();
    SetRows(0, {{"1", "", 5, "2"}});
    if (c.scenes == 2) {
        AddScene();
        SetRows(1, {{"2", "3", 7, ""}});
        SetTimes(1, 4, 120.0);
    }
    // Program closes an open link so that the boards are reset first.
    OpenLinkAndForget();
    // ChangeValue sends no text event, so the typed hold time is only in the field until the
    // command takes it over. It is the 2.5 that the windowless test gives scene 0 for the same
    // expected line.
    frame->HoldField()->ChangeValue("2.5");

    // wxTEST_DIALOG answers the modal box, which would otherwise wait for a user, and fails the
    // test if the box is absent or differs.
    wxTEST_DIALOG(Command(&LumidropFrame::OnProgramBoards),
                  Box(COMPLETED, "Lumidrop", wxICON_INFORMATION));

    EXPECT_EQ(c.expected, line.Take());
    EXPECT_TRUE(link_isopen());
    EXPECT_EQ("Completed programming Lumidrops", Utf8(Status(0)));
    // The notebook follows the scene being programmed and stays on the last one: page 0 after one
    // scene, page 1 after two.
    EXPECT_EQ(c.scenes - 1, frame->Notebook()->GetSelection());
    EXPECT_FALSE(wxIsBusy());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ProgramTest, ::testing::ValuesIn(ProgramCases()),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BoardProtocolTest, EraseResetsTheBoardsAndErasesTheirRom)
{
    // Selects the fast line speed, hence the true passed to Opening and the pause noted at 115200.
    App().baud = 1;
    OpenLinkAndForget();
    frame->FadeField()->ChangeValue("12");

    Command(&LumidropFrame::OnEraseBoards);

    EXPECT_EQ(Opening(RESETTING, true) +
                  " | F7 00 DF | status \"Erasing Lumidrop ROM\" | wait 2000 @115200",
              line.Take());
    EXPECT_EQ(12, frame->SceneAt(0).fade); // typed values were taken over
    EXPECT_TRUE(link_isopen());
    EXPECT_FALSE(wxIsBusy());
}

TEST_F(BoardProtocolTest, PortThatCannotBeOpenedStopsTheTransmission)
{
    // A named port that fails brings a box whatever the flags. With no port chosen, the quiet
    // automatic transmission is the one listed case without a box, and it leaves automatic
    // transfer on.
    const struct
    {
        const char* port;
        bool autoTransfer;
        bool quiet;
        const char* message; // nullptr: no box
        std::string portLine;
    } cases[] = {
        {MISSING_PORT, true, true, PORT_FAILED_AUTO_OFF, MISSING_PORT_LINE},
        {MISSING_PORT, true, false, PORT_FAILED_AUTO_OFF, MISSING_PORT_LINE},
        {MISSING_PORT, false, true, PORT_FAILED, MISSING_PORT_LINE},
        {MISSING_PORT, false, false, PORT_FAILED, MISSING_PORT_LINE},
        {"", false, false, PORT_FAILED, NO_PORT_LINE},
        {"", true, false, PORT_FAILED_AUTO_OFF, NO_PORT_LINE},
        {"", true, true, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.port) + (c.autoTransfer ? ", auto" : "") +
                     (c.quiet ? ", quiet" : ""));
        // Scene 1 active, as sent on the working port before it went.
        App().com = wxString::FromUTF8(pty.SlaveName());
        // A scene has to be active first, or TransmitScene would return false without trying the
        // port. Closing the link afterwards forces the next transmission to open the port named by
        // the case.
        ASSERT_TRUE(frame->Session().Apply(RunCommand::SendScene(0)).Done());
        link_close();
        line.Take();
        App().com = c.port;
        // Set anew for each case, because a failure with a box switches it off.
        frame->SetAutoTransfer(c.autoTransfer);
        frame->SetStatusText("Edited", 0);

        if (c.message) {
            // Starts as true so that the check below can pass only if TransmitScene really
            // returned false.
            bool sent = true;
            wxTEST_DIALOG(sent = frame->TransmitScene(-1, c.quiet), Box(c.message + c.portLine));
            EXPECT_FALSE(sent);
            EXPECT_EQ("status \"Opening COM port\" | box Error", line.Take());
            EXPECT_FALSE(frame->IsAutoTransferOn());
        } else {
            // No box; the status says why.
            EXPECT_FALSE(frame->TransmitScene(-1, c.quiet));
            EXPECT_EQ("", line.Take());
            EXPECT_EQ(NO_PORT_STATUS, Utf8(Status(0)));
            EXPECT_EQ(c.autoTransfer, frame->IsAutoTransferOn());
        }
        EXPECT_FALSE(link_isopen());
        EXPECT_FALSE(wxIsBusy());
    }
}

TEST_F(BoardProtocolTest, ResetAndEraseReportAPortThatCannotBeOpened)
{
    const struct
    {
        const char* name;
        void (LumidropFrame::*handler)(wxCommandEvent&);
    } commands[] = {
        {"Reset", &LumidropFrame::OnResetBoards},
        {"Erase", &LumidropFrame::OnEraseBoards},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        // The link is opened on the working port and the setting changed afterwards. Both commands
        // close an open link and open it again, so they meet the missing port instead of going on
        // with the old link.
        OpenLinkAndForget();
        App().com = MISSING_PORT;
        // Only a transmission switches automatic transfer off.
        frame->SetAutoTransfer(true);

        wxTEST_DIALOG(Command(command.handler), Box(PORT_FAILED + MISSING_PORT_LINE));

        EXPECT_EQ("status \"Resetting the Lumidrop boards\" | box Error", line.Take());
        EXPECT_FALSE(link_isopen());
        EXPECT_TRUE(frame->IsAutoTransferOn());
        EXPECT_FALSE(wxIsBusy());
        // The next pass opens the link again at its start and needs the working port for that.
        App().com = wxString::FromUTF8(pty.SlaveName());
    }
}

TEST_F(BoardProtocolTest, ProgramStopsBeforeTheEraseWhenTheFirstSceneFails)
{
    // The second scene makes the early stop visible: had programming gone on, the notebook would
    // have left page 0.
    AddScene();
    SetRows(0, {{"1", "", 5, "2"}});
    App().com = MISSING_PORT;

    // The boxes are expected in this order: first the port failure from sending the scene, then
    // the one that ends programming. The timeline below shows no bytes, so no erase went out.
    wxTEST_DIALOG(Command(&LumidropFrame::OnProgramBoards), Box(PORT_FAILED + MISSING_PORT_LINE),
                  Box(SCENE_FAILED));

    EXPECT_EQ("status \"Opening COM port\" | box Error | box Error", line.Take());
    EXPECT_EQ(OPENING, Utf8(Status(0)));
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(0, frame->Notebook()->GetSelection());
    EXPECT_FALSE(wxIsBusy());
}

} // namespace
