#include "ui/scene_number_editor.h"

#include "scenario/number_text.h"

#include <wx/textctrl.h>

void SceneNumberEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    // A plain text control: the number editor's own would add the key
    // filter that changes what was typed.
    wxGridCellTextEditor::Create(parent, id, evtHandler);
}

bool SceneNumberEditor::EndEdit(int, int, const wxGrid*, const wxString& oldval, wxString* newval)
{
    const wxString text = Text()->GetValue();
    if (text.empty()) {
        if (oldval.empty())
            return false;
    } else {
        long value = 0;
        if (!ParseWholeNumber(text, &value))
            return false;
        // What the cell held when editing began, as the toolkit reads it; an
        // empty cell counts as 0, and typing 0 into it is still a change.
        long before = 0;
        if (!oldval.ToLong(&before))
            before = 0;
        if (value == before && (value != 0 || !oldval.empty()))
            return false;
    }
    typed = text;
    if (newval)
        *newval = text;
    return true;
}

void SceneNumberEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    grid->GetTable()->SetValue(row, col, typed);
}
