// The MQTT settings as a player takes them: the broker's address, the name
// and groups as topic levels, the credentials file only when its owner alone
// may read it, and no password in the clear to another computer.
#include "remote/mqtt_settings.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Feeds settings to the MQTT parsers and checks what they accept, what they fill in and which
// error they give. Addresses and topic levels are checked as plain text. The credentials tests
// share a fixture that makes a new directory for each test and writes one file into it with a
// chosen mode. The last test brings the parts together: MqttOptionsFrom reads address, name,
// groups and credentials file from one RemoteSettings.
TEST(MqttSettingsTest, BrokerAddresses)
{
    // Without a port, mqtt takes 1883 and mqtts 8883. A port must lie from 1 to 65535, so 0, 65536
    // and an empty one are refused. A closing slash is accepted but a path is not, and the
    // brackets of an IPv6 address are not part of the host.
    const struct
    {
        const char* url;
        bool valid;
        bool tls;
        const char* host;
        int port;
    } cases[] = {
        {"mqtt://broker.local", true, false, "broker.local", 1883},
        {"mqtt://10.0.0.5:1884/", true, false, "10.0.0.5", 1884},
        {"mqtts://broker.local", true, true, "broker.local", 8883},
        {"mqtt://[::1]:1999", true, false, "::1", 1999},
        {"http://broker.local", false, false, "", 0},
        {"mqtt://", false, false, "", 0},
        {"mqtt://broker:0", false, false, "", 0},
        {"mqtt://broker:65536", false, false, "", 0},
        {"mqtt://broker:", false, false, "", 0},
        {"mqtt://user:pw@broker", false, false, "", 0},
        {"mqtt://broker/topic", false, false, "", 0},
        {"mqtt://[::1", false, false, "", 0},
    };
    for (const auto& entry : cases) {
        MqttBroker broker;
        std::string error;
        EXPECT_EQ(entry.valid, ParseMqttUrl(entry.url, broker, error)) << entry.url;
        if (!entry.valid) {
            // The error has to repeat the address as it was given. The broker's fields are not
            // looked at after a refusal.
            EXPECT_NE(std::string::npos, error.find(entry.url)) << error;
            continue;
        }
        EXPECT_EQ(entry.tls, broker.tls) << entry.url;
        EXPECT_EQ(entry.host, broker.host) << entry.url;
        EXPECT_EQ(entry.port, broker.port) << entry.url;
    }
}

TEST(MqttSettingsTest, NamesAndGroupsAreSingleTopicLevels)
{
    // An empty error marks a level that is accepted. The words "all" and "group" are kept back
    // because a player's own topics are built as prefix/name/cmd/+: one named "all" would share
    // prefix/all/cmd/+ with every player.
    const struct
    {
        const char* level;
        const char* error;
    } cases[] = {
        {"shop-1", ""},
        {"café.local", ""},
        {"", "The MQTT name is empty."},
        {"a/b", "The MQTT name \"a/b\" holds a character a topic level cannot: no /, + or #."},
        {"a+", "The MQTT name \"a+\" holds a character a topic level cannot: no /, + or #."},
        {"#", "The MQTT name \"#\" holds a character a topic level cannot: no /, + or #."},
        {"all", "The MQTT name cannot be \"all\": the topics every player shares use it."},
        {"group", "The MQTT name cannot be \"group\": the topics every player shares use it."},
    };
    for (const auto& entry : cases) {
        std::string error;
        EXPECT_EQ(*entry.error == '\0', CheckTopicLevel("name", entry.level, error)) << entry.level;
        EXPECT_EQ(entry.error, error) << entry.level;
    }
    std::string error;
    // Unlike a name, the prefix may have several levels. A slash at its end would add an empty
    // level, and # is a wildcard.
    EXPECT_TRUE(CheckTopicPrefix("site1/lumidrop", error)) << error;
    EXPECT_FALSE(CheckTopicPrefix("lumidrop/", error));
    EXPECT_FALSE(CheckTopicPrefix("lumi/#", error));
}

class MqttCredentialsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        // A TMPDIR that is set but empty counts as unset, else the directory would be made at the
        // root.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumidrop-mqtt-XXXXXX";
        // mkdtemp writes the real name over the X's in place, so it needs the writable buffer, and
        // pattern holds the path only after the call.
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        dir = pattern;
    }

    void TearDown() override
    {
        const std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }

    // Puts one credentials file in place of the last one and returns its path, which is the same
    // for every call in a test.
    std::string Write(const std::string& text, mode_t mode)
    {
        const std::string path = dir + "/credentials";
        // An earlier case may have left the file with mode 0400, which its owner cannot open for
        // writing, so it is removed and not overwritten.
        std::remove(path.c_str());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the mode is changed.
        std::ofstream(path, std::ios::binary) << text;
        // Set by chmod because the umask would take bits off a mode given at creation, and the
        // cases for 0640 and 0660 need theirs exactly.
        chmod(path.c_str(), mode);
        return path;
    }

    std::string dir;
};

TEST_F(MqttCredentialsTest, OnlyAFileOfItsOwnerAloneIsRead)
{
    // One read bit for the group or for others is enough to refuse the file, however good its
    // text. Line ends may be \n or \r\n and are not part of the values, while a blank inside the
    // password is kept.
    const struct
    {
        const char* text;
        mode_t mode;
        const char* user;
        const char* password;
        const char* error;
    } cases[] = {
        {"shop-1\nsecret word\n", 0600, "shop-1", "secret word", ""},
        {"shop-1\r\npw\r\n", 0400, "shop-1", "pw", ""},
        {"shop-1\npw\n", 0640, "", "", "may be read by others (mode 0640); it holds a password"},
        {"shop-1\npw\n", 0604, "", "", "may be read by others (mode 0604)"},
        {"shop-1\npw\n", 0660, "", "", "may be read by others (mode 0660)"},
        {"shop-1\n", 0600, "", "", "has no password on its second line."},
        {"\npw\n", 0600, "", "", "has no user name on its first line."},
    };
    for (const auto& entry : cases) {
        const std::string path = Write(entry.text, entry.mode);
        std::string user, password, error;
        const bool read = ReadMqttCredentials(path, user, password, error);
        EXPECT_EQ(*entry.error == '\0', read) << entry.text << " " << error;
        // An empty text is found in any string, so this line tests only the refused rows. These
        // must also leave user and password empty.
        EXPECT_NE(std::string::npos, error.find(entry.error)) << error;
        EXPECT_EQ(entry.user, user);
        EXPECT_EQ(entry.password, password);
    }
    std::string user, password, error;
    // mkdtemp makes the directory with mode 0700, so it is not the mode that gets it refused but
    // its being no file.
    EXPECT_FALSE(ReadMqttCredentials(dir, user, password, error));
    EXPECT_NE(std::string::npos, error.find("is not a regular file")) << error;
}

TEST_F(MqttCredentialsTest, APasswordGoesInTheClearOnlyToThisComputer)
{
    RemoteSettings settings;
    settings.mqttCredentials = wxString::FromUTF8(Write("shop-1\npw\n", 0600));
    settings.mqttName = "shop-1";
    // Commas and blanks both separate groups, and the second "windows" is dropped, which leaves
    // windows and front.
    settings.mqttGroups = "windows, front windows";
    const struct
    {
        const char* url;
        bool taken;
    } cases[] = {
        {"mqtt://127.0.0.1:1883", true},  {"mqtt://localhost", true},
        {"mqtt://[::1]", true},           {"mqtts://broker.example", true},
        {"mqtt://broker.example", false}, {"mqtt://192.168.1.2", false},
    };
    for (const auto& entry : cases) {
        settings.mqttUrl = entry.url;
        MqttPlayerOptions options;
        std::string error;
        EXPECT_EQ(entry.taken, MqttOptionsFrom(settings, options, error)) << entry.url;
        if (!entry.taken) {
            EXPECT_NE(std::string::npos, error.find("would cross the network in the clear"))
                << error;
            continue;
        }
        EXPECT_EQ("shop-1", options.user);
        EXPECT_EQ("pw", options.password);
        EXPECT_EQ((std::vector<std::string>{"windows", "front"}), options.groups);
        EXPECT_EQ("lumidrop", options.prefix);
    }
    // No name set: the host's own.
    settings.mqttName.clear();
    // The loop ends on an address that is refused, so a loopback one is set again before the name
    // is tested.
    settings.mqttUrl = "mqtt://127.0.0.1";
    MqttPlayerOptions options;
    std::string error;
    ASSERT_TRUE(MqttOptionsFrom(settings, options, error)) << error;
    EXPECT_EQ(HostName(), options.name);
    // Two empty names would also be equal, so the line above is not enough by itself.
    EXPECT_FALSE(options.name.empty());
}

} // namespace
