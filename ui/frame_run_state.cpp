// Ending a run or an automatic-transfer session.
#include "ui/main_frame.h"

void LumidropFrame::StopRun()
{
    if (activeScene < 0)
        return;
    holdElapsed = 0.0;
    activeScene = -1;
    running = false;
    SetStatusText(modified ? "Modified" : "", 1);
    SetStatusText("", 2);
}
