// Loading and saving the largest scenarios at the model level: 64 scenes of
// 64, 256 and 512 rows. Growth from 256 to 512 rows should stay linear.
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include <wx/init.h>

namespace {

Scenario GeneratedScenario(int rowsPerScene)
{
    Scenario scenario;
    for (int s = 0; s < MAX_SCENES; ++s) {
        Scene scene;
        scene.name = wxString::Format("Scene number %d", s + 1);
        scene.fade = s;
        scene.hold = 0.5 * s;
        scene.rows.clear();
        for (int r = 0; r < rowsPerScene; ++r) {
            SceneRow row;
            const int from = 2 * r + 1;
            row.cells = {wxString::Format("%d", from), wxString::Format("%d", from + 1), " ",
                         wxString::Format("%d", r % 15),
                         wxString::Format("board pair %d of scene %d", r + 1, s + 1)};
            row.background = CubeColour(r % CUBE_COLOUR_COUNT);
            scene.rows.push_back(row);
        }
        scene.rows.emplace_back();
        scenario.scenes.push_back(scene);
    }
    for (int n = 0; n < CUSTOM_COLOUR_COUNT; n += 2)
        scenario.customColours[n] = CubeColour(n * 13);
    return scenario;
}

class TemporaryDirectory
{
public:
    TemporaryDirectory()
    {
        char pattern[] = "/tmp/lumidrop-bench-XXXXXX";
        if (::mkdtemp(pattern))
            path = pattern;
    }
    ~TemporaryDirectory()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

void BM_LoadScenario(benchmark::State& state)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/load.cfg";
    if (!WriteScenarioFile(file, GeneratedScenario(static_cast<int>(state.range(0))), nullptr)) {
        state.SkipWithError("cannot write the scenario file");
        return;
    }
    for (auto _ : state) {
        Scenario scenario;
        if (!ReadScenarioFile(file, scenario))
            state.SkipWithError("cannot read the scenario file");
        benchmark::DoNotOptimize(scenario.scenes.data());
    }
    state.SetComplexityN(state.range(0));
}

void BM_SaveScenario(benchmark::State& state)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/save.cfg";
    const Scenario scenario = GeneratedScenario(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!WriteScenarioFile(file, scenario, nullptr))
            state.SkipWithError("cannot write the scenario file");
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_LoadScenario)
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SaveScenario)
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
