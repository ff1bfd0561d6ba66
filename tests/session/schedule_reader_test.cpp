// schedule.ini read through the INI library: the entries and their forms of
// days and times, and every problem with its line.
#include "session/schedule_fixture.h"

namespace {

// Feeds schedule texts to the reader and checks what comes back: the parsed entries, and the
// findings with the line each one points at. The fixture's Read and Write take the text, and
// Listed flattens the findings into one string, one line per finding, so that a comparison covers
// wording, line numbers and order together. The last test takes a parsed schedule a step further,
// to AddScheduleWorldFindings, which holds it against the show files on disk and the sun over a
// span of days.
std::string Listed(const ScenarioFindings& findings)
{
    std::string text;
    for (const ScenarioFinding& finding : findings) {
        text += std::to_string(finding.line) + ": ";
        // As lumidrop-cli schedule check prints them.
        if (!finding.section.empty())
            text += "[" + finding.section + "]" + (finding.key.empty() ? "" : " ");
        // The key's colon also closes a section without a key: "[Entry01]: ", "[Entry1] days: ",
        // or "color: " for a key outside any section. A finding with neither has just its line
        // number in front.
        if (!finding.section.empty() || !finding.key.empty())
            text += finding.key + ": ";
        text += finding.what + "\n";
    }
    return text;
}

TEST_F(ScheduleTest, EntriesInTheirOrderWithTheirDaysTimesAndShows)
{
    // Entry2 stands before Entry1 in the text, and Entry10 comes last, so neither file order nor
    // plain text order (1, 10, 2) gives the expected 1, 2, 10.
    Schedule schedule = Read(
        "; A shop window\n"
        "[Place]\nlatitude = 52.52\nlongitude=13.405\n"
        "[Entry2]\ndays=2027-12-24, 2027-12-31\nstart=17:00\nend=24:00\nshow=/srv/xmas.cfg\n"
        "[Entry1]\ndays = Mon-Fri, sat\nstart=sunset-00:30\nend=23:00\nshow=shop.cfg\nscene=3\n"
        "[Entry10]\ndays=Daily\nstart=22:00\nend=sunrise\nshow=\"night.cfg\"\n"
        "[Idle]\nshow=sub/dark.cfg\nscene=2\n");
    // An assertion, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(3u, schedule.entries.size());
    EXPECT_EQ("Entry1", schedule.entries[0].name);
    EXPECT_EQ("Entry2", schedule.entries[1].name);
    EXPECT_EQ("Entry10", schedule.entries[2].name);
    const ScheduleEntry& shop = schedule.entries[0];
    // The line of the section's heading, counted from 1 with the leading comment line included.
    EXPECT_EQ(10u, shop.line);
    // Index 0 is Monday: "Mon-Fri, sat" sets 0 to 5 and leaves 6, Sunday, clear. The lower-case
    // "sat" counts too.
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(day < 6, shop.days.weekdays[day]) << day;
    EXPECT_EQ(ScheduleTime::Base::SUNSET, shop.start.base);
    // Minutes are a signed offset when the base is the sun, so "sunset-00:30" gives -30.
    EXPECT_EQ(-30, shop.start.minutes);
    EXPECT_FALSE(shop.crossesMidnight);
    // A relative show path is joined to the schedule's folder, while the absolute /srv/xmas.cfg
    // below stays as written.
    EXPECT_EQ(dir + "/shop.cfg", shop.showPath);
    EXPECT_EQ(3, shop.scene);
    const ScheduleEntry& christmas = schedule.entries[1];
    EXPECT_EQ(2u, christmas.days.dates.size());
    // 24:00 is kept as 1440 and not folded to 0, so the end still lies after the 17:00 start of
    // the same day.
    EXPECT_EQ(24 * 60, christmas.end.minutes);
    EXPECT_EQ("/srv/xmas.cfg", christmas.showPath);
    // Entry2 has no scene key, which means scene 1.
    EXPECT_EQ(1, christmas.scene);
    EXPECT_TRUE(schedule.entries[2].crossesMidnight);
    // The quotes around the value in the file are not part of the path.
    EXPECT_EQ(dir + "/night.cfg", schedule.entries[2].showPath);
    EXPECT_FALSE(schedule.idle.off);
    EXPECT_EQ(dir + "/sub/dark.cfg", schedule.idle.showPath);
    EXPECT_EQ(2, schedule.idle.scene);
    ASSERT_TRUE(schedule.place);
    EXPECT_DOUBLE_EQ(13.405, schedule.place->longitude);
}

// One schedule text, the exact listing expected for it, and whether it can still be run. Findings
// alone don't decide that: the last case has five and stays usable.
struct ProblemCase
{
    const char* schedule;
    const char* problems;
    bool usable;
};

TEST_F(ScheduleTest, EveryProblemWithItsLine)
{
    const ProblemCase cases[] = {
        {"", "1: no [Entry1] or [Idle]: the schedule runs nothing\n", false},
        {"[Entry1]\ndays=Mon-Fry\nstart=25:00\nend=sunset+1\nshow=\nscene=0\n",
         "1: [Entry1] show: missing: give the show's file (a path from the schedule's folder)\n"
         "2: [Entry1] days: 'Mon-Fry' names no days: write Mon to Sun, a range such as Mon-Fri, "
         "daily, or a date such as 2027-12-24\n"
         "3: [Entry1] start: '25:00' is no time: give one such as 18:30, or sunset or sunrise, "
         "maybe with an offset (sunset+00:15)\n"
         "4: [Entry1] end: 'sunset+1' is no time: an offset is written as in sunset+00:15 or "
         "sunset-00:30\n"
         "6: [Entry1] scene: '0' is no scene: give its number, from 1\n",
         false},
        {"[Entry1]\nstart=18:00\nend=18:00\nshow=a.cfg\n",
         "1: [Entry1] days: missing: write Mon-Fri, Sat,Sun, daily, or a date such as 2027-12-24\n",
         false},
        {"[Entry1]\ndays=2027-02-29\nstart=18:00\nend=18:00\nshow=a.cfg\n",
         "2: [Entry1] days: '2027-02-29' names no days: write Mon to Sun, a range such as "
         "Mon-Fri, daily, or a date such as 2027-12-24\n",
         false},
        {"[Entry1]\ndays=daily\nstart=18:00\nend=18:00\nshow=a.cfg\n",
         "4: [Entry1] end: the entry ends where it starts (18:00)\n", false},
        {"[Entry1]\ndays=daily\nstart=sunset\nend=23:00\nshow=a.cfg\n",
         "1: [Entry1]: uses the sun, which needs [Place] with latitude and longitude\n", false},
        {"[Place]\nlatitude=91\n[Entry1]\ndays=daily\nstart=sunset-13:00\nend=23:00\nshow=a\n",
         "1: [Place] longitude: missing: the sun times need it (degrees, east positive)\n"
         "2: [Place] latitude: '91' is no latitude: give degrees from -90 to 90 as a decimal "
         "number (52.52)\n"
         "5: [Entry1] start: 'sunset-13:00': an offset from the sun is at most 12:00\n",
         false},
        // Problems that leave the schedule usable.
        {"color=1\n[Entry1]\ndays=daily\nstart=18:00\nend=19:00\nshow=a.cfg\ncolour=red\n"
         "[Entry01]\n[entry1]\n[Idle]\noff=1\nshow=b.cfg\n",
         "1: color: outside any section: it is not read\n"
         "7: [Entry1] colour: unknown key: it is not read\n"
         "8: [Entry01]: unknown section: it is not read (entries are [Entry1], [Entry2], ...)\n"
         "9: [entry1]: a second section of this name is never read\n"
         "12: [Idle] show: not used: off=1 leaves the boards as they are\n",
         true},
    };
    for (const ProblemCase& c : cases) {
        // Made anew for each case, so that nothing from the case before can turn up in this one.
        Schedule schedule;
        ScenarioFindings findings;
        const ScheduleReadResult read =
            ReadSchedule(Write("schedule.ini", c.schedule), &schedule, &findings);
        EXPECT_EQ(c.problems, Listed(findings)) << c.schedule;
        EXPECT_EQ(c.usable, read.usable) << c.schedule;
    }

    Schedule schedule;
    // The findings pointer may be null. A file that can't be opened is told through the outcome
    // and the system's reason, and the result then converts to false.
    const ScheduleReadResult missing = ReadSchedule(dir + "/none.ini", &schedule, nullptr);
    EXPECT_EQ(ScheduleRead::UNREADABLE, missing.outcome);
    EXPECT_EQ("No such file or directory", missing.reason);
    EXPECT_FALSE(missing);
}

TEST_F(ScheduleTest, ShowsThatCannotBeRunAndDaysTheSunLeavesOut)
{
    // two.cfg has scenes 1 and 2, so Entry2's scene 3 is one too many. not.cfg can be read but has
    // no scene, and gone.cfg is never written, which gives three different problems with a show.
    Write("two.cfg", "[Scene1]\nname=A\n[Scene2]\nname=B\n");
    Write("not.cfg", "nothing here\n");
    // Latitude 69.65 lies north of the Arctic Circle, so some days of the year have no sunset at
    // all.
    const Schedule schedule = Read(
        "[Place]\nlatitude=69.65\nlongitude=18.96\n"
        "[Entry1]\ndays=daily\nstart=sunset\nend=23:30\nshow=two.cfg\nscene=2\n"
        "[Entry2]\ndays=Sat\nstart=10:00\nend=11:00\nshow=two.cfg\nscene=3\n"
        "[Entry3]\ndays=Sun\nstart=10:00\nend=11:00\nshow=gone.cfg\n"
        "[Idle]\nshow=not.cfg\n");
    const TimeZone zone = Zone("Europe/Oslo");
    ScenarioFindings findings;
    // 2027 has 365 days, so a span of that length from 1 January takes in both the polar night and
    // midsummer.
    AddScheduleWorldFindings(schedule, LocalInstant(zone, "2027-01-01 12:00"), 365, zone,
                             &findings);
    // Searched for pieces instead of compared whole, as the exact dates hang on computed sun
    // times. The first piece stops at "2027-01-1" to leave the last digit of the day open.
    const std::string listed = Listed(findings);
    // Polar night in winter, polar summer around midsummer, and the days in
    // between whose sunset comes after 23:30.
    EXPECT_NE(std::string::npos,
              listed.find("4: [Entry1]: does not run from 2027-01-01 to 2027-01-1"))
        << listed;
    EXPECT_NE(std::string::npos, listed.find(": the sun stays down all day\n")) << listed;
    EXPECT_NE(std::string::npos, listed.find(": the sun stays up all day\n")) << listed;
    EXPECT_NE(std::string::npos, listed.find(": its start (sunset) comes after its end (23:30)\n"))
        << listed;
    EXPECT_NE(std::string::npos, listed.find("10: [Entry2] scene: there is no scene 3: two.cfg "
                                             "has scenes 1 to 2\n"))
        << listed;
    EXPECT_NE(std::string::npos, listed.find("16: [Entry3] show: gone.cfg cannot be read: No such "
                                             "file or directory\n"))
        << listed;
    EXPECT_NE(std::string::npos, listed.find("[Idle] show: not.cfg holds no scenario\n")) << listed;
}

} // namespace
