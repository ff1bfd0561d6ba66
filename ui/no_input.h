#pragma once

#include <functional>
#include <memory>

class wxFrame;
class wxWindowDisabler;

// Takes every window's input away for the lifetime of the object. Given
// back, the window keeps the status text its command left: a window that
// takes input again hears that the pointer entered it anew, and a tool under
// the pointer would put its help over that text.
class NoInput
{
public:
    explicit NoInput(wxFrame& window);
    ~NoInput();
    NoInput(const NoInput&) = delete;
    NoInput& operator=(const NoInput&) = delete;

private:
    wxFrame& frame;
    std::unique_ptr<wxWindowDisabler> disabler;
};

// Gives the input back as NoInput does, once `release` (which does it)
// has run: the status text stays as it was before.
void KeepStatusWhile(wxFrame& window, const std::function<void()>& release);
