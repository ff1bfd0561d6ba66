#include "board/board_operations.h"

#include "board/board_timing.h"
#include "board/scene_encoding.h"
#include "link/link.h"
#include "link/port_scan.h"
#include "link/wait.h"

#include <array>
#include <cstddef>
#include <string>

namespace {

const char* const PORT_FAILED_MESSAGE =
    "Failed to initialize the COM port.\nPlease verify the settings.";
const char* const AUTO_TRANSFER_OFF_NOTE =
    "\nAuto-transmit has been toggled off (to avoid this message being repeated).";
const char* const SCENE_FAILED_MESSAGE =
    "Failed to transmit scene data (serial transmission error).";
const char* const LINK_LOST_STATUS = "Connection to the port lost";
const char* const RESETTING_STATUS = "Resetting the Lumidrop boards";
const char* const OPENING_STATUS = "Opening COM port";

// Boards always listen at the low speed after a reset.
constexpr unsigned LOW_SPEED = 9600;
constexpr unsigned HIGH_SPEED = 115200;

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

} // namespace

int BoardOperations::OpenPort(unsigned baud) const
{
    const std::string name = port().name.utf8_string();
    return link_open(name.c_str(), baud);
}

wxString ShortenedForMessage(const wxString& text)
{
    if (text.length() <= MESSAGE_NAME_LIMIT)
        return text;
    const std::size_t head = (MESSAGE_NAME_LIMIT - 1) / 2;
    const std::size_t tail = MESSAGE_NAME_LIMIT - 1 - head;
    return text.Left(head) + wxString::FromUTF8("\u2026") + text.Right(tail);
}

// The port and the system's reason for its last failure, as a line added
// below a message about the port.
wxString BoardOperations::PortFailureLine() const
{
    const wxString name = port().name;
    if (name.empty())
        return "\nPort: none selected";
    wxString line = "\nPort: " + ShortenedForMessage(name);
    const std::string reason = link_error();
    if (!reason.empty())
        line += " (" + wxString(reason) + ")";
    // The most common trouble on a fresh system, and one the user can mend.
    if (link_error_denied()) {
        const std::string utf8 = name.utf8_string();
        line += "\n";
        line +=
            link_names_adapter(utf8.c_str()) ? ADAPTER_PERMISSION_ADVICE : SERIAL_PERMISSION_ADVICE;
    }
    return line;
}

bool BoardOperations::Open(const wxString& statusText)
{
    if (link_isopen())
        return true;
    reporter.Status(statusText);

    if (OpenPort(LOW_SPEED) != 0) {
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

    if (port().highSpeed) {
        if (!Send(LINE_SPEED_MESSAGE)) {
            link_close();
            return false;
        }
        WaitMilliseconds(SPEED_CHANGE_MS);
        link_close();
        OpenPort(HIGH_SPEED);
        WaitMilliseconds(SPEED_CHANGE_MS);
    }
    // A failed reopen at the high speed leaves the port kind set.
    if (!link_isopen()) {
        link_close();
        return false;
    }
    return true;
}

void BoardOperations::LinkLost()
{
    view.EndRun();
    link_close();
    reporter.Status(LINK_LOST_STATUS);
}

void BoardOperations::TransmissionFailed()
{
    // Whatever used the port has ended: a run would otherwise fail again at
    // its next step, and a message per step is no use to anybody.
    view.EndRun();
    link_close();
    wxString message = PORT_FAILED_MESSAGE;
    if (view.IsAutoTransferOn()) {
        message += AUTO_TRANSFER_OFF_NOTE;
        view.SetAutoTransfer(false);
    }
    reporter.Message(message + PortFailureLine(), "Error", Reporter::Severity::ERROR);
}

void BoardOperations::PortFailed()
{
    link_close();
    reporter.Message(PORT_FAILED_MESSAGE + PortFailureLine(), "Error", Reporter::Severity::ERROR);
}

bool BoardOperations::SendScene(const Scenario& scenario, int position, bool quiet)
{
    if (port().name.empty() && quiet)
        return false;

    BusyScope busy(reporter);
    if (!Open(OPENING_STATUS)) {
        TransmissionFailed();
        return false;
    }

    const int count = static_cast<int>(scenario.scenes.size());
    if (position == -1) {
        position = view.ShownScene();
        if (position >= count)
            position = 0;
    }
    // A position that names no scene (or a scenario without scenes) has
    // nothing to send.
    if (position < 0 || position >= count)
        return false;

    for (const BoardBytes& write : SceneTransmission(scenario, scenario.scenes[position])) {
        if (!Send(write)) {
            LinkLost();
            TransmissionFailed();
            return false;
        }
    }
    return true;
}

bool BoardOperations::EraseRom()
{
    reporter.Status("Erasing Lumidrop ROM");
    if (!Send(ERASE_MESSAGE))
        return false;
    WaitMilliseconds(ERASE_MS);
    return true;
}

void BoardOperations::Reset()
{
    BusyScope busy(reporter);
    // Closing first forces the whole opening sequence with its reset break,
    // and picks up changed settings.
    if (link_isopen())
        link_close();
    if (!Open(RESETTING_STATUS))
        PortFailed();
}

void BoardOperations::Erase()
{
    if (link_isopen())
        link_close();
    BusyScope busy(reporter);
    if (!Open(RESETTING_STATUS)) {
        PortFailed();
    } else if (!EraseRom()) {
        LinkLost();
        PortFailed();
    }
}

void BoardOperations::ProgramWriteFailed()
{
    // Reported as a scene that could not be sent: the port's error, then
    // the programming's own.
    LinkLost();
    TransmissionFailed();
    reporter.Message(SCENE_FAILED_MESSAGE, "Error", Reporter::Severity::ERROR);
}

bool BoardOperations::Program(const Scenario& scenario)
{
    // The first scene then opens the link with the full reset sequence.
    if (link_isopen())
        link_close();

    BusyScope busy(reporter);
    const int count = static_cast<int>(scenario.scenes.size());
    bool firstPass = true;
    for (int position = 0; position < count; ++position) {
        view.ShowScene(position);
        // A scene that cannot be sent has shown why; programming stops there.
        // Only a failure of the first scene leaves the ROM as it was.
        if (!SendScene(scenario, position, false)) {
            reporter.Message(SCENE_FAILED_MESSAGE, "Error", Reporter::Severity::ERROR);
            return false;
        }
        WaitMilliseconds(PROGRAM_STEP_MS);

        if (firstPass) {
            // Erasing only after the first scene went out leaves the ROM as it
            // was when the port cannot be opened.
            firstPass = false;
            if (!EraseRom()) {
                ProgramWriteFailed();
                return false;
            }
            if (!SendScene(scenario, position, false)) {
                reporter.Message(SCENE_FAILED_MESSAGE, "Error", Reporter::Severity::ERROR);
                return false;
            }
        }

        reporter.Status(wxString::Format("Writing scene %d", position + 1));
        for (unsigned char byte : StoreMessage(scenario.scenes[position].hold, position + 1)) {
            if (!SendByte(byte)) {
                ProgramWriteFailed();
                return false;
            }
        }
        WaitMilliseconds(PROGRAM_STEP_MS);
    }

    reporter.Status("Completed programming Lumidrops");
    reporter.Message("Completed programming Lumidrops.", "Lumidrop",
                     Reporter::Severity::INFORMATION);
    // The break resets the boards, which then start the stored scenario.
    link_break();
    WaitMilliseconds(RESET_SETTLE_MS);
    return true;
}

void BoardOperations::KeepAlive(bool running)
{
    if (!link_isopen() || link_write(&KEEP_ALIVE, 1) == 1)
        return;
    // Between runs the status says it and the next transmission opens the
    // port again; a run ends as a failed step would.
    LinkLost();
    if (running)
        TransmissionFailed();
}
