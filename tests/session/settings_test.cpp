// The persisted settings: defaults, parsing and what is written at close.
#include "session/settings.h"

#include "scenario/ini_file_object.h"
#include "session/program_directories.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/filename.h>

namespace {

// Checks how settings travel between a Settings object and lumidrop.ini, in a temporary directory
// made anew for each test. A test either writes the file as text and reads it through
// ReadSettings, or has WriteSettings produce it and then looks at the raw bytes, the values read
// back, or both. Writes sit in a block of their own, so that the IniFile is gone before the file
// is looked at. The frame size travels beside the Settings object, as a return value when reading
// and an argument when writing. Two tests use the same directory to check the lookup of the
// documentation and user data folders.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the six X's in
        // place.
        char pattern[] = "/tmp/lumidrop-settings-XXXXXX";
        directory = mkdtemp(pattern);
        // Only the name is set here. The file doesn't exist until a test writes it, which the
        // tests of the defaults rely on.
        path = directory + "/lumidrop.ini";
    }
    // Recursive, since tests leave the settings file and whole folder trees behind.
    void TearDown() override { wxFileName::Rmdir(directory, wxPATH_RMDIR_RECURSIVE); }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a following Read. Binary mode keeps the bytes as given.
    void WriteFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string ReadFile()
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    FrameSize Read(Settings& settings)
    {
        // An IniFile of its own for each call, so that no object used for writing is reused for
        // reading.
        IniFile ini("lumidrop.ini", directory);
        return ReadSettings(ini, settings);
    }

    std::string directory;
    std::string path;
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults)
{
    Settings settings;
    // Set away from their defaults first: finding true and 0 afterwards shows that ReadSettings
    // assigns the defaults itself instead of leaving the fields alone.
    settings.autorun = false;
    settings.tip = 7;
    const FrameSize size = Read(settings);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((FrameSize{480, 320}), size);
    EXPECT_EQ("", settings.com.utf8_string());
    EXPECT_EQ(0, settings.baud);
    EXPECT_TRUE(settings.autorun);
    EXPECT_EQ(0, settings.tip);
    EXPECT_EQ("", settings.file.utf8_string());
    EXPECT_EQ("", settings.activedir.utf8_string());
    EXPECT_EQ("", settings.copydir.utf8_string());
}

TEST_F(SettingsTest, FrameSizeIsTwoLeadingNumbers)
{
    // An empty value gives the default size, but a value without numbers gives 0 by 0, and a
    // missing second number gives a height of 0. In "640x 480" the first number ends at the x and
    // the second is taken from after the blank.
    const struct
    {
        const char* text;
        FrameSize size;
    } cases[] = {{"800 600", {800, 600}},
                 {"800", {800, 0}},
                 {"", {480, 320}},
                 {"wide high", {0, 0}},
                 {"640x 480", {640, 480}},
                 // The value arrives without its surrounding blanks.
                 {" 700 500", {700, 500}}};
    for (const auto& entry : cases) {
        WriteFile(std::string("[Position]\nframe=") + entry.text + "\n");
        Settings settings;
        EXPECT_EQ(entry.size, Read(settings)) << entry.text;
    }
}

TEST_F(SettingsTest, AutorunIsOnForAnyNonZeroNumberAndWhenEmpty)
{
    // An empty value keeps the default, which is on. Text such as "yes" has no leading number and
    // counts as 0, so it switches autorun off, while -1 is not zero and leaves it on.
    const struct
    {
        const char* text;
        bool on;
    } cases[] = {{"1", true}, {"0", false}, {"2", true}, {"", true}, {"yes", false}, {"-1", true}};
    for (const auto& entry : cases) {
        WriteFile(std::string("[Settings]\nautorun=") + entry.text + "\n");
        Settings settings;
        Read(settings);
        EXPECT_EQ(entry.on, settings.autorun) << entry.text;
    }
}

TEST_F(SettingsTest, EveryKeyIsReadFromItsSection)
{
    // Each value differs from its default, and the two directories differ from each other, so a
    // key looked up in the wrong section or stored in the wrong field would show.
    WriteFile(
        "[Settings]\ncom=/dev/ttyUSB0\nbaud=1\nautorun=0\ntip=-1\n"
        "[Session]\nactivedir=/home/a\ncopydir=/home/b\nfile=/home/a/show.cfg\n"
        "[Position]\nframe=640 400\n");
    Settings settings;
    EXPECT_EQ((FrameSize{640, 400}), Read(settings));
    EXPECT_EQ("/dev/ttyUSB0", settings.com.utf8_string());
    EXPECT_EQ(1, settings.baud);
    EXPECT_FALSE(settings.autorun);
    EXPECT_EQ(-1, settings.tip);
    EXPECT_EQ("/home/a", settings.activedir.utf8_string());
    EXPECT_EQ("/home/b", settings.copydir.utf8_string());
    EXPECT_EQ("/home/a/show.cfg", settings.file.utf8_string());
}

TEST_F(SettingsTest, WritingCreatesAllEightKeysThatReadBack)
{
    Settings written;
    written.com = "Lumidrop USB (1)";
    written.baud = 1;
    written.autorun = false;
    written.tip = 4;
    written.activedir = "/shows";
    written.copydir = "/backups";
    // C3 A9 is the UTF-8 form of an accented e. FromUTF8 decodes it whatever the locale is, and
    // the file is expected to hold the same bytes again.
    written.file = wxString::FromUTF8("/shows/gala \xC3\xA9t\xC3\xA9.cfg");
    {
        IniFile ini("lumidrop.ini", directory);
        WriteSettings(ini, written, FrameSize{800, 600});
    }
    // The exact text fixes the order of sections and keys, the blank line between sections, and
    // autorun written as 0. There is no preview line, because previewKept was not set.
    EXPECT_EQ(
        "[Settings]\ncom=Lumidrop USB (1)\nbaud=1\nautorun=0\ntip=4\n"
        "\n[Session]\nactivedir=/shows\ncopydir=/backups\nfile=/shows/gala "
        "\xC3\xA9t\xC3\xA9.cfg\n\n[Position]\nframe=800 600\n",
        ReadFile());

    // A fresh object, so that the values compared below can only come from the file or the
    // defaults.
    Settings read;
    EXPECT_EQ((FrameSize{800, 600}), Read(read));
    EXPECT_EQ(written.com, read.com);
    EXPECT_EQ(written.baud, read.baud);
    EXPECT_EQ(written.autorun, read.autorun);
    EXPECT_EQ(written.tip, read.tip);
    EXPECT_EQ(written.activedir, read.activedir);
    EXPECT_EQ(written.copydir, read.copydir);
    EXPECT_EQ(written.file.utf8_string(), read.file.utf8_string());
}

TEST_F(SettingsTest, PreviewIsWrittenOnlyOnceKept)
{
    // previewKept alone decides whether the key is written, and preview only gives its value. A
    // preview of true that isn't kept is therefore lost on the way.
    const struct
    {
        bool preview;
        bool kept;
        const char* settings; // the [Settings] section written
    } cases[] = {
        {false, false, "com=\nbaud=0\nautorun=1\ntip=0\n"},
        {true, false, "com=\nbaud=0\nautorun=1\ntip=0\n"},
        {true, true, "com=\nbaud=0\nautorun=1\ntip=0\npreview=1\n"},
        {false, true, "com=\nbaud=0\nautorun=1\ntip=0\npreview=0\n"},
    };
    for (const auto& entry : cases) {
        // Each case starts without a file, so that a preview line written by the case before can't
        // be found in this one.
        std::remove(path.c_str());
        Settings written;
        written.preview = entry.preview;
        written.previewKept = entry.kept;
        {
            IniFile ini("lumidrop.ini", directory);
            WriteSettings(ini, written, FrameSize{480, 320});
        }
        // The comparison below cuts the text at the first blank line. The + 1 keeps the newline
        // that ends the last key and drops the sections after it.
        const std::string text = ReadFile();
        EXPECT_EQ(std::string("[Settings]\n") + entry.settings,
                  text.substr(0, text.find("\n\n") + 1))
            << entry.preview << entry.kept;
        Settings read;
        Read(read);
        // Both flags must have been set for true to come back. Without the key, preview reads as
        // false.
        EXPECT_EQ(entry.kept && entry.preview, read.preview);
        EXPECT_EQ(entry.kept, read.previewKept);
    }
}

TEST_F(SettingsTest, PreviewIsShownForAnyNonZeroNumber)
{
    // "preview=" with nothing after it is treated like a missing key: off and not kept.
    // "preview=0" is off as well but counts as kept, so a later write would put the line back.
    const struct
    {
        const char* line;
        bool preview;
        bool kept;
    } cases[] = {{"preview=1\n", true, true},
                 {"preview=0\n", false, true},
                 {"preview=7\n", true, true},
                 {"preview=\n", false, false},
                 {"", false, false}};
    for (const auto& entry : cases) {
        WriteFile(std::string("[Settings]\n") + entry.line);
        Settings settings;
        Read(settings);
        EXPECT_EQ(entry.preview, settings.preview) << entry.line;
        EXPECT_EQ(entry.kept, settings.previewKept) << entry.line;
    }
}

TEST_F(SettingsTest, LongStringSettingsComeBackCut)
{
    Settings written;
    // With "file=" in front this makes a line of 605 bytes, 96 more than fit. The letters are
    // plain ASCII, so the length checked below counts bytes as well as characters.
    written.file = wxString('a', 600);
    {
        IniFile ini("lumidrop.ini", directory);
        WriteSettings(ini, written, FrameSize{480, 320});
    }
    Settings read;
    Read(read);
    // A written key line holds at most 509 bytes: "file=" and 504 of the value.
    EXPECT_EQ(504u, read.file.length());
}

TEST_F(SettingsTest, DocumentationDirectoryPrefersTheSiblingDoc)
{
    const std::string bin = directory + "/bin";
    // The doc folder beside bin wins even when bin has one too, as the first case shows. With only
    // one candidate present that one is found, and with none the answer is the bin folder itself.
    const struct
    {
        // Up to two folders to create, relative to the test directory. A null entry is an unused
        // place and is skipped below.
        const char* makeDirectories[2];
        std::string expected;
    } cases[] = {
        {{"/doc", "/bin/doc"}, directory + "/doc"},
        {{"/bin/doc", nullptr}, bin + "/doc"},
        {{"/share/lumidrop/doc", nullptr}, directory + "/share/lumidrop/doc"},
        {{nullptr, nullptr}, bin},
    };
    for (const auto& entry : cases) {
        // Folders from the case before would change the answer, so the whole tree goes. That takes
        // the test directory along, and wxPATH_MKDIR_FULL then makes it again together with bin.
        wxFileName::Rmdir(directory, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(bin, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        for (const char* made : entry.makeDirectories) {
            if (made)
                wxFileName::Mkdir(directory + made, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        }
        EXPECT_EQ(entry.expected, FindDocumentationDirectory(bin).utf8_string());
    }
}

TEST_F(SettingsTest, UserDataDirectoryFollowsXdgConfigHome)
{
    const char* previous = getenv("XDG_CONFIG_HOME");
    // Copied before the first setenv, which may invalidate the pointer getenv returned. The
    // environment belongs to the whole process, so the old value is put back at the end for the
    // tests that follow.
    const std::string saved = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", (directory + "/cfg").c_str(), 1);
    const wxString folder = UserDataDirectory();
    EXPECT_EQ(directory + "/cfg/lumidrop", folder.utf8_string());
    // Neither cfg nor the lumidrop folder inside it exists when the test starts, so both levels
    // have to be made.
    EXPECT_TRUE(EnsureDirectory(folder));
    EXPECT_TRUE(wxFileName::DirExists(folder));
    // An empty variable doesn't count as a folder: the path falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(std::string(getenv("HOME")) + "/.config/lumidrop", UserDataDirectory().utf8_string());
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

} // namespace

namespace {

// Remote control is off and on this computer only until the file says
// otherwise; its section is written once it was there or was changed.
TEST_F(SettingsTest, TheRemoteSectionReadsBackAndIsWrittenOnlyOnceKept)
{
    Settings absent;
    Read(absent);
    EXPECT_EQ(0, absent.remote.oscPort);
    EXPECT_EQ("127.0.0.1", absent.remote.oscBind);
    EXPECT_EQ("", absent.remote.oscAllow);
    EXPECT_FALSE(absent.remote.kept);
    {
        IniFile ini("lumidrop.ini", directory);
        WriteSettings(ini, absent, FrameSize{480, 320});
    }
    EXPECT_EQ(std::string::npos, ReadFile().find("[Remote]"));

    WriteFile(
        "[Remote]\nosc_port=9000\nosc_bind=0.0.0.0\nosc_allow=192.168.1.20, "
        "10.0.0.0/24\n");
    Settings read;
    Read(read);
    EXPECT_EQ(9000, read.remote.oscPort);
    EXPECT_EQ("0.0.0.0", read.remote.oscBind);
    // The list stays one string, with its comma and blank. Reading the settings doesn't split it
    // into addresses.
    EXPECT_EQ("192.168.1.20, 10.0.0.0/24", read.remote.oscAllow);
    EXPECT_TRUE(read.remote.kept);

    // Only the port changes. The section is written because reading it set kept, and the two other
    // keys must come out as they were read.
    read.remote.oscPort = 9100;
    {
        IniFile ini("lumidrop.ini", directory);
        WriteSettings(ini, read, FrameSize{480, 320});
    }
    const std::string text = ReadFile();
    EXPECT_NE(std::string::npos,
              text.find("[Remote]\nosc_port=9100\nosc_bind=0.0.0.0\nosc_allow=192.168.1.20, "
                        "10.0.0.0/24\n"))
        << text;
}

} // namespace

namespace {

// The MQTT keys are read by the one reader, and the window's own writing of
// the settings leaves them as the person wrote them.
TEST_F(SettingsTest, TheMqttKeysAreReadAndKeptThroughTheWindowsWrite)
{
    Settings absent;
    Read(absent);
    // An empty URL is the default, but the prefix has a default text. The file below therefore
    // uses a different prefix, so that a lost key would show up as "lumidrop".
    EXPECT_EQ("", absent.remote.mqttUrl);
    EXPECT_EQ("lumidrop", absent.remote.mqttPrefix);

    const std::string keys =
        "mqtt_url=mqtts://broker.lan:8883\nmqtt_name=shop-1\n"
        "mqtt_groups=windows, front\nmqtt_credentials=/etc/lumidrop/mqtt\n"
        "mqtt_ca=/etc/lumidrop/ca.pem\nmqtt_prefix=site1/lumidrop\n";
    WriteFile("[Remote]\n" + keys);
    Settings read;
    Read(read);
    EXPECT_EQ("mqtts://broker.lan:8883", read.remote.mqttUrl);
    EXPECT_EQ("shop-1", read.remote.mqttName);
    EXPECT_EQ("windows, front", read.remote.mqttGroups);
    EXPECT_EQ("/etc/lumidrop/mqtt", read.remote.mqttCredentials);
    EXPECT_EQ("/etc/lumidrop/ca.pem", read.remote.mqttCa);
    EXPECT_EQ("site1/lumidrop", read.remote.mqttPrefix);
    {
        // Opened on the file that already holds the keys, as this write goes over an existing
        // [Remote] section.
        IniFile ini("lumidrop.ini", directory);
        WriteSettings(ini, read, FrameSize{480, 320});
    }
    // Read once more from disk into a fresh object. If the write had dropped the keys, the URL and
    // the credentials would come back different from what was first read.
    Settings again;
    Read(again);
    EXPECT_EQ(read.remote.mqttUrl, again.remote.mqttUrl);
    EXPECT_EQ(read.remote.mqttCredentials, again.remote.mqttCredentials);
    EXPECT_EQ(read.remote.mqttPrefix, again.remote.mqttPrefix);
}

} // namespace
