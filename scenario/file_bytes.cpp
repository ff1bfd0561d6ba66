#include "scenario/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes, flushes to the disk and closes; the descriptor is closed in any
// case.
bool WriteAndClose(int fd, const std::string& bytes)
{
    bool ok = WriteAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

} // namespace

FileReadResult ReadFileBytes(const std::string& path, std::string* bytes)
{
    bytes->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileReadResult::CannotOpen;
    char chunk[65536];
    for (;;)
    {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes->clear();
            return FileReadResult::ReadFailed;
        }
        if (count == 0)
            break;
        bytes->append(chunk, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return FileReadResult::Read;
}

bool CreateFileWithBytes(const std::string& path, const std::string& bytes)
{
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (WriteAndClose(fd, bytes))
        return true;
    ::unlink(path.c_str());
    return false;
}

bool ReplaceFileWithBytes(const std::string& path, const std::string& tempPath,
                          const std::string& bytes)
{
    struct stat original;
    const bool keepMode =
        ::stat(path.c_str(), &original) == 0 && S_ISREG(original.st_mode);

    // A temporary file left by an interrupted write is stale; creating the
    // new one exclusively means never writing through someone else's link.
    ::unlink(tempPath.c_str());
    const int fd =
        ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Losing the permission bits is no reason to refuse the write.
    if (keepMode)
        (void)::fchmod(fd, original.st_mode & 07777);

    if (WriteAndClose(fd, bytes) &&
        std::rename(tempPath.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(tempPath.c_str());
    return false;
}
