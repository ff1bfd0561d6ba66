// lumidrop-cli's schedules: `schedule check` and `schedule next` at a time
// faketime sets, and `run --schedule` under faketime on a pseudo-terminal,
// the clock started where it matters and sped up, the bytes read from the
// line.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"
#include "support/mosquitto_broker.h"
#include "support/osc_tools.h"

#include <csignal>
#include <thread>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// faketime's program forks and waits for the tool, so that a signal for the
// tool would reach it instead: its library is preloaded into the tool
// itself, as the program does it.
const char* const FAKETIME = "/usr/bin/faketime";
const char* const FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

const char* const IDLE_SHOW = "[Scene1]\nname=Night\nhold=0\nrange1=1:4; 0; 0\n";
const char* const WINDOW_SHOW =
    "[Scene1]\nname=Open\nhold=0\nrange1=1:4; 180; 0\n"
    "[Scene2]\nname=Sale\nhold=0\nrange1=1:4; 30; 2\n";
const char* const SPRING_SHOW = "[Scene1]\nname=Spring\nhold=0\nrange1=5:8; 35; 0\n";

class CliScheduleTest : public CliBoardTest
{
protected:
    void SetUp() override
    {
        CliBoardTest::SetUp();
        ASSERT_EQ(0, access(FAKETIME, X_OK)) << "faketime is missing (scripts/install-deps)";
        ASSERT_EQ(0, access(FAKETIME_LIBRARY, R_OK)) << "libfaketime is missing";
        Write("idle.cfg", IDLE_SHOW);
        Write("window.cfg", WINDOW_SHOW);
        Write("spring.cfg", SPRING_SHOW);
    }

    // The tool at a frozen local time of Berlin.
    Result RunAt(const std::string& time, const std::string& arguments)
    {
        return Run(arguments, "TZ=Europe/Berlin " + std::string(FAKETIME) + " '" + time + "' ");
    }

    // `run --schedule` from a local time of Berlin on, ten times as fast.
    std::unique_ptr<RunningTool> RunScheduleFrom(const std::string& time,
                                                 const std::string& schedule,
                                                 std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments = {"run", "--schedule", schedule, "--port",
                                              toolLine.SlaveName()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return std::make_unique<RunningTool>(
            arguments,
            std::vector<std::string>{"TZ=Europe/Berlin", "XDG_CONFIG_HOME=" + dir + "/config",
                                     std::string("LD_PRELOAD=") + FAKETIME_LIBRARY,
                                     "FAKETIME=@" + time + " x10"});
    }

    std::vector<unsigned char> FirstSceneBytes(const char* show, int scene = 0)
    {
        Scenario scenario;
        EXPECT_TRUE(ReadScenarioText(show, scenario));
        return Flatten(SceneTransmission(scenario, scenario.scenes.at(scene)));
    }
};

const char* const SHOP_SCHEDULE =
    "; A shop window in Berlin\n"
    "[Place]\nlatitude=52.52\nlongitude=13.405\n"
    "[Entry1]\ndays=Mon-Sat\nstart=sunset\nend=23:00\nshow=window.cfg\n"
    "[Entry2]\ndays=2027-12-24\nstart=14:00\nend=18:00\nshow=window.cfg\nscene=2\n"
    "[Idle]\nshow=idle.cfg\n";

TEST_F(CliScheduleTest, NextListsTheComingStartsAndEndsAtLocalTimes)
{
    const std::string schedule = Write("schedule.ini", SHOP_SCHEDULE);
    const Result result = RunAt("2027-12-24 12:00:00", "schedule next '" + schedule + "' --days 2");
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ("", result.err);
    const std::string expected =
        "Times in Europe/Berlin; the sun at 52.520 N, 13.405 E\n"
        "Now: idle, idle.cfg from scene 1\n"
        "Fri 2027-12-24 14:00 CET  Entry2 starts: window.cfg from scene 2\n"
        // Entry1 starts underneath at sunset and takes over at 18:00.
        "Fri 2027-12-24 18:00 CET  Entry2 ends: Entry1 again, window.cfg from scene 1\n"
        "Fri 2027-12-24 23:00 CET  Entry1 ends: idle, idle.cfg from scene 1\n"
        "Sat 2027-12-25 15:5";
    EXPECT_EQ(expected, result.out.substr(0, expected.size())) << result.out;
    EXPECT_NE(
        std::string::npos,
        result.out.find(" CET  Entry1 starts: window.cfg from scene 1 (sunset)\n"
                        "Sat 2027-12-25 23:00 CET  Entry1 ends: idle, idle.cfg from scene 1\n"))
        << result.out;

    // A schedule it cannot follow: its problems, and 2.
    const std::string broken = Write("broken.ini", "[Entry1]\ndays=Moon\n");
    const Result refused = RunAt("2027-12-24 12:00:00", "schedule next '" + broken + "'");
    EXPECT_EQ(2, refused.exitCode);
    EXPECT_NE(std::string::npos,
              refused.err.find(broken + ":2: [Entry1] days: 'Moon' names no days"))
        << refused.err;
    EXPECT_NE(std::string::npos, refused.err.find(broken + ": the schedule cannot be used"))
        << refused.err;
}

TEST_F(CliScheduleTest, CheckListsEveryProblemByLineWithTheExitCodesOfCheck)
{
    const std::string clean = Write("clean.ini", SHOP_SCHEDULE);
    Result result = RunAt("2027-12-24 12:00:00", "schedule check '" + clean + "'");
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    EXPECT_EQ("", result.out);

    const std::string wrong = Write("wrong.ini",
                                    "[Place]\nlatitude=69.65\nlongitude=18.96\n"
                                    "[Entry1]\ndays=daily\nstart=sunset\nend=23:30\nshow=gone.cfg\n"
                                    "[Entry2]\ndays=Sun\nstart=9:00\nend=8:00x\nshow=idle.cfg\n");
    result = RunAt("2027-05-01 12:00:00", "schedule check '" + wrong + "' '" + clean + "'");
    EXPECT_EQ(1, result.exitCode) << result.err;
    // Polar summer says so rather than running at a made-up time.
    EXPECT_NE(std::string::npos,
              result.out.find(wrong + ":4: [Entry1]: does not run from 2027-05-1"))
        << result.out;
    EXPECT_NE(std::string::npos, result.out.find(": the sun stays up all day\n")) << result.out;
    EXPECT_NE(std::string::npos,
              result.out.find(wrong + ":4: [Entry1] show: gone.cfg cannot be read: No such file"))
        << result.out;
    EXPECT_NE(std::string::npos,
              result.out.find(wrong + ":12: [Entry2] end: '8:00x' is no time: give one such as "
                                      "18:30 or 24:00"))
        << result.out;

    result = RunAt("2027-05-01 12:00:00",
                   "schedule check '" + clean + "' '" + dir + "/none.ini' '" + wrong + "'");
    EXPECT_EQ(2, result.exitCode);
    EXPECT_NE(std::string::npos,
              result.out.find(dir + "/none.ini: cannot be read: No such file or directory\n"))
        << result.out;
}

// The clocks go forward at 02:00: an entry at 02:30 comes at 03:00, the first
// valid time, and the show goes out then, after the idle one.
TEST_F(CliScheduleTest, RunStartsTheRightShowAtTheRightMinuteOnTheSpringDay)
{
    const std::string schedule = Write("schedule.ini",
                                       "[Entry1]\ndays=2027-03-28\nstart=02:30\nend=04:00\n"
                                       "show=spring.cfg\n[Idle]\nshow=idle.cfg\n");
    const auto tool = RunScheduleFrom("2027-03-28 01:59:50", schedule);
    ASSERT_TRUE(tool->Started());
    const int idle = tool->WaitForLine("idle is on now: idle.cfg from scene 1");
    ASSERT_GE(idle, 0) << tool->Text();
    EXPECT_EQ("01:59:5", tool->Lines()[idle].substr(0, 7));
    const int idleScene = tool->WaitForLine("scene 1 \"Night\" hold 0.0 s (Idle)", idle);
    ASSERT_GE(idleScene, 0) << tool->Text();
    const int starts = tool->WaitForLine("Entry1 starts: spring.cfg from scene 1", idleScene);
    ASSERT_GT(starts, idleScene) << tool->Text();
    EXPECT_EQ("03:00:0", tool->Lines()[starts].substr(0, 7)) << tool->Text();
    const int scene = tool->WaitForLine("scene 1 \"Spring\" hold 0.0 s (Entry1)", starts);
    ASSERT_GT(scene, starts) << tool->Text();
    EXPECT_EQ("03:00:0", tool->Lines()[scene].substr(0, 7)) << tool->Text();
    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();

    const std::vector<unsigned char> line = Settled(toolLine);
    const std::size_t night = Find(line, FirstSceneBytes(IDLE_SHOW));
    ASSERT_NE(std::string::npos, night) << Hex(line);
    const std::size_t spring = Find(line, FirstSceneBytes(SPRING_SHOW), night);
    EXPECT_NE(std::string::npos, spring) << Hex(line);
    // Each went out once: no scene twice for one start.
    EXPECT_EQ(std::string::npos, Find(line, FirstSceneBytes(IDLE_SHOW), night + 1)) << Hex(line);
}

// After a reboot in the middle of an entry the entry's show runs at once
// from its scene; a changed schedule that cannot be used is not taken, one
// that can is, and what it runs now goes out.
TEST_F(CliScheduleTest, RunStartsTheEntryOfNowAndReadsAChangedScheduleAgain)
{
    const std::string schedule = Write(
        "schedule.ini", "[Entry1]\ndays=Fri\nstart=18:00\nend=23:00\nshow=window.cfg\nscene=2\n");
    const auto tool = RunScheduleFrom("2027-12-24 20:15:00", schedule);
    ASSERT_TRUE(tool->Started());
    const int now = tool->WaitForLine("Entry1 is on now: window.cfg from scene 2");
    ASSERT_GE(now, 0) << tool->Text();
    ASSERT_GT(tool->WaitForLine("scene 2 \"Sale\" hold 0.0 s (Entry1)", now), now) << tool->Text();

    Write("schedule.ini", "[Entry1]\ndays=Fryday\n");
    const int refused = tool->WaitForLine("cannot be used; the schedule stays as it was", now);
    ASSERT_GT(refused, now) << tool->Text();
    EXPECT_NE(std::string::npos, tool->Text().find(schedule + ":2: [Entry1] days: 'Fryday'"))
        << tool->Text();

    Write("schedule.ini",
          "[Entry1]\ndays=Fri\nstart=18:00\nend=23:00\nshow=spring.cfg\n[Idle]\noff=1\n");
    const int again = tool->WaitForLine(schedule + ": read again", refused);
    ASSERT_GT(again, refused) << tool->Text();
    const int changed = tool->WaitForLine("Entry1 changed: spring.cfg from scene 1", again);
    ASSERT_GT(changed, again) << tool->Text();
    ASSERT_GT(tool->WaitForLine("scene 1 \"Spring\" hold 0.0 s (Entry1)", changed), changed)
        << tool->Text();
    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();

    const std::vector<unsigned char> line = Settled(toolLine);
    const std::size_t sale = Find(line, FirstSceneBytes(WINDOW_SHOW, 1));
    ASSERT_NE(std::string::npos, sale) << Hex(line);
    EXPECT_NE(std::string::npos, Find(line, FirstSceneBytes(SPRING_SHOW), sale)) << Hex(line);
}

// A show's scene gone from its file read again stops the run, as for one
// show, but the schedule goes on: its entry waits for the scene.
TEST_F(CliScheduleTest, RunGoesOnWhenTheEntrysSceneIsGoneFromItsShow)
{
    const std::string schedule = Write(
        "schedule.ini", "[Entry1]\ndays=Fri\nstart=18:00\nend=23:00\nshow=window.cfg\nscene=2\n");
    const auto tool = RunScheduleFrom("2027-12-24 20:15:00", schedule);
    ASSERT_TRUE(tool->Started());
    const int sale = tool->WaitForLine("scene 2 \"Sale\" hold 0.0 s (Entry1)");
    ASSERT_GE(sale, 0) << tool->Text();
    Write("window.cfg", IDLE_SHOW);
    const int gone = tool->WaitForLine(
        "scene 2 is gone from the file read again; the run stopped, and the schedule's entry "
        "starts again",
        sale);
    ASSERT_GT(gone, sale) << tool->Text();
    ASSERT_GT(tool->WaitForLine("Entry1: window.cfg has no scene 2; tried again in a minute", gone),
              gone)
        << tool->Text();
    EXPECT_EQ(std::string::npos, tool->Text().find("waiting for the port")) << tool->Text();
    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();
}

// The next message of `dump` that begins with `start`; empty when none
// comes in time.
std::string NextMessageOf(Oscdump& dump, const std::string& start)
{
    for (std::string message; !(message = dump.NextMessage()).empty();) {
        if (message.compare(0, start.size(), start) == 0)
            return message;
    }
    return {};
}

// A remote control sees the entry of now and the next one with its start,
// and its command holds until the next entry starts, which runs its show.
TEST_F(CliScheduleTest, RemoteControlSeesTheEntriesAndItsCommandHoldsUntilTheNext)
{
    const std::string schedule =
        Write("schedule.ini",
              "[Entry1]\ndays=Fri\nstart=17:00\nend=18:00\nshow=window.cfg\n"
              "[Entry2]\ndays=Fri\nstart=18:00\nend=23:00\nshow=spring.cfg\n");
    const int oscPort = FreeUdpPort();
    ASSERT_GT(oscPort, 0);
    Oscdump dump;
    ASSERT_TRUE(dump.Ok());
    const auto tool =
        RunScheduleFrom("2027-12-24 17:59:20", schedule, {"--osc", std::to_string(oscPort)});
    const int open = tool->WaitForLine("scene 1 \"Open\" hold 0.0 s (Entry1)");
    ASSERT_GE(open, 0) << tool->Text();
    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/subscribe", "i", std::to_string(dump.Port())}));
    // 18:00 in Berlin in December is 17:00 UTC.
    EXPECT_EQ("/lumidrop/state/schedule sss \"Entry1\" \"Entry2\" \"2027-12-24T17:00:00Z\"",
              NextMessageOf(dump, "/lumidrop/state/schedule"));

    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/go", "i", "2"}));
    const int sale = tool->WaitForLine("scene 2 \"Sale\" hold 0.0 s (Entry1)", open);
    ASSERT_GT(sale, open) << tool->Text();
    const int starts = tool->WaitForLine("Entry2 starts", sale);
    ASSERT_GT(starts, sale) << tool->Text();
    EXPECT_EQ("18:00:0", tool->Lines()[starts].substr(0, 7)) << tool->Text();
    ASSERT_GT(tool->WaitForLine("scene 1 \"Spring\" hold 0.0 s (Entry2)", starts), starts)
        << tool->Text();
    EXPECT_EQ("/lumidrop/state/schedule sss \"Entry2\" \"Idle\" \"2027-12-24T22:00:00Z\"",
              NextMessageOf(dump, "/lumidrop/state/schedule"));
    // Nothing put scene 1 back while the command held.
    for (int at = sale; at < starts; ++at)
        EXPECT_EQ(std::string::npos, tool->Lines()[at].find(" scene 1 ")) << tool->Text();
    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();

    const std::vector<unsigned char> line = Settled(toolLine);
    const std::size_t sent = Find(line, FirstSceneBytes(WINDOW_SHOW, 1));
    ASSERT_NE(std::string::npos, sent) << Hex(line);
    EXPECT_NE(std::string::npos, Find(line, FirstSceneBytes(SPRING_SHOW), sent)) << Hex(line);
}

// The schedule's player on a broker: the state it retains names the
// entries as the HTTP API's does, a command to it reaches the line, and it
// goes offline with the run.
TEST_F(CliScheduleTest, AnMqttPlayerPublishesTheEntriesAndTakesCommands)
{
    const std::string schedule =
        Write("schedule.ini",
              "[Entry1]\ndays=Fri\nstart=17:00\nend=18:00\nshow=window.cfg\n"
              "[Entry2]\ndays=Fri\nstart=18:00\nend=23:00\nshow=spring.cfg\n");
    MosquittoBroker broker(dir, {"shop"});
    ASSERT_TRUE(broker.Start()) << broker.Log();
    const std::string credentials =
        Write("shop.credentials", "shop\n" + MosquittoBroker::PasswordOf("shop") + "\n");
    chmod(credentials.c_str(), 0600);
    const std::string settings =
        Write("shop.ini", "[Remote]\nmqtt_credentials=" + credentials + "\nmqtt_groups=windows\n");
    // Every state the player publishes from now on, the retained one first.
    const auto states = broker.Subscribe({"lumidrop/shop/state"});
    const auto tool =
        RunScheduleFrom("2027-12-24 17:59:20", schedule,
                        {"--config", settings, "--mqtt", broker.Url(), "--name", "shop"});
    ASSERT_GE(tool->WaitForLine("MQTT: connected to " + broker.Url() + " as shop"), 0)
        << tool->Text();
    const int open = tool->WaitForLine("scene 1 \"Open\" hold 0.0 s (Entry1)");
    ASSERT_GE(open, 0) << tool->Text();
    // 18:00 in Berlin in December is 17:00 UTC.
    EXPECT_GE(states->WaitForLine(R"("schedule":{"current":"Entry1","next":"Entry2",)"
                                  R"("nextAt":"2027-12-24T17:00:00Z"})"),
              0)
        << states->Text();

    ASSERT_TRUE(broker.Publish("lumidrop/group/windows/cmd/go", "{\"scene\": 2}"));
    ASSERT_GT(tool->WaitForLine("scene 2 \"Sale\" hold 0.0 s (Entry1)", open), open)
        << tool->Text();
    ASSERT_GE(tool->WaitForLine("scene 1 \"Spring\" hold 0.0 s (Entry2)", open), 0) << tool->Text();
    const int next = states->WaitForLine(R"("schedule":{"current":"Entry2","next":"Idle",)"
                                         R"("nextAt":"2027-12-24T22:00:00Z"})");
    ASSERT_GE(next, 0) << states->Text();
    // The entry changes first, then its show is loaded and runs.
    const int running =
        states->WaitForLine(R"({"show":{"name":"spring.cfg","modified":false})", next);
    ASSERT_GE(running, next) << states->Text();
    const std::string& published = states->Lines()[running];
    const nlohmann::json state =
        nlohmann::json::parse(published.substr(published.find(' ') + 1), nullptr, false);
    EXPECT_EQ("Entry2", state["schedule"]["current"]) << published;
    EXPECT_EQ(std::string::npos, published.find("schedule.ini")) << published;

    EXPECT_EQ(0, tool->Stop(SIGTERM)) << tool->Text();
    EXPECT_EQ("offline", broker.Retained("lumidrop/shop/status"));
    const std::vector<unsigned char> line = Settled(toolLine);
    const std::size_t sale = Find(line, FirstSceneBytes(WINDOW_SHOW, 1));
    ASSERT_NE(std::string::npos, sale) << Hex(line);
    EXPECT_NE(std::string::npos, Find(line, FirstSceneBytes(SPRING_SHOW), sale)) << Hex(line);
}

TEST_F(CliScheduleTest, RunRefusesAScheduleItCannotFollow)
{
    const std::string broken = Write("broken.ini", "[Entry1]\ndays=daily\nstart=sunset\n");
    const Result result =
        Run("run --schedule '" + broken + "' --port '" + toolLine.SlaveName() + "'", environment);
    EXPECT_EQ(2, result.exitCode);
    EXPECT_NE(std::string::npos, result.err.find(broken + ": the schedule cannot be used"))
        << result.err;
    const Result both = Run("run '" + file + "' --schedule '" + broken + "'", environment);
    EXPECT_EQ(2, both.exitCode);
    const Result neither = Run("run", environment);
    EXPECT_EQ(2, neither.exitCode);
    EXPECT_NE(std::string::npos, neither.err.find("run needs a FILE or --schedule FILE"))
        << neither.err;
}

} // namespace
