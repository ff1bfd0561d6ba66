#include "scenario/number_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The numbers of a scenario are ASCII; anything else is simply not a number.
std::string AsciiOf(const wxString& text)
{
    return std::string(text.ToAscii());
}

} // namespace

bool ParseWholeNumber(const wxString& text, long* value)
{
    const std::string ascii = AsciiOf(text);
    const char* start = ascii.c_str();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(start, &end, 10);
    if (end == start || *end != '\0' || errno == ERANGE || number < INT_MIN ||
        number > INT_MAX)
        return false;
    // strtol also takes "0x", but only after digits were seen; a lone sign
    // or blanks only leave end == start, rejected above.
    if (value)
        *value = number;
    return true;
}

bool ParseRealNumber(const wxString& text, double* value)
{
    const std::string ascii = AsciiOf(text);
    const char* start = ascii.c_str();
    // strtod would also take hexadecimal, infinity and NaN; a decimal real
    // has only digits, a point, a sign and an exponent.
    for (const char* p = start; *p; ++p) {
        const char c = *p;
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
              c == '\f' || c == '+' || c == '-' || c == '.' || c == 'e' ||
              c == 'E' || (c >= '0' && c <= '9')))
            return false;
    }
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(start, &end);
    if (end == start || *end != '\0' || errno == ERANGE)
        return false;
    if (value)
        *value = number;
    return true;
}

long LeadingNumber(const wxString& text)
{
    const std::string ascii = AsciiOf(text);
    return std::strtol(ascii.c_str(), nullptr, 10);
}

wxString FormatSeconds(double seconds)
{
    wxString text = wxString::Format("%.1f", seconds);
    text.Trim(true).Trim(false);
    if (text.find('.', 1) != wxString::npos) {
        while (text.EndsWith("0"))
            text.RemoveLast();
        if (text.EndsWith("."))
            text.RemoveLast();
    }
    return text;
}
