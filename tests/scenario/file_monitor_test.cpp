// The check for a change of the scenario's file by another program.
#include "scenario/file_monitor.h"
#include "scenario/file_time.h"
#include "tests/scenario/ini_test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class FileMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = directory.File("show.cfg");
        WriteTextFile(path, "[Scene1]\n");
        SetTime(1000, 0);
    }

    // Gives the file a modification time, as another program's write would.
    void SetTime(time_t seconds, long nanoseconds)
    {
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
    }

    wxString File() const { return wxString::FromUTF8(path); }

    TempDirectory directory;
    std::string path;
    FileMonitor monitor;
};

TEST_F(FileMonitorTest, NothingWatchedReportsNothing)
{
    SetTime(2000, 0);
    EXPECT_FALSE(monitor.Changed());
    EXPECT_EQ(-1, monitor.KnownTime());
}

TEST_F(FileMonitorTest, OwnWriteIsNoChange)
{
    monitor.Watch(File());
    EXPECT_EQ(1000LL * 1000000000, monitor.KnownTime());
    EXPECT_FALSE(monitor.Changed());
    // Our own save writes the file and watches it again.
    WriteTextFile(path, "[Scene1]\nname=Saved\n");
    SetTime(1001, 0);
    monitor.Watch(File());
    EXPECT_FALSE(monitor.Changed());
}

TEST_F(FileMonitorTest, ChangeWithinTheSameSecondIsReportedOnce)
{
    monitor.Watch(File());
    SetTime(1000, 1);
    EXPECT_TRUE(monitor.Changed());
    // Asked once: neither the same version nor a later one is reported
    // until the file is watched again.
    EXPECT_FALSE(monitor.Changed());
    SetTime(1000, 2);
    EXPECT_FALSE(monitor.Changed());
    EXPECT_EQ(-1, monitor.KnownTime());

    monitor.Watch(File());
    EXPECT_FALSE(monitor.Changed());
    SetTime(1000, 3);
    EXPECT_TRUE(monitor.Changed());
}

TEST_F(FileMonitorTest, RefusedVersionIsReportedOnceAndALaterChangeAgain)
{
    monitor.Watch(File());
    SetTime(1005, 0);
    ASSERT_TRUE(monitor.Changed());
    monitor.Refuse();
    EXPECT_EQ(1005LL * 1000000000, monitor.KnownTime());
    EXPECT_FALSE(monitor.Changed());
    SetTime(1006, 0);
    EXPECT_TRUE(monitor.Changed());
}

TEST_F(FileMonitorTest, ChangeDuringTheReadIsNoticed)
{
    // The time taken before the read is the one remembered.
    const int64_t before = FileModificationTime(File());
    SetTime(1000, 500);
    monitor.Watch(File(), before);
    EXPECT_TRUE(monitor.Changed());
}

TEST_F(FileMonitorTest, MissingFileIsNoChange)
{
    monitor.Watch(File());
    ASSERT_EQ(0, std::remove(path.c_str()));
    EXPECT_FALSE(monitor.Changed());
    // A file that appears again under the name is another version.
    WriteTextFile(path, "[Scene1]\n");
    SetTime(1010, 0);
    EXPECT_TRUE(monitor.Changed());

    FileMonitor missing;
    missing.Watch(wxString::FromUTF8(directory.File("missing.cfg")));
    EXPECT_EQ(-1, missing.KnownTime());
    EXPECT_FALSE(missing.Changed());
}

} // namespace

TEST_F(FileMonitorTest, ASettledChangeIsOneWhoseSizeAndTimeHeldStillForTheWholeTime)
{
    monitor.Watch(File());
    EXPECT_FALSE(monitor.ChangedAndSettled(0, 1000));
    // Truncated by a copy that has not written yet.
    WriteTextFile(path, "");
    SetTime(1001, 0);
    EXPECT_FALSE(monitor.ChangedAndSettled(1000, 1000));
    // Written within the same time stamp: the size tells.
    WriteTextFile(path, "[Scene1]\nname=New\n");
    SetTime(1001, 0);
    EXPECT_FALSE(monitor.ChangedAndSettled(2000, 1000));
    EXPECT_TRUE(monitor.ChangedAndSettled(3000, 1000));
    EXPECT_EQ(-1, monitor.KnownTime());
    EXPECT_FALSE(monitor.ChangedAndSettled(4000, 1000));
}

TEST_F(FileMonitorTest, AChangeSeenAgainTooSoonIsNotSettledYet)
{
    monitor.Watch(File());
    WriteTextFile(path, "[Scene1]\nname=New\n");
    SetTime(1001, 0);
    EXPECT_FALSE(monitor.ChangedAndSettled(100, 1000));
    // The same at every look, but not yet for a whole second.
    for (long long now = 200; now < 1100; now += 100)
        EXPECT_FALSE(monitor.ChangedAndSettled(now, 1000)) << now;
    EXPECT_TRUE(monitor.ChangedAndSettled(1100, 1000));
}

TEST_F(FileMonitorTest, AChangeToTheSameBytesIsToldApart)
{
    WriteTextFile(path, "[Scene1]\nname=Kept\n");
    monitor.Watch(File());
    // Touched: a new time, the same bytes.
    SetTime(1002, 0);
    ASSERT_TRUE(monitor.Changed());
    EXPECT_TRUE(monitor.ChangedToTheSameBytes());
    monitor.Refuse();
    EXPECT_FALSE(monitor.Changed());
    // Written with other bytes.
    WriteTextFile(path, "[Scene1]\nname=Other\n");
    SetTime(1003, 0);
    ASSERT_TRUE(monitor.Changed());
    EXPECT_FALSE(monitor.ChangedToTheSameBytes());
    // Watched from a read whose bytes are not known: every change counts.
    monitor.Watch(File(), FileModificationTime(File()));
    SetTime(1004, 0);
    ASSERT_TRUE(monitor.Changed());
    EXPECT_FALSE(monitor.ChangedToTheSameBytes());
}
