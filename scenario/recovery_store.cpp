#include "scenario/recovery_store.h"

#include "scenario/file_bytes.h"
#include "scenario/scenario_writer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const UNTITLED_NAME = "untitled";
const char* const COPY_EXTENSION = ".cfg";
const char* const RECORD_EXTENSION = ".info";
const char* const LOCK_EXTENSION = ".lock";
const char* const BROKEN_EXTENSION = ".broken";

// FNV-1a: a stable, well-spread name for a path; the copies only need to
// stay apart, not to be secret.
uint64_t PathHash(const std::string& path)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : path) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The show's file name without its extension, then the path's hash.
std::string CopyStem(const std::string& showPath)
{
    if (showPath.empty())
        return UNTITLED_NAME;
    std::string name = showPath.substr(showPath.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, PathHash(showPath));
    return name + "-" + hash;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The modification time in nanoseconds, or -1 when there is no such file.
int64_t ModificationTime(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// The record: "path=" with the show's full path, "time=" with the seconds
// since the epoch, one per line.
std::string RecordText(const std::string& showPath, std::time_t time)
{
    return "path=" + showPath + "\ntime=" + std::to_string(static_cast<long long>(time)) + "\n";
}

bool ParseRecord(const std::string& text, RecoveryCopy& copy)
{
    const std::string pathKey = "path=";
    const std::string timeKey = "\ntime=";
    if (text.compare(0, pathKey.size(), pathKey) != 0)
        return false;
    const std::size_t timeAt = text.rfind(timeKey);
    if (timeAt == std::string::npos || timeAt < pathKey.size())
        return false;
    copy.showPath = text.substr(pathKey.size(), timeAt - pathKey.size());
    char* end = nullptr;
    const char* digits = text.c_str() + timeAt + timeKey.size();
    const long long seconds = std::strtoll(digits, &end, 10);
    if (end == digits)
        return false;
    copy.time = static_cast<std::time_t>(seconds);
    return true;
}

bool EnsureDirectory(const std::string& directory)
{
    struct stat status;
    if (stat(directory.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    const std::size_t slash = directory.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !EnsureDirectory(directory.substr(0, slash)))
        return false;
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

std::vector<std::string> NamesEndingWith(const std::string& directory, const std::string& end)
{
    std::vector<std::string> names;
    DIR* folder = opendir(directory.c_str());
    if (!folder)
        return names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name[0] != '.' && EndsWith(name, end))
            names.push_back(name);
    }
    closedir(folder);
    return names;
}

// Whether a living window holds the lock at path. A lock file that is gone
// or that can be locked belongs to nobody.
bool LockHeld(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

} // namespace

class RecoveryStore::OwnerLock
{
public:
    explicit OwnerLock(int fd) : fd(fd) { }
    ~OwnerLock() { close(fd); }
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

private:
    int fd;
};

RecoveryStore::RecoveryStore(std::string directory, std::string owner)
    : directory(std::move(directory)), owner(std::move(owner))
{
}

std::string RecoveryStore::NewOwner()
{
    static std::atomic<unsigned> made{0};
    return std::to_string(static_cast<long long>(getpid())) + "-" +
           std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
           std::to_string(made++);
}

std::string RecoveryStore::PathFor(const std::string& showPath, const std::string& copyOwner,
                                   const char* extension) const
{
    const std::string stem = CopyStem(showPath);
    return directory + "/" + (copyOwner.empty() ? stem : stem + "-" + copyOwner) + extension;
}

std::string RecoveryStore::CopyPathFor(const std::string& showPath) const
{
    return PathFor(showPath, owner, COPY_EXTENSION);
}

bool RecoveryStore::HoldLock(std::string* error)
{
    if (lock)
        return true;
    const std::string path = directory + "/" + owner + LOCK_EXTENSION;
    // Another window may be clearing this file away as no longer needed
    // between our open and our lock: the lock counts only on the file that
    // still has the name.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            break;
        struct stat held;
        struct stat named;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock = std::make_shared<OwnerLock>(fd);
            return true;
        }
        close(fd);
    }
    if (error)
        *error = std::strerror(errno);
    return false;
}

bool RecoveryStore::Write(const std::string& showPath, const Scenario& scenario, std::time_t time,
                          std::string* error)
{
    if (!EnsureDirectory(directory)) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    // The copy first: a record without its copy offers nothing, while a
    // copy without its record would not know its show.
    return HoldLock(error) && WriteScenarioFile(CopyPathFor(showPath), scenario, error) &&
           ReplaceFileWithBytes(PathFor(showPath, owner, RECORD_EXTENSION),
                                RecordText(showPath, time), error);
}

void RecoveryStore::Remove(const std::string& showPath)
{
    unlink(PathFor(showPath, owner, RECORD_EXTENSION).c_str());
    unlink(CopyPathFor(showPath).c_str());
}

void RecoveryStore::Remove(const RecoveryCopy& copy)
{
    unlink(PathFor(copy.showPath, copy.owner, RECORD_EXTENSION).c_str());
    unlink(copy.copyPath.c_str());
}

bool RecoveryStore::Adopt(const RecoveryCopy& copy)
{
    if (copy.owner == owner)
        return true;
    // The copy first, as Write writes it.
    return HoldLock(nullptr) &&
           rename(copy.copyPath.c_str(), CopyPathFor(copy.showPath).c_str()) == 0 &&
           rename(PathFor(copy.showPath, copy.owner, RECORD_EXTENSION).c_str(),
                  PathFor(copy.showPath, owner, RECORD_EXTENSION).c_str()) == 0;
}

void RecoveryStore::SetAside(const RecoveryCopy& copy)
{
    const std::string record = PathFor(copy.showPath, copy.owner, RECORD_EXTENSION);
    rename(record.c_str(), (record + BROKEN_EXTENSION).c_str());
    rename(copy.copyPath.c_str(), (copy.copyPath + BROKEN_EXTENSION).c_str());
}

std::vector<RecoveryCopy> RecoveryStore::Offered()
{
    std::vector<RecoveryCopy> offered;
    for (const std::string& name : NamesEndingWith(directory, RECORD_EXTENSION)) {
        const std::string record = directory + "/" + name;
        std::string text;
        RecoveryCopy copy;
        if (ReadFileBytes(record, &text) != FileReadResult::Read || !ParseRecord(text, copy))
            continue;
        // A record names its own copy; one left behind by another name
        // (renamed by hand) is not ours to judge.
        const std::string stem = CopyStem(copy.showPath);
        const std::string ownerPart = name.substr(0, name.size() - std::strlen(RECORD_EXTENSION));
        if (ownerPart.compare(0, stem.size(), stem) != 0)
            continue;
        if (ownerPart.size() > stem.size()) {
            if (ownerPart[stem.size()] != '-')
                continue;
            copy.owner = ownerPart.substr(stem.size() + 1);
        }
        if (PathFor(copy.showPath, copy.owner, RECORD_EXTENSION) != record)
            continue;
        if (!copy.owner.empty() && LockHeld(directory + "/" + copy.owner + LOCK_EXTENSION))
            continue;
        copy.copyPath = PathFor(copy.showPath, copy.owner, COPY_EXTENSION);
        const int64_t copyTime = ModificationTime(copy.copyPath);
        if (copyTime < 0)
            continue;
        if (!copy.showPath.empty() && ModificationTime(copy.showPath) >= copyTime) {
            Remove(copy);
            continue;
        }
        offered.push_back(copy);
    }
    // Lock files of windows that are gone: a missing lock file says the
    // same. Cleared under the lock, so that a window that is just taking it
    // sees its file go and makes another.
    for (const std::string& name : NamesEndingWith(directory, LOCK_EXTENSION)) {
        if (name == owner + LOCK_EXTENSION)
            continue;
        const std::string path = directory + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
    std::sort(offered.begin(), offered.end(), [](const RecoveryCopy& a, const RecoveryCopy& b) {
        // Copies of one second in a fixed order, not the folder's.
        return a.time != b.time ? a.time > b.time : a.copyPath < b.copyPath;
    });
    return offered;
}
