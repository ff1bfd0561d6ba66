/*
 * Compares a file's modification time with a remembered one, knownTime, where -1 means that
 * nothing is watched. Reporting a change sets it to -1 and keeps the new time in changedTime, from
 * which Refuse resumes; Watch starts afresh.
 */
#include "scenario/file_monitor.h"

#include "scenario/file_name.h"
#include "scenario/file_time.h"

#include <sys/stat.h>

void FileMonitor::Watch(const wxString& path)
{
    Watch(path, FileModificationTime(path));
}

void FileMonitor::Watch(const wxString& path, int64_t time)
{
    file = path;
    knownTime = time;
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
    knownTime = changedTime;
}

bool FileMonitor::ChangedAndSettled()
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
    // Known time 100: a call that sees time 200 and size 0 only records them, one that then sees
    // size 50 records again, and an equal third call reports.
    if (time != seenTime || size != seenSize) {
        seenTime = time;
        seenSize = size;
        return false;
    }
    seenTime = -1;
    seenSize = -1;
    changedTime = time;
    knownTime = -1;
    return true;
}
