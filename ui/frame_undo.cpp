// The modified mark, the edits of the window, and undo and redo.
#include "ui/main_frame.h"

#include "scenario/number_text.h"
#include "ui/scene_table.h"

#include <algorithm>
#include <cmath>

#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// The item's label, set only when it changes: GTK rebuilds a label it is
// given.
void ShowLabel(wxMenu* menu, int id, const wxString& label)
{
    wxMenuItem* item = menu ? menu->FindItem(id) : nullptr;
    if (item && item->GetItemLabel() != label)
        item->SetItemLabel(label);
}

} // namespace

void LumidropFrame::SetModified(bool flag)
{
    show.SetModified(flag);
}

void LumidropFrame::ShowChanged()
{
    // The session has ended a run the change ends, and status field 1 shows
    // the mark.
    ShowUndoState();
    PreviewMayHaveChanged();
}

bool LumidropFrame::ApplyEdit(const Edit& edit)
{
    // The pages follow each change from the pages of the show before it.
    CompletePages();
    return !show.Apply(edit).IsNone();
}

void LumidropFrame::SceneEdited()
{
    // The boards get the scene as it now is.
    AutoTransmit(-1);
}

void LumidropFrame::ShowUndoState()
{
    const UndoList& history = show.History();
    const wxString undo = history.UndoLabel();
    const wxString redo = history.RedoLabel();
    ShowLabel(editMenu, wxID_UNDO, (undo.empty() ? "Undo" : "Undo " + undo) + "\tCtrl-Z");
    ShowLabel(editMenu, wxID_REDO, (redo.empty() ? "Redo" : "Redo " + redo) + "\tCtrl-Y");
    if (editMenu) {
        editMenu->Enable(wxID_UNDO, history.CanUndo());
        editMenu->Enable(wxID_REDO, history.CanRedo());
    }
    if (wxToolBar* tools = GetToolBar()) {
        tools->EnableTool(wxID_UNDO, history.CanUndo());
        tools->EnableTool(wxID_REDO, history.CanRedo());
    }
}

void LumidropFrame::ClearUndoHistory()
{
    show.ClearHistory();
    ShowUndoState();
}

bool LumidropFrame::FieldsHoldChange() const
{
    if (currentScene < 0 || currentScene >= SceneCount())
        return false;
    const Scene& scene = session.Scenes().scenes[currentScene];
    long fade = 0;
    if (!ParseWholeNumber(fadeField->GetValue(), &fade))
        fade = 0;
    double hold = 0.0;
    if (!ParseRealNumber(holdField->GetValue(), &hold))
        hold = 0.0;
    return fade != scene.fade || std::fabs(scene.hold - hold) > 0.05;
}

bool LumidropFrame::DropTyping()
{
    bool dropped = false;
    for (wxGrid* grid : grids) {
        if (!grid || !grid->IsCellEditControlEnabled())
            continue;
        wxGridCellEditor* editor =
            grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
        editor->Reset();
        editor->DecRef();
        grid->DisableCellEditControl();
        dropped = true;
    }
    if (FieldsHoldChange()) {
        ShowSceneFields(currentScene);
        dropped = true;
    }
    return dropped;
}

void LumidropFrame::OnUndo(wxCommandEvent&)
{
    RevertChange(true);
}

void LumidropFrame::OnRedo(wxCommandEvent&)
{
    RevertChange(false);
}

void LumidropFrame::RevertChange(bool undo)
{
    // What is being typed is the newest change of all: an undo takes just
    // that back. A redo applies a change to what the show holds, so the
    // typing goes first, lest it be taken over into another scene.
    if (DropTyping() && undo)
        return;
    CompletePages();
    const ::Show::Reverted reverted = undo ? show.Undo() : show.Redo();
    if (!reverted.done)
        return;
    SetStatusText((undo ? "Undone: " : "Redone: ") + reverted.label, 0);

    // The change is shown where it happened; the page change that shows
    // another scene sends it, as restored, once.
    bool pageChanged = false;
    const int count = SceneCount();
    if (reverted.scene >= 0 && count > 0) {
        const int position = std::min(reverted.scene, count - 1);
        if (notebook->GetSelection() != position) {
            notebook->SetSelection(position);
            pageChanged = true;
        }
        wxGrid* grid = SceneGrid(position);
        if (grid && reverted.row >= 0 && reverted.row < grid->GetNumberRows()) {
            grid->ClearSelection();
            grid->GoToCell(reverted.row, std::max(reverted.column, 0));
        }
    }
    if (!pageChanged)
        AutoTransmit(-1);
}
