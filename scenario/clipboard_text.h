#pragma once

// Rows and scenes as text on the clipboard, so that they travel between
// scenes, windows, text editors and spreadsheets.
#include "scenario/scenario_model.h"

#include <vector>

#include <wx/string.h>

// One row a line, the columns separated by tabs: From, To, the colour index
// (0 to 215; empty for a row that was given none), Blink and Description.
// A tab or line break inside a text becomes a space.
wxString RowsText(const Scenario& scenario, const std::vector<SceneRow>& rows);

struct RowsFromText
{
    std::vector<SceneRow> rows;
    // Why the text is not rows, naming its first bad line ("line 4: Blink
    // 17 is above 14"); empty when the text was read.
    wxString problem;

    bool Ok() const { return problem.empty(); }
};

// Reads the text RowsText writes, or a spreadsheet's: an optional header
// line (its first column "From" or "ID"), columns separated by tabs or, in
// a text without a tab, by commas, texts in double quotes as a spreadsheet
// quotes them, a colour as an index or as #rrggbb (taken to the cube colour
// the colour dialog would take), missing columns empty. Values must pass the
// grid's checks; the first that does not refuses the whole text.
RowsFromText ReadRowsText(const wxString& text);

// A whole scene (name, fade, hold, column widths, rows) as a scenario file of
// that one scene.
wxString SceneText(const Scenario& scenario, int position);
// The first scene of a scenario file's text; false when the text holds no
// scenario.
bool ReadSceneText(const wxString& text, Scene* scene);
