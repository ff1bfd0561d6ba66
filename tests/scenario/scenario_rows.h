#pragma once

// A scene row as the editor holds it: a row with its own colour shows a
// blank in the Colour cell.
#include "scenario/scenario_model.h"

#include <optional>

inline SceneRow Row(const wxString& from, const wxString& to, std::optional<Rgb> background,
                    const wxString& blink, const wxString& description)
{
    SceneRow row;
    row.cells = {from, to, background ? wxString(" ") : wxString(), blink, description};
    row.background = background;
    return row;
}
