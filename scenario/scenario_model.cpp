#include "scenario/scenario_model.h"

void Scenario::Clear()
{
    scenes.clear();
    inputFunction = DEFAULT_INPUT_FUNCTIONS;
}

Rgb Scenario::Background(const SceneRow& row) const
{
    return row.background ? *row.background : defaultBackground;
}

int Scenario::ColourIndex(const SceneRow& row) const
{
    return CubeIndex(Background(row));
}

wxString DefaultSceneName(int position)
{
    return wxString::Format("Scene %d", position + 1);
}
