#include "scenario/recovery_store.h"

#include "scenario/file_bytes.h"
#include "scenario/scenario_writer.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const UNTITLED_NAME = "untitled";
const char* const COPY_EXTENSION = ".cfg";
const char* const RECORD_EXTENSION = ".info";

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

} // namespace

RecoveryStore::RecoveryStore(std::string directory) : directory(std::move(directory))
{
}

std::string RecoveryStore::CopyPathFor(const std::string& showPath) const
{
    return directory + "/" + CopyStem(showPath) + COPY_EXTENSION;
}

std::string RecoveryStore::RecordPathFor(const std::string& showPath) const
{
    return directory + "/" + CopyStem(showPath) + RECORD_EXTENSION;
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
    return WriteScenarioFile(CopyPathFor(showPath), scenario, error) &&
           ReplaceFileWithBytes(RecordPathFor(showPath), RecordText(showPath, time), error);
}

void RecoveryStore::Remove(const std::string& showPath)
{
    unlink(RecordPathFor(showPath).c_str());
    unlink(CopyPathFor(showPath).c_str());
}

std::vector<RecoveryCopy> RecoveryStore::Offered()
{
    std::vector<RecoveryCopy> offered;
    DIR* folder = opendir(directory.c_str());
    if (!folder)
        return offered;
    std::vector<std::string> records;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name[0] != '.' && EndsWith(name, RECORD_EXTENSION))
            records.push_back(directory + "/" + name);
    }
    closedir(folder);

    for (const std::string& record : records) {
        std::string text;
        RecoveryCopy copy;
        if (ReadFileBytes(record, &text) != FileReadResult::Read || !ParseRecord(text, copy))
            continue;
        // A record names its own copy; one left behind by another name
        // (renamed by hand) is not ours to judge.
        if (RecordPathFor(copy.showPath) != record)
            continue;
        copy.copyPath = CopyPathFor(copy.showPath);
        const int64_t copyTime = ModificationTime(copy.copyPath);
        if (copyTime < 0)
            continue;
        if (!copy.showPath.empty() && ModificationTime(copy.showPath) >= copyTime) {
            Remove(copy.showPath);
            continue;
        }
        offered.push_back(copy);
    }
    std::sort(offered.begin(), offered.end(),
              [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.time > b.time; });
    return offered;
}
