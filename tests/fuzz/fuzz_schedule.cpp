// Schedules and time zones on arbitrary bytes. The first byte chooses what
// the rest is: a schedule's text, read and planned over three days in UTC
// and in a zone with summer time; a zone file's bytes; or a POSIX TZ rule.
// Changes come in order and each one changes what runs; a local time read
// from an instant names that instant again (the first, where the clocks
// pass it twice).

#include "fuzz_input.h"

#include "session/schedule_listing.h"
#include "session/schedule_reader.h"
#include "session/time_zone.h"

#include <optional>

namespace {

// 2027-03-27 12:00 UTC: the weekend the clocks go forward in Europe.
constexpr Instant FROM = 1806148800;

void PlanOver(const Schedule& schedule, const TimeZone& zone)
{
    SchedulePlan plan(schedule, zone);
    std::vector<ScheduleSkip> skips;
    const std::vector<ScheduleChange> changes =
        plan.Changes(FROM, FROM + 3 * SECONDS_PER_DAY, &skips);
    FUZZ_CHECK(!changes.empty() && changes.front().at == FROM, "no state at the start");
    for (std::size_t at = 1; at < changes.size(); ++at) {
        FUZZ_CHECK(changes[at].at > changes[at - 1].at, "changes out of order at %zu", at);
        FUZZ_CHECK(changes[at].entry != changes[at].before, "a change that changes nothing");
        FUZZ_CHECK(changes[at].before == changes[at - 1].entry, "a change from what did not run");
    }
    ScheduleListing(plan, FROM, 2);
}

void RoundTrip(const TimeZone& zone)
{
    for (Instant instant = FROM - 400 * SECONDS_PER_DAY; instant < FROM + 400 * SECONDS_PER_DAY;
         instant += 7 * 3600 + 311) {
        const LocalTime local = zone.Local(instant);
        const Instant back = zone.Resolve(local.date, local.secondOfDay);
        FUZZ_CHECK(back <= instant, "a local time names a later instant than the one read");
        const LocalTime again = zone.Local(back);
        FUZZ_CHECK(again.date == local.date && again.secondOfDay == local.secondOfDay,
                   "a local time names an instant of another local time");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    switch (bytes[0] % 3) {
    case 0: {
        Schedule schedule;
        ScenarioFindings findings;
        const ScheduleReadResult read =
            ReadScheduleText("/nonexistent/schedule.ini", text, &schedule, &findings);
        for (const ScenarioFinding& finding : findings)
            ScheduleFindingLine("schedule.ini", finding);
        if (read) {
            PlanOver(schedule, TimeZone::Utc());
            PlanOver(schedule, *TimeZone::FromRule("CET-1CEST,M3.5.0,M10.5.0/3"));
        }
        break;
    }
    case 1:
        if (const std::optional<TimeZone> zone = TimeZone::FromTzif(text, "fuzzed"))
            RoundTrip(*zone);
        break;
    default:
        if (const std::optional<TimeZone> zone = TimeZone::FromRule(text))
            RoundTrip(*zone);
        break;
    }
    return 0;
}
