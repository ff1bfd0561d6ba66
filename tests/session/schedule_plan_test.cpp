// What a schedule runs at an instant and what comes next, as a table over
// time zones and days that catch the usual faults of schedulers: Sundays,
// entries across midnight, the start in the middle of an entry, the days the
// clocks change, a leap day and the sun at high latitudes. The clock and the
// zone are given: nothing waits.
#include "session/schedule_fixture.h"

#include <cmath>

namespace {

struct MomentCase
{
    const char* what;
    const char* zone;
    const char* schedule;
    // Local time of the zone.
    const char* at;
    // What runs then, when the next change comes (local, with the zone's
    // abbreviation; empty for none) and what runs after it.
    const char* running;
    const char* nextAt;
    const char* next;
};

const char* const SUNDAYS = "[Entry1]\ndays=Sun\nstart=10:00\nend=18:00\nshow=sunday.cfg\n";
const char* const WEEKEND_WRAP = "[Entry1]\ndays=Fri-Mon\nstart=10:00\nend=18:00\nshow=a.cfg\n";
const char* const FRIDAY_NIGHT = "[Entry1]\ndays=Fri\nstart=22:00\nend=02:00\nshow=night.cfg\n";
const char* const NEW_YEAR =
    "[Entry1]\ndays=2027-12-31\nstart=22:00\nend=02:00\nshow=party.cfg\nscene=3\n";
const char* const SHOP =
    "[Entry1]\ndays=Mon-Sat\nstart=18:00\nend=23:00\nshow=shop.cfg\n"
    "[Entry2]\ndays=2027-12-24\nstart=17:00\nend=20:00\nshow=christmas.cfg\n"
    "[Idle]\nshow=dark.cfg\nscene=2\n";
const char* const EARLY = "[Entry1]\ndays=daily\nstart=02:30\nend=04:00\nshow=early.cfg\n";
const char* const LEAP = "[Entry1]\ndays=2028-02-29\nstart=22:00\nend=02:00\nshow=leap.cfg\n";
const char* const TUESDAYS = "[Entry1]\ndays=Tue\nstart=10:00\nend=11:00\nshow=tue.cfg\n";
const char* const ALL_DAY =
    "[Entry1]\ndays=daily\nstart=00:00\nend=24:00\nshow=always.cfg\n"
    "[Entry2]\ndays=Sat,Sun\nstart=12:00\nend=13:00\nshow=noon.cfg\n";

const MomentCase MOMENTS[] = {
    // Sundays: the first and the last day of the week alike.
    {"a Sunday entry on a Sunday", "Europe/Berlin", SUNDAYS, "2027-01-03 12:00", "Entry1",
     "2027-01-03 18:00 CET", "Idle"},
    {"a Sunday entry on a Saturday", "Europe/Berlin", SUNDAYS, "2027-01-02 12:00", "Idle",
     "2027-01-03 10:00 CET", "Entry1"},
    {"a Sunday entry on a Monday waits a week", "Europe/Berlin", SUNDAYS, "2027-01-04 09:00",
     "Idle", "2027-01-10 10:00 CET", "Entry1"},
    {"Fri-Mon takes in the Sunday", "Europe/Berlin", WEEKEND_WRAP, "2027-01-03 11:00", "Entry1",
     "2027-01-03 18:00 CET", "Idle"},
    {"Fri-Mon ends on Monday", "Europe/Berlin", WEEKEND_WRAP, "2027-01-04 18:30", "Idle",
     "2027-01-08 10:00 CET", "Entry1"},
    // Across midnight: the entry of the day before runs after midnight.
    {"across midnight before midnight", "Europe/Berlin", FRIDAY_NIGHT, "2027-01-08 23:00", "Entry1",
     "2027-01-09 02:00 CET", "Idle"},
    {"across midnight after midnight", "Europe/Berlin", FRIDAY_NIGHT, "2027-01-09 01:00", "Entry1",
     "2027-01-09 02:00 CET", "Idle"},
    {"across midnight, after its end", "Europe/Berlin", FRIDAY_NIGHT, "2027-01-09 02:00", "Idle",
     "2027-01-15 22:00 CET", "Entry1"},
    {"across the new year", "America/New_York", NEW_YEAR, "2028-01-01 00:30", "Entry1",
     "2028-01-01 02:00 EST", "Idle"},
    // A start in the middle of an entry (after a reboot) finds it running;
    // a later entry wins where they overlap, and the earlier one comes back.
    {"a start in the middle of an entry", "Europe/Berlin", SHOP, "2027-12-23 21:17", "Entry1",
     "2027-12-23 23:00 CET", "Idle"},
    {"a later entry over an earlier one", "Europe/Berlin", SHOP, "2027-12-24 19:00", "Entry2",
     "2027-12-24 20:00 CET", "Entry1"},
    {"a later entry before the earlier one starts", "Europe/Berlin", SHOP, "2027-12-24 16:00",
     "Idle", "2027-12-24 17:00 CET", "Entry2"},
    {"no change where back-to-back runs of one entry meet", "Europe/Berlin", ALL_DAY,
     "2027-01-01 23:30", "Entry1", "2027-01-02 12:00 CET", "Entry2"},
    // The clocks go forward: 02:30 does not exist and comes at 03:00.
    {"Berlin, spring, before", "Europe/Berlin", EARLY, "2027-03-28 01:59", "Idle",
     "2027-03-28 03:00 CEST", "Entry1"},
    {"Berlin, spring, at the first valid time", "Europe/Berlin", EARLY, "2027-03-28 03:00",
     "Entry1", "2027-03-28 04:00 CEST", "Idle"},
    {"New York, spring", "America/New_York", EARLY, "2027-03-14 01:59", "Idle",
     "2027-03-14 03:00 EDT", "Entry1"},
    // The clocks go back: 02:30 comes twice and runs at the first.
    {"Berlin, autumn", "Europe/Berlin", EARLY, "2027-10-31 02:00", "Idle", "2027-10-31 02:30 CEST",
     "Entry1"},
    {"Berlin, autumn, an hour longer", "Europe/Berlin", EARLY, "2027-10-31 02:45", "Entry1",
     "2027-10-31 04:00 CET", "Idle"},
    {"New York, autumn", "America/New_York", EARLY, "2027-11-07 02:45", "Entry1",
     "2027-11-07 04:00 EST", "Idle"},
    // The leap day: a date that exists only in leap years, across midnight
    // into March, and its weekday.
    {"a leap day's entry", "Europe/Berlin", LEAP, "2028-02-29 23:00", "Entry1",
     "2028-03-01 02:00 CET", "Idle"},
    {"a leap day's entry after midnight", "Europe/Berlin", LEAP, "2028-03-01 01:00", "Entry1",
     "2028-03-01 02:00 CET", "Idle"},
    {"the leap day is a Tuesday", "Europe/Berlin", TUESDAYS, "2028-02-28 12:00", "Idle",
     "2028-02-29 10:00 CET", "Entry1"},
    {"a leap day's entry in a year without one", "Europe/Berlin", LEAP, "2027-02-28 23:00", "Idle",
     "2028-02-29 22:00 CET", "Entry1"},
};

TEST_F(ScheduleTest, WhatRunsAtAnInstantAndWhatComesNext)
{
    for (const MomentCase& c : MOMENTS) {
        const TimeZone zone = Zone(c.zone);
        const Schedule schedule = Read(c.schedule);
        const ScheduleMoment moment = ScheduleAt(schedule, LocalInstant(zone, c.at), zone);
        EXPECT_EQ(c.running, RunningName(schedule, moment.entry)) << c.what;
        ASSERT_TRUE(moment.nextAt) << c.what;
        EXPECT_EQ(c.nextAt, LocalText(zone, *moment.nextAt)) << c.what;
        EXPECT_EQ(c.next, RunningName(schedule, moment.nextEntry)) << c.what;
    }
}

// Every change of a day, as "03:00 CEST Entry1".
std::string ChangesOfDay(const Schedule& schedule, const TimeZone& zone, const std::string& date)
{
    SchedulePlan plan(schedule, zone);
    const Instant from = LocalInstant(zone, date + " 00:00");
    const std::vector<ScheduleChange> changes = plan.Changes(from, from + 26 * 3600);
    std::string text;
    for (std::size_t at = 1; at < changes.size(); ++at) {
        if (plan.DayOf(changes[at].at) != plan.DayOf(from))
            continue;
        text += (text.empty() ? "" : ", ") + LocalText(zone, changes[at].at).substr(11) + " " +
                RunningName(schedule, changes[at].entry);
    }
    return text;
}

TEST_F(ScheduleTest, OnTheDaysTheClocksChangeAnEntryRunsOnce)
{
    const Schedule early = Read(EARLY);
    // An entry over the change is an hour shorter or longer.
    const Schedule night = Read("[Entry1]\ndays=daily\nstart=01:00\nend=03:30\nshow=n.cfg\n");
    const Schedule skipped = Read("[Entry1]\ndays=daily\nstart=02:10\nend=02:50\nshow=s.cfg\n");
    struct
    {
        const char* zone;
        const Schedule* schedule;
        const char* date;
        const char* changes;
    } cases[] = {
        {"Europe/Berlin", &early, "2027-03-27", "02:30 CET Entry1, 04:00 CET Idle"},
        {"Europe/Berlin", &early, "2027-03-28", "03:00 CEST Entry1, 04:00 CEST Idle"},
        {"Europe/Berlin", &early, "2027-10-31", "02:30 CEST Entry1, 04:00 CET Idle"},
        {"America/New_York", &early, "2027-03-14", "03:00 EDT Entry1, 04:00 EDT Idle"},
        {"America/New_York", &early, "2027-11-07", "02:30 EST Entry1, 04:00 EST Idle"},
        {"Europe/Berlin", &night, "2027-10-31", "01:00 CEST Entry1, 03:30 CET Idle"},
        {"America/New_York", &night, "2027-03-14", "01:00 EST Entry1, 03:30 EDT Idle"},
        // Both its times lie in the skipped hour: it does not run that day.
        {"Europe/Berlin", &skipped, "2027-03-28", ""},
        {"Europe/Berlin", &skipped, "2027-03-29", "02:10 CEST Entry1, 02:50 CEST Idle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.changes, ChangesOfDay(*c.schedule, Zone(c.zone), c.date))
            << c.zone << " " << c.date;
}

// The first two lines of New York's autumn day would be its EDT and EST
// halves; an entry at 01:30 there is still run once.
TEST_F(ScheduleTest, ATimeThatComesTwiceStartsOnlyTheFirstTime)
{
    const TimeZone zone = Zone("America/New_York");
    const Schedule schedule = Read("[Entry1]\ndays=daily\nstart=01:30\nend=01:45\nshow=a.cfg\n");
    EXPECT_EQ("01:30 EDT Entry1, 01:45 EDT Idle", ChangesOfDay(schedule, zone, "2027-11-07"));
}

struct SunCase
{
    const char* place;
    const char* zone;
    double latitude;
    double longitude;
    const char* date;
    // The sunset (local), or empty for none that day, and the sunrise.
    const char* sunset;
    const char* sunrise;
};

// Almanac times, given to the minute, which the sun times match within a
// minute and a half.
const SunCase SUN_CASES[] = {
    {"Berlin, midsummer", "Europe/Berlin", 52.52, 13.405, "2027-06-21", "2027-06-21 21:33",
     "2027-06-21 04:43"},
    {"Berlin, midwinter", "Europe/Berlin", 52.52, 13.405, "2027-12-21", "2027-12-21 15:54",
     "2027-12-21 08:15"},
    {"New York, midsummer", "America/New_York", 40.713, -74.006, "2027-06-21", "2027-06-21 20:31",
     "2027-06-21 05:25"},
    {"Helsinki, midsummer", "Europe/Helsinki", 60.17, 24.94, "2027-06-21", "2027-06-21 22:50",
     "2027-06-21 03:54"},
    // The sun sets after midnight: the evening's sunset is the next day's.
    {"Reykjavik, midsummer", "Atlantic/Reykjavik", 64.15, -21.94, "2027-06-21", "2027-06-22 00:04",
     "2027-06-21 02:55"},
    // Polar summer and polar night: none.
    {"Tromsø, midsummer", "Europe/Oslo", 69.65, 18.96, "2027-06-21", "", ""},
    {"Tromsø, midwinter", "Europe/Oslo", 69.65, 18.96, "2027-12-21", "", ""},
    {"Sydney, midwinter", "Australia/Sydney", -33.87, 151.21, "2027-06-21", "2027-06-21 16:54",
     "2027-06-21 07:00"},
};

TEST_F(ScheduleTest, SunTimesAtThePlaceInItsZone)
{
    for (const SunCase& c : SUN_CASES) {
        const TimeZone zone = Zone(c.zone);
        SunCalendar sun({c.latitude, c.longitude}, zone);
        CivilDate date;
        ASSERT_TRUE(ParseDate(c.date, &date));
        const SunDay& day = sun.Day(DaysFromCivil(date));
        for (const auto& [expected, found, name] :
             {std::tuple<const char*, std::optional<Instant>, const char*>{c.sunset, day.sunset,
                                                                           "sunset"},
              {c.sunrise, day.sunrise, "sunrise"}}) {
            if (*expected == '\0') {
                EXPECT_FALSE(found)
                    << c.place << " " << name << " " << LocalText(zone, found.value_or(0));
                continue;
            }
            ASSERT_TRUE(found) << c.place << " " << name;
            const Instant almanac = LocalInstant(zone, expected);
            EXPECT_LE(std::llabs(*found - almanac), 90)
                << c.place << " " << name << ": " << LocalText(zone, *found);
        }
    }
}

// Within a minute and a half of an almanac's time, given to the minute.
::testing::AssertionResult Near(const TimeZone& zone, Instant instant, const char* almanac)
{
    const Instant expected = LocalInstant(zone, almanac);
    if (std::llabs(instant - expected) <= 90)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << LocalText(zone, instant) << ", not " << almanac;
}

TEST_F(ScheduleTest, ASunsetEntryAtHighLatitudesInJune)
{
    const char* const PLACE_TROMSO = "[Place]\nlatitude=69.65\nlongitude=18.96\n";
    const char* const PLACE_REYKJAVIK = "[Place]\nlatitude=64.15\nlongitude=-21.94\n";
    const char* const DUSK = "[Entry1]\ndays=daily\nstart=sunset\nend=23:30\nshow=dusk.cfg\n";
    const char* const NIGHT = "[Entry1]\ndays=daily\nstart=sunset\nend=02:00\nshow=night.cfg\n";

    // Polar summer: not run at a made-up time, and the days say why.
    {
        const TimeZone zone = Zone("Europe/Oslo");
        SchedulePlan plan(Read(std::string(PLACE_TROMSO) + DUSK), zone);
        std::vector<ScheduleSkip> skips;
        const Instant from = LocalInstant(zone, "2027-06-21 00:00");
        const std::vector<ScheduleChange> changes = plan.Changes(from, from + 86400, &skips);
        EXPECT_EQ(1u, changes.size());
        ASSERT_FALSE(skips.empty());
        EXPECT_EQ("the sun stays up all day", skips.front().why);
        // In March it runs from the sunset.
        const ScheduleMoment march = plan.At(LocalInstant(zone, "2027-03-10 12:00"));
        ASSERT_TRUE(march.nextAt);
        EXPECT_EQ("2027-03-10 17", LocalText(zone, *march.nextAt).substr(0, 13));
    }
    // A sunset after midnight comes after an end at 23:30: no run that day;
    // an entry until 02:00 runs from it.
    {
        const TimeZone zone = Zone("Atlantic/Reykjavik");
        SchedulePlan dusk(Read(std::string(PLACE_REYKJAVIK) + DUSK), zone);
        std::vector<ScheduleSkip> skips;
        const Instant from = LocalInstant(zone, "2027-06-21 00:00");
        dusk.Changes(from, from + 86399, &skips);
        ASSERT_EQ(1u, skips.size());
        EXPECT_EQ("its start (sunset) comes after its end (23:30)", skips[0].why);
        EXPECT_EQ(" and 23:30", skips[0].detail.substr(5));
        EXPECT_TRUE(Near(zone, LocalInstant(zone, "2027-06-22 " + skips[0].detail.substr(0, 5)),
                         "2027-06-22 00:04"));

        SchedulePlan night(Read(std::string(PLACE_REYKJAVIK) + NIGHT), zone);
        const ScheduleMoment moment = night.At(LocalInstant(zone, "2027-06-21 23:00"));
        EXPECT_EQ(IDLE_ENTRY, moment.entry);
        ASSERT_TRUE(moment.nextAt);
        EXPECT_EQ("2027-06-22 00:0", LocalText(zone, *moment.nextAt).substr(0, 15));
    }
    // An offset moves the start from the sun's time.
    {
        const TimeZone zone = Zone("Europe/Berlin");
        const Schedule schedule = Read(
            "[Place]\nlatitude=52.52\nlongitude=13.405\n"
            "[Entry1]\ndays=daily\nstart=sunset+00:15\nend=sunrise-00:30\nshow=a.cfg\n");
        EXPECT_TRUE(schedule.entries[0].crossesMidnight);
        SchedulePlan plan(schedule, zone);
        const ScheduleMoment moment = plan.At(LocalInstant(zone, "2027-12-21 12:00"));
        ASSERT_TRUE(moment.nextAt);
        EXPECT_TRUE(Near(zone, *moment.nextAt, "2027-12-21 16:09"));
        const ScheduleMoment night = plan.At(*moment.nextAt);
        ASSERT_TRUE(night.nextAt);
        EXPECT_TRUE(Near(zone, *night.nextAt, "2027-12-22 07:46"));
    }
}

} // namespace
