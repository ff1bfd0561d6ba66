// The board preview pane under the notebook.
#include "ui/main_frame.h"

#include "ui/board_preview_pane.h"
#include "ui/command_ids.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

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
    if (show)
        MakeRoomForBoardPreview();
    Layout();
}

void LumidropFrame::MakeRoomForBoardPreview()
{
    // The scenes keep their tabs, their table's header and a few rows;
    // squeezed below that, the table shows its header alone (and GTK
    // complains of a notebook given less than it needs).
    constexpr int KEPT_ROWS = 3;
    wxGrid* grid = SelectedGrid();
    const int tableHeight =
        grid ? grid->GetColLabelSize() + KEPT_ROWS * grid->GetDefaultRowSize() : 0;
    const int notebookHeight = notebook->CalcSizeFromPage(wxSize(1, tableHeight)).y;
    const int needed = GetSizer()->CalcMin().y - notebook->GetEffectiveMinSize().y + notebookHeight;
    const wxSize client = GetClientSize();
    if (client.y >= needed)
        return;
    // Grown downwards, as far as the screen goes.
    const wxRect screen = wxDisplay(this).GetClientArea();
    const int frameHeight = GetSize().y - client.y;
    const int height = std::min(needed + frameHeight, screen.height);
    if (height > GetSize().y)
        SetSize(wxSize(GetSize().x, height));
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
