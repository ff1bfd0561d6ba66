/*
 * Writes a stream straight to a file descriptor and remembers the first failure, so the exit code
 * can tell of it. Characters gather in DescriptorBuffer until Held finds a full piece or a
 * finished line, or until a sync. ExitAfterOutput then flushes and settles the code.
 */
#include "cli/descriptor_output.h"

#include "cli/cli_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Whole lines go out together; a long output in pieces of this size.
constexpr std::size_t PIECE = 64 * 1024;

} // namespace

void DescriptorBuffer::WriteOut()
{
    std::size_t done = 0;
    while (done < pending.size()) {
        const ssize_t n = write(fd, pending.data() + done, pending.size() - done);
        // A signal interrupted the write before anything went out, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Only the first reason is kept. A write that takes nothing sets no errno, so it
            // counts as EIO.
            if (error == 0)
                error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Also cleared after a failure, so that unwritten text does not pile up.
    pending.clear();
}

void DescriptorBuffer::Held()
{
    if (pending.size() >= PIECE || (lines && !pending.empty() && pending.back() == '\n'))
        WriteOut();
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    // No put area is ever set, so single characters arrive here one by one.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        used = true;
        pending.push_back(traits_type::to_char_type(c));
        Held();
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count)
{
    used = used || count > 0;
    pending.append(text, static_cast<std::size_t>(count));
    Held();
    return count;
}

int DescriptorBuffer::sync()
{
    WriteOut();
    return 0;
}

DescriptorOutput::DescriptorOutput(int descriptor, bool byLine)
    : std::ostream(nullptr), buffer(descriptor, byLine)
{
    // The buffer is a member and does not exist yet when the base is constructed, so it is
    // attached here; this also clears the bad state a null buffer sets.
    rdbuf(&buffer);
}

DescriptorOutput::~DescriptorOutput()
{
    buffer.pubsync();
}

int DescriptorOutput::Finish()
{
    buffer.pubsync();
    return buffer.error;
}

bool KeepStandardDescriptors()
{
    bool outputClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        if (fd == STDOUT_FILENO)
            outputClosed = true;
        // The lowest free descriptor: this one.
        if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd)
            break;
    }
    return outputClosed;
}

int ExitAfterOutput(int code, DescriptorOutput& out, bool outputClosed, std::ostream& err)
{
    int error = out.Finish();
    // Writes to the /dev/null put in place of a closed output succeed, so the failure is supplied
    // here.
    if (error == 0 && outputClosed && out.Used())
        error = EBADF;
    if (error == 0)
        return code;
    if (error != EPIPE)
        err << "lumidrop-cli: standard output: " << std::strerror(error) << "\n" << std::flush;
    return std::max(code, EXIT_PROBLEMS);
}
