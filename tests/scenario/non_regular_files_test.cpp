// Names that lead to FIFOs, devices and folders instead of regular files:
// reading one must neither block nor read for ever, and it is refused as
// not a regular file. Each read runs in a child process with a time limit,
// so that a read that blocks fails its test instead of hanging the suite.
#include "scenario/file_bytes.h"
#include "scenario/ini_file.h"
#include "scenario/recovery_store.h"
#include "scenario/scenario_reader.h"
#include "tests/scenario/ini_test_files.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SpecialFilesTest : public ::testing::Test
{
protected:
    std::string Fifo(const std::string& name)
    {
        const std::string path = directory.File(name);
        EXPECT_EQ(0, mkfifo(path.c_str(), 0600)) << path;
        return path;
    }
    std::string LinkTo(const std::string& target, const std::string& name)
    {
        const std::string path = directory.File(name);
        EXPECT_EQ(0, symlink(target.c_str(), path.c_str())) << path;
        return path;
    }

    TempDirectory directory;
};

TEST_F(SpecialFilesTest, ReadingRefusesWhatIsNotARegularFileWithoutBlocking)
{
    WriteTextFile(directory.File("real.cfg"), "[Scene1]\n");
    mkdir(directory.File("folder").c_str(), 0700);
    struct Case
    {
        const char* what;
        std::string path;
        FileReadResult expected;
    };
    const Case cases[] = {
        {"FIFO", Fifo("fifo.cfg"), FileReadResult::NotRegular},
        {"link to a FIFO", LinkTo(directory.File("fifo.cfg"), "fifo-link.cfg"),
         FileReadResult::NotRegular},
        {"link to /dev/zero", LinkTo("/dev/zero", "zero.cfg"), FileReadResult::NotRegular},
        {"folder", directory.File("folder"), FileReadResult::ReadFailed},
        {"link to a regular file", LinkTo(directory.File("real.cfg"), "real-link.cfg"),
         FileReadResult::Read},
        {"missing file", directory.File("missing.cfg"), FileReadResult::CannotOpen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChildOutcome::Passed, RunInChild([&] {
                      std::string bytes;
                      return ReadFileBytes(c.path, &bytes) == c.expected;
                  }))
            << c.what;
    }
}

TEST_F(SpecialFilesTest, AShowFileThatIsAFifoIsNotARegularFile)
{
    const std::string path = Fifo("show.cfg");
    EXPECT_EQ(ChildOutcome::Passed, RunInChild([&] {
                  Scenario scenario;
                  return ReadScenarioFile(path, scenario).outcome == ScenarioRead::NotRegularFile &&
                         JudgeScenarioFile(path).outcome == ScenarioRead::NotRegularFile;
              }));
}

TEST_F(SpecialFilesTest, SettingsThatAreAFifoOrADeviceAreTakenAsMissing)
{
    for (const std::string& path : {Fifo("lumidrop.ini"), LinkTo("/dev/zero", "zero.ini")}) {
        EXPECT_EQ(ChildOutcome::Passed, RunInChild([&] {
                      char value[64];
                      IniGetString("Main", "file", "default", value, sizeof value, path.c_str());
                      // Nothing is written over or through it either.
                      return std::string(value) == "default" &&
                             IniPutString("Main", "file", "x", path.c_str()) == 0;
                  }))
            << path;
    }
    struct stat status;
    ASSERT_EQ(0, lstat(directory.File("lumidrop.ini").c_str(), &status));
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(0, lstat(directory.File("zero.ini").c_str(), &status));
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST_F(SpecialFilesTest, ARecoveryRecordThatIsAFifoIsPassedOver)
{
    const std::string folder = directory.File("state");
    {
        // A window that is gone left its copy.
        RecoveryStore gone(folder);
        ASSERT_TRUE(gone.Write("", Scenario(), 5));
    }
    ASSERT_EQ(0, mkfifo((folder + "/stray.info").c_str(), 0600));
    RecoveryStore store(folder);
    EXPECT_EQ(ChildOutcome::Passed, RunInChild([&] { return store.Offered().size() == 1; }));
}

} // namespace
