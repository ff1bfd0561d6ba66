// Start-up of the program with the largest show against a bare toolkit frame,
// both started the same way in the same run under the display in DISPLAY
// (run it under xvfb-run). Times are from the start of the process to the map
// of its first top-level window; peak memory is VmHWM of the process, read
// once the window is up and the program has settled.
//
// Usage: startup_bench [runs] [lumidrop] [bare_frame]
#include "bench/generated_scenario.h"
#include "scenario/scenario_writer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/init.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample
{
    double seconds = -1;
    long peakKilobytes = -1;
};

// The start with the largest show against the bare frame.
constexpr double SHOW_START_TARGET = 1.30;

// Enough for the program to handle what it posted to itself once shown.
constexpr int SETTLE_MS = 500;
constexpr int MAP_TIMEOUT_S = 60;

long PeakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// A fresh home with settings that send nothing and show no tip; show is the
// remembered file, or none.
std::string FreshHome(const std::string& work, int run, const std::string& show)
{
    const std::string home = work + "/home" + std::to_string(run);
    std::system(("mkdir -p '" + home + "/config/lumidrop' '" + home + "/state'").c_str());
    WriteText(home + "/config/lumidrop/lumidrop.ini",
              "[Settings]\ncom=\nbaud=0\nautorun=0\ntip=-1\n[Session]\nfile=" + show + "\n");
    return home;
}

Sample Start(const std::string& program, const std::string& home)
{
    Sample sample;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display (run under xvfb-run)\n");
        std::exit(1);
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }

    const int connection = ConnectionNumber(display);
    bool mapped = false;
    while (!mapped) {
        while (!mapped && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Menus and tooltips map without the program's frame.
            mapped = event.type == MapNotify && !event.xmap.override_redirect;
        }
        if (mapped)
            break;
        if (Clock::now() - start > std::chrono::seconds(MAP_TIMEOUT_S))
            break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        timeval wait{0, 100000};
        select(connection + 1, &readable, nullptr, nullptr, &wait);
    }
    if (mapped)
        sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    sample.peakKilobytes = PeakKilobytes(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    return sample;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

const char* Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string lumidrop = argc > 2 ? argv[2] : LUMIDROP_PROGRAM;
    const std::string bare = argc > 3 ? argv[3] : BARE_FRAME_PROGRAM;

    char pattern[] = "/tmp/lumidrop-startup-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string work = pattern;
    const std::string show = work + "/largest.cfg";
    if (!WriteScenarioFile(show, GeneratedScenario(MAX_SAVED_ROWS), nullptr)) {
        std::fprintf(stderr, "cannot write %s\n", show.c_str());
        return 1;
    }

    std::vector<double> bareTimes, emptyTimes, showTimes;
    std::vector<double> emptyPeaks, showPeaks;
    int home = 0;
    // Interleaved, so that a busy moment of the machine falls on all three.
    for (int run = 0; run < runs; ++run) {
        const Sample bareSample = Start(bare, FreshHome(work, home++, ""));
        const Sample emptySample = Start(lumidrop, FreshHome(work, home++, ""));
        const Sample showSample = Start(lumidrop, FreshHome(work, home++, show));
        if (bareSample.seconds < 0 || emptySample.seconds < 0 || showSample.seconds < 0) {
            std::fprintf(stderr, "a window never mapped\n");
            return 1;
        }
        bareTimes.push_back(bareSample.seconds);
        emptyTimes.push_back(emptySample.seconds);
        showTimes.push_back(showSample.seconds);
        emptyPeaks.push_back(emptySample.peakKilobytes / 1024.0);
        showPeaks.push_back(showSample.peakKilobytes / 1024.0);
        std::printf("run %d: bare %.3f s, empty %.3f s (%.1f MB), %dx%d show %.3f s (%.1f MB)\n",
                    run + 1, bareSample.seconds, emptySample.seconds, emptyPeaks.back(), MAX_SCENES,
                    MAX_SAVED_ROWS, showSample.seconds, showPeaks.back());
    }
    std::system(("rm -rf '" + work + "'").c_str());

    const double bareTime = Median(bareTimes);
    const double emptyTime = Median(emptyTimes);
    const double showTime = Median(showTimes);
    const double extraPeak = Median(showPeaks) - Median(emptyPeaks);
    std::printf("medians of %d runs:\n", runs);
    std::printf("  bare frame to map          %.3f s\n", bareTime);
    std::printf("  empty start to map         %.3f s = %.2f x bare frame\n", emptyTime,
                emptyTime / bareTime);
    std::printf("  %dx%d show start to map    %.3f s = %.2f x bare frame (target <= %.2f x): %s\n",
                MAX_SCENES, MAX_SAVED_ROWS, showTime, showTime / bareTime, SHOW_START_TARGET,
                Verdict(showTime <= SHOW_START_TARGET * bareTime));
    std::printf(
        "  peak memory: empty %.1f MB, show %.1f MB, %.1f MB above empty (target <= 20 MB): "
        "%s\n",
        Median(emptyPeaks), Median(showPeaks), extraPeak, Verdict(extraPeak <= 20.0));
    return 0;
}
