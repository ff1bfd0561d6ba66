// Scenario-wide operations of the main window.
#include "ui/main_frame.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>

void LumidropFrame::ClearScenario()
{
    // Pages go first: their grids' tables read the scenes being dropped.
    notebook->DeleteAllPages();
    grids.fill(nullptr);
    colourGrid = nullptr;
    scenario.Clear();
}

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
