// Where OSC listens and who may talk: addresses, loopback, and the
// allow-list of addresses and networks.
#include "remote/network_address.h"
#include "remote/osc_server.h"

#include <gtest/gtest.h>

namespace {

// Checks how text becomes an address, how an allow-list matches addresses, and how OscOptionsFrom
// uses both to decide where the OSC server may listen. Address parses a host for the tests and
// reports one that does not parse. The port it fills in matters only where an address is printed,
// since the entries of an allow-list hold no port.
NetworkAddress Address(const char* host, int port = 9000)
{
    NetworkAddress address;
    EXPECT_TRUE(NetworkAddress::Parse(host, port, address)) << host;
    return address;
}

TEST(NetworkAddressTest, AddressesParseNumericallyAndKnowLoopback)
{
    EXPECT_EQ("127.0.0.1:9000", Address("localhost").Text());
    EXPECT_EQ("[::1]:53", Address("::1", 53).Text());
    EXPECT_TRUE(Address("127.0.0.2").IsLoopback());
    EXPECT_TRUE(Address("::1").IsLoopback());
    // An IPv4 address mapped into IPv6 is judged by the IPv4 address inside it.
    EXPECT_TRUE(Address("::ffff:127.0.0.1").IsLoopback());
    EXPECT_FALSE(Address("192.168.1.20").IsLoopback());
    EXPECT_FALSE(Address("0.0.0.0").IsLoopback());
    EXPECT_TRUE(Address("0.0.0.0").IsAny());
    EXPECT_TRUE(Address("::").IsAny());
    NetworkAddress refused;
    for (const char* host : {"", "example.org", "300.1.1.1", "1.2.3", "127.0.0.1:80"})
        EXPECT_FALSE(NetworkAddress::Parse(host, 9000, refused)) << host;
    EXPECT_FALSE(NetworkAddress::Parse("127.0.0.1", 70000, refused));
}

TEST(NetworkAddressTest, AnAllowListLetsInItsAddressesAndNetworksOnly)
{
    AllowList list;
    std::string error;
    // Commas, semicolons and blanks may be mixed between entries. Text() writes them back in their
    // order, separated by a comma and a blank.
    ASSERT_TRUE(AllowList::Parse(" 192.168.1.20, 10.0.0.0/24;fd00::/8 127.0.0.1", list, error))
        << error;
    EXPECT_EQ("192.168.1.20, 10.0.0.0/24, fd00::/8, 127.0.0.1", list.Text());
    const struct
    {
        const char* host;
        bool allowed;
    } cases[] = {
        {"192.168.1.20", true}, {"192.168.1.21", false}, {"10.0.0.0", true}, {"10.0.0.255", true},
        {"10.0.1.0", false},    {"fd12:3456::1", true},  {"fe80::1", false}, {"127.0.0.1", true},
        {"127.0.0.2", false},   {"::1", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.allowed, list.Allows(Address(entry.host))) << entry.host;

    ASSERT_TRUE(AllowList::Parse("10.1.2.3/12", list, error));
    EXPECT_TRUE(list.Allows(Address("10.15.255.1")));
    EXPECT_FALSE(list.Allows(Address("10.16.0.1")));
    ASSERT_TRUE(AllowList::Parse("0.0.0.0/0", list, error));
    EXPECT_TRUE(list.Allows(Address("203.0.113.9")));
    // A blank text is a valid, empty list. It replaces the entries of the call before, so a list
    // can be parsed into again.
    ASSERT_TRUE(AllowList::Parse("  ", list, error));
    EXPECT_TRUE(list.Empty());

    // One bad entry refuses the whole text, even after a good one, as in the last case.
    for (const char* text : {"10.0.0.0/33", "10.0.0.0/", "10.0.0.0/x", "example.org",
                             "10.0.0.0/24,"
                             "bad"}) {
        EXPECT_FALSE(AllowList::Parse(text, list, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(NetworkAddressTest, OscSettingsBeyondLoopbackNeedAnAllowList)
{
    OscServerOptions options;
    std::string error;
    EXPECT_TRUE(OscOptionsFrom(9000, "127.0.0.1", "", options, error)) << error;
    // An empty bind address stands for 127.0.0.1.
    EXPECT_TRUE(OscOptionsFrom(9000, "", "", options, error)) << error;
    EXPECT_EQ("127.0.0.1:9000", options.bind.Text());
    EXPECT_TRUE(OscOptionsFrom(9000, "0.0.0.0", "192.168.1.0/24", options, error)) << error;

    const struct
    {
        // A long, so that values no port can have, such as -1 and 70000, reach the check
        // unchanged.
        long port;
        const char* bind;
        const char* allow;
        const char* says;
    } refused[] = {
        {9000, "0.0.0.0", "", "would let any computer on the network drive the show"},
        {9000, "192.168.1.5", "", "name the computers that may in the allow-list"},
        {9000, "::", "", "would let any computer"},
        {9000, "lumidrop.local", "", "is not an IPv4 or IPv6 address"},
        {9000, "0.0.0.0", "192.168.1.0/40", "allow-list cannot be used"},
        {70000, "127.0.0.1", "", "is no port"},
        {-1, "127.0.0.1", "", "is no port"},
    };
    for (const auto& entry : refused) {
        EXPECT_FALSE(OscOptionsFrom(entry.port, entry.bind, entry.allow, options, error))
            << entry.bind;
        EXPECT_NE(std::string::npos, error.find(entry.says)) << error;
    }
}

} // namespace
