// Ending a run or an automatic-transfer session.
#include "ui/main_frame.h"

void LumidropFrame::StopRun()
{
    if (activeScene < 0)
        return;
    ResetHold();
    activeScene = -1;
    running = false;
    SetStatusText(modified ? "Modified" : "", 1);
    SetStatusText("", 2);
}

void LumidropFrame::ResetHold()
{
    holdElapsed = 0.0;
    holdTicks = 0;
}
