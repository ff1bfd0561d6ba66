#include "scenario/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool WriteAllBytes(int fd, const std::string& bytes)
{
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

namespace {

// Writes, flushes to the disk and closes; the descriptor is closed in any
// case.
bool WriteAndClose(int fd, const std::string& bytes)
{
    bool ok = WriteAllBytes(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

std::string SystemReason(int error)
{
    return std::strerror(error);
}

} // namespace

std::string LinkTarget(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return path;
}

namespace {

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Permission bits for the new file: those of the file it replaces, or what
// a plain create would give.
mode_t NewFileMode(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename itself is only durable once the directory is flushed; a
// filesystem that cannot do that has still replaced the file.
void FlushDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// The unique temporary names of a file: "." + its name + "." + the six
// letters or digits mkstemp puts in place of "XXXXXX".
const char TEMPORARY_SUFFIX[] = ".XXXXXX";
constexpr std::size_t UNIQUE_LETTERS = 6;

std::string TemporaryPattern(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." +
           target.substr(slash == std::string::npos ? 0 : slash + 1) + TEMPORARY_SUFFIX;
}

bool IsTemporaryNameOf(const std::string& entry, const std::string& fileName)
{
    const std::size_t prefixLength = fileName.size() + 2;
    if (entry.size() != prefixLength + UNIQUE_LETTERS || entry[0] != '.' ||
        entry.compare(1, fileName.size(), fileName) != 0 || entry[prefixLength - 1] != '.')
        return false;
    for (std::size_t i = prefixLength; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the temporary file at path if it is an ordinary file of ours that
// no process holds locked: every save holds its temporary file locked while
// it writes it, so an unlocked one was left by a save that was killed.
void RemoveIfAbandoned(const std::string& path)
{
    struct stat named;
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid())
        return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Only while the lock is held, and only if the name still leads to
        // the file that was locked.
        struct stat now;
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev &&
            now.st_ino == opened.st_ino)
            ::unlink(path.c_str());
    }
    ::close(fd);
}

// Temporary files of target left behind by saves that did not finish.
void RemoveAbandonedTemporaries(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (IsTemporaryNameOf(name, fileName))
            RemoveIfAbandoned((slash == std::string::npos ? std::string() : directory) + name);
    }
    ::closedir(listing);
}

} // namespace

FileReadResult ReadFileBytes(const std::string& path, std::string* bytes)
{
    bytes->clear();
    struct stat named;
    if (::stat(path.c_str(), &named) != 0)
        return FileReadResult::CannotOpen;
    if (S_ISDIR(named.st_mode)) {
        errno = EISDIR;
        return FileReadResult::ReadFailed;
    }
    if (!S_ISREG(named.st_mode))
        return FileReadResult::NotRegular;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return FileReadResult::CannotOpen;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return FileReadResult::CannotOpen;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        if (!S_ISDIR(status.st_mode))
            return FileReadResult::NotRegular;
        errno = EISDIR;
        return FileReadResult::ReadFailed;
    }
    // Read straight into a buffer of the file's size where it is known; a
    // file that grows meanwhile goes on in chunks.
    std::size_t filled = 0;
    if (status.st_size > 0) {
        bytes->resize(static_cast<std::size_t>(status.st_size));
        while (filled < bytes->size()) {
            const ssize_t count = ::read(fd, &(*bytes)[filled], bytes->size() - filled);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                const int reason = errno;
                ::close(fd);
                bytes->clear();
                errno = reason;
                return FileReadResult::ReadFailed;
            }
            if (count == 0)
                break;
            filled += static_cast<std::size_t>(count);
        }
        const bool shorter = filled < bytes->size();
        bytes->resize(filled);
        if (shorter) {
            ::close(fd);
            return FileReadResult::Read;
        }
    }
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int reason = errno;
            ::close(fd);
            bytes->clear();
            errno = reason;
            return FileReadResult::ReadFailed;
        }
        if (count == 0)
            break;
        bytes->append(chunk, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return FileReadResult::Read;
}

bool IsSpecialFile(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISDIR(status.st_mode);
}

bool CreateFileWithBytes(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (WriteAndClose(fd, bytes))
        return true;
    ::unlink(path.c_str());
    return false;
}

bool ReplaceFileWithBytes(const std::string& path, const std::string& bytes, std::string* error,
                          const std::string& tempPath)
{
    const std::string target = tempPath.empty() ? LinkTarget(path) : path;
    if (IsSpecialFile(target)) {
        if (error)
            *error = "not a regular file";
        return false;
    }
    // Renaming over a file needs only a writable folder; a write-protected
    // file must stay as it is all the same.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
        if (error)
            *error = SystemReason(errno);
        return false;
    }
    std::string temporary = tempPath;
    int fd = -1;
    // A second descriptor of the temporary file that holds its lock until
    // the file has its final name, after the first one is closed.
    int lockHolder = -1;
    if (temporary.empty()) {
        RemoveAbandonedTemporaries(target);
        temporary = TemporaryPattern(target);
        fd = ::mkstemp(temporary.data());
        // Locked so that the next save can tell a file being written from
        // one that a killed save left behind.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            lockHolder = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    } else {
        // A temporary file left by an interrupted write is stale; creating
        // the new one exclusively means never writing through someone
        // else's link.
        ::unlink(temporary.c_str());
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        if (error)
            *error = SystemReason(errno);
        return false;
    }
    // Losing the permission bits is no reason to refuse the write.
    (void)::fchmod(fd, NewFileMode(target));

    bool ok = WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    int reason = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    if (lockHolder >= 0)
        ::close(lockHolder);
    if (!ok) {
        if (error)
            *error = SystemReason(reason);
        return false;
    }
    FlushDirectory(DirectoryOf(target));
    return true;
}
