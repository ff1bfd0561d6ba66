// The session's commands as values: what each does to the run and the line,
// the refusals with their codes and sentences, commands posted from another
// thread, and the states its observers are told.
#include "session/session_fixture.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using ShowSessionTest = SessionTest;

// The run as a state tells it: active scene, running, paused.
using RunPoint = std::tuple<int, bool, bool>;

// Two states are equal here when these three fields agree, so a change of the selection, the link
// or the last message alone gives no new point.
RunPoint PointOf(const SessionState& state)
{
    return RunPoint{state.active, state.running, state.paused};
}

// The distinct run points in the order the observers saw them.
std::vector<RunPoint> RunPoints(const std::vector<SessionState>& states)
{
    std::vector<RunPoint> points;
    for (const SessionState& state : states) {
        const RunPoint point = PointOf(state);
        // Empty is tested first, because back() on an empty vector is undefined. A point is
        // dropped only when it equals the one just before it, so a run that comes back to an
        // earlier point lists it again: running, paused, running gives three points.
        if (points.empty() || points.back() != point)
            points.push_back(point);
    }
    return points;
}

TEST_F(ShowSessionTest, TheSelectedSceneIsSentForNone)
{
    // The bytes below can be read against these rows. In scene 0, Row "4" gives F5 03, one less
    // than its number, colour 9 gives F1 09 and "1" gives F3 01. In scene 1 the 5 gives F2 05,
    // rows "2" and "6" give F5 01 00 05 00, and colours 17 and 30 are F1 11 and F1 1E in hex. The
    // SceneRow between the two rows adds no bytes.
    Model().scenes = {
        MakeScene({Row("4", "", 9, "1")}, 0, 0.0),
        MakeScene({Row("2", "6", 17, ""), SceneRow(), Row("8", "", 30, "7")}, 5, 0.0),
    };
    OpenLinkAndForget();
    ASSERT_TRUE(session.Apply(RunCommand::SendScene(0)).Done());
    // Takes away the bytes of this first send, so that each case below finds just its own on the
    // line.
    line.Take();
    const char* const scene0 = "F5 00 00 7F 7E F2 00 F5 03 00 01 00 F1 09 F3 01";
    const char* const scene1 =
        "F5 00 00 7F 7E F2 05 F5 01 00 05 00 F1 11 F3 00 F5 07 00 01 00 F1 1E F3 07";
    const struct
    {
        int selected;
        int scene;
        bool sent;
        const char* bytes;
    } cases[] = {
        {1, -1, true, scene1},                                          // the selected scene
        {5, -1, true, scene0},                                          // none selected: the first
        {1, 0, true, scene0},  {0, 1, true, scene1}, {0, 2, false, ""}, // no such scene
    };
    for (const auto& c : cases) {
        // The selection is set before each case, also where a scene is given: with 1 selected and
        // scene 0 asked for, scene 0 must go out, so an explicit index wins over the selection.
        // Selecting 5 in a show of two scenes leaves nothing selected.
        session.Select(c.selected);
        EXPECT_EQ(c.sent, session.TransmitScene(c.scene, true)) << c.scene;
        EXPECT_EQ(c.bytes, line.Take()) << c.scene;
    }
    // The refused scene 2 is told by the return value false and not by a message to the user.
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ShowSessionTest, RefusalsSayWhyWithACode)
{
    MakeScenes({1.0, 1.0});
    struct Case
    {
        const char* name;
        RunCommand command;
        ResultCode code;
        const char* reason;
    };
    // Commands count scenes and inputs from 0, while the sentences count from 1: GoTo(2) is
    // refused as scene 3, Start(-5) as scene -4 and Input(4) as input 5. Input(4) also shows the
    // order of the checks, for its number is refused before the missing run is noticed, while the
    // valid Input(0) gets as far as NOT_RUNNING.
    const Case idle[] = {
        {"go to a scene past the last", RunCommand::GoTo(2), ResultCode::NO_SUCH_SCENE,
         "There is no scene 3: the show has scenes 1 to 2."},
        {"run from no scene", RunCommand::Start(-5), ResultCode::NO_SUCH_SCENE,
         "There is no scene -4: the show has scenes 1 to 2."},
        {"send a scene before the first", RunCommand::SendScene(-1), ResultCode::NO_SUCH_SCENE,
         "There is no scene 0: the show has scenes 1 to 2."},
        {"pause without a run", RunCommand::Pause(), ResultCode::NOT_RUNNING, "No run is going."},
        {"resume without a run", RunCommand::Resume(), ResultCode::NOT_RUNNING, "No run is going."},
        {"an input without a run", RunCommand::Input(0), ResultCode::NOT_RUNNING,
         "No run is going."},
        {"an input that is not there", RunCommand::Input(4), ResultCode::NO_SUCH_INPUT,
         "There is no input 5: the inputs are 1 to 4."},
    };
    for (const Case& c : idle) {
        SCOPED_TRACE(c.name);
        const CommandResult result = session.Apply(c.command);
        EXPECT_EQ(c.code, result.code);
        EXPECT_EQ(c.reason, result.reason.utf8_string());
        EXPECT_FALSE(session.State().running);
    }
    // This test does not open the link itself, so a closed link here means that none of the
    // refusals came after an attempt that opened it.
    EXPECT_FALSE(link_isopen());
    EXPECT_TRUE(reporter.messages.empty());

    // A run from a show with unsaved changes needs its file name.
    session.Show().SetModified(true);
    const CommandResult untitled = session.Apply(RunCommand::Start());
    EXPECT_EQ(ResultCode::UNTITLED, untitled.code);
    EXPECT_EQ("untitled", std::string(ResultCodeName(untitled.code)));
    EXPECT_FALSE(link_isopen());
    // The mark has to be taken off again, or the next Start would stop at the file name and not
    // reach the check of the port.
    session.Show().SetModified(false);

    // No port: the error is shown as the window shows it, and the result
    // says what is missing.
    settings.com.clear();
    const CommandResult noPort = session.Apply(RunCommand::Start());
    EXPECT_EQ(ResultCode::NO_PORT, noPort.code);
    EXPECT_EQ("No port is set in the settings.", noPort.reason.utf8_string());
    // The count covers the whole test up to here, so it also shows that the UNTITLED refusal put
    // up no message.
    EXPECT_EQ(1u, reporter.messages.size());

    // The port is still empty at this point, yet Start answers NO_SHOW and not NO_PORT: a show
    // without scenes is refused before the port is looked at.
    Model().scenes.clear();
    EXPECT_EQ(ResultCode::NO_SHOW, session.Apply(RunCommand::Next()).code);
    EXPECT_EQ(ResultCode::NO_SHOW, session.Apply(RunCommand::Start()).code);
}

TEST_F(ShowSessionTest, GoToWithoutARunSendsTheSceneWhichBecomesActive)
{
    MakeScenes({1.0, 1.0, 1.0});
    OpenLinkAndForget();
    // The command's index starts at 0 and SceneBytes at 1, so GoTo(2) must put the bytes of scene
    // 3 on the line. The selection moves along with the active scene although no run starts.
    ASSERT_TRUE(session.Apply(RunCommand::GoTo(2)).Done());
    EXPECT_EQ(SceneBytes(3), TakeScenes());
    const SessionState state = session.State();
    EXPECT_EQ(2, state.active);
    EXPECT_EQ(2, state.selected);
    EXPECT_FALSE(state.running);
    // Nothing runs on from it.
    EXPECT_EQ(-1, TicksToAdvance(30));
}

TEST_F(ShowSessionTest, AutoTransferCommandSendsWhenSwitchedOn)
{
    MakeScenes({0.0});
    OpenLinkAndForget();
    // No send command follows: switching the transfer on must itself send the scene.
    ASSERT_TRUE(session.Apply(RunCommand::AutoTransfer(true)).Done());
    EXPECT_TRUE(session.State().autoTransfer);
    EXPECT_EQ(SceneBytes(1), TakeScenes());
    ASSERT_TRUE(session.Apply(RunCommand::AutoTransfer(false)).Done());
    EXPECT_FALSE(session.State().autoTransfer);
    EXPECT_EQ("", TakeScenes());
}

TEST_F(ShowSessionTest, StateTellsTheScenesAndTheLink)
{
    Model().scenes = {MakeScene({Row("1", "", 180, "0")}, 0, 2.5), MakeScene({SceneRow()}, 0, 0)};
    Model().scenes[1].name = "Dark";
    session.Show().SetFile("/shows/gala.cfg");
    SessionState state = session.State();
    // A hard check, since the lines below index both scenes.
    ASSERT_EQ(2u, state.scenes.size());
    EXPECT_EQ(1, state.scenes[0].number);
    EXPECT_EQ(2.5, state.scenes[0].hold);
    // Stops the test when there is no colour, as reading an empty optional is undefined. Scene 2
    // holds just a SceneRow and therefore has no first colour.
    ASSERT_TRUE(state.scenes[0].firstColour.has_value());
    EXPECT_EQ(CubeColour(180), *state.scenes[0].firstColour);
    EXPECT_EQ("Dark", state.scenes[1].name.utf8_string());
    EXPECT_FALSE(state.scenes[1].firstColour.has_value());
    EXPECT_EQ("gala.cfg", state.title.utf8_string());
    EXPECT_EQ(LinkState::CLOSED, state.link);
    EXPECT_EQ(settings.com, state.port);

    OpenLinkAndForget();
    EXPECT_EQ(LinkState::OPEN, session.State().link);
    // With the link closed and a port path that does not exist, Start has to open the port itself
    // and fails. The state is then read anew, because the earlier one is a copy that does not
    // follow the session.
    link_close();
    settings.com = "/nonexistent/lumidrop-port";
    EXPECT_FALSE(session.Apply(RunCommand::Start()).Done());
    state = session.State();
    EXPECT_EQ(LinkState::FAILED, state.link);
    EXPECT_EQ("/nonexistent/lumidrop-port", state.port.utf8_string());
    EXPECT_NE(std::string::npos,
              state.lastMessage.utf8_string().find("Failed to initialize the COM port."));
}

TEST_F(ShowSessionTest, ObserversAreToldOnlyWhenTheStateChanged)
{
    MakeScenes({1.0});
    OpenLinkAndForget();
    // The first tick tells of the link opened by the reset.
    Ticks(1);
    observed.states.clear();
    Ticks(3);
    // Nothing shown changes in the first ticks of nothing.
    EXPECT_TRUE(observed.states.empty());
    Start();
    ASSERT_FALSE(observed.states.empty());
    EXPECT_TRUE(observed.states.back().running);
    // The count is kept so that a tick of the running scene which changes nothing in the state can
    // be seen to add no entry.
    const std::size_t told = observed.states.size();
    Ticks(1);
    EXPECT_EQ(told, observed.states.size());
}

// The session's thread serves what a second thread posts; each command waits
// for its reply before the next is posted, as a remote control does.
TEST_F(ShowSessionTest, AWholeRunPostedFromAnotherThread)
{
    MakeScenes({0.0, 0.0, 0.0, 0.0});
    // Input(0) runs the first function, 3, which is a scene index counted from 0 and so goes to
    // scene 4.
    Model().inputFunction = {3, INPUT_NEXT, INPUT_PREVIOUS, INPUT_PAUSE};
    OpenLinkAndForget();
    observed.states.clear();

    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    // Post calls the waker on the remote thread while the loop below reads the count, hence the
    // mutex. The waker holds references to locals of this test, so it is taken out again before
    // they go.
    session.SetWaker([&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++wakes;
        woken.notify_all();
    });

    const std::vector<RunCommand> commands = {
        RunCommand::Start(), RunCommand::Next(),     RunCommand::GoTo(2),
        RunCommand::Pause(), RunCommand::Resume(),   RunCommand::Input(0),
        RunCommand::Stop(),  RunCommand::Previous(), RunCommand::GoTo(7),
    };
    std::vector<CommandResult> results;
    std::thread remote([&] {
        for (const RunCommand& command : commands) {
            // A promise can be answered just once, so every command gets its own. The callback
            // refers to it on this thread's stack, and waiting for the reply keeps it alive until
            // then.
            std::promise<CommandResult> answer;
            std::future<CommandResult> reply = answer.get_future();
            session.Post(command,
                         [&answer](const CommandResult& result) { answer.set_value(result); });
            if (reply.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                ADD_FAILURE() << "no reply";
                return;
            }
            // Written by this thread alone and read by the test after join(), so the results need
            // no lock.
            results.push_back(reply.get());
        }
    });
    // The session's loop: it sleeps until woken and then serves.
    const std::thread::id loopThread = std::this_thread::get_id();
    for (std::size_t served = 0; served < commands.size();) {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate catches a wake that came before the wait began and ignores a spurious one.
        // The time limit ends the loop if no command arrives.
        if (!woken.wait_for(lock, std::chrono::seconds(10), [&] { return wakes > 0; }))
            break;
        served += static_cast<std::size_t>(wakes);
        wakes = 0;
        // The lock is released before serving, because the reply lets the remote thread post its
        // next command, and the waker of that post takes the same mutex.
        lock.unlock();
        session.ServePosted();
    }
    remote.join();
    session.SetWaker(nullptr);
    EXPECT_EQ(loopThread, std::this_thread::get_id());

    ASSERT_EQ(commands.size(), results.size());
    // The last command, GoTo(7), asks for a scene past the four and is left out here. Writing c +
    // 1 on the left avoids the wrap of size() - 1 on an empty vector.
    for (std::size_t c = 0; c + 1 < results.size(); ++c)
        EXPECT_TRUE(results[c].Done()) << c << ": " << results[c].reason.utf8_string();
    EXPECT_EQ(ResultCode::NO_SUCH_SCENE, results.back().code);

    // Start on scene 1, next to 2, go to 3, input 1 goes to scene 4; stop;
    // previous only selects.
    EXPECT_EQ(SceneBytes(1) + " " + SceneBytes(2) + " " + SceneBytes(3) + " " + SceneBytes(4),
              TakeScenes());
    // Previous and the refused GoTo(7) have no entry, as neither changes the run; the paused point
    // stands between two equal running ones.
    const std::vector<RunPoint> expected = {
        {0, true, false}, {1, true, false}, {2, true, false},   {2, true, true},
        {2, true, false}, {3, true, false}, {-1, false, false},
    };
    EXPECT_EQ(expected, RunPoints(observed.states));
    // The run ended on index 3, and Previous after the stop moved the selection back by one.
    EXPECT_EQ(2, observed.states.back().selected);
}

TEST_F(ShowSessionTest, PostedCommandsWaitWhileTheLineIsHeldOrADialogIsOpen)
{
    MakeScenes({0.0, 0.0});
    OpenLinkAndForget();
    std::vector<CommandResult> replies;
    const auto keep = [&replies](const CommandResult& result) { replies.push_back(result); };
    {
        // Holds the line until the end of the block, so ServePosted must be called inside it for
        // the command to meet the hold.
        const ShowSession::BoardCommandScope held(session, "The boards are being programmed.");
        session.Post(RunCommand::Start(), keep);
        session.ServePosted();
    }
    frontEnd.waiting = true;
    session.Post(RunCommand::Start(), keep);
    session.ServePosted();
    frontEnd.waiting = false;
    // Both commands were answered in the turn that served them. They are refused and not kept for
    // later, so the sender has to post again.
    ASSERT_EQ(2u, replies.size());
    EXPECT_EQ(ResultCode::BUSY, replies[0].code);
    EXPECT_EQ("The boards are being programmed.", replies[0].reason.utf8_string());
    EXPECT_EQ(ResultCode::BUSY, replies[1].code);
    EXPECT_EQ("The program waits for an answer in a dialog.", replies[1].reason.utf8_string());
    EXPECT_EQ("", TakeScenes());
    EXPECT_FALSE(session.State().running);

    // Served at a turn of its own, the same command runs.
    session.Post(RunCommand::Start(), keep);
    session.ServePosted();
    ASSERT_EQ(3u, replies.size());
    EXPECT_TRUE(replies[2].Done());
    EXPECT_EQ(SceneBytes(1), TakeScenes());
}

TEST_F(ShowSessionTest, AFullQueueRefusesAtOnceAndNothingIsKeptUnserved)
{
    MakeScenes({0.0, 0.0});
    int wakes = 0;
    // Every Post in this test comes from the test's own thread, so a plain counter does.
    session.SetWaker([&wakes] { ++wakes; });
    std::vector<ResultCode> replies;
    for (std::size_t c = 0; c < ShowSession::POSTED_LIMIT + 3; ++c)
        session.Post(RunCommand::Next(),
                     [&replies](const CommandResult& result) { replies.push_back(result.code); });
    // The three beyond the limit were refused on the posting thread.
    ASSERT_EQ(3u, replies.size());
    for (ResultCode code : replies)
        EXPECT_EQ(ResultCode::QUEUE_FULL, code);
    // A refused command does not wake the loop, since there is nothing to serve for it.
    EXPECT_EQ(static_cast<int>(ShowSession::POSTED_LIMIT), wakes);
    session.ServePosted();
    // The refusals stand first in the list, because they were answered inside Post, before
    // anything was served.
    EXPECT_EQ(ShowSession::POSTED_LIMIT + 3, replies.size());
    EXPECT_EQ(ResultCode::DONE, replies.back());
    // Sixty-four steps over two scenes come back to the first.
    EXPECT_EQ(0, session.State().selected);
    session.SetWaker(nullptr);
}

TEST(ShowSessionEnd, CommandsLeftUnservedAreAnsweredWhenTheSessionEnds)
{
    Settings settings;
    RecordingReporter reporter;
    RecordingFrontEnd frontEnd;
    // Declared outside the block, because the callback runs while the session is being destroyed
    // and still writes here.
    std::vector<ResultCode> replies;
    {
        ShowSession session(reporter, frontEnd, settings);
        // ServePosted is not called, so the answer can come only from the end of the session.
        session.Post(RunCommand::Stop(),
                     [&replies](const CommandResult& result) { replies.push_back(result.code); });
    }
    EXPECT_EQ(std::vector<ResultCode>{ResultCode::ENDED}, replies);
}

} // namespace
