/*
 * Takes an exclusive flock on a separate lock file by trying without blocking and pausing between
 * tries, so that the wait stays bounded; the descriptor kept in fd marks success and is what the
 * destructor closes.
 */
#include "scenario/file_lock.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LockPause& CurrentPause()
{
    static LockPause pause = Sleep;
    return pause;
}

} // namespace

LockPause SetLockPause(LockPause pause)
{
    LockPause previous = CurrentPause();
    // Calling an empty std::function would throw, so the sleep takes its place.
    CurrentPause() = pause ? std::move(pause) : LockPause(Sleep);
    return previous;
}

FileLock::FileLock(const std::string& lockPath)
{
    const int opened =
        ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (opened < 0)
        return;
    // Only a regular file: a FIFO or device put in its place is no lock.
    struct stat status;
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(opened);
        return;
    }
    // Counts the pauses asked for, not the clock: 2000 ms in steps of 10 gives 200 pauses and 201
    // tries.
    for (int waited = 0;; waited += LOCK_RETRY_MS) {
        if (::flock(opened, LOCK_EX | LOCK_NB) == 0) {
            fd = opened;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (waited >= LOCK_WAIT_MS)
            break;
        CurrentPause()(LOCK_RETRY_MS);
    }
    ::close(opened);
}

FileLock::~FileLock()
{
    // Closing the descriptor releases the lock.
    if (fd >= 0)
        ::close(fd);
}

std::string LockFileName(const std::string& fileName)
{
    return fileName + ".lock";
}
