#pragma once

#include <wx/string.h>

// How the core tells the person in front of it what happens. The window
// shows it in its status bar, with its busy cursor and in message boxes; a
// tool without a window writes it to standard error. The core itself never
// shows anything.
class Reporter
{
public:
    enum class Severity
    {
        INFORMATION,
        WARNING,
        ERROR
    };

    virtual ~Reporter() = default;

    // A short sentence about the last action ("Saved scenario").
    virtual void Status(const wxString& text) = 0;
    // A long operation starts (true) or ends (false).
    virtual void Busy(bool busy) = 0;
    // A message the person has to acknowledge, with its caption ("Error").
    virtual void Message(const wxString& message, const wxString& caption, Severity severity) = 0;
    // A yes/no question with its caption; true for yes.
    virtual bool Ask(const wxString& question, const wxString& caption) = 0;
};

// Reports a long operation as busy for as long as the scope lasts.
class BusyScope
{
public:
    explicit BusyScope(Reporter& to) : reporter(to) { reporter.Busy(true); }
    ~BusyScope() { reporter.Busy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Reporter& reporter;
};
