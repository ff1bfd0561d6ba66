// lumidrop-cli run as a service of type notify, without systemd: the test
// stands in for the service manager on a datagram socket named by
// NOTIFY_SOCKET and reads what the show tells it.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The watchdog's time the test gives: a ping is due every half of it.
constexpr int WATCHDOG_MS = 200;

class CliServiceNotifyTest : public CliBoardTest
{
protected:
    void SetUp() override
    {
        CliBoardTest::SetUp();
        socketPath = dir + "/notify";
        sock = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(sock, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        socketPath.copy(address.sun_path, socketPath.size());
        ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address));
    }

    void TearDown() override
    {
        if (sock >= 0)
            close(sock);
        CliBoardTest::TearDown();
    }

    std::vector<std::string> Environment() const
    {
        return {"LUMIDROP_CLI_TIME_SCALE=10", "XDG_CONFIG_HOME=" + dir + "/config",
                "NOTIFY_SOCKET=" + socketPath,
                "WATCHDOG_USEC=" + std::to_string(WATCHDOG_MS * 1000)};
    }

    // The next message within `milliseconds`; empty when none came.
    std::string Next(int milliseconds)
    {
        pollfd ready = {sock, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) != 1)
            return std::string();
        char buffer[4096];
        const ssize_t n = recv(sock, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    // Reads messages until one equal to `wanted` came (bounded); all read.
    std::vector<std::string> Until(const std::string& wanted)
    {
        std::vector<std::string> messages;
        for (int count = 0; count < 1000; ++count) {
            const std::string message = Next(5000);
            if (message.empty())
                break;
            messages.push_back(message);
            if (message == wanted)
                break;
        }
        return messages;
    }

    static long Count(const std::vector<std::string>& messages, const std::string& message)
    {
        return std::count(messages.begin(), messages.end(), message);
    }

    std::string socketPath;
    int sock = -1;
};

// Ready with the first scene, the state as the scenes change, pings from
// the show's loop; a loop that stands still (SIGSTOP) pings no more, and
// the end is told.
TEST_F(CliServiceNotifyTest, ReadyStatusAndPingsInOrder)
{
    RunningTool tool({"run", file, "--port", toolLine.SlaveName()}, Environment());
    ASSERT_TRUE(tool.Started());
    const std::string ready = "READY=1\nSTATUS=scene 1 \"Intro\" hold 1.0 s";
    std::vector<std::string> messages = Until("STATUS=scene 2 \"Finale\" hold 2.0 s");
    ASSERT_FALSE(messages.empty());
    // The first words of the show: ready, once, and before its state moves.
    const auto first = std::find(messages.begin(), messages.end(), ready);
    ASSERT_NE(messages.end(), first) << messages.front();
    for (auto before = messages.begin(); before != first; ++before)
        EXPECT_EQ("WATCHDOG=1", *before);
    EXPECT_EQ("STATUS=scene 2 \"Finale\" hold 2.0 s", messages.back());
    const std::vector<std::string> more = Until("STATUS=scene 1 \"Intro\" hold 1.0 s");
    messages.insert(messages.end(), more.begin(), more.end());
    EXPECT_EQ("STATUS=scene 1 \"Intro\" hold 1.0 s", messages.back());
    EXPECT_EQ(1, Count(messages, ready));
    EXPECT_GE(Count(messages, "WATCHDOG=1"), 2);

    tool.Signal(SIGSTOP);
    // What was under way when the loop stopped, then nothing.
    while (!Next(WATCHDOG_MS).empty()) {
    }
    EXPECT_EQ("", Next(3 * WATCHDOG_MS)) << "a stopped loop still pings";
    tool.Signal(SIGCONT);
    EXPECT_EQ(1, Count(Until("WATCHDOG=1"), "WATCHDOG=1")) << "no ping after SIGCONT";

    // A reload is told as one, and the show is ready again after it.
    tool.Signal(SIGHUP);
    std::vector<std::string> reload;
    for (std::string message = Next(5000); !message.empty(); message = Next(5000)) {
        if (message.rfind("READY=1\n", 0) == 0) {
            reload.push_back(message.substr(0, message.find('\n')));
            break;
        }
        if (message.rfind("RELOADING=1\nMONOTONIC_USEC=", 0) == 0)
            reload.push_back("RELOADING=1");
    }
    const std::vector<std::string> told = {"RELOADING=1", "READY=1"};
    EXPECT_EQ(told, reload);

    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
    messages = Until("STOPPING=1");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("STOPPING=1", messages.back());
}

// Waiting for its port at boot is ready too: the state says what for.
TEST_F(CliServiceNotifyTest, WaitingForThePortIsReadyWithTheReason)
{
    const std::string absent = dir + "/absent";
    RunningTool tool({"run", file, "--port", absent}, Environment());
    const std::string ready =
        "READY=1\nSTATUS=waiting for the port " + absent + ": No such file or directory";
    const std::vector<std::string> messages = Until(ready);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(ready, messages.back());
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
}

// A schedule with nothing to run between its entries is ready too, without
// touching the port; the state says until when. The clock is libfaketime's.
TEST_F(CliServiceNotifyTest, AScheduleBetweenEntriesIsReadyWithWhatComesNext)
{
    const std::string schedule = Write("schedule.ini",
                                       "[Entry1]\ndays=Fri\nstart=18:00\nend=23:00\nshow=show.cfg\n"
                                       "[Idle]\noff=1\n");
    std::vector<std::string> environment = Environment();
    environment.push_back("TZ=Europe/Berlin");
    environment.push_back("LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    environment.push_back("FAKETIME=@2027-12-24 12:00:00");
    RunningTool tool({"run", "--schedule", schedule, "--port", dir + "/absent"}, environment);
    const std::string ready =
        "READY=1\nSTATUS=idle, nothing is sent, until Entry1 at Fri 2027-12-24 18:00 CET";
    const std::vector<std::string> messages = Until(ready);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(ready, messages.back());
    EXPECT_EQ(0, tool.Stop(SIGTERM)) << tool.Text();
    EXPECT_EQ(std::string::npos, tool.Text().find("waiting for the port")) << tool.Text();
}

} // namespace
