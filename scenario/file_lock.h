#pragma once

#include <functional>
#include <string>

// An exclusive lock on a lock file, held for as long as the object lives, so
// that two processes never rewrite one file at the same time. The lock file
// stays in place afterwards: removing it would let a third process lock a
// new file of the same name while the old one is still locked.
class FileLock
{
public:
    // How long a lock held by another process is waited for, in steps of
    // LOCK_RETRY_MS through the lock's pause (SetLockPause).
    static constexpr int LOCK_WAIT_MS = 2000;
    static constexpr int LOCK_RETRY_MS = 10;

    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when the lock file could not be opened or another process held
    // the lock for the whole wait.
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

// How the lock lets the time pass between two tries: the thread sleeps,
// unless a test put a recorder in place. An empty function restores the
// sleep; returns the function that was in place before.
using LockPause = std::function<void(int milliseconds)>;
LockPause SetLockPause(LockPause pause);

// The lock file of a file: beside it, its name with ".lock" appended.
std::string LockFileName(const std::string& fileName);
