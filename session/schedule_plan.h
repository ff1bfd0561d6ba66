#pragma once

// What a schedule wants at any instant, worked out from the schedule, the
// instant and the time zone alone: no clock is read and nothing waits, so
// that any day of any year can be looked at, the days the clocks change
// among them.
//
// Each entry runs on the days its `days` names (the day of its start, for
// one that runs across midnight), from its start to its end. At an instant
// the entry with the highest number among those running wins; when none
// runs, the idle one does. A change is an instant where the winner changes.
#include "session/schedule.h"
#include "session/sun_times.h"
#include "session/time_zone.h"

#include <optional>
#include <string>
#include <vector>

// The entry index of [Idle].
constexpr int IDLE_ENTRY = -1;

// One run of an entry.
struct ScheduleOccurrence
{
    int entry = 0;
    // The day its start belongs to (days from 1970-01-01, local).
    std::int64_t day = 0;
    Instant start = 0;
    Instant end = 0;
};

// A day an entry would run on but does not, and why.
struct ScheduleSkip
{
    int entry = 0;
    std::int64_t day = 0;
    // The same for every day of the kind; `detail` adds the day's times.
    std::string why;
    std::string detail;
};

struct ScheduleChange
{
    Instant at = 0;
    // What runs from then on (IDLE_ENTRY between entries), and before.
    int entry = IDLE_ENTRY;
    int before = IDLE_ENTRY;
    // The start of `entry` made the change (else the end of `before`).
    bool started = false;
    // The day of the occurrence whose start or end it was.
    std::int64_t day = 0;
};

// What runs at an instant and what comes next.
struct ScheduleMoment
{
    int entry = IDLE_ENTRY;
    // When the next change comes, and what runs then; none within a year.
    std::optional<Instant> nextAt;
    int nextEntry = IDLE_ENTRY;
};

class SchedulePlan
{
public:
    SchedulePlan(const Schedule& schedule, const TimeZone& zone);

    const Schedule& Entries() const { return schedule; }
    const TimeZone& Zone() const { return zone; }

    ScheduleMoment At(Instant instant);

    // What runs at `from` (the first element, at `from`), then every change
    // up to `to`. `skips`, when given, gets the days from the day of `from`
    // to that of `to` on which an entry does not run.
    std::vector<ScheduleChange> Changes(Instant from, Instant to,
                                        std::vector<ScheduleSkip>* skips = nullptr);

    // The runs of an entry starting on a day: none, or one, or a skip.
    void OccurrencesOn(int entry, std::int64_t day, std::vector<ScheduleOccurrence>* runs,
                       std::vector<ScheduleSkip>* skips);

    // The sun on a local day; none without a place.
    const SunDay* Sun(std::int64_t day);
    // The local day of an instant.
    std::int64_t DayOf(Instant instant) const;

private:
    // The instant of a time on a day; none (and why) where the sun gives
    // none.
    std::optional<Instant> Resolve(const ScheduleTime& time, std::int64_t day, std::string* why);

    Schedule schedule;
    TimeZone zone;
    std::optional<SunCalendar> sun;
};

// The same, once: what runs at `instant` and what comes next.
ScheduleMoment ScheduleAt(const Schedule& schedule, Instant instant, const TimeZone& zone);

// "18:30", the local time of day of an instant.
std::string ClockText(const TimeZone& zone, Instant instant);
