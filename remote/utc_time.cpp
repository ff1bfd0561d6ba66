#include "remote/utc_time.h"

#include "session/civil_time.h"

#include <cstdint>
#include <cstdio>

namespace {

// Reads `count` digits at `at`.
bool Digits(std::string_view text, std::size_t& at, std::size_t count, unsigned& value)
{
    if (text.size() < at + count)
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    at += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

} // namespace

bool ParseUtcTime(std::string_view text, WallClock::time_point& time)
{
    std::size_t at = 0;
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, at, 4, year) || !Expect(text, at, '-') || !Digits(text, at, 2, month) ||
        !Expect(text, at, '-') || !Digits(text, at, 2, day))
        return false;
    if (at >= text.size() || (text[at] != 'T' && text[at] != 't'))
        return false;
    ++at;
    if (!Digits(text, at, 2, hour) || !Expect(text, at, ':') || !Digits(text, at, 2, minute) ||
        !Expect(text, at, ':') || !Digits(text, at, 2, second))
        return false;
    const CivilDate date{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
    if (year < 1970 || month < 1 || month > 12 || day < 1 ||
        date.day > DaysInMonth(date.year, date.month) || hour > 23 || minute > 59 || second > 59)
        return false;
    int64_t nanoseconds = 0;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        std::size_t digits = 0;
        int64_t scale = 100000000;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (digits < 9) {
                nanoseconds += (text[at] - '0') * scale;
                scale /= 10;
            }
            ++digits;
            ++at;
        }
        if (digits == 0 || digits > 18)
            return false;
    }
    int64_t offsetSeconds = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        ++at;
        unsigned offsetHours = 0, offsetMinutes = 0;
        if (!Digits(text, at, 2, offsetHours))
            return false;
        if (at < text.size() && text[at] == ':')
            ++at;
        if (!Digits(text, at, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
            return false;
        offsetSeconds = sign * (static_cast<int64_t>(offsetHours) * 3600 + offsetMinutes * 60);
    } else {
        // A time without its zone would be read in each player's own.
        return false;
    }
    if (at != text.size())
        return false;
    const int64_t seconds =
        DaysFromCivil(date) * SECONDS_PER_DAY + hour * 3600 + minute * 60 + second - offsetSeconds;
    time = WallClock::time_point(std::chrono::duration_cast<WallClock::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
    return true;
}

namespace {

// "2025-06-01T20:15:00", the date and time of day of an instant in UTC.
std::string DateAndTimeText(int64_t seconds)
{
    const int64_t days = FloorDiv(seconds, SECONDS_PER_DAY);
    const int64_t rest = seconds - days * SECONDS_PER_DAY;
    char text[64];
    std::snprintf(text, sizeof text, "T%02lld:%02lld:%02lld", static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return DateText(CivilFromDays(days)) + text;
}

} // namespace

std::string UtcTimeText(WallClock::time_point time)
{
    const int64_t milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const int64_t seconds = FloorDiv(milliseconds, 1000);
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, ".%03lldZ",
                  static_cast<long long>(milliseconds - seconds * 1000));
    return DateAndTimeText(seconds) + fraction;
}

std::string UtcTimeText(long long seconds)
{
    if (seconds < 0)
        return {};
    return DateAndTimeText(seconds) + "Z";
}
