// Whole-process time of lumidrop-cli on the largest show (64 scenes of 512
// rows): `check` and `bytes` of the last scene, each started, run to its end
// and waited for, against `true` started the same way, so that what the
// tool adds to a script's run stands beside the cost of any process.
#include "bench/generated_scenario.h"
#include "scenario/scenario_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/init.h>

extern char** environ;

namespace {

std::string g_showFile;

// Starts the program with its output thrown away and waits for it; its
// exit status, or -1 when it did not run.
int RunProcess(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void TimeProcess(benchmark::State& state, const std::vector<std::string>& arguments,
                 int expectedStatus)
{
    for (auto _ : state) {
        const int status = RunProcess(arguments);
        if (status != expectedStatus) {
            state.SkipWithError(("exit status " + std::to_string(status)).c_str());
            return;
        }
    }
}

void BM_True(benchmark::State& state)
{
    TimeProcess(state, {"true"}, 0);
}

// The generated show's IDs run past 128, which check reports: status 1.
void BM_Check(benchmark::State& state)
{
    TimeProcess(state, {LUMIDROP_CLI, "check", g_showFile}, 1);
}

void BM_BytesLastScene(benchmark::State& state)
{
    TimeProcess(state, {LUMIDROP_CLI, "bytes", g_showFile, "--scene", "64"}, 0);
}

BENCHMARK(BM_True)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BytesLastScene)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    char directory[] = "/tmp/lumidrop-cli-bench-XXXXXX";
    if (!toolkit.IsOk() || !mkdtemp(directory))
        return 1;
    g_showFile = std::string(directory) + "/largest.cfg";
    if (!WriteScenarioFile(g_showFile, GeneratedScenario(MAX_SAVED_ROWS), nullptr))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(g_showFile.c_str());
    rmdir(directory);
    return 0;
}
