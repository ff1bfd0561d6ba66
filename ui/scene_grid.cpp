// The scene grids: creation, the value checks while editing, the colour
// chooser and the fade and hold fields under the notebook.
#include "ui/main_frame.h"

#include "scenario/custom_colours.h"
#include "scenario/number_text.h"
#include "ui/colour_cell_renderer.h"
#include "ui/command_ids.h"
#include "ui/scene_number_editor.h"
#include "ui/scene_tab_label.h"
#include "ui/scene_table.h"

#include <algorithm>
#include <cmath>

#include <wx/colordlg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

namespace {

const char* const MODIFIED_MESSAGE = "Modified scenario (unsaved changes)";

// Fits only handlers bound to a grid itself, because the cast is not checked.
wxGrid* GridOf(wxEvent& event)
{
    return static_cast<wxGrid*>(event.GetEventObject());
}

} // namespace

void LumidropFrame::CreateSceneGrid(int slot, const wxString& name, bool hideTo)
{
    Scene scene;
    scene.name = name;
    if (hideTo)
        scene.widths[COLUMN_TO] = 0;
    // The page follows the show's notice.
    ApplyEdit(Edit::InsertScene(slot, scene));
    editMenu->Check(ID_HIDE_TO_COLUMN, hideTo);
}

void LumidropFrame::CompletePages()
{
    if (!pagesPending)
        return;
    pagesPending = false;
    {
        wxWindowUpdateLocker noRepaints(this);
        wxEventBlocker noPageChanges(notebook, wxEVT_NOTEBOOK_PAGE_CHANGED);
        fillingPages = true;
        for (int position = static_cast<int>(notebook->GetPageCount()); position < SceneCount();
             ++position)
            CreateScenePage(position);
        fillingPages = false;
    }
    notebook->Layout();
    Layout();
    Refresh();
}

void LumidropFrame::CreateScenePage(int position)
{
    // The page holds an empty window until it is first shown: a grid costs
    // windows and memory, and the scene lives in the model all the same.
    grids[position] = nullptr;
    auto* placeholder = new wxWindow(notebook, wxID_ANY);
    notebook->InsertPage(position, placeholder, SceneTabLabel(SceneAt(position).name), false);
    // A whole scenario of pages is laid out once, when it is complete.
    if (fillingPages)
        return;
    notebook->Layout();
    Layout();
    Refresh();
}

wxGrid* LumidropFrame::SceneGrid(int position)
{
    if (position < 0 || position >= SceneCount() ||
        position >= static_cast<int>(notebook->GetPageCount()))
        return position >= 0 && position < MAX_SCENES ? grids[position] : nullptr;
    if (grids[position])
        return grids[position];

    const Scene& scene = SceneAt(position);
    auto* grid =
        new wxGrid(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "grid");
    // Whole rows are selected, for the clipboard and the row commands.
    grid->SetTable(new SceneTable(scenario, position), true, wxGrid::wxGridSelectRows);
    grids[position] = grid;

    grid->EnableEditing(true);
    grid->EnableGridLines(true);
    grid->EnableDragGridSize(false);
    grid->SetMargins(0, 0);
    grid->EnableDragColMove(false);
    grid->EnableDragColSize(true);
    grid->EnableDragRowSize(true);
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(20);
    grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    grid->SetColMinimalAcceptableWidth(0);
    for (int column = 0; column < COLUMN_COUNT; ++column)
        grid->SetColSize(column, scene.widths[column]);
    // The number columns: right-aligned numbers, and the editor that keeps
    // the typed text on every row of the column, so that no cell needs an
    // attribute of its own.
    for (int column : {COLUMN_FROM, COLUMN_TO, COLUMN_BLINK}) {
        auto* number = new wxGridCellAttr;
        number->SetRenderer(new wxGridCellNumberRenderer);
        number->SetEditor(new SceneNumberEditor);
        grid->SetColAttr(column, number);
    }
    auto* colourColumn = new wxGridCellAttr;
    colourColumn->SetRenderer(new ColourCellRenderer);
    grid->SetColAttr(COLUMN_COLOUR, colourColumn);
    // Rows of one-line texts all fit the height the first one needs: one
    // default height instead of a height per row.
    grid->AutoSizeRow(0, false);
    grid->SetDefaultRowSize(grid->GetRowSize(0), true);

    grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &LumidropFrame::OnCellLeftClick, this);
    grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &LumidropFrame::OnCellRightClick, this);
    grid->Bind(wxEVT_GRID_EDITOR_SHOWN, &LumidropFrame::OnEditorShown, this);
    // The value is taken before the grid would store it: the show applies it.
    grid->Bind(wxEVT_GRID_CELL_CHANGING, &LumidropFrame::OnCellChange, this);
    grid->Bind(wxEVT_GRID_COL_SIZE, &LumidropFrame::OnColumnResized, this);

    if (!scene.ToColumnShown())
        grid->SetColLabelValue(COLUMN_FROM, "ID");

    // The grid takes the place of the page's empty window; the selection
    // stays on the page and no page change is reported.
    const bool selected = notebook->GetSelection() == position;
    {
        wxWindowUpdateLocker noRepaints(this);
        wxEventBlocker noPageChanges(notebook, wxEVT_NOTEBOOK_PAGE_CHANGED);
        noPageChanges.Block(wxEVT_NOTEBOOK_PAGE_CHANGING);
        notebook->InsertPage(position, grid, SceneTabLabel(scene.name), false);
        notebook->DeletePage(position + 1);
        if (selected)
            notebook->ChangeSelection(position);
    }
    notebook->Layout();
    return grid;
}

wxGrid* LumidropFrame::SelectedGrid()
{
    return SceneGrid(notebook->GetSelection());
}

void LumidropFrame::SetRowEditors(wxGrid*, int)
{
    // Every row of the number columns has the editor through its column, so
    // a row needs no attribute of its own.
}

int LumidropFrame::FindCurrentScene()
{
    // By page, not grid: a page not yet shown has no grid.
    wxWindow* page = notebook->GetCurrentPage();
    const int pages = static_cast<int>(notebook->GetPageCount());
    int slot = 0;
    while (slot < MAX_SCENES &&
           (page == nullptr || slot >= pages || notebook->GetPage(slot) != page))
        ++slot;
    currentScene = slot;
    session.Select(slot);
    return slot;
}

// Closes an open cell editor, which makes the grid store the typed text and report the change.
// Call it before reading cells that may still be under edit. A page without a grid has no editor,
// and none is built for it here.
void LumidropFrame::TakeOverCellEditor()
{
    const int selected = notebook->GetSelection();
    wxGrid* grid = selected >= 0 && selected < MAX_SCENES ? grids[selected] : nullptr;
    if (grid && grid->IsCellEditControlEnabled())
        grid->DisableCellEditControl();
}

void LumidropFrame::OnColumnResized(wxGridSizeEvent& event)
{
    wxGrid* grid = GridOf(event);
    const int column = event.GetRowOrCol();
    show.SetColumnWidth(TableOf(grid).Position(), column, grid->GetColSize(column));
    event.Skip();
}

void LumidropFrame::OnEditorShown(wxGridEvent& event)
{
    wxGrid* grid = GridOf(event);
    StopRun();
    if (event.GetCol() == COLUMN_COLOUR) {
        // The colour dialog must not open inside the grid's own editor
        // handling, so it is asked for by a posted event.
        colourGrid = grid;
        colourRow = event.GetRow();
        wxCommandEvent request(wxEVT_BUTTON, ID_COLOUR_REQUEST);
        wxPostEvent(this, request);
        return;
    }
    event.Skip();
}

void LumidropFrame::OnCellLeftClick(wxGridEvent& event)
{
    StopRun();
    if (event.GetCol() != COLUMN_COLOUR) {
        event.Skip();
        return;
    }
    ChooseRowColour(GridOf(event), event.GetRow());
}

void LumidropFrame::OnColourRequest(wxCommandEvent&)
{
    // The scene may have gone (a reload) since the request was posted.
    wxGrid* grid = colourGrid;
    if (!grid || std::find(grids.begin(), grids.end(), grid) == grids.end() ||
        colourRow >= grid->GetNumberRows())
        return;
    if (grid->IsCellEditControlEnabled()) {
        // Whatever was typed to open the editor is not a colour: drop it.
        wxGridCellEditor* editor = grid->GetCellEditor(colourRow, COLUMN_COLOUR);
        editor->Reset();
        editor->DecRef();
        grid->DisableCellEditControl();
    }
    ChooseRowColour(grid, colourRow);
}

bool LumidropFrame::ChooseRowColour(wxGrid* grid, int row)
{
    const int scene = PositionOf(grid);
    if (scene < 0)
        return false;
    wxColourData data;
    data.SetChooseFull(true);
    const auto offered = CustomColoursForDialog(scenario.customColours);
    for (int i = 0; i < CUSTOM_COLOUR_COUNT; ++i)
        data.SetCustomColour(i, ToWxColour(offered[i]));
    data.SetColour(ToWxColour(RowBackground(grid, row)));

    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;

    const wxColourData& chosen = dialog.GetColourData();
    CustomColours shown;
    for (int i = 0; i < CUSTOM_COLOUR_COUNT; ++i) {
        const wxColour custom = chosen.GetCustomColour(i);
        if (custom.IsOk())
            shown[i] = FromWxColour(custom);
    }
    // The row's colour, its From and the extra row, and the palette the
    // dialog kept: one change, which one undo takes back.
    if (ApplyEdit(Edit::RowColour(scene, row, CubeIndex(FromWxColour(chosen.GetColour())),
                                  CustomColoursFromDialog(scenario.customColours, shown))))
        SceneEdited();
    return true;
}

void LumidropFrame::OnCellChange(wxGridEvent& event)
{
    wxGrid* grid = GridOf(event);
    const int row = event.GetRow();
    const int column = event.GetCol();
    const wxString value = event.GetString();
    // The grid stores nothing itself: the show applies the value, with the
    // rules of a typed value, and the grid follows its notices.
    event.Veto();

    StopRun();
    const int scene = PositionOf(grid);
    if (scene < 0 || !ApplyEdit(Edit::CellValue(scene, row, column, value)))
        return;
    // Advice only: the value stays as typed.
    const wxString problem = CellValueProblem(column, value, SceneAt(scene).ToColumnShown());
    if (!problem.empty())
        wxMessageBox(problem, "Error", wxOK | wxICON_ERROR, this);
    SetStatusText(MODIFIED_MESSAGE, 0);
    SceneEdited();
}

void LumidropFrame::OnHideToColumn(wxCommandEvent&)
{
    wxGrid* grid = SelectedGrid();
    if (!grid)
        return;
    TakeOverCellEditor();

    const bool hide = editMenu->IsChecked(ID_HIDE_TO_COLUMN);
    if (hide) {
        bool toColumnEmpty = true;
        for (int row = 0; row < grid->GetNumberRows() && toColumnEmpty; ++row)
            toColumnEmpty = CellText(grid, row, COLUMN_TO).Strip(wxString::both).empty();
        if (!toColumnEmpty &&
            wxMessageBox("The \"To\" column is not empty. Are you sure that you want to "
                         "hide it?",
                         "Warning", wxYES_NO | wxICON_QUESTION) != wxYES) {
            editMenu->Check(ID_HIDE_TO_COLUMN, false);
            return;
        }
        show.SetColumnWidth(TableOf(grid).Position(), COLUMN_TO, 0);
        grid->SetColLabelValue(COLUMN_FROM, "ID");
    } else {
        show.SetColumnWidth(TableOf(grid).Position(), COLUMN_TO, DEFAULT_COLUMN_WIDTHS[COLUMN_TO]);
        grid->SetColLabelValue(COLUMN_FROM, "From");
    }
    grid->SetColSize(COLUMN_TO, SceneAt(TableOf(grid).Position()).widths[COLUMN_TO]);
    grid->ForceRefresh();
}

void LumidropFrame::ApplyTimeFields()
{
    if (currentScene < 0 || currentScene >= SceneCount())
        return;
    const Scene& scene = SceneAt(currentScene);
    int newFade = scene.fade;
    double newHold = scene.hold;
    bool fadeChanged = false;
    bool holdChanged = false;

    long fade = 0;
    if (!ParseWholeNumber(fadeField->GetValue(), &fade))
        fade = 0;
    if (fade != scene.fade) {
        if (fade < 0 || fade > MAX_FADE)
            wxMessageBox(wxString::Format("Value for the fade interval is out of range (max = %d).",
                                          MAX_FADE),
                         "Error", wxOK | wxICON_ERROR, this);
        newFade = static_cast<int>(fade);
        fadeChanged = true;
    }

    double hold = 0.0;
    if (!ParseRealNumber(holdField->GetValue(), &hold))
        hold = 0.0;
    if (std::fabs(scene.hold - hold) > 0.05) {
        if (hold < 0 || hold > MAX_HOLD)
            wxMessageBox("Value for the hold time is out of range (max = 120 seconds).", "Error",
                         wxOK | wxICON_ERROR, this);
        const double rounded = HoldInHalfSeconds(hold);
        if (std::fabs(rounded - hold) >= 0.1)
            wxMessageBox("Value for the hold time is rounded to a multiple of 0.5 seconds.",
                         "Warning", wxOK | wxICON_INFORMATION, this);
        newHold = rounded;
        holdChanged = true;
    }

    if (fadeChanged || holdChanged) {
        const wxString name = !holdChanged   ? "Fade time"
                              : !fadeChanged ? "Hold time"
                                             : "Fade and hold time";
        ApplyEdit(Edit::Times(currentScene, newFade, newHold).Named(name));
        if (holdChanged)
            holdField->ChangeValue(wxString::Format("%.1f", newHold));
        SetStatusText(MODIFIED_MESSAGE, 0);
        AutoTransmit(-1);
    }
}

void LumidropFrame::OnSetAllFade(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    if (currentScene < 0 || currentScene >= SceneCount())
        return;
    ApplyEdit(Edit::FadeOfAll(SceneAt(currentScene).fade));
    AutoTransmit(-1);
}

void LumidropFrame::OnSetAllHold(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    if (currentScene < 0 || currentScene >= SceneCount())
        return;
    ApplyEdit(Edit::HoldOfAll(SceneAt(currentScene).hold));
}

// Fills the fields and the menu tick from a scene. ChangeValue sends no text event, so this does
// not look like typing.
void LumidropFrame::ShowSceneFields(int position)
{
    if (position < 0 || position >= SceneCount())
        return;
    const Scene& scene = SceneAt(position);
    fadeField->ChangeValue(wxString::Format("%d", scene.fade));
    holdField->ChangeValue(FormatSeconds(scene.hold));
    editMenu->Check(ID_HIDE_TO_COLUMN, !scene.ToColumnShown());
}

void LumidropFrame::OnPageChanged(wxBookCtrlEvent& event)
{
    // The session is told first: what follows is about the page turned to.
    session.Select(event.GetSelection());
    if (pageChangeStopsRun)
        StopRun();
    ApplyTimeFields();
    currentScene = event.GetSelection();
    // The grid of a page shown for the first time is made once the toolkit
    // is done with the change: the page's window is replaced. While a board
    // command turns the pages (Program shows where it is), its tab and the
    // progress say so; the grid waits until the command is done.
    if (!session.BoardCommandRunning())
        CallAfter([this]() { SelectedGrid(); });
    ShowSceneFields(currentScene);
    session.Recovery()->SceneTurned(reporter);
    AutoTransmit(-1);
    event.Skip();
}

// SetSelection calls OnPageChanged before it returns, so the flag is down exactly while that
// handler runs. The fields and the transmission still follow the new page; only the run goes on.
void LumidropFrame::SelectPageQuietly(int position)
{
    pageChangeStopsRun = false;
    notebook->SetSelection(position);
    pageChangeStopsRun = true;
}
