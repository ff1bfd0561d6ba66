#pragma once

// Standard output and error as the tool writes them: straight to the
// descriptor, so that a write that fails is known with its reason (a full
// disk, a closed pipe) instead of vanishing in a buffer, and never ends the
// tool. What could not be written is dropped; the stream itself stays good.
#include <ostream>
#include <streambuf>
#include <string>

class DescriptorBuffer : public std::streambuf
{
public:
    DescriptorBuffer(int descriptor, bool byLine) : fd(descriptor), lines(byLine) { }

    // The reason of the first write that failed; 0 when all went.
    int error = 0;
    // Something was given to write.
    bool used = false;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void WriteOut();

    // Each finished line goes out at once.
    void Held();

    int fd;
    bool lines;
    std::string pending;
};

class DescriptorOutput : public std::ostream
{
public:
    // `byLine`: each line goes out as soon as it is complete, as a log's
    // lines must; otherwise in large pieces.
    DescriptorOutput(int descriptor, bool byLine);
    ~DescriptorOutput() override;

    // Writes what is held; the reason of the first failed write, or 0.
    int Finish();
    bool Used() const { return buffer.used; }

private:
    DescriptorBuffer buffer;
};

// Descriptors 0 to 2 that are closed get /dev/null, so that no file or port
// the tool opens later takes their place; true when standard output was
// closed (its writes then count as failed).
bool KeepStandardDescriptors();

// The exit code of a subcommand that printed its result to `out`: a failed
// write of it is told on `err` with its reason and gives 1 at least; a
// closed pipe (a reader such as `head` that had enough) only gives the 1.
int ExitAfterOutput(int code, DescriptorOutput& out, bool outputClosed, std::ostream& err);
