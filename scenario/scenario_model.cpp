/*
 * Small operations on the scenario in memory: resetting it, renumbering its inputs and finding a
 * row's colour, with a default where none was given.
 */
#include "scenario/scenario_model.h"

void Scenario::Clear()
{
    scenes.clear();
    inputFunction = DEFAULT_INPUT_FUNCTIONS;
}

bool SceneRow::IsEmpty() const
{
    for (const Utf8Text& cell : cells) {
        if (!cell.empty())
            return false;
    }
    return true;
}

void Scenario::InputsFollowScenes(const std::vector<int>& newPositionOf)
{
    for (int& code : inputFunction) {
        // With newPositionOf {0, -1, 1}, code 2 becomes 1 and code 1 becomes Next; a code past the
        // end stays.
        if (code >= 1 && code < static_cast<int>(newPositionOf.size()))
            code = newPositionOf[code] < 0 ? INPUT_NEXT : newPositionOf[code];
    }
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
