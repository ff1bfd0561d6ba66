// MQTT players: the built lumidrop-cli run on pseudo-terminals of its own,
// on Debian's mosquitto broker on loopback, cued by a libmosquitto client as
// an operator's tool would:
//   CommandToFirstByte   lumidrop/<name>/cmd/go through the broker to the
//                        first byte of the scene at the other end of the
//                        line (goal: median under 10 ms)
//   PlayersFollowAll     50 players on one machine following
//                        lumidrop/all/cmd/next: the spread between the first
//                        and the last player's first byte (goal: under
//                        20 ms)
// Run by hand:  build/bench/mqtt_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <mosquitto.h>
#include <poll.h>
#include <sys/stat.h>

#include "bench/tool_on_terminal.h"
#include "support/mosquitto_broker.h"

namespace {

using Clock = ToolOnTerminal::Clock;
constexpr int PLAYERS = 50;
std::string g_folder;

// Two scenes, so that the alternating go commands have another scene to move to each time. Written
// once by main's callback and shared by the players.
const char* const SHOW =
    "[Scene1]\nname=A\nfade=0\nhold=0\nrange1=1:10; 180; 0\n"
    "[Scene2]\nname=B\nfade=5\nhold=0\nrange1=3:3; 1; 2\n";

// A player on a pseudo-terminal of its own.
class Player : public ToolOnTerminal
{
public:
    // Settings and credentials are files of the player's own, named after it, while the show and
    // the configuration folder are shared. The name is also the login at the broker and part of
    // the player's topics, so it has to be one of those the broker was given.
    Player(const MosquittoBroker& broker, const std::string& name)
    {
        const std::string credentials = g_folder + "/" + name + ".credentials";
        std::ofstream(credentials) << name << "\n" << MosquittoBroker::PasswordOf(name) << "\n";
        // Readable by its owner alone, since it holds a password; done before Start so that the
        // tool finds it that way.
        chmod(credentials.c_str(), 0600);
        const std::string settings = g_folder + "/" + name + ".ini";
        std::ofstream(settings) << "[Remote]\nmqtt_url=" << broker.Url()
                                << "\nmqtt_credentials=" << credentials << "\n";
        const std::string show = g_folder + "/show.cfg";
        Start({LUMIDROP_CLI, "run", show, "--port", Line(), "--config", settings, "--name", name},
              {"XDG_CONFIG_HOME=" + g_folder});
    }

    // The run's first scene, which goes out after the start's pause, then
    // quiet: a cue sent before it would time that pause. False when none
    // came.
    bool WaitForStart(std::chrono::milliseconds quiet)
    {
        if (FirstByte(std::chrono::seconds(10)) == Clock::time_point())
            return false;
        WaitForQuiet(quiet, std::chrono::seconds(10));
        return true;
    }
};

// The operator's client: libmosquitto, on a thread of its own.
class Operator
{
public:
    // The options and the login are set before the connect, which uses them. mosquitto_connect
    // does not wait for the broker to accept the client; the thread started last handles that, so
    // the benchmarks pause before the first cue.
    explicit Operator(const MosquittoBroker& broker)
    {
        mosquitto_lib_init();
        client = mosquitto_new("bench-operator", true, nullptr);
        mosquitto_int_option(client, MOSQ_OPT_TCP_NODELAY, 1);
        mosquitto_username_pw_set(client, MosquittoBroker::OPERATOR,
                                  MosquittoBroker::OPERATOR_PASSWORD);
        mosquitto_connect(client, "127.0.0.1", broker.Port(), 30);
        mosquitto_loop_start(client);
    }

    ~Operator()
    {
        // The order matters: without force, mosquitto_loop_stop waits for the network thread,
        // which ends once the client has disconnected, and the client may be freed only after that
        // thread is gone.
        mosquitto_disconnect(client);
        mosquitto_loop_stop(client, false);
        mosquitto_destroy(client);
    }

    void Publish(const std::string& topic, const std::string& payload)
    {
        // Quality of service 1, and not retained: a retained cue would also be handed to a player
        // that subscribes later. The result is not looked at; a cue that was not sent shows up as
        // a line that stays quiet.
        mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                          payload.data(), 1, false);
    }

private:
    mosquitto* client = nullptr;
};

// The players are online once each has its retained status.
bool AllOnline(const MosquittoBroker& broker, int count)
{
    // The players are asked one after the other, up to 100 times each, and the first that stays
    // offline ends the check. Those that came online during an earlier wait pass at once.
    for (int i = 0; i < count; ++i) {
        const std::string topic = "lumidrop/p" + std::to_string(i) + "/status";
        std::string status;
        for (int attempt = 0; attempt < 100 && status != "online"; ++attempt)
            status = broker.Retained(topic);
        if (status != "online")
            return false;
    }
    return true;
}

std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("p" + std::to_string(i));
    return names;
}

void CommandToFirstByte(benchmark::State& state)
{
    // Declared first and so destroyed last, after the operator and the player that connect to it.
    MosquittoBroker broker(g_folder, Names(1));
    if (!broker.Start()) {
        state.SkipWithError("the broker did not start");
        return;
    }
    Player player(broker, "p0");
    if (!AllOnline(broker, 1)) {
        state.SkipWithError("the player is not online");
        return;
    }
    if (!player.WaitForStart(std::chrono::milliseconds(500))) {
        state.SkipWithError("the player's first scene did not come");
        return;
    }
    Operator cue(broker);
    // Time for the client's thread to complete the connection, which would otherwise be measured
    // with the first cue.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string go[2] = {"{\"scene\": 1}", "{\"scene\": 2}"};
    FirstByteLatencies latencies;
    int next = 1;
    for (auto _ : state) {
        const Clock::time_point sent = Clock::now();
        cue.Publish("lumidrop/p0/cmd/go", go[next]);
        if (!latencies.Take(state, player, sent)) {
            state.SkipWithError("no byte on the line");
            return;
        }
        // The rest of the scene passes before the next cue, so that a late byte of it is not taken
        // for the next scene's first.
        player.WaitForQuiet(std::chrono::milliseconds(20), std::chrono::seconds(2));
        next = 1 - next;
    }
    latencies.Report(state, 10.0);
}

void PlayersFollowAll(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    MosquittoBroker broker(g_folder, Names(count));
    if (!broker.Start()) {
        state.SkipWithError("the broker did not start");
        return;
    }
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < count; ++i)
        players.push_back(std::make_unique<Player>(broker, "p" + std::to_string(i)));
    if (!AllOnline(broker, count)) {
        state.SkipWithError("not every player is online");
        return;
    }
    for (auto& player : players) {
        if (!player->WaitForStart(std::chrono::milliseconds(300))) {
            state.SkipWithError("a player's first scene did not come");
            return;
        }
    }
    Operator cue(broker);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<double> spreads;
    std::vector<double> lasts;
    for (auto _ : state) {
        const Clock::time_point sent = Clock::now();
        cue.Publish("lumidrop/all/cmd/next", "");
        std::vector<Clock::time_point> first(players.size());
        std::size_t arrived = 0;
        const Clock::time_point end = sent + std::chrono::seconds(5);
        std::vector<pollfd> fds;
        for (auto& player : players)
            fds.push_back({player->Master(), POLLIN, 0});
        while (arrived < players.size() && Clock::now() < end) {
            // The 100 ms limit brings the loop back to check the five seconds given to the whole
            // group, even while the lines are quiet.
            if (poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            // One time for the whole pass: players whose lines are ready in the same poll share
            // it, so if all 50 are, the spread is 0.
            const Clock::time_point at = Clock::now();
            for (std::size_t i = 0; i < players.size(); ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                // SceneByteIn stands first so that it is called for a player already counted too;
                // left unread, further bytes of its scene would keep poll returning at once.
                if (players[i]->SceneByteIn() && first[i] == Clock::time_point()) {
                    first[i] = at;
                    ++arrived;
                }
            }
        }
        if (arrived < players.size()) {
            state.SkipWithError("a player's line stayed quiet");
            return;
        }
        // If the first player's byte comes 4.0 ms after the cue and the last one's 11.5 ms after
        // it, the spread is 7.5 ms and the entry in `lasts` 11.5 ms. The iteration's time is the
        // spread, not the time from the cue.
        const auto [earliest, latest] = std::minmax_element(first.begin(), first.end());
        const double spread = std::chrono::duration<double>(*latest - *earliest).count();
        state.SetIterationTime(spread);
        spreads.push_back(spread * 1000.0);
        lasts.push_back(std::chrono::duration<double>(*latest - sent).count() * 1000.0);
        for (auto& player : players)
            player->WaitForQuiet(std::chrono::milliseconds(20), std::chrono::seconds(2));
    }
    state.counters["median_spread_ms"] = Percentile(spreads, 0.5);
    state.counters["max_spread_ms"] = Percentile(spreads, 1.0);
    state.counters["median_last_ms"] = Percentile(lasts, 0.5);
    state.counters["goal_ms"] = 20.0;
}

BENCHMARK(CommandToFirstByte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(PlayersFollowAll)
    ->Arg(PLAYERS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    // The null pointer stands where the phone remote's benchmark passes its duration; here the
    // iteration counts are fixed instead.
    return RunToolBenchmarks(argc, argv, "mqtt", g_folder, nullptr, [](const std::string& folder) {
        std::ofstream(folder + "/show.cfg") << SHOW;
    });
}
