#pragma once

#include "link/wait.h"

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
