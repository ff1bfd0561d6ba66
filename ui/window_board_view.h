#pragma once

#include "board/board_operations.h"

class LumidropFrame;

// The board commands as the main window shows them: the notebook page of
// the scene being programmed, the run and the Auto transfer toggle.
class WindowBoardView : public BoardView
{
public:
    explicit WindowBoardView(LumidropFrame& shownIn) : frame(shownIn) { }

    int ShownScene() override;
    void ShowScene(int position) override;
    void EndRun() override;
    bool IsAutoTransferOn() const override;
    void SetAutoTransfer(bool on) override;

private:
    LumidropFrame& frame;
};

// The port and speed of the program's settings, read when a command starts.
BoardPort ConfiguredBoardPort();
