#include "scenario/scenario_writer.h"

#include "scenario/ini_syntax.h"
#include "scenario/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void AppendFormat(std::string& text, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

void AppendFormat(std::string& text, const char* format, ...)
{
    char buffer[128];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length > 0)
        text.append(buffer, std::min<std::size_t>(length, sizeof buffer - 1));
}

// A line break inside a name or description would end its line early and
// let the rest be read as a key or even a section header of its own.
void AppendFileText(std::string& bytes, const wxString& text)
{
    const std::size_t start = bytes.size();
    bool ascii = true;
    for (const wxUniChar c : text)
        if (!c.IsAscii())
        {
            ascii = false;
            break;
        }
    if (ascii)
    {
        // Most texts are plain ASCII: no conversion buffer needed.
        for (const wxUniChar c : text)
            bytes += static_cast<char>(c.GetValue());
    }
    else
    {
        bytes += EncodeFileText(text);
    }
    for (std::size_t i = start; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || bytes[i] == '\r')
            bytes[i] = ' ';
}

std::string FileText(const wxString& text)
{
    std::string bytes;
    AppendFileText(bytes, text);
    return bytes;
}

// A name that would read back empty (blanks only, or just quotes) would make
// the reader skip the whole scene with its rows.
std::string NameText(const Scene& scene, int position)
{
    const std::string name = FileText(scene.name);
    return CleanIniValue(name).empty() ? FileText(DefaultSceneName(position)) : name;
}

bool IsSpace(wxUniChar c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Nothing but blanks: empty once its surrounding blanks are removed.
bool IsBlank(const wxString& text)
{
    for (const wxUniChar c : text)
        if (!IsSpace(c))
            return false;
    return true;
}

// The number at the start of a cell's text as the C "string to long"
// conversion reads it (LeadingNumber), without converting the text first:
// saving goes through every row.
long LeadingNumberOf(const wxString& text)
{
    auto c = text.begin();
    const auto end = text.end();
    while (c != end && IsSpace(*c))
        ++c;
    bool negative = false;
    if (c != end && (*c == '+' || *c == '-'))
    {
        negative = *c == '-';
        ++c;
    }
    // Accumulated as a negative number, which reaches LONG_MIN exactly.
    long value = 0;
    bool overflow = false;
    for (; c != end && *c >= '0' && *c <= '9'; ++c)
    {
        const int digit = static_cast<int>((*c).GetValue() - '0');
        if (value < (LONG_MIN + digit) / 10)
            overflow = true;
        else
            value = value * 10 - digit;
    }
    if (overflow)
        return negative ? LONG_MIN : LONG_MAX;
    if (negative)
        return value;
    return value == LONG_MIN ? LONG_MAX : -value;
}

// Board IDs are read back as 32-bit numbers and a scene's rows end at the
// first From below 1, so only rows with IDs from 1 up to that limit are
// content; anything else would cut off the rows after it on reading.
bool IsBoardId(long id)
{
    return id >= 1 && id <= INT_MAX;
}

void AppendRanges(std::string& text, const Scenario& scenario, const Scene& scene)
{
    const std::size_t considered =
        std::min<std::size_t>(scene.rows.size(), MAX_SAVED_ROWS);
    int range = 0;
    for (std::size_t r = 0; r < considered; ++r)
    {
        const SceneRow& row = scene.rows[r];
        const wxString& fromText = row.Text(COLUMN_FROM);
        if (IsBlank(fromText))
            continue;
        const long from = LeadingNumberOf(fromText);
        const wxString& toText = row.Text(COLUMN_TO);
        const long to = IsBlank(toText) ? from : LeadingNumberOf(toText);
        if (!IsBoardId(from) || !IsBoardId(to) || to < from)
            continue;
        const long blink = LeadingNumberOf(row.Text(COLUMN_BLINK));
        AppendFormat(text, "range%d=%ld:%ld; %d; %ld", ++range, from, to,
                     scenario.ColourIndex(row), blink);
        const wxString& description = row.Text(COLUMN_DESCRIPTION);
        if (!description.empty())
        {
            text += "; ";
            AppendFileText(text, description);
        }
        text += '\n';
    }
}

void AppendScene(std::string& text, const Scenario& scenario, int position)
{
    const Scene& scene = scenario.scenes[position];
    AppendFormat(text, "\n[Scene%d]\n", position + 1);
    text += "name=" + NameText(scene, position) + '\n';
    AppendFormat(text, "fade=%d\n", scene.fade);
    AppendFormat(text, "hold=%.1f\n", scene.hold);
    AppendFormat(text, "to-column=%d\n", scene.ToColumnShown() ? 1 : 0);
    AppendFormat(text, "columns=%d %d %d %d %d\n", scene.widths[0], scene.widths[1],
                 scene.widths[2], scene.widths[3], scene.widths[4]);
    AppendRanges(text, scenario, scene);
}

std::string SystemReason(int error)
{
    return std::strerror(error);
}

bool WriteAll(int fd, const std::string& bytes)
{
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// The file a save replaces: the target of a symbolic link, so that the link
// stays a link.
std::string ReplacedFile(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
    {
        if (char* resolved = ::realpath(path.c_str(), nullptr))
        {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return path;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Permission bits for the new file: those of the file it replaces, or what
// a plain create would give.
mode_t NewFileMode(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return status.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename itself is only durable once the directory is flushed; a
// filesystem that cannot do that has still replaced the file.
void FlushDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

bool ReplaceFileSafely(const std::string& path, const std::string& bytes,
                       std::string* error)
{
    const std::string target = ReplacedFile(path);
    const std::string directory = DirectoryOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string base =
        slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
        "." + base + ".XXXXXX";

    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        if (error)
            *error = SystemReason(errno);
        return false;
    }
    // Losing the permission bits is no reason to refuse the save.
    (void)::fchmod(fd, NewFileMode(target));

    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int reason = ok ? 0 : errno;
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        reason = errno;
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        ok = false;
        reason = errno;
    }
    if (!ok)
    {
        ::unlink(temporary.c_str());
        if (error)
            *error = SystemReason(reason);
        return false;
    }
    FlushDirectory(directory);
    return true;
}

} // namespace

std::string ScenarioText(const Scenario& scenario)
{
    std::string text = "# Lumidrop scenario\n";
    // Room for a typical range line per row, so the text grows without
    // being copied again and again.
    std::size_t rows = 0;
    for (const Scene& scene : scenario.scenes)
        rows += std::min<std::size_t>(scene.rows.size(), MAX_SAVED_ROWS);
    text.reserve(256 * (scenario.scenes.size() + 2) + 64 * rows);
    for (int position = 0; position < static_cast<int>(scenario.scenes.size()); ++position)
        AppendScene(text, scenario, position);

    text += "\n[Inputs]\n";
    for (int n = 0; n < INPUT_COUNT; ++n)
        AppendFormat(text, "input%d=%d\n", n + 1, scenario.inputFunction[n]);

    text += "\n[Palette]\n";
    for (int n = 0; n < CUSTOM_COLOUR_COUNT; ++n)
    {
        if (const auto& colour = scenario.customColours[n])
            AppendFormat(text, "colour%d=%d %d %d\n", n + 1, colour->red, colour->green,
                         colour->blue);
    }
    return text;
}

bool WriteScenarioFile(const std::string& path, const Scenario& scenario,
                       std::string* error)
{
    if (error)
        error->clear();
    return ReplaceFileSafely(path, ScenarioText(scenario), error);
}
