#include "cli/port_check.h"

#include "link/link.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool PortCanNeverWork(const std::string& name, std::string* reason)
{
    if (name.empty() || link_names_adapter(name.c_str()))
        return false;
    // The link opens a name without a folder under /dev/ when it is not
    // found as given.
    std::string path = name;
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT || name[0] == '/')
            return false;
        path = "/dev/" + name;
        if (stat(path.c_str(), &status) != 0)
            return false;
    }
    if (S_ISDIR(status.st_mode)) {
        *reason = std::strerror(EISDIR);
        return true;
    }
    if (!S_ISCHR(status.st_mode)) {
        *reason = "Not a serial port";
        return true;
    }
    // Only a terminal among the devices is a serial port. One that is busy
    // or not permitted cannot be looked at: it may be a port.
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = isatty(fd) == 1;
    close(fd);
    if (!terminal)
        *reason = "Not a serial port";
    return !terminal;
}
