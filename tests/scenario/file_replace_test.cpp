// Replacing a file must respect its write protection, also though renaming
// over it needs only a writable folder.
#include "scenario/file_bytes.h"
#include "tests/scenario/ini_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `attempt` in a child process as an ordinary user (root may write
// anything) and returns its exit status.
template <typename Attempt> int AsOrdinaryUser(Attempt attempt)
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        _exit(attempt() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

TEST(FileReplaceTest, WriteProtectedFileIsNotReplaced)
{
    TempDirectory directory;
    chmod(directory.Path().c_str(), 0777);
    const std::string path = directory.File("show.cfg");
    WriteTextFile(path, "old show\n");
    chmod(path.c_str(), 0444);

    // 0: refused with the system's reason.
    EXPECT_EQ(0, AsOrdinaryUser([&] {
                  std::string error;
                  return !ReplaceFileWithBytes(path, "new show\n", &error) &&
                         error == "Permission denied";
              }));
    EXPECT_EQ("old show\n", ReadTextFile(path));
}

std::vector<std::string> Entries(const std::string& directory)
{
    std::vector<std::string> names;
    if (DIR* listing = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(listing);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A save that stops for good in the middle of writing its temporary file:
// the file size limit raises SIGXFSZ, and the child stops itself there.
void StopInTheMiddleOfASave(const std::string& path)
{
    std::signal(SIGXFSZ, [](int) { raise(SIGSTOP); });
    const rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    ReplaceFileWithBytes(path, std::string(64 * 1024, 'x'));
    _exit(0);
}

TEST(FileReplaceTest, TemporaryFilesOfKilledSavesAreRemovedByTheNextSave)
{
    TempDirectory directory;
    const std::string path = directory.File("show.cfg");
    WriteTextFile(path, "old show\n");

    const pid_t saver = fork();
    if (saver == 0)
        StopInTheMiddleOfASave(path);
    int status = 0;
    ASSERT_EQ(saver, waitpid(saver, &status, WUNTRACED));
    ASSERT_TRUE(WIFSTOPPED(status));
    std::vector<std::string> entries = Entries(directory.Path());
    ASSERT_EQ(2u, entries.size());
    const std::string beingWritten = entries[0];
    ASSERT_EQ(0u, beingWritten.rfind(".show.cfg.", 0)) << beingWritten;

    // The save holds its temporary file locked.
    const int probe = open(directory.File(beingWritten).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_NE(0, flock(probe, LOCK_EX | LOCK_NB));
    close(probe);

    // Left by a save that was killed, and names that are not such files.
    WriteTextFile(directory.File(".show.cfg.Ab12Cd"), "left over");
    const std::vector<std::string> others = {".other.cfg.Ab12Cd", ".show.cfg.Ab12C",
                                             ".show.cfg.Ab12Cde", "show.cfg.Ab12Cd"};
    for (const std::string& name : others)
        WriteTextFile(directory.File(name), "not ours to remove");
    ASSERT_EQ(0, symlink("show.cfg", directory.File(".show.cfg.Lnk123").c_str()));
    ASSERT_EQ(0, mkdir(directory.File(".show.cfg.Dir123").c_str(), 0755));
    std::vector<std::string> kept = others;
    kept.insert(kept.end(), {".show.cfg.Dir123", ".show.cfg.Lnk123", "show.cfg"});
    std::sort(kept.begin(), kept.end());

    // The save that is still writing keeps its file.
    EXPECT_TRUE(ReplaceFileWithBytes(path, "new show\n"));
    std::vector<std::string> expected = kept;
    expected.push_back(beingWritten);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Entries(directory.Path()));

    kill(saver, SIGKILL);
    waitpid(saver, &status, 0);
    EXPECT_TRUE(ReplaceFileWithBytes(path, "newer show\n"));
    EXPECT_EQ(kept, Entries(directory.Path()));
    EXPECT_EQ("newer show\n", ReadTextFile(path));
}

} // namespace
