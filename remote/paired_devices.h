#pragma once

// The devices paired with the HTTP remote, kept in remote-devices.ini beside
// lumidrop.ini: each device's name, role, when it was paired and last seen,
// and the hash of its token (never the token). The file is readable by its
// owner only and is replaced whole, never written in place; a change made by
// another process (lumidrop-cli remote revoke while the window serves) is
// read again on the next look. Safe to use from any thread.
#include "remote/remote_commands.h"
#include "scenario/file_lock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

struct PairedDevice
{
    std::string name;
    RemoteRole role = RemoteRole::VIEWER;
    std::string tokenHash;
    // Seconds since 1970 (UTC); 0 for never.
    std::int64_t paired = 0;
    std::int64_t lastSeen = 0;
};

// "operator", "viewer".
const char* RemoteRoleName(RemoteRole role);
// False for any other word.
bool ParseRemoteRole(std::string_view word, RemoteRole& role);

// The name a device may go by: control characters and the INI file's own
// marks left out, blanks at the ends trimmed, at most 40 bytes (whole UTF-8
// characters); "Device" for what is left empty.
std::string CleanDeviceName(std::string_view wanted);

// remote-devices.ini in the folder of the settings file at settingsPath.
std::string RemoteDevicesPath(const std::string& settingsPath);

// "2026-05-01 18:04 UTC"; "never" for 0.
std::string DeviceTimeText(std::int64_t seconds);

class PairedDevices
{
public:
    static constexpr std::size_t MAX_DEVICES = 100;

    using Clock = std::function<std::int64_t()>;
    // An empty path keeps the devices in memory only.
    explicit PairedDevices(std::string path, Clock now = {});

    const std::string& Path() const { return path; }

    // Reads the file; a missing file is no device. False, with the reason,
    // when it exists and cannot be read.
    bool Load(std::string* error = nullptr);

    // The device whose token this is, its last-seen time now; none for a
    // token no device has. The file is read again first when it changed.
    std::optional<PairedDevice> Find(std::string_view token);

    // A new device under `wanted` (cleaned, and numbered when the name is
    // taken) with a fresh token. False, with why, when the file cannot be
    // written or too many devices are paired.
    bool Add(std::string_view wanted, RemoteRole role, std::string& token, PairedDevice& added,
             std::string& error);

    // False, with why, for no device of that name or a file that cannot be
    // written.
    bool Remove(const std::string& name, std::string& error);

    std::vector<PairedDevice> Devices();

    // Reads the file again when another process changed it; true when the
    // devices changed since the last look.
    bool Refresh();

    // Writes the last-seen times that changed since they were last written.
    void KeepLastSeen();

    // Counts every change of the list, ours or read from the file.
    std::uint64_t Changes();

private:
    struct FileStamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const FileStamp& other) const;
    };

    std::int64_t Now() const;
    FileStamp Stamp() const;
    // With the lock held.
    bool ReadLocked(std::string* error);
    bool WriteLocked(std::string& error);
    void RefreshLocked();
    // Held across a read, a change and the write, between processes; none
    // for devices kept in memory only.
    std::unique_ptr<FileLock> LockFile() const;

    std::string path;
    Clock clock;
    std::mutex mutex;
    std::vector<PairedDevice> devices;
    FileStamp stamp;
    bool lastSeenChanged = false;
    std::uint64_t changes = 0;
};
