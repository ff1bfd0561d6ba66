// A schedule driving a show session, with the clock set by the test: the
// entry of now at the first turn, each change once, a command from
// elsewhere holding until the next change, the state for the remote
// controls, and a show that cannot be run.
#include "session/schedule_driver.h"
#include "session/schedule_fixture.h"
#include "session/session_fixture.h"

namespace {

class RecordingTeller : public ScheduleTeller
{
public:
    void ScheduleChanged(const std::string& line) override { changes.push_back(line); }
    void ScheduleShowFailed(const std::string& what) override { failures.push_back(what); }
    void ScheduleReadAgain(const ScheduleReadResult&, const ScenarioFindings&, bool taken) override
    {
        readings.push_back(taken);
    }
    std::vector<std::string> changes;
    std::vector<std::string> failures;
    std::vector<bool> readings;
};

class ScheduleDriverTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Write("window.cfg",
              "[Scene1]\nname=Open\nrange1=1:4; 180; 0\n"
              "[Scene2]\nname=Sale\nrange1=1:4; 30; 0\n");
        Write("christmas.cfg", "[Scene1]\nname=Star\nrange1=1:4; 35; 0\n");
    }

    void TearDown() override
    {
        driver.reset();
        SessionTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        return folder.Write(name, text);
    }

    void Drive(const std::string& schedule)
    {
        driver = std::make_unique<ScheduleDriver>(session, teller, zone, [this] { return now; });
        ScenarioFindings findings;
        ASSERT_TRUE(driver->Load(Write("schedule.ini", schedule), &findings));
    }

    // Turns the driver at a local time of Berlin.
    void At(const std::string& time)
    {
        now = LocalInstant(zone, time);
        driver->Follow();
    }

    std::string ShowName() const { return session.State().title.ToStdString(); }

    TempFolder folder;
    TimeZone zone = *TimeZone::Named("Europe/Berlin");
    Instant now = 0;
    RecordingTeller teller;
    std::unique_ptr<ScheduleDriver> driver;
};

const char* const SHOP =
    "[Entry1]\ndays=daily\nstart=18:00\nend=23:00\nshow=window.cfg\nscene=2\n"
    "[Entry2]\ndays=2027-12-24\nstart=19:00\nend=20:00\nshow=christmas.cfg\n"
    "[Idle]\noff=1\n";

TEST_F(ScheduleDriverTest, ChangesAreMadeOnceAndACommandHoldsUntilTheNext)
{
    Drive(SHOP);
    // A start in the middle of an entry runs it at once, from its scene.
    At("2027-12-23 20:00");
    EXPECT_EQ(std::vector<std::string>{"Entry1 is on now: window.cfg from scene 2"},
              teller.changes);
    SessionState state = session.State();
    EXPECT_EQ("window.cfg", ShowName());
    EXPECT_TRUE(state.running);
    EXPECT_EQ(1, state.active);
    EXPECT_EQ("Entry1", state.schedule.current);
    EXPECT_EQ("Idle", state.schedule.next);
    EXPECT_EQ(LocalInstant(zone, "2027-12-23 23:00"), state.schedule.nextAt);
    EXPECT_FALSE(TakeScenes().empty());

    // A command from elsewhere holds: the driver does not take it back.
    ASSERT_TRUE(session.Apply(RunCommand::GoTo(0)).Done());
    At("2027-12-23 20:30");
    At("2027-12-23 22:59");
    EXPECT_EQ(0, session.State().active);
    EXPECT_EQ(1u, teller.changes.size());

    // off=1: the run stops and nothing more is sent.
    At("2027-12-23 23:00");
    EXPECT_FALSE(session.State().running);
    EXPECT_FALSE(driver->WantsRun());
    EXPECT_EQ("Entry1 ends: idle, nothing is sent, the boards keep what they show",
              teller.changes.back());
    EXPECT_EQ("Idle", session.State().schedule.current);
    TakeScenes();
    At("2027-12-24 17:59");
    EXPECT_EQ("", TakeScenes());

    // The later entry wins, and the earlier one comes back after it.
    At("2027-12-24 18:00");
    At("2027-12-24 19:00");
    EXPECT_EQ("Entry2 starts over Entry1: christmas.cfg from scene 1", teller.changes.back());
    EXPECT_EQ("christmas.cfg", ShowName());
    EXPECT_EQ(0, session.State().active);
    At("2027-12-24 20:00");
    EXPECT_EQ("Entry2 ends: Entry1 again, window.cfg from scene 2", teller.changes.back());
    EXPECT_EQ("window.cfg", ShowName());
    EXPECT_EQ(1, session.State().active);
    EXPECT_EQ(5u, teller.changes.size());
    EXPECT_TRUE(driver->WantsRun());

    driver.reset();
    EXPECT_TRUE(session.State().schedule.file.empty());
}

TEST_F(ScheduleDriverTest, AShowThatCannotRunLeavesWhatRunsAndIsTriedAgain)
{
    Drive(
        "[Entry1]\ndays=daily\nstart=18:00\nend=23:00\nshow=window.cfg\n"
        "[Entry2]\ndays=daily\nstart=19:00\nend=20:00\nshow=gone.cfg\n");
    At("2027-12-23 18:30");
    At("2027-12-23 19:00");
    At("2027-12-23 19:00");
    ASSERT_EQ(1u, teller.failures.size());
    EXPECT_EQ(
        "Entry2: gone.cfg cannot be read: No such file or directory; tried again in a "
        "minute",
        teller.failures[0]);
    EXPECT_EQ("window.cfg", ShowName());
    EXPECT_TRUE(session.State().running);

    // There a minute later: it runs, and the failure is said once only.
    Write("gone.cfg", "[Scene1]\nname=Back\nrange1=1:4; 1; 0\n");
    At("2027-12-23 19:00");
    EXPECT_EQ("window.cfg", ShowName());
    At("2027-12-23 19:01");
    EXPECT_EQ("gone.cfg", ShowName());
    EXPECT_EQ(1u, teller.failures.size());
}

} // namespace
