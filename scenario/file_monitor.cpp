/*
 * Tells a changed file by its modification time, and a mere touch by the digest of its bytes.
 * Watch sets the baseline; Changed or ChangedAndSettled reports a difference once and clears
 * knownTime, which silences both until Watch sets a new baseline or Refuse adopts the reported
 * time. A time of -1 is never reported as a change.
 */
#include "scenario/file_monitor.h"

#include "scenario/file_bytes.h"
#include "scenario/file_name.h"
#include "scenario/file_time.h"

#include <functional>
#include <string>

#include <sys/stat.h>

std::size_t FileDigest(std::string_view bytes)
{
    return std::hash<std::string_view>()(bytes);
}

namespace {

// The digest of the file's bytes now; none when it cannot be read.
std::optional<std::size_t> DigestOfFile(const wxString& path)
{
    std::string bytes;
    if (path.empty() || ReadFileBytes(FileNameBytes(path), &bytes) != FileReadResult::Read)
        return std::nullopt;
    return FileDigest(bytes);
}

} // namespace

void FileMonitor::Watch(const wxString& path)
{
    // Time first, bytes second: a write in between leaves the older time here and so still shows
    // as a change.
    const int64_t time = FileModificationTime(path);
    Watch(path, time, DigestOfFile(path));
}

void FileMonitor::Watch(const wxString& path, int64_t time, std::optional<std::size_t> digest)
{
    file = path;
    knownTime = time;
    knownDigest = digest;
    changedTime = -1;
    seenTime = -1;
    seenSize = -1;
}

bool FileMonitor::Changed()
{
    const int64_t time = file.empty() ? -1 : FileModificationTime(file);
    if (time == -1 || knownTime == -1 || time == knownTime)
        return false;
    changedTime = time;
    knownTime = -1;
    return true;
}

void FileMonitor::Refuse()
{
    // Call only after a reported change: right after Watch changedTime is -1, and watching would
    // stop.
    knownTime = changedTime;
}

bool FileMonitor::ChangedToTheSameBytes() const
{
    if (!knownDigest)
        return false;
    const std::optional<std::size_t> now = DigestOfFile(file);
    return now && *now == *knownDigest;
}

bool FileMonitor::ChangedAndSettled(long long nowMs, long long settleMs)
{
    struct stat status;
    const bool found = !file.empty() && ::stat(FileNameBytes(file).c_str(), &status) == 0;
    const int64_t time = found ? FileModificationTime(file) : -1;
    const int64_t size = found ? static_cast<int64_t>(status.st_size) : -1;
    if (time == -1 || knownTime == -1 || time == knownTime) {
        seenTime = -1;
        seenSize = -1;
        return false;
    }
    // A new time or size restarts the wait: with settleMs 500, a change seen at 1000 that grows at
    // 1300 is reported from 1800 on.
    if (time != seenTime || size != seenSize) {
        seenTime = time;
        seenSize = size;
        seenSince = nowMs;
        return false;
    }
    if (nowMs - seenSince < settleMs)
        return false;
    seenTime = -1;
    seenSize = -1;
    changedTime = time;
    knownTime = -1;
    return true;
}
