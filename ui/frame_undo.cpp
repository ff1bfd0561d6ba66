// The modified mark and the undo of cell values.
#include "ui/main_frame.h"

#include "scenario/number_text.h"
#include "ui/scene_table.h"

#include <wx/grid.h>
#include <wx/notebook.h>

void LumidropFrame::SetModified(bool flag)
{
    show.SetModified(flag);
}

void LumidropFrame::ShowChanged()
{
    modified = show.IsModified();
    if (modified) {
        StopRun();
        SetStatusText("Modified", 1);
    } else if (!running) {
        SetStatusText("", 1);
    }
}

void LumidropFrame::SetModifiedByCellEdit(bool undoable)
{
    show.SetModifiedByCellEdit(undoable);
}

void LumidropFrame::OnUndo(wxCommandEvent&)
{
    if (show.undoList.IsEmpty())
        return;
    const UndoEntry entry = show.undoList.Pop();

    // Entries name cells by position; a scene that is gone drops its entry.
    bool restored = false;
    bool pageChanged = false;
    if (entry.scene >= 0 && entry.scene < SceneCount()) {
        wxGrid* grid = grids[entry.scene];
        if (grid && entry.row >= 0 && entry.row < grid->GetNumberRows()) {
            if (entry.column == COLUMN_COLOUR) {
                long index = 0;
                ParseWholeNumber(entry.text, &index);
                SetRowBackground(grid, entry.row, CubeColour(static_cast<int>(index)));
            } else {
                grid->SetCellValue(entry.row, entry.column, entry.text);
            }
            grid->ForceRefresh();
            restored = true;
        }
        // Shown after the value is back, so that the page change sends
        // the scene as restored, and only once.
        if (notebook->GetSelection() != entry.scene) {
            notebook->SetSelection(entry.scene);
            pageChanged = true;
        }
    }

    if (show.undoList.IsEmpty()) {
        EnableUndo(false);
        // Other changes since the last load or save are still unsaved.
        show.UndoneToFile();
    }
    // The boards show what the screen shows, as after an edit.
    if (restored && !pageChanged)
        AutoTransmit(-1);
}

void LumidropFrame::ClearUndoHistory()
{
    show.undoList.Clear();
    EnableUndo(false);
}
