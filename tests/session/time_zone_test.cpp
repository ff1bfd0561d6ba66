// Time zones read from the TZ database and from POSIX rules, against the C
// library's own reading of the same zones, and the local times the clocks
// skip or pass twice.
#include "session/time_zone.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// TZ set for the scope and put back after it.
class ScopedTz
{
public:
    // A null value removes TZ for the scope. The old value is copied into a string first, because
    // setenv may overwrite or free the text that getenv points to.
    explicit ScopedTz(const char* value)
    {
        if (const char* old = std::getenv("TZ"))
            saved = old;
        if (value)
            setenv("TZ", value, 1);
        else
            unsetenv("TZ");
        // The C library keeps its own reading of TZ, and localtime_r need not look at the variable
        // again, so it is told here and once more in the destructor.
        tzset();
    }
    ~ScopedTz()
    {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all. That differs from a TZ set to an empty text, and the
    // destructor must restore the one it found.
    std::optional<std::string> saved;
};

// Resolve takes the time as seconds since local midnight: 2:30 is 2 * 3600 + 30 * 60 = 9000.
Instant At(const TimeZone& zone, int year, int month, int day, int hour, int minute)
{
    return zone.Resolve({year, month, day}, hour * 3600 + minute * 60);
}

// Cut to the minute, so two instants within the same minute give the same text.
std::string Utc(Instant instant)
{
    const std::time_t t = static_cast<std::time_t>(instant);
    std::tm utc = {};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return text;
}

TEST(TimeZoneTest, OffsetsAgreeWithTheCLibraryFrom1980To2060)
{
    // Past 2037 the zone files' rules take over from their tables.
    for (const char* name : {"Europe/Berlin", "America/New_York", "Australia/Sydney",
                             "Asia/Kolkata", "America/St_Johns", "Pacific/Chatham", "Europe/Dublin",
                             "America/Santiago", "Asia/Tokyo", "Africa/Casablanca"}) {
        const std::optional<TimeZone> zone = TimeZone::Named(name);
        ASSERT_TRUE(zone) << name;
        ScopedTz tz(name);
        int wrong = 0;
        // Runs from the start of 1980 to the start of 2060, UTC. The step of 40834 seconds does
        // not divide a day, so the samples wander through the hours. A zone is given up after
        // three differences, to keep a broken one from flooding the output.
        for (Instant instant = 315532800; instant < 2840140800 && wrong < 3;
             instant += 11 * 3600 + 1234) {
            const std::time_t t = static_cast<std::time_t>(instant);
            std::tm local = {};
            localtime_r(&t, &local);
            const LocalTime ours = zone->Local(instant);
            // tm_isdst is negative when the C library does not know, so only a positive value
            // counts as summer time.
            if (ours.offset != local.tm_gmtoff || ours.date.day != local.tm_mday ||
                ours.dst != (local.tm_isdst > 0)) {
                ++wrong;
                ADD_FAILURE() << name << " at " << Utc(instant) << " UTC: offset " << ours.offset
                              << ", the C library's " << local.tm_gmtoff;
            }
        }
    }
}

TEST(TimeZoneTest, ARuleGivesTheSameTimesAsTheZoneItCameFrom)
{
    // POSIX counts offsets west of Greenwich, so CET-1 is one hour east. M3.5.0 is the last Sunday
    // in March, at 02:00 as no time is given, and M10.5.0/3 the last Sunday in October at 03:00.
    const std::optional<TimeZone> rule = TimeZone::FromRule("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::optional<TimeZone> named = TimeZone::Named("Europe/Berlin");
    ASSERT_TRUE(rule && named);
    // From 2021 to 2050, so the zone's table and the rule that follows it are both compared. It
    // stops at the first difference.
    for (Instant instant = 1609459200; instant < 2524608000; instant += 3 * 3600 + 17)
        ASSERT_EQ(named->OffsetAt(instant), rule->OffsetAt(instant)) << Utc(instant);
    EXPECT_EQ("CEST", rule->Local(At(*rule, 2027, 7, 1, 12, 0)).abbreviation);

    // The southern half: summer across the new year.
    const std::optional<TimeZone> sydney = TimeZone::FromRule("AEST-10AEDT,M10.1.0,M4.1.0/3");
    ASSERT_TRUE(sydney);
    // The start month, October, comes after the end month, April, so January must count as summer:
    // 11 hours, against 10 in July.
    EXPECT_EQ(11 * 3600, sydney->OffsetAt(At(*sydney, 2028, 1, 1, 0, 0)));
    EXPECT_EQ(10 * 3600, sydney->OffsetAt(At(*sydney, 2027, 7, 1, 0, 0)));
    // Julian days, and a zone without summer time.
    const std::optional<TimeZone> julian = TimeZone::FromRule("XST3XDT,J60/1,J300");
    ASSERT_TRUE(julian);
    // J60 is 1 March in every year, because this form does not count 29 February. In the leap year
    // 2028, noon on 29 February is therefore still standard time, -3 hours, and 2 March is summer
    // time, an hour ahead by default.
    EXPECT_EQ(-2 * 3600, julian->OffsetAt(At(*julian, 2028, 3, 2, 12, 0)));
    EXPECT_EQ(-3 * 3600, julian->OffsetAt(At(*julian, 2028, 2, 29, 12, 0)));
    const std::optional<TimeZone> fixed = TimeZone::FromRule("<+0530>-5:30");
    ASSERT_TRUE(fixed);
    EXPECT_EQ(5 * 3600 + 1800, fixed->OffsetAt(0));

    // Among these are a name shorter than three letters, a missing offset, a start of summer time
    // without its end, a month 13 and a time that is no number. FromRule must refuse the whole
    // text and not use the part it could read.
    for (const char* wrong : {"", "C", "CET", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0",
                              "CET-1CEST,M3.5.0,M10.5.0/x", "<ab>1"})
        EXPECT_FALSE(TimeZone::FromRule(wrong)) << wrong;
}

struct LocalCase
{
    const char* zone;
    int year, month, day, hour, minute;
    // The instant, as UTC.
    const char* utc;
};

TEST(TimeZoneTest, SkippedTimesGiveTheFirstValidOneAndRepeatedTimesTheFirst)
{
    // In spring 02:00, 02:30 and 03:00 in Berlin all give 01:00 UTC, the moment the clocks jump.
    // In autumn 02:30 is taken at +2 hours and gives 00:30 UTC, while 03:00 is back at +1 and
    // gives 02:00. Santiago skips midnight itself, so its day starts at 01:00 local time, 04:00
    // UTC.
    const LocalCase cases[] = {
        // Spring: 02:00 to 02:59 do not exist.
        {"Europe/Berlin", 2027, 3, 28, 1, 59, "2027-03-28 00:59"},
        {"Europe/Berlin", 2027, 3, 28, 2, 0, "2027-03-28 01:00"},
        {"Europe/Berlin", 2027, 3, 28, 2, 30, "2027-03-28 01:00"},
        {"Europe/Berlin", 2027, 3, 28, 3, 0, "2027-03-28 01:00"},
        {"Europe/Berlin", 2027, 3, 28, 3, 1, "2027-03-28 01:01"},
        // Autumn: 02:00 to 02:59 come twice; the first is summer time.
        {"Europe/Berlin", 2027, 10, 31, 2, 30, "2027-10-31 00:30"},
        {"Europe/Berlin", 2027, 10, 31, 3, 0, "2027-10-31 02:00"},
        {"America/New_York", 2027, 3, 14, 2, 30, "2027-03-14 07:00"},
        {"America/New_York", 2027, 3, 14, 3, 0, "2027-03-14 07:00"},
        {"America/New_York", 2027, 11, 7, 1, 30, "2027-11-07 05:30"},
        {"America/New_York", 2027, 11, 7, 2, 30, "2027-11-07 07:30"},
        // A zone whose day begins with the skipped hour.
        {"America/Santiago", 2027, 9, 5, 0, 0, "2027-09-05 04:00"},
        // Past the tables of the zone files.
        {"Europe/Berlin", 2047, 3, 31, 2, 30, "2047-03-31 01:00"},
        {"Europe/Berlin", 2047, 10, 27, 2, 30, "2047-10-27 00:30"},
    };
    for (const LocalCase& c : cases) {
        const std::optional<TimeZone> zone = TimeZone::Named(c.zone);
        ASSERT_TRUE(zone) << c.zone;
        EXPECT_EQ(c.utc, Utc(At(*zone, c.year, c.month, c.day, c.hour, c.minute)))
            << c.zone << " " << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":"
            << c.minute;
    }
}

TEST(TimeZoneTest, TheSystemZoneHonoursTz)
{
    {
        ScopedTz tz("America/New_York");
        const TimeZone zone = TimeZone::System();
        EXPECT_EQ("America/New_York", zone.Name());
        EXPECT_EQ(-5 * 3600, zone.OffsetAt(At(zone, 2027, 1, 15, 12, 0)));
    }
    {
        // The leading colon is not part of the zone's name and has to be passed over.
        ScopedTz tz(":Asia/Tokyo");
        EXPECT_EQ(9 * 3600, TimeZone::System().OffsetAt(0));
    }
    {
        ScopedTz tz("EST5EDT,M3.2.0,M11.1.0");
        // 1814400000 is 1 July 2027, 00:00 UTC, so the rule's summer time applies and the offset
        // is -4 and not -5 hours.
        EXPECT_EQ(-4 * 3600, TimeZone::System().OffsetAt(1814400000));
    }
    {
        ScopedTz tz("");
        EXPECT_EQ(0, TimeZone::System().OffsetAt(1814400000));
    }
    {
        // An unknown zone does not fail: the offset falls back to 0, and the text, when the caller
        // passes one, names the zone.
        ScopedTz tz("Nowhere/Atlantis");
        std::string problem;
        EXPECT_EQ(0, TimeZone::System(&problem).OffsetAt(1814400000));
        EXPECT_NE(std::string::npos, problem.find("Nowhere/Atlantis")) << problem;
    }
    // The data begins with the right magic but ends before a full header, so no zone may come of
    // it.
    EXPECT_FALSE(TimeZone::FromTzif("TZif2 but nothing else", "broken"));
}

TEST(TimeZoneTest, TransitionsAreListedOnceEachInOrder)
{
    const std::optional<TimeZone> zone = TimeZone::Named("Europe/Berlin");
    ASSERT_TRUE(zone);
    // Two a year, also where the rule goes on after the table.
    for (int year : {2027, 2036, 2037, 2038, 2050}) {
        const std::vector<ZoneTransition> found =
            zone->Transitions(At(*zone, year, 1, 1, 0, 0), At(*zone, year, 12, 31, 23, 0));
        // A transition listed by both the table and the rule would make three, and one lost
        // between them would leave one. The check is a hard one because both entries are indexed
        // below.
        ASSERT_EQ(2u, found.size()) << year;
        EXPECT_EQ(3600, found[0].offsetBefore);
        EXPECT_EQ(7200, found[0].offsetAfter);
        EXPECT_EQ(7200, found[1].offsetBefore);
        EXPECT_LT(found[0].at, found[1].at);
    }
}

} // namespace
