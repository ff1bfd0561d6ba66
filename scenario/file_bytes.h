#pragma once

// Whole-file reads and careful whole-file writes on raw bytes. Nothing here
// shows a message; every function reports by its result.

#include <string>

enum class FileReadResult
{
    Read,       // the whole file is in the buffer
    CannotOpen, // missing, no permission, ...
    ReadFailed, // a directory, or reading failed part way (I/O)
    NotRegular, // a FIFO, device or socket: never read
};

// Reads a regular file (also through symbolic links). Anything else is
// refused before it is opened, since opening a device has effects and
// reading a FIFO or /dev/zero never ends; the type is checked again on the
// open descriptor, which is opened without blocking and without becoming a
// controlling terminal, in case the name changed in between. After
// CannotOpen and ReadFailed errno holds the system's reason.
FileReadResult ReadFileBytes(const std::string& path, std::string* bytes);

// Something other than a regular file is at path (following symbolic
// links): a FIFO, device or socket, which a save must never replace. (A
// folder is not replaced either: renaming over it fails.)
bool IsSpecialFile(const std::string& path);

// The file a write of path replaces: the target of a symbolic link (all
// links followed), so that the link stays a link; otherwise path itself.
std::string LinkTarget(const std::string& path);

// Creates a file that does not exist yet with the given contents. An
// existing file is never touched (false). A file that cannot be fully
// written and flushed to the disk is removed again (false).
bool CreateFileWithBytes(const std::string& path, const std::string& bytes);

// Writes the whole buffer, going on after interrupted and partial writes.
bool WriteAllBytes(int fd, const std::string& bytes);

// Replaces a file's contents so that at every moment either the old or the
// new contents exist under its name: the bytes go to a temporary file in the
// same directory, are flushed to the disk, and the temporary file is then
// renamed over the file. With an empty tempPath the temporary file gets a
// fresh unique name (".name.XXXXXX"), is held locked (flock) while it is
// written, and a symbolic link at path stays a link (its target is
// replaced); such temporary files of the same file that are ours and that
// no process holds locked were left by a save that was killed, and are
// removed first. With a given tempPath a stale file of that name is removed
// first. A file that may not be written is not replaced, nor is anything
// but a regular file (a link to a device stays as it is). The replacement
// keeps the permission bits of the old file. On any failure the temporary
// file is removed, path is left as it was, and error (when given) holds the
// system's reason.
bool ReplaceFileWithBytes(const std::string& path, const std::string& bytes,
                          std::string* error = nullptr,
                          const std::string& tempPath = std::string());
