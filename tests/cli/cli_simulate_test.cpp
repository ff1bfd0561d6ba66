// lumidrop-cli simulate: a pseudo-terminal whose bytes are told as the boards
// take them, one line each, with a writer that opens the port afresh counted
// as the reset, and a clean end on SIGTERM.
#include "cli/running_tool.h"

#include "board/scene_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <termios.h>

namespace {

// Opens the port as the program does (raw) and writes the bytes.
bool WriteToPort(const std::string& port, const std::vector<unsigned char>& bytes)
{
    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios settings{};
    tcgetattr(fd, &settings);
    cfmakeraw(&settings);
    tcsetattr(fd, TCSANOW, &settings);
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    tcdrain(fd);
    close(fd);
    return written;
}

} // namespace

TEST(CliSimulateTest, TellsEachMessageAndAReopenedPortAsAReset)
{
    RunningTool tool({"simulate"}, {}, STDOUT_FILENO);
    ASSERT_TRUE(tool.Started());
    ASSERT_EQ(0, tool.WaitForLine("/dev/"));
    const std::string port = tool.Lines()[0];

    // Boards 1 to 4, colour 180, blink 3, stored as scene 2 with 5 s.
    std::vector<unsigned char> bytes = {0xF5,           0x00, 0x00, 0x04, 0x00,
                                        COMMAND_COLOUR, 180,  0xF3, 0x03};
    for (unsigned char byte : StoreMessage(5.0, 2))
        bytes.push_back(byte);
    ASSERT_TRUE(WriteToPort(port, bytes));
    ASSERT_GT(tool.WaitForLine("store scene"), 0);
    ASSERT_GT(tool.WaitForLine("port closed"), 0);
    ASSERT_TRUE(WriteToPort(port, {0xF3, 0x00}));
    const int second = tool.WaitForLine("blink 0");
    ASSERT_GT(second, 0);
    ASSERT_GT(tool.WaitForLine("port closed", static_cast<std::size_t>(second)), second);

    EXPECT_EQ(0, tool.Stop(SIGTERM));
    const std::vector<std::string> expected = {port,          "reset",
                                               "select 1-4",  "colour 180 (255,40,40)",
                                               "blink 3",     "store scene 2 hold 5.0 s",
                                               "port closed", "reset",
                                               "blink 0",     "port closed"};
    EXPECT_EQ(expected, tool.Lines());
}
