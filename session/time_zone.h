#pragma once

// A time zone of the TZ database, or one given as a POSIX TZ rule
// ("CET-1CEST,M3.5.0,M10.5.0/3"): the offset from UTC at any instant, and
// the instant a local date and time names. A value, with no global state,
// so that a test can hold several side by side and the schedule gets the
// one it is given. Read here from the zone files rather than asked of the
// C library: glibc answers only for the process's one zone (TZ, tzset),
// with no call for a zone given by name, and C++17 has no time zones. The
// tests hold it against localtime_r under TZ.
#include "session/civil_time.h"

#include <optional>
#include <string>
#include <vector>

struct LocalTime
{
    CivilDate date;
    int secondOfDay = 0;
    // Seconds east of UTC.
    int offset = 0;
    bool dst = false;
    // "CEST"; empty when the zone names none.
    std::string abbreviation;
};

struct ZoneTransition
{
    Instant at = 0;
    int offsetBefore = 0;
    int offsetAfter = 0;
};

class TimeZone
{
public:
    static TimeZone Utc();
    // A zone file's bytes (TZif, version 1 to 4); none when they are not one.
    static std::optional<TimeZone> FromTzif(const std::string& bytes, const std::string& name);
    // A POSIX TZ rule; none when the text is not one.
    static std::optional<TimeZone> FromRule(const std::string& rule);
    // A zone of the database by name ("Europe/Berlin"), or a zone file by
    // its path. The database is where TZDIR says, else /usr/share/zoneinfo.
    static std::optional<TimeZone> Named(const std::string& name);
    // The system's zone as the C library finds it: TZ when set (a name, a
    // ":" and a name or path, or a rule; empty for UTC), else
    // /etc/localtime. UTC when neither can be used; `problem` then says why.
    static TimeZone System(std::string* problem = nullptr);

    // "Europe/Berlin", the rule, or "UTC".
    const std::string& Name() const { return name; }

    int OffsetAt(Instant instant) const;
    LocalTime Local(Instant instant) const;

    // The instant of a local date and time. A time the clocks pass twice
    // (the day they go back) gives the first; a time they skip (the day
    // they go forward) gives the moment they skip it, the first valid time
    // after it.
    Instant Resolve(const CivilDate& date, int secondOfDay) const;

    // Every change of the offset within [from, to], in order.
    std::vector<ZoneTransition> Transitions(Instant from, Instant to) const;

private:
    struct Type
    {
        int offset = 0;
        bool dst = false;
        std::string abbreviation;
    };
    // When a rule changes to or from summer time, in one year.
    struct RuleDate
    {
        // 'J': day 1 to 365 without Feb 29; 'D': day 0 to 365; 'M': month,
        // week (5 = last), weekday (0 = Sunday).
        char kind = 'M';
        int day = 0;
        int month = 0;
        int week = 0;
        int weekday = 0;
        // Local time of the change, seconds (may be negative or past a day).
        int time = 7200;
    };
    struct Rule
    {
        Type standard;
        bool hasDst = false;
        Type summer;
        RuleDate start;
        RuleDate end;
    };
    // One change a rule makes.
    struct RuleChange
    {
        Instant at = 0;
        bool toSummer = false;
    };

    static bool ParseRule(const std::string& text, Rule* rule);
    static std::int64_t RuleDay(const RuleDate& date, int year);
    std::vector<RuleChange> RuleChanges(int firstYear, int lastYear) const;
    const Type& TypeAt(Instant instant) const;
    const Type& RuleTypeAt(Instant instant) const;

    std::string name = "UTC";
    std::vector<Instant> transitions;
    std::vector<std::size_t> transitionTypes;
    std::vector<Type> types;
    std::optional<Rule> rule;
};
