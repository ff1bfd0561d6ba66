#pragma once

#include "link/wait.h"

#include <vector>

// Puts a recorder in place of the real sleep for the lifetime of the object.
class WaitRecorder
{
public:
    WaitRecorder()
        : previous_(SetWaitFunction([this](int milliseconds) { waits_.push_back(milliseconds); }))
    {
    }
    ~WaitRecorder() { SetWaitFunction(previous_); }
    WaitRecorder(const WaitRecorder&) = delete;
    WaitRecorder& operator=(const WaitRecorder&) = delete;

    const std::vector<int>& Waits() const { return waits_; }

private:
    WaitFunction previous_;
    std::vector<int> waits_;
};
