// Loading and writing the scenario file: the model is read and written by
// the scenario reader and writer; here it becomes notebook pages and back.
#include "ui/main_frame.h"

#include "scenario/scenario_reader.h"
#include "ui/scene_table.h"

#include <algorithm>

#include <wx/event.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/wupdlock.h>

namespace {

// Fills the scene of the page just created with the scene as read. The
// page's grid is made from the model when the page is first shown.
void FillScenePage(LumidropFrame& frame, int position, Scene& loaded)
{
    Scene& scene = frame.SceneAt(position);
    scene.rows = std::move(loaded.rows);
    scene.fade = loaded.fade;
    scene.hold = loaded.hold;
    // The reader gives only widths from 0 to MAX_COLUMN_WIDTH; the grid is
    // kept safe from any other all the same.
    for (int column = 0; column < COLUMN_COUNT; ++column)
        scene.widths[column] = std::clamp(loaded.widths[column], 0, MAX_COLUMN_WIDTH);
}

} // namespace

bool LumidropFrame::LoadScenario(ScenarioReadResult* result)
{
    return LoadScenario(show.File(), result);
}

bool LumidropFrame::LoadScenario(const wxString& path, ScenarioReadResult* result, bool keepOnEmpty)
{
    Scenario loaded;
    const ScenarioReadResult read = show.Read(path, loaded, keepOnEmpty);
    if (result)
        *result = read;
    if (!read)
        return false;

    {
        wxWindowUpdateLocker noRepaints(this);
        // The pages come and go as a whole: no page-change handling may
        // take the fields of a scene that is gone over into a new one.
        wxEventBlocker noPageChanges(notebook, wxEVT_NOTEBOOK_PAGE_CHANGED);
        currentScene = -1;
        ClearScenario();
        // Scenes are appended one by one; growing the vector would copy the
        // rows of every scene filled so far.
        scenario.scenes.reserve(loaded.scenes.size());
        fillingPages = true;
        for (int position = 0; position < static_cast<int>(loaded.scenes.size()); ++position) {
            Scene& scene = loaded.scenes[position];
            CreateSceneGrid(position, scene.name, !scene.ToColumnShown());
            FillScenePage(*this, position, scene);
        }
        fillingPages = false;
        scenario.inputFunction = loaded.inputFunction;
        scenario.customColours = loaded.customColours;
        notebook->ChangeSelection(0);
    }
    notebook->Layout();
    Layout();
    Refresh();

    FindCurrentScene();
    SelectedGrid();
    ShowSceneFields(currentScene);
    if (read.scenesPastLast)
        ShowMessage(
            "This file holds scenes past the 64th. They were not loaded, and saving "
            "will remove them from the file.",
            "Warning", wxICON_WARNING);
    return true;
}

void LumidropFrame::ShowNotScenario(const wxString& file, const wxString& consequence)
{
    ShowMessage(wxString::Format("The file\n%s\nis not a Lumidrop scenario. %s", file, consequence),
                "Error", wxICON_ERROR);
}

void LumidropFrame::ShowLoadFailure(const wxString& file, const ScenarioReadResult& read,
                                    const wxString& consequence)
{
    if (read.outcome == ScenarioRead::NotScenario) {
        ShowNotScenario(file, consequence);
        return;
    }
    if (read.outcome == ScenarioRead::NotRegularFile) {
        ShowMessage(NotRegularFileMessage(file) + " " + consequence, "Error", wxICON_ERROR);
        return;
    }
    ShowMessage(
        wxString::Format("The scenario file\n%s\ndoes not exist or cannot be read. %s\n\n%s", file,
                         consequence, SystemReasonText(read.reason)),
        "Error", wxICON_ERROR);
}

bool LumidropFrame::WriteScenario()
{
    return WriteScenario(show.File());
}

bool LumidropFrame::WriteScenario(const wxString& path)
{
    for (wxGrid* grid : grids) {
        if (grid && grid->IsCellEditControlEnabled())
            grid->DisableCellEditControl();
    }
    return show.WriteTo(path, reporter);
}
