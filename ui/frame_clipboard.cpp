// Rows and scenes on the clipboard: Cut, Copy and Paste of whole rows as
// tab-separated text, and a whole scene through its tab's context menu.
#include "ui/main_frame.h"

#include "scenario/clipboard_text.h"
#include "ui/command_ids.h"
#include "ui/scene_table.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace {

bool PutOnClipboard(const wxString& text)
{
    wxClipboardLocker open;
    if (!open)
        return false;
    return wxTheClipboard->SetData(new wxTextDataObject(text));
}

// The clipboard's text; false when it holds none.
bool TextOnClipboard(wxString* text)
{
    wxClipboardLocker open;
    if (!open || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
        return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return false;
    *text = data.GetText();
    return true;
}

} // namespace

wxTextCtrl* LumidropFrame::FocusedTextField() const
{
    return dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus());
}

std::vector<int> LumidropFrame::SelectedRows(wxGrid* grid)
{
    std::vector<int> rows;
    if (!grid)
        return rows;
    const int count = grid->GetNumberRows();
    for (const wxGridBlockCoords& block : grid->GetSelectedRowBlocks()) {
        for (int row = std::max(block.GetTopRow(), 0);
             row <= std::min(block.GetBottomRow(), count - 1); ++row)
            rows.push_back(row);
    }
    if (rows.empty() && grid->GetGridCursorRow() >= 0 && grid->GetGridCursorRow() < count)
        rows.push_back(grid->GetGridCursorRow());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The empty row every grid ends with is no row to copy or cut.
    const Scene& scene = TableOf(grid).GetScene();
    if (!rows.empty() && rows.back() == count - 1 && scene.rows.back().IsEmpty())
        rows.pop_back();
    return rows;
}

void LumidropFrame::CopyRows(wxGrid* grid, bool cut)
{
    TakeOverCellEditor();
    const int scene = PositionOf(grid);
    const std::vector<int> selected = SelectedRows(grid);
    if (scene < 0 || selected.empty()) {
        SetStatusText("No rows are selected", 0);
        return;
    }
    std::vector<SceneRow> rows;
    for (int row : selected)
        rows.push_back(SceneAt(scene).rows[row]);
    if (!PutOnClipboard(RowsText(scenario, rows))) {
        ShowMessage("The clipboard cannot be opened.", "Error", wxICON_ERROR);
        return;
    }
    const int count = static_cast<int>(rows.size());
    if (!cut) {
        SetStatusText(RowsLabel("Copied", count), 0);
        return;
    }
    StopRun();
    // The last row of a grid stays; from the bottom up, so that the rows
    // still to go keep their positions.
    std::vector<Edit> deletions;
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        if (*row < grid->GetNumberRows() - 1)
            deletions.push_back(Edit::DeleteRows(scene, *row));
    }
    Edit cutRows = Edit::Group(std::move(deletions)).Named(RowsLabel("Cut", count));
    cutRows.scene = scene;
    cutRows.row = selected.front();
    grid->ClearSelection();
    if (!ApplyEdit(cutRows))
        return;
    SetStatusText(RowsLabel("Cut", count), 0);
    SceneEdited();
}

bool LumidropFrame::PasteRows(wxGrid* grid, const wxString& text)
{
    const int scene = PositionOf(grid);
    if (scene < 0)
        return false;
    RowsFromText read = ReadRowsText(text);
    if (!read.Ok()) {
        ShowMessage("The text on the clipboard is not rows of a scene; nothing was pasted.\n\n" +
                        read.problem,
                    "Error", wxICON_ERROR);
        return false;
    }
    TakeOverCellEditor();
    const std::vector<int> selected = SelectedRows(grid);
    // Above the selected row; with none, above the empty row at the end.
    const int cursor = grid->GetGridCursorRow();
    const int row = !selected.empty() ? selected.front()
                    : cursor >= 0     ? std::min(cursor, grid->GetNumberRows() - 1)
                                      : grid->GetNumberRows() - 1;
    if (!show.MayPasteRows(scene, row, read.rows, reporter))
        return false;
    StopRun();
    const int count = static_cast<int>(read.rows.size());
    if (!ApplyEdit(Edit::Paste(scene, row, std::move(read.rows))))
        return false;
    // The pasted rows are the selection, ready to be cut again or moved.
    grid->ClearSelection();
    grid->SelectBlock(row, 0, row + count - 1, COLUMN_COUNT - 1);
    grid->MakeCellVisible(row, 0);
    SetStatusText(RowsLabel("Pasted", count), 0);
    SceneEdited();
    return true;
}

bool LumidropFrame::PasteScene(const Scene& scene)
{
    if (SceneCount() >= MAX_SCENES) {
        ShowMessage(wxString::Format("The scenario holds %d scenes, as many as it can: the scene "
                                     "was not pasted.",
                                     MAX_SCENES),
                    "Error", wxICON_ERROR);
        return false;
    }
    StopRun();
    // What was typed belongs to the scene it was typed in.
    TakeOverCellEditor();
    ApplyTimeFields();
    const int position = std::min(std::max(FindCurrentScene(), 0), SceneCount() - 1) + 1;
    if (!ApplyEdit(Edit::PasteScene(position, scene)))
        return false;
    SetStatusText("Pasted a scene", 0);
    notebook->SetSelection(position);
    return true;
}

void LumidropFrame::OnCut(wxCommandEvent&)
{
    if (wxTextCtrl* field = FocusedTextField()) {
        field->Cut();
        return;
    }
    CopyRows(SelectedGrid(), true);
}

void LumidropFrame::OnCopy(wxCommandEvent&)
{
    if (wxTextCtrl* field = FocusedTextField()) {
        field->Copy();
        return;
    }
    CopyRows(SelectedGrid(), false);
}

void LumidropFrame::OnPaste(wxCommandEvent&)
{
    if (wxTextCtrl* field = FocusedTextField()) {
        field->Paste();
        return;
    }
    wxString text;
    if (!TextOnClipboard(&text)) {
        ShowMessage("The clipboard holds no text to paste.", "Error", wxICON_ERROR);
        return;
    }
    // A copied scene becomes a scene of its own; any other text, rows.
    Scene scene;
    if (ReadSceneText(text, &scene))
        PasteScene(scene);
    else
        PasteRows(SelectedGrid(), text);
}

void LumidropFrame::OnSceneContextMenu(wxContextMenuEvent& event)
{
    // A right click in a page comes here too, after its grid had it.
    const wxPoint at = notebook->ScreenToClient(event.GetPosition());
    const int tab = notebook->HitTest(at);
    if (event.GetEventObject() != notebook || tab == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    StopRun();
    if (notebook->GetSelection() != tab)
        notebook->SetSelection(tab);
    menuScene = tab;
    std::unique_ptr<wxMenu> menu = CreateSceneMenu();
    PopupMenu(menu.get());
}

std::unique_ptr<wxMenu> LumidropFrame::CreateSceneMenu()
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_COPY_SCENE, "Copy scene", "Copy this scene, its rows, fade and hold");
    menu->Append(ID_PASTE_SCENE, "Paste scene", "Add the scene on the clipboard after this one");
    menu->Enable(ID_PASTE_SCENE, SceneCount() < MAX_SCENES);
    return menu;
}

void LumidropFrame::OnCopyScene(wxCommandEvent&)
{
    const int scene = menuScene >= 0 && menuScene < SceneCount() ? menuScene : FindCurrentScene();
    if (scene >= SceneCount())
        return;
    TakeOverCellEditor();
    ApplyTimeFields();
    if (!PutOnClipboard(SceneText(scenario, scene))) {
        ShowMessage("The clipboard cannot be opened.", "Error", wxICON_ERROR);
        return;
    }
    SetStatusText("Copied a scene", 0);
}

void LumidropFrame::OnPasteScene(wxCommandEvent&)
{
    wxString text;
    Scene scene;
    if (!TextOnClipboard(&text) || !ReadSceneText(text, &scene)) {
        ShowMessage("The clipboard holds no scene to paste.", "Error", wxICON_ERROR);
        return;
    }
    PasteScene(scene);
}
