#pragma once

// What the benchmarks on a real main window share: the program's own
// application object, started without the window it would show; a home of
// their own, so that no user's settings are read or changed; the largest
// show written there; and the window started as the program starts it.
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// The settings the window starts with, as the program would take them.
struct BenchWindowStart
{
    // Empty: no line is opened.
    wxString port;
    bool autorun = false;
    bool preview = false;
    // The largest show opened at start; otherwise an empty one.
    bool largestShow = true;
    wxSize size{480, 320};
    // Stopped, nothing but the measured commands runs on the window.
    bool tickStopped = true;
};

// The window shown, with the events of its start handled.
LumidropFrame* StartBenchWindow(const BenchWindowStart& start = {});

// The tick stopped and the window destroyed, its destruction done at once.
void CloseBenchWindow(LumidropFrame* frame);

// Where RunWindowBenchmarks writes the largest show.
const std::string& LargestShowFile();

// The mean of `total` over the iterations against the target, beside the
// benchmark's own columns.
void ReportMeanAgainstTarget(benchmark::State& state, std::chrono::steady_clock::duration total,
                             double targetMs);

// A window benchmark's main: a home of its own in /tmp named after `name`,
// the largest show written there when asked, the toolkit started, then the
// registered benchmarks run; the home is removed at the end. Returns the
// exit status.
int RunWindowBenchmarks(int argc, char** argv, const std::string& name, bool writeLargestShow);
