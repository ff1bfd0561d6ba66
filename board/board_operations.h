#pragma once

// The board commands over the link: opening it with the boards' reset,
// sending a scene, Program, Erase, Reset and the keep-alive byte. What
// happens is reported through a Reporter; what follows from it for whoever
// drives them (the scene programming reached, a port that failed) goes
// through a BoardView.
#include "board/board_sequence.h"
#include "scenario/reporter.h"
#include "scenario/scenario_model.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

// A name as a message box shows it: one past MESSAGE_NAME_LIMIT characters
// (a port name can be 511) keeps its start and its end, with an ellipsis in
// the middle, so that the box stays on the screen.
constexpr std::size_t MESSAGE_NAME_LIMIT = 120;
wxString ShortenedForMessage(const wxString& text);

// The status after the first automatic transfer that had no port to go to.
extern const char* const NO_PORT_STATUS;

// The port setting as it is when a command starts.
struct BoardPort
{
    // Empty when no port is selected.
    wxString name;
    // The boards are switched to 115200 baud after the reset.
    bool highSpeed = false;
};

// What the board commands tell whoever drives them.
class BoardView
{
public:
    virtual ~BoardView() = default;

    // Programming has reached the scene at `position`.
    virtual void ShowScene(int position) = 0;
    // The scene at `position` went out whole.
    virtual void SceneSent(const Scenario& /*scenario*/, int /*position*/) { }
    // The port failed: whatever used it (a run, automatic transfer) has
    // ended. `transmission`: a scene could not be sent, after which
    // automatic transfer goes off, so that the error is not repeated at
    // every edit; true when it was on, which the error then says.
    virtual bool PortFailed(bool transmission) = 0;
};

// How a scene's transmission ended.
enum class SendResult
{
    SENT,
    // Nothing to send: no such scene, or no port set for a quiet one.
    NOTHING_SENT,
    // The port could not be opened or did not take the opening bytes.
    PORT_UNUSABLE,
    // The port stopped taking bytes in the middle of the scene.
    LINK_LOST,
};

class BoardOperations
{
public:
    using PortSetting = std::function<BoardPort()>;

    BoardOperations(Reporter& reportTo, BoardView& shownIn, PortSetting portSetting)
        : reporter(reportTo), view(shownIn), port(std::move(portSetting))
    {
    }

    // Opens the link unless it is open: the keep-alive byte, the reset break
    // and, for the high speed, the speed change. The status shows
    // `statusText` while it opens. False when the port cannot be used.
    bool Open(const wxString& statusText);

    // Sends the scene at `position`, opening the link first; a position
    // that names no scene sends nothing. A port that cannot be used is
    // reported, except that `quiet` skips a missing port setting with no
    // message: the status says so the first time only (NO_PORT_STATUS).
    SendResult SendScene(const Scenario& scenario, int position, bool quiet);
    // The quiet skip of a missing port has been told (true keeps it untold).
    bool missingPortTold = false;

    // Reset: the link is opened afresh with the whole opening sequence.
    void Reset();
    // Reset and erase of the boards' stored scenario.
    void Erase();
    // Stores every scene in the boards, after one erase; true when all went.
    bool Program(const Scenario& scenario);

    // The same three commands as sequences, for a caller that lets time
    // pass its own way between the steps (and shows itself busy meanwhile).
    // The Program sequence reads `scenario` as it goes. It may be stopped
    // between any two steps but the erase and the first Store, so that the
    // boards hold either their old scenario or the first scenes of this
    // one; it then ends as a completed one does, with the line break, after
    // a message that says what the boards hold.
    BoardSequence ResetSequence();
    BoardSequence EraseSequence();
    BoardSequence ProgramSequence(const Scenario& scenario);
    // SendScene of the scene at `position` as a sequence: the opening of the
    // link afresh, then the scene; it may be stopped before any step.
    // `outcome` (when given, and living as long as the sequence runs) gets
    // the scene's result once it was tried.
    BoardSequence SendSequence(const Scenario& scenario, int position,
                               SendResult* outcome = nullptr);
    // The byte that keeps the boards listening, when the link is open. A
    // port that does not take it is closed; during a run (`running`) that
    // is reported as a failed transmission.
    void KeepAlive(bool running);
    // Sends the erase message on the open link; false when the port did not
    // take it.
    bool EraseRom();

private:
    // The opening of the link afresh, with the status text; `failed`
    // reports a port that cannot be used.
    std::vector<BoardStep> OpeningSteps(const wxString& statusText, std::function<void()> failed);
    // The erase message and its pause; `failed` reports a port that did not
    // take it.
    BoardStep EraseStep(std::function<void()> failed);
    // The end of Program: its message, then the break that restarts the
    // boards.
    BoardStep ProgramEnd(const Scenario& scenario, std::shared_ptr<int> stored);

    // A port that stopped taking bytes: the run ends, the link is closed (the
    // next command opens it again, with the reset) and the status says so.
    void LinkLost();
    // A scene that did not reach the line: the link is lost and the
    // transmission failed.
    void SceneLost();
    // Waits until the scene has left the line; a line that does not take it
    // in time is lost as a failed write is.
    bool SceneDrained();
    // The error of a transmission that could not use the port, naming the
    // port and the reason; ends the run, closes the link and switches
    // automatic transfer off (saying so) when it was on.
    void TransmissionFailed();
    // The error of Reset and Erase when the port cannot be used.
    void PortFailed();
    // An Erase or Store message of Program that the port did not take.
    void ProgramWriteFailed();
    wxString PortFailureLine() const;
    int OpenPort(unsigned baud) const;

    Reporter& reporter;
    BoardView& view;
    PortSetting port;
};
