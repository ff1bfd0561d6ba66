// Commands that open the program's dialogs and the tips.
#include "ui/main_frame.h"

#include "app/lumidrop_app.h"

void LumidropFrame::OnInputConfiguration(wxCommandEvent&)
{
}
void LumidropFrame::OnSettings(wxCommandEvent&)
{
}

void LumidropFrame::OnTips(wxCommandEvent&)
{
    StopRun();
    App().ShowTips(this);
}
