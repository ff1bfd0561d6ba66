// The board preview pane under the notebook.
#include "ui/main_frame.h"

#include "app/lumidrop_app.h"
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
    LumidropApp& app = App();
    app.preview = show;
    // A start that never showed the pane writes the settings file as before.
    if (show)
        app.previewKept = true;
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
    if (player.running && player.activeScene >= 0)
        return player.activeScene;
    return notebook ? notebook->GetSelection() : -1;
}
