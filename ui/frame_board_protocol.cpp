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
    return board.Open(statusText);
}

bool LumidropFrame::TransmitScene(int scene, bool quiet)
{
    return player.Transmit(scenario, scene, quiet);
}

bool LumidropFrame::EraseBoardRom()
{
    return board.EraseRom();
}

bool LumidropFrame::BoardLineHeld() const
{
    // Under the command's own message boxes (the completion box) the
    // keep-alive goes on as it does between commands.
    return boardSequence && OpenModalDialogs() == 0;
}

void LumidropFrame::RunBoardSequence(BoardSequence& sequence,
                                     const std::function<void()>& beforeStep)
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
    boardSequence = &sequence;
    while (!sequence.Done()) {
        if (beforeStep)
            beforeStep();
        const int pause = sequence.Step();
        if (pause > 0)
            WaitMilliseconds(pause);
        wxTheApp->ProcessPendingEvents();
    }
    boardSequence = nullptr;
    // The page the command left selected gets the grid it went without.
    SelectedGrid();
}

void LumidropFrame::OnResetBoards(wxCommandEvent&)
{
    StopRun();
    NoInput noInput(*this);
    BoardSequence reset = board.ResetSequence();
    RunBoardSequence(reset, nullptr);
}

void LumidropFrame::OnEraseBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    NoInput noInput(*this);
    BoardSequence erase = board.EraseSequence();
    RunBoardSequence(erase, nullptr);
}

void LumidropFrame::OnProgramBoards(wxCommandEvent&)
{
    StopRun();
    ApplyTimeFields();
    BoardSequence program = board.ProgramSequence(scenario);
    // The dialog is application-modal: the window takes no input meanwhile.
    ProgramProgress progress(this, scenario, program);
    RunBoardSequence(program, [&progress] { progress.BeforeStep(); });
}
