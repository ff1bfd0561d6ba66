/*
 * Turns a file's stat time into one nanosecond count: 2 s and 5 ns give 2000000005.
 */
#include "scenario/file_time.h"

#include "scenario/file_name.h"

#include <sys/stat.h>

int64_t FileModificationTime(const wxString& path)
{
    struct stat status;
    if (path.empty() || stat(FileNameBytes(path).c_str(), &status) != 0)
        return -1;
    return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}
