#pragma once

// The "Remote control" dialog of the Control menu: OSC on or off, its port,
// "This computer only" or "The local network" with the computers that may
// send, and what the server sees meanwhile (where it listens, its
// subscribers, the packets it refused). OK switches it as chosen, or says
// why it cannot and stays open.
#include "session/settings.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class RemoteControl;
class wxButton;
class wxCheckBox;
class wxListBox;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class RemoteControlDialog : public wxDialog
{
public:
    // `settings` take the choice when OK switched it.
    RemoteControlDialog(wxWindow* parent, RemoteControl& remote, RemoteSettings& settings);

    // What the server says now.
    void ShowStatus();

    wxCheckBox* oscOn = nullptr;
    wxSpinCtrl* oscPort = nullptr;
    wxRadioButton* thisComputer = nullptr;
    wxRadioButton* localNetwork = nullptr;
    wxTextCtrl* allowList = nullptr;
    wxStaticText* listening = nullptr;
    wxListBox* subscribers = nullptr;
    wxStaticText* refused = nullptr;
    // The phone remote: HTTP on or off, its port, whether the local network
    // may reach it, and pairing.
    wxCheckBox* httpOn = nullptr;
    wxSpinCtrl* httpPort = nullptr;
    wxCheckBox* httpNetwork = nullptr;
    wxButton* pairPhone = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

private:
    void EnableChoices();
    void OnOK(wxCommandEvent& event);
    void AddPhoneRemote(wxSizer* sizer);
    // HTTP as chosen; false, said in a box, when it cannot be.
    bool UseHttpChoice();

    RemoteControl& remote;
    RemoteSettings& settings;
    wxTimer refresh;
};
