// Ending a run or an automatic-transfer session.
#include "ui/main_frame.h"

void LumidropFrame::StopRun()
{
    session.StopRun();
}
