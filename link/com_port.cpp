#include "link/com_port.h"

#include "link/com_port_termios2.h"
#include "link/com_speed.h"
#include "link/link.h"
#include "link/wait.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const int BREAK_MILLISECONDS = 200;

int g_fd = -1;
std::string g_error;
bool g_denied = false;

void NoteError(int error)
{
    g_error = std::strerror(error);
}

struct SpeedCode
{
    unsigned rate;
    speed_t code;
};

// Rates that termios can name; every other rate goes through termios2.
const SpeedCode SPEED_CODES[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool FindSpeedCode(unsigned rate, speed_t* code)
{
    for (const SpeedCode& entry : SPEED_CODES) {
        if (entry.rate == rate) {
            *code = entry.code;
            return true;
        }
    }
    return false;
}

int OpenDevice(const char* name)
{
    const int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = open(name, flags);
    if (fd < 0 && name[0] != '/') {
        // Users know their ports as "ttyUSB0" rather than "/dev/ttyUSB0".
        const std::string path = std::string("/dev/") + name;
        fd = open(path.c_str(), flags);
    }
    return fd;
}

void MakeRawLine(termios* settings)
{
    cfmakeraw(settings);
    settings->c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings->c_cflag |= CS8 | CLOCAL | CREAD;
    settings->c_iflag &= ~(IXON | IXOFF | IXANY);
}

// Applies the raw line at `rate`; true when the device took the rate.
// `applied` becomes true once the device accepted any settings at all.
bool ApplyLine(int fd, const termios& raw, unsigned rate, bool* applied)
{
    speed_t code;
    if (!FindSpeedCode(rate, &code)) {
        // Keep the current speed for the raw settings, then ask for the
        // rate itself through termios2.
        if (tcsetattr(fd, TCSANOW, &raw) != 0)
            return false;
        *applied = true;
        return com_set_custom_speed(fd, rate);
    }
    termios wanted = raw;
    if (cfsetispeed(&wanted, code) != 0 || cfsetospeed(&wanted, code) != 0)
        return false;
    if (tcsetattr(fd, TCSANOW, &wanted) != 0)
        return false;
    *applied = true;
    // tcsetattr succeeds when any part applied: read the speed back.
    termios actual;
    return tcgetattr(fd, &actual) == 0 && cfgetospeed(&actual) == code;
}

bool ConfigureLine(int fd, unsigned baud)
{
    termios raw;
    if (tcgetattr(fd, &raw) != 0)
        return false;
    MakeRawLine(&raw);
    bool applied = false;
    for (unsigned rate : com_speed_candidates(baud)) {
        if (ApplyLine(fd, raw, rate, &applied))
            return true;
    }
    // No rate took. The line keeps the speed it had, as a port that ignores
    // the rate would; but a line that took no settings at all is not raw and
    // would alter the bytes sent.
    return applied;
}

bool DropModemLines(int fd)
{
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd, TIOCMBIC, &lines) == 0)
        return true;
    // Devices without modem lines (pseudo-terminals, some adapters).
    return errno == ENOTTY || errno == EINVAL;
}

bool ClearNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// `reason` is noted before the descriptor is given up, which may change errno.
int FailOpen(int fd, bool exclusive, const std::string& reason)
{
    g_error = reason;
    if (exclusive)
        ioctl(fd, TIOCNXCL);
    close(fd);
    return LINK_CANNOT_OPEN;
}

} // namespace

int com_open(const char* name, unsigned baud)
{
    com_close();
    g_denied = false;
    if (name == nullptr || name[0] == '\0') {
        g_error = "No port name";
        return LINK_CANNOT_OPEN;
    }
    const int fd = OpenDevice(name);
    if (fd < 0) {
        g_denied = errno == EACCES || errno == EPERM;
        NoteError(errno);
        return LINK_CANNOT_OPEN;
    }
    if (!isatty(fd))
        return FailOpen(fd, false, "Not a serial port");
    // The lock first: a port that another program holds must not be left
    // exclusive by our failed attempt. flock also binds root, which
    // TIOCEXCL does not.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        return FailOpen(fd, false,
                        error == EWOULDBLOCK ? "In use by another program" : std::strerror(error));
    }
    if (ioctl(fd, TIOCEXCL) != 0)
        return FailOpen(fd, false, std::strerror(errno));
    if (!ConfigureLine(fd, baud) || !DropModemLines(fd) || !ClearNonBlocking(fd))
        return FailOpen(fd, true, std::strerror(errno));
    g_fd = fd;
    g_error.clear();
    return 0;
}

void com_close()
{
    if (g_fd < 0)
        return;
    // Queued bytes go out before the port closes. A device that has gone
    // away is hung up by the kernel, and then this returns at once.
    while (tcdrain(g_fd) != 0 && errno == EINTR) {
    }
    ioctl(g_fd, TIOCNXCL);
    close(g_fd);
    g_fd = -1;
}

bool com_isopen()
{
    return g_fd >= 0;
}

unsigned com_write(const unsigned char* buffer, unsigned count)
{
    if (g_fd < 0) {
        g_error = "The port is not open";
        return 0;
    }
    if (buffer == nullptr || count == 0)
        return 0;
    unsigned written = 0;
    while (written < count) {
        const ssize_t n = write(g_fd, buffer + written, count - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A device that has gone away answers EIO (or ENXIO) at once; ttys
        // raise no SIGPIPE.
        if (n < 0) {
            NoteError(errno);
            return 0;
        }
        if (n == 0) {
            g_error = "The port took no bytes";
            return 0;
        }
        written += static_cast<unsigned>(n);
    }
    return written;
}

void com_break()
{
    if (g_fd < 0)
        return;
    // Not tcsendbreak: its duration is rounded and its default is 250-500 ms.
    ioctl(g_fd, TIOCSBRK);
    WaitMilliseconds(BREAK_MILLISECONDS);
    ioctl(g_fd, TIOCCBRK);
}

std::string com_error()
{
    return g_error;
}

bool com_error_denied()
{
    return g_denied;
}
