// Loading and writing the scenario file: the session reads the show and the
// scenario writer writes it; here the pages follow the model.
#include "ui/main_frame.h"

#include "scenario/scenario_reader.h"
#include "ui/scene_table.h"

#include <algorithm>

#include <wx/event.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/wupdlock.h>

bool LumidropFrame::LoadScenario(ScenarioReadResult* result)
{
    return LoadScenario(show.File(), result);
}

bool LumidropFrame::LoadScenario(const wxString& path, ScenarioReadResult* result, bool keepOnEmpty)
{
    const ScenarioReadResult read = session.Load(path, keepOnEmpty);
    if (result)
        *result = read;
    if (!read)
        return false;
    WarnOfScenesPastLast(read);
    return true;
}

void LumidropFrame::ScenarioReplaced()
{
    {
        wxWindowUpdateLocker noRepaints(this);
        // The pages come and go as a whole: no page-change handling may
        // take the fields of a scene that is gone over into a new one.
        wxEventBlocker noPageChanges(notebook, wxEVT_NOTEBOOK_PAGE_CHANGED);
        currentScene = -1;
        // Pages go first: their grids' tables read the scenes they show.
        notebook->DeleteAllPages();
        grids.fill(nullptr);
        colourGrid = nullptr;
        menuGrid = nullptr;
        fillingPages = true;
        // At start the pages the first paint does not show may wait.
        const int pagesNow = !built && startPages == StartPages::FirstThenRest
                                 ? std::min(SceneCount(), 1)
                                 : SceneCount();
        for (int position = 0; position < pagesNow; ++position)
            CreateScenePage(position);
        pagesPending = SceneCount() > pagesNow;
        fillingPages = false;
        notebook->ChangeSelection(0);
    }
    notebook->Layout();
    Layout();
    Refresh();

    FindCurrentScene();
    SelectedGrid();
    ShowSceneFields(currentScene);
    // The history went with the scenario it was made in.
    ShowUndoState();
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
