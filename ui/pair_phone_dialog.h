#pragma once

// "Pair a phone", from the Remote control dialog: a QR code of a one-time
// pairing link for a role (operator or viewer), the link beneath it and how
// long it is good for, and the paired devices (name, role, paired, last
// seen) with Revoke.
#include <wx/dialog.h>
#include <wx/timer.h>

class HttpRemote;
class wxButton;
class wxChoice;
class wxListCtrl;
class wxStaticBitmap;
class wxStaticText;

class PairPhoneDialog : public wxDialog
{
public:
    PairPhoneDialog(wxWindow* parent, HttpRemote& http);

    // A fresh code for the chosen role.
    void MakeCode();
    // The devices as the file has them now.
    void ShowDevices();
    // The link the code shows; empty while the remote is off.
    const wxString& Link() const { return link; }

    wxChoice* role = nullptr;
    wxStaticBitmap* code = nullptr;
    wxStaticText* linkText = nullptr;
    wxStaticText* expiry = nullptr;
    wxListCtrl* devices = nullptr;
    wxButton* revoke = nullptr;

    // Modules of the code drawn this many pixels wide.
    static constexpr int MODULE_PIXELS = 6;

private:
    void OnRevoke(wxCommandEvent& event);
    void Tick();

    HttpRemote& http;
    wxString link;
    wxTimer refresh;
};
