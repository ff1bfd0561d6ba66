// Automatic transfer, running the scenario and the periodic timer.
#include "ui/main_frame.h"

bool LumidropFrame::AutoTransmit(int)
{
    return false;
}

void LumidropFrame::OnTransferRun(wxCommandEvent&) {}

void LumidropFrame::OnStop(wxCommandEvent&)
{
    StopRun();
}

void LumidropFrame::OnAutoTransfer(wxCommandEvent&)
{
    AutoTransmit(-1);
}

void LumidropFrame::OnPreviousScene(wxCommandEvent&) {}
void LumidropFrame::OnNextScene(wxCommandEvent&) {}
void LumidropFrame::TimerTick() {}
