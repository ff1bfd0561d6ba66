// What the built lumidrop-cli refuses at once rather than waiting or
// taking over: settings that are no regular file, a port that can never
// work, a link path that is not a simulator's own.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A hang fails the case instead of the suite.
const std::string BOUNDED = "timeout 10 ";

std::string LinkTarget(const std::string& path)
{
    char target[4096];
    const ssize_t size = readlink(path.c_str(), target, sizeof target - 1);
    return size < 0 ? std::string() : std::string(target, static_cast<std::size_t>(size));
}

// A settings file that is a FIFO or a folder is refused with its reason,
// whether the port comes from it or from --port (the speed still would).
TEST_F(CliBoardTest, SettingsThatAreNoRegularFileAreRefused)
{
    const std::string fifo = dir + "/fifo.ini";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    const std::string port = " --port '" + toolLine.SlaveName() + "'";
    const struct
    {
        std::string arguments;
        std::string said;
    } cases[] = {
        {"reset --config '" + fifo + "'", fifo + ": cannot be read: not a regular file"},
        {"reset --config '" + fifo + "'" + port, fifo + ": cannot be read: not a regular file"},
        {"run '" + file + "' --config '" + fifo + "'" + port,
         fifo + ": cannot be read: not a regular file"},
        {"send '" + file + "' --scene 1 --config '" + dir + "'",
         dir + ": cannot be read: Is a directory"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments, environment + BOUNDED);
        EXPECT_EQ(2, result.exitCode) << c.arguments << "\n" << result.err;
        EXPECT_NE(std::string::npos, result.err.find(c.said)) << c.arguments << "\n" << result.err;
    }
}

// run waits for a port that is missing, busy or not yet permitted; a name
// that can never be a serial port ends it as send ends, with status 2.
TEST_F(CliBoardTest, RunRefusesAPortThatCanNeverWork)
{
    const std::string folder = dir + "/folder";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    const std::string plain = Write("plain", "not a port\n");
    const struct
    {
        std::string port;
        std::string reason;
    } cases[] = {
        {"/dev/null", "Not a serial port"},
        {folder, "Is a directory"},
        {plain, "Not a serial port"},
    };
    for (const auto& c : cases) {
        const Result result =
            Run("run '" + file + "' --port '" + c.port + "'", environment + BOUNDED);
        EXPECT_EQ(2, result.exitCode) << c.port << "\n" << result.err;
        EXPECT_NE(std::string::npos, result.err.find("Port: " + c.port + " (" + c.reason + ")"))
            << result.err;
        EXPECT_NE(std::string::npos,
                  result.err.find(c.port + ": " + c.reason + ": it cannot carry the show"))
            << result.err;
    }
}

// While the port stays away, why is said again once a minute.
TEST_F(CliBoardTest, RunSaysAgainWhyItWaitsOnceAMinute)
{
    const std::string absent = dir + "/absent";
    RunningTool tool({"run", file, "--port", absent},
                     {"LUMIDROP_CLI_TIME_SCALE=1000", "XDG_CONFIG_HOME=" + dir + "/config"});
    const int waiting = tool.WaitForLine("waiting for the port, trying again every second");
    ASSERT_GE(waiting, 0) << tool.Text();
    const std::string again =
        "lumidrop-cli: " + absent + ": still waiting for the port: No such file or directory";
    const int first = tool.WaitForLine(again, waiting + 1);
    ASSERT_GT(first, waiting) << tool.Text();
    EXPECT_GT(tool.WaitForLine(again, first + 1), first) << tool.Text();
    EXPECT_EQ(0, tool.Stop(SIGTERM));
}

// simulate --link replaces only a link that a killed simulator left (to a
// pseudo-terminal that is gone); anyone else's link or file stays as it is.
TEST_F(CliTest, SimulateReplacesOnlyAStaleLinkOfItsOwnKind)
{
    PseudoTerminal live;
    ASSERT_TRUE(live.Ok());
    const std::string mine = Write("mine.txt", "the user's own\n");
    const struct
    {
        const char* name;
        std::string target; // empty: a regular file stands at the path
    } refused[] = {
        {"a link of the user's", mine},
        {"a running simulator's link", live.SlaveName()},
        {"a file", ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/boards";
        unlink(path.c_str());
        if (c.target.empty())
            Write("boards", "keep me\n");
        else
            ASSERT_EQ(0, symlink(c.target.c_str(), path.c_str()));
        const Result result = Run("simulate --link '" + path + "'", BOUNDED);
        EXPECT_EQ(2, result.exitCode) << result.err;
        EXPECT_NE(std::string::npos, result.err.find("cannot make the link " + path)) << result.err;
        if (c.target.empty())
            EXPECT_EQ("keep me\n", ReadAll(path));
        else
            EXPECT_EQ(c.target, LinkTarget(path));
    }

    const std::string stale = dir + "/stale";
    ASSERT_EQ(0, symlink("/dev/pts/999999", stale.c_str()));
    RunningTool simulate({"simulate", "--link", stale}, {}, STDOUT_FILENO);
    ASSERT_EQ(0, simulate.WaitForLine(stale)) << simulate.Text();
    const std::string now = LinkTarget(stale);
    EXPECT_EQ(0u, now.rfind("/dev/pts/", 0)) << now;
    EXPECT_NE("/dev/pts/999999", now);
    EXPECT_EQ(0, simulate.Stop(SIGTERM));
    EXPECT_EQ("", LinkTarget(stale));
}

} // namespace
