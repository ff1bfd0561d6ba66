// Scene and row commands: the scenes are added, duplicated, renamed, deleted
// and moved, and rows inserted, deleted and moved, through the show; the
// notebook follows its change notices.
#include "ui/main_frame.h"

#include "ui/command_ids.h"
#include "ui/scene_table.h"

#include <algorithm>

#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textdlg.h>

namespace {

const char* const MODIFIED_MESSAGE = "Modified scenario (unsaved changes)";

// Drops a value being typed into a grid whose rows are about to go: it
// belongs to none of what is left.
void DropCellEditor(wxGrid* grid)
{
    if (!grid || !grid->IsCellEditControlEnabled())
        return;
    wxGridCellEditor* editor =
        grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
    // Reset puts the cell's old value back first, because DisableCellEditControl saves what the
    // control holds: without it the typed text would land in the table. DecRef gives back the
    // reference that GetCellEditor counted.
    editor->Reset();
    editor->DecRef();
    grid->DisableCellEditControl();
}

} // namespace

// Asks until the name is free, its duplicate is accepted or the user gives up. A refused name is
// the next prompt's starting text. Cancel and an empty entry both return an empty string, which
// the callers take as no edit.
wxString LumidropFrame::AskSceneName(const wxString& caption, const wxString& prompt,
                                     const wxString& first)
{
    wxString name = first;
    while (true) {
        name = wxGetTextFromUser(prompt, caption, name, this, wxDefaultCoord, wxDefaultCoord, true);
        if (name.empty() || ConfirmSceneName(name))
            return name;
    }
}

void LumidropFrame::OnAddScene(wxCommandEvent&)
{
    StopRun();
    const int slot = SceneCount();
    if (slot >= MAX_SCENES)
        return;
    const wxString name =
        AskSceneName("New scene", "Please give a name for the new scene", DefaultSceneName(slot));
    if (name.empty())
        return;
    if (!ApplyEdit(Edit::AddScene(name, editMenu->IsChecked(ID_HIDE_TO_COLUMN))))
        return;
    SetStatusText("Added a scene", 0);
    // The count is read again after the edit: with three scenes before, the new page is at 3.
    // SetSelection, unlike ChangeSelection, sends the page change event, so OnPageChanged runs.
    notebook->SetSelection(SceneCount() - 1);
}

void LumidropFrame::OnDuplicateScene(wxCommandEvent&)
{
    StopRun();
    // Values still in the time fields and the open cell editor go into the source scene before it
    // is copied; otherwise the duplicate would lack them.
    ApplyTimeFields();
    const int source = FindCurrentScene();
    TakeOverCellEditor();
    const int slot = SceneCount();
    if (source >= slot || slot >= MAX_SCENES)
        return;
    const wxString name =
        AskSceneName("New scene", "Please give a name for the new scene", DefaultSceneName(slot));
    if (name.empty())
        return;
    if (!ApplyEdit(Edit::DuplicateScene(source, name, editMenu->IsChecked(ID_HIDE_TO_COLUMN))))
        return;
    SetStatusText("Duplicated a scene", 0);
    notebook->SetSelection(SceneCount() - 1);
}

void LumidropFrame::OnRenameScene(wxCommandEvent&)
{
    StopRun();
    const int position = FindCurrentScene();
    if (position >= SceneCount())
        return;
    const wxString name = AskSceneName("Rename scene", "Please give the new name for the scene",
                                       SceneAt(position).name);
    if (name.empty())
        return;
    ApplyEdit(Edit::RenameScene(position, name));
    SetStatusText("Renamed a scene", 0);
}

void LumidropFrame::OnDeleteScene(wxCommandEvent&)
{
    StopRun();
    if (wxMessageBox("Delete scene - are you sure?", "Delete scene", wxYES_NO | wxICON_QUESTION,
                     this) != wxYES)
        return;
    const int position = FindCurrentScene();
    if (position >= SceneCount())
        return;
    DropCellEditor(grids[position]);
    if (SceneCount() == 1) {
        // The only scene is emptied instead; it keeps its name, widths,
        // fade and hold. An undo brings its rows back.
        ApplyEdit(Edit::ClearScene(position));
        return;
    }
    // The fields hold the deleted scene's values: nothing is taken over.
    currentScene = -1;
    // The removal notice deletes the page and, if it was selected, picks the scene that moves into
    // its place, or the new last one. Of three scenes, deleting position 1 selects min(1, 1) = 1
    // and deleting position 2 selects min(2, 1) = 1.
    ApplyEdit(Edit::DeleteScene(position));
    SetStatusText("Deleted a scene", 0);
}

void LumidropFrame::OnCellRightClick(wxGridEvent& event)
{
    StopRun();
    // Grid and row are kept because the menu's command events carry neither: the row commands read
    // them from here. ScenesChanged clears menuGrid when its page is removed.
    menuGrid = static_cast<wxGrid*>(event.GetEventObject());
    menuRow = event.GetRow();
    // The clipboard's items act on the selected rows: a row clicked outside
    // the selection becomes the selection.
    if (!menuGrid->IsInSelection(menuRow, 0)) {
        menuGrid->ClearSelection();
        menuGrid->SelectRow(menuRow);
    }
    // A column of -1, which wxGrid gives for a row label, becomes column 0.
    menuGrid->SetGridCursor(menuRow, std::max(event.GetCol(), 0));
    std::unique_ptr<wxMenu> menu = CreateRowMenu();
    // PopupMenu does not take ownership, so the pointer must keep the menu until the call returns.
    PopupMenu(menu.get());
}

std::unique_ptr<wxMenu> LumidropFrame::CreateRowMenu()
{
    const int lastRow = menuGrid ? menuGrid->GetNumberRows() - 1 : 0;
    const int count = SceneCount();
    const int current = FindCurrentScene();

    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_INSERT_ROW, "Insert row", "Insert a row above this row");
    menu->Append(ID_DELETE_ROW, "Delete row", "Delete this row");
    menu->AppendSeparator();
    menu->Append(ID_MOVE_ROW_UP, "Move row up", "Move this row one position upward");
    menu->Append(ID_MOVE_ROW_DOWN, "Move row down", "Move this row one position downward");
    menu->AppendSeparator();
    menu->Append(ID_MOVE_SCENE_LEFT, "Move scene left", "Move this scene one position left");
    menu->Append(ID_MOVE_SCENE_RIGHT, "Move scene right", "Move this scene one position right");
    menu->AppendSeparator();
    menu->Append(wxID_CUT, "Cu&t", "Cut the selected rows");
    menu->Append(wxID_COPY, "&Copy", "Copy the selected rows");
    menu->Append(wxID_PASTE, "&Paste", "Paste rows above this row");

    // Positions count from 0: in a grid of 5 rows, row 4 can be neither deleted nor moved down,
    // and row 0 not moved up. Of three scenes, 0 cannot go left nor 2 right; a single scene can do
    // neither.
    menu->Enable(ID_DELETE_ROW, menuRow != lastRow);
    menu->Enable(ID_MOVE_ROW_UP, menuRow != 0);
    menu->Enable(ID_MOVE_ROW_DOWN, menuRow != lastRow);
    menu->Enable(ID_MOVE_SCENE_LEFT, count >= 2 && current != 0);
    menu->Enable(ID_MOVE_SCENE_RIGHT, count >= 2 && current != count - 1);
    return menu;
}

void LumidropFrame::OnInsertRow(wxCommandEvent&)
{
    StopRun();
    // PositionOf gives -1 for a null grid and for one no longer on a page, so a target that went
    // away ends the command.
    const int scene = PositionOf(menuGrid);
    if (scene < 0)
        return;
    TakeOverCellEditor();
    if (!ApplyEdit(Edit::InsertRow(scene, menuRow)))
        return;
    SetStatusText(MODIFIED_MESSAGE, 0);
}

void LumidropFrame::OnDeleteRow(wxCommandEvent&)
{
    StopRun();
    const int scene = PositionOf(menuGrid);
    if (scene < 0)
        return;
    TakeOverCellEditor();
    if (!ApplyEdit(Edit::DeleteRows(scene, menuRow)))
        return;
    SetStatusText(MODIFIED_MESSAGE, 0);
}

void LumidropFrame::OnMoveRowUp(wxCommandEvent&)
{
    StopRun();
    SwapRows(menuGrid, menuRow, menuRow - 1);
}

void LumidropFrame::OnMoveRowDown(wxCommandEvent&)
{
    StopRun();
    SwapRows(menuGrid, menuRow, menuRow + 1);
}

void LumidropFrame::OnMoveSceneLeft(wxCommandEvent&)
{
    StopRun();
    SwapScenes(currentScene, currentScene - 1);
}

void LumidropFrame::OnMoveSceneRight(wxCommandEvent&)
{
    StopRun();
    SwapScenes(currentScene, currentScene + 1);
}

// Returns a copy, so changing it leaves the scene alone until WriteRow puts it back. A row outside
// the stored ones gives a default record instead of reading past the vector.
RowRecord LumidropFrame::ReadRow(wxGrid* grid, int row)
{
    const Scene& scene = TableOf(grid).GetScene();
    if (row < 0 || row >= static_cast<int>(scene.rows.size()))
        return RowRecord();
    return scene.rows[row];
}

void LumidropFrame::WriteRow(wxGrid* grid, int row, const RowRecord& record)
{
    ApplyEdit(Edit::SetRow(PositionOf(grid), row, record));
}

void LumidropFrame::SwapRows(wxGrid* grid, int first, int second)
{
    const int scene = PositionOf(grid);
    if (scene < 0)
        return;
    TakeOverCellEditor();
    // MoveRow takes a distance: row 4 to row 3 is -1. When the edit changed nothing, no
    // transmission is asked for.
    if (ApplyEdit(Edit::MoveRow(scene, first, second - first)))
        AutoTransmit(-1);
}

void LumidropFrame::SwapScenes(int first, int second)
{
    // What was typed into the fields and the grid belongs to the scene that
    // moves.
    ApplyTimeFields();
    TakeOverCellEditor();
    if (!ApplyEdit(Edit::MoveScene(first, second - first)))
        return;
    // The fields were taken over: the page change takes nothing from them.
    currentScene = -1;
    // The swap notice redraws both pages in place, so the selection stays where it was. Moving
    // scene 2 left gives second = 1 with page 2 still selected, and turning to page 1 keeps the
    // moved scene in view. If that page is selected already, the fields are filled directly.
    if (notebook->GetSelection() == second)
        ShowSelectedScene();
    else
        SelectPageQuietly(second);
}
