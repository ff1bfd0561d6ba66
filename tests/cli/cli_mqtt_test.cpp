// lumidrop-cli run as players on a real broker (Debian's mosquitto, with a
// password file and an ACL), cued and watched through mosquitto_pub and
// mosquitto_sub: all, a group and a name each reach whom they name; the
// state is retained and a killed player is seen offline; a broker that goes
// and comes back leaves the show running and gets the whole state again; a
// wrong password is said once and tried again; a command "at" a time acts
// on both lines together.
#include "cli/cli_board_fixture.h"
#include "cli/running_tool.h"
#include "remote/utc_time.h"
#include "support/mosquitto_broker.h"
#include "support/osc_tools.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Scenes that hold until told otherwise, but the last, which moves on.
const char* const MQTT_SHOW =
    "[Scene1]\nname=Intro\nfade=1\nhold=0\nrange1=1:10; 180; 0\n"
    "[Scene2]\nname=Finale\nfade=2\nhold=0\nrange1=3:3; 1; 0\n"
    "[Scene3]\nname=Encore\nfade=3\nhold=0\nrange1=20:30; 2; 1\n";

// A pseudo-terminal whose bytes are kept with the time each arrived.
class TimedLine
{
public:
    TimedLine() : line(PseudoTerminal::Reading::Hold)
    {
        reader = std::thread([this] { Read(); });
    }

    ~TimedLine()
    {
        stop = true;
        reader.join();
    }

    const std::string& Name() const { return line.SlaveName(); }
    bool Ok() const { return line.Ok(); }

    // Waits (bounded) until `part` arrived at or after `from`; where it
    // starts, or npos. `arrived` gets the time its first byte came.
    std::size_t WaitFor(const std::vector<unsigned char>& part, std::size_t from = 0,
                        SteadyClock::time_point* arrived = nullptr,
                        std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        std::unique_lock<std::mutex> lock(mutex);
        std::size_t at = std::string::npos;
        changed.wait_for(lock, limit, [&] {
            at = Find(bytes, part, from);
            return at != std::string::npos;
        });
        if (at != std::string::npos && arrived)
            *arrived = times[at];
        return at;
    }

    std::vector<unsigned char> Bytes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes;
    }

private:
    void Read()
    {
        unsigned char buffer[4096];
        while (!stop) {
            pollfd ready = {line.MasterFd(), POLLIN, 0};
            if (poll(&ready, 1, 50) != 1)
                continue;
            const ssize_t n = read(line.MasterFd(), buffer, sizeof buffer);
            if (n <= 0) {
                // The tool closed the port; it may open it again.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            const SteadyClock::time_point now = SteadyClock::now();
            std::lock_guard<std::mutex> lock(mutex);
            bytes.insert(bytes.end(), buffer, buffer + n);
            times.insert(times.end(), static_cast<std::size_t>(n), now);
            changed.notify_all();
        }
    }

    PseudoTerminal line;
    std::thread reader;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<unsigned char> bytes;
    std::vector<SteadyClock::time_point> times;
};

class CliMqttTest : public CliTest
{
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        show = Write("mqtt.cfg", MQTT_SHOW);
        ASSERT_TRUE(ReadScenarioFile(show, scenario));
        broker = std::make_unique<MosquittoBroker>(dir, std::vector<std::string>{"left", "right"});
        ASSERT_TRUE(broker->Start()) << broker->Log();
    }

    std::vector<unsigned char> SceneBytes(int position) const
    {
        return Flatten(SceneTransmission(scenario, scenario.scenes.at(position)));
    }

    // The player's credentials, mode 0600 unless told.
    std::string Credentials(const std::string& user, const std::string& password,
                            mode_t mode = 0600)
    {
        const std::string path = Write(user + ".credentials", user + "\n" + password + "\n");
        chmod(path.c_str(), mode);
        return path;
    }

    // A player of its own settings file: the broker, the credentials and
    // the groups from there, the name from the command line; `options`: the
    // broker and the groups from the command line instead.
    std::unique_ptr<RunningTool> StartPlayer(const std::string& name, const std::string& group,
                                             TimedLine& line, const std::string& password = "",
                                             const std::string& ca = "", bool options = false)
    {
        const std::string credentials =
            Credentials(name, password.empty() ? MosquittoBroker::PasswordOf(name) : password);
        const std::string settings =
            Write(name + ".ini", options ? "[Remote]\nmqtt_credentials=" + credentials + "\n"
                                         : "[Remote]\nmqtt_url=" + broker->Url() +
                                               "\nmqtt_credentials=" + credentials +
                                               "\nmqtt_groups=" + group + "\nmqtt_ca=" + ca + "\n");
        std::vector<std::string> arguments = {"run",      show,     "--port", line.Name(),
                                              "--config", settings, "--name", name};
        if (options) {
            arguments.insert(arguments.end(), {"--mqtt", broker->Url()});
            std::size_t start = 0;
            for (std::size_t end; (end = group.find(", ", start)) != std::string::npos;
                 start = end + 2)
                arguments.insert(arguments.end(), {"--group", group.substr(start, end - start)});
            arguments.insert(arguments.end(), {"--group", group.substr(start)});
        }
        return std::make_unique<RunningTool>(
            arguments, std::vector<std::string>{"XDG_CONFIG_HOME=" + dir + "/config"});
    }

    // Starts a player and waits until it is online and its scene 1 is out.
    std::unique_ptr<RunningTool> StartOnline(const std::string& name, const std::string& group,
                                             TimedLine& line, bool options = false)
    {
        auto player = StartPlayer(name, group, line, "", "", options);
        EXPECT_GE(player->WaitForLine("MQTT: connected to " + broker->Url() + " as " + name), 0)
            << player->Text();
        EXPECT_NE(std::string::npos, line.WaitFor(SceneBytes(0))) << player->Text();
        return player;
    }

    std::string show;
    Scenario scenario;
    std::unique_ptr<MosquittoBroker> broker;
};

nlohmann::json Payload(const std::string& line)
{
    // "topic payload", as mosquitto_sub -v prints it.
    const std::size_t space = line.find(' ');
    return nlohmann::json::parse(line.substr(space + 1), nullptr, false);
}

// all reaches both, a group only its own, a name only its player; each
// reply carries the request's id; an id seen again acts once; a payload that
// cannot be used gets its reason.
TEST_F(CliMqttTest, AllGroupAndNameReachWhomTheyNameAndEachRequestIsAnswered)
{
    TimedLine left, right;
    ASSERT_TRUE(left.Ok() && right.Ok());
    const auto leftPlayer = StartOnline("left", "front", left);
    // Its broker and groups from --mqtt and --group.
    const auto rightPlayer = StartOnline("right", "back, side", right, true);
    const auto replies = broker->Subscribe({"lumidrop/+/reply"});
    // The subscription is in place once a reply to a probe comes.
    std::size_t seen = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        ASSERT_TRUE(broker->Publish("lumidrop/left/cmd/probe", "{\"id\": \"probe\"}"));
        if (replies->WaitForLine("\"probe\"", 0, std::chrono::milliseconds(200)) >= 0)
            break;
    }
    seen = replies->Lines().size();

    ASSERT_TRUE(broker->Publish("lumidrop/all/cmd/go", "{\"scene\": 2, \"id\": \"all-2\"}"));
    const std::size_t leftAt = left.WaitFor(SceneBytes(1));
    const std::size_t rightAt = right.WaitFor(SceneBytes(1));
    ASSERT_NE(std::string::npos, leftAt) << leftPlayer->Text();
    ASSERT_NE(std::string::npos, rightAt) << rightPlayer->Text();
    for (const std::string name : {"left", "right"}) {
        const int reply = replies->WaitForLine("lumidrop/" + name + "/reply", seen);
        ASSERT_GE(reply, 0) << replies->Text();
        EXPECT_EQ((nlohmann::json{{"id", "all-2"}, {"command", "go"}, {"ok", true}}),
                  Payload(replies->Lines()[reply]));
    }

    // Only the side group: right moves, left stays; a command to left alone
    // after it shows that left had its turn.
    ASSERT_TRUE(broker->Publish("lumidrop/group/side/cmd/go", "{\"scene\": 3, \"id\": 7}"));
    ASSERT_NE(std::string::npos, right.WaitFor(SceneBytes(2), rightAt)) << rightPlayer->Text();
    ASSERT_TRUE(broker->Publish("lumidrop/left/cmd/go", "{\"scene\": 1, \"id\": 8}"));
    ASSERT_NE(std::string::npos, left.WaitFor(SceneBytes(0), leftAt)) << leftPlayer->Text();
    EXPECT_EQ(std::string::npos, Find(left.Bytes(), SceneBytes(2))) << leftPlayer->Text();
    EXPECT_EQ(std::string::npos, Find(right.Bytes(), SceneBytes(0), rightAt))
        << rightPlayer->Text();

    // The same id twice: the second does nothing but say so.
    const std::size_t before = left.Bytes().size();
    ASSERT_TRUE(broker->Publish("lumidrop/left/cmd/go", "{\"scene\": 3, \"id\": \"once\"}"));
    ASSERT_TRUE(broker->Publish("lumidrop/left/cmd/go", "{\"scene\": 3, \"id\": \"once\"}"));
    const int duplicate = replies->WaitForLine("\"duplicate\"", seen);
    ASSERT_GE(duplicate, 0) << replies->Text();
    EXPECT_EQ("once", Payload(replies->Lines()[duplicate])["id"]);
    const std::size_t encore = left.WaitFor(SceneBytes(2), before);
    ASSERT_NE(std::string::npos, encore);
    EXPECT_EQ(std::string::npos, Find(left.Bytes(), SceneBytes(2), encore + 1));

    // Refusals, each with its word and its sentence; the player runs on.
    const struct
    {
        const char* topic;
        const char* payload;
        const char* code;
        const char* reason;
    } refused[] = {
        {"lumidrop/left/cmd/go", "{\"scene\": 9, \"id\": \"r1\"}", "no_such_scene",
         "There is no scene 9: the show has scenes 1 to 3."},
        {"lumidrop/left/cmd/go", "scene 2 please", "bad_json",
         "The payload is not JSON: send a JSON object such as {\"scene\": 3}, or nothing."},
        {"lumidrop/left/cmd/program", "{\"id\": \"r3\"}", "unknown_command",
         "There is no command \"program\"; the commands are run, stop, next, previous, go, "
         "pause, resume, input, autotransfer."},
        {"lumidrop/left/cmd/go", "{\"secne\": 2, \"id\": \"r4\"}", "bad_argument",
         "go takes \"scene\", not \"secne\"."},
    };
    for (const auto& entry : refused) {
        ASSERT_TRUE(broker->Publish(entry.topic, entry.payload));
        const int reply = replies->WaitForLine(std::string("\"") + entry.code + "\"", seen);
        ASSERT_GE(reply, 0) << entry.payload << "\n" << replies->Text();
        const nlohmann::json answer = Payload(replies->Lines()[reply]);
        EXPECT_EQ(false, answer["ok"]) << entry.payload;
        EXPECT_EQ(entry.reason, answer["error"]) << entry.payload;
    }
    EXPECT_EQ(0, leftPlayer->Stop(SIGTERM)) << leftPlayer->Text();
    EXPECT_EQ(0, rightPlayer->Stop(SIGTERM)) << rightPlayer->Text();
}

// The state is retained as the JSON of the HTTP API, and so is online; a
// player killed outright is offline by its last will, one stopped says so
// itself.
TEST_F(CliMqttTest, StateIsRetainedAndAKilledPlayerIsSeenOffline)
{
    TimedLine left, right;
    const auto leftPlayer = StartOnline("left", "front", left);
    const auto rightPlayer = StartOnline("right", "front", right);
    EXPECT_EQ("online", broker->Retained("lumidrop/left/status"));
    ASSERT_TRUE(broker->Publish("lumidrop/left/cmd/go", "{\"scene\": 2}"));
    ASSERT_NE(std::string::npos, left.WaitFor(SceneBytes(1)));
    nlohmann::json state;
    for (int attempt = 0; attempt < 50; ++attempt) {
        state = nlohmann::json::parse(broker->Retained("lumidrop/left/state"), nullptr, false);
        if (state.is_object() && state["active"] == 2)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(state.is_object()) << state;
    EXPECT_EQ(2, state["active"]);
    EXPECT_EQ(true, state["running"]);
    EXPECT_EQ("mqtt.cfg", state["show"]["name"]);
    ASSERT_EQ(3u, state["scenes"].size());
    EXPECT_EQ("Finale", state["scenes"][1]["name"]);
    EXPECT_EQ("open", state["link"]["state"]);

    leftPlayer->Signal(SIGKILL);
    std::string status;
    for (int attempt = 0; attempt < 100 && status != "offline"; ++attempt)
        status = broker->Retained("lumidrop/left/status");
    EXPECT_EQ("offline", status);
    // The last state stays for whoever looks later.
    EXPECT_FALSE(broker->Retained("lumidrop/left/state").empty());

    EXPECT_EQ(0, rightPlayer->Stop(SIGTERM)) << rightPlayer->Text();
    EXPECT_EQ("offline", broker->Retained("lumidrop/right/status"));
}

// The broker stopped during a run: said once, the run goes on; started
// again: the player is back and publishes its whole state, changed while the
// broker was away.
TEST_F(CliMqttTest, ABrokerThatGoesAndComesBackLeavesTheShowRunningAndGetsTheState)
{
    TimedLine left;
    const auto player = StartOnline("left", "front", left);
    broker->Stop();
    const int lost = player->WaitForLine("MQTT: the broker at " + broker->Url() + " was lost");
    ASSERT_GE(lost, 0) << player->Text();
    EXPECT_NE(std::string::npos, player->Lines()[lost].find("the show runs on without it"));
    // The show goes on: a file changed meanwhile is read again, and the
    // state it makes is the one the broker gets when it is back.
    std::string changed = MQTT_SHOW;
    changed.replace(changed.find("name=Intro"), 10, "name=Opening");
    Write("mqtt.cfg", changed);
    ASSERT_GT(player->WaitForLine("mqtt.cfg: read again", lost + 1), lost) << player->Text();
    ASSERT_TRUE(broker->Start()) << broker->Log();
    const int back = player->WaitForLine("is back", lost + 1, std::chrono::seconds(20));
    ASSERT_GT(back, lost) << player->Text();
    // Once said, while the pauses grew.
    for (int line = lost + 1; line < back; ++line)
        EXPECT_EQ(std::string::npos, player->Lines()[line].find("MQTT:")) << player->Text();
    // The broker kept nothing: what it has now the player sent again.
    const nlohmann::json state =
        nlohmann::json::parse(broker->Retained("lumidrop/left/state"), nullptr, false);
    EXPECT_EQ(1, state["active"]) << state;
    EXPECT_EQ("Opening", state["scenes"][0]["name"]) << state;
    EXPECT_EQ("online", broker->Retained("lumidrop/left/status"));
    ASSERT_TRUE(broker->Publish("lumidrop/all/cmd/go", "{\"scene\": 3}"));
    EXPECT_NE(std::string::npos, left.WaitFor(SceneBytes(2))) << player->Text();
    EXPECT_EQ(0, player->Stop(SIGTERM)) << player->Text();
}

// Credentials the broker refuses: one clear message, attempts go on, the
// show runs and stops cleanly. A file others may read is refused at start.
TEST_F(CliMqttTest, AWrongPasswordIsSaidOnceAndTriedAgainAndAnOpenFileIsRefused)
{
    TimedLine left;
    const auto player = StartPlayer("left", "front", left, "not-the-password");
    const int refused = player->WaitForLine("MQTT: the broker at " + broker->Url() +
                                            " refused the connection: not authorised");
    ASSERT_GE(refused, 0) << player->Text();
    EXPECT_NE(std::string::npos, left.WaitFor(SceneBytes(0))) << player->Text();
    // The first pauses are 1 and 2 s: by 4 s the broker has seen three
    // attempts.
    const auto end = SteadyClock::now() + std::chrono::seconds(10);
    std::size_t attempts = 0;
    while (SteadyClock::now() < end && attempts < 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string log = broker->Log();
        attempts = 0;
        for (std::size_t at = log.find("not authorised"); at != std::string::npos;
             at = log.find("not authorised", at + 1))
            ++attempts;
    }
    EXPECT_GE(attempts, 3u) << broker->Log();
    EXPECT_EQ(0, player->Stop(SIGTERM)) << player->Text();
    std::size_t said = 0;
    for (const std::string& line : player->Lines())
        said += line.find("MQTT:") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1u, said) << player->Text();

    // Readable by the group: refused before the show starts, and why.
    const std::string open = Credentials("right", "whatever", 0640);
    const std::string settings = Write("open.ini", "[Remote]\nmqtt_url=" + broker->Url() +
                                                       "\nmqtt_credentials=" + open + "\n");
    const Result result =
        Run("run '" + show + "' --port '" + left.Name() + "' --config '" + settings + "'");
    EXPECT_EQ(2, result.exitCode);
    EXPECT_NE(std::string::npos,
              result.err.find("may be read by others (mode 0640); it holds a password: chmod "
                              "600 it."))
        << result.err;
}

// Over TLS: the broker's certificate checked against the authority the
// settings name, which also carries the password; a certificate of another
// authority is refused, said once, and tried again.
TEST_F(CliMqttTest, OverTlsTheBrokerIsCheckedAgainstTheAuthorityOfTheSettings)
{
    broker->Stop();
    ASSERT_TRUE(broker->UseTls());
    ASSERT_TRUE(broker->Start()) << broker->Log();
    TimedLine left, right;
    const auto player = StartPlayer("left", "front", left, "", broker->CaFile());
    ASSERT_GE(player->WaitForLine("MQTT: connected to " + broker->Url() + " as left"), 0)
        << player->Text();
    ASSERT_NE(std::string::npos, left.WaitFor(SceneBytes(0)));
    ASSERT_TRUE(broker->Publish("lumidrop/all/cmd/go", "{\"scene\": 2}"));
    EXPECT_NE(std::string::npos, left.WaitFor(SceneBytes(1))) << player->Text();

    // The system's authorities do not know this broker.
    const auto stranger = StartPlayer("right", "front", right);
    const int refused = stranger->WaitForLine("MQTT: the broker at " + broker->Url());
    ASSERT_GE(refused, 0) << stranger->Text();
    EXPECT_NE(std::string::npos,
              stranger->Lines()[refused].find("cannot be reached: the TLS connection failed"))
        << stranger->Text();
    EXPECT_EQ(0, stranger->Stop(SIGTERM)) << stranger->Text();
    EXPECT_EQ(0, player->Stop(SIGTERM)) << player->Text();
}

// "at" two seconds ahead: both lines get the scene's first byte together, not
// before the time; a time long past is refused with a reply.
TEST_F(CliMqttTest, AGoAtATimeActsOnBothLinesTogether)
{
    // Scene 2 holds a second, then the run moves on to scene 3.
    show = Write("timed.cfg",
                 "[Scene1]\nname=Intro\nfade=1\nhold=0\nrange1=1:10; 180; 0\n"
                 "[Scene2]\nname=Finale\nfade=2\nhold=1\nrange1=3:3; 1; 0\n"
                 "[Scene3]\nname=Encore\nfade=3\nhold=0\nrange1=20:30; 2; 1\n");
    ASSERT_TRUE(ReadScenarioFile(show, scenario));
    TimedLine left, right;
    const auto leftPlayer = StartOnline("left", "front", left);
    const auto rightPlayer = StartOnline("right", "front", right);
    const auto replies = broker->Subscribe({"lumidrop/+/reply"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const std::size_t leftFrom = left.Bytes().size();
    const std::size_t rightFrom = right.Bytes().size();
    const WallClock::time_point at = WallClock::now() + std::chrono::seconds(2);
    const SteadyClock::time_point due = SteadyClock::now() + std::chrono::seconds(2);
    ASSERT_TRUE(broker->Publish("lumidrop/group/front/cmd/go",
                                "{\"scene\": 2, \"at\": \"" + UtcTimeText(at) + "\"}"));
    SteadyClock::time_point leftTime, rightTime;
    ASSERT_NE(std::string::npos, left.WaitFor(SceneBytes(1), leftFrom, &leftTime));
    ASSERT_NE(std::string::npos, right.WaitFor(SceneBytes(1), rightFrom, &rightTime));
    const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(
        leftTime > rightTime ? leftTime - rightTime : rightTime - leftTime);
    EXPECT_LT(spread.count(), 20000) << "spread " << spread.count() << " us";
    // Not before its time (the text keeps milliseconds), and not long after.
    EXPECT_GE(std::min(leftTime, rightTime), due - std::chrono::milliseconds(2));
    EXPECT_LT(std::max(leftTime, rightTime), due + std::chrono::milliseconds(500));
    // The hold that follows counts from the cue on both: they keep step.
    SteadyClock::time_point leftNext, rightNext;
    ASSERT_NE(std::string::npos, left.WaitFor(SceneBytes(2), leftFrom, &leftNext));
    ASSERT_NE(std::string::npos, right.WaitFor(SceneBytes(2), rightFrom, &rightNext));
    const auto nextSpread = std::chrono::duration_cast<std::chrono::microseconds>(
        leftNext > rightNext ? leftNext - rightNext : rightNext - leftNext);
    EXPECT_LT(nextSpread.count(), 20000) << "spread " << nextSpread.count() << " us";

    ASSERT_TRUE(broker->Publish("lumidrop/left/cmd/go",
                                "{\"scene\": 1, \"id\": \"late\", \"at\": \"" +
                                    UtcTimeText(WallClock::now() - std::chrono::seconds(15)) +
                                    "\"}"));
    const int late = replies->WaitForLine("\"late\"");
    ASSERT_GE(late, 0) << replies->Text();
    const nlohmann::json answer = Payload(replies->Lines()[late]);
    EXPECT_EQ("too_late", answer["code"]);
    EXPECT_NE(std::string::npos, answer["error"].get<std::string>().find("s past"));
    EXPECT_EQ(std::string::npos, Find(left.Bytes(), SceneBytes(0), leftFrom));
    EXPECT_EQ(0, leftPlayer->Stop(SIGTERM)) << leftPlayer->Text();
    EXPECT_EQ(0, rightPlayer->Stop(SIGTERM)) << rightPlayer->Text();
}

// OSC, the phone remote and MQTT side by side in one run, each driven by a
// client of its own: oscsend, curl and mosquitto_pub move the same show, and
// what MQTT retains and HTTP answers is that one state.
TEST_F(CliMqttTest, OscHttpAndMqttDriveOneRunSideBySide)
{
    TimedLine line;
    ASSERT_TRUE(line.Ok());
    const std::string credentials = Credentials("left", MosquittoBroker::PasswordOf("left"));
    const std::string settings = Write("left.ini", "[Remote]\nmqtt_url=" + broker->Url() +
                                                       "\nmqtt_credentials=" + credentials + "\n");
    // A script's token, kept beside the settings where the run looks.
    const Result token = Run("remote --config '" + settings + "' token --name Script");
    ASSERT_EQ(0, token.exitCode) << token.err;
    const std::string bearer = "Authorization: Bearer " + token.out.substr(0, token.out.find('\n'));
    const int oscPort = FreeUdpPort();
    const int httpPort = FreeTcpPort();
    const std::string api = "http://127.0.0.1:" + std::to_string(httpPort) + "/api/v1/";
    RunningTool player({"run", show, "--port", line.Name(), "--config", settings, "--name", "left",
                        "--osc", std::to_string(oscPort), "--http", std::to_string(httpPort)},
                       {"XDG_CONFIG_HOME=" + dir + "/config"});
    ASSERT_GE(player.WaitForLine("remote control over OSC on 127.0.0.1:" + std::to_string(oscPort)),
              0)
        << player.Text();
    ASSERT_GE(player.WaitForLine("the phone remote on"), 0) << player.Text();
    ASSERT_GE(player.WaitForLine("MQTT: connected to " + broker->Url() + " as left"), 0)
        << player.Text();
    std::size_t at = line.WaitFor(SceneBytes(0));
    ASSERT_NE(std::string::npos, at) << player.Text();

    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/go", "i", "2"}));
    at = line.WaitFor(SceneBytes(1), at + 1);
    ASSERT_NE(std::string::npos, at) << player.Text();

    int status = -1;
    EXPECT_EQ("200", RunProgram({"curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}", "-H",
                                 bearer, "-H", "Content-Type: application/json", "-d",
                                 "{\"scene\": 3}", api + "go"},
                                &status));
    EXPECT_EQ(0, status);
    at = line.WaitFor(SceneBytes(2), at + 1);
    ASSERT_NE(std::string::npos, at) << player.Text();
    // The player publishes the scene HTTP moved to.
    nlohmann::json retained;
    for (int attempt = 0; attempt < 50 && retained["active"] != 3; ++attempt)
        retained = nlohmann::json::parse(broker->Retained("lumidrop/left/state"), nullptr, false);
    EXPECT_EQ(3, retained["active"]) << retained;

    ASSERT_TRUE(broker->Publish("lumidrop/left/cmd/go", "{\"scene\": 1}"));
    ASSERT_NE(std::string::npos, line.WaitFor(SceneBytes(0), at + 1)) << player.Text();
    const nlohmann::json answered = nlohmann::json::parse(
        RunProgram({"curl", "-sS", "-H", bearer, api + "state"}), nullptr, false);
    EXPECT_EQ(1, answered["active"]) << answered;
    EXPECT_EQ(0, player.Stop(SIGTERM)) << player.Text();
}

} // namespace
