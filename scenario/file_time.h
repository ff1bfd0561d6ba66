#pragma once

#include <cstdint>

#include <wx/string.h>

// Modification time of a file in nanoseconds since the epoch, or -1 when the
// file does not exist or cannot be examined. Nanoseconds, so that a change
// made within the same second as our own save is still noticed.
int64_t FileModificationTime(const wxString& path);
