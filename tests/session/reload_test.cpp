// The one rule for a show file changed by another program, for the window's
// session (a look every 5 s, a question when no run is going) and the tool's
// (a look every tick, no question): a change counts only when the bytes
// differ from the show in use, it is taken once the file stayed the same for
// a full second, the hold goes on, and the active scene goes out again only
// when its bytes changed.
#include "session/session_fixture.h"

#include "scenario/ini_test_files.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The file of two scenes: scene n shows board `ids[n]`, each with `hold`.
std::string ShowText(int first, int second, double hold, const char* firstName = "One")
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "[Scene1]\nname=%s\nhold=%.1f\nrange1=%d:%d; 0; 0\n"
                  "[Scene2]\nname=Two\nhold=%.1f\nrange1=%d:%d; 0; 0\n",
                  firstName, hold, first, first, hold, second, second);
    return text;
}

ShowSession::Options ToolOptions()
{
    ShowSession::Options options;
    options.fileCheckTicks = 1;
    options.reloadWithoutAsking = true;
    return options;
}

class ReloadTest : public SessionTest
{
protected:
    explicit ReloadTest(const ShowSession::Options& options = ToolOptions()) : SessionTest(options)
    {
    }

    void SetUp() override
    {
        SessionTest::SetUp();
        path = directory.File("show.cfg");
        Write(ShowText(1, 2, 3.0));
        ASSERT_TRUE(session.Load(wxString::FromUTF8(path)));
        OpenLinkAndForget();
    }

    // Another program writes the file; each write gets a later time.
    void Write(const std::string& text)
    {
        WriteTextFile(path, text);
        Touch();
    }
    void Append(const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::app) << text;
        Touch();
    }
    void Touch()
    {
        ++seconds;
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    }

    // What the first scene sends when it shows board `id`.
    static std::string Scene(int id) { return SceneBytes(id); }

    TempDirectory directory;
    std::string path;
    time_t seconds = 1000;
};

// Both sessions: the window's and the tool's.
class EitherSessionTest : public ReloadTest, public ::testing::WithParamInterface<bool>
{
protected:
    EitherSessionTest() : ReloadTest(GetParam() ? ToolOptions() : ShowSession::Options()) { }
};

TEST_P(EitherSessionTest, AFileTouchedEverySecondDoesNotHoldTheRun)
{
    Start();
    TakeScenes();
    int advancedAt = -1;
    for (int tick = 1; tick <= 40 && advancedAt < 0; ++tick) {
        if (tick % 10 == 0)
            Touch();
        session.Tick();
        if (session.State().active != 0)
            advancedAt = tick;
    }
    EXPECT_EQ(30, advancedAt);
    EXPECT_EQ(0, frontEnd.reloads);
    EXPECT_EQ(0, frontEnd.questions);
    EXPECT_EQ(Scene(2), TakeScenes());
}

TEST_P(EitherSessionTest, AFileWrittenInTwoPartsIsTakenOnceWhole)
{
    Write(ShowText(1, 2, 0.0));
    Ticks(100);
    ASSERT_EQ(1, frontEnd.reloads);
    Start();
    TakeScenes();

    // Three tenths of a second apart: the first part ends in the middle of
    // the first scene.
    const std::string changed = ShowText(5, 2, 0.0, "New");
    const std::size_t half = changed.find("range1") + 4;
    Ticks(5);
    Write(changed.substr(0, half));
    Ticks(3);
    Append(changed.substr(half));
    Ticks(150);

    EXPECT_EQ(2, frontEnd.reloads);
    EXPECT_TRUE(frontEnd.refusals.empty());
    EXPECT_EQ("New", Model().scenes[0].name.utf8_string());
    ASSERT_EQ(2u, Model().scenes.size());
    // The active scene changed: it went out again, once, whole.
    EXPECT_EQ(Scene(5), TakeScenes());
    EXPECT_TRUE(session.State().running);
    EXPECT_EQ(0, session.State().active);
}

INSTANTIATE_TEST_SUITE_P(Sessions, EitherSessionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tool" : "Window");
                         });

TEST_F(ReloadTest, TheActiveSceneGoesOutAgainOnlyWhenItsBytesChangedAndTheHoldGoesOn)
{
    Start();
    TakeScenes();
    Ticks(10);
    // Only the other scene changed: nothing goes out, the hold goes on.
    Write(ShowText(1, 3, 3.0));
    Ticks(11);
    EXPECT_EQ(1, frontEnd.reloads);
    EXPECT_EQ("", TakeScenes());
    EXPECT_EQ(9, TicksToAdvance(20));
    EXPECT_EQ(Scene(3), TakeScenes());

    // The active scene changed: it goes out at once, and its hold goes on
    // from where it was.
    Ticks(5);
    Write(ShowText(1, 4, 3.0));
    Ticks(11);
    EXPECT_EQ(2, frontEnd.reloads);
    EXPECT_EQ(Scene(4), TakeScenes());
    EXPECT_EQ(1, session.State().active);
    EXPECT_EQ(14, TicksToAdvance(20));
}

TEST_F(ReloadTest, AChangeIsTakenOnlyOnceItHeldStillForASecond)
{
    Start();
    TakeScenes();
    Write(ShowText(7, 2, 3.0));
    Ticks(10);
    EXPECT_EQ(0, frontEnd.reloads);
    Ticks(1);
    EXPECT_EQ(1, frontEnd.reloads);
    EXPECT_EQ(Scene(7), TakeScenes());
}

TEST_F(ReloadTest, AnActiveSceneThatIsGoneStopsTheRunAndSaysSo)
{
    Start();
    ASSERT_TRUE(session.Apply(RunCommand::GoTo(1)).Done());
    TakeScenes();
    Write("[Scene1]\nname=One\nhold=3.0\nrange1=1:1; 0; 0\n");
    Ticks(11);
    EXPECT_FALSE(session.State().running);
    EXPECT_EQ(-1, session.State().active);
    EXPECT_EQ(std::vector<int>{2}, frontEnd.goneScenes);
    EXPECT_EQ("Scene 2 is gone from the file read again; the run stopped", reporter.status);
    EXPECT_EQ("", TakeScenes());
}

TEST_F(ReloadTest, AnEmptiedFileIsRefusedAndTheShowRunsOn)
{
    Start();
    TakeScenes();
    Write("");
    Ticks(11);
    ASSERT_EQ(1u, frontEnd.refusals.size());
    EXPECT_TRUE(frontEnd.refusals[0].emptyFile);
    EXPECT_TRUE(session.State().running);
    EXPECT_EQ(2u, Model().scenes.size());
    // Written in full later: taken.
    Write(ShowText(6, 2, 3.0));
    Ticks(11);
    EXPECT_EQ(1, frontEnd.reloads);
    EXPECT_EQ(Scene(6), TakeScenes());
}

// The window asks before it reads a changed file while no run is going.
class WindowReloadTest : public ReloadTest
{
protected:
    WindowReloadTest() : ReloadTest(ShowSession::Options()) { }
};

TEST_F(WindowReloadTest, AskedAtTheFirstLookAndNotForATouch)
{
    Touch();
    Ticks(50);
    EXPECT_EQ(0, frontEnd.questions);
    Write(ShowText(1, 2, 3.0, "Changed"));
    Ticks(49);
    EXPECT_EQ(0, frontEnd.questions);
    Ticks(1);
    EXPECT_EQ(1, frontEnd.questions);
    EXPECT_EQ(1, frontEnd.reloads);
    EXPECT_EQ("Changed", Model().scenes[0].name.utf8_string());

    // No: not asked again until the next read.
    frontEnd.takeChanges = false;
    Write(ShowText(1, 2, 3.0, "Again"));
    Ticks(50);
    Write(ShowText(1, 2, 3.0, "Once more"));
    Ticks(200);
    EXPECT_EQ(2, frontEnd.questions);
    EXPECT_EQ("Changed", Model().scenes[0].name.utf8_string());
}

TEST_F(WindowReloadTest, NoLookWhileADialogWaitsAndOneRightAfter)
{
    Write(ShowText(1, 2, 3.0, "Changed"));
    frontEnd.waiting = true;
    Ticks(80);
    EXPECT_EQ(0, frontEnd.questions);
    frontEnd.waiting = false;
    Ticks(1);
    EXPECT_EQ(1, frontEnd.questions);
}

} // namespace
