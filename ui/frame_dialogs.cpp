// Commands that open the program's dialogs, help and printing.
#include "ui/main_frame.h"

#include "app/lumidrop_app.h"

void LumidropFrame::OnInputConfiguration(wxCommandEvent&)
{
}
void LumidropFrame::OnSettings(wxCommandEvent&)
{
}
void LumidropFrame::OnUserGuide(wxCommandEvent&)
{
}

void LumidropFrame::OnTips(wxCommandEvent&)
{
    StopRun();
    App().ShowTips(this);
}

void LumidropFrame::OnAbout(wxCommandEvent&)
{
}
void LumidropFrame::OnPrint(wxCommandEvent&)
{
}
void LumidropFrame::OnPreview(wxCommandEvent&)
{
}
