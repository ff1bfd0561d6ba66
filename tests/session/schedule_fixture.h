#pragma once

// Schedules written to a folder of their own and read as the program reads
// them, with the time zone of each test given by name.
#include "session/schedule_plan.h"
#include "session/schedule_reader.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

class ScheduleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumidrop-schedule-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir = pattern;
    }

    void TearDown() override
    {
        const std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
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

    std::string dir;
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
