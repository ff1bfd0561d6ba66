// Scene and row commands with automatic transfer on: the boards get the
// selected scene as the window shows it after the command, once.
#include "board/board_fixture.h"
#include "board/board_recorders.h"

#include "ui/command_ids.h"

class SceneCommandsBoardTest : public BoardLinkTest
{
protected:
    // The line without the keep-alive bytes of the timer.
    std::string TakeScenes() { return line.TakeWithoutKeepAlive(); }
};

TEST_F(SceneCommandsBoardTest, MovedRowIsSentInItsNewPlace)
{
    SetRows(0, {{"1", "", 0, ""}, {"2", "", 36, "3"}});
    OpenLinkAndForget();
    frame->SetAutoTransfer(true);
    frame->TargetRowMenu(Grid(), 1);
    Command(&LumidropFrame::OnMoveRowUp);
    EXPECT_EQ(
        "F5 00 00 7F 7E F2 00 "
        "F5 01 00 01 00 F1 24 F3 03 "
        "F5 00 00 01 00 F1 00 F3 00",
        TakeScenes());
}

TEST_F(SceneCommandsBoardTest, MovedSceneIsSentFromItsNewPage)
{
    MakeScenes({0.0, 0.0});
    OpenLinkAndForget();
    frame->SetAutoTransfer(true);
    Command(&LumidropFrame::OnMoveSceneRight);
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
    EXPECT_EQ(SceneBytes(1), TakeScenes());
}

TEST_F(SceneCommandsBoardTest, SceneAfterADeletedOneIsSent)
{
    MakeScenes({0.0, 0.0, 0.0});
    OpenLinkAndForget();
    frame->SetAutoTransfer(true);
    wxTEST_DIALOG(Command(&LumidropFrame::OnDeleteScene),
                  ExpectMessage("Delete scene - are you sure?", wxYES));
    EXPECT_EQ(0, frame->Notebook()->GetSelection());
    EXPECT_EQ(SceneBytes(2), TakeScenes());
}
