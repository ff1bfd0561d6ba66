#include "cli/tool_time.h"

#include "board/tick_schedule.h"
#include "cli/stop_signals.h"
#include "link/wait.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

int64_t g_scale = 1;

} // namespace

void SetUpToolTime()
{
    const char* scale = std::getenv("LUMIDROP_CLI_TIME_SCALE");
    if (scale != nullptr && std::atoll(scale) > 1)
        g_scale = std::atoll(scale);
    // A stop ends the pause under way, and the pauses after it take no
    // time until the stop is answered: the tool ends within the step it is
    // in, also in the middle of the opening sequence.
    SetRealWaitFunction([](int milliseconds) {
        const int real = RealMilliseconds(milliseconds);
        if (real > 0)
            WaitUnlessStopped(real);
    });
    const char* log = std::getenv("LUMIDROP_CLI_WAIT_LOG");
    if (log == nullptr || *log == '\0')
        return;
    auto file = std::make_shared<std::ofstream>(log, std::ios::app);
    WaitFunction real = SetWaitFunction({});
    // A pause cut short by a pending stop is not one the line had.
    SetWaitFunction([file, real](int milliseconds) {
        if (!StopPending())
            *file << milliseconds << "\n" << std::flush;
        real(milliseconds);
    });
}

int64_t ToolClockNanoseconds()
{
    return MonotonicNanoseconds() * g_scale;
}

int RealMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return 0;
    // The division rounds down: at scale 100, 250 gives 2, but 50 gives 0 and is raised to 1 so
    // that the wait still sleeps.
    const int64_t real = milliseconds / g_scale;
    return real > 0 ? static_cast<int>(real) : 1;
}
