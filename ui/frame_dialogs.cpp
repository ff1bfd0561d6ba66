// Commands that open the program's dialogs and the tips.
#include "ui/main_frame.h"

#include "link/link.h"
#include "ui/input_config_dialog.h"
#include "ui/remote_control_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/tips.h"

void LumidropFrame::OnInputConfiguration(wxCommandEvent&)
{
    wxArrayString names;
    for (const Scene& scene : scenario.scenes)
        names.Add(scene.name);
    LumidropInputConfig dialog(this, scenario.inputFunction, names);
    if (dialog.ShowModal() != wxID_OK)
        return;
    SetStatusText("Input configuration changed", 0);
    // Values as they were are no change: nothing to undo, nothing to save.
    StopRun();
    ApplyEdit(Edit::Inputs(dialog.values));
}

void LumidropFrame::OnSettings(wxCommandEvent&)
{
    StopRun();
    // Closed before the listing, so that the adapter in use can be found.
    link_close();
    LumidropSettingsDlg dialog(this, session.ProgramSettings());
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The next transmission opens the port afresh with the new settings.
    link_close();
    SetStatusText("Settings changed", 0);
}

void LumidropFrame::OnTips(wxCommandEvent&)
{
    StopRun();
    ShowTips();
}

void LumidropFrame::ShowTips()
{
    Settings& settings = session.ProgramSettings();
    settings.tip =
        ShowTipOfTheDay(this, start.documentationDirectory + "/lumidrop.tips", settings.tip);
}

void LumidropFrame::OnRemoteControl(wxCommandEvent&)
{
    RemoteControlDialog dialog(this, remote, session.ProgramSettings().remote);
    if (dialog.ShowModal() != wxID_OK)
        return;
    ShowRemoteSign();
    SetStatusText(remote.OscOn() || remote.Http().On() || mqtt.On() ? "Remote control is on"
                                                                    : "Remote control is off",
                  0);
}

void LumidropFrame::StartRemoteControl()
{
    std::string error;
    if (!remote.UseOsc(session.ProgramSettings().remote, error))
        ShowMessage(wxString::FromUTF8(error) + "\n\nRemote control over OSC is off.", "Warning",
                    wxICON_WARNING);
    if (!remote.Http().Use(session.ProgramSettings().remote, error))
        ShowMessage(wxString::FromUTF8(error) + "\n\nThe phone remote (HTTP) is off.", "Warning",
                    wxICON_WARNING);
    ShowRemoteSign();
}
