// Loading and writing the scenario file.
#include "ui/main_frame.h"

bool LumidropFrame::LoadScenario()
{
    return false;
}

bool LumidropFrame::WriteScenario()
{
    return false;
}
