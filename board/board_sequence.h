#pragma once

// A board operation that pauses between its writes, as a list of steps:
// each step writes its bytes (and says what it does), then the line must
// rest for at least the step's pause before the next one. Whoever runs the
// sequence decides how that time passes: a tool sleeps, the window serves
// its event loop meanwhile.
#include <cstddef>
#include <functional>
#include <vector>

class BoardSequence;

struct BoardStep
{
    // Writes and reports; false when the operation failed here and has said
    // why: the sequence ends without its closing steps. It is given the
    // sequence it belongs to, to ask whether it was stopped.
    std::function<bool(const BoardSequence&)> act;
    // The least time the line rests after the step.
    int pauseMs = 0;
    // What the step puts on the line, at which rate, for the time left.
    unsigned bytes = 0;
    unsigned baud = 9600;
    // Time the step itself holds the line, such as a break.
    int holdMs = 0;
    // The scene (position) the step sends or stores; -1 for none.
    int scene = -1;
    // The operation may be stopped before this step.
    bool mayStopBefore = true;
    // Part of the ending, which also follows a stop.
    bool closing = false;
};

class BoardSequence
{
public:
    void Add(BoardStep step) { steps.push_back(std::move(step)); }
    void Add(const std::vector<BoardStep>& more)
    {
        steps.insert(steps.end(), more.begin(), more.end());
    }

    bool Done() const { return next >= steps.size(); }
    // Runs the next step; the pause that must follow it, also after the
    // last one (0 after a step that failed).
    int Step();
    // Asks the sequence to stop: the steps up to its ending are skipped from
    // the next step on where it may stop, and the ending runs.
    void Stop();
    bool Stopped() const { return stopped; }
    // The operation failed in a step and said why.
    bool Failed() const { return failed; }
    // The next step belongs to the ending.
    bool Closing() const { return !Done() && steps[next].closing; }

    // The scene the next step works on (the last one before it, when the
    // step has none); -1 before the first.
    int Scene() const;
    // The line's time for what is still to come: the bytes at their rates
    // and every pause, in milliseconds.
    long long RemainingMs() const;

private:
    // Skips to the ending once a stop was asked and the next step allows it.
    void StopWhereAllowed();

    std::vector<BoardStep> steps;
    std::size_t next = 0;
    bool stopAsked = false;
    bool stopped = false;
    bool failed = false;
};

// Runs a sequence to its end, each pause through the wait function.
void RunWaiting(BoardSequence& sequence);
