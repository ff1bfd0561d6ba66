// What the built lumidrop-cli writes when it cannot write, and how much it
// writes about a show's problems where its job is another one.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"

#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class CliOutputTest : public CliTest
{
protected:
    // Runs the tool with its standard output sent by `redirection` (shell
    // syntax).
    Result RunRedirected(const std::string& arguments, const std::string& redirection)
    {
        const std::string err = dir + "/stderr";
        const std::string command = "'" + std::string(LUMIDROP_CLI) + "' " + arguments + " " +
                                    redirection + " 2>'" + err + "' </dev/null";
        const int status = std::system(command.c_str());
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.err = ReadAll(err);
        return result;
    }

    // Runs the tool writing into a pipe whose reader is gone, as after
    // `| head -1` had its line.
    Result RunIntoClosedPipe(const std::vector<std::string>& arguments)
    {
        int pipeFds[2];
        EXPECT_EQ(0, pipe(pipeFds));
        close(pipeFds[0]);
        const std::string err = dir + "/stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(errFd, STDERR_FILENO);
            // The test runner may ignore SIGPIPE itself; the tool must not
            // rely on inheriting that.
            signal(SIGPIPE, SIG_DFL);
            std::vector<char*> argv = {const_cast<char*>(LUMIDROP_CLI)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(LUMIDROP_CLI, argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.err = ReadAll(err);
        return result;
    }
};

// show, bytes, check and ports exist for their output: one that cannot be
// written is an error with its reason, and a reader that went away ends
// the tool quietly; never a success, never a death by SIGPIPE.
TEST_F(CliOutputTest, OutputThatCannotBeWrittenIsAnError)
{
    const std::string show = Write("show.cfg", SHOW_FILE);
    const std::string problems = Write("problems.cfg", "[Scene1]\nname=A\nfade=999\n");
    std::vector<std::vector<std::string>> commands = {
        {"show", show},
        {"show", "--json", show},
        {"bytes", show, "--scene", "1"},
        {"bytes", show, "--program"},
        {"check", problems},
    };
    // ports prints nothing on a machine without serial ports.
    if (!Run("ports").out.empty())
        commands.push_back({"ports"});
    const struct
    {
        const char* redirection;
        const char* reason;
    } outputs[] = {
        {">/dev/full", "lumidrop-cli: standard output: No space left on device\n"},
        {">&-", "lumidrop-cli: standard output: Bad file descriptor\n"},
    };
    for (const auto& command : commands) {
        std::string arguments;
        for (const std::string& word : command)
            arguments += "'" + word + "' ";
        for (const auto& output : outputs) {
            const Result result = RunRedirected(arguments, output.redirection);
            EXPECT_EQ(1, result.exitCode) << arguments << output.redirection << "\n" << result.err;
            EXPECT_EQ(output.reason, result.err) << arguments << output.redirection;
        }
        const Result piped = RunIntoClosedPipe(command);
        EXPECT_EQ(1, piped.exitCode) << arguments << "| (closed)\n" << piped.err;
        EXPECT_EQ("", piped.err) << arguments;
    }
    // Nothing to write is no failure.
    EXPECT_EQ(0, RunRedirected("check '" + show + "'", ">&-").exitCode);
}

// A show of many problems: run tells the first ten and how many more at
// each start and reload, send and program name their number in one line.
TEST_F(CliBoardTest, ProblemsOfAShowAreSummedUpWhereTheToolDoesAnotherJob)
{
    std::string text;
    for (int scene = 1; scene <= 15; ++scene)
        text += "[Scene" + std::to_string(scene) + "]\nname=S" + std::to_string(scene) +
                "\nfade=300\nhold=0\nrange1=1:1; 0; 0\n";
    const std::string many = Write("many.cfg", text);

    RunningTool tool({"run", many, "--port", toolLine.SlaveName()},
                     {"LUMIDROP_CLI_TIME_SCALE=100", "XDG_CONFIG_HOME=" + dir + "/config"});
    const int scene = tool.WaitForLine("scene 1 \"S1\"");
    ASSERT_GE(scene, 0) << tool.Text();
    EXPECT_EQ(0, tool.Stop(SIGTERM));
    std::vector<std::string> told(tool.Lines().begin(), tool.Lines().begin() + scene);
    ASSERT_EQ(11u, told.size()) << tool.Text();
    for (std::size_t n = 0; n < 10; ++n)
        EXPECT_EQ(0u, told[n].rfind(many + ":" + std::to_string(5 * n + 3) + ": [Scene", 0))
            << told[n];
    EXPECT_EQ(many + ": and 5 more (lumidrop-cli check " + many + " lists them)", told[10]);

    const std::string summary =
        "lumidrop-cli: " + many + ": 15 problems (lumidrop-cli check " + many + " lists them)\n";
    for (const std::string& command : {"send '" + many + "' --scene 1", "program '" + many + "'"}) {
        std::string bytes, pauses;
        const Result result = RunOnPort(command, bytes, pauses);
        EXPECT_EQ(0, result.exitCode) << result.err;
        EXPECT_EQ(0u, result.err.find(summary)) << command << "\n" << result.err;
        EXPECT_EQ(std::string::npos, result.err.find("fade 300")) << result.err;
    }
}

} // namespace
