#pragma once

// Dates and times of day as a calendar and a clock on the wall show them,
// with no time zone: the proleptic Gregorian calendar, days counted from
// 1970-01-01. Instants are seconds since the epoch (UTC, no leap seconds).
#include <cstdint>
#include <string>

using Instant = std::int64_t;

constexpr Instant SECONDS_PER_DAY = 86400;

struct CivilDate
{
    int year = 1970;
    int month = 1;
    int day = 1;

    bool operator==(const CivilDate& other) const
    {
        return year == other.year && month == other.month && day == other.day;
    }
    bool operator!=(const CivilDate& other) const { return !(*this == other); }
};

// Days from 1970-01-01 to the date (negative before it).
std::int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(std::int64_t days);

// 0 Monday ... 6 Sunday.
int Weekday(std::int64_t days);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// "2027-12-24".
std::string DateText(const CivilDate& date);
// False unless the text is a date of that form that exists.
bool ParseDate(const std::string& text, CivilDate* date);

// Floor division, for counts of days and seconds before the epoch.
inline std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0)))
        --quotient;
    return quotient;
}
