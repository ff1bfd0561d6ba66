/*
 * Keeps the list of paired devices in memory and in an INI file that other processes may change
 * too. Find, Devices and Refresh compare the file's stamp with the last one seen and reread only
 * when it differs. Add, Remove and KeepLastSeen take the mutex, then the file lock, reread, change
 * the list and write it whole. Methods ending in Locked expect the mutex to be held already. With
 * an empty path the same calls work on memory alone.
 */
#include "remote/paired_devices.h"

#include "remote/device_tokens.h"
#include "scenario/file_bytes.h"
#include "scenario/ini_snapshot.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counted in bytes, not characters.
constexpr std::size_t NAME_BYTES = 40;

// A time of 0 or less becomes an empty string, which ParseIsoTime reads back as 0, so "not seen
// yet" survives the file.
std::string IsoTime(std::int64_t seconds)
{
    if (seconds <= 0)
        return {};
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc = {};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Takes the form IsoTime writes and gives 0 for anything else, including a valid time with text
// after it.
std::int64_t ParseIsoTime(const std::string& text)
{
    std::tm utc = {};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    if (!end || *end != '\0')
        return 0;
    // timegm reads the fields as UTC, where mktime would shift them by the local time zone.
    return static_cast<std::int64_t>(timegm(&utc));
}

std::string Reason(int error)
{
    return std::strerror(error);
}

// Whole UTF-8 characters of at most `bytes` bytes.
std::string CutUtf8(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Steps back while the first byte left out continues a character. With a limit of 40 and a
    // two-byte character at bytes 39 and 40, the end moves to 39 and the character goes whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

const char* RemoteRoleName(RemoteRole role)
{
    return role == RemoteRole::OPERATOR ? "operator" : "viewer";
}

// Leaves `role` untouched when the word is unknown.
bool ParseRemoteRole(std::string_view word, RemoteRole& role)
{
    if (word == "operator")
        role = RemoteRole::OPERATOR;
    else if (word == "viewer")
        role = RemoteRole::VIEWER;
    else
        return false;
    return true;
}

// Drops the bytes that cannot be kept, trims spaces, cuts to NAME_BYTES and falls back to "Device"
// when nothing is left, so the result is never empty.
std::string CleanDeviceName(std::string_view wanted)
{
    std::string kept;
    for (const char c : wanted) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The INI file's marks (sections, keys, comments, quotes) and
        // control characters would change what the file says.
        if (byte < 0x20 || byte == 0x7F || std::strchr("[]=;#\"\\", c))
            continue;
        kept += c;
    }
    const std::size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos)
        return "Device";
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    kept = CutUtf8(kept, NAME_BYTES);
    // The cut can leave a space at the end that was inside the name before.
    while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    return kept.empty() ? "Device" : kept;
}

// Puts the file beside the settings: "/a/settings.ini" gives "/a/remote-devices.ini", and a path
// without a slash gives the bare name.
std::string RemoteDevicesPath(const std::string& settingsPath)
{
    const std::size_t slash = settingsPath.rfind('/');
    if (slash == std::string::npos)
        return "remote-devices.ini";
    return settingsPath.substr(0, slash + 1) + "remote-devices.ini";
}

std::string DeviceTimeText(std::int64_t seconds)
{
    if (seconds <= 0)
        return "never";
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc = {};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

// The device and inode tell a file that was replaced from the old one, even when size and time are
// equal.
bool PairedDevices::FileStamp::operator==(const FileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modifiedNs == other.modifiedNs;
}

PairedDevices::PairedDevices(std::string file, Clock now)
    : path(std::move(file)), clock(std::move(now))
{
}

// A clock given to the constructor takes the place of the system's time.
std::int64_t PairedDevices::Now() const
{
    return clock ? clock() : static_cast<std::int64_t>(std::time(nullptr));
}

// Any failure of stat counts as no file and gives the default stamp.
PairedDevices::FileStamp PairedDevices::Stamp() const
{
    FileStamp found;
    struct stat status;
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return found;
    found.exists = true;
    found.device = status.st_dev;
    found.inode = status.st_ino;
    found.size = status.st_size;
    found.modifiedNs =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return found;
}

std::unique_ptr<FileLock> PairedDevices::LockFile() const
{
    if (path.empty())
        return nullptr;
    return std::make_unique<FileLock>(LockFileName(path));
}

// Replaces the list with what the file holds. On a read error the list and the stamp stay as they
// were.
bool PairedDevices::ReadLocked(std::string* error)
{
    // Devices kept in memory only are what was added.
    if (path.empty())
        return true;
    // Taken before the read: if the file changes in between, the stamp kept is the older one and
    // the next refresh reads again.
    const FileStamp now = Stamp();
    std::string text;
    if (!path.empty()) {
        const FileReadResult read = ReadFileBytes(path, &text);
        // A file that does not exist is no error; the text stays empty and so does the list.
        if (read != FileReadResult::Read &&
            !(read == FileReadResult::CannotOpen && errno == ENOENT)) {
            if (error)
                *error =
                    "The paired devices in " + path + " cannot be read: " + Reason(errno) + ".";
            return false;
        }
    }
    IniSnapshot ini;
    ini.TakeText(std::move(text));
    std::vector<PairedDevice> read;
    // Sections count up from Device1 and reading ends at the first number missing, which fits the
    // unbroken numbering WriteLocked gives them.
    for (std::size_t number = 1; read.size() < MAX_DEVICES; ++number) {
        const std::string section = "Device" + std::to_string(number);
        if (ini.FindSection(section) == IniSnapshot::NO_SECTION)
            break;
        PairedDevice device;
        device.name = ini.GetString(section, "name", "");
        device.tokenHash = ini.GetString(section, "token", "");
        // A device the file does not fully describe can never be let in.
        if (device.name.empty() || device.tokenHash.rfind("sha256:", 0) != 0 ||
            !ParseRemoteRole(ini.GetString(section, "role", ""), device.role))
            continue;
        device.paired = ParseIsoTime(ini.GetString(section, "paired", ""));
        device.lastSeen = ParseIsoTime(ini.GetString(section, "last_seen", ""));
        // Last-seen times not written yet stay.
        for (const PairedDevice& known : devices) {
            if (known.tokenHash == device.tokenHash)
                device.lastSeen = std::max(device.lastSeen, known.lastSeen);
        }
        read.push_back(std::move(device));
    }
    // Times are left out of the comparison, so a file that differs only in them does not count as
    // a change. The size test comes first because std::equal would otherwise read past the end of
    // a shorter list.
    const bool changed =
        read.size() != devices.size() ||
        !std::equal(read.begin(), read.end(), devices.begin(),
                    [](const PairedDevice& a, const PairedDevice& b) {
                        return a.name == b.name && a.role == b.role && a.tokenHash == b.tokenHash;
                    });
    devices = std::move(read);
    stamp = now;
    if (changed)
        ++changes;
    return true;
}

// Writes the whole list anew, numbered from 1 in its present order. The caller holds the file lock
// and has reread the file, or devices added elsewhere would be overwritten.
bool PairedDevices::WriteLocked(std::string& error)
{
    if (path.empty()) {
        lastSeenChanged = false;
        return true;
    }
    std::string text =
        "# The devices paired with Lumidrop's phone remote. Only a hash of each\n"
        "# device's token is kept; remove a device with Control > Remote control or\n"
        "# lumidrop-cli remote revoke NAME.\n";
    int number = 0;
    for (const PairedDevice& device : devices) {
        text += "\n[Device" + std::to_string(++number) + "]\n";
        text += "name=" + device.name + "\n";
        text += std::string("role=") + RemoteRoleName(device.role) + "\n";
        text += "token=" + device.tokenHash + "\n";
        text += "paired=" + IsoTime(device.paired) + "\n";
        text += "last_seen=" + IsoTime(device.lastSeen) + "\n";
    }
    // The replacement keeps the old file's mode: it is made the owner's
    // alone before anything is written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The mode given to open counts only when it creates the file, so an existing one needs
    // fchmod. O_NOFOLLOW makes a symbolic link at this path fail here.
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        error = "The paired devices cannot be written to " + path + ": " + Reason(errno) + ".";
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    std::string reason;
    if (!ReplaceFileWithBytes(path, text, &reason)) {
        error = "The paired devices cannot be written to " + path + ": " + reason + ".";
        return false;
    }
    // Taking the new stamp keeps the next refresh from rereading what was just written.
    stamp = Stamp();
    lastSeenChanged = false;
    ++changes;
    return true;
}

bool PairedDevices::Load(std::string* error)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto held = LockFile();
    return ReadLocked(error);
}

// Errors are not reported: the known devices stay in use, and as the stamp is unchanged the next
// call tries again.
void PairedDevices::RefreshLocked()
{
    if (path.empty() || Stamp() == stamp)
        return;
    ReadLocked(nullptr);
}

// Looks a token up by its hash and returns a copy of the device. The refresh comes first, so a
// device removed by another process is no longer found once the file shows it.
std::optional<PairedDevice> PairedDevices::Find(std::string_view token)
{
    if (token.empty())
        return std::nullopt;
    const std::string hash = TokenHash(token);
    std::lock_guard<std::mutex> lock(mutex);
    RefreshLocked();
    for (PairedDevice& device : devices) {
        if (SameSecret(device.tokenHash, hash)) {
            const std::int64_t now = Now();
            if (now != device.lastSeen) {
                // Changed in memory only, so a lookup does not write the file; KeepLastSeen does
                // that later.
                device.lastSeen = now;
                lastSeenChanged = true;
            }
            return device;
        }
    }
    return std::nullopt;
}

// Pairs a new device and hands out its token, which the caller must pass on now, since only its
// hash is kept. The list is reread first, so that the limit and the names are tested against the
// file's present devices.
bool PairedDevices::Add(std::string_view wanted, RemoteRole role, std::string& token,
                        PairedDevice& added, std::string& error)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto held = LockFile();
    if (!ReadLocked(&error))
        return false;
    if (devices.size() >= MAX_DEVICES) {
        error =
            "Too many devices are paired (" + std::to_string(MAX_DEVICES) + "): remove one first.";
        return false;
    }
    const std::string base = CleanDeviceName(wanted);
    std::string name = base;
    // Names must be unique because Remove goes by them. If "Phone" and "Phone 2" are taken, the
    // result is "Phone 3".
    for (int number = 2;; ++number) {
        const bool taken = std::any_of(devices.begin(), devices.end(),
                                       [&](const PairedDevice& d) { return d.name == name; });
        if (!taken)
            break;
        const std::string suffix = " " + std::to_string(number);
        // Shortens the base to make room: a base of 40 bytes is cut to at most 38 before " 2" is
        // added.
        name = CutUtf8(base, NAME_BYTES - suffix.size()) + suffix;
    }
    token = NewDeviceToken();
    if (token.empty()) {
        error = "No random token can be made: the system's random source failed.";
        return false;
    }
    PairedDevice device;
    device.name = name;
    device.role = role;
    device.tokenHash = TokenHash(token);
    device.paired = Now();
    device.lastSeen = 0;
    devices.push_back(device);
    // When the file cannot be written, the device leaves the list and the token is cleared, so no
    // token is given out for a device that was not saved.
    if (!WriteLocked(error)) {
        devices.pop_back();
        token.clear();
        return false;
    }
    added = device;
    return true;
}

// Rereads under the file lock before searching, so the name is sought among the devices of the
// moment and the write keeps those that others added.
bool PairedDevices::Remove(const std::string& name, std::string& error)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto held = LockFile();
    if (!ReadLocked(&error))
        return false;
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const PairedDevice& d) { return d.name == name; });
    if (found == devices.end()) {
        error = "No device is paired under the name \"" + name + "\".";
        return false;
    }
    const PairedDevice removed = *found;
    devices.erase(found);
    if (!WriteLocked(error)) {
        devices.insert(devices.begin(), removed);
        return false;
    }
    return true;
}

std::vector<PairedDevice> PairedDevices::Devices()
{
    std::lock_guard<std::mutex> lock(mutex);
    RefreshLocked();
    return devices;
}

// Tells by the counter whether the list changed: a file that was rewritten with the same names,
// roles and tokens gives false.
bool PairedDevices::Refresh()
{
    std::lock_guard<std::mutex> lock(mutex);
    const std::uint64_t before = changes;
    RefreshLocked();
    return changes != before;
}

// Saves the times that Find noted, and does nothing when there are none.
void PairedDevices::KeepLastSeen()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!lastSeenChanged || path.empty())
        return;
    const auto held = LockFile();
    // The file as it is now, so that a device removed meanwhile stays
    // removed; the times read keep the later of the two.
    std::string error;
    // ReadLocked merges the noted times into the fresh list before the write. Without a file
    // nothing is written, so times alone do not create one. After a failed write lastSeenChanged
    // stays set and the next call tries again.
    if (ReadLocked(&error) && Stamp().exists)
        WriteLocked(error);
}

// Lets a caller compare two values to see whether something changed; it does not look at the file
// itself.
std::uint64_t PairedDevices::Changes()
{
    std::lock_guard<std::mutex> lock(mutex);
    return changes;
}
