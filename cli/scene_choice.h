#pragma once

// A scene as the command line names it, for bytes, send and run: a number
// is the scene's position (1 the first), any other text the first scene of
// that name.
#include "scenario/scenario_model.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

struct SceneChoice
{
    std::optional<int> position;
    std::optional<std::string> name;
};

// A text that is a whole number is a position, even where a scene bears it
// as its name; any other text is a name.
SceneChoice SceneChoiceFromText(const std::string& text);

// The position (from 0) of the chosen scene. A position outside the
// scenario, or a name no scene has, is said on err, with the scenes there
// are, and gives false.
bool FindChosenScene(const Scenario& scenario, const SceneChoice& choice, std::size_t& position,
                     std::ostream& err);
