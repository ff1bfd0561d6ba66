#pragma once

// Recovery copies of unsaved shows: one scenario file per show and window
// in a folder of their own, each with a small record of whose copy it is and
// when it was made. A copy is named after the show's full path, so that two
// shows of the same name in two folders keep separate copies, and after the
// window that keeps it (its owner), so that two windows never share one.
// While a window lives it holds a lock on its owner's lock file; copies
// whose lock nobody holds are those a crash or a stop left behind. Nothing
// here shows a message; every function reports by its result.

#include "scenario/scenario_model.h"

#include <ctime>
#include <memory>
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
    // The window that made it; empty for a copy of an older version, which
    // named copies after their show alone.
    std::string owner;
};

class RecoveryStore
{
public:
    // owner names this window's copies and lock file.
    explicit RecoveryStore(std::string directory, std::string owner = NewOwner());

    // A name no other window has: the process, the time it was made and a
    // count of the stores this process made before.
    static std::string NewOwner();

    const std::string& Directory() const { return directory; }
    const std::string& Owner() const { return owner; }

    // Where this window's copy of the show at showPath (empty: untitled)
    // lives.
    std::string CopyPathFor(const std::string& showPath) const;

    // Writes this window's copy of the show at showPath as a save writes a
    // scenario: the old copy stays whole until the new one is complete. The
    // first write takes the owner's lock, held as long as the store (and its
    // copies) live. On failure error (when given) holds the system's reason.
    bool Write(const std::string& showPath, const Scenario& scenario, std::time_t time,
               std::string* error = nullptr);

    // Removes this window's copy of that show and its record, when there
    // are any.
    void Remove(const std::string& showPath);
    // Removes an offered copy and its record.
    void Remove(const RecoveryCopy& copy);
    // An offered copy becomes this window's copy of its show, removed and
    // rewritten like one written here. False when it could not be moved.
    bool Adopt(const RecoveryCopy& copy);
    // Renames an offered copy that cannot be read, and its record, with
    // ".broken", so that it is not offered again but stays for a look.
    void SetAside(const RecoveryCopy& copy);

    // The copies worth offering, newest first: those whose owner's lock no
    // living window holds, of untitled shows, of shows whose file is gone,
    // and of shows whose file is older than the copy. A copy that its
    // show's file has overtaken (saved later, by another run of the program)
    // is out of date and removed; so are lock files no copy needs any more.
    std::vector<RecoveryCopy> Offered();

private:
    class OwnerLock;

    std::string PathFor(const std::string& showPath, const std::string& copyOwner,
                        const char* extension) const;
    bool HoldLock(std::string* error);

    std::string directory;
    std::string owner;
    // Shared by the copies of this store object; released with the last.
    std::shared_ptr<OwnerLock> lock;
};
