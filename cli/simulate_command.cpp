#include "cli/simulate_command.h"

#include "cli/chain_lines.h"
#include "cli/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int EXIT_UNUSABLE = 2;
// How often a port that nobody holds open is looked at again: its master
// side reports a hang-up until a writer opens it.
constexpr int HUNG_UP_POLL_MS = 20;
constexpr int DEFAULT_COLUMNS = 80;

int TerminalColumns()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return DEFAULT_COLUMNS;
}

// Where the symbolic link at `path` leads; empty when it is none.
std::string LinkDestination(const std::string& path)
{
    char points[4096];
    const ssize_t size = readlink(path.c_str(), points, sizeof points - 1);
    if (size < 0)
        return std::string();
    return std::string(points, static_cast<std::size_t>(size));
}

// A link that a simulator left when it was killed: it leads to a
// pseudo-terminal that is gone. A live one belongs to a simulator still
// running (or to whoever opened that terminal since); anything else is the
// user's own.
bool StaleSimulatorLink(const std::string& link)
{
    const std::string destination = LinkDestination(link);
    struct stat status
    {
    };
    return destination.rfind("/dev/pts/", 0) == 0 && stat(destination.c_str(), &status) != 0 &&
           errno == ENOENT;
}

// The symbolic link at `link` to `target`. Only a stale link of a
// simulator is replaced; any other file there stays, and is refused.
bool MakeLink(const std::string& link, const std::string& target, std::ostream& err)
{
    struct stat existing
    {
    };
    if (lstat(link.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            err << "lumidrop-cli: cannot make the link " << link
                << ": something else is there; choose another path or remove it\n";
            return false;
        }
        if (!StaleSimulatorLink(link)) {
            err << "lumidrop-cli: cannot make the link " << link << ": it leads to "
                << LinkDestination(link)
                << ", which is not a simulator's terminal that has gone (a simulator still "
                   "running, or a link of your own); choose another path or remove it\n";
            return false;
        }
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) == 0)
        return true;
    err << "lumidrop-cli: cannot make the link " << link << ": " << std::strerror(errno) << '\n';
    return false;
}

// Removes the link if it still leads to our terminal.
void RemoveLink(const std::string& link, const std::string& target)
{
    if (LinkDestination(link) == target)
        unlink(link.c_str());
}

class StripView
{
public:
    StripView(std::ostream& to, bool on) : out(to), shown(on) { }

    void Print(const std::vector<std::string>& lines, const ChainLines& boards)
    {
        if (lines.empty())
            return;
        if (shown)
            out << "\r\x1b[2K";
        for (const std::string& line : lines)
            out << line << '\n';
        if (shown)
            out << boards.Strip(TerminalColumns());
        out.flush();
    }

    void End()
    {
        if (shown)
            out << "\r\x1b[2K";
        out.flush();
    }

private:
    std::ostream& out;
    bool shown;
};

} // namespace

int RunSimulate(const std::string& link, bool strip, std::ostream& out, std::ostream& err)
{
    if (!CatchStopSignals()) {
        err << "lumidrop-cli: cannot catch the stop signals\n";
        return EXIT_UNUSABLE;
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name =
        master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    if (name == nullptr) {
        err << "lumidrop-cli: cannot open a pseudo-terminal: " << std::strerror(errno) << '\n';
        return EXIT_UNUSABLE;
    }
    const std::string terminal = name;
    if (!link.empty() && !MakeLink(link, terminal, err)) {
        close(master);
        return EXIT_UNUSABLE;
    }
    out << (link.empty() ? terminal : link) << std::endl;
    err << "lumidrop-cli: the boards listen on " << terminal;
    if (!link.empty())
        err << " (" << link << ")";
    err << "; stop with Ctrl+C" << std::endl;

    ChainLines boards;
    StripView view(out, strip);
    // Nobody holds the port open yet.
    bool hungUp = true;
    unsigned char buffer[4096];
    while (!StopAsked()) {
        pollfd watched[2] = {{master, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[1].revents != 0)
            break;
        if ((watched[0].revents & POLLIN) != 0) {
            const ssize_t size = read(master, buffer, sizeof buffer);
            if (size > 0) {
                // A writer that opened the port afresh: the boards' reset.
                if (hungUp)
                    view.Print(boards.Reset(), boards);
                hungUp = false;
                view.Print(boards.Feed(buffer, static_cast<std::size_t>(size)), boards);
                continue;
            }
        }
        if ((watched[0].revents & (POLLHUP | POLLERR)) != 0) {
            // A writer that reopens the port before this side looks again
            // goes unseen: no reset is told then.
            if (!hungUp)
                view.Print({"port closed"}, boards);
            hungUp = true;
            pollfd stop = {StopSignalFd(), POLLIN, 0};
            poll(&stop, 1, HUNG_UP_POLL_MS);
        }
    }
    view.End();
    if (!link.empty())
        RemoveLink(link, terminal);
    close(master);
    return 0;
}
