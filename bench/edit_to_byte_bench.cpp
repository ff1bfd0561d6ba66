// How long an edit of the shown scene takes to reach the line with Auto
// transfer on: from the typed value taken over to the first byte of the
// scene read at the other end of a pseudo-terminal, on a real main window
// holding the largest show (64 scenes of 512 rows). Run under xvfb-run:
//   xvfb-run -a build/bench/edit_to_byte_bench
#include "bench/window_bench.h"
#include "board/scene_encoding.h"
#include "link/link.h"
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <wx/grid.h>

namespace {

using Clock = std::chrono::steady_clock;

// The master side of a pseudo-terminal, read on a thread of its own, which
// notes when the first byte after each Arm arrived and counts all bytes.
class TimedLine
{
public:
    TimedLine()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master))
            return;
        slaveName = ptsname(master);
        slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave < 0 || pipe2(wake, O_CLOEXEC) != 0)
            return;
        reader = std::thread([this] { Read(); });
    }
    ~TimedLine()
    {
        if (reader.joinable()) {
            const char stop = 0;
            if (write(wake[1], &stop, 1) == 1)
                reader.join();
        }
        for (int fd : {master, slave, wake[0], wake[1]})
            if (fd >= 0)
                close(fd);
    }

    bool Ok() const { return reader.joinable(); }
    const std::string& SlaveName() const { return slaveName; }

    void Arm() { armed = true; }
    Clock::time_point FirstByte() const { return first.load(); }
    long long Bytes() const { return bytes.load(); }

private:
    void Read()
    {
        unsigned char buffer[4096];
        for (;;) {
            pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents != 0)
                return;
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                return;
            if (armed.exchange(false))
                first = Clock::now();
            bytes += n;
        }
    }

    int master = -1;
    int slave = -1;
    int wake[2] = {-1, -1};
    std::string slaveName;
    std::thread reader;
    std::atomic<bool> armed{false};
    std::atomic<Clock::time_point> first{};
    std::atomic<long long> bytes{0};
};

void BM_EditToFirstByte(benchmark::State& state)
{
    TimedLine line;
    if (!line.Ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    BenchWindowStart start;
    start.port = wxString::FromUTF8(line.SlaveName());
    start.autorun = true;
    LumidropFrame* frame = StartBenchWindow(start);
    wxGrid* grid = frame->SelectedGrid();
    if (frame->SceneCount() != MAX_SCENES || !grid || !link_isopen()) {
        state.SkipWithError("the show did not open, or the link");
        frame->Destroy();
        return;
    }
    const std::size_t sceneBytes = [&] {
        std::size_t total = 0;
        for (const BoardBytes& write :
             SceneTransmission(frame->Session().Show().scenario, frame->SceneAt(0)))
            total += write.size();
        return total;
    }();

    std::vector<double> latencies;
    int blink = 0;
    for (auto _ : state) {
        // Everything sent before this edit has arrived.
        const long long before = line.Bytes();
        blink = blink % 14 + 1;
        line.Arm();
        const Clock::time_point start = Clock::now();
        frame->ApplyEdit(Edit::CellValue(0, 0, COLUMN_BLINK, std::to_string(blink)));
        frame->SceneEdited();
        while (line.Bytes() < before + static_cast<long long>(sceneBytes))
            std::this_thread::yield();
        const double microseconds =
            std::chrono::duration<double, std::micro>(line.FirstByte() - start).count();
        latencies.push_back(microseconds);
        state.SetIterationTime(microseconds / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["median_us"] = latencies[latencies.size() / 2];
        state.counters["p90_us"] = latencies[latencies.size() * 9 / 10];
    }
    CloseBenchWindow(frame);
    link_close();
}

} // namespace

BENCHMARK(BM_EditToFirstByte)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, "edit", true);
}
