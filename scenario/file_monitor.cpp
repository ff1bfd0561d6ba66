#include "scenario/file_monitor.h"

#include "scenario/file_time.h"

void FileMonitor::Watch(const wxString& path)
{
    Watch(path, FileModificationTime(path));
}

void FileMonitor::Watch(const wxString& path, int64_t time)
{
    file = path;
    knownTime = time;
    changedTime = -1;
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
