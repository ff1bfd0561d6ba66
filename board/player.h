#pragma once

// Running the scenario from the PC: the run state, one tick per 100 ms with
// the keep-alive, the hold counting, the countdown and the auxiliary inputs,
// stepping and automatic transfer. What the view must show goes through a
// PlayerView; the bytes go through the board operations.
#include "board/board_operations.h"
#include "scenario/reporter.h"
#include "scenario/scenario_model.h"

#include <wx/string.h>

class PlayerView : public BoardView
{
public:
    // "Running", or the scenario's modified state once the run ended.
    virtual void ShowRunning(bool running) = 0;
    // The hold's remaining seconds ("2.5"), empty for none.
    virtual void ShowCountdown(const wxString& text) = 0;
};

class Player
{
public:
    static constexpr int TICK_MS = 100;

    Player(Reporter& reportTo, PlayerView& shownIn, BoardOperations& boardOperations)
        : reporter(reportTo), view(shownIn), board(boardOperations)
    {
    }

    // Sends a scene (-1: the shown one) while a scene is active.
    bool Transmit(const Scenario& scenario, int scene, bool quiet);
    // With automatic transfer on: ends a run and sends the scene (-1: the
    // shown one), which becomes the active one.
    bool AutoTransmit(const Scenario& scenario, int scene);
    // Sends the shown scene and runs the scenario from it; automatic
    // transfer goes off. False when the scene could not be sent.
    bool Start(const Scenario& scenario);
    // Ends a run or an automatic-transfer session.
    void Stop();
    // Shows the previous (-1) or next (+1) scene; a run goes there too.
    void Step(const Scenario& scenario, int direction);
    // Makes a scene of a run active: shows it and sends it.
    void MoveTo(const Scenario& scenario, int target);

    // One tick: the keep-alive, then the run's step.
    void Tick(const Scenario& scenario);
    void KeepAliveTick();
    // Hold counting, the countdown and the inputs of a run.
    void RunTick(const Scenario& scenario);

    int activeScene = -1;
    bool running = false;
    bool paused = false;
    double holdElapsed = 0.0;
    int keepAliveTicks = 0;
    unsigned char inputState = 0x0F;

private:
    Reporter& reporter;
    PlayerView& view;
    BoardOperations& board;
};
