#pragma once

// A child's output read from the read end of a pipe as it comes, line by
// line. Every wait is bounded, so that a program that stays silent fails
// its test instead of hanging the suite.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

class OutputLines
{
public:
    OutputLines() = default;
    ~OutputLines() { Close(); }

    OutputLines(const OutputLines&) = delete;
    OutputLines& operator=(const OutputLines&) = delete;

    // Reads from `fd` from now on; it is closed with this.
    void ReadFrom(int fd)
    {
        Close();
        this->fd = fd;
    }

    bool Open() const { return fd >= 0; }

    // Stops reading: the writer's next writes fail, as when a reader such
    // as `head` had enough.
    void Close()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    // Reads until a line from `from` on contains `text` (an empty one
    // matches any line); the index of that line, or -1 when none came
    // within `limit` or the output ended. Lines before `from` were seen
    // already.
    int WaitForLine(const std::string& text, std::size_t from, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (std::size_t at = from; at < lines.size(); ++at) {
                if (lines[at].find(text) != std::string::npos)
                    return static_cast<int>(at);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
                return -1;
        }
    }

    // Reads until the writer closes its end (bounded only by the test's
    // own timeout).
    void ReadToEnd()
    {
        while (ReadSome(-1)) {
        }
    }

    const std::vector<std::string>& Lines() const { return lines; }

    // The complete lines, each with its newline.
    std::string Text() const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    // All read so far as it came, an unfinished last line too: for output
    // that is bytes rather than lines.
    std::string Bytes() const { return Text() + partial; }

private:
    // False at the end of the output or when nothing came within the time.
    bool ReadSome(int milliseconds)
    {
        if (fd < 0)
            return false;
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) != 1)
            return false;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        partial.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
            lines.push_back(partial.substr(0, end));
            partial.erase(0, end + 1);
        }
        return true;
    }

    int fd = -1;
    std::string partial;
    std::vector<std::string> lines;
};
