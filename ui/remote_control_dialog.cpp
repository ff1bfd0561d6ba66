/*
 * Lets the person set up the OSC and HTTP remotes and shows once a second what OSC is doing. The
 * controls start from settings, and a choice is written back there once the remote has accepted
 * it. OSC choices take effect in OnOK alone. UseHttpChoice applies the HTTP ones, on OK but also
 * before pairing, since a pairing link needs the server running as chosen; nothing here takes that
 * back on Cancel. EnableChoices keeps the controls in step with the boxes that govern them.
 */
#include "ui/remote_control_dialog.h"

#include "remote/remote_control.h"
#include "ui/dialog_buttons.h"
#include "ui/pair_phone_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The port offered when OSC was never on: one that show controllers
// commonly use.
constexpr int SUGGESTED_PORT = 9000;
constexpr int STATUS_REFRESH_MS = 1000;
// The phone remote's port offered when it was never on.
constexpr int SUGGESTED_HTTP_PORT = 8080;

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
    // The range must come before the value: a new spin control goes up to 100 only, and a port
    // such as 9000 would be cut down to that.
    oscPort->SetRange(1024, 65535);
    oscPort->SetValue(settings.oscPort > 0 ? static_cast<int>(settings.oscPort) : SUGGESTED_PORT);
    portRow->Add(oscPort, 0, wxLEFT, 8);
    topSizer->Add(portRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    // wxRB_GROUP starts the group and the next button joins it, so choosing one clears the other.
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
    // Makes the HTTP controls, which EnableChoices uses, so it must run before the first call of
    // that below.
    AddPhoneRemote(topSizer);

    const DialogButtons buttons = FinishDialogLayout(this, topSizer);
    okButton = buttons.ok;
    cancelButton = buttons.cancel;
    // OnOK does not skip the event, so the toolkit's own handling of OK does not close the dialog
    // when a choice is refused.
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
    // The list of senders can be edited only while OSC is on and open to the network.
    allowList->Enable(on && localNetwork->GetValue());
    httpPort->Enable(httpOn->GetValue());
    httpNetwork->Enable(httpOn->GetValue());
}

void RemoteControlDialog::AddPhoneRemote(wxSizer* topSizer)
{
    topSizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    httpOn =
        new wxCheckBox(this, wxID_ANY, "Let paired phones and scripts drive the run over &HTTP");
    httpOn->SetValue(remote.Http().On());
    topSizer->Add(httpOn, 0, wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "TCP p&ort"), 0, wxALIGN_CENTER_VERTICAL);
    httpPort = new wxSpinCtrl(this, wxID_ANY);
    httpPort->SetRange(1024, 65535);
    httpPort->SetValue(settings.httpPort > 0 ? static_cast<int>(settings.httpPort)
                                             : SUGGESTED_HTTP_PORT);
    row->Add(httpPort, 0, wxLEFT, 8);
    topSizer->Add(row, 0, wxLEFT | wxRIGHT, 8);
    httpNetwork = new wxCheckBox(this, wxID_ANY,
                                 "Phones on the local net&work may reach it (each one paired)");
    NetworkAddress bound;
    httpNetwork->SetValue(NetworkAddress::Parse(settings.httpBind.utf8_string(), 0, bound) &&
                          !bound.IsLoopback());
    topSizer->Add(httpNetwork, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    pairPhone = new wxButton(this, wxID_ANY, "P&air a phone...");
    topSizer->Add(pairPhone, 0, wxALL, 8);
    httpOn->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableChoices(); });
    pairPhone->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The code names the server as chosen here.
        if (!UseHttpChoice())
            return;
        PairPhoneDialog pairing(this, remote.Http());
        pairing.ShowModal();
    });
}

// Brings the HTTP server in line with the controls and returns true when it is, also when that
// means off. False means the server could not be started and the person has been told; both
// callers then stop and leave this dialog open.
bool RemoteControlDialog::UseHttpChoice()
{
    RemoteSettings chosen = settings;
    // Port 0 stands for off, so clearing the box and having no port are the same setting.
    chosen.httpPort = httpOn->GetValue() ? httpPort->GetValue() : 0;
    NetworkAddress bound;
    const bool wasNetwork =
        NetworkAddress::Parse(settings.httpBind.utf8_string(), 0, bound) && !bound.IsLoopback();
    if (httpNetwork->GetValue() != wasNetwork)
        chosen.httpBind = httpNetwork->GetValue() ? "0.0.0.0" : DEFAULT_HTTP_BIND;
    // The running state is compared as well: with port 8080 in the settings but no server running,
    // the start is tried again. When all three agree the server is left alone, so OK after pairing
    // does not restart it.
    const bool same = chosen.httpPort == settings.httpPort &&
                      chosen.httpBind == settings.httpBind &&
                      remote.Http().On() == (chosen.httpPort != 0);
    if (same)
        return true;
    std::string error;
    if (!remote.Http().Use(chosen, error)) {
        wxMessageBox(wxString::FromUTF8(error) + "\n\nThe phone remote is off.", "Error",
                     wxOK | wxICON_ERROR, this);
        // Stored as off, with the box cleared to match, so the next OK does not try the same port
        // again unless the person switches HTTP back on.
        settings.httpPort = 0;
        settings.kept = true;
        httpOn->SetValue(false);
        EnableChoices();
        return false;
    }
    settings.httpPort = chosen.httpPort;
    settings.httpBind = chosen.httpBind;
    settings.kept = true;
    return true;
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
    // Filling the list again loses its selection and scrolling, so it is done only when a line
    // differs, as when a subscriber's remaining seconds have changed.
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
    // On failure settings are left as they were and the dialog stays open for another try; the
    // status is shown at once, without waiting for the timer.
    if (!remote.UseOsc(chosen, error)) {
        wxMessageBox(wxString::FromUTF8(error), "Error", wxOK | wxICON_ERROR, this);
        ShowStatus();
        return;
    }
    // Must come before UseHttpChoice, which starts from settings and writes the HTTP port and
    // address into them. Assigned afterwards, chosen would put the earlier HTTP values back.
    settings = chosen;
    // If HTTP fails the dialog stays open, but the OSC choice above is already in force and
    // stored.
    if (!UseHttpChoice())
        return;
    // No status refresh is wanted once the dialog is ending.
    refresh.Stop();
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
