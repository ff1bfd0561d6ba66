// lumidrop-cli run with remote control over OSC, driven by liblo's own
// oscsend and watched by its oscdump: each command's bytes on the line and
// its reply, refusals with the session's reasons, releases ignored, the
// state to a subscriber in order across a run's advance, senders outside the
// allow-list ignored, a bind to the network refused without a list, and a
// port in use said.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"
#include "remote/osc_peer.h"
#include "support/osc_tools.h"

#include <algorithm>
#include <thread>

namespace {

// Three scenes that hold until told otherwise, and one that moves on.
const char* const OSC_SHOW =
    "[Scene1]\nname=Intro\nfade=1\nhold=1\nrange1=1:10; 180; 0\n"
    "[Scene2]\nname=Finale\nfade=2\nhold=0\nrange1=3:3; 1; 0\n"
    "[Scene3]\nname=Encore\nfade=3\nhold=0\nrange1=20:30; 2; 1\n";

std::vector<unsigned char> WithoutKeepAlive(std::vector<unsigned char> bytes)
{
    bytes.erase(std::remove(bytes.begin(), bytes.end(), KEEP_ALIVE), bytes.end());
    return bytes;
}

class CliOscTest : public CliBoardTest
{
protected:
    void SetUp() override
    {
        CliBoardTest::SetUp();
        file = Write("osc.cfg", OSC_SHOW);
        ASSERT_TRUE(ReadScenarioFile(file, scenario));
        oscPort = FreeUdpPort();
        ASSERT_GT(oscPort, 0);
    }

    // The tool ten times faster than real time: the opening takes a tenth
    // of its time, and so does scene 1's hold of a second.
    std::unique_ptr<RunningTool> StartTool(std::vector<std::string> extra, const char* from = "3")
    {
        std::vector<std::string> arguments = {"run",    file, "--port", toolLine.SlaveName(),
                                              "--from", from, "--osc",  std::to_string(oscPort)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto tool = std::make_unique<RunningTool>(
            arguments, std::vector<std::string>{"LUMIDROP_CLI_TIME_SCALE=10",
                                                "XDG_CONFIG_HOME=" + dir + "/config"});
        return tool;
    }

    std::vector<unsigned char> SceneBytes(int position) const
    {
        return Flatten(SceneTransmission(scenario, scenario.scenes.at(position)));
    }

    // What the line carried since the last call, keep-alive bytes left out.
    std::vector<unsigned char> NewBytes()
    {
        const std::vector<unsigned char> all = Settled(toolLine);
        std::vector<unsigned char> fresh(all.begin() + static_cast<long>(seen), all.end());
        seen = all.size();
        return WithoutKeepAlive(fresh);
    }

    Scenario scenario;
    int oscPort = 0;
    std::size_t seen = 0;
};

TEST_F(CliOscTest, EachCommandPutsItsSceneOnTheLineAndIsAnswered)
{
    const auto tool = StartTool({});
    ASSERT_GE(tool->WaitForLine("remote control over OSC on 127.0.0.1:" + std::to_string(oscPort)),
              0)
        << tool->Text();
    ASSERT_GE(tool->WaitForLine("scene 3 \"Encore\""), 0) << tool->Text();
    NewBytes();
    OscPeer peer;
    ASSERT_TRUE(peer.Ok());
    using Message = std::vector<std::string>;
    const std::string noScene = "There is no scene 9: the show has scenes 1 to 3.";
    const struct
    {
        Message sent;
        // The reply as oscsend would make it; none for a release.
        Message reply;
        int scene; // the scene whose bytes go out, -1 for none
    } cases[] = {
        {{"/lumidrop/go", "i", "2"}, {"/lumidrop/reply/go", "s", "ok"}, 1},
        {{"/lumidrop/go/3"}, {"/lumidrop/reply/go", "s", "ok"}, 2},
        {{"/lumidrop/next"}, {"/lumidrop/reply/next", "s", "ok"}, 0},
        {{"/lumidrop/previous", "f", "1.0"}, {"/lumidrop/reply/previous", "s", "ok"}, 2},
        // A button's release does nothing and says nothing.
        {{"/lumidrop/next", "f", "0.0"}, {}, -1},
        {{"/lumidrop/go/2", "i", "0"}, {}, -1},
        {{"/lumidrop/go", "i", "9"}, {"/lumidrop/error", "ss", "/lumidrop/go", noScene}, -1},
        {{"/lumidrop/go", "s", "2"},
         {"/lumidrop/error", "ss", "/lumidrop/go",
          "/lumidrop/go takes a number (int32 or float32), not type 's'."},
         -1},
        {{"/lumidrop/program"},
         {"/lumidrop/error", "ss", "/lumidrop/program",
          "No such address: /lumidrop/program; the commands are run, stop, next, previous, go, "
          "pause, resume, input, autotransfer, subscribe, unsubscribe, state."},
         -1},
        {{"/lumidrop/pause"}, {"/lumidrop/reply/pause", "s", "ok"}, -1},
        {{"/lumidrop/resume", "i", "1"}, {"/lumidrop/reply/resume", "s", "ok"}, -1},
        // Input 2 goes to scene 2 unless the show says otherwise.
        {{"/lumidrop/input", "i", "2"}, {"/lumidrop/reply/input", "s", "ok"}, 1},
        {{"/lumidrop/stop"}, {"/lumidrop/reply/stop", "s", "ok"}, -1},
        {{"/lumidrop/pause"}, {"/lumidrop/error", "ss", "/lumidrop/pause", "No run is going."}, -1},
        // Without a run, go sends the scene and makes it active.
        {{"/lumidrop/go", "f", "3.0"}, {"/lumidrop/reply/go", "s", "ok"}, 2},
        {{"/lumidrop/run", "i", "2"}, {"/lumidrop/reply/run", "s", "ok"}, 1},
    };
    for (const auto& entry : cases) {
        const std::string label =
            entry.sent[0] + (entry.sent.size() > 2 ? " " + entry.sent[2] : "");
        ASSERT_TRUE(peer.Send(oscPort, OscsendBytes(entry.sent))) << label;
        if (entry.reply.empty()) {
            EXPECT_TRUE(peer.Quiet()) << label;
        } else {
            Packet reply;
            ASSERT_TRUE(peer.Receive(reply)) << label << "\n" << tool->Text();
            EXPECT_EQ(OscsendBytes(entry.reply), reply)
                << label << ": " << PacketTexts(reply).at(0);
        }
        const std::vector<unsigned char> expected =
            entry.scene < 0 ? std::vector<unsigned char>() : SceneBytes(entry.scene);
        EXPECT_EQ(Hex(expected), Hex(NewBytes())) << label;
    }
    // The run started after the stop says its first scene, though it is the
    // one said last before the stop (by input 2): Finale three times.
    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();
    const std::vector<std::string>& lines = tool->Lines();
    EXPECT_EQ(3, std::count_if(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                   return line.find(" scene 2 \"Finale\"") != std::string::npos;
                               }))
        << tool->Text();
}

TEST_F(CliOscTest, ASubscriberGetsTheWholeStateThenEachChangeInOrder)
{
    Oscdump dump;
    ASSERT_TRUE(dump.Ok());
    const auto tool = StartTool({});
    ASSERT_GE(tool->WaitForLine("scene 3 \"Encore\""), 0) << tool->Text();
    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/subscribe", "i", std::to_string(dump.Port())}));

    // One bundle: every message has the bundle's time.
    std::vector<std::string> whole;
    std::string time;
    for (int message = 0; message < 7; ++message) {
        const std::string line = dump.NextLine();
        ASSERT_FALSE(line.empty()) << message;
        const std::string lineTime = line.substr(0, line.find(' '));
        if (message == 0)
            time = lineTime;
        EXPECT_EQ(time, lineTime) << line;
        whole.push_back(line.substr(line.find(' ') + 1));
    }
    const std::string port = toolLine.SlaveName();
    EXPECT_EQ((std::vector<std::string>{"/lumidrop/state/show sii \"osc.cfg\" 3 0",
                                        "/lumidrop/state/scene is 3 \"Encore\"",
                                        "/lumidrop/state/running i 1", "/lumidrop/state/paused i 0",
                                        "/lumidrop/state/remaining f -1.000000",
                                        "/lumidrop/state/autotransfer i 0",
                                        "/lumidrop/state/link ss \"open\" \"" + port + "\""}),
              whole);

    // Scene 1 with its full hold of a second, then on to scene 2, which
    // holds.
    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/go", "i", "1"}));
    std::vector<std::string> changes;
    for (std::string line; (line = dump.NextMessage()) != "";) {
        changes.push_back(line);
        if (line == "/lumidrop/state/remaining f -1.000000" && changes.size() > 2)
            break;
    }
    // The countdown in the status bar's half-second steps: 0.5 from the
    // first tick of the hold.
    EXPECT_EQ((std::vector<std::string>{"/lumidrop/state/scene is 1 \"Intro\"",
                                        "/lumidrop/state/remaining f 0.500000",
                                        "/lumidrop/state/scene is 2 \"Finale\"",
                                        "/lumidrop/state/remaining f -1.000000"}),
              changes);

    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/unsubscribe", "i", std::to_string(dump.Port())}));
    // The state once, asked for: it comes, and then nothing more.
    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/state", "i", std::to_string(dump.Port())}));
    EXPECT_EQ("/lumidrop/state/show sii \"osc.cfg\" 3 0", dump.NextMessage());
    for (int message = 1; message < 7; ++message)
        EXPECT_FALSE(dump.NextMessage().empty());
    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/pause"}));
    EXPECT_EQ("", dump.NextMessage(std::chrono::milliseconds(300)));
    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();
}

// 127.0.0.2 is this computer too, but the list names 127.0.0.1 alone.
TEST_F(CliOscTest, SendersOutsideTheAllowListAreIgnored)
{
    const auto tool = StartTool({"--osc-allow", "127.0.0.1"});
    ASSERT_GE(tool->WaitForLine("scene 3 \"Encore\""), 0) << tool->Text();
    NewBytes();
    OscPeer foreign("127.0.0.2");
    ASSERT_TRUE(foreign.Ok());
    ASSERT_TRUE(foreign.Send(oscPort, OscsendBytes({"/lumidrop/go", "i", "1"})));
    EXPECT_TRUE(foreign.Quiet());
    EXPECT_EQ("", Hex(NewBytes()));
    OscPeer named("127.0.0.1");
    ASSERT_TRUE(named.Send(oscPort, OscsendBytes({"/lumidrop/go", "i", "2"})));
    EXPECT_EQ(std::vector<std::string>{"/lumidrop/reply/go s \"ok\""}, named.Next());
    EXPECT_EQ(Hex(SceneBytes(1)), Hex(NewBytes()));
    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();
}

TEST_F(CliOscTest, ABindToTheNetworkWithoutAnAllowListIsRefusedAtStart)
{
    const Result refused = Run("run '" + file + "' --port '" + toolLine.SlaveName() + "' --osc " +
                                   std::to_string(oscPort) + " --osc-bind 0.0.0.0",
                               environment);
    EXPECT_EQ(2, refused.exitCode);
    EXPECT_NE(std::string::npos,
              refused.err.find("lumidrop-cli: OSC on 0.0.0.0 would let any computer on the "
                               "network drive the show"))
        << refused.err;
    EXPECT_EQ("", Hex(NewBytes()));

    // The settings file's own are checked the same way.
    Write("config/lumidrop/lumidrop.ini", "");
    mkdir((dir + "/config").c_str(), 0700);
    mkdir((dir + "/config/lumidrop").c_str(), 0700);
    Write("config/lumidrop/lumidrop.ini",
          "[Remote]\nosc_port=" + std::to_string(oscPort) + "\nosc_bind=::\n");
    const Result fromSettings =
        Run("run '" + file + "' --port '" + toolLine.SlaveName() + "'", environment);
    EXPECT_EQ(2, fromSettings.exitCode);
    EXPECT_NE(std::string::npos, fromSettings.err.find("OSC on :: would let any computer"))
        << fromSettings.err;
}

TEST_F(CliOscTest, APortInUseIsSaidAndTheShowRunsWithoutOsc)
{
    OscPeer holder;
    ASSERT_TRUE(holder.Ok());
    oscPort = holder.Port();
    const auto tool = StartTool({});
    EXPECT_GE(tool->WaitForLine("The OSC port " + std::to_string(oscPort) +
                                " on 127.0.0.1 is in use by another program: choose another "
                                "port. Remote control over OSC is off; the show runs without "
                                "it."),
              0)
        << tool->Text();
    EXPECT_GE(tool->WaitForLine("scene 3 \"Encore\""), 0) << tool->Text();
    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();
}

} // namespace
