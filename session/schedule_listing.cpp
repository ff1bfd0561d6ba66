/*
 * Words a SchedulePlan for people. ScheduleListing gets the changes and the skipped days of a
 * stretch of time from one call to the plan, then walks the changes in order of time and puts the
 * skips in between by day. The helpers word days, places, shows and sun times. Each line also
 * carries the entry whose show it starts, so that a caller need not read the text to know it.
 */
#include "session/schedule_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char* const WEEKDAY_NAMES[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

std::string DayText(std::int64_t day)
{
    return std::string(WEEKDAY_NAMES[Weekday(day)]) + " " + DateText(CivilFromDays(day));
}

std::string Degrees(double value, char positive, char negative)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f %c", std::fabs(value), value < 0 ? negative : positive);
    return text;
}

// "(sunset+00:15; the sun sets at 16:02)" for a time from the sun.
std::string SunNote(SchedulePlan& plan, const ScheduleTime& time, std::int64_t day)
{
    if (!time.UsesSun())
        return "";
    const SunDay* sun = plan.Sun(day);
    const bool sets = time.base == ScheduleTime::Base::SUNSET;
    const std::optional<Instant> event = sun ? (sets ? sun->sunset : sun->sunrise) : std::nullopt;
    if (!event)
        return "";
    // Without an offset the sun's event is the very time the line begins with, so it is not told
    // twice.
    if (time.minutes == 0)
        return " (" + time.text + ")";
    return " (" + time.text + "; the sun " + (sets ? "sets" : "rises") + " at " +
           ClockText(plan.Zone(), *event) + ")";
}

} // namespace

std::string LocalTimeText(const TimeZone& zone, Instant instant)
{
    const LocalTime local = zone.Local(instant);
    std::string text = DayText(DaysFromCivil(local.date)) + " " + ClockText(zone, instant);
    if (!local.abbreviation.empty())
        text += " " + local.abbreviation;
    return text;
}

std::string ShowText(const Schedule& schedule, int entry)
{
    if (entry == IDLE_ENTRY) {
        if (schedule.idle.off)
            return "nothing is sent, the boards keep what they show";
        return schedule.idle.show + " from scene " + std::to_string(schedule.idle.scene);
    }
    const ScheduleEntry& run = schedule.entries[static_cast<std::size_t>(entry)];
    return run.show + " from scene " + std::to_string(run.scene);
}

std::vector<ScheduleLine> ScheduleListing(SchedulePlan& plan, Instant from, int days)
{
    const Schedule& schedule = plan.Entries();
    std::vector<ScheduleLine> lines;
    std::string header = "Times in " + plan.Zone().Name();
    if (schedule.place)
        header += "; the sun at " + Degrees(schedule.place->latitude, 'N', 'S') + ", " +
                  Degrees(schedule.place->longitude, 'E', 'W');
    lines.push_back({header, NO_SHOW_ENTRY});

    std::vector<ScheduleSkip> skips;
    const std::vector<ScheduleChange> changes =
        plan.Changes(from, from + static_cast<Instant>(days) * SECONDS_PER_DAY, &skips);
    // With off=1 the idle entry sends nothing, so its lines must name no show to start.
    const auto showEntry = [&schedule](int entry) {
        return entry == IDLE_ENTRY && schedule.idle.off ? NO_SHOW_ENTRY : entry;
    };
    // Changes puts what runs at `from` first even when nothing changes later, so front() has an
    // element and the loop below begins at 1.
    const int now = changes.front().entry;
    lines.push_back(
        {"Now: " + (now == IDLE_ENTRY ? std::string("idle") : RunningName(schedule, now)) + ", " +
             ShowText(schedule, now),
         showEntry(now)});

    // The skips go first on their day, before its changes.
    std::size_t nextSkip = 0;
    // Writes the skips whose local day has begun by `at`: before a change on Friday at 16:02,
    // those of Friday and earlier. `nextSkip` is kept between calls, so that a skip is written
    // once.
    const auto skipsBefore = [&](Instant at, bool flushAll) {
        for (; nextSkip < skips.size() &&
               (flushAll || plan.Zone().Resolve(CivilFromDays(skips[nextSkip].day), 0) <= at);
             ++nextSkip) {
            const ScheduleSkip& skip = skips[nextSkip];
            std::string text = DayText(skip.day) + "         " + RunningName(schedule, skip.entry) +
                               " does not run: " + skip.why;
            if (!skip.detail.empty())
                text += " (" + skip.detail + ")";
            lines.push_back({text, NO_SHOW_ENTRY});
        }
    };
    // skipsBefore stops at the first skip that lies too late, so they must be in order of day
    // before its first call.
    std::stable_sort(skips.begin(), skips.end(),
                     [](const ScheduleSkip& a, const ScheduleSkip& b) { return a.day < b.day; });
    for (std::size_t at = 1; at < changes.size(); ++at) {
        const ScheduleChange& change = changes[at];
        skipsBefore(change.at, false);
        std::string what;
        if (change.started) {
            const ScheduleEntry& entry = schedule.entries[static_cast<std::size_t>(change.entry)];
            what = entry.name + " starts";
            if (change.before != IDLE_ENTRY)
                what += " over " + RunningName(schedule, change.before);
            what +=
                ": " + ShowText(schedule, change.entry) + SunNote(plan, entry.start, change.day);
        } else {
            // Without a start, the change comes from the end of a run, so `before` is an entry's
            // index here and not IDLE_ENTRY.
            const ScheduleEntry& ended = schedule.entries[static_cast<std::size_t>(change.before)];
            // change.day is the day the run started on; an end across midnight took its sun time
            // from the day after, so the note looks there.
            what = ended.name + " ends: " +
                   (change.entry == IDLE_ENTRY ? std::string("idle")
                                               : RunningName(schedule, change.entry) + " again") +
                   ", " + ShowText(schedule, change.entry) +
                   SunNote(plan, ended.end, change.day + (ended.crossesMidnight ? 1 : 0));
        }
        lines.push_back(
            {LocalTimeText(plan.Zone(), change.at) + "  " + what, showEntry(change.entry)});
    }
    // Skips after the last change are still waiting; with flushAll set, the instant given is not
    // looked at.
    skipsBefore(0, true);
    return lines;
}

std::string ScheduleFindingLine(const std::string& file, const ScenarioFinding& finding)
{
    // With section and key this gives "FILE:7: [Entry1] end: what", with a section alone "FILE:7:
    // [Entry1]: what", and with neither "FILE:7: what".
    std::string line = file + ":" + std::to_string(finding.line) + ": ";
    if (!finding.section.empty())
        line += "[" + finding.section + "]" + (finding.key.empty() ? "" : " ");
    if (!finding.section.empty() || !finding.key.empty())
        line += finding.key + ": ";
    return line + finding.what;
}
