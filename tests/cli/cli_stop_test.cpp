// The built lumidrop-cli told to end by a signal, as a terminal, a service
// manager or a logout tells it: every long-running subcommand ends cleanly,
// says what the boards now hold, and a log nobody reads does not end a show.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CliStopTest : public CliBoardTest
{
protected:
    std::vector<std::string> Environment(const std::string& scale = "100") const
    {
        return {"LUMIDROP_CLI_TIME_SCALE=" + scale, "XDG_CONFIG_HOME=" + dir + "/config"};
    }

    std::vector<unsigned char> SceneBytes(const Scenario& scenario, int position) const
    {
        return Flatten(SceneTransmission(scenario, scenario.scenes[position]));
    }

    // Waits (bounded) until `part` arrived on the tool's line after `from`
    // bytes; the position after it, or npos.
    std::size_t WaitForPart(PseudoTerminal& line, const std::vector<unsigned char>& part,
                            std::size_t from = 0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<unsigned char> all = line.WaitForBytes(from + part.size());
        while (std::chrono::steady_clock::now() < end) {
            const std::size_t at = Find(all, part, from);
            if (at != std::string::npos)
                return at + part.size();
            all = line.WaitForBytes(all.size() + 1, std::chrono::seconds(1));
        }
        return std::string::npos;
    }
};

// Program, Erase, Send and Reset stop at their next step on any stop
// signal, as the window's Cancel stops Program: the line gets nothing more
// of the command, the progress line is ended, the boards' state is told,
// and the exit status is 1.
TEST_F(CliStopTest, BoardCommandsStopAtTheNextStepAndSayWhatTheBoardsHold)
{
    const std::vector<unsigned char> keepAlive = {KEEP_ALIVE};
    const std::vector<unsigned char> erase(ERASE_MESSAGE.begin(), ERASE_MESSAGE.end());
    const std::vector<unsigned char> finale = SceneBytes(recorded.scenario, 1);
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
        int signal;
        // Once this arrived, the signal goes.
        std::vector<unsigned char> signalAfter;
        std::string said;
        // Must not reach the line.
        std::vector<unsigned char> absent;
    } cases[] = {
        {"program",
         {"program", file},
         SIGINT,
         erase,
         "lumidrop-cli: Programming stopped after scene 1 of 2. The boards hold scenes 1 to 1; "
         "program again to store the whole scenario.",
         finale},
        {"erase",
         {"erase"},
         SIGTERM,
         keepAlive,
         "lumidrop-cli: Erasing stopped before the boards' ROM was erased. The boards hold the "
         "scenario they held before.",
         erase},
        {"send",
         {"send", file, "--scene", "2"},
         SIGHUP,
         keepAlive,
         "lumidrop-cli: Sending stopped before scene 2 went out. The boards show what they "
         "showed before.",
         finale},
        {"reset",
         {"reset"},
         SIGQUIT,
         keepAlive,
         "lumidrop-cli: Reset stopped before the boards were reset: they go on as they were.",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Positions count the test's own markers that Settled leaves in
        // what was received.
        Settled(toolLine);
        const std::size_t before = toolLine.Received().size();
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--port", toolLine.SlaveName()});
        // Slow enough that the signal comes within the pause it aims at.
        RunningTool tool(arguments, Environment("2"));
        ASSERT_TRUE(tool.Started());
        const std::size_t seen = WaitForPart(toolLine, c.signalAfter, before);
        ASSERT_NE(std::string::npos, seen) << Hex(toolLine.Received());
        EXPECT_EQ(1, tool.Stop(c.signal)) << tool.Text();
        EXPECT_GE(tool.WaitForLine(c.said), 0) << tool.Text();
        Settled(toolLine);
        const std::vector<unsigned char> line = toolLine.Received();
        if (!c.absent.empty()) {
            EXPECT_EQ(std::string::npos, Find(line, c.absent, seen)) << Hex(line);
        }
    }
}

// A progress line rewritten in place on a terminal is cleared for the
// message of a stopped Program, and the tool's last output ends its line.
TEST_F(CliStopTest, StoppedProgramEndsItsProgressLineOnATerminal)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Ok());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(terminal.SlaveFd(), STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        putenv(const_cast<char*>("LUMIDROP_CLI_TIME_SCALE=2"));
        const std::string config = "XDG_CONFIG_HOME=" + dir + "/config";
        putenv(const_cast<char*>(config.c_str()));
        execl(LUMIDROP_CLI, LUMIDROP_CLI, "program", file.c_str(), "--port",
              toolLine.SlaveName().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::vector<unsigned char> erase(ERASE_MESSAGE.begin(), ERASE_MESSAGE.end());
    ASSERT_NE(std::string::npos, WaitForPart(toolLine, erase));
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    const std::vector<unsigned char> shown = Settled(terminal);
    const std::string text(shown.begin(), shown.end());
    EXPECT_NE(std::string::npos,
              text.find("\r\033[Klumidrop-cli: Programming stopped after scene 1 of 2."))
        << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ('\n', text.back()) << text;
}

// run and simulate end on SIGINT, SIGTERM and SIGQUIT alike: run says it
// stopped, simulate removes its link.
TEST_F(CliStopTest, RunAndSimulateEndCleanlyOnEveryStopSignal)
{
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        RunningTool run({"run", file, "--port", toolLine.SlaveName()}, Environment());
        ASSERT_GE(run.WaitForLine("scene 1 \"Intro\""), 0) << run.Text();
        EXPECT_EQ(0, run.Stop(signal)) << run.Text();
        EXPECT_EQ("lumidrop-cli: stopped", run.Lines().back());
    }
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string link = dir + "/boards";
        RunningTool simulate({"simulate", "--link", link}, {}, STDOUT_FILENO);
        ASSERT_EQ(0, simulate.WaitForLine(link));
        EXPECT_EQ(0, simulate.Stop(signal));
        struct stat status;
        EXPECT_NE(0, lstat(link.c_str(), &status)) << "the link stayed";
    }
}

// A log that nobody reads any more (`run ... 2>&1 | head -1`, a journal
// that went away) ends no show: the scenes go on, the lines are dropped.
TEST_F(CliStopTest, RunGoesOnWhenItsLogCannotBeWritten)
{
    RunningTool tool({"run", file, "--port", toolLine.SlaveName()}, Environment());
    const int first = tool.WaitForLine("scene 1 \"Intro\"");
    ASSERT_GE(first, 0) << tool.Text();
    const std::size_t intro = WaitForPart(toolLine, SceneBytes(recorded.scenario, 0));
    ASSERT_NE(std::string::npos, intro);
    tool.CloseOutput();
    // Scene 2 and scene 1 again, each after a line that could not go out.
    const std::size_t finale = WaitForPart(toolLine, SceneBytes(recorded.scenario, 1), intro);
    ASSERT_NE(std::string::npos, finale) << Hex(toolLine.Received());
    ASSERT_NE(std::string::npos, WaitForPart(toolLine, SceneBytes(recorded.scenario, 0), finale))
        << Hex(toolLine.Received());
    EXPECT_EQ(0, tool.Stop(SIGTERM));
}

// A stop in the middle of the opening sequence ends the pause under way,
// and the pauses that would follow it are not taken.
TEST_F(CliStopTest, StopDuringTheOpeningEndsItsPauses)
{
    const std::string pauses = dir + "/run-pauses";
    RunningTool tool({"run", file, "--port", toolLine.SlaveName()},
                     {"XDG_CONFIG_HOME=" + dir + "/config", "LUMIDROP_CLI_WAIT_LOG=" + pauses});
    ASSERT_NE(std::string::npos, WaitForPart(toolLine, {KEEP_ALIVE}));
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
    EXPECT_EQ("lumidrop-cli: stopped", tool.Lines().back());
    // The pause after the first byte at most; the opening has two more.
    EXPECT_LE(ReadPauses(pauses).size(), 1u) << Joined(ReadPauses(pauses));
}

// SIGHUP reads the show and the settings again, as a daemon's reload: a
// changed port is opened afresh with its opening sequence, and the active
// scene goes out as the file has it now, even a change the file's time
// does not show.
TEST_F(CliStopTest, HangUpReadsTheShowAndTheSettingsAgain)
{
    const std::string still =
        Write("still.cfg", "[Scene1]\nname=Intro\nhold=0\nrange1=1:10; 180; 0\n");
    const std::string settings =
        Write("run.ini", "[Settings]\ncom=" + toolLine.SlaveName() + "\nbaud=0\n");
    RunningTool tool({"run", still, "--config", settings}, Environment());
    const int first = tool.WaitForLine("scene 1 \"Intro\"");
    ASSERT_GE(first, 0) << tool.Text();

    struct stat before;
    ASSERT_EQ(0, stat(still.c_str(), &before));
    const std::string changed = "[Scene1]\nname=Again\nhold=0\nrange1=2:9; 35; 1\n";
    Write("still.cfg", changed);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, still.c_str(), times, 0));
    PseudoTerminal moved;
    ASSERT_TRUE(moved.Ok());
    Write("run.ini", "[Settings]\ncom=" + moved.SlaveName() + "\nbaud=0\n");

    tool.Signal(SIGHUP);
    const int reading = tool.WaitForLine("reading the show and the settings again", first + 1);
    ASSERT_GT(reading, first) << tool.Text();
    EXPECT_GT(tool.WaitForLine("the port is now " + moved.SlaveName() + " at 9600 baud", reading),
              reading)
        << tool.Text();
    EXPECT_GT(tool.WaitForLine("scene 1 \"Again\"", reading), reading) << tool.Text();
    Scenario scenario;
    ASSERT_TRUE(ReadScenarioText(changed, scenario));
    const std::vector<unsigned char> again = SceneBytes(scenario, 0);
    const std::vector<unsigned char> line = moved.WaitForBytes(1 + again.size());
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(KEEP_ALIVE, line[0]);
    EXPECT_EQ(1u, Find(line, again)) << Hex(line);
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
}

} // namespace
