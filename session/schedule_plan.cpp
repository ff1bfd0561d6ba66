/*
 * Works out runs from a schedule's entries and reduces them to the instants where another entry
 * wins. Resolve turns a written time into an instant, OccurrencesOn makes a run or a skip of one
 * entry and day, and Changes gathers those over a range of days and sweeps through their starts
 * and ends in order of time. At takes its answer from the first two elements that Changes gives.
 * The plan keeps its own copy of the schedule and the zone, and a sun calendar where a place is
 * given.
 */
#include "session/schedule_plan.h"

#include <algorithm>
#include <cstdio>

namespace {

// Runs that start this many days before an instant may still go on at it:
// an entry across midnight whose times lie hours from the sun's.
constexpr int DAYS_BEFORE = 3;
// How far ahead a next change is looked for.
constexpr int NEXT_WITHIN_DAYS = 400;

} // namespace

SchedulePlan::SchedulePlan(const Schedule& entries, const TimeZone& timeZone)
    : schedule(entries), zone(timeZone)
{
    if (schedule.place)
        sun.emplace(*schedule.place, zone);
}

std::int64_t SchedulePlan::DayOf(Instant instant) const
{
    // The offset is added first, so that the division cuts at local midnight: 23:30 UTC at one
    // hour ahead already belongs to the next day. Rounding down keeps instants before 1970 on
    // their right day, -1 on day -1 and not 0.
    return FloorDiv(instant + zone.OffsetAt(instant), SECONDS_PER_DAY);
}

const SunDay* SchedulePlan::Sun(std::int64_t day)
{
    if (!sun)
        return nullptr;
    return &sun->Day(day);
}

std::optional<Instant> SchedulePlan::Resolve(const ScheduleTime& time, std::int64_t day,
                                             std::string* why)
{
    if (!time.UsesSun())
        return zone.Resolve(CivilFromDays(day), time.minutes * 60);
    const SunDay* today = Sun(day);
    if (today == nullptr) {
        *why = "no place is given for the sun";
        return std::nullopt;
    }
    if (today->alwaysUp) {
        *why = "the sun stays up all day";
        return std::nullopt;
    }
    if (today->alwaysDown) {
        *why = "the sun stays down all day";
        return std::nullopt;
    }
    const std::optional<Instant>& event =
        time.base == ScheduleTime::Base::SUNSET ? today->sunset : today->sunrise;
    if (!event) {
        *why = time.base == ScheduleTime::Base::SUNSET ? "the sun does not set"
                                                       : "the sun does not rise";
        return std::nullopt;
    }
    return *event + time.minutes * 60;
}

void SchedulePlan::OccurrencesOn(int index, std::int64_t day, std::vector<ScheduleOccurrence>* runs,
                                 std::vector<ScheduleSkip>* skips)
{
    const ScheduleEntry& entry = schedule.entries[static_cast<std::size_t>(index)];
    if (!entry.days.Matches(day))
        return;
    // When the start cannot be resolved the end is not tried, so `why` holds the reason of the
    // first time that failed.
    std::string why;
    const std::optional<Instant> start = Resolve(entry.start, day, &why);
    std::optional<Instant> end;
    if (start)
        end = Resolve(entry.end, day + (entry.crossesMidnight ? 1 : 0), &why);
    if (!start || !end) {
        if (skips)
            skips->push_back({index, day, why, ""});
        return;
    }
    // The reader settles from nominal times whether an entry crosses midnight, so on a real day
    // the end may still not come after the start. An entry from sunset to 21:00, taken as within
    // one day, is skipped when the sun sets at 21:30.
    if (*end <= *start) {
        if (skips) {
            if (entry.start.UsesSun() || entry.end.UsesSun())
                skips->push_back({index, day,
                                  "its start (" + entry.start.text + ") comes after its end (" +
                                      entry.end.text + ")",
                                  ClockText(zone, *start) + " and " + ClockText(zone, *end)});
            else
                skips->push_back({index, day, "its times fall in the hour the clocks skip", ""});
        }
        return;
    }
    runs->push_back({index, day, *start, *end});
}

std::vector<ScheduleChange> SchedulePlan::Changes(Instant from, Instant to,
                                                  std::vector<ScheduleSkip>* skips)
{
    const std::int64_t firstDay = DayOf(from) - DAYS_BEFORE;
    // The day after `to` is needed as well: sunrise-12:00 with the sun up at 07:00 starts at 19:00
    // on the day before its own.
    const std::int64_t lastDay = DayOf(to) + 1;
    std::vector<ScheduleOccurrence> runs;
    std::vector<ScheduleSkip> skipped;
    for (std::int64_t day = firstDay; day <= lastDay; ++day) {
        for (int entry = 0; entry < static_cast<int>(schedule.entries.size()); ++entry)
            OccurrencesOn(entry, day, &runs, &skipped);
    }
    if (skips) {
        const std::int64_t fromDay = DayOf(from);
        const std::int64_t toDay = DayOf(to);
        // The extra days on both sides were looked at for their runs; their skips are not what the
        // caller asked for.
        for (ScheduleSkip& skip : skipped) {
            if (skip.day >= fromDay && skip.day <= toDay)
                skips->push_back(std::move(skip));
        }
    }

    // Each run begins and ends once; at one instant every change is made
    // before the winner is looked at, so that a run that ends where another
    // begins hands over in one change.
    struct Event
    {
        Instant at;
        int entry;
        bool starts;
        std::int64_t day;
    };
    std::vector<Event> events;
    events.reserve(runs.size() * 2);
    for (const ScheduleOccurrence& run : runs) {
        events.push_back({run.start, run.entry, true, run.day});
        events.push_back({run.end, run.entry, false, run.day});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });

    // Counts rather than flags, as two runs of one entry can overlap: daily from sunrise-12:00 to
    // 20:00, with sunrise at 07:00, the next run starts at 19:00, and the end at 20:00 must leave
    // the entry running.
    std::vector<int> running(schedule.entries.size(), 0);
    // Searches from the back, so the highest index wins. This is the highest number because the
    // reader stores the entries in order of number.
    const auto winner = [&running] {
        for (int entry = static_cast<int>(running.size()) - 1; entry >= 0; --entry) {
            if (running[static_cast<std::size_t>(entry)] > 0)
                return entry;
        }
        return IDLE_ENTRY;
    };
    std::vector<ScheduleChange> changes;
    std::size_t next = 0;
    // Events at `from` itself count as done: a run that starts then is running, and one that ends
    // then is over.
    while (next < events.size() && events[next].at <= from) {
        const Event& event = events[next++];
        running[static_cast<std::size_t>(event.entry)] += event.starts ? 1 : -1;
    }
    int current = winner();
    changes.push_back({from, current, current, false, DayOf(from)});
    while (next < events.size() && events[next].at <= to) {
        const Instant at = events[next].at;
        const std::size_t first = next;
        while (next < events.size() && events[next].at == at) {
            const Event& event = events[next++];
            running[static_cast<std::size_t>(event.entry)] += event.starts ? 1 : -1;
        }
        const int now = winner();
        // A lower entry that starts or ends beneath the winner changes nothing that can be seen.
        if (now == current)
            continue;
        ScheduleChange change{at, now, current, false, events[first].day};
        // Told by the start of what runs now, or else the end of what ran.
        for (std::size_t i = first; i < next; ++i) {
            // With Entry1 until 20:00 and Entry2 from 20:00, the instant holds an end and a start:
            // Entry2 now wins, so the change is told as its start. The order of the two events
            // does not matter, since a start overwrites the day and an end leaves it alone once a
            // start was found.
            if (events[i].starts && events[i].entry == now) {
                change.started = true;
                change.day = events[i].day;
            } else if (!events[i].starts && events[i].entry == current && !change.started) {
                change.day = events[i].day;
            }
        }
        changes.push_back(change);
        current = now;
    }
    return changes;
}

ScheduleMoment SchedulePlan::At(Instant instant)
{
    ScheduleMoment moment;
    // Eight days reach the next start of a weekly entry at little cost; the long search is made
    // only when they hold no change. If that finds none either, `nextAt` stays empty and `entry`
    // is still right.
    for (int days : {8, NEXT_WITHIN_DAYS}) {
        const std::vector<ScheduleChange> changes =
            Changes(instant, instant + days * SECONDS_PER_DAY);
        moment.entry = changes.front().entry;
        if (changes.size() > 1) {
            moment.nextAt = changes[1].at;
            moment.nextEntry = changes[1].entry;
            return moment;
        }
    }
    return moment;
}

std::string ClockText(const TimeZone& zone, Instant instant)
{
    const LocalTime local = zone.Local(instant);
    char text[16];
    // 66600 seconds into the day give 66600 / 3600 = 18 and 1110 % 60 = 30, so "18:30".
    std::snprintf(text, sizeof text, "%02d:%02d", local.secondOfDay / 3600,
                  local.secondOfDay / 60 % 60);
    return text;
}

ScheduleMoment ScheduleAt(const Schedule& schedule, Instant instant, const TimeZone& zone)
{
    // Copies the schedule and the zone on each call; a caller that asks often keeps a SchedulePlan
    // instead.
    SchedulePlan plan(schedule, zone);
    return plan.At(instant);
}
