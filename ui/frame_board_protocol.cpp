// The board commands and the transmission of a scene.
#include "ui/main_frame.h"

#include "app/lumidrop_app.h"
#include "board/scene_encoding.h"
#include "link/link.h"
#include "link/wait.h"

#include <array>
#include <cstddef>
#include <string>

#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

const char* const PORT_FAILED_MESSAGE =
    "Failed to initialize the COM port.\nPlease verify the settings.";
const char* const AUTO_TRANSFER_OFF_NOTE =
    "\nAuto-transmit has been toggled off (to avoid this message being repeated).";
const char* const SCENE_FAILED_MESSAGE =
    "Failed to transmit scene data (serial transmission error).";
const char* const LINK_LOST_STATUS = "Connection to the port lost";

// Boards always listen at the low speed after a reset.
constexpr unsigned LOW_SPEED = 9600;
constexpr unsigned HIGH_SPEED = 115200;
constexpr long BAUD_SETTING_HIGH = 1;

constexpr int RESET_SETTLE_MS = 500;
constexpr int SPEED_CHANGE_MS = 100;
constexpr int ERASE_MS = 2000;
constexpr int PROGRAM_STEP_MS = 100;

// True when every byte went out. Nothing is read back from the boards, so
// the write result is all there is to tell a port that went away.
bool Send(const unsigned char* bytes, std::size_t count)
{
    return link_write(bytes, static_cast<unsigned>(count)) == count;
}

bool Send(const BoardBytes& bytes)
{
    return Send(bytes.data(), bytes.size());
}

template <std::size_t N> bool Send(const std::array<unsigned char, N>& bytes)
{
    return Send(bytes.data(), N);
}

bool SendByte(unsigned char byte)
{
    return Send(&byte, 1);
}

int OpenConfiguredPort(unsigned baud)
{
    const std::string name = App().com.utf8_string();
    return link_open(name.c_str(), baud);
}

// The port and the system's reason for its last failure, as a line added
// below a message about the port.
wxString PortFailureLine()
{
    const wxString& port = App().com;
    if (port.empty())
        return "\nPort: none selected";
    wxString line = "\nPort: " + port;
    const std::string reason = link_error();
    if (!reason.empty())
        line += " (" + wxString(reason) + ")";
    return line;
}

} // namespace

bool LumidropFrame::OpenBoardLink(const wxString& statusText)
{
    if (link_isopen())
        return true;
    SetStatusText(statusText, 0);

    if (OpenConfiguredPort(LOW_SPEED) != 0) {
        link_close();
        return false;
    }
    // A port that does not take the opening bytes is as unusable as one
    // that does not open.
    if (!SendByte(KEEP_ALIVE)) {
        link_close();
        return false;
    }
    WaitMilliseconds(RESET_SETTLE_MS);
    link_break();
    WaitMilliseconds(RESET_SETTLE_MS);

    if (App().baud == BAUD_SETTING_HIGH) {
        if (!Send(LINE_SPEED_MESSAGE)) {
            link_close();
            return false;
        }
        WaitMilliseconds(SPEED_CHANGE_MS);
        link_close();
        OpenConfiguredPort(HIGH_SPEED);
        WaitMilliseconds(SPEED_CHANGE_MS);
    }
    // A failed reopen at the high speed leaves the port kind set.
    if (!link_isopen()) {
        link_close();
        return false;
    }
    return true;
}

void LumidropFrame::LinkLost()
{
    StopRun();
    link_close();
    SetStatusText(LINK_LOST_STATUS, 0);
}

void LumidropFrame::ShowTransmissionFailure()
{
    // Whatever used the port has ended: a run would otherwise fail again at
    // its next step, and a message per step is no use to anybody.
    StopRun();
    link_close();
    wxString message = PORT_FAILED_MESSAGE;
    if (IsAutoTransferOn()) {
        message += AUTO_TRANSFER_OFF_NOTE;
        SetAutoTransfer(false);
    }
    ShowMessage(message + PortFailureLine(), "Error", wxICON_ERROR);
}

void LumidropFrame::ShowPortFailure()
{
    link_close();
    ShowMessage(PORT_FAILED_MESSAGE + PortFailureLine(), "Error", wxICON_ERROR);
}

bool LumidropFrame::TransmitScene(int scene, bool quiet)
{
    if (activeScene < 0)
        return false;
    if (App().com.empty() && quiet)
        return false;

    wxBusyCursor busy;
    if (!OpenBoardLink("Opening COM port")) {
        ShowTransmissionFailure();
        return false;
    }

    int position = scene;
    if (position == -1) {
        position = FindCurrentScene();
        if (position >= SceneCount())
            position = 0;
    }
    // A position that names no scene (or a scenario without scenes) has
    // nothing to send.
    if (position < 0 || position >= SceneCount())
        return false;

    for (const BoardBytes& write : SceneTransmission(scenario, SceneAt(position))) {
        if (!Send(write)) {
            LinkLost();
            ShowTransmissionFailure();
            return false;
        }
    }
    return true;
}

bool LumidropFrame::EraseBoardRom()
{
    SetStatusText("Erasing Lumidrop ROM", 0);
    if (!Send(ERASE_MESSAGE))
        return false;
    WaitMilliseconds(ERASE_MS);
    return true;
}

void LumidropFrame::OnResetBoards(wxCommandEvent&)
{
    StopRun();
    wxBusyCursor busy;
    // Closing first forces the whole opening sequence with its reset break,
    // and picks up changed settings.
    if (link_isopen())
        link_close();
    if (!OpenBoardLink("Resetting the Lumidrop boards"))
        ShowPortFailure();
}

void LumidropFrame::OnEraseBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    if (link_isopen())
        link_close();
    wxBusyCursor busy;
    if (!OpenBoardLink("Resetting the Lumidrop boards")) {
        ShowPortFailure();
    } else if (!EraseBoardRom()) {
        LinkLost();
        ShowPortFailure();
    }
}

void LumidropFrame::ProgramWriteFailed()
{
    // Reported as a scene that could not be sent: the port's error, then
    // the programming's own.
    LinkLost();
    ShowTransmissionFailure();
    ShowMessage(SCENE_FAILED_MESSAGE, "Error", wxICON_ERROR);
}

void LumidropFrame::OnProgramBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    // The first scene then opens the link with the full reset sequence.
    if (link_isopen())
        link_close();

    wxBusyCursor busy;
    activeScene = 0;
    bool firstPass = true;
    while (activeScene < SceneCount()) {
        SelectPageQuietly(activeScene);
        // A scene that cannot be sent has shown why; programming stops there.
        // Only a failure of the first scene leaves the ROM as it was.
        if (!TransmitScene(-1, false)) {
            ShowMessage(SCENE_FAILED_MESSAGE, "Error", wxICON_ERROR);
            return;
        }
        WaitMilliseconds(PROGRAM_STEP_MS);

        if (firstPass) {
            // Erasing only after the first scene went out leaves the ROM as it
            // was when the port cannot be opened.
            firstPass = false;
            if (!EraseBoardRom()) {
                ProgramWriteFailed();
                return;
            }
            if (!TransmitScene(-1, false)) {
                ShowMessage(SCENE_FAILED_MESSAGE, "Error", wxICON_ERROR);
                return;
            }
        }

        SetStatusText(wxString::Format("Writing scene %d", activeScene + 1), 0);
        for (unsigned char byte : StoreMessage(SceneAt(activeScene).hold, activeScene + 1)) {
            if (!SendByte(byte)) {
                ProgramWriteFailed();
                return;
            }
        }
        WaitMilliseconds(PROGRAM_STEP_MS);
        ++activeScene;
    }

    SetStatusText("Completed programming Lumidrops", 0);
    wxMessageBox("Completed programming Lumidrops.", "Lumidrop", wxOK | wxICON_INFORMATION, this);
    // The break resets the boards, which then start the stored scenario.
    link_break();
    WaitMilliseconds(RESET_SETTLE_MS);
}
