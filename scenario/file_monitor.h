#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <wx/string.h>

// A digest of a file's bytes: equal bytes give equal digests, and two
// versions of a show file with different bytes practically never share one.
std::size_t FileDigest(std::string_view bytes);

// Notices when another program changes the scenario's file. It remembers the
// file's modification time (in nanoseconds, so that a change within the
// second of our own save is still seen) and the digest of its bytes as of our
// own last read or write; our own writes are therefore never taken for a
// change.
class FileMonitor
{
public:
    // Watches path from its time and bytes as they are now: after our own
    // write, or for a version that was seen and refused.
    void Watch(const wxString& path);
    // Watches path from a time taken before it was read, and the digest of
    // the bytes read, so that a change made during the read is noticed.
    void Watch(const wxString& path, int64_t time, std::optional<std::size_t> digest = {});
    // Nothing is watched until the next Watch.
    void Stop() { knownTime = -1; }

    // True once for a change since the time remembered. Watching then stops
    // (the question about it may stay open while ticks go on) until the next
    // Watch, or until Refuse.
    bool Changed();
    // The same for a change that held still: the file's size and time stayed
    // as they were for at least settleMs, from the first call that saw the
    // change to this one (`nowMs` is the caller's clock), so that a program
    // caught between truncating the file and writing it (cp, a shell
    // redirect, a sync tool), or one that writes it in parts, is not taken
    // at its word.
    bool ChangedAndSettled(long long nowMs, long long settleMs);
    // The change just reported left the bytes as they were (the file was
    // only touched, or written again the same): there is nothing to take.
    bool ChangedToTheSameBytes() const;
    // The changed version was not taken, or holds nothing new: it is not
    // reported again, a later change is.
    void Refuse();

    // The time remembered, or -1 when nothing is watched.
    int64_t KnownTime() const { return knownTime; }
    const wxString& File() const { return file; }

private:
    wxString file;
    int64_t knownTime = -1;
    std::optional<std::size_t> knownDigest;
    int64_t changedTime = -1;
    // What ChangedAndSettled saw of a change, and since when.
    int64_t seenTime = -1;
    int64_t seenSize = -1;
    long long seenSince = 0;
};
