// The board commands and the transmission of a scene, done by the board
// operations.
#include "ui/main_frame.h"

bool LumidropFrame::OpenBoardLink(const wxString& statusText)
{
    return board.Open(statusText);
}

bool LumidropFrame::TransmitScene(int scene, bool quiet)
{
    return player.Transmit(scenario, scene, quiet);
}

bool LumidropFrame::EraseBoardRom()
{
    return board.EraseRom();
}

void LumidropFrame::OnResetBoards(wxCommandEvent&)
{
    StopRun();
    board.Reset();
}

void LumidropFrame::OnEraseBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    board.Erase();
}

void LumidropFrame::OnProgramBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    board.Program(scenario);
}
