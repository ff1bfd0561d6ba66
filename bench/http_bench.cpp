// The phone remote against the built lumidrop-cli run on a pseudo-terminal,
// on loopback:
//   HttpPostToFirstByte      POST /api/v1/go to the first byte of the scene at
//                            the other end of the line (goal: median under
//                            5 ms)
//   TickDriftWithStreams     holds of 1.0 s while 200 event streams are open
//                            and 50 requests a second come in (the state read,
//                            commands the session refuses): how far the holds'
//                            ends drift from their plan (goal: under 0.05 %)
//                            and how much the tool's memory grew from before
//                            the streams opened (goal: under 20 MB)
// Run by hand:  build/bench/http_bench [--seconds=30]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/tool_on_terminal.h"
#include "support/free_port.h"

namespace {

using Clock = ToolOnTerminal::Clock;
constexpr int STREAMS = 200;
constexpr int REQUESTS_PER_SECOND = 50;
int g_seconds = 30;
std::string g_folder;

int Connect(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // Small requests leave at once. With Nagle's algorithm on, one could wait for the
    // acknowledgement of earlier data, and that wait would count as the tool's latency.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Runs the command through the shell and returns its standard output; empty when it could not be
// started or printed nothing. The exit status is not looked at. Newlines and spaces at the end are
// cut off, as the token read this way goes into a header line, which a newline would break.
std::string Run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pipe)
        pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// The tool running a show on a pseudo-terminal of its own, the phone remote
// on, and a bearer token for the benchmark.
class RunningShow : public ToolOnTerminal
{
public:
    // The show, the settings and the token have to be in place before Start. Each unnamed ofstream
    // closes its file at the end of its statement, so the process started next finds it complete.
    explicit RunningShow(const std::string& show)
    {
        port = FreeTcpPort();
        const std::string path = g_folder + "/show.cfg";
        std::ofstream(path) << show;
        mkdir((g_folder + "/lumidrop").c_str(), 0700);
        // 256 connections: the load takes 201 of them, 200 event streams and one for the requests,
        // so this limit does not get in its way.
        std::ofstream(g_folder + "/lumidrop/lumidrop.ini")
            << "[Remote]\nhttp_connections=" << STREAMS + 56 << "\n";
        // The token command and the run get the same configuration folder, so that the token made
        // by the one is known to the other.
        const std::string config = "XDG_CONFIG_HOME=" + g_folder;
        token = Run(config + " " LUMIDROP_CLI " remote token --name bench 2>/dev/null");
        Start({LUMIDROP_CLI, "run", path, "--port", Line(), "--http", std::to_string(port)},
              {config});
        WaitForQuiet(std::chrono::milliseconds(1000), std::chrono::seconds(10));
    }
    ~RunningShow()
    {
        // The tool ends before its devices' file goes; the base would stop
        // it only after this.
        Stop();
        std::remove((g_folder + "/lumidrop/remote-devices.ini").c_str());
    }

    std::string Request(const std::string& method, const std::string& path,
                        const std::string& body) const
    {
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(port) + "\r\nAuthorization: Bearer " + token + "\r\n";
        if (method == "POST")
            request += "Content-Type: application/json\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n";
        return request + "\r\n" + body;
    }

    int port = 0;
    std::string token;
};

// Reads one answer with a Content-Length from a keep-alive connection.
bool ReadAnswer(int fd)
{
    // Starts empty on each call, so bytes read past the end of an answer would be lost. The
    // callers therefore take the answer to one request before they send the next on that
    // connection.
    std::string got;
    char buffer[8192];
    for (;;) {
        const std::size_t head = got.find("\r\n\r\n");
        if (head != std::string::npos) {
            const std::size_t at = got.find("Content-Length: ");
            // An answer without the header counts as having no body. Otherwise the number starts
            // 16 characters on, after the header's name, colon and space. With the blank line
            // found at 120 and a length of 30, the answer is complete at 120 + 4 + 30 = 154 bytes.
            const std::size_t length =
                at == std::string::npos ? 0 : std::strtoul(got.c_str() + at + 16, nullptr, 10);
            if (got.size() >= head + 4 + length)
                return true;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        got.append(buffer, static_cast<std::size_t>(n));
    }
}

// Posts go for scene 2 and scene 1 in turn on one connection, so two posts in a row do not ask for
// the same scene. Reading the answer and waiting for quiet fall outside the measured time.
void HttpPostToFirstByte(benchmark::State& state)
{
    RunningShow show("[Scene1]\nname=A\nfade=0\nhold=0\nrange1=1:10; 180; 0\n"
                     "[Scene2]\nname=B\nfade=5\nhold=0\nrange1=3:3; 1; 2\n");
    const int fd = Connect(show.port);
    const std::string go[2] = {show.Request("POST", "/api/v1/go", "{\"scene\": 1}"),
                               show.Request("POST", "/api/v1/go", "{\"scene\": 2}")};
    FirstByteLatencies latencies;
    int next = 1;
    for (auto _ : state) {
        const Clock::time_point sent = Clock::now();
        if (write(fd, go[next].data(), go[next].size()) < 0) {
            state.SkipWithError("the request was not sent");
            break;
        }
        // The answer is read although it is not timed: left in the socket, it would be taken for
        // the answer to the next request.
        if (!latencies.Take(state, show, sent) || !ReadAnswer(fd)) {
            state.SkipWithError("no byte on the line, or no answer");
            break;
        }
        // The rest of this scene has to pass first, or its bytes would count as the first byte of
        // the next one.
        show.WaitForQuiet(std::chrono::milliseconds(20), std::chrono::seconds(2));
        next = 1 - next;
    }
    close(fd);
    if (latencies.Empty())
        return;
    latencies.Report(state, 5.0);
    state.counters["p99_ms"] = latencies.At(0.99);
}

void TickDriftWithStreams(benchmark::State& state)
{
    const bool loaded = state.range(0) != 0;
    for (auto _ : state) {
        RunningShow show("[Scene1]\nname=A\nfade=0\nhold=1\nrange1=1:10; 180; 0\n"
                         "[Scene2]\nname=B\nfade=5\nhold=1\nrange1=3:3; 1; 2\n");
        const long memoryBefore = show.ResidentKiB();
        std::vector<int> streams;
        if (loaded) {
            const std::string open = show.Request("GET", "/api/v1/events", "");
            for (int i = 0; i < STREAMS; ++i) {
                const int fd = Connect(show.port);
                if (fd >= 0 && write(fd, open.data(), open.size()) > 0)
                    streams.push_back(fd);
            }
        }
        std::atomic<bool> done{false};
        std::atomic<long> answered{0};
        std::atomic<long> streamBytes{0};
        // The streams are read as a browser reads them.
        std::thread reader([&] {
            std::vector<pollfd> fds;
            for (int fd : streams)
                fds.push_back({fd, POLLIN, 0});
            char buffer[16384];
            while (!done) {
                // The 50 ms limit lets the thread notice `done` while the streams are silent.
                // Without load there are no descriptors, and poll merely waits out that time.
                if (poll(fds.data(), fds.size(), 50) <= 0)
                    continue;
                for (pollfd& p : fds) {
                    if (p.revents & POLLIN) {
                        const ssize_t n = read(p.fd, buffer, sizeof buffer);
                        if (n > 0)
                            streamBytes += n;
                    }
                }
            }
        });
        std::thread requests([&] {
            if (!loaded)
                return;
            const int fd = Connect(show.port);
            // The show has two scenes, so going to scene 99 is refused: the request costs the tool
            // work without changing the scene and upsetting the holds being timed.
            const std::string mix[2] = {show.Request("GET", "/api/v1/state", ""),
                                        show.Request("POST", "/api/v1/go", "{\"scene\": 99}")};
            Clock::time_point at = Clock::now();
            long count = 0;
            while (!done) {
                const std::string& request = mix[count % 2];
                if (write(fd, request.data(), request.size()) > 0 && ReadAnswer(fd))
                    ++answered;
                ++count;
                // Counted from the last planned time, not from now, so the time a request takes
                // does not lower the rate: 1000 / 50 gives a step of 20 ms. After a slow answer
                // the sends follow without pause until they have caught up.
                at += std::chrono::milliseconds(1000 / REQUESTS_PER_SECOND);
                std::this_thread::sleep_until(at);
            }
            close(fd);
        });
        std::vector<Clock::time_point> starts;
        long memoryLoaded = 0;
        const auto end = Clock::now() + std::chrono::seconds(g_seconds);
        while (Clock::now() < end) {
            const Clock::time_point first = show.FirstByte(std::chrono::seconds(3));
            if (first == Clock::time_point())
                break;
            starts.push_back(first);
            // 200 ms of quiet mark the end of a scene's bytes and still fit in the 1 s hold, so
            // the next FirstByte sees the next scene.
            show.WaitForQuiet(std::chrono::milliseconds(200), std::chrono::seconds(1));
        }
        memoryLoaded = show.ResidentKiB();
        // Both threads may loop until this is set, so it comes before the joins. The streams are
        // closed after the reader that polls them has ended.
        done = true;
        requests.join();
        reader.join();
        for (int fd : streams)
            close(fd);
        if (starts.size() < 3) {
            state.SkipWithError("the scenes did not change");
            return;
        }
        // The interval before the second start is left out. Each later hold is planned at 1 s, so
        // their number is also the planned time in seconds: 30 starts give 28 holds, and if those
        // took 28.014 s, the drift is 0.05 %. The three starts required above keep the divisor at
        // 1 or more.
        const double planned = static_cast<double>(starts.size() - 2);
        const double took = std::chrono::duration<double>(starts.back() - starts[1]).count();
        state.counters["streams"] = static_cast<double>(streams.size());
        state.counters["holds"] = planned;
        state.counters["drift_percent"] = (took - planned) / planned * 100.0;
        state.counters["goal_percent"] = 0.05;
        state.counters["requests_per_s"] =
            static_cast<double>(answered) /
            std::chrono::duration<double>(starts.back() - starts[0]).count();
        state.counters["stream_kib"] = static_cast<double>(streamBytes) / 1024.0;
        state.counters["rss_growth_mib"] =
            static_cast<double>(memoryLoaded - memoryBefore) / 1024.0;
        state.counters["goal_growth_mib"] = 20.0;
    }
}

} // namespace

BENCHMARK(HttpPostToFirstByte)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(TickDriftWithStreams)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("load")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // Writing to a connection the tool has closed then returns an error, which the loops check,
    // instead of ending the benchmark by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    return RunToolBenchmarks(argc, argv, "http", g_folder, &g_seconds);
}
