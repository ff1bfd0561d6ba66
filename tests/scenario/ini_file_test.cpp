// Writing values: the layout of a rewrite, the write that changes nothing,
// creating a file, and writes that fail without harming the file.

#include <climits>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "scenario/file_lock.h"
#include "scenario/ini_file.h"
#include "tests/scenario/ini_test_files.h"

namespace {

// Checks the INI writer through its results: the writer tests work in a temporary directory of
// their own, call IniPutString or IniPutLong, and compare the return value (1 when the file holds
// the value, 0 when the write was refused or failed) and the bytes left on disk. A rewrite goes
// through a temporary file named by TempFileName and is guarded by a lock, so many tests also look
// for a leftover temporary name. OtherWriter, FileSizeLimit and SetImmutable bring about lock
// conflicts, short writes and failed renames; each changes state that must be undone before its
// test ends.
bool Exists(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a link counts as present even when its target is gone.
    return ::lstat(path.c_str(), &info) == 0;
}

// LONG_MIN is the hard case: its magnitude does not fit in a long, so negating it to print the
// digits would overflow. The last two texts need a 64-bit long.
TEST(LongToTextTest, GivesDecimalText)
{
    const struct
    {
        long value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {120, "120"},
        {2147483647L, "2147483647"},
        {-2147483648L, "-2147483648"},
        {LONG_MAX, "9223372036854775807"},
        {LONG_MIN, "-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongToText(c.value), c.text) << c.value;
}

// Only the last character changes, so the temporary file lies in the same directory, where a
// rename can put it in place in one step. A name that already ends in '~' would map to itself and
// gets a second one instead.
TEST(TempFileNameTest, ReplacesLastCharacter)
{
    EXPECT_EQ(TempFileName("lumidrop.ini"), "lumidrop.in~");
    EXPECT_EQ(TempFileName("/home/u/show.cfg"), "/home/u/show.cf~");
    // Never the file itself.
    EXPECT_EQ(TempFileName("/home/u/backup~"), "/home/u/backup~~");
}

// One row of the table: the text of a file before and after a single IniPutString call. The texts
// are std::string because some of them hold a NUL or are built at run time.
struct RewriteCase
{
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
};

// 603 bytes with the line feed, so it does not fit in one piece. The strings here must stay above
// REWRITE_CASES: the table copies them, and dynamic initialisation within a file runs in order of
// definition.
const std::string LONG_LINE = "n=" + std::string(600, 'x') + "\n";
// 516 bytes: the 511-byte piece ends after the x's, so "k=old" is read as a
// line of its own.
const std::string INDENTED_LONG_LINE = "  a=" + std::string(507, 'x') + "k=old\n";
// Built by count: a std::string made from a C string literal stops at the first NUL and would be
// empty here.
const std::string NUL = std::string(1, '\0');

// The rules behind the expected texts: blank lines go, and one blank line is put before a section
// line unless it comes first. A key added to a section that another follows goes directly after
// its last line. At the end of the file a line feed is written before the addition, which gives a
// blank line after "x=1\n" but merely ends an unfinished "x=1". A 600-byte value is cut so that
// "k=", 507 bytes and the line feed make 510, less than one piece.
const RewriteCase REWRITE_CASES[] = {
    {"NewKeyAtEndOfFirstSection", INI_EXAMPLE_FILE, "Main", "new", "v",
     "[Main]\n"
     "Key = some value\n"
     "a:b=c\n"
     "speed: 9\n"
     ";hidden=1\n"
     "#hidden2=1\n"
     "empty=\n"
     "new=v\n"
     "\n"
     "[ Spaced ]\n"
     "x=1\n"
     "\n"
     "[Main]\n"
     "second=2\n"},
    {"ReplacedKeyTakesCallersKey", INI_EXAMPLE_FILE, "main", "KEY", "other",
     "[Main]\n"
     "KEY=other\n"
     "a:b=c\n"
     "speed: 9\n"
     ";hidden=1\n"
     "#hidden2=1\n"
     "empty=\n"
     "\n"
     "[ Spaced ]\n"
     "x=1\n"
     "\n"
     "[Main]\n"
     "second=2\n"},
    {"NewSectionAppended", INI_EXAMPLE_FILE, "Other", "k", "1",
     "[Main]\n"
     "Key = some value\n"
     "a:b=c\n"
     "speed: 9\n"
     ";hidden=1\n"
     "#hidden2=1\n"
     "empty=\n"
     "\n"
     "[ Spaced ]\n"
     "x=1\n"
     "\n"
     "[Main]\n"
     "second=2\n"
     "\n"
     "[Other]\n"
     "k=1\n"},
    {"ColonKeyReplaced", "[A]\nspeed: 9\nx=1\n", "A", "speed", "10", "[A]\nspeed=10\nx=1\n"},
    {"KeyAppendedToLastSection", "[A]\nx=1\n", "A", "y", "2", "[A]\nx=1\n\ny=2\n"},
    {"KeyCompletesUnfinishedLastLine", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
    {"BlankLinesDroppedLeadingBlanksRemoved", "\n\n   [A]\r\n\n  x=1\r\n\t\n[B]\n", "B", "z", "3",
     "[A]\r\nx=1\r\n\n[B]\n\nz=3\n"},
    {"CommentWithKeyNameKept", "[A]\n;k=1\nk=2\n", "A", "k", "3", "[A]\n;k=1\nk=3\n"},
    {"OnlyFirstSectionOfANameChanges", "[A]\nk=1\n[a]\nk=2\n", "A", "k", "9",
     "[A]\nk=9\n\n[a]\nk=2\n"},
    {"SecondSectionKeyAddedToFirst", "[A]\nx=1\n[A]\nk=2\n", "A", "k", "9",
     "[A]\nx=1\nk=9\n\n[A]\nk=2\n"},
    {"BracketLineEndsSection", "[A]\nx=1\n[broken\ny=2\n", "A", "k", "1",
     "[A]\nx=1\nk=1\n\n[broken\ny=2\n"},
    {"HeaderTextAfterBracketKept", "[A] ; note\nk=1\n", "A", "k", "2", "[A] ; note\nk=2\n"},
    {"EmptyExistingFile", "", "A", "k", "1", "\n[A]\nk=1\n"},
    {"LongLineKeptWhole", "[A]\n" + LONG_LINE, "A", "k", "1", "[A]\n" + LONG_LINE + "\nk=1\n"},
    {"NulKeptAndLineEndsWhereItEnded", "[Settings]\ncom=/dev/ttyS0" + NUL + "x\nbaud=1\n",
     "Settings", "tip", "1", "[Settings]\ncom=/dev/ttyS0" + NUL + "x\nbaud=1\n\ntip=1\n"},
    {"LineStartingWithNulKept", "[A]\n  " + NUL + "junk\nk=1\n", "A", "k", "2",
     "[A]\n" + NUL + "junk\nk=2\n"},
    {"LongIndentedLineKeepsItsPieces", "[A]\n" + INDENTED_LONG_LINE, "A", "k", "new",
     "[A]\n  a=" + std::string(507, 'x') + "k=new\n"},
    {"ContinuedLineThatReadsAsHeader", "[A]\n" + std::string(511, 'c') + "[B]\nk=1\n", "A", "k",
     "2", "[A]\n" + std::string(511, 'c') + "k=2\n\n[B]\nk=1\n"},
    {"KeyLineCut", "[A]\n", "A", "k", std::string(600, 'v'),
     "[A]\n\nk=" + std::string(507, 'v') + "\n"},
};

// gtest builds a new fixture for each row of the table, so each case starts in an empty directory.
class IniRewriteTest : public ::testing::TestWithParam<RewriteCase>
{
protected:
    TempDirectory directory;
};

TEST_P(IniRewriteTest, WritesExactLayout)
{
    const RewriteCase& c = GetParam();
    const std::string file = directory.File("test.ini");
    WriteTextFile(file, c.before);

    EXPECT_EQ(IniPutString(c.section, c.key, c.value.c_str(), file.c_str()), 1);
    EXPECT_EQ(ReadTextFile(file), c.after);
    EXPECT_FALSE(Exists(TempFileName(file)));

    char buffer[512];
    // Reading back shows that the reader finds the key in the new layout. In
    // LongIndentedLineKeepsItsPieces this is why the two leading blanks stay: without them "k=new"
    // would begin after 509 bytes, inside the first 511-byte piece, and no longer be read as a
    // line.
    IniGetString(c.section, c.key, "<missing>", buffer, sizeof buffer, file.c_str());
    // Only KeyLineCut is shortened by this; substr returns a value of fewer than 507 bytes whole.
    EXPECT_EQ(std::string(buffer), c.value.substr(0, 507));
}

INSTANTIATE_TEST_SUITE_P(Cases, IniRewriteTest, ::testing::ValuesIn(REWRITE_CASES),
                         [](const ::testing::TestParamInfo<RewriteCase>& info) {
                             // gtest takes only letters, digits and underscores in a test name and
                             // needs the names to differ, so the name of a new row must keep to
                             // that.
                             return std::string(info.param.name);
                         });

class IniWriteTest : public ::testing::Test
{
protected:
    // Only forms the path. A test that needs the file to exist writes it first.
    std::string File() const { return directory.File("test.ini"); }

    TempDirectory directory;
};

// The writer has to compare as the reader reads: names in any case, either separator, and the
// value without its surrounding blanks and quotes. So k = "quoted" already holds quoted, and the
// file is not even tidied: the blank line and the indentation of the last case stay.
TEST_F(IniWriteTest, SameValueLeavesFileUntouched)
{
    const struct
    {
        std::string text;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {INI_EXAMPLE_FILE, "MAIN", "key", "some value"},
        {INI_EXAMPLE_FILE, "Main", "empty", ""},
        {INI_EXAMPLE_FILE, "Main", "speed", "9"},
        {"\n  [A]\r\n k = \"quoted\" \r\n", "A", "k", "quoted"},
    };
    for (const auto& c : cases) {
        const std::string file = File();
        WriteTextFile(file, c.text);
        // Both times are set far in the past, so that a write, which would bring the current time,
        // shows in st_mtim.
        const struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), past, 0), 0);
        struct stat before;
        ASSERT_EQ(::stat(file.c_str(), &before), 0);

        EXPECT_EQ(IniPutString(c.section, c.key, c.value, file.c_str()), 1);
        EXPECT_EQ(ReadTextFile(file), c.text);
        struct stat after;
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mtim.tv_sec, 978307200);
        // The inode tells a file left alone from a new one renamed into its place.
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// Section and key names match in any case, but values are compared exactly: "some value" and "Some
// value" differ, so the file is written.
TEST_F(IniWriteTest, ValueDifferingInCaseRewrites)
{
    WriteTextFile(File(), INI_EXAMPLE_FILE);
    const struct timespec past[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, File().c_str(), past, 0), 0);

    EXPECT_EQ(IniPutString("Main", "Key", "Some value", File().c_str()), 1);
    struct stat after;
    ASSERT_EQ(::stat(File().c_str(), &after), 0);
    EXPECT_NE(after.st_mtim.tv_sec, 978307200);
    EXPECT_NE(ReadTextFile(File()).find("Key=Some value\n"), std::string::npos);
}

// A new file starts with the header itself. An existing empty file differs: there a line feed
// comes first, as in the EmptyExistingFile case.
TEST_F(IniWriteTest, MissingFileIsCreatedWithHeaderAndKey)
{
    EXPECT_EQ(IniPutString("Settings", "com", "/dev/ttyUSB0", File().c_str()), 1);
    EXPECT_EQ(ReadTextFile(File()), "[Settings]\ncom=/dev/ttyUSB0\n");
}

// Both lines are cut to 510 bytes with their line feed: '[' + 507 + ']' + 1, and 508 + '=' + 1.
// The '=' is kept at the cost of the value, so "v" is lost.
TEST_F(IniWriteTest, WrittenLinesStayWithinOnePiece)
{
    const std::string longName(600, 's');
    const std::string longKey(600, 'k');
    EXPECT_EQ(IniPutString(longName.c_str(), longKey.c_str(), "v", File().c_str()), 1);
    EXPECT_EQ(ReadTextFile(File()),
              "[" + longName.substr(0, 507) + "]\n" + longKey.substr(0, 508) + "=\n");

    // Each written line reads back as one line.
    char buffer[512];
    EXPECT_EQ(IniGetString(longName.substr(0, 507).c_str(), longKey.substr(0, 508).c_str(),
                           "<missing>", buffer, sizeof buffer, File().c_str()),
              0);
    // An empty buffer shows that the key was found, since a missing key would have put <missing>
    // there.
    EXPECT_STREQ(buffer, "");
}

// The second call adds y at the end of the file, hence the blank line before it. The reader has to
// accept LONG_MIN just as it was written.
TEST_F(IniWriteTest, LongValuesRoundTrip)
{
    EXPECT_EQ(IniPutLong("Position", "x", -2147483648L, File().c_str()), 1);
    EXPECT_EQ(IniPutLong("Position", "y", LONG_MIN, File().c_str()), 1);
    EXPECT_EQ(ReadTextFile(File()), "[Position]\nx=-2147483648\n\ny=-9223372036854775808\n");
    EXPECT_EQ(IniGetLong("Position", "x", 0, File().c_str()), -2147483648L);
    EXPECT_EQ(IniGetLong("Position", "y", 0, File().c_str()), LONG_MIN);
}

TEST_F(IniWriteTest, PermissionsOfTheFileAreKept)
{
    WriteTextFile(File(), INI_EXAMPLE_FILE);
    // chmod sets the exact mode whatever the umask is. The new key then forces a rewrite, and the
    // file that takes the old one's place has to be given this mode.
    ASSERT_EQ(::chmod(File().c_str(), 0640), 0);

    ASSERT_EQ(IniPutString("Main", "new", "1", File().c_str()), 1);
    struct stat info;
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A null section, key or path each gives 0, and the refusal must not leave an empty file behind.
TEST_F(IniWriteTest, RefusesMissingArguments)
{
    EXPECT_EQ(IniPutString("Main", nullptr, "v", File().c_str()), 0);
    EXPECT_EQ(IniPutString(nullptr, "k", "v", File().c_str()), 0);
    EXPECT_EQ(IniPutString("Main", "k", "v", nullptr), 0);
    EXPECT_FALSE(Exists(File()));
}

// The break is refused in section, key and value alike, and a carriage return counts as well as a
// line feed. Written out, the section "Sess]\n[ion" would give two header lines, [Sess] and [ion].
TEST_F(IniWriteTest, RefusesLineBreaksThatWouldWriteLinesOfTheirOwn)
{
    // A path with a line feed in it, say, would otherwise become keys and
    // sections of the settings file.
    const struct
    {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Session", "file", "/shows/a\n[Settings]\ncom=/dev/evil"},
        {"Session", "file", "/shows/a\rcom=x"},
        {"Session", "fi\nle", "v"},
        {"Sess]\n[ion", "file", "v"},
    };
    const std::string text = "[Session]\nfile=/shows/old.cfg\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteTextFile(File(), text);
        EXPECT_EQ(IniPutString(c.section, c.key, c.value, File().c_str()), 0);
        EXPECT_EQ(text, ReadTextFile(File()));
    }
    ::unlink(File().c_str());
    // With no file there, the same refusal has to come before the file is created.
    EXPECT_EQ(IniPutString("Session", "file", "a\nb", File().c_str()), 0);
    EXPECT_FALSE(Exists(File()));
}

// The writer creates a missing file but not the directories that lead to it.
TEST_F(IniWriteTest, CreateInMissingDirectoryFails)
{
    const std::string file = directory.File("no/such/dir/test.ini");
    EXPECT_EQ(IniPutString("Main", "k", "v", file.c_str()), 0);
    EXPECT_FALSE(Exists(file));
}

TEST_F(IniWriteTest, UnreadableFileIsNotReplaced)
{
    // A directory opens for reading but gives no text; rewriting from
    // what was read would replace it with a file of one key.
    const std::string path = directory.File("folder.ini");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(IniPutString("Main", "k", "v", path.c_str()), 0);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_FALSE(Exists(TempFileName(path)));
}

// A directory under the temporary name can be neither unlinked nor opened for writing, not even by
// root, so the failure does not depend on who runs the test.
TEST_F(IniWriteTest, TemporaryFileThatCannotBeCreatedLeavesFile)
{
    WriteTextFile(File(), INI_EXAMPLE_FILE);
    const std::string temp = TempFileName(File());
    ASSERT_EQ(::mkdir(temp.c_str(), 0755), 0);

    EXPECT_EQ(IniPutString("Main", "Key", "changed", File().c_str()), 0);
    EXPECT_EQ(ReadTextFile(File()), INI_EXAMPLE_FILE);
    struct stat info;
    ASSERT_EQ(::stat(temp.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A leftover under the temporary name must neither block later writes nor find its way into the
// result.
TEST_F(IniWriteTest, StaleTemporaryFileIsReplaced)
{
    WriteTextFile(File(), INI_EXAMPLE_FILE);
    WriteTextFile(TempFileName(File()), "left over from a crash\n");

    EXPECT_EQ(IniPutString("Main", "Key", "changed", File().c_str()), 1);
    EXPECT_NE(ReadTextFile(File()).find("Key=changed\n"), std::string::npos);
    EXPECT_FALSE(Exists(TempFileName(File())));
}

// Writing through the link would overwrite victim.txt, and renaming the link into place would turn
// the settings file into a link. The lstat at the end looks at the name itself to rule out the
// second.
TEST_F(IniWriteTest, TemporaryNameLinkIsNotFollowed)
{
    WriteTextFile(File(), INI_EXAMPLE_FILE);
    const std::string victim = directory.File("victim.txt");
    WriteTextFile(victim, "precious\n");
    ASSERT_EQ(::symlink(victim.c_str(), TempFileName(File()).c_str()), 0);

    EXPECT_EQ(IniPutString("Main", "Key", "changed", File().c_str()), 1);
    EXPECT_EQ(ReadTextFile(victim), "precious\n");
    EXPECT_NE(ReadTextFile(File()).find("Key=changed\n"), std::string::npos);
    struct stat info;
    ASSERT_EQ(::lstat(File().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST_F(IniWriteTest, ALinkToTheFileStaysALinkAndItsTargetIsRewritten)
{
    ::mkdir(directory.File("dotfiles").c_str(), 0700);
    const std::string target = directory.File("dotfiles/test.ini");
    WriteTextFile(target, "[Main]\nKey=old\n");
    // A relative target is resolved from the directory that holds the link, so the working
    // directory does not matter. A rename onto the link's own name would replace the link and
    // leave the old text in the target.
    ASSERT_EQ(::symlink("dotfiles/test.ini", File().c_str()), 0);

    EXPECT_EQ(IniPutString("Main", "Key", "new", File().c_str()), 1);
    struct stat info;
    ASSERT_EQ(::lstat(File().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadTextFile(target), "[Main]\nKey=new\n");
    // The temporary file was made beside the target and is gone.
    EXPECT_FALSE(Exists(TempFileName(File())));
    EXPECT_FALSE(Exists(TempFileName(target)));
}

// Another process's rewrite, played by this test: it holds the lock of
// the file on a descriptor of its own.
class OtherWriter
{
public:
    // An flock lock belongs to the open file description, so this descriptor conflicts with one
    // that the writer opens in the same process. LOCK_NB turns a lock already held into a test
    // failure instead of a hang.
    explicit OtherWriter(const std::string& file)
        : fd(::open(LockFileName(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
    }
    ~OtherWriter() { Finish(); }
    // Closing the descriptor releases the lock. fd becomes -1, so the destructor does nothing
    // after an explicit call.
    void Finish()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

private:
    int fd;
};

TEST_F(IniWriteTest, ARewriteWaitsForTheLockOfAnotherProcessFromItsReadOn)
{
    WriteTextFile(File(), "[Main]\nKey=old\n");
    OtherWriter other(File());
    // The other process finishes its rewrite while this one waits: this
    // one reads the file only after it holds the lock, so both values stay.
    std::vector<int> waits;
    // The hook stands in for the real delay. On the third pause the other side writes its text
    // while it still holds the lock, and only then lets go, so the next attempt succeeds.
    const LockPause previous = SetLockPause([&](int milliseconds) {
        waits.push_back(milliseconds);
        if (waits.size() == 3) {
            WriteTextFile(File(), "[Main]\nKey=old\nOther=theirs\n");
            other.Finish();
        }
    });
    const int result = IniPutString("Main", "Key", "new", File().c_str());
    // The hook refers to local variables, so it must be put back before they go out of scope.
    SetLockPause(previous);

    EXPECT_EQ(1, result);
    EXPECT_EQ(3u, waits.size());
    EXPECT_EQ("[Main]\nKey=new\nOther=theirs\n", ReadTextFile(File()));
}

// The lock is never released here, so the pauses asked for have to add up to exactly LOCK_WAIT_MS
// before the writer gives up. The hook only sums them, and no real time passes.
TEST_F(IniWriteTest, ALockHeldPastTheWaitLeavesTheFileAsItIs)
{
    WriteTextFile(File(), "[Main]\nKey=old\n");
    OtherWriter other(File());
    int waited = 0;
    const LockPause previous = SetLockPause([&](int milliseconds) { waited += milliseconds; });
    const int result = IniPutString("Main", "Key", "new", File().c_str());
    SetLockPause(previous);

    EXPECT_EQ(0, result);
    EXPECT_EQ(FileLock::LOCK_WAIT_MS, waited);
    EXPECT_EQ("[Main]\nKey=old\n", ReadTextFile(File()));
    EXPECT_FALSE(Exists(TempFileName(File())));
}

// Limits the size of files this process may write, so that writes fail
// part way as on a full disk (this binds root as well).
class FileSizeLimit
{
public:
    // By default SIGXFSZ ends the process; once it is ignored, the write fails with an error
    // instead. Only the soft limit is lowered, so it can be raised again without privileges. The
    // limit holds for the whole process, including test output sent to a file, so keep the
    // object's scope short.
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit limit = old;
        limit.rlim_cur = bytes;
        applied = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is lifted before the old signal handling returns, so that no write meets the limit
    // with the signal active.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Applied() const { return applied; }

private:
    struct rlimit old;
    void (*oldHandler)(int);
    bool applied = false;
};

// The new text runs past the limit early: "[Main]\n" and "Key=changed\n" take 19 bytes, and the
// next line crosses 20. The old file is written before the limit applies, and the checks follow
// once it is lifted.
TEST_F(IniWriteTest, FailedTemporaryWriteLeavesFile)
{
    WriteTextFile(File(), INI_EXAMPLE_FILE);
    {
        FileSizeLimit limit(20);
        ASSERT_TRUE(limit.Applied());
        EXPECT_EQ(IniPutString("Main", "Key", "changed", File().c_str()), 0);
    }
    EXPECT_EQ(ReadTextFile(File()), INI_EXAMPLE_FILE);
    EXPECT_FALSE(Exists(TempFileName(File())));
}

// The header line alone needs 11 bytes, so only a part of it fits. That part must be removed
// again, or a broken header would stay behind as the settings file.
TEST_F(IniWriteTest, FailedCreateLeavesNoFile)
{
    {
        FileSizeLimit limit(5);
        ASSERT_TRUE(limit.Applied());
        EXPECT_EQ(IniPutString("Settings", "com", "/dev/ttyUSB0", File().c_str()), 0);
    }
    EXPECT_FALSE(Exists(File()));
}

// Sets or clears the immutable attribute; false where the file system or
// the process's privileges do not allow it.
bool SetImmutable(const std::string& path, bool immutable)
{
    // Reading access is enough for the flag calls, and clearing depends on that: an immutable file
    // cannot be opened for writing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first, so that the file's other attributes keep their values.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST_F(IniWriteTest, FailedRenameLeavesFileAndReportsFailure)
{
    WriteTextFile(File(), INI_EXAMPLE_FILE);
    // An immutable file can be read but not replaced, even by root.
    if (!SetImmutable(File(), true))
        GTEST_SKIP() << "the immutable attribute is not available here";

    // The directory itself stays writable, so the temporary file can be made and the failure comes
    // when it should replace the file. The result is kept and the attribute cleared before the
    // checks, because TempDirectory could not delete an immutable file.
    const int result = IniPutString("Main", "Key", "changed", File().c_str());
    SetImmutable(File(), false);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadTextFile(File()), INI_EXAMPLE_FILE);
    EXPECT_FALSE(Exists(TempFileName(File())));
}

} // namespace
