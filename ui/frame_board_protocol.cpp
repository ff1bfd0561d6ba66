// The board commands and the transmission of a scene, done by the board
// operations. The commands with pauses run as sequences from the event
// loop, so that the window lives on while they take their time.
#include "ui/main_frame.h"

#include "link/wait.h"
#include "ui/event_loop_wait.h"
#include "ui/modal_dialogs.h"
#include "ui/no_input.h"
#include "ui/program_progress.h"

#include <memory>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

bool LumidropFrame::OpenBoardLink(const wxString& statusText)
{
    return session.Board().Open(statusText);
}

bool LumidropFrame::TransmitScene(int scene, bool quiet)
{
    return session.TransmitScene(scene, quiet);
}

bool LumidropFrame::EraseBoardRom()
{
    return session.Board().EraseRom();
}

void LumidropFrame::RunBoardSequence(BoardSequence& sequence,
                                     const std::function<void()>& beforeStep, const wxString& what)
{
    // A command handler called before the main loop runs still needs a loop
    // for the pauses and the dialogs.
    std::unique_ptr<wxGUIEventLoop> ownLoop;
    std::unique_ptr<wxEventLoopActivator> activeLoop;
    if (!wxEventLoopBase::GetActive()) {
        ownLoop = std::make_unique<wxGUIEventLoop>();
        activeLoop = std::make_unique<wxEventLoopActivator>(ownLoop.get());
    }
    BusyScope busy(reporter);
    ServeEventsWhileWaiting serveEvents;
    const ShowSession::BoardCommandScope held(session, what);
    while (!sequence.Done()) {
        if (beforeStep)
            beforeStep();
        const int pause = sequence.Step();
        if (pause > 0)
            WaitMilliseconds(pause);
        wxTheApp->ProcessPendingEvents();
    }
    // The page the command left selected gets the grid it went without.
    SelectedGrid();
}

void LumidropFrame::OnResetBoards(wxCommandEvent&)
{
    StopRun();
    NoInput noInput(*this);
    BoardSequence reset = session.Board().ResetSequence();
    RunBoardSequence(reset, nullptr, "The boards are being reset.");
}

void LumidropFrame::OnEraseBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    NoInput noInput(*this);
    BoardSequence erase = session.Board().EraseSequence();
    RunBoardSequence(erase, nullptr, "The boards' program is being erased.");
}

void LumidropFrame::OnProgramBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    BoardSequence program = session.Board().ProgramSequence(scenario);
    // The dialog is application-modal: the window takes no input meanwhile.
    ProgramProgress progress(this, scenario, program);
    RunBoardSequence(
        program, [&progress] { progress.BeforeStep(); }, "The boards are being programmed.");
}
