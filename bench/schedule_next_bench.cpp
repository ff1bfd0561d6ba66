// `schedule next` for a year of a shop window's schedule (sunset on
// weekdays, weekends, holidays, a night entry across midnight, idle):
// the listing in the core, and the whole process of lumidrop-cli printing
// it, against `true` started the same way. The target is under 50 ms.
#include "bench/quiet_process.h"
#include "session/schedule_listing.h"
#include "session/schedule_reader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/init.h>

namespace {

const char* const SHOP_WINDOW =
    "[Place]\nlatitude=52.52\nlongitude=13.405\n"
    "[Entry1]\ndays=Mon-Fri\nstart=sunset-00:30\nend=23:00\nshow=window.cfg\n"
    "[Entry2]\ndays=Sat,Sun\nstart=sunset\nend=sunrise\nshow=weekend.cfg\nscene=2\n"
    "[Entry3]\ndays=daily\nstart=02:30\nend=04:00\nshow=night.cfg\n"
    "[Entry4]\ndays=2027-12-24,2027-12-25,2027-12-26,2027-12-31\nstart=16:00\nend=24:00\n"
    "show=christmas.cfg\n"
    "[Idle]\nshow=dark.cfg\n";

// Sunday 2026-12-27, 13:00 in Berlin.
constexpr Instant FROM = 1798372800;

std::string g_scheduleFile;

void BM_ScheduleNextYearInTheCore(benchmark::State& state)
{
    Schedule schedule;
    if (!ReadSchedule(g_scheduleFile, &schedule, nullptr)) {
        state.SkipWithError("the schedule cannot be read");
        return;
    }
    const TimeZone zone = *TimeZone::Named("Europe/Berlin");
    std::size_t lines = 0;
    for (auto _ : state) {
        // A plan of its own each time: nothing worked out before counts.
        SchedulePlan plan(schedule, zone);
        lines = ScheduleListing(plan, FROM, 366).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& arguments)
{
    for (auto _ : state) {
        if (RunQuietly(arguments) != 0) {
            state.SkipWithError("the process failed");
            return;
        }
    }
}

void BM_True(benchmark::State& state)
{
    TimeProcess(state, {"true"});
}

void BM_ScheduleNextYearProcess(benchmark::State& state)
{
    TimeProcess(state, {LUMIDROP_CLI, "schedule", "next", g_scheduleFile, "--days", "366"});
}

BENCHMARK(BM_ScheduleNextYearInTheCore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_True)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScheduleNextYearProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    char directory[] = "/tmp/lumidrop-schedule-bench-XXXXXX";
    if (!toolkit.IsOk() || !mkdtemp(directory))
        return 1;
    g_scheduleFile = std::string(directory) + "/schedule.ini";
    std::ofstream(g_scheduleFile) << SHOP_WINDOW;
    // The process runs in Berlin too.
    setenv("TZ", "Europe/Berlin", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(g_scheduleFile.c_str());
    rmdir(directory);
    return 0;
}
