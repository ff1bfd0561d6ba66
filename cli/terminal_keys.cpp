#include "cli/terminal_keys.h"

#include "cli/stop_signals.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr char ESCAPE = '\x1b';

// A key of the keyboard's own escape sequences: Page Up and Page Down, as
// terminals of the VT220 kind send them ("\x1b[5~", "\x1b[6~").
bool DecodeSequence(const std::string& sequence, RunKeyPress& press)
{
    if (sequence == "\x1b[5~") {
        press.key = RunKey::PREVIOUS;
        return true;
    }
    if (sequence == "\x1b[6~") {
        press.key = RunKey::NEXT;
        return true;
    }
    return false;
}

bool DecodeByte(char byte, RunKeyPress& press)
{
    switch (byte) {
    case 'n':
    case 'N':
        press.key = RunKey::NEXT;
        return true;
    case 'p':
    case 'P':
        press.key = RunKey::PREVIOUS;
        return true;
    case ' ':
        press.key = RunKey::PAUSE;
        return true;
    case 'q':
    case 'Q':
        press.key = RunKey::STOP;
        return true;
    default:
        break;
    }
    if (byte >= '1' && byte <= '9') {
        press.key = RunKey::SCENE;
        press.scene = byte - '0';
        return true;
    }
    return false;
}

} // namespace

const char* const RUN_KEYS_HELP =
    "Keys: n or Page Down next scene, p or Page Up previous, "
    "Space pause or resume, 1 to 9 that scene, q stop";

std::vector<RunKeyPress> RunKeyDecoder::Feed(const char* bytes, std::size_t size)
{
    std::vector<RunKeyPress> presses;
    for (std::size_t i = 0; i < size; ++i) {
        const char byte = bytes[i];
        if (byte == ESCAPE) {
            sequence.assign(1, byte);
            continue;
        }
        if (!sequence.empty()) {
            sequence += byte;
            // ESC [ or ESC O, then parameters, up to a final byte.
            if (sequence.size() == 2 && byte != '[' && byte != 'O') {
                sequence.clear();
                continue;
            }
            if (sequence.size() > 2 && byte >= 0x40 && byte <= 0x7E) {
                RunKeyPress press{};
                if (DecodeSequence(sequence, press))
                    presses.push_back(press);
                sequence.clear();
            } else if (sequence.size() > 16) {
                sequence.clear();
            }
            continue;
        }
        RunKeyPress press{};
        if (DecodeByte(byte, press))
            presses.push_back(press);
    }
    return presses;
}

TerminalKeys::TerminalKeys(int terminal) : fd(terminal)
{
    // In the background, changing the terminal's settings would stop the
    // tool (SIGTTOU) until it is brought to the foreground.
    if (isatty(fd) == 0 || tcgetpgrp(fd) != getpgrp() || tcgetattr(fd, &saved) != 0)
        return;
    termios keys = saved;
    // Key by key and without echo; Ctrl+C still stops the run as SIGINT.
    keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    active = tcsetattr(fd, TCSANOW, &keys) == 0;
}

TerminalKeys::~TerminalKeys()
{
    if (active)
        tcsetattr(fd, TCSANOW, &saved);
}

int TerminalKeys::ReadableFd() const
{
    if (!active || gone || tcgetpgrp(fd) != getpgrp())
        return -1;
    return fd;
}

std::vector<RunKeyPress> TerminalKeys::Read()
{
    std::vector<RunKeyPress> presses;
    if (ReadableFd() < 0)
        return presses;
    for (;;) {
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, 0) != 1 || !(ready.revents & POLLIN))
            break;
        char bytes[64];
        const ssize_t n = read(fd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const std::vector<RunKeyPress> more = decoder.Feed(bytes, static_cast<std::size_t>(n));
        presses.insert(presses.end(), more.begin(), more.end());
    }
    return presses;
}

bool WaitForStopOrKeys(int milliseconds, TerminalKeys& keys, std::vector<RunKeyPress>& typed)
{
    typed.clear();
    if (StopAsked())
        return true;
    pollfd fds[2] = {{StopSignalFd(), POLLIN, 0}, {keys.ReadableFd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    // A signal that is no stop (SIGHUP's reload) ends the poll early: the
    // caller, which knows the time left, waits again.
    const int ready = poll(fds, count, milliseconds);
    if (StopAsked())
        return true;
    if (ready > 0 && count == 2 && fds[1].revents != 0) {
        typed = keys.Read();
        // A terminal that hung up reads as nothing for ever: no more keys.
        if (typed.empty() && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)))
            keys.Lose();
    }
    return false;
}
