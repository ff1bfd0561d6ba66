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

// Boards always listen at the low speed after a reset.
constexpr unsigned LOW_SPEED = 9600;
constexpr unsigned HIGH_SPEED = 115200;
constexpr long BAUD_SETTING_HIGH = 1;

constexpr int RESET_SETTLE_MS = 500;
constexpr int SPEED_CHANGE_MS = 100;
constexpr int ERASE_MS = 2000;
constexpr int PROGRAM_STEP_MS = 100;

void Send(const unsigned char* bytes, std::size_t count)
{
    // Nothing is read back from the boards, so a short write goes unnoticed.
    link_write(bytes, static_cast<unsigned>(count));
}

void Send(const BoardBytes& bytes)
{
    Send(bytes.data(), bytes.size());
}

template <std::size_t N>
void Send(const std::array<unsigned char, N>& bytes)
{
    Send(bytes.data(), N);
}

void SendByte(unsigned char byte)
{
    Send(&byte, 1);
}

int OpenConfiguredPort(unsigned baud)
{
    const std::string name = App().com.utf8_string();
    return link_open(name.c_str(), baud);
}

} // namespace

bool LumidropFrame::OpenBoardLink(const wxString& statusText)
{
    if (link_isopen())
        return true;
    SetStatusText(statusText, 0);

    if (OpenConfiguredPort(LOW_SPEED) == 0) {
        SendByte(KEEP_ALIVE);
        WaitMilliseconds(RESET_SETTLE_MS);
        link_break();
        WaitMilliseconds(RESET_SETTLE_MS);

        if (App().baud == BAUD_SETTING_HIGH) {
            Send(LINE_SPEED_MESSAGE);
            WaitMilliseconds(SPEED_CHANGE_MS);
            link_close();
            OpenConfiguredPort(HIGH_SPEED);
            WaitMilliseconds(SPEED_CHANGE_MS);
        }
    }
    return link_isopen();
}

bool LumidropFrame::TransmitScene(int scene, bool quiet)
{
    if (activeScene < 0)
        return false;
    if (App().com.empty() && quiet)
        return false;

    wxBusyCursor busy;
    if (!OpenBoardLink("Opening COM port")) {
        wxString message = PORT_FAILED_MESSAGE;
        if (IsAutoTransferOn()) {
            message += AUTO_TRANSFER_OFF_NOTE;
            SetAutoTransfer(false);
        }
        ShowMessage(message, "Error", wxICON_ERROR);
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

    for (const BoardBytes& write : SceneTransmission(scenario, SceneAt(position)))
        Send(write);
    return true;
}

void LumidropFrame::EraseBoardRom()
{
    SetStatusText("Erasing Lumidrop ROM", 0);
    Send(ERASE_MESSAGE);
    WaitMilliseconds(ERASE_MS);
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
        wxMessageBox(PORT_FAILED_MESSAGE, "Error", wxOK | wxICON_ERROR, this);
}

void LumidropFrame::OnEraseBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    if (link_isopen())
        link_close();
    wxBusyCursor busy;
    if (!OpenBoardLink("Resetting the Lumidrop boards"))
        wxMessageBox(PORT_FAILED_MESSAGE, "Error", wxOK | wxICON_ERROR, this);
    else
        EraseBoardRom();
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
        // Only the first scene can fail, since the link stays open after it.
        if (!TransmitScene(-1, false)) {
            wxMessageBox(SCENE_FAILED_MESSAGE, "Error", wxOK | wxICON_ERROR, this);
            return;
        }
        WaitMilliseconds(PROGRAM_STEP_MS);

        if (firstPass) {
            // Erasing only after the first scene went out leaves the ROM as it
            // was when the port cannot be opened.
            firstPass = false;
            EraseBoardRom();
            TransmitScene(-1, false);
        }

        SetStatusText(wxString::Format("Writing scene %d", activeScene + 1), 0);
        for (unsigned char byte : StoreMessage(SceneAt(activeScene).hold, activeScene + 1))
            SendByte(byte);
        WaitMilliseconds(PROGRAM_STEP_MS);
        ++activeScene;
    }

    SetStatusText("Completed programming Lumidrops", 0);
    wxMessageBox("Completed programming Lumidrops.", "Lumidrop", wxOK | wxICON_INFORMATION, this);
    // The break resets the boards, which then start the stored scenario.
    link_break();
    WaitMilliseconds(RESET_SETTLE_MS);
}
