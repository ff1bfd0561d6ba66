#pragma once

// Single values in INI-style text files, addressed by section and key, on
// 8-bit strings. No state is kept between calls: every read scans the file
// from its start, every write that changes something rewrites the file.
// Nothing is shown to the user; results tell what happened.

#include <string>

// Copies the value of key in the first section named section into buffer
// (cut to size - 1 bytes, always terminated), or defaultValue when the file
// cannot be read or the section or key is missing. Returns the length of the
// text in buffer; 0 without writing anything when buffer or key is missing
// or size is 0 or less. cutAtLimit, when given, becomes true when the text
// in buffer was cut short, by the line piece limit or by the buffer's size,
// so that it may end in part of a letter.
int IniGetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                 int size, const char* fileName, bool* cutAtLimit = nullptr);

// The value as a decimal number: defaultValue when it is missing or empty,
// else the number at its start (leading blanks and a sign allowed; 0 when
// there are no digits). Only the first 63 bytes of the value count.
long IniGetLong(const char* section, const char* key, long defaultValue, const char* fileName);

// Sets key in section to value, adding the key and the section when
// missing. Returns 1 on success, 0 when nothing was changed because the
// file could not be created, read, or safely replaced, or because section,
// key or value holds a line break, which no line can hold. Writing the value
// that is already there leaves the file untouched. A symbolic link at
// fileName stays a link: the file it leads to is rewritten. The rewrite
// holds the lock of a lock file beside the file (LockFileName) from its
// read to its rename; when another process holds it past the wait
// (FileLock), nothing is written and the result is 0.
int IniPutString(const char* section, const char* key, const char* value, const char* fileName);

// IniPutString with the value as decimal text.
int IniPutLong(const char* section, const char* key, long value, const char* fileName);

// Decimal text of a number, right for the most negative value as well.
std::string LongToText(long value);

// Name of the temporary file of a rewrite: the path with its last character
// replaced by "~" ("lumidrop.ini" -> "lumidrop.in~"). A path that already
// ends in "~" gets a second one, so the temporary file is never the file
// itself.
std::string TempFileName(const std::string& fileName);
