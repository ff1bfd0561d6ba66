#pragma once

// A schedule as schedule.ini gives it: which show runs when, on its own.
// [Place] latitude and longitude for the sun times; [Entry1], [Entry2], ...
// each with days, start, end, show and scene; [Idle] for between entries.
// Where entries overlap, the one with the higher number (written later)
// wins.
#include "session/civil_time.h"
#include "session/sun_times.h"

#include <optional>
#include <string>
#include <vector>

// "18:30", "sunset", "sunset+00:15", "sunrise-00:30".
struct ScheduleTime
{
    enum class Base
    {
        CLOCK,
        SUNRISE,
        SUNSET,
    };
    Base base = Base::CLOCK;
    // The clock: minutes after midnight (up to 24:00 for an end); the sun:
    // minutes after it (before it when negative).
    int minutes = 0;
    std::string text;

    bool UsesSun() const { return base != Base::CLOCK; }
    // The time as its day's order knows it, sunrise counting as 06:00 and
    // sunset as 18:00: an entry whose end comes before its start in this
    // order runs across midnight.
    int NominalMinutes() const;
};

// "Mon-Fri", "Sat,Sun", "daily", "2027-12-24", or a list of them.
struct DaySet
{
    // Monday first.
    bool weekdays[7] = {};
    // Days from 1970-01-01, in order.
    std::vector<std::int64_t> dates;
    std::string text;

    bool Matches(std::int64_t days) const;
};

struct ScheduleEntry
{
    int number = 0;
    // "Entry3", as the file and every message name it.
    std::string name;
    // The line of its section's header.
    std::size_t line = 0;
    DaySet days;
    ScheduleTime start;
    ScheduleTime end;
    // The end comes on the day after the start.
    bool crossesMidnight = false;
    // As written, and as opened: a path relative to the schedule's folder.
    std::string show;
    std::string showPath;
    // From 1.
    int scene = 1;
};

struct ScheduleIdle
{
    // off=1, or no [Idle] at all: between entries nothing is sent and the
    // boards keep what they show.
    bool off = true;
    std::string show;
    std::string showPath;
    int scene = 1;
    std::size_t line = 0;
};

struct Schedule
{
    std::string file;
    std::optional<Place> place;
    // In the order they win: a later one over an earlier one.
    std::vector<ScheduleEntry> entries;
    ScheduleIdle idle;

    bool UsesSun() const;
};

// The name of what runs, for the messages and the state: "Entry3", or
// "Idle" for the index -1.
std::string RunningName(const Schedule& schedule, int entry);
