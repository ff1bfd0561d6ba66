/*
 * Shows a pairing link as a QR code and as text, counts down its time, and lists the paired
 * devices so that one can be revoked. MakeCode asks the remote for a new link whenever the role
 * changes and keeps it in link, which Tick then reads once a second. Tick also calls ShowDevices,
 * so a phone that pairs while the dialog is open turns up in the list by itself. The list control
 * holds no device data of its own: OnRevoke identifies a device by the name in the selected row.
 */
#include "ui/pair_phone_dialog.h"

#include "remote/http_remote.h"
#include "remote/qr_code.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

constexpr int REFRESH_MS = 1000;

// Paints the whole square white, then the dark modules over it in black. The quiet zone is the
// white margin scanners need around the code, so it is added on both sides and shifts each module
// right and down. At 6 pixels a module, a code of 25 modules takes 150 pixels plus the margins.
wxBitmap CodeBitmap(const QrCode& qr)
{
    const int modules = qr.size + 2 * QR_QUIET_ZONE;
    const int side = modules * PairPhoneDialog::MODULE_PIXELS;
    wxImage image(side, side);
    image.SetRGB(wxRect(0, 0, side, side), 255, 255, 255);
    for (int y = 0; y < qr.size; ++y) {
        for (int x = 0; x < qr.size; ++x) {
            if (qr.Dark(x, y))
                image.SetRGB(wxRect((x + QR_QUIET_ZONE) * PairPhoneDialog::MODULE_PIXELS,
                                    (y + QR_QUIET_ZONE) * PairPhoneDialog::MODULE_PIXELS,
                                    PairPhoneDialog::MODULE_PIXELS, PairPhoneDialog::MODULE_PIXELS),
                             0, 0, 0);
        }
    }
    return wxBitmap(image);
}

} // namespace

PairPhoneDialog::PairPhoneDialog(wxWindow* parent, HttpRemote& remote)
    : wxDialog(parent, wxID_ANY, "Pair a phone", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      http(remote)
{
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    auto* roleRow = new wxBoxSizer(wxHORIZONTAL);
    roleRow->Add(new wxStaticText(this, wxID_ANY, "The phone may"), 0, wxALIGN_CENTER_VERTICAL);
    // MakeCode goes by position: 1 is the viewer and anything else the operator, so the order here
    // must match it.
    const wxString roles[] = {"drive the run (operator)", "only watch (viewer)"};
    role = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, roles);
    role->SetSelection(0);
    roleRow->Add(role, 0, wxLEFT, 8);
    topSizer->Add(roleRow, 0, wxALL, 8);
    topSizer->Add(
        new wxStaticText(this, wxID_ANY,
                         "Scan the code with the phone's camera, or open the link on it:"),
        0, wxLEFT | wxRIGHT, 8);
    code = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap);
    topSizer->Add(code, 0, wxALIGN_CENTER | wxALL, 8);
    linkText = new wxStaticText(this, wxID_ANY, "");
    topSizer->Add(linkText, 0, wxLEFT | wxRIGHT, 8);
    expiry = new wxStaticText(this, wxID_ANY, "");
    topSizer->Add(expiry, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    topSizer->Add(new wxStaticText(this, wxID_ANY, "Paired devices:"), 0, wxLEFT | wxRIGHT | wxTOP,
                  8);
    devices = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(520, 120),
                             wxLC_REPORT | wxLC_SINGLE_SEL);
    devices->AppendColumn("Name", wxLIST_FORMAT_LEFT, 150);
    devices->AppendColumn("Role", wxLIST_FORMAT_LEFT, 80);
    devices->AppendColumn("Paired", wxLIST_FORMAT_LEFT, 140);
    devices->AppendColumn("Last seen", wxLIST_FORMAT_LEFT, 140);
    topSizer->Add(devices, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    revoke = new wxButton(this, wxID_ANY, "&Revoke");
    topSizer->Add(revoke, 0, wxALL, 8);
    topSizer->Add(CreateSeparatedButtonSizer(wxCLOSE), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(topSizer);
    // Esc then does the same as the Close button.
    SetEscapeId(wxID_CLOSE);

    role->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { MakeCode(); });
    revoke->Bind(wxEVT_BUTTON, &PairPhoneDialog::OnRevoke, this);
    devices->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { revoke->Enable(); });
    // Comes after the controls are made: through Tick and ShowDevices it reaches the expiry text,
    // the list and the Revoke button.
    MakeCode();
    ShowDevices();
    // The first fit was made with an empty picture and empty texts. MakeCode fits the dialog again
    // only when it has a code to show, so this one makes room for the message it shows otherwise.
    Fit();
    refresh.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    refresh.Start(REFRESH_MS);
}

void PairPhoneDialog::MakeCode()
{
    const RemoteRole chosen = role->GetSelection() == 1 ? RemoteRole::VIEWER : RemoteRole::OPERATOR;
    // Each call asks for a new link, so this runs on opening and on a change of role, not on every
    // tick.
    link = wxString::FromUTF8(http.NewPairingLink(chosen));
    QrCode qr;
    if (link.empty() || !MakeQrCode(link.utf8_string(), qr)) {
        code->SetBitmap(wxNullBitmap);
        linkText->SetLabel(
            "The phone remote is off: switch HTTP on in the Remote control dialog "
            "first.");
        expiry->SetLabel("");
        return;
    }
    code->SetBitmap(CodeBitmap(qr));
    linkText->SetLabel(link);
    // Fills in the expiry text before the layout, so that the dialog is sized with it.
    Tick();
    Layout();
    Fit();
}

void PairPhoneDialog::Tick()
{
    if (link.empty())
        return;
    // 125 seconds left show as 2:05. At 0 the text changes but the old code stays on view until a
    // role is chosen.
    const int left = http.Pairing().SecondsLeft();
    wxString text =
        left > 0
            ? wxString::Format("Good for one device, for %d:%02d more.", left / 60, left % 60)
            : wxString("This code was used or has expired: choose the role again for a new one.");
    if (http.Server() && !http.Server()->Origin().ReachableFromNetwork())
        text +=
            "\nThe remote listens on this computer only: a phone reaches it once the "
            "Remote control dialog lets the local network in.";
    // Setting a label redraws it, so it is set only when the text differs.
    if (expiry->GetLabel() != text)
        expiry->SetLabel(text);
    ShowDevices();
}

void PairPhoneDialog::ShowDevices()
{
    const std::vector<PairedDevice> list = http.Devices().Devices();
    // The result is -1 when no row is selected. The selection is remembered by name, because row
    // numbers may shift when the list is filled again.
    const long selected = devices->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const wxString selectedName = selected >= 0 ? devices->GetItemText(selected) : wxString();
    // Compares the counts first, then name and last-seen time row by row, stopping at the first
    // difference. A list that matches is left alone, so the refresh each second does not disturb
    // its scrolling or selection.
    bool same = devices->GetItemCount() == static_cast<int>(list.size());
    for (std::size_t i = 0; same && i < list.size(); ++i)
        same = devices->GetItemText(static_cast<long>(i), 0) == wxString::FromUTF8(list[i].name) &&
               devices->GetItemText(static_cast<long>(i), 3) ==
                   wxString::FromUTF8(DeviceTimeText(list[i].lastSeen));
    if (!same) {
        devices->DeleteAllItems();
        for (const PairedDevice& device : list) {
            const long row =
                devices->InsertItem(devices->GetItemCount(), wxString::FromUTF8(device.name));
            devices->SetItem(row, 1, RemoteRoleName(device.role));
            devices->SetItem(row, 2, wxString::FromUTF8(DeviceTimeText(device.paired)));
            devices->SetItem(row, 3, wxString::FromUTF8(DeviceTimeText(device.lastSeen)));
            if (device.name == selectedName.utf8_string())
                devices->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }
    // A selected device that is gone from the list leaves nothing selected, and Revoke is
    // disabled.
    revoke->Enable(devices->GetSelectedItemCount() > 0);
}

void PairPhoneDialog::OnRevoke(wxCommandEvent&)
{
    const long selected = devices->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected < 0)
        return;
    std::string error;
    if (!http.Devices().Remove(devices->GetItemText(selected).utf8_string(), error))
        wxMessageBox(wxString::FromUTF8(error), "Error", wxOK | wxICON_ERROR, this);
    // Runs after a failure too, so the list shows what the remote holds now.
    ShowDevices();
}
