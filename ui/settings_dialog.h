#pragma once

// The settings dialog: the line speed and the port that leads to the boards.
#include "link/port_scan.h"
#include "session/settings.h"

#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;

// The controls only; OK and Cancel go to the virtual handlers.
class SettingsDlg : public wxDialog
{
public:
    SettingsDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);
    ~SettingsDlg() override;

    wxStaticText* baudLabel = nullptr;
    wxChoice* baudChoice = nullptr;
    wxStaticText* portLabel = nullptr;
    wxChoice* portChoice = nullptr;
    wxButton* refreshButton = nullptr;
    // What the selected port is, when the system tells.
    wxStaticText* portDescription = nullptr;
    // Shown when adapters were left out for lack of permission.
    wxStaticText* permissionAdvice = nullptr;
    wxStaticLine* line = nullptr;
    wxStdDialogButtonSizer* buttonSizer = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

protected:
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRefresh(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPortChosen(wxCommandEvent& event) { event.Skip(); }
};

// Shows the `com` and `baud` settings of the program and stores the user's
// choice.
class LumidropSettingsDlg : public SettingsDlg
{
public:
    LumidropSettingsDlg(wxWindow* parent, Settings& settings);

    // The port names behind the entries of the port choice.
    wxArrayString portList;

    // Lists the ports again; the chosen one stays chosen while it is there.
    void RescanPorts();

protected:
    void OnCancel(wxCommandEvent& event) override;
    void OnOK(wxCommandEvent& event) override;
    void OnRefresh(wxCommandEvent& event) override;
    void OnPortChosen(wxCommandEvent& event) override;

private:
    // Fills the choice from one listing and selects `wanted` (compared
    // without regard to case when `ignoreCase`).
    void ShowPorts(const PortScan& scan, const wxString& wanted, bool ignoreCase);
    void ShowPortDescription();
    void ShowPermissionAdvice(int adaptersDenied);

    Settings& settings;
    std::vector<wxString> descriptions;
};
