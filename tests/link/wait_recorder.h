#pragma once

#include "link/wait.h"

#include <functional>
#include <string>
#include <vector>

// Puts a recorder in place of the real sleep for the lifetime of the object.
class WaitRecorder
{
public:
    WaitRecorder()
        : previous(SetWaitFunction([this](int milliseconds) { waits.push_back(milliseconds); }))
    {
    }
    ~WaitRecorder() { SetWaitFunction(previous); }
    WaitRecorder(const WaitRecorder&) = delete;
    WaitRecorder& operator=(const WaitRecorder&) = delete;

    const std::vector<int>& Waits() const { return waits; }

private:
    WaitFunction previous;
    std::vector<int> waits;
};

// Runs `action` at the n-th pause (1 = the first) in place of the waits, and
// waits for nothing; whatever recorded the pauses is suspended meanwhile.
class AtPause
{
public:
    AtPause(int n, std::function<void()> action)
        : previous(SetWaitFunction([this, n, action](int) {
              if (++count == n)
                  action();
          }))
    {
    }
    ~AtPause() { SetWaitFunction(previous); }
    AtPause(const AtPause&) = delete;
    AtPause& operator=(const AtPause&) = delete;

private:
    WaitFunction previous;
    int count = 0;
};

// Puts a fixed deadline in place of the line's rule for every write while
// the object lives, and notes what each write asked for ("bytes@baud").
class FixedWriteDeadline
{
public:
    explicit FixedWriteDeadline(int milliseconds)
        : previous(SetWriteDeadlineFunction([this, milliseconds](unsigned count, unsigned baud) {
              requests.push_back(std::to_string(count) + "@" + std::to_string(baud));
              return milliseconds;
          }))
    {
    }
    ~FixedWriteDeadline() { SetWriteDeadlineFunction(previous); }
    FixedWriteDeadline(const FixedWriteDeadline&) = delete;
    FixedWriteDeadline& operator=(const FixedWriteDeadline&) = delete;

    const std::vector<std::string>& Requests() const { return requests; }

private:
    WriteDeadlineFunction previous;
    std::vector<std::string> requests;
};
