#include "ui/scene_number_editor.h"

bool SceneNumberEditor::EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                                wxString* newval)
{
    wxString text;
    if (!wxGridCellNumberEditor::EndEdit(row, col, grid, oldval, &text))
        return false;
    typed = text;
    if (newval)
        *newval = text;
    return true;
}

void SceneNumberEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    grid->GetTable()->SetValue(row, col, typed);
}
