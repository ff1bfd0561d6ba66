#include "scenario/ini_file.h"

#include <cstring>
#include <string_view>

#include "scenario/file_bytes.h"
#include "scenario/file_lock.h"
#include "scenario/ini_syntax.h"

namespace {

// Limits of the lines this library writes, so that each fits a line piece
// of its own when read back.
constexpr std::size_t HEADER_NAME_BYTES = 507;
constexpr std::size_t KEY_BYTES = 508;
constexpr std::size_t KEY_LINE_BYTES = 509;

// The lookup that decides whether a write changes anything reads into a
// 512-byte buffer.
constexpr std::size_t CHECK_VALUE_BYTES = 511;

std::string HeaderLine(std::string_view section)
{
    std::string line = "[";
    line.append(section.substr(0, HEADER_NAME_BYTES));
    line += "]\n";
    return line;
}

std::string KeyLine(std::string_view key, std::string_view value)
{
    std::string line(key.substr(0, KEY_BYTES));
    line += '=';
    line.append(value);
    if (line.size() > KEY_LINE_BYTES)
        line.resize(KEY_LINE_BYTES);
    line += '\n';
    return line;
}

bool IsHeaderOf(std::string_view line, std::string_view section)
{
    std::string_view name;
    return ParseIniHeader(line, &name) && IniNamesEqual(name, section);
}

bool IsHeader(std::string_view line)
{
    std::string_view name;
    return ParseIniHeader(line, &name);
}

// The file's new text with key set in the first section of that name. Every
// line loses its leading blanks, blank lines are dropped, and each header
// after the first line gets one empty line before it. A line kept keeps all
// its bytes, a NUL included, and ends where it ended. A line longer than one
// piece is kept byte for byte: taking blanks from its start would move the
// piece boundaries, and with them what a reader finds in its later pieces.
std::string RewriteWithKey(std::string_view text, std::string_view section, std::string_view key,
                           std::string_view value)
{
    enum class Place
    {
        BeforeSection,
        InSection,
        AfterKey
    };
    Place place = Place::BeforeSection;
    std::string out;
    out.reserve(text.size() + key.size() + value.size() + section.size() + 8);

    IniPieceReader reader(text);
    std::string_view piece;
    std::string_view rawPiece;
    bool lineStart = true;
    while (reader.Next(&piece, &rawPiece)) {
        const bool startsLine = lineStart;
        const bool wholeLine = startsLine && !reader.LastPieceWasCut();
        lineStart = !reader.LastPieceWasCut();
        const std::string_view line = SkipIniBlanks(piece);
        const std::string_view kept = wholeLine ? SkipIniBlanks(rawPiece) : rawPiece;
        if (kept.empty())
            continue;
        switch (place) {
        case Place::BeforeSection:
            if (IsHeader(line) && startsLine && !out.empty())
                out += '\n';
            out.append(kept);
            if (IsHeaderOf(line, section))
                place = Place::InSection;
            break;
        case Place::InSection: {
            std::string_view lineKey;
            std::string_view rawValue;
            if (EndsIniSection(line)) {
                out += KeyLine(key, value);
                out += '\n';
                out.append(kept);
                place = Place::AfterKey;
            } else if (ParseIniKeyLine(line, &lineKey, &rawValue) && IniNamesEqual(lineKey, key)) {
                out += KeyLine(key, value);
                place = Place::AfterKey;
            } else {
                out.append(kept);
            }
            break;
        }
        case Place::AfterKey:
            if (IsHeader(line) && startsLine)
                out += '\n';
            out.append(kept);
            break;
        }
    }

    switch (place) {
    case Place::BeforeSection:
        out += '\n';
        out += HeaderLine(section);
        out += KeyLine(key, value);
        break;
    case Place::InSection:
        out += '\n';
        out += KeyLine(key, value);
        break;
    case Place::AfterKey:
        break;
    }
    return out;
}

} // namespace

int IniGetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                 int size, const char* fileName, bool* cutAtLimit)
{
    if (cutAtLimit != nullptr)
        *cutAtLimit = false;
    if (buffer == nullptr || size <= 0 || key == nullptr)
        return 0;
    std::string text;
    std::string found;
    bool cut = false;
    std::string_view result = defaultValue ? defaultValue : "";
    if (section != nullptr && fileName != nullptr &&
        ReadFileBytes(fileName, &text) == FileReadResult::Read &&
        FindKeyValue(text, section, key, &found, &cut))
        result = found;
    if (result.size() > static_cast<std::size_t>(size) - 1) {
        result = result.substr(0, static_cast<std::size_t>(size) - 1);
        cut = true;
    }
    if (cutAtLimit != nullptr)
        *cutAtLimit = cut;
    std::memcpy(buffer, result.data(), result.size());
    buffer[result.size()] = '\0';
    return static_cast<int>(result.size());
}

long IniGetLong(const char* section, const char* key, long defaultValue, const char* fileName)
{
    char buffer[INI_LONG_TEXT_BYTES + 1];
    if (IniGetString(section, key, "", buffer, sizeof buffer, fileName) == 0)
        return defaultValue;
    return ParseIniLong(buffer);
}

int IniPutString(const char* section, const char* key, const char* value, const char* fileName)
{
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return 0;
    if (value == nullptr)
        value = "";
    // Each is written on one line: a line break would end it there and make
    // the rest a key or section of its own.
    for (const char* part : {section, key, value}) {
        if (std::strpbrk(part, "\r\n") != nullptr)
            return 0;
    }

    // A link to the settings (as dotfile managers make) stays a link: its
    // target is rewritten, with the temporary file beside the target.
    const std::string target = LinkTarget(fileName);
    // Held from the read to the rename: two processes rewriting the file at
    // once would share the temporary file and lose each other's values.
    const FileLock lock(LockFileName(target));
    if (!lock.Held())
        return 0;
    std::string text;
    switch (ReadFileBytes(target, &text)) {
    case FileReadResult::CannotOpen:
        return CreateFileWithBytes(target, HeaderLine(section) + KeyLine(key, value)) ? 1 : 0;
    case FileReadResult::ReadFailed:
        // Rewriting from a partial read would lose the rest of the file.
        return 0;
    case FileReadResult::NotRegular:
        // A FIFO or device in the settings' place is nothing to write to
        // or to replace.
        return 0;
    case FileReadResult::Read:
        break;
    }

    std::string current;
    if (FindKeyValue(text, section, key, &current) &&
        std::string_view(current).substr(0, CHECK_VALUE_BYTES) == value)
        return 1;

    return ReplaceFileWithBytes(target, RewriteWithKey(text, section, key, value), nullptr,
                                TempFileName(target))
               ? 1
               : 0;
}

int IniPutLong(const char* section, const char* key, long value, const char* fileName)
{
    return IniPutString(section, key, LongToText(value).c_str(), fileName);
}

std::string LongToText(long value)
{
    // The magnitude in unsigned arithmetic, where the most negative value
    // has a positive counterpart.
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    char digits[32];
    std::size_t start = sizeof digits;
    do {
        digits[--start] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[--start] = '-';
    return std::string(digits + start, sizeof digits - start);
}

std::string TempFileName(const std::string& fileName)
{
    std::string temp = fileName;
    if (temp.empty() || temp.back() == '~')
        temp += '~';
    else
        temp.back() = '~';
    return temp;
}
