#include "link/com_port.h"

#include "link/com_port_termios2.h"
#include "link/com_speed.h"
#include "link/link.h"
#include "link/output_queue.h"
#include "link/wait.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const int BREAK_MILLISECONDS = 200;

int g_fd = -1;
// The rate the line runs at, for the deadline of each write.
unsigned g_baud = 0;
// A write ran past its deadline: the line has stopped taking bytes, and
// waiting for the queued ones to drain would block as long as it stays so.
bool g_stalled = false;
// Bytes were written since the line last ran empty.
bool g_unsent = false;
std::string g_error;
bool g_denied = false;

const char* const STALLED_REASON = "The port took no bytes in time";

using Clock = std::chrono::steady_clock;

// How long to let pass before asking the queue again: about the time its
// bytes take on the line, so that the pause after it starts within a
// millisecond or so of the last byte at low rates, and the question is not
// asked thousands of times at high ones.
constexpr int LONGEST_QUEUE_POLL_MS = 50;

int QueuePollMilliseconds(int queued, unsigned baud)
{
    const long long rate = std::max(baud, 1u);
    const long long lineMs = (static_cast<long long>(queued) * 10 * 1000) / rate;
    return static_cast<int>(std::clamp<long long>(lineMs, 1, LONGEST_QUEUE_POLL_MS));
}

// Rounded up: a wait that ends a little early is not yet at the deadline.
int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// The line stopped: what is still queued would only go out whenever it
// moves again, long after the run went on.
void LineStalled()
{
    g_error = STALLED_REASON;
    g_stalled = true;
    g_unsent = false;
    tcflush(g_fd, TCOFLUSH);
}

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
    if (fd >= 0 || name[0] == '/')
        return fd;
    // Users know their ports as "ttyUSB0" rather than "/dev/ttyUSB0". When
    // the name as given exists, its own reason is the one to tell (a folder,
    // a port the user may not open), not the retry's.
    const int asGiven = errno;
    fd = open((std::string("/dev/") + name).c_str(), flags);
    if (fd < 0 && asGiven != ENOENT)
        errno = asGiven;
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

bool ConfigureLine(int fd, unsigned baud, unsigned* taken)
{
    termios raw;
    if (tcgetattr(fd, &raw) != 0)
        return false;
    MakeRawLine(&raw);
    bool applied = false;
    *taken = baud;
    for (unsigned rate : com_speed_candidates(baud)) {
        if (ApplyLine(fd, raw, rate, &applied)) {
            *taken = rate;
            return true;
        }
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
    // The descriptor stays non-blocking: a write waits for the line in
    // poll, which can give up at the write's deadline.
    unsigned rate = baud;
    if (!ConfigureLine(fd, baud, &rate) || !DropModemLines(fd))
        return FailOpen(fd, true, std::strerror(errno));
    g_fd = fd;
    g_baud = rate;
    g_stalled = false;
    g_unsent = false;
    g_error.clear();
    return 0;
}

void com_close()
{
    if (g_fd < 0)
        return;
    // Queued bytes go out before the port closes. A device that has gone
    // away is hung up by the kernel, and then this returns at once; a line
    // that stopped had its queue discarded and is not waited for.
    if (!g_stalled) {
        while (tcdrain(g_fd) != 0 && errno == EINTR) {
        }
    }
    ioctl(g_fd, TIOCNXCL);
    close(g_fd);
    g_fd = -1;
    g_stalled = false;
}

bool com_isopen()
{
    return g_fd >= 0;
}

unsigned com_write(const unsigned char* buffer, unsigned count, unsigned* reached)
{
    unsigned written = 0;
    if (reached != nullptr)
        *reached = 0;
    if (g_fd < 0) {
        g_error = "The port is not open";
        return 0;
    }
    if (buffer == nullptr || count == 0)
        return 0;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(WriteDeadlineMilliseconds(count, g_baud));
    const auto failed = [&] {
        if (reached != nullptr)
            *reached = written;
        return 0u;
    };
    while (written < count) {
        const ssize_t n = write(g_fd, buffer + written, count - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int left = MillisecondsUntil(deadline);
            pollfd line = {g_fd, POLLOUT, 0};
            const int ready = left > 0 ? poll(&line, 1, left) : 0;
            if (ready < 0 && errno != EINTR) {
                NoteError(errno);
                return failed();
            }
            if (ready == 0) {
                LineStalled();
                return failed();
            }
            continue;
        }
        // A device that has gone away answers EIO (or ENXIO) at once; ttys
        // raise no SIGPIPE.
        if (n < 0) {
            NoteError(errno);
            return failed();
        }
        if (n == 0) {
            g_error = "The port took no bytes";
            return failed();
        }
        written += static_cast<unsigned>(n);
        g_unsent = true;
    }
    if (reached != nullptr)
        *reached = written;
    return written;
}

bool com_drain()
{
    // tcdrain cannot give up: a stopped line must still be caught within
    // the deadline a write of the queued bytes would have.
    if (g_fd < 0 || !g_unsent)
        return true;
    int queued = QueuedOutputBytes(g_fd);
    if (queued > 0) {
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(
                               WriteDeadlineMilliseconds(static_cast<unsigned>(queued), g_baud));
        for (;;) {
            if (Clock::now() >= deadline) {
                LineStalled();
                return false;
            }
            const int left = MillisecondsUntil(deadline);
            PassRealTime(std::min(QueuePollMilliseconds(queued, g_baud), left));
            queued = QueuedOutputBytes(g_fd);
            if (queued <= 0)
                break;
        }
    }
    // A device that cannot tell (-1) has gone away: its next write says so.
    g_unsent = false;
    return true;
}

void com_break()
{
    if (g_fd < 0)
        return;
    // A break cuts off whatever is still on its way, and the boards would
    // take the rest of the message for something else.
    com_drain();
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
