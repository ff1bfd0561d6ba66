#pragma once

#include "board/player.h"

class LumidropFrame;

// The board commands as the main window shows them: the notebook page of
// the scene being programmed or run, the run's state and countdown in the
// status bar, and the Auto transfer toggle.
class WindowBoardView : public PlayerView
{
public:
    explicit WindowBoardView(LumidropFrame& shownIn) : frame(shownIn) { }

    int ShownScene() override;
    void ShowScene(int position) override;
    void EndRun() override;
    bool IsAutoTransferOn() const override;
    void SetAutoTransfer(bool on) override;
    void SceneSent(const Scenario& scenario, int position) override;
    void ShowRunning(bool running) override;
    void ShowCountdown(const wxString& text) override;

private:
    LumidropFrame& frame;
};

// The port and speed of the program's settings, read when a command starts.
BoardPort ConfiguredBoardPort();
