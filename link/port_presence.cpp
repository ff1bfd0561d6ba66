#include "link/port_presence.h"

#include "link/link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path the link would open: the name, or the name under /dev/ for a
// short one such as ttyS0, as the link retries it.
bool FindPath(const std::string& name, std::string& path, struct stat& status)
{
    if (stat(name.c_str(), &status) == 0) {
        path = name;
        return true;
    }
    if (name.empty() || name.front() == '/')
        return false;
    path = "/dev/" + name;
    return stat(path.c_str(), &status) == 0;
}

} // namespace

PortPresence UnlistedPortPresence(const std::string& name)
{
    if (name.empty() || link_names_adapter(name.c_str()))
        return PortPresence::Absent;
    std::string path;
    struct stat status = {};
    if (!FindPath(name, path, status))
        return PortPresence::Absent;
    // Only a character device can be a terminal; nothing else is opened.
    if (!S_ISCHR(status.st_mode))
        return PortPresence::NotSerial;
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // One that may not be opened now (busy, no permission) is most likely
    // a port all the same: the error comes when it is used.
    if (fd < 0)
        return PortPresence::NotListed;
    const bool terminal = isatty(fd) != 0;
    close(fd);
    return terminal ? PortPresence::NotListed : PortPresence::NotSerial;
}
