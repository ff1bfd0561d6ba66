#pragma once

// The largest scenarios for the benchmarks: 64 scenes of rowsPerScene rows
// with five short texts each, ending in the empty row every grid has.
#include "scenario/scenario_model.h"

inline Scenario GeneratedScenario(int rowsPerScene)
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
