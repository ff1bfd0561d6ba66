#pragma once

#include <cstdint>

#include <wx/string.h>

// Notices when another program changes the scenario's file. It remembers the
// file's modification time (in nanoseconds, so that a change within the
// second of our own save is still seen) as of our own last read or write;
// our own writes are therefore never taken for a change.
class FileMonitor
{
public:
    // Watches path from its time as it is now: after our own write, or for
    // a version that was seen and refused.
    void Watch(const wxString& path);
    // Watches path from a time taken before it was read, so that a change
    // made during the read is noticed.
    void Watch(const wxString& path, int64_t time);
    // Nothing is watched until the next Watch.
    void Stop() { knownTime = -1; }

    // True once for a change since the time remembered. Watching then stops
    // (the question about it may stay open while ticks go on) until the next
    // Watch, or until Refuse.
    bool Changed();
    // The same for a change that held still: the file's size and time are
    // the same as at the previous call, so that a program caught between
    // truncating the file and writing it (cp, a shell redirect, a sync
    // tool) is not taken at its word. Reports one call later than Changed.
    bool ChangedAndSettled();
    // The changed version was not taken: it is not reported again, a later
    // change is.
    void Refuse();

    // The time remembered, or -1 when nothing is watched.
    int64_t KnownTime() const { return knownTime; }
    const wxString& File() const { return file; }

private:
    wxString file;
    int64_t knownTime = -1;
    int64_t changedTime = -1;
    // What ChangedAndSettled saw of a change at its previous call.
    int64_t seenTime = -1;
    int64_t seenSize = -1;
};
