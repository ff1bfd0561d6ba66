// The board preview pane under the notebook.
#include "ui/main_frame.h"

#include "ui/board_preview_pane.h"
#include "ui/command_ids.h"

#include <wx/menu.h>
#include <wx/notebook.h>

void LumidropFrame::OnBoardPreview(wxCommandEvent&)
{
    ShowBoardPreview(GetMenuBar()->IsChecked(ID_BOARD_PREVIEW));
}

void LumidropFrame::ShowBoardPreview(bool show)
{
    GetMenuBar()->Check(ID_BOARD_PREVIEW, show);
    Settings& settings = session.ProgramSettings();
    settings.preview = show;
    // A start that never showed the pane writes the settings file as before.
    if (show)
        settings.previewKept = true;
    preview->Show(show);
    Layout();
}

void LumidropFrame::PreviewMayHaveChanged()
{
    if (preview)
        preview->SceneMayHaveChanged();
}

int LumidropFrame::PreviewedScene() const
{
    if (drawnRunning && drawnActive >= 0)
        return drawnActive;
    return notebook ? notebook->GetSelection() : -1;
}
