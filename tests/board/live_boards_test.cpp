// The boards as the line left them: what the link really wrote and its
// breaks, fed through the link's tap on a real pseudo-terminal.
#include "board/live_boards.h"

#include "link/link.h"
#include "link/pseudo_terminal.h"
#include "link/wait_recorder.h"
#include "scenario/scenario_rows.h"

#include <gtest/gtest.h>

namespace {

// Opens the link on the slave side of a pseudo-terminal and hangs `live` on it as the tap, so the
// picture is built from real writes.
class LiveBoardsTapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        ASSERT_EQ(0, link_open(pty.SlaveName().c_str(), 9600));
        previous = link_set_tap(&live);
    }

    void TearDown() override
    {
        // The tap is put back before the close and before `live` is destroyed, as the link holds a
        // pointer to it.
        link_set_tap(previous);
        link_close();
    }

    // Scenes of one row each, boards `from` to `to` in `colour`.
    void AddScene(const char* name, const char* from, const char* to, int colour, const char* blink)
    {
        Scene scene;
        scene.name = name;
        scene.rows.clear();
        scene.rows.push_back(Row(from, to, CubeColour(colour), blink, ""));
        scene.rows.emplace_back();
        scenario.scenes.push_back(scene);
    }

    void Write(int position)
    {
        // A failed assertion leaves this helper but not the calling test, which goes on with a
        // shorter picture.
        for (const BoardBytes& write :
             SceneTransmission(scenario, scenario.scenes[static_cast<std::size_t>(position)]))
            ASSERT_EQ(write.size(), link_write(write.data(), static_cast<unsigned>(write.size())));
    }

    WaitRecorder waits;
    PseudoTerminal pty;
    LiveBoards live;
    LinkTap* previous = nullptr;
    Scenario scenario;
};

} // namespace

TEST_F(LiveBoardsTapTest, KeepsWhatEveryWriteLeftAndDiffersFromAnotherPage)
{
    AddScene("Wash", "1", "4", 180, "");
    AddScene("Chase", "3", "3", 30, "3");
    Write(0);
    // The bytes alone carry no scene name, so the test reports it after the write. The position
    // counts from 0, while the label shows it plus one.
    live.SceneSent(0, "Wash", 0);
    Write(1);
    live.SceneSent(1, "Chase", 0);

    const ScenePreview boards = live.Picture();
    // Wash sets boards 1 to 4 to colour 180, then Chase changes board 3, at index 2, to colour 30
    // with blink 3. Board 2 keeps its 180.
    ASSERT_EQ(4u, boards.boards.size());
    EXPECT_EQ(180, boards.boards[1].colour);
    EXPECT_EQ(30, boards.boards[2].colour);
    EXPECT_EQ(3, boards.boards[2].blink);
    // A find at position 0 means the label starts with this text; the time after it varies and is
    // left out.
    EXPECT_EQ(0, live.Label().Find("scene 2 \"Chase\", sent "));

    // Chase leaves boards 1, 2 and 4 alone: the boards show its page.
    EXPECT_FALSE(PictureDiffers(PreviewScene(scenario, 1), boards));
    // On the page of Wash board 3 has colour 180, but the boards show 30.
    EXPECT_TRUE(PictureDiffers(PreviewScene(scenario, 0), boards));
}

TEST_F(LiveBoardsTapTest, ABreakDarkensTheBoardsAndForgetsTheScene)
{
    AddScene("Wash", "1", "4", 180, "");
    Write(0);
    live.SceneSent(0, "Wash", 0);
    link_break();
    // The break alone empties the picture and replaces the label; no SceneSent call follows it.
    EXPECT_TRUE(live.Picture().boards.empty());
    EXPECT_EQ(0, live.Label().Find("reset, sent "));
}

TEST(LiveBoardsTest, NothingSentLeavesThePictureUnnamed)
{
    LiveBoards live;
    EXPECT_TRUE(live.Picture().name.empty());
    EXPECT_EQ("nothing sent", live.Label());
}
