// Replacing a file must respect its write protection, also though renaming
// over it needs only a writable folder.
#include "scenario/file_bytes.h"
#include "tests/scenario/ini_test_files.h"

#include <gtest/gtest.h>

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

} // namespace
