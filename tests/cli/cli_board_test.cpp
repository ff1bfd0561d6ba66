// The built lumidrop-cli's board commands: what send, program, erase and
// reset put on a pseudo-terminal against what the window's board commands
// put there, where the port and speed come from, and what is unusable.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"
#include "link/port_scan.h"

#include <csignal>

#include <sstream>

namespace {

// Each command at both speeds puts the window's bytes on the line with the
// window's pauses.
TEST_F(CliBoardTest, CommandsWriteWhatTheWindowWrites)
{
    const struct
    {
        const char* name;
        std::string arguments;
        std::function<void(RecordedBoard&)> window;
    } cases[] = {
        {"send", "send '" + file + "' --scene 2",
         [](RecordedBoard& r) { r.board.SendScene(r.scenario, 1, false); }},
        {"program", "program '" + file + "'",
         [](RecordedBoard& r) { r.board.Program(r.scenario); }},
        {"erase", "erase", [](RecordedBoard& r) { r.board.Erase(); }},
        {"reset", "reset", [](RecordedBoard& r) { r.board.Reset(); }},
    };
    for (const bool high : {false, true}) {
        recorded.setting.highSpeed = high;
        for (const auto& c : cases) {
            std::string windowBytes, windowPauses, toolBytes, toolPauses;
            RunInWindow([&] { c.window(recorded); }, windowBytes, windowPauses);
            const std::string speed = high ? " --baud 115200" : " --baud 9600";
            // Hex gives three characters a byte but the last.
            const Result result = RunOnPort(c.arguments + speed, toolBytes, toolPauses);
            EXPECT_EQ(0, result.exitCode) << c.name << "\n" << result.err;
            EXPECT_EQ(windowBytes, toolBytes) << c.name << (high ? " high" : "");
            EXPECT_EQ(windowPauses, toolPauses) << c.name << (high ? " high" : "");
        }
    }
}

// Program says where it is, one line a scene when standard error is no
// terminal, and the window's closing message.
TEST_F(CliBoardTest, ProgramReportsEachSceneAndTheEnd)
{
    std::string bytes, pauses;
    const Result result = RunOnPort("program '" + file + "'", bytes, pauses);
    EXPECT_EQ(0, result.exitCode);
    std::istringstream lines(result.err);
    std::vector<std::string> progress;
    for (std::string line; std::getline(lines, line);)
        progress.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ((std::vector<std::string>{"scene 1 of 2 \"Intro\"", "scene 2 of 2 \"Finale\"",
                                        "lumidrop-cli: Completed programming Lumidrops."}),
              progress)
        << result.err;
}

// The port and the speed come from the settings file unless given.
TEST_F(CliBoardTest, PortAndSpeedFromTheSettingsFile)
{
    const std::string config =
        Write("lumidrop.ini", "[Settings]\ncom=" + toolLine.SlaveName() + "\nbaud=1\n");
    ASSERT_EQ(0, system(("mkdir -p '" + dir + "/config/lumidrop' && cp '" + config + "' '" + dir +
                         "/config/lumidrop/'")
                            .c_str()));
    const std::string lineSpeed = "F6 02";
    const struct
    {
        std::string arguments;
        bool highSpeed;
    } cases[] = {
        {"reset", true},
        {"reset --baud 9600", false},
        {"reset --config '" +
             Write("slow.ini", "[Settings]\ncom=" + toolLine.SlaveName() + "\nbaud=0\n") + "'",
         false},
    };
    for (const auto& c : cases) {
        const std::size_t before = Settled(toolLine).size();
        const Result result = Run(c.arguments, environment);
        EXPECT_EQ(0, result.exitCode) << c.arguments << "\n" << result.err;
        const std::vector<unsigned char> all = Settled(toolLine);
        const std::string bytes = Hex(std::vector<unsigned char>(all.begin() + before, all.end()));
        EXPECT_EQ(c.highSpeed, bytes.find(lineSpeed) != std::string::npos)
            << c.arguments << ": " << bytes;
    }
}

// A baud in the settings that is neither 0 nor 1 is read as the window
// reads it; the tool says so and which speed the line runs at.
TEST_F(CliBoardTest, ASpeedTheSettingsDoNotNameIsToldAndReadAsTheWindowReadsIt)
{
    const struct
    {
        const char* baud;
        bool highSpeed;
        const char* runsAt;
    } cases[] = {
        {"115200", false, "9600"},
        {"1x", true, "115200"},
    };
    for (const auto& c : cases) {
        const std::string config =
            Write("odd.ini", "[Settings]\ncom=" + toolLine.SlaveName() + "\nbaud=" + c.baud + "\n");
        const std::size_t before = Settled(toolLine).size();
        const Result result = Run("reset --config '" + config + "'", environment);
        EXPECT_EQ(0, result.exitCode) << result.err;
        EXPECT_EQ("lumidrop-cli: warning: " + config + ":3: [Settings] baud: \"" + c.baud +
                      "\" is neither 0 (9600 baud) nor 1 (115200 baud): the line runs at " +
                      c.runsAt + " baud\n",
                  result.err.substr(0, result.err.find('\n') + 1));
        const std::vector<unsigned char> all = Settled(toolLine);
        const std::string bytes = Hex(std::vector<unsigned char>(all.begin() + before, all.end()));
        EXPECT_EQ(c.highSpeed, bytes.find("F6 02") != std::string::npos) << c.baud << ": " << bytes;
    }
    // Given on the command line, the speed is the one used, without a word.
    const std::string config =
        Write("odd.ini", "[Settings]\ncom=" + toolLine.SlaveName() + "\nbaud=115200\n");
    const Result given = Run("reset --baud 9600 --config '" + config + "'", environment);
    EXPECT_EQ(0, given.exitCode);
    EXPECT_EQ(std::string::npos, given.err.find("warning")) << given.err;
}

// Names that are no valid text in the locale's encoding (a Latin-1 byte
// under UTF-8) reach the files they name, byte for byte, as show files, as
// the settings file, and as the port itself (a link to the pseudo-terminal)
// given on the command line. (A value inside a settings file is text, read
// as the INI files' text is.)
TEST_F(CliBoardTest, NamesAsBytesReachTheirFiles)
{
    const std::string show = Write("caf\xe9.cfg", SHOW_FILE);
    const std::string port = dir + "/port \xe9";
    ASSERT_EQ(0, symlink(toolLine.SlaveName().c_str(), port.c_str()));
    const std::string config =
        Write("r\xe9glages.ini", "[Settings]\ncom=" + toolLine.SlaveName() + "\nbaud=0\n");
    const std::string latin1 = "LANG=C.UTF-8 LC_ALL=C.UTF-8 ";
    const struct
    {
        std::string arguments;
        std::string out;
        bool sends;
    } cases[] = {
        {"check '" + show + "'", "", false},
        {"show '" + show + "'", "Intro", false},
        {"send '" + show + "' --scene 2 --config '" + config + "'", "Sent scene 2 \"Finale\"",
         true},
        {"send '" + show + "' --scene 1 --port '" + port + "'", "Sent scene 1 \"Intro\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::size_t before = Settled(toolLine).size();
        const Result result = Run(c.arguments, latin1 + environment);
        EXPECT_EQ(0, result.exitCode) << result.err;
        EXPECT_NE(std::string::npos, result.out.find(c.out)) << result.out;
        EXPECT_EQ(c.sends, Settled(toolLine).size() > before);
    }
}

TEST_F(CliBoardTest, UnusablePortFileOrSceneExitsWithTwo)
{
    const std::string missingPort = dir + "/no-such-port";
    const struct
    {
        std::string arguments;
        std::string error; // a part of what standard error must say
    } cases[] = {
        {"reset --port '" + missingPort + "'",
         "Port: " + missingPort + " (No such file or directory)"},
        {"send '" + file + "' --scene 1 --port '" + missingPort + "'",
         "Port: " + missingPort + " (No such file or directory)"},
        {"program '" + file + "' --port '" + missingPort + "'", "Port: " + missingPort},
        {"erase --port '" + missingPort + "'", "Port: " + missingPort},
        {"reset", "no port"},
        {"reset --config '" + dir + "/none.ini'", dir + "/none.ini: cannot be read"},
        {"send '" + dir + "/none.cfg' --scene 1 --port x", dir + "/none.cfg: cannot be read"},
        {"send '" + file + "' --scene 3 --port x", "no scene 3"},
        {"run '" + file + "' --from 3 --port x", "no scene 3"},
        {"reset --port x --baud 4800", "4800"},
        {"send '" + file + "' --port x", "--scene"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments, environment);
        EXPECT_EQ(2, result.exitCode) << c.arguments << "\n" << result.err;
        EXPECT_NE(std::string::npos, result.err.find(c.error)) << c.arguments << "\n" << result.err;
    }
}

// bytes, send and run take a scene by its position or by its name; a name
// that is a number is taken as the position, and a name no scene has lists
// the scenes there are.
TEST_F(CliBoardTest, ScenesAreChosenByPositionOrByNameInBytesSendAndRun)
{
    const std::string named = Write("named.cfg",
                                    "[Scene1]\nname=3\nhold=0\nrange1=1:1; 1; 0\n"
                                    "[Scene2]\nname=Intro\nhold=0\nrange1=2:2; 2; 0\n"
                                    "[Scene3]\nname=Finale\nhold=0\nrange1=3:3; 3; 0\n");
    Scenario scenario;
    ASSERT_TRUE(ReadScenarioFile(named, scenario));
    const std::string finale = Hex(Flatten(SceneTransmission(scenario, scenario.scenes[2])));

    const Result byNumber = Run("bytes '" + named + "' --scene 3");
    ASSERT_EQ(0, byNumber.exitCode) << byNumber.err;
    EXPECT_NE(std::string::npos, byNumber.out.find("select board 3")) << byNumber.out;
    for (const char* name : {"finale", "Finale"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(byNumber.out, Run("bytes '" + named + "' --scene " + name).out);
        EXPECT_EQ(byNumber.out, Run("bytes '" + named + "' --scene-name " + name).out);
        std::string bytes, pauses;
        const Result sent = RunOnPort("send '" + named + "' --scene " + name, bytes, pauses);
        EXPECT_EQ(0, sent.exitCode) << sent.err;
        EXPECT_EQ("Sent scene 3 \"Finale\"\n", sent.out);
        EXPECT_NE(std::string::npos, bytes.find(finale)) << bytes;
    }

    RunningTool run({"run", named, "--from", "finale", "--port", toolLine.SlaveName()},
                    {"LUMIDROP_CLI_TIME_SCALE=100", "XDG_CONFIG_HOME=" + dir + "/config"});
    ASSERT_GE(run.WaitForLine("scene 3 \"Finale\" hold 0.0 s"), 0) << run.Text();
    EXPECT_EQ(0, run.Stop(SIGTERM)) << run.Text();
    EXPECT_EQ(std::string::npos, run.Text().find("scene 1 ")) << run.Text();

    const std::string list =
        "lumidrop-cli: no scene is named \"Chase\"\nThe scenes are:\n"
        "  1 \"3\"\n  2 \"Intro\"\n  3 \"Finale\"\n";
    for (const std::string& arguments :
         {"bytes '" + named + "' --scene Chase", "send '" + named + "' --scene Chase --port x",
          "run '" + named + "' --from Chase --port x"}) {
        SCOPED_TRACE(arguments);
        const Result unknown = Run(arguments, environment);
        EXPECT_EQ(2, unknown.exitCode);
        EXPECT_EQ(list, unknown.err);
        EXPECT_EQ("", unknown.out);
    }
}

// A port that stops taking bytes once Program is under way (a line nobody
// reads fills up) fails the operation: status 1, with the window's
// messages, not the 2 of a port that cannot be used at all.
TEST_F(CliBoardTest, PortThatStopsDuringProgramExitsWithOne)
{
    PseudoTerminal stuck(PseudoTerminal::Reading::Hold);
    ASSERT_TRUE(stuck.Ok());
    // More than the line holds: four scenes of 500 rows, each row a select,
    // a colour and a blink message of its own.
    std::string show;
    for (int scene = 1; scene <= 4; ++scene) {
        show += "[Scene" + std::to_string(scene) + "]\nname=Big\n";
        for (int row = 1; row <= 500; ++row) {
            const std::string id = std::to_string(2 * row);
            show += "range" + std::to_string(row) + "=" + id + ":" + id + "; " +
                    std::to_string(row % 200) + "; " + std::to_string(row % 14) + "\n";
        }
    }
    const std::string big = Write("big.cfg", show);
    const Result result =
        Run("program '" + big + "' --port '" + stuck.SlaveName() + "'", environment);
    EXPECT_EQ(1, result.exitCode) << result.err;
    EXPECT_NE(std::string::npos, result.err.find("Failed to transmit scene data")) << result.err;
}

// `ports` lists what the settings would offer on this machine, one a line.
TEST_F(CliTest, PortsListsThePortsOfTheSettings)
{
    const Result result = Run("ports");
    EXPECT_EQ(0, result.exitCode) << result.err;
    const PortScan scan = ScanPorts();
    std::string expected;
    for (const PortInfo& port : scan.ports)
        expected += port.name + (port.description.empty() ? "" : "  " + port.description) + "\n";
    EXPECT_EQ(expected, result.out.substr(0, expected.size()));
}

} // namespace
