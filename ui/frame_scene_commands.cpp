// Scene and row commands.
#include "ui/main_frame.h"

#include <wx/grid.h>

void LumidropFrame::OnAddScene(wxCommandEvent&)
{
}
void LumidropFrame::OnDeleteScene(wxCommandEvent&)
{
}
void LumidropFrame::OnRenameScene(wxCommandEvent&)
{
}
void LumidropFrame::OnDuplicateScene(wxCommandEvent&)
{
}
void LumidropFrame::OnCellRightClick(wxGridEvent&)
{
}
