#pragma once

// The keys of `run` on a terminal: n or Page Down, p or Page Up, Space, 1
// to 9 and q, read key by key without echo while the terminal is the
// tool's standard input and the tool is in its foreground. The terminal
// gets its settings back when the object goes, whatever ended the run.
#include <string>
#include <vector>

#include <termios.h>

enum class RunKey
{
    NEXT,
    PREVIOUS,
    PAUSE,
    // Go to `scene` (1 the first).
    SCENE,
    STOP,
};

struct RunKeyPress
{
    RunKey key;
    int scene = 0;
};

// The keys the bytes of a terminal make. Escape sequences may arrive over
// several reads; what is no key is dropped.
class RunKeyDecoder
{
public:
    std::vector<RunKeyPress> Feed(const char* bytes, std::size_t size);

private:
    // An escape sequence begun and not yet ended.
    std::string sequence;
};

// The line that says which keys there are.
extern const char* const RUN_KEYS_HELP;

class TerminalKeys
{
public:
    // Takes the terminal on `fd` when it is one and the tool is in its
    // foreground; otherwise there are no keys.
    explicit TerminalKeys(int fd);
    ~TerminalKeys();
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    bool Active() const { return active; }
    // The descriptor to wait on for keys; -1 while there are none to read
    // (no terminal, or the tool was put in the background, where reading
    // would stop it).
    int ReadableFd() const;
    // The keys typed since the last call; reads what is there without
    // waiting.
    std::vector<RunKeyPress> Read();
    // The terminal hung up: nothing more is read from it.
    void Lose() { gone = true; }

private:
    int fd;
    bool active = false;
    bool gone = false;
    termios saved = {};
    RunKeyDecoder decoder;
};

// Waits up to `milliseconds` for a stop, or for keys on `keys`; true when a
// stop was asked. Keys typed meanwhile end the wait early, in `typed`, and
// so does a signal that asks no stop.
bool WaitForStopOrKeys(int milliseconds, TerminalKeys& keys, std::vector<RunKeyPress>& typed);
