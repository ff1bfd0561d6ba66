// The built lumidrop-cli running a show until stopped: scenes on their
// holds, signals, a port that goes away and comes back, a file changed by
// another program.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"

#include <chrono>
#include <algorithm>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

class CliRunTest : public CliBoardTest
{
protected:
    std::vector<std::string> Environment() const
    {
        return {"LUMIDROP_CLI_TIME_SCALE=100", "XDG_CONFIG_HOME=" + dir + "/config"};
    }

    std::vector<unsigned char> SceneBytes(int position) const
    {
        return Flatten(SceneTransmission(recorded.scenario, recorded.scenario.scenes[position]));
    }

    // The tool's own clock: what takes a second here takes a second there.
    std::vector<std::string> RealTime() const { return {"XDG_CONFIG_HOME=" + dir + "/config"}; }
};

std::vector<unsigned char> FirstSceneOf(const std::string& text)
{
    Scenario scenario;
    if (!ReadScenarioText(text, scenario))
        ADD_FAILURE() << "no scenario: " << text;
    return Flatten(SceneTransmission(scenario, scenario.scenes.at(0)));
}

// Where `part` occurs in `all`, every time.
std::size_t Count(const std::vector<unsigned char>& all, const std::vector<unsigned char>& part)
{
    std::size_t count = 0;
    for (std::size_t at = Find(all, part); at != std::string::npos; at = Find(all, part, at + 1))
        ++count;
    return count;
}

// The lines from `from` up to `to` that contain `text`.
int LinesWith(const RunningTool& tool, const std::string& text, int from, int to)
{
    const std::vector<std::string>& lines = tool.Lines();
    return static_cast<int>(
        std::count_if(lines.begin() + from, lines.begin() + to, [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
}

// The opening sequence, then the scenes on their holds, each said once;
// SIGTERM ends it with everything sent and the port closed.
TEST_F(CliRunTest, RunStepsScenesOnTheirHoldsAndStopsOnSigterm)
{
    RunningTool tool({"run", file, "--port", toolLine.SlaveName()}, Environment());
    ASSERT_TRUE(tool.Started());
    const int first = tool.WaitForLine("scene 1 \"Intro\" hold 1.0 s");
    ASSERT_GE(first, 0) << tool.Text();
    const int second = tool.WaitForLine("scene 2 \"Finale\" hold 2.0 s", first + 1);
    ASSERT_GT(second, first) << tool.Text();
    EXPECT_EQ(1, LinesWith(tool, " scene ", 0, second)) << tool.Text();
    ASSERT_GT(tool.WaitForLine("scene 1 \"Intro\"", second + 1), second) << tool.Text();
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
    EXPECT_EQ("lumidrop-cli: stopped", tool.Lines().back());

    const std::vector<unsigned char> line = Settled(toolLine);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(KEEP_ALIVE, line[0]);
    // Nothing but the break (which a pseudo-terminal does not carry) comes
    // between the opening and the first scene.
    EXPECT_EQ(1u, Find(line, SceneBytes(0))) << Hex(line);
    const std::size_t finale = Find(line, SceneBytes(1));
    ASSERT_NE(std::string::npos, finale) << Hex(line);
    EXPECT_NE(std::string::npos, Find(line, SceneBytes(0), finale)) << Hex(line);
    // The port is closed: the tool's exclusive hold on it is gone.
    const int fd = open(toolLine.SlaveName().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
}

// SIGINT stops it the same way, also while it waits for its port.
TEST_F(CliRunTest, SigintWhileWaitingForThePortExitsZero)
{
    RunningTool tool({"run", file, "--port", dir + "/absent"}, Environment());
    ASSERT_GE(tool.WaitForLine("waiting for the port"), 0) << tool.Text();
    EXPECT_EQ(0, tool.Stop(SIGINT)) << tool.Text();
}

// A port not there at the start and one lost during the run, brought back
// under the same name (a link moved to a new pseudo-terminal), each get the
// whole opening sequence and the active scene; each outage is said once.
TEST_F(CliRunTest, PortMissingOrLostIsRecoveredUnderTheSameName)
{
    // Scenes that hold forever: the active one stays scene 2.
    const std::string still = Write("still.cfg",
                                    "[Scene1]\nname=Intro\nfade=12\nhold=0\n"
                                    "range1=1:10; 180; 0\n"
                                    "[Scene2]\nname=Finale\nfade=0\nhold=0\n"
                                    "range1=3:3; 1; 0\n");
    Scenario scenario;
    ASSERT_TRUE(ReadScenarioFile(still, scenario));
    const std::vector<unsigned char> finale =
        Flatten(SceneTransmission(scenario, scenario.scenes[1]));
    const std::string port = dir + "/port";

    RunningTool tool({"run", still, "--from", "2", "--port", port}, Environment());
    const int waiting = tool.WaitForLine("waiting for the port");
    ASSERT_GE(waiting, 0) << tool.Text();

    PseudoTerminal first;
    ASSERT_TRUE(first.Ok());
    ASSERT_EQ(0, symlink(first.SlaveName().c_str(), port.c_str()));
    const int back = tool.WaitForLine("the port is back", waiting + 1);
    ASSERT_GT(back, waiting) << tool.Text();
    const int firstScene = tool.WaitForLine("scene 2 \"Finale\"", back + 1);
    ASSERT_GT(firstScene, back) << tool.Text();
    std::vector<unsigned char> line = first.WaitForBytes(1 + finale.size());
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(KEEP_ALIVE, line[0]);
    EXPECT_EQ(1u, Find(line, finale)) << Hex(line);

    // The adapter is pulled and comes back as another device under the
    // same name.
    PseudoTerminal second;
    ASSERT_TRUE(second.Ok());
    const std::string moved = dir + "/port.new";
    ASSERT_EQ(0, symlink(second.SlaveName().c_str(), moved.c_str()));
    ASSERT_EQ(0, rename(moved.c_str(), port.c_str()));
    first.HangUp();
    const int lost = tool.WaitForLine("the port was lost, trying again every second", back + 1);
    ASSERT_GT(lost, back) << tool.Text();
    const int again = tool.WaitForLine("the port is back", lost + 1);
    ASSERT_GT(again, lost) << tool.Text();
    const int sceneAgain = tool.WaitForLine("scene 2 \"Finale\"", again + 1);
    ASSERT_GT(sceneAgain, again) << tool.Text();
    // The scene is said once on each return of the port, the first
    // included.
    EXPECT_EQ(1, LinesWith(tool, " scene ", 0, lost)) << tool.Text();
    EXPECT_EQ(1, LinesWith(tool, " scene ", lost, sceneAgain + 1)) << tool.Text();
    line = second.WaitForBytes(1 + finale.size());
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(KEEP_ALIVE, line[0]);
    EXPECT_EQ(1u, Find(line, finale)) << Hex(line);

    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
    const std::string text = tool.Text();
    std::size_t said = 0;
    for (std::size_t at = 0; (at = text.find("trying again", at)) != std::string::npos; ++at)
        ++said;
    EXPECT_EQ(2u, said) << text;
}

// A change by another program is read without a question, its problems
// told as check tells them, and the active scene goes out again.
TEST_F(CliRunTest, ChangedFileIsReadAgainAndTheActiveSceneSent)
{
    const std::string still = Write("still.cfg",
                                    "[Scene1]\nname=Intro\nfade=12\nhold=0\n"
                                    "range1=1:10; 180; 0\n");
    RunningTool tool({"run", still, "--port", toolLine.SlaveName()}, Environment());
    const int first = tool.WaitForLine("scene 1 \"Intro\" hold 0.0 s");
    ASSERT_GE(first, 0) << tool.Text();

    const std::string changed = "[Scene1]\nname=Changed\nfade=300\nhold=0\nrange1=4:4; 7; 0\n";
    Write("still.cfg.new", changed);
    ASSERT_EQ(0, rename((still + ".new").c_str(), still.c_str()));
    const int problem = tool.WaitForLine(still + ":3: [Scene1] fade: fade 300", first + 1);
    ASSERT_GT(problem, first) << tool.Text();
    ASSERT_GT(tool.WaitForLine("scene 1 \"Changed\"", problem + 1), problem) << tool.Text();
    Scenario scenario;
    ASSERT_TRUE(ReadScenarioText(changed, scenario));
    const std::vector<unsigned char> scene =
        Flatten(SceneTransmission(scenario, scenario.scenes[0]));
    const std::vector<unsigned char> line = Settled(toolLine);
    EXPECT_NE(std::string::npos, Find(line, scene)) << Hex(line);
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
}

// A program that truncates before it writes can be caught in between: the
// empty file is not taken, the show runs on, and the finished file is.
TEST_F(CliRunTest, AFileEmptiedWhileRunningIsNotTaken)
{
    const std::string still = Write("still.cfg",
                                    "[Scene1]\nname=Intro\nfade=12\nhold=0\n"
                                    "range1=1:10; 180; 0\n");
    RunningTool tool({"run", still, "--port", toolLine.SlaveName()}, Environment());
    const int first = tool.WaitForLine("scene 1 \"Intro\" hold 0.0 s");
    ASSERT_GE(first, 0) << tool.Text();

    const int emptied = ::open(still.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(emptied, 0);
    ::close(emptied);
    const int refused = tool.WaitForLine(
        still + ": the file on disk is empty; the running show stays as it is", first + 1);
    ASSERT_GT(refused, first) << tool.Text();

    Write("still.cfg", "[Scene1]\nname=Written\nhold=0\nrange1=4:4; 7; 0\n");
    ASSERT_GT(tool.WaitForLine("scene 1 \"Written\"", refused + 1), refused) << tool.Text();
    EXPECT_EQ(std::string::npos, tool.Text().find("scene 1 \"\"")) << tool.Text();
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
}

// The active scene gone from the file read again: the run stops and says
// why, and the tool ends as with a file it cannot use.
TEST_F(CliRunTest, AnActiveSceneGoneFromTheFileEndsTheRun)
{
    const std::string show = Write("gone.cfg",
                                   "[Scene1]\nname=Intro\nhold=0\nrange1=1:10; 180; 0\n"
                                   "[Scene2]\nname=Finale\nhold=0\nrange1=3:3; 1; 0\n");
    RunningTool tool({"run", show, "--from", "2", "--port", toolLine.SlaveName()}, Environment());
    const int second = tool.WaitForLine("scene 2 \"Finale\"");
    ASSERT_GE(second, 0) << tool.Text();
    Write("gone.cfg.new", "[Scene1]\nname=Intro\nhold=0\nrange1=1:10; 180; 0\n");
    ASSERT_EQ(0, rename((show + ".new").c_str(), show.c_str()));
    ASSERT_GT(tool.WaitForLine(show + ": scene 2 is gone from the file read again; the run stopped",
                               second + 1),
              second)
        << tool.Text();
    // It ends by itself: no signal is sent.
    EXPECT_EQ(2, tool.Stop(0)) << tool.Text();
}

// Touched every second (the same bytes, a new time): the run goes on through
// its holds, and nothing is read again.
TEST_F(CliRunTest, AFileTouchedEverySecondDoesNotHoldTheRun)
{
    const std::string show = Write("touched.cfg",
                                   "[Scene1]\nname=Intro\nfade=12\nhold=2\n"
                                   "range1=1:10; 180; 0\n"
                                   "[Scene2]\nname=Finale\nfade=0\nhold=0\n"
                                   "range1=3:3; 1; 0\n");
    RunningTool tool({"run", show, "--port", toolLine.SlaveName()}, RealTime());
    const int first = tool.WaitForLine("scene 1 \"Intro\" hold 2.0 s");
    ASSERT_GE(first, 0) << tool.Text();
    const auto started = std::chrono::steady_clock::now();
    int second = -1;
    for (int touch = 0; touch < 12 && second < 0; ++touch) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(0, utimensat(AT_FDCWD, show.c_str(), nullptr, 0));
        second = tool.WaitForLine("scene 2 \"Finale\"", first + 1, std::chrono::milliseconds(500));
    }
    ASSERT_GT(second, first) << tool.Text();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The hold of 2 s, and time to spare for a busy machine; a hold that
    // started over at each touch would never end.
    EXPECT_LT(seconds, 5.0) << tool.Text();
    EXPECT_EQ(std::string::npos, tool.Text().find("read again")) << tool.Text();
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
}

// Written in two parts 300 ms apart, the file goes live once, whole.
TEST_F(CliRunTest, AFileWrittenInTwoPartsIsTakenOnceWhole)
{
    const std::string before = "[Scene1]\nname=Intro\nfade=12\nhold=0\nrange1=1:10; 180; 0\n";
    const std::string show = Write("parts.cfg", before);
    RunningTool tool({"run", show, "--port", toolLine.SlaveName()}, RealTime());
    const int first = tool.WaitForLine("scene 1 \"Intro\" hold 0.0 s");
    ASSERT_GE(first, 0) << tool.Text();

    const std::string after =
        "[Scene1]\nname=Whole\nfade=40\nhold=0\nrange1=4:4; 7; 0\nrange2=6:9; 20; 3\n";
    const std::size_t half = after.find("range2") + 3;
    {
        std::ofstream out(show, std::ios::binary | std::ios::trunc);
        out << after.substr(0, half) << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        out << after.substr(half) << std::flush;
    }
    const int read = tool.WaitForLine("read again", first + 1);
    ASSERT_GT(read, first) << tool.Text();
    ASSERT_GT(tool.WaitForLine("scene 1 \"Whole\"", first + 1), first) << tool.Text();
    // A moment for a second reading, which must not come.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
    std::size_t reads = 0;
    for (const std::string& line : tool.Lines())
        reads += line.find("read again") != std::string::npos;
    EXPECT_EQ(1u, reads) << tool.Text();

    const std::vector<unsigned char> line = Settled(toolLine);
    EXPECT_EQ(1u, Count(line, FirstSceneOf(after))) << Hex(line);
    // The half that was on disk for 300 ms never went out: its bytes are
    // only the start of the whole scene's.
    EXPECT_EQ(1u, Count(line, FirstSceneOf(after.substr(0, half)))) << Hex(line);
}

// --- Keys on a terminal ------------------------------------------------------

// Three scenes that wait for a command, but the second holds a second.
const char* const KEYS_SHOW =
    "[Scene1]\nname=Intro\nhold=0\nrange1=1:1; 180; 0\n"
    "[Scene2]\nname=Chase\nhold=1\nrange1=2:2; 35; 4\n"
    "[Scene3]\nname=Finale\nhold=0\nrange1=3:3; 215; 0\n";

// The settings of a terminal a person types on.
bool KeyByKeyWithoutEcho(int fd)
{
    termios now = {};
    tcgetattr(fd, &now);
    return !(now.c_lflag & ICANON) && !(now.c_lflag & ECHO);
}

class CliRunKeysTest : public CliRunTest
{
protected:
    void SetUp() override
    {
        CliRunTest::SetUp();
        ASSERT_TRUE(terminal.Ok());
        ASSERT_FALSE(KeyByKeyWithoutEcho(terminal.SlaveFd()));
        show = Write("keys.cfg", KEYS_SHOW);
    }

    void Type(const std::string& keys)
    {
        ASSERT_EQ(static_cast<ssize_t>(keys.size()),
                  write(terminal.MasterFd(), keys.data(), keys.size()));
    }

    // The person's terminal: the tool's standard input; nobody reads what
    // it would show.
    PseudoTerminal terminal{PseudoTerminal::Reading::Hold};
    std::string show;
};

// n, Page Down, p, Page Up and a digit move the run as the window's
// commands do; Space pauses the hold and resumes it; q stops. The keys are
// said once at the start, and the terminal is given back as it was.
TEST_F(CliRunKeysTest, KeysStepJumpPauseAndStopTheRunAndTheTerminalIsGivenBack)
{
    RunningTool tool({"run", show, "--port", toolLine.SlaveName()}, Environment(), STDERR_FILENO,
                     terminal.SlaveName());
    ASSERT_TRUE(tool.Started());
    const int keys = tool.WaitForLine("Keys: n or Page Down next scene");
    ASSERT_GE(keys, 0) << tool.Text();
    int at = tool.WaitForLine("scene 1 \"Intro\" hold 0.0 s", keys);
    ASSERT_GT(at, keys) << tool.Text();
    EXPECT_TRUE(KeyByKeyWithoutEcho(terminal.SlaveFd()));

    // Each line typed at once, and what the tool says to it, in order.
    // Chase's hold is short: the pause comes in the same keystrokes.
    const struct
    {
        const char* typed;
        std::vector<const char*> said;
    } steps[] = {
        {"\x1b[6~ ", {"scene 2 \"Chase\"", " paused"}}, // Page Down, Space
        {"x", {}},                                      // no key: nothing
        {" ", {" resumed", "scene 3 \"Finale\""}},      // Chase's hold ends
        {"p ", {"scene 2 \"Chase\"", " paused"}},
        {"\x1b[5~", {"scene 1 \"Intro\""}}, // Page Up
        {"n", {"scene 2 \"Chase\""}},       // still paused: Chase stays
        {"9", {"no scene 9: the scenario has scenes 1 to 3"}},
        {"3", {"scene 3 \"Finale\""}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        Type(step.typed);
        for (const char* said : step.said) {
            const int line = tool.WaitForLine(said, at + 1);
            ASSERT_GT(line, at) << said << "\n" << tool.Text();
            at = line;
        }
    }
    // Paused, Chase held on: no line came between it and the 9.
    const std::vector<std::string>& lines = tool.Lines();
    const auto chase = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
        return line.find("scene 2 \"Chase\"") != std::string::npos;
    });
    ASSERT_NE(lines.rend(), chase);
    EXPECT_NE(std::string::npos, (chase - 1)->find("no scene 9")) << tool.Text();

    Type("q");
    EXPECT_EQ(0, tool.WaitForExit()) << tool.Text();
    EXPECT_EQ("lumidrop-cli: stopped", tool.Lines().back());
    EXPECT_FALSE(KeyByKeyWithoutEcho(terminal.SlaveFd()));
    // The scene last chosen went out.
    const std::vector<unsigned char> line = Settled(toolLine);
    Scenario scenario;
    ASSERT_TRUE(ReadScenarioFile(show, scenario));
    const std::vector<unsigned char> finale =
        Flatten(SceneTransmission(scenario, scenario.scenes[2]));
    EXPECT_NE(std::string::npos, Find(line, finale)) << Hex(line);
}

// A stop by a signal gives the terminal back too; without a terminal there
// are no keys and nothing is said of them.
TEST_F(CliRunKeysTest, TheTerminalIsGivenBackOnAStopBySignalAndWithoutOneNoKeysAreSaid)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        RunningTool tool({"run", show, "--port", toolLine.SlaveName()}, Environment(),
                         STDERR_FILENO, terminal.SlaveName());
        ASSERT_GE(tool.WaitForLine("scene 1 \"Intro\""), 0) << tool.Text();
        EXPECT_TRUE(KeyByKeyWithoutEcho(terminal.SlaveFd()));
        EXPECT_EQ(0, tool.Stop(signal)) << tool.Text();
        EXPECT_FALSE(KeyByKeyWithoutEcho(terminal.SlaveFd()));
    }

    RunningTool tool({"run", show, "--port", toolLine.SlaveName()}, Environment());
    ASSERT_GE(tool.WaitForLine("scene 1 \"Intro\""), 0) << tool.Text();
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
    EXPECT_EQ(std::string::npos, tool.Text().find("Keys:")) << tool.Text();
}

} // namespace
