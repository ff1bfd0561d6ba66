// The modified mark and the undo of cell values.
#include "ui/main_frame.h"

#include "ui/scene_table.h"

#include <wx/grid.h>
#include <wx/notebook.h>

void LumidropFrame::SetModified(bool flag)
{
    show.SetModified(flag);
}

void LumidropFrame::ShowChanged()
{
    // The session has ended a run the change ends, and status field 1 shows
    // the mark.
    PreviewMayHaveChanged();
}

void LumidropFrame::SceneEdited(bool undoable)
{
    // The show's change notice ends a run and shows "Modified"; the boards
    // then get the scene as it now is.
    show.SetModifiedByCellEdit(undoable);
    AutoTransmit(-1);
}

void LumidropFrame::OnUndo(wxCommandEvent&)
{
    const ::Show::Undone undone = show.Undo();
    if (!undone.taken)
        return;
    const UndoEntry& entry = undone.entry;

    bool pageChanged = false;
    if (entry.scene >= 0 && entry.scene < SceneCount()) {
        wxGrid* grid = grids[entry.scene];
        if (grid && undone.restored) {
            grid->RefreshAttr(entry.row, COLUMN_COLOUR);
            grid->ForceRefresh();
        }
        // Shown after the value is back, so that the page change sends
        // the scene as restored, and only once.
        if (notebook->GetSelection() != entry.scene) {
            notebook->SetSelection(entry.scene);
            pageChanged = true;
        }
    }

    if (show.undoList.IsEmpty())
        EnableUndo(false);
    // The boards show what the screen shows, as after an edit.
    if (undone.restored && !pageChanged)
        AutoTransmit(-1);
}

void LumidropFrame::ClearUndoHistory()
{
    show.undoList.Clear();
    EnableUndo(false);
}
