/*
 * Walks a list of steps with one index, `next`: Step moves past a step and runs it, a stop jumps
 * ahead to the closing steps, and a failure jumps past the end. Scene and RemainingMs only read
 * the list around that index.
 */
#include "board/board_sequence.h"

#include "link/wait.h"

namespace {

// Ten bits a byte on an 8N1 line.
constexpr long long BITS_PER_BYTE = 10;

} // namespace

void BoardSequence::StopWhereAllowed()
{
    if (!stopAsked || stopped || Done() || steps[next].closing || !steps[next].mayStopBefore)
        return;
    // Without a closing step this reaches the end, so the stop then finishes the sequence.
    while (!Done() && !steps[next].closing)
        ++next;
    stopped = true;
}

void BoardSequence::Stop()
{
    stopAsked = true;
    StopWhereAllowed();
}

int BoardSequence::Step()
{
    StopWhereAllowed();
    if (Done())
        return 0;
    const BoardStep& step = steps[next++];
    if (!step.act(*this)) {
        failed = true;
        next = steps.size();
        return 0;
    }
    return step.pauseMs;
}

int BoardSequence::Scene() const
{
    int scene = -1;
    const std::size_t end = Done() ? steps.size() : next + 1;
    for (std::size_t at = 0; at < end; ++at) {
        if (steps[at].scene >= 0)
            scene = steps[at].scene;
    }
    return scene;
}

long long BoardSequence::RemainingMs() const
{
    long long total = 0;
    for (std::size_t at = next; at < steps.size(); ++at) {
        const BoardStep& step = steps[at];
        const long long rate = step.baud > 0 ? step.baud : 1;
        // Rounded up to whole milliseconds: 3 bytes at 9600 baud are 30 bits, 3.125 ms, counted as
        // 4.
        total += (step.bytes * BITS_PER_BYTE * 1000 + rate - 1) / rate;
        total += step.holdMs + step.pauseMs;
    }
    return total;
}

void RunWaiting(BoardSequence& sequence)
{
    while (!sequence.Done()) {
        // No pause is noted where there is none.
        const int pause = sequence.Step();
        if (pause > 0)
            WaitMilliseconds(pause);
    }
}
