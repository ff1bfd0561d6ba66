// What the boards show now, in the preview pane: the caption names the scene
// the line last carried when the page shows something else, and the switch
// draws the boards instead of the page.
#include "board/board_fixture.h"
#include "tests/scenario/ini_test_files.h"

#include "ui/board_preview_pane.h"

#include <gmock/gmock.h>

#include <wx/checkbox.h>

namespace {

// The two colours differ, 180 against 30, so a colour read from the drawing tells which scene it
// came from.
const char* const TWO_SCENES =
    "[Scene1]\n"
    "name=Wash\n"
    "hold=5.0\n"
    "range1=1:4; 180; 0\n"
    "\n"
    "[Scene2]\n"
    "name=Chase\n"
    "hold=5.0\n"
    "range1=1:4; 30; 3\n";

class LiveBoardsTest : public BoardLinkTest
{
protected:
    void SetUp() override
    {
        // Both flags belong to the application and not to one window, so they are cleared before
        // the base SetUp and again after the base TearDown.
        App().preview = false;
        App().previewKept = false;
        BoardLinkTest::SetUp();
        WriteTextFile(directory.File("show.cfg"), TWO_SCENES);
        ASSERT_TRUE(frame->LoadScenario(wxString::FromUTF8(directory.File("show.cfg"))));
        frame->ShowBoardPreview(true);
    }

    void TearDown() override
    {
        BoardLinkTest::TearDown();
        App().preview = false;
        App().previewKept = false;
    }

    std::string Caption() const
    {
        // Events still in the queue are handled first, so the caption is read after the changes
        // they bring.
        ProcessPendingEvents();
        return Utf8(frame->Preview()->Caption());
    }

    const ScenePreview& Drawn() const
    {
        ProcessPendingEvents();
        return frame->Preview()->Canvas()->Preview();
    }

    void ClickSwitch(bool on)
    {
        // SetValue sends no event in wxWidgets, so the click is built by hand and handled before
        // this method returns.
        wxCheckBox* box = frame->Preview()->BoardsSwitch();
        box->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        click.SetInt(on ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(click);
    }

    TempDirectory directory;
};

// "<page caption> - On the boards: scene N "Name", sent hh:mm:ss".
testing::Matcher<std::string> NamesLive(const std::string& page, const std::string& live)
{
    // Both texts go into the pattern unescaped, so they must hold no regular expression
    // characters. Only the time is left open, and the whole caption has to match.
    const std::string expected =
        page + " - On the boards: " + live + ", sent [0-9]{2}:[0-9]{2}:[0-9]{2}";
    return testing::MatchesRegex(expected);
}

} // namespace

TEST_F(LiveBoardsTest, AfterStopThePageOfAnotherSceneNamesTheLiveOne)
{
    // Next during the run sends scene 2 and turns to its page. Page and boards then agree, so the
    // caption names no live scene.
    Command(&LumidropFrame::OnTransferRun);
    ASSERT_TRUE(frame->Session().State().running);
    Command(&LumidropFrame::OnNextScene);
    Command(&LumidropFrame::OnStop);
    ASSERT_FALSE(frame->Session().State().running);
    EXPECT_EQ("Chase: fade 0", Caption());

    // Turning the page without a run sends nothing. The drawing follows the page, hence colour 180
    // of scene 1 and not the 30 still on the boards.
    frame->Notebook()->SetSelection(0);
    EXPECT_THAT(Caption(), NamesLive("Wash: fade 0", "scene 2 \"Chase\""));
    EXPECT_EQ(180, Drawn().boards.at(0).colour);
}

TEST_F(LiveBoardsTest, AnEditWithAutoTransferOffNamesTheLiveSceneAndTheSwitchShowsIt)
{
    Command(&LumidropFrame::OnTransferRun);
    Command(&LumidropFrame::OnStop);
    ASSERT_FALSE(frame->IsAutoTransferOn());
    EXPECT_EQ("Wash: fade 0", Caption());

    // Board 6 joins the page, not the boards.
    TypeIntoCell(0, COLUMN_TO, "6");
    // The To cell widens the range from 1:4 to 1:6, so six boards are drawn. The scene is the same
    // one, yet its content no longer matches what was sent.
    EXPECT_THAT(Caption(), NamesLive("Wash: fade 0", "scene 1 \"Wash\""));
    EXPECT_EQ(6u, Drawn().boards.size());

    ClickSwitch(true);
    // With the switch on, the page part of the caption is gone and the four boards are those sent
    // before the edit.
    EXPECT_THAT(Caption(), testing::MatchesRegex("On the boards: scene 1 \"Wash\", sent "
                                                 "[0-9]{2}:[0-9]{2}:[0-9]{2}"));
    ASSERT_EQ(4u, Drawn().boards.size());
    for (const PreviewBoard& board : Drawn().boards)
        EXPECT_EQ(180, board.colour);

    // A reset leaves the boards dark, and says so.
    Command(&LumidropFrame::OnResetBoards);
    EXPECT_THAT(Caption(), testing::MatchesRegex("On the boards: reset, sent "
                                                 "[0-9]{2}:[0-9]{2}:[0-9]{2}"));
    EXPECT_TRUE(Drawn().boards.empty());

    // The reset touched the boards alone; the edited page still has its six.
    ClickSwitch(false);
    EXPECT_EQ(6u, Drawn().boards.size());
}
