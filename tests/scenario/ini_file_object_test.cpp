// IniFile: the path it is made with, and texts through the file's
// character set.

#include <string>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "scenario/ini_file.h"
#include "scenario/ini_file_object.h"
#include "tests/scenario/ini_test_files.h"

namespace {

// Checks how IniFile builds its path from a name and a directory, and what happens to texts
// between wxString and the bytes of the file. Writes go out as UTF-8, while a value that is not
// valid UTF-8 is read as Windows-1252, so old files stay legible and turn to UTF-8 as values are
// saved again. The tests look at the raw bytes after a write, or plant raw bytes and read them
// through IniFile.
TEST(IniFilePathTest, JoinsBareNameAndDirectoryWithOneSeparator)
{
    const struct
    {
        const char* fileName;
        const char* directory;
        const char* path;
    } cases[] = {
        {"lumidrop.ini", "/home/u/.config/lumidrop", "/home/u/.config/lumidrop/lumidrop.ini"},
        {"lumidrop.ini", "/home/u/.config/lumidrop/", "/home/u/.config/lumidrop/lumidrop.ini"},
        {"show.cfg", "/", "/show.cfg"},
        {"show.cfg", "relative/dir", "relative/dir/show.cfg"},
        // A backslash is an ordinary character of a name here.
        {"old\\show.cfg", "/data", "/data/old\\show.cfg"},
        // A name with a separator is a path already.
        {"sub/show.cfg", "/data", "sub/show.cfg"},
        {"/abs/show.cfg", "/data", "/abs/show.cfg"},
        {"/abs/show.cfg", "", "/abs/show.cfg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFile(c.fileName, c.directory).GetPath(), wxString(c.path))
            << c.fileName << " in " << c.directory;
}

TEST(IniFilePathTest, EmptyDirectoryMeansCurrentDirectory)
{
    // The working folder has no trailing slash unless it is the root, where adding one blindly
    // would expect "//show.cfg".
    wxString expected = wxGetCwd();
    if (!expected.EndsWith("/"))
        expected += '/';
    EXPECT_EQ(IniFile("show.cfg", "").GetPath(), expected + "show.cfg");
}

class IniFileTest : public ::testing::Test
{
protected:
    std::string File() const { return directory.File("lumidrop.ini"); }

    // Must stay declared before ini: members are built in this order, and ini takes its folder
    // from this one.
    TempDirectory directory;
    IniFile ini{"lumidrop.ini", wxString::FromUTF8(directory.Path())};
};

TEST_F(IniFileTest, WritesUtf8AndReadsItBack)
{
    const wxString name = wxString::FromUTF8("Caf\xC3\xA9 \xE2\x82\xAC \xE2\x9C\x93");
    ASSERT_TRUE(ini.WriteString("Session", "last", name));
    ASSERT_TRUE(ini.WriteLong("Position", "x", -2147483648L));

    EXPECT_EQ(ReadTextFile(File()),
              "[Session]\nlast=Caf\xC3\xA9 \xE2\x82\xAC \xE2\x9C\x93\n"
              "\n[Position]\nx=-2147483648\n");
    EXPECT_EQ(ini.ReadString("session", "LAST", "none"), name);
    EXPECT_EQ(ini.ReadLong("Position", "x", 0), -2147483648L);
}

TEST_F(IniFileTest, OldWindowsBytesReadAsWindows1252)
{
    WriteTextFile(File(),
                  "[Scene]\nname=Caf\xE9\ndescription=\x80 5\n"
                  "utf8=Caf\xC3\xA9\n");
    // The encoding is chosen for each value by itself: 0xE9 and 0x80 are not valid UTF-8 here and
    // fall back, while the utf8 line of the same file keeps its letter.
    EXPECT_EQ(ini.ReadString("Scene", "name", ""), wxString::FromUTF8("Caf\xC3\xA9"));
    EXPECT_EQ(ini.ReadString("Scene", "description", ""), wxString::FromUTF8("\xE2\x82\xAC 5"));
    EXPECT_EQ(ini.ReadString("Scene", "utf8", ""), wxString::FromUTF8("Caf\xC3\xA9"));
}

TEST_F(IniFileTest, RewritingOldValueStoresUtf8)
{
    WriteTextFile(File(), "[Scene]\nname=Caf\xE9\n");
    ASSERT_TRUE(ini.WriteString("Scene", "name", ini.ReadString("Scene", "name", "")));
    EXPECT_EQ(ReadTextFile(File()), "[Scene]\nname=Caf\xC3\xA9\n");
}

TEST_F(IniFileTest, MissingValuesGiveDefaults)
{
    // The literal is split because a hex escape takes every hex digit that follows: "\xA9faut"
    // would swallow the f and the a.
    const wxString fallback = wxString::FromUTF8(
        "d\xC3\xA9"
        "faut");
    EXPECT_EQ(ini.ReadString("Settings", "com", fallback), fallback);
    EXPECT_EQ(ini.ReadLong("Settings", "baud", 9600), 9600);
    WriteTextFile(File(), "[Settings]\ncom=\n");
    EXPECT_EQ(ini.ReadString("Settings", "com", fallback), wxString());
}

TEST_F(IniFileTest, ReadsAtMost511Bytes)
{
    // Values from the file are shorter than a line piece anyway; a long
    // default shows the size of the read buffer.
    const wxString longDefault(wxUniChar('d'), 600);
    EXPECT_EQ(ini.ReadString("S", "k", longDefault), longDefault.Left(511));

    WriteTextFile(File(), "[S]\nk=" + std::string(600, 'x') + "\n");
    // The 511 bytes count the whole line piece: "k=" takes 2 of them and leaves 509 for the value.
    EXPECT_EQ(ini.ReadString("S", "k", ""), wxString(wxUniChar('x'), 509));
}

TEST_F(IniFileTest, LetterCutAtTheByteLimitIsDroppedNotMisread)
{
    // "file=", 503 letters and one two-byte letter leave one byte of the
    // 511 for the first half of the last letter.
    const std::string kept = std::string(503, 'x') + "\xC3\xA9";
    WriteTextFile(File(), "[Session]\nfile=" + kept + "\xC3\xA9\n");
    EXPECT_EQ(kept, ini.ReadString("Session", "file", "").utf8_string());
}

TEST_F(IniFileTest, LoneLeadByteBeforeTheLimitIsWindows1252AndSurvivesASave)
{
    WriteTextFile(File(), "[Session]\nfile=\xC3\xA9 \xCF\n");
    const wxString read = ini.ReadString("Session", "file", "");
    // 0xCF begins a two-byte letter whose second byte is not there. The value is far below the
    // limit, so nothing was cut off, and all of it is read as Windows-1252: even the valid pair
    // 0xC3 0xA9 gives two letters.
    EXPECT_EQ("\xC3\x83\xC2\xA9 \xC3\x8F", read.utf8_string());
    ASSERT_TRUE(ini.WriteString("Session", "file", read));
    EXPECT_EQ(read, ini.ReadString("Session", "file", ""));
}

TEST(IniFileWriteTest, FailureIsReported)
{
    TempDirectory directory;
    IniFile ini("lumidrop.ini", wxString::FromUTF8(directory.Path() + "/missing"));
    EXPECT_FALSE(ini.WriteString("Settings", "com", "x"));
    EXPECT_FALSE(ini.WriteLong("Settings", "baud", 9600));
}

} // namespace
