#include "ui/remote_control_dialog.h"

#include "remote/remote_control.h"
#include "ui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The port offered when OSC was never on: one that show controllers
// commonly use.
constexpr int SUGGESTED_PORT = 9000;
constexpr int STATUS_REFRESH_MS = 1000;

} // namespace

RemoteControlDialog::RemoteControlDialog(wxWindow* parent, RemoteControl& control,
                                         RemoteSettings& remoteSettings)
    : wxDialog(parent, wxID_ANY, "Remote control", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      remote(control), settings(remoteSettings)
{
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    oscOn = new wxCheckBox(this, wxID_ANY, "Let show controllers drive the run over &OSC");
    oscOn->SetValue(remote.OscOn());
    topSizer->Add(oscOn, 0, wxALL, 8);

    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portRow->Add(new wxStaticText(this, wxID_ANY, "UDP &port"), 0, wxALIGN_CENTER_VERTICAL);
    oscPort = new wxSpinCtrl(this, wxID_ANY);
    oscPort->SetRange(1024, 65535);
    oscPort->SetValue(settings.oscPort > 0 ? static_cast<int>(settings.oscPort) : SUGGESTED_PORT);
    portRow->Add(oscPort, 0, wxLEFT, 8);
    topSizer->Add(portRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    thisComputer = new wxRadioButton(this, wxID_ANY, "This &computer only", wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    localNetwork = new wxRadioButton(this, wxID_ANY, "The local &network");
    const bool network = OscOnNetwork(settings);
    thisComputer->SetValue(!network);
    localNetwork->SetValue(network);
    topSizer->Add(thisComputer, 0, wxLEFT | wxRIGHT, 8);
    topSizer->Add(localNetwork, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    topSizer->Add(new wxStaticText(this, wxID_ANY,
                                   "Only these computers may send (addresses or networks,\n"
                                   "such as 192.168.1.20, 10.0.0.0/24):"),
                  0, wxLEFT | wxRIGHT | wxTOP, 8);
    allowList = new wxTextCtrl(this, wxID_ANY, settings.oscAllow);
    topSizer->Add(allowList, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    listening = new wxStaticText(this, wxID_ANY, "");
    topSizer->Add(listening, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    topSizer->Add(new wxStaticText(this, wxID_ANY, "Subscribers (they get the state):"), 0,
                  wxLEFT | wxRIGHT | wxTOP, 8);
    subscribers = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 80));
    topSizer->Add(subscribers, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    refused = new wxStaticText(this, wxID_ANY, "");
    topSizer->Add(refused, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    const DialogButtons buttons = FinishDialogLayout(this, topSizer);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    okButton->Bind(wxEVT_BUTTON, &RemoteControlDialog::OnOK, this);
    oscOn->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableChoices(); });
    thisComputer->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableChoices(); });
    localNetwork->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableChoices(); });
    EnableChoices();
    ShowStatus();
    refresh.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowStatus(); });
    refresh.Start(STATUS_REFRESH_MS);
}

void RemoteControlDialog::EnableChoices()
{
    const bool on = oscOn->GetValue();
    oscPort->Enable(on);
    thisComputer->Enable(on);
    localNetwork->Enable(on);
    allowList->Enable(on && localNetwork->GetValue());
}

void RemoteControlDialog::ShowStatus()
{
    const OscStatistics status = remote.OscStatus();
    listening->SetLabel(remote.OscOn() ? wxString::FromUTF8("Listening on " + status.listening)
                                       : wxString("Remote control over OSC is off"));
    wxArrayString lines;
    for (const OscStatistics::Subscriber& subscriber : status.subscribers)
        lines.Add(wxString::FromUTF8(subscriber.address) +
                  wxString::Format(" (%d s left)", subscriber.secondsLeft));
    if (lines != subscribers->GetStrings())
        subscribers->Set(lines);
    refused->SetLabel(wxString::Format("Refused: %llu packets from computers not on the list",
                                       static_cast<unsigned long long>(status.refused)));
}

void RemoteControlDialog::OnOK(wxCommandEvent&)
{
    const RemoteSettings chosen =
        ChosenOscSettings(settings, oscOn->GetValue(), oscPort->GetValue(),
                          localNetwork->GetValue(), allowList->GetValue());
    std::string error;
    if (!remote.UseOsc(chosen, error)) {
        wxMessageBox(wxString::FromUTF8(error), "Error", wxOK | wxICON_ERROR, this);
        ShowStatus();
        return;
    }
    settings = chosen;
    refresh.Stop();
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
