/*
 * Answers questions about a schedule already read, without a clock or sun times.
 */
#include "session/schedule.h"

#include <algorithm>

int ScheduleTime::NominalMinutes() const
{
    switch (base) {
    case Base::CLOCK:
        return minutes;
    case Base::SUNRISE:
        // Nominal, not astronomical: "sunset+00:15" counts as 1080 + 15 = 1095 minutes.
        return 6 * 60 + minutes;
    case Base::SUNSET:
        return 18 * 60 + minutes;
    }
    return minutes;
}

bool DaySet::Matches(std::int64_t days) const
{
    // Either a weekday or a listed date is enough; the binary search needs dates sorted in
    // ascending order.
    return weekdays[Weekday(days)] || std::binary_search(dates.begin(), dates.end(), days);
}

bool Schedule::UsesSun() const
{
    return std::any_of(entries.begin(), entries.end(), [](const ScheduleEntry& entry) {
        return entry.start.UsesSun() || entry.end.UsesSun();
    });
}

std::string RunningName(const Schedule& schedule, int entry)
{
    if (entry < 0 || entry >= static_cast<int>(schedule.entries.size()))
        return "Idle";
    return schedule.entries[static_cast<std::size_t>(entry)].name;
}
