#pragma once

// Recovery copies of unsaved shows: one scenario file per show in a folder
// of their own, each with a small record of whose copy it is and when it was
// made. A copy is named after the show's full path, so that two shows of the
// same name in two folders keep separate copies. Nothing here shows a
// message; every function reports by its result.

#include "scenario/scenario_model.h"

#include <ctime>
#include <string>
#include <vector>

struct RecoveryCopy
{
    // The recovery copy itself, a scenario file.
    std::string copyPath;
    // The show it was made of; empty for an untitled show.
    std::string showPath;
    // When it was made.
    std::time_t time = 0;
};

class RecoveryStore
{
public:
    explicit RecoveryStore(std::string directory);

    const std::string& Directory() const { return directory; }

    // Where the copy of the show at showPath (empty: untitled) lives.
    std::string CopyPathFor(const std::string& showPath) const;

    // Writes the copy of the show at showPath as a save writes a scenario:
    // the old copy stays whole until the new one is complete. On failure
    // error (when given) holds the system's reason.
    bool Write(const std::string& showPath, const Scenario& scenario, std::time_t time,
               std::string* error = nullptr);

    // Removes the copy of that show and its record, when there are any.
    void Remove(const std::string& showPath);

    // The copies worth offering, newest first: those of untitled shows, of
    // shows whose file is gone, and of shows whose file is older than the
    // copy. A copy that its show's file has overtaken (saved later, by
    // another run of the program) is out of date and removed.
    std::vector<RecoveryCopy> Offered();

private:
    std::string RecordPathFor(const std::string& showPath) const;

    std::string directory;
};
