/*
 * Builds the settings controls in a base class and connects them to the program's settings in a
 * derived one. A port scan, made on opening and on Refresh, goes through ShowPorts into the
 * choice, `portList` and `descriptions`, which share one index. Choosing a port changes only the
 * text below it. The settings themselves are written in OnOK alone, so Cancel has nothing to undo.
 */
#include "ui/settings_dialog.h"

#include "link/port_presence.h"
#include "scenario/file_name.h"
#include "ui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

const char* const INVALID_PORT_MESSAGE = "Invalid COM port selection.\nPlease verify the settings.";
// The advice is long; it wraps rather than widening the dialog.
const int ADVICE_WIDTH = 360;

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

} // namespace

SettingsDlg::SettingsDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    // The label column keeps its width; the controls take what is left.
    auto* grid = new wxFlexGridSizer(4, 2, 0, 0);
    grid->AddGrowableCol(1);

    baudLabel = new wxStaticText(this, wxID_ANY, "&Baud rate");
    grid->Add(baudLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The position in this list is what the `baud` setting stores: 0 for 9600, 1 for 115200.
    // Reordering the entries would change the meaning of settings already saved.
    const wxString speeds[] = {"9600 (standard)", "115200 (high)"};
    baudChoice =
        new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(speeds), speeds);
    baudChoice->SetSelection(0);
    grid->Add(baudChoice, 0, wxALL | wxEXPAND, 5);

    portLabel = new wxStaticText(this, wxID_ANY, "&Port");
    grid->Add(portLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portChoice = new wxChoice(this, wxID_ANY);
    portRow->Add(portChoice, 1, wxALIGN_CENTER_VERTICAL);
    refreshButton = new wxButton(this, wxID_REFRESH);
    portRow->Add(refreshButton, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(portRow, 0, wxALL | wxEXPAND, 5);

    // Fills the label column, so that the description lands under the port choice; the next spacer
    // does the same for the advice.
    grid->AddSpacer(0);
    portDescription = new wxStaticText(this, wxID_ANY, wxEmptyString);
    grid->Add(portDescription, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);
    grid->AddSpacer(0);
    permissionAdvice = new wxStaticText(this, wxID_ANY, wxEmptyString);
    // A hidden control takes no room in the sizer, so the dialog has no gap until there is advice
    // to show.
    permissionAdvice->Hide();
    grid->Add(permissionAdvice, 0, wxALL | wxEXPAND, 5);

    topSizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    const DialogButtons buttons = FinishDialogLayout(this, topSizer);
    line = buttons.line;
    buttonSizer = buttons.sizer;
    okButton = buttons.ok;
    cancelButton = buttons.cancel;

    // Binding a virtual method still calls the override, so these connections reach the handlers
    // of the derived dialog.
    okButton->Bind(wxEVT_BUTTON, &SettingsDlg::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &SettingsDlg::OnCancel, this);
    refreshButton->Bind(wxEVT_BUTTON, &SettingsDlg::OnRefresh, this);
    portChoice->Bind(wxEVT_CHOICE, &SettingsDlg::OnPortChosen, this);
}

// The controls are child windows that the wxWidgets base class destroys after this body, so the
// pointers are still valid here.
SettingsDlg::~SettingsDlg()
{
    okButton->Unbind(wxEVT_BUTTON, &SettingsDlg::OnOK, this);
    cancelButton->Unbind(wxEVT_BUTTON, &SettingsDlg::OnCancel, this);
    refreshButton->Unbind(wxEVT_BUTTON, &SettingsDlg::OnRefresh, this);
    portChoice->Unbind(wxEVT_CHOICE, &SettingsDlg::OnPortChosen, this);
}

LumidropSettingsDlg::LumidropSettingsDlg(wxWindow* parent, Settings& programSettings)
    : SettingsDlg(parent, wxID_ANY, "Settings"), settings(programSettings)
{
    const Settings& app = settings;
    // A stored index the list does not have shows no speed; OK then keeps it.
    const bool knownSpeed = app.baud >= 0 && app.baud < static_cast<long>(baudChoice->GetCount());
    // With two speeds, 0 and 1 are selected as they are, while a stored 2 or -1 selects nothing.
    baudChoice->SetSelection(knownSpeed ? static_cast<int>(app.baud) : wxNOT_FOUND);
    // One listing serves the entries and the names behind them, so the two
    // cannot differ.
    ShowPorts(ScanPorts(), app.com, true);
}

// A port selected in the dialog is looked for by its exact name, as it came from an earlier scan.
// With none selected the stored port is tried again, so an adapter plugged in meanwhile becomes
// selected.
void LumidropSettingsDlg::RescanPorts()
{
    // A copy: the list it comes from is refilled.
    const int selected = portChoice->GetSelection();
    const wxString chosen = selected != wxNOT_FOUND ? portList[selected] : wxString();
    if (selected != wxNOT_FOUND)
        ShowPorts(ScanPorts(), chosen, false);
    else
        ShowPorts(ScanPorts(), settings.com, true);
}

void LumidropSettingsDlg::ShowPorts(const PortScan& scan, const wxString& wanted, bool ignoreCase)
{
    portList.clear();
    descriptions.clear();
    for (const PortInfo& port : scan.ports) {
        portList.push_back(FromUtf8(port.name));
        descriptions.push_back(FromUtf8(port.description));
    }
    portChoice->Set(portList);
    int selection = wxNOT_FOUND;
    for (size_t i = 0; i < portList.size(); ++i) {
        // The second argument of IsSameAs asks for case to matter, hence the negation: a stored
        // "com3" finds "COM3" when case is ignored. The first match wins.
        if (portList[i].IsSameAs(wanted, !ignoreCase)) {
            selection = static_cast<int>(i);
            break;
        }
    }
    portChoice->SetSelection(selection);
    // SetSelection sends no event, so OnPortChosen does not run and the description is refreshed
    // here.
    ShowPortDescription();
    ShowPermissionAdvice(scan.adaptersDenied);
    // The description and the advice may have grown, shrunk or vanished, so the dialog is laid out
    // and sized again after both are set.
    Layout();
    GetSizer()->Fit(this);
}

void LumidropSettingsDlg::ShowPortDescription()
{
    const int selected = portChoice->GetSelection();
    if (selected != wxNOT_FOUND) {
        const bool known = selected < static_cast<int>(descriptions.size());
        // SetLabelText shows an ampersand as it is, where SetLabel would take it for a shortcut
        // mark.
        portDescription->SetLabelText(known ? descriptions[selected] : wxString());
        return;
    }
    // No port chosen: OK keeps the stored one, which the scan did not find
    // (a pseudo-terminal, a link under /dev/serial, an adapter unplugged for
    // now). Say which, rather than leave the user to guess why none is shown.
    const wxString& stored = settings.com;
    if (stored.empty()) {
        portDescription->SetLabelText(wxString());
        return;
    }
    // Stands for an absent port; the other two cases replace it.
    const char* why = ": not present";
    switch (UnlistedPortPresence(FileNameBytes(stored))) {
    case PortPresence::Absent:
        break;
    case PortPresence::NotListed:
        why = ": not in the list";
        break;
    case PortPresence::NotSerial:
        why = ": not a serial port";
        break;
    }
    portDescription->SetLabelText(stored + why);
}

void LumidropSettingsDlg::ShowPermissionAdvice(int adaptersDenied)
{
    // A rescan may find the adapters accessible, so advice from an earlier scan is cleared as well
    // as hidden.
    if (adaptersDenied <= 0) {
        permissionAdvice->SetLabelText(wxEmptyString);
        permissionAdvice->Hide();
        return;
    }
    wxString text = adaptersDenied == 1
                        ? wxString("An FTDI adapter was left out: you may not open it.")
                        : wxString::Format("%d FTDI adapters were left out: you may not open them.",
                                           adaptersDenied);
    permissionAdvice->SetLabelText(text + "\n" + ADAPTER_PERMISSION_ADVICE);
    // Wrap puts line breaks into the label's present text, so it has to follow SetLabelText each
    // time.
    permissionAdvice->Wrap(ADVICE_WIDTH);
    permissionAdvice->Show();
}

void LumidropSettingsDlg::OnCancel(wxCommandEvent&)
{
    EndDialog(wxID_CANCEL);
}

void LumidropSettingsDlg::OnOK(wxCommandEvent&)
{
    Settings& app = settings;
    const int speed = baudChoice->GetSelection();
    // No speed is selected when the stored index was unknown; that value is then kept.
    if (speed != wxNOT_FOUND)
        app.baud = speed;
    const int port = portChoice->GetSelection();
    // Without a usable selection `com` stays as it was, so a port missing only for now is not
    // lost.
    if (port == wxNOT_FOUND || port >= static_cast<int>(portList.size()))
        wxMessageBox(INVALID_PORT_MESSAGE, "Error", wxOK | wxICON_ERROR, this);
    else
        app.com = portList[port];
    // Closed with OK even after the message: the speed is stored.
    EndDialog(wxID_OK);
}

void LumidropSettingsDlg::OnRefresh(wxCommandEvent&)
{
    RescanPorts();
}

void LumidropSettingsDlg::OnPortChosen(wxCommandEvent&)
{
    ShowPortDescription();
}
