// Pairing codes (one use, five minutes, the lock after five wrong codes in a
// minute) and the paired devices' file (hashes only, the owner's alone,
// changes by another process seen).
#include "remote/device_tokens.h"
#include "remote/paired_devices.h"
#include "remote/pairing_codes.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Outcome = PairingCodes::Outcome;

// Time that moves only when a test changes `now`. The callable points to this object, so the clock
// must outlive the codes that use it; the tests declare it first.
struct FakeClock
{
    // An hour past the clock's zero, so a time some minutes earlier is still a positive one.
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    PairingCodes::Clock Clock()
    {
        return [this] { return now; };
    }
};

TEST(PairingCodesTest, ACodeWorksOnceWithinFiveMinutesForItsRole)
{
    FakeClock clock;
    PairingCodes codes(clock.Clock());
    const std::string code = codes.NewCode(RemoteRole::VIEWER);
    EXPECT_EQ(32u, code.size());
    EXPECT_EQ(std::string::npos, code.find_first_not_of("0123456789abcdef"));
    EXPECT_EQ(300, codes.SecondsLeft());
    // Starts as the other role, so the check below shows that Take() wrote it.
    RemoteRole role = RemoteRole::OPERATOR;
    EXPECT_EQ(Outcome::PAIRED, codes.Take(code, role));
    EXPECT_EQ(RemoteRole::VIEWER, role);
    // The first Take() used the code up; from then on it is as wrong as one that never existed.
    EXPECT_EQ(Outcome::WRONG, codes.Take(code, role));

    const std::string late = codes.NewCode(RemoteRole::OPERATOR);
    clock.now += 300s;
    // Exactly 300 seconds is already too late.
    EXPECT_EQ(Outcome::WRONG, codes.Take(late, role));
    EXPECT_NE(codes.NewCode(RemoteRole::OPERATOR), codes.NewCode(RemoteRole::OPERATOR));
}

TEST(PairingCodesTest, FiveWrongCodesWithinAMinuteLockPairingForAMinute)
{
    FakeClock clock;
    PairingCodes codes(clock.Clock());
    // Made once and used at the very end, 121 seconds later, which is still within its five
    // minutes.
    const std::string code = codes.NewCode(RemoteRole::OPERATOR);
    RemoteRole role;
    // Four wrong codes, then a minute passes: the count starts again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Outcome::WRONG, codes.Take("wrong", role));
    clock.now += 61s;
    // The fifth wrong code is itself still answered WRONG; the lock shows from the next call on.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Outcome::WRONG, codes.Take("wrong", role));
    // Locked: even the right code waits.
    EXPECT_EQ(Outcome::LOCKED, codes.Take(code, role));
    clock.now += 59s;
    EXPECT_EQ(Outcome::LOCKED, codes.Take(code, role));
    clock.now += 1s;
    // A minute after the fifth wrong code the lock ends. The two locked tries neither used the
    // code up nor made the lock longer.
    EXPECT_EQ(Outcome::PAIRED, codes.Take(code, role));
}

class PairedDevicesTest : public ::testing::Test
{
protected:
    PairedDevicesTest()
    {
        // mkdtemp() writes the name it chose into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/lumidrop-devices-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/remote-devices.ini";
    }
    ~PairedDevicesTest() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // Reads the file anew at each call, so the checks see what is on disk and not what an object
    // remembers.
    std::string Read() const
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string folder;
    std::string path;
};

TEST_F(PairedDevicesTest, TokensAreKeptAsHashesInAFileOfTheOwnerAlone)
{
    // Under this mask an ordinary new file would be readable by everyone, so the 0600 below has to
    // come from the code that writes it.
    umask(022);
    // The clock captures this variable by reference: adding to it later moves the time the devices
    // see.
    std::int64_t now = 1767225600; // 2026-01-01 00:00 UTC
    PairedDevices devices(path, [&] { return now; });
    // No file exists yet, and that counts as a successful load.
    ASSERT_TRUE(devices.Load());
    std::string token;
    std::string error;
    PairedDevice added;
    ASSERT_TRUE(devices.Add("Stage phone", RemoteRole::OPERATOR, token, added, error)) << error;
    EXPECT_EQ(43u, token.size());
    struct stat status;
    ASSERT_EQ(0, stat(path.c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777);
    const std::string text = Read();
    EXPECT_EQ(std::string::npos, text.find(token));
    EXPECT_NE(std::string::npos, text.find("token=" + TokenHash(token)));
    EXPECT_NE(std::string::npos, text.find("name=Stage phone\nrole=operator\n"));
    EXPECT_NE(std::string::npos, text.find("paired=2026-01-01T00:00:00Z"));

    // A second device of the same name is numbered; the file's mode stays
    // even when someone widened it.
    chmod(path.c_str(), 0644);
    std::string second;
    ASSERT_TRUE(devices.Add("Stage phone", RemoteRole::VIEWER, second, added, error));
    EXPECT_EQ("Stage phone 2", added.name);
    stat(path.c_str(), &status);
    EXPECT_EQ(0600u, status.st_mode & 0777);

    now += 90;
    ASSERT_TRUE(devices.Find(token));
    EXPECT_FALSE(devices.Find(token.substr(1)));
    EXPECT_FALSE(devices.Find(""));
    // Has to come before the second object loads, because the last-seen times reach it only
    // through the file.
    devices.KeepLastSeen();
    PairedDevices again(path);
    ASSERT_TRUE(again.Load());
    const std::vector<PairedDevice> list = again.Devices();
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(now, list[0].lastSeen);
    EXPECT_EQ(RemoteRole::VIEWER, list[1].role);
    // Nobody looked up the second token, and 0 stands for never seen.
    EXPECT_EQ(0, list[1].lastSeen);
}

TEST_F(PairedDevicesTest, ARemovalByAnotherProcessIsSeenAtTheNextLook)
{
    PairedDevices serving(path);
    std::string token, error;
    PairedDevice added;
    ASSERT_TRUE(serving.Add("Phone", RemoteRole::OPERATOR, token, added, error));
    ASSERT_TRUE(serving.Find(token));
    const std::uint64_t before = serving.Changes();

    // A second object on the same path plays the other process: the two share nothing but the
    // file.
    PairedDevices tool(path);
    ASSERT_TRUE(tool.Load());
    ASSERT_TRUE(tool.Remove("Phone", error)) << error;
    EXPECT_FALSE(tool.Remove("Phone", error));
    EXPECT_EQ("No device is paired under the name \"Phone\".", error);

    // Returns true because the file changed. The count of changes moves with it, and the removed
    // token is no longer found.
    EXPECT_TRUE(serving.Refresh());
    EXPECT_NE(before, serving.Changes());
    EXPECT_FALSE(serving.Find(token));
    // Last-seen times written later do not bring the device back.
    serving.KeepLastSeen();
    PairedDevices reread(path);
    reread.Load();
    EXPECT_TRUE(reread.Devices().empty());
}

TEST(DeviceNameTest, NamesLoseWhatWouldChangeTheFileAndStayShort)
{
    EXPECT_EQ("Stage phone", CleanDeviceName("  Stage phone  "));
    // The line break, brackets, equals sign, semicolon and hash could start a section, a key or a
    // comment in the file. They are dropped, and the letters around them close up.
    EXPECT_EQ("Phonenamex", CleanDeviceName("Phone\n[name]=x;#"));
    // When nothing is left, a fixed name takes its place, so a device is never nameless.
    EXPECT_EQ("Device", CleanDeviceName(" \t\r"));
    EXPECT_EQ(40u, CleanDeviceName(std::string(60, 'a')).size());
    // A name cut in the middle of a character keeps whole characters.
    const std::string cut = CleanDeviceName(std::string(39, 'a') + "\xc3\xa9");
    // The accented letter takes two bytes, 41 in all. Cutting at 40 would leave half of it, so the
    // whole letter goes and 39 bytes remain.
    EXPECT_EQ(std::string(39, 'a'), cut);
}

} // namespace
