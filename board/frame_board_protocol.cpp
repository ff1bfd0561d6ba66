// The board commands and the transmission of a scene.
#include "ui/main_frame.h"

bool LumidropFrame::OpenBoardLink(const wxString&)
{
    return false;
}

bool LumidropFrame::TransmitScene(int, bool)
{
    return false;
}

void LumidropFrame::EraseBoardRom() {}
void LumidropFrame::OnResetBoards(wxCommandEvent&) {}
void LumidropFrame::OnProgramBoards(wxCommandEvent&) {}
void LumidropFrame::OnEraseBoards(wxCommandEvent&) {}
