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
    if (end == start || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    // strtol also takes "0x", but only after digits were seen; a lone sign
    // or blanks only leave end == start, rejected above.
    if (value)
        *value = number;
    return true;
}

bool ParseWholeNumberInUtf8(std::string_view text, long* value)
{
    // As strtol reads it, without a copy: a scene sends every row's blink.
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size())
        return false;
    long long magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    const long long number = negative ? -magnitude : magnitude;
    if (number < INT_MIN || number > INT_MAX)
        return false;
    if (value)
        *value = static_cast<long>(number);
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
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' ||
              c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9')))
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

namespace {

unsigned CodeOf(char c)
{
    return static_cast<unsigned char>(c);
}

unsigned CodeOf(wxUniChar c)
{
    return c.GetValue();
}

// Read straight from the text: saving and sending call this for every row,
// and a conversion per cell would dominate.
template <typename Iterator> long LeadingNumberOf(Iterator c, Iterator end)
{
    const auto isBlank = [](unsigned code) {
        return code == ' ' || (code >= '\t' && code <= '\r');
    };
    while (c != end && isBlank(CodeOf(*c)))
        ++c;
    bool negative = false;
    if (c != end && (CodeOf(*c) == '+' || CodeOf(*c) == '-')) {
        negative = CodeOf(*c) == '-';
        ++c;
    }
    // Accumulated as a negative number, which reaches LONG_MIN exactly; an
    // overflow saturates as strtol does.
    long value = 0;
    bool overflow = false;
    for (; c != end && CodeOf(*c) >= '0' && CodeOf(*c) <= '9'; ++c) {
        const int digit = static_cast<int>(CodeOf(*c) - '0');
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

} // namespace

long LeadingNumber(const wxString& text)
{
    return LeadingNumberOf(text.begin(), text.end());
}

long LeadingNumberInUtf8(std::string_view text)
{
    return LeadingNumberOf(text.begin(), text.end());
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
