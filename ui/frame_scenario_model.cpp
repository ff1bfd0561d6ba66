// Scenario-wide operations of the main window.
#include "ui/main_frame.h"

#include "ui/scene_tab_label.h"
#include "ui/scene_table.h"

#include <algorithm>

#include <wx/event.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>

void LumidropFrame::ClearScenario()
{
    // The show keeps one scene at all times: it becomes the empty "Scene 1",
    // and the pages follow its notice.
    show.MakeEmpty();
}

// Compares without regard to case and asks at the first match only, so a name borne by three
// scenes raises one question. A name not in use is accepted without asking.
bool LumidropFrame::ConfirmSceneName(const wxString& name)
{
    // The names as the model holds them: a tab may show a long name cut.
    for (const Scene& scene : scenario.scenes) {
        if (scene.name.CmpNoCase(name) == 0)
            return wxMessageBox(
                       "A scene with this name already exists.\nDo you wish to use "
                       "this name anyway?",
                       "Duplicate scene name", wxYES_NO | wxICON_QUESTION, this) == wxYES;
    }
    return true;
}

int LumidropFrame::PositionOf(const wxGrid* grid) const
{
    // The entry of a scene whose grid is not made yet is null as well, so a null argument would
    // match that scene.
    if (!grid)
        return -1;
    for (int position = 0; position < SceneCount(); ++position) {
        if (grids[position] == grid)
            return position;
    }
    return -1;
}

// currentScene has to be brought up to date first, as the fields are filled from it.
void LumidropFrame::ShowSelectedScene()
{
    FindCurrentScene();
    SelectedGrid();
    ShowSceneFields(currentScene);
    AutoTransmit(-1);
}

void LumidropFrame::ScenesChanged(const SceneChange& change)
{
    const int count = SceneCount();
    switch (change.kind) {
    case SceneChange::Kind::SCENE_INSERTED: {
        for (int position = count - 1; position > change.scene; --position) {
            grids[position] = grids[position - 1];
            if (grids[position])
                TableOf(grids[position]).SetPosition(position);
        }
        CreateScenePage(change.scene);
        // A page inserted before the selected one moves it.
        if (currentScene >= 0)
            FindCurrentScene();
        break;
    }
    case SceneChange::Kind::SCENE_REMOVED: {
        wxGrid* removed = grids[change.scene];
        for (int position = change.scene; position < count; ++position) {
            grids[position] = grids[position + 1];
            if (grids[position])
                TableOf(grids[position]).SetPosition(position);
        }
        grids[count] = nullptr;
        if (removed) {
            TableOf(removed).SetPosition(-1);
            if (menuGrid == removed)
                menuGrid = nullptr;
            if (colourGrid == removed)
                colourGrid = nullptr;
        }
        const bool wasSelected = notebook->GetSelection() == change.scene;
        {
            // The fields hold the values of the removed scene: no page
            // change may take them over into the scene that follows it.
            wxEventBlocker noPageChanges(notebook, wxEVT_NOTEBOOK_PAGE_CHANGED);
            notebook->DeletePage(change.scene);
            if (wasSelected && count > 0)
                notebook->ChangeSelection(std::min(change.scene, count - 1));
        }
        if (wasSelected)
            ShowSelectedScene();
        else if (currentScene >= 0)
            FindCurrentScene();
        break;
    }
    case SceneChange::Kind::SCENES_SWAPPED:
        for (int position : {change.scene, change.other}) {
            // A grid not made yet shows the scene as it is when it is made.
            if (wxGrid* grid = grids[position]) {
                for (int row = GridFollowsRowCount(grid); row < grid->GetNumberRows(); ++row)
                    SetRowEditors(grid, row);
                RedrawRows(grid);
            }
            notebook->SetPageText(position, SceneTabLabel(SceneAt(position).name));
        }
        break;
    case SceneChange::Kind::SCENE_RENAMED:
        notebook->SetPageText(change.scene, SceneTabLabel(SceneAt(change.scene).name));
        break;
    case SceneChange::Kind::ROWS_REPLACED:
    case SceneChange::Kind::ROWS_INSERTED:
    case SceneChange::Kind::ROWS_REMOVED:
    case SceneChange::Kind::ROWS_SWAPPED:
    case SceneChange::Kind::ROW_CHANGED:
        if (change.scene >= 0 && change.scene < MAX_SCENES && grids[change.scene])
            RowsChanged(change);
        break;
    case SceneChange::Kind::TIMES_CHANGED:
        // The fields show the values of their scene, unless they hold them
        // already as typed.
        if (change.scene == currentScene && FieldsHoldChange())
            ShowSceneFields(currentScene);
        break;
    case SceneChange::Kind::SETTINGS_CHANGED:
        break;
    case SceneChange::Kind::SCENARIO_REPLACED:
        ScenarioReplaced();
        break;
    }
    // The selected page may have moved with the pages.
    if (notebook->GetSelection() != wxNOT_FOUND)
        session.Select(notebook->GetSelection());
    // Once the pages follow the scenes.
    PreviewMayHaveChanged();
}

void LumidropFrame::RowsChanged(const SceneChange& change)
{
    wxGrid* grid = grids[change.scene];
    switch (change.kind) {
    case SceneChange::Kind::ROWS_REPLACED:
        // Whatever was selected or typed there belongs to rows that are gone.
        grid->ClearSelection();
        GridFollowsRowCount(grid);
        RedrawRows(grid);
        break;
    case SceneChange::Kind::ROWS_INSERTED:
        GridRowsInserted(grid, change.row, change.count);
        RedrawRows(grid);
        break;
    case SceneChange::Kind::ROWS_REMOVED:
        GridRowsDeleted(grid, change.row, change.count);
        RedrawRows(grid);
        break;
    case SceneChange::Kind::ROWS_SWAPPED:
        RedrawRow(grid, change.row);
        RedrawRow(grid, change.otherRow);
        break;
    case SceneChange::Kind::ROW_CHANGED:
        RedrawRow(grid, change.row);
        break;
    default:
        break;
    }
}
