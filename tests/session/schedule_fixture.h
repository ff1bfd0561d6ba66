#pragma once

// Schedules written to a folder of their own and read as the program reads
// them, with the time zone of each test given by name.
#include "session/schedule_plan.h"
#include "session/schedule_reader.h"
#include "support/temp_folder.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

class ScheduleTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        return folder.Write(name, text);
    }

    // The schedule of `text`, which must read without a problem.
    Schedule Read(const std::string& text)
    {
        Schedule schedule;
        ScenarioFindings findings;
        const ScheduleReadResult read =
            ReadSchedule(Write("schedule.ini", text), &schedule, &findings);
        EXPECT_TRUE(read) << text;
        for (const ScenarioFinding& finding : findings)
            ADD_FAILURE() << finding.line << ": [" << finding.section << "] " << finding.key << ": "
                          << finding.what;
        return schedule;
    }

    static TimeZone Zone(const char* name)
    {
        const std::optional<TimeZone> zone = TimeZone::Named(name);
        EXPECT_TRUE(zone) << name;
        return zone ? *zone : TimeZone::Utc();
    }

    TempFolder folder;
    const std::string& dir = folder.path;
};

// "2027-03-28 03:00" in the zone.
inline Instant LocalInstant(const TimeZone& zone, const std::string& text)
{
    CivilDate date;
    EXPECT_TRUE(ParseDate(text.substr(0, 10), &date)) << text;
    const int hour = std::stoi(text.substr(11, 2));
    const int minute = std::stoi(text.substr(14, 2));
    return zone.Resolve(date, hour * 3600 + minute * 60);
}

// An instant as the zone's clock shows it: "2027-03-28 03:00 CEST".
inline std::string LocalText(const TimeZone& zone, Instant instant)
{
    const LocalTime local = zone.Local(instant);
    char text[64];
    std::snprintf(text, sizeof text, "%s %02d:%02d %s", DateText(local.date).c_str(),
                  local.secondOfDay / 3600, local.secondOfDay / 60 % 60,
                  local.abbreviation.c_str());
    return text;
}
