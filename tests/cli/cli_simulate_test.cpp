// lumidrop-cli simulate: a pseudo-terminal whose bytes are told as the boards
// take them, one line each, with a writer that opens the port afresh counted
// as the reset, and a clean end on SIGTERM.
#include "cli/cli_fixture.h"
#include "cli/running_tool.h"

#include "board/scene_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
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
    const std::vector<std::string> expected = {port,
                                               "reset",
                                               "select boards 1-4",
                                               "colour 180 (255,40,40)",
                                               "blink 3",
                                               "store scene 2 hold 5.0 s",
                                               "port closed",
                                               "reset",
                                               "blink 0",
                                               "port closed"};
    EXPECT_EQ(expected, tool.Lines());
}

namespace {

// Scene 1 selects all boards, then a range, a single board and a range past
// the last ID; both scenes are stored by Program with their holds.
const char* const SAID_ALIKE_SHOW =
    "[Scene1]\nname=Wash\nfade=12\nhold=5\n"
    "range1=1:8; 180; 0\nrange2=9:9; 30; 3\n"
    "range3=16380:16390; 215; 14\n"
    "[Scene2]\nname=Dark\nhold=0.5\nrange1=2:4; 0; 0\n";

// The meanings of the messages bytes lists, without the keep-alive, which
// simulate does not tell; the bytes themselves in `line`.
std::vector<std::string> MeaningsOf(const std::string& listing, std::vector<unsigned char>& line)
{
    std::vector<std::string> meanings;
    std::istringstream lines(listing);
    for (std::string text; std::getline(lines, text);) {
        const std::size_t meaning = text.find("  ");
        if (meaning == std::string::npos)
            continue; // a pause or a line break
        std::istringstream hex(text.substr(0, meaning));
        for (std::string byte; hex >> byte;)
            line.push_back(static_cast<unsigned char>(std::stoul(byte, nullptr, 16)));
        if (text.substr(meaning + 2) != "keep-alive")
            meanings.push_back(text.substr(meaning + 2));
    }
    return meanings;
}

} // namespace

// What bytes says a message is and what simulate says the boards did with
// it are the same words: "select all boards", "select boards 1-8", "store
// scene 1 hold 5.0 s".
TEST_F(CliTest, SimulateTellsTheBoardsInTheWordsOfBytes)
{
    const std::string show = Write("alike.cfg", SAID_ALIKE_SHOW);
    const Result program = Run("bytes '" + show + "' --program");
    ASSERT_EQ(0, program.exitCode) << program.err;
    std::vector<unsigned char> line;
    const std::vector<std::string> listed = MeaningsOf(program.out, line);
    for (const char* said : {"select all boards", "select boards 1-8", "select board 9",
                             "store scene 1 hold 5.0 s", "store scene 2 hold 0.5 s"})
        EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), said)) << said << "\n"
                                                                               << program.out;

    RunningTool tool({"simulate"}, {}, STDOUT_FILENO);
    ASSERT_EQ(0, tool.WaitForLine("/dev/"));
    ASSERT_TRUE(WriteToPort(tool.Lines()[0], line));
    ASSERT_GT(tool.WaitForLine("port closed"), 0) << tool.Text();
    EXPECT_EQ(0, tool.Stop(SIGTERM));
    std::vector<std::string> told(tool.Lines().begin() + 1, tool.Lines().end());
    told.erase(std::remove_if(told.begin(), told.end(),
                              [](const std::string& text) {
                                  return text == "reset" || text == "port closed";
                              }),
               told.end());
    // The boards end a range at the last ID there is.
    std::vector<std::string> expected = listed;
    std::replace(expected.begin(), expected.end(), std::string("select boards 16380-16390"),
                 std::string("select boards 16380-16384"));
    EXPECT_EQ(expected, told);
}
