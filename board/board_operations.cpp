#include "board/board_operations.h"

#include "board/board_timing.h"
#include "board/scene_encoding.h"
#include "link/link.h"
#include "link/port_scan.h"
#include "link/wait.h"
#include "scenario/file_name.h"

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
const char* const STOPPED_STATUS = "Programming stopped";

// How long link_break holds the line.
constexpr int LINE_BREAK_MS = 200;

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

// What the boards hold after Program was stopped with `stored` of `count`
// scenes stored.
wxString StoppedMessage(int stored, int count)
{
    if (stored == 0)
        return "Programming stopped before the boards' ROM was erased. The boards hold the "
               "scenario they held before.";
    return wxString::Format(
        "Programming stopped after scene %d of %d. The boards hold scenes 1 "
        "to %d; program again to store the whole scenario.",
        stored, count, stored);
}

} // namespace

const char* const NO_PORT_STATUS = "No port is set: choose one in the settings (F2)";

int BoardOperations::OpenPort(unsigned baud) const
{
    const std::string name = FileNameBytes(port().name);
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

BoardStep BoardOperations::EraseStep(std::function<void()> failed)
{
    BoardStep step;
    step.act = [this, failed](const BoardSequence&) {
        reporter.Status("Erasing Lumidrop ROM");
        if (Send(ERASE_MESSAGE) && link_drain())
            return true;
        failed();
        return false;
    };
    step.pauseMs = ERASE_MS;
    step.sent.assign(ERASE_MESSAGE.begin(), ERASE_MESSAGE.end());
    return step;
}

std::vector<BoardStep> BoardOperations::OpeningSteps(const wxString& statusText,
                                                     std::function<void()> failed)
{
    // A port that does not take the opening bytes is as unusable as one
    // that does not open.
    const auto unusable = [failed] {
        link_close();
        failed();
        return false;
    };
    std::vector<BoardStep> steps;

    BoardStep keepAlive;
    keepAlive.act = [this, statusText, unusable](const BoardSequence&) {
        // Closing first forces the whole sequence with its reset break, and
        // picks up changed settings.
        if (link_isopen())
            link_close();
        reporter.Status(statusText);
        if (OpenPort(LOW_SPEED) != 0 || !SendByte(KEEP_ALIVE) || !link_drain())
            return unusable();
        return true;
    };
    keepAlive.pauseMs = RESET_SETTLE_MS;
    keepAlive.sent = {KEEP_ALIVE};
    steps.push_back(keepAlive);

    BoardStep reset;
    reset.act = [](const BoardSequence&) {
        link_break();
        return true;
    };
    reset.pauseMs = RESET_SETTLE_MS;
    reset.holdMs = LINE_BREAK_MS;
    steps.push_back(reset);

    if (port().highSpeed) {
        BoardStep speed;
        speed.act = [unusable](const BoardSequence&) {
            return (Send(LINE_SPEED_MESSAGE) && link_drain()) || unusable();
        };
        speed.pauseMs = SPEED_CHANGE_MS;
        speed.sent.assign(LINE_SPEED_MESSAGE.begin(), LINE_SPEED_MESSAGE.end());
        steps.push_back(speed);

        BoardStep reopen;
        reopen.act = [this](const BoardSequence&) {
            link_close();
            OpenPort(HIGH_SPEED);
            return true;
        };
        reopen.pauseMs = SPEED_CHANGE_MS;
        steps.push_back(reopen);
    }

    // A failed reopen at the high speed leaves the port kind set.
    BoardStep check;
    check.act = [unusable](const BoardSequence&) { return link_isopen() || unusable(); };
    steps.push_back(check);
    return steps;
}

bool BoardOperations::Open(const wxString& statusText)
{
    if (link_isopen())
        return true;
    BoardSequence opening;
    opening.Add(OpeningSteps(statusText, [] {}));
    RunWaiting(opening);
    return !opening.Failed();
}

void BoardOperations::LinkLost()
{
    view.PortFailed(false);
    link_close();
    reporter.Status(LINK_LOST_STATUS);
}

void BoardOperations::TransmissionFailed()
{
    // Whatever used the port has ended: a run would otherwise fail again at
    // its next step, and a message per step is no use to anybody.
    const bool autoTransferWentOff = view.PortFailed(true);
    link_close();
    wxString message = PORT_FAILED_MESSAGE;
    if (autoTransferWentOff)
        message += AUTO_TRANSFER_OFF_NOTE;
    reporter.Message(message + PortFailureLine(), "Error", Reporter::Severity::ERROR);
}

void BoardOperations::PortFailed()
{
    view.PortFailed(false);
    link_close();
    reporter.Message(PORT_FAILED_MESSAGE + PortFailureLine(), "Error", Reporter::Severity::ERROR);
}

SendResult BoardOperations::SendScene(const Scenario& scenario, int position, bool quiet)
{
    if (port().name.empty() && quiet) {
        // Once: every edit comes here, and the status has other news too.
        if (!missingPortTold)
            reporter.Status(NO_PORT_STATUS);
        missingPortTold = true;
        return SendResult::NOTHING_SENT;
    }

    BusyScope busy(reporter);
    if (!Open(OPENING_STATUS)) {
        TransmissionFailed();
        return SendResult::PORT_UNUSABLE;
    }

    const int count = static_cast<int>(scenario.scenes.size());
    // A position that names no scene (or a scenario without scenes) has
    // nothing to send.
    if (position < 0 || position >= count)
        return SendResult::NOTHING_SENT;

    // One write: the boards get the same bytes in the same order, and a
    // scene of 512 rows is one system call instead of 3,000.
    if (!Send(SceneBytes(scenario, scenario.scenes[position]))) {
        SceneLost();
        return SendResult::LINK_LOST;
    }
    view.SceneSent(scenario, position);
    return SendResult::SENT;
}

void BoardOperations::SceneLost()
{
    LinkLost();
    TransmissionFailed();
}

bool BoardOperations::SceneDrained()
{
    if (link_drain())
        return true;
    SceneLost();
    return false;
}

bool BoardOperations::EraseRom()
{
    BoardSequence erase;
    erase.Add(EraseStep([] {}));
    RunWaiting(erase);
    return !erase.Failed();
}

BoardSequence BoardOperations::ResetSequence()
{
    BoardSequence reset;
    reset.Add(OpeningSteps(RESETTING_STATUS, [this] { PortFailed(); }));
    return reset;
}

BoardSequence BoardOperations::EraseSequence()
{
    BoardSequence erase;
    erase.Add(OpeningSteps(RESETTING_STATUS, [this] { PortFailed(); }));
    erase.Add(EraseStep([this] {
        LinkLost();
        PortFailed();
    }));
    return erase;
}

BoardSequence BoardOperations::SendSequence(const Scenario& scenario, int position,
                                            SendResult* outcome)
{
    BoardSequence send;
    send.Add(OpeningSteps(OPENING_STATUS, [this] { TransmissionFailed(); }));
    BoardStep scene;
    // The link is open now: SendScene sends at once.
    scene.act = [this, &scenario, position, outcome](const BoardSequence&) {
        const SendResult sent = SendScene(scenario, position, false);
        if (outcome)
            *outcome = sent;
        return sent == SendResult::SENT;
    };
    scene.scene = position;
    send.Add(scene);
    return send;
}

void BoardOperations::Reset()
{
    BusyScope busy(reporter);
    BoardSequence reset = ResetSequence();
    RunWaiting(reset);
}

void BoardOperations::Erase()
{
    BusyScope busy(reporter);
    BoardSequence erase = EraseSequence();
    RunWaiting(erase);
}

void BoardOperations::ProgramWriteFailed()
{
    // Reported as a scene that could not be sent: the port's error, then
    // the programming's own.
    LinkLost();
    TransmissionFailed();
    reporter.Message(SCENE_FAILED_MESSAGE, "Error", Reporter::Severity::ERROR);
}

BoardStep BoardOperations::ProgramEnd(const Scenario& scenario, std::shared_ptr<int> stored)
{
    BoardStep end;
    end.act = [this, &scenario, stored](const BoardSequence& sequence) {
        if (sequence.Stopped()) {
            reporter.Status(STOPPED_STATUS);
            reporter.Message(StoppedMessage(*stored, static_cast<int>(scenario.scenes.size())),
                             "Lumidrop", Reporter::Severity::WARNING);
        } else {
            reporter.Status("Completed programming Lumidrops");
            reporter.Message("Completed programming Lumidrops.", "Lumidrop",
                             Reporter::Severity::INFORMATION);
        }
        // The break resets the boards, which then start the stored scenario.
        link_break();
        return true;
    };
    end.pauseMs = RESET_SETTLE_MS;
    end.holdMs = LINE_BREAK_MS;
    end.closing = true;
    return end;
}

BoardSequence BoardOperations::ProgramSequence(const Scenario& scenario)
{
    BoardSequence program;
    const int count = static_cast<int>(scenario.scenes.size());
    const unsigned rate = port().highSpeed ? HIGH_SPEED : LOW_SPEED;
    // The scenes the boards hold when programming ends.
    auto stored = std::make_shared<int>(0);
    const auto sceneFailed = [this] {
        reporter.Message(SCENE_FAILED_MESSAGE, "Error", Reporter::Severity::ERROR);
        return false;
    };

    BoardStep first;
    first.act = [this, count](const BoardSequence&) {
        // The first scene then opens the link with the full reset sequence.
        if (link_isopen())
            link_close();
        if (count > 0)
            view.ShowScene(0);
        return true;
    };
    first.scene = count > 0 ? 0 : -1;
    program.Add(first);
    if (count > 0) {
        // A port that cannot be used has shown why; programming stops there,
        // before anything is erased.
        program.Add(OpeningSteps(OPENING_STATUS, [this, sceneFailed] {
            TransmissionFailed();
            sceneFailed();
        }));
    }

    for (int position = 0; position < count; ++position) {
        const BoardBytes sceneBytes = SceneBytes(scenario, scenario.scenes[position]);
        const auto storeBytes = StoreMessage(scenario.scenes[position].hold, position + 1);

        BoardStep scene;
        scene.act = [this, &scenario, position, sceneFailed](const BoardSequence&) {
            if (position > 0)
                view.ShowScene(position);
            // The pause counts from the moment the boards have the scene.
            return (SendScene(scenario, position, false) == SendResult::SENT && SceneDrained()) ||
                   sceneFailed();
        };
        scene.pauseMs = PROGRAM_STEP_MS;
        scene.sent = sceneBytes;
        scene.baud = rate;
        scene.scene = position;
        program.Add(scene);

        BoardStep store;
        if (position == 0) {
            // Erasing only after the first scene went out leaves the ROM as
            // it was when the port cannot be opened.
            BoardStep erase = EraseStep([this] { ProgramWriteFailed(); });
            erase.baud = rate;
            erase.scene = position;
            program.Add(erase);
            // The erased ROM gets its first scene before anything can stop.
            store.mayStopBefore = false;
            store.sent = sceneBytes;
        }
        store.act = [this, &scenario, position, stored, sceneFailed](const BoardSequence&) {
            if (position == 0 && SendScene(scenario, position, false) != SendResult::SENT)
                return sceneFailed();
            reporter.Status(wxString::Format("Writing scene %d", position + 1));
            if (!Send(StoreMessage(scenario.scenes[position].hold, position + 1)) ||
                !link_drain()) {
                ProgramWriteFailed();
                return false;
            }
            *stored = position + 1;
            return true;
        };
        store.pauseMs = PROGRAM_STEP_MS;
        store.sent.insert(store.sent.end(), storeBytes.begin(), storeBytes.end());
        store.baud = rate;
        store.scene = position;
        program.Add(store);
    }
    program.Add(ProgramEnd(scenario, stored));
    return program;
}

bool BoardOperations::Program(const Scenario& scenario)
{
    BusyScope busy(reporter);
    BoardSequence program = ProgramSequence(scenario);
    RunWaiting(program);
    return !program.Failed() && !program.Stopped();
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
