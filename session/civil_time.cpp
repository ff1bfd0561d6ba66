/*
 * Turns calendar dates into day counts and back with integer arithmetic alone, and writes and
 * reads dates as fixed-width text. DaysFromCivil and CivilFromDays shift the year to start in
 * March and mirror each other's steps, so their constants must change together.
 */
#include "session/civil_time.h"

#include <cstdio>

// The day counts follow the well-known era arithmetic: 400 years are
// 146097 days, with March as the first month so that the leap day ends a
// year.
std::int64_t DaysFromCivil(const CivilDate& date)
{
    const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t month = date.month > 2 ? date.month - 3 : date.month + 9;
    // Days before the month, counted from March: April is month 1, and (153 + 2) / 5 gives 31.
    const std::int64_t dayOfYear = (153 * month + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 days lie between 0000-03-01 and 1970-01-01, so the latter comes out as 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(std::int64_t days)
{
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = FloorDiv(shifted, 146097);
    const std::int64_t dayOfEra = shifted - era * 146097;
    // Takes the leap days out before dividing, so that the last day of an era, 146096, gives
    // 145999 / 365 = 399 and not 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t month = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * month + 2) / 5 + 1);
    date.month = static_cast<int>(month < 10 ? month + 3 : month - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

// The + 7 lifts the negative remainder of days before 1970: -1 gives 9 % 7 = 2, a Wednesday.
int Weekday(std::int64_t days)
{
    // 1970-01-01 was a Thursday.
    return static_cast<int>((days % 7 + 7 + 3) % 7);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    return DAYS[month - 1];
}

std::string DateText(const CivilDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool ParseDate(const std::string& text, CivilDate* date)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    // Only digits pass, so std::stoi below can neither throw nor accept a sign or a blank.
    for (std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[at] < '0' || text[at] > '9')
            return false;
    }
    CivilDate parsed;
    parsed.year = std::stoi(text.substr(0, 4));
    parsed.month = std::stoi(text.substr(5, 2));
    parsed.day = std::stoi(text.substr(8, 2));
    // The month is checked first because DaysInMonth indexes its table with it; *date stays
    // untouched on failure.
    if (parsed.month < 1 || parsed.month > 12 || parsed.day < 1 ||
        parsed.day > DaysInMonth(parsed.year, parsed.month))
        return false;
    *date = parsed;
    return true;
}
