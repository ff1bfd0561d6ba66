#pragma once

// The line as the boards see it, recorded from a pseudo-terminal together
// with the program's pauses, for tests of the board commands and playback.
#include "support/hex.h"

#include "link/pseudo_terminal.h"
#include "link/wait.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Written by the test behind the program's bytes; no scene of these tests
// sends this byte.
inline constexpr unsigned char MARKER = 0xFF;
// The only pause of that length is the line break.
inline constexpr int BREAK_MS = 200;

inline std::string LineSpeed(int fd)
{
    termios line;
    if (tcgetattr(fd, &line) != 0)
        return "?";
    switch (cfgetospeed(&line)) {
    case B9600:
        return "9600";
    case B38400:
        return "38400";
    case B115200:
        return "115200";
    default:
        return "other";
    }
}

// The line as the boards see it, with the program's pauses and message boxes
// in place. At each pause or box a marker byte goes out through the test's
// own descriptor of the slave, queued behind everything the program wrote,
// so the master side shows exactly which bytes came before it. Each pause
// notes the line speed at that moment and whether the busy cursor is shown;
// a status text is noted at the first pause or box after it changed. Status
// and busy state come from what the test watches: a window or a recording
// reporter.
class LineTimeline
{
public:
    explicit LineTimeline(PseudoTerminal& terminal)
        : pty(terminal), previous(SetWaitFunction([this](int milliseconds) {
              std::string event = milliseconds == BREAK_MS ? std::string("break")
                                                           : "wait " + std::to_string(milliseconds);
              event += " @" + LineSpeed(pty.SlaveFd());
              if (busy && !busy())
                  event += " without busy cursor";
              Note(event);
          }))
    {
    }
    ~LineTimeline() { SetWaitFunction(previous); }
    LineTimeline(const LineTimeline&) = delete;
    LineTimeline& operator=(const LineTimeline&) = delete;

    void Watch(std::function<std::string()> statusText, std::function<bool()> busyState)
    {
        status = std::move(statusText);
        busy = std::move(busyState);
    }

    void Note(const std::string& event)
    {
        const std::string text = status ? status() : "";
        if (text != lastStatus) {
            lastStatus = text;
            events.push_back("status \"" + text + "\" | " + event);
        } else {
            events.push_back(event);
        }
        Mark();
    }

    // Everything since the last call, without the keep-alive bytes of the
    // timer, which come whenever a tick falls.
    std::string TakeWithoutKeepAlive()
    {
        std::string text = Take();
        for (std::string::size_type at; (at = text.find("F8 ")) != std::string::npos;)
            text.erase(at, 3);
        for (std::string::size_type at; (at = text.find(" F8")) != std::string::npos;)
            text.erase(at, 3);
        return text == "F8" ? "" : text;
    }

    // Everything since the last call, as "F8 | wait 500 @9600 | ...".
    std::string Take()
    {
        Mark();
        const std::size_t markers = events.size() + 1;
        std::vector<unsigned char> bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            bytes = pty.Received();
            const auto seen = std::count(bytes.begin() + consumed, bytes.end(), MARKER);
            if (static_cast<std::size_t>(seen) >= markers ||
                std::chrono::steady_clock::now() > deadline)
                break;
            pty.WaitForBytes(bytes.size() + 1, std::chrono::seconds(1));
        }

        std::vector<std::string> tokens;
        std::vector<unsigned char> segment;
        std::size_t event = 0;
        std::size_t position = consumed;
        for (; position < bytes.size() && event < markers; ++position) {
            if (bytes[position] != MARKER) {
                segment.push_back(bytes[position]);
                continue;
            }
            if (!segment.empty())
                tokens.push_back(Hex(segment));
            segment.clear();
            if (event < events.size())
                tokens.push_back(events[event]);
            ++event;
        }
        if (event < markers)
            tokens.push_back("(line incomplete)");
        consumed = position;
        events.clear();
        lastStatus.clear();

        std::string text;
        for (const std::string& token : tokens)
            text += (text.empty() ? "" : " | ") + token;
        return text;
    }

private:
    void Mark()
    {
        if (write(pty.SlaveFd(), &MARKER, 1) != 1)
            ADD_FAILURE() << "marker not written";
    }

    PseudoTerminal& pty;
    WaitFunction previous;
    std::function<std::string()> status;
    std::function<bool()> busy;
    std::vector<std::string> events;
    std::string lastStatus;
    std::size_t consumed = 0;
};
