#include "ui/scene_number_editor.h"

bool SceneNumberEditor::EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                                wxString* newval)
{
    wxString typed;
    if (!wxGridCellNumberEditor::EndEdit(row, col, grid, oldval, &typed))
        return false;
    m_typed = typed;
    if (newval)
        *newval = typed;
    return true;
}

void SceneNumberEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    grid->GetTable()->SetValue(row, col, m_typed);
}
