// Packets as they come off the network: messages and bundles within the
// limits, and what is no OSC dropped without reading past it.
#include "remote/osc_packet.h"

#include "remote/osc_test_packets.h"

#include <gtest/gtest.h>

namespace {

// Builds OSC packets in memory, reads them with ReadOscPacket and looks at both results: the
// messages handed to the callback and the counts in the report. Addresses does this for tests that
// need only the order of the messages. It overwrites the report on each call, so one report can
// serve several packets. Tests of arguments pass their own callback to keep whole messages.
std::vector<std::string> Addresses(const Packet& packet, OscPacketReport& report,
                                   const OscPacketLimits& limits = OscPacketLimits())
{
    std::vector<std::string> seen;
    report = ReadOscPacket(packet.data(), packet.size(), limits,
                           [&](const OscMessage& message) { seen.push_back(message.address); });
    return seen;
}

TEST(OscPacketTest, MessagesAndBundlesAreReadInOrder)
{
    OscPacketReport report;
    EXPECT_EQ(std::vector<std::string>{"/lumidrop/next"},
              Addresses(IntMessage("/lumidrop/next"), report));
    EXPECT_FALSE(report.malformed);

    // The inner bundle is read where it stands, between /a and /d. The report counts messages
    // only, so the two bundles do not add to the 4.
    const Packet nested =
        Bundle({IntMessage("/a"), Bundle({IntMessage("/b"), IntMessage("/c")}), IntMessage("/d")});
    EXPECT_EQ((std::vector<std::string>{"/a", "/b", "/c", "/d"}), Addresses(nested, report));
    EXPECT_EQ(4, report.messages);
    EXPECT_EQ(0, report.dropped);
    EXPECT_FALSE(report.malformed);

    std::vector<OscMessage> read;
    lo_message message = lo_message_new();
    lo_message_add_int32(message, 7);
    lo_message_add_float(message, 2.5f);
    lo_message_add_string(message, "hello");
    lo_message_add_true(message);
    const Packet typed = Serialised(message, "/typed");
    ReadOscPacket(typed.data(), typed.size(), OscPacketLimits(),
                  [&](const OscMessage& each) { read.push_back(each); });
    ASSERT_EQ(1u, read.size());
    ASSERT_EQ(4u, read[0].count);
    ASSERT_EQ(4u, read[0].arguments.size());
    // int32 and float32 both arrive in number. 2.5 has an exact binary form, so it can be compared
    // without a tolerance.
    EXPECT_EQ(7.0, read[0].arguments[0].number);
    EXPECT_EQ(2.5, read[0].arguments[1].number);
    EXPECT_EQ("hello", read[0].arguments[2].text);
    // OSC carries true in the type tag alone, without any argument bytes, so the type is all there
    // is to check.
    EXPECT_EQ('T', read[0].arguments[3].type);
}

// A huge bundle and a deep nest cost no more than the limit's messages.
TEST(OscPacketTest, MessagesPastTheLimitsAreDroppedAndCounted)
{
    // Of the 3000 messages the default limits let 16 through. For the rest only some drop is
    // required, not an exact count.
    std::vector<Packet> many(3000, IntMessage("/lumidrop/next"));
    OscPacketReport report;
    EXPECT_EQ(16u, Addresses(Bundle(many), report).size());
    EXPECT_EQ(16, report.messages);
    EXPECT_GE(report.dropped, 1);

    // A single message inside ten bundles lies deeper than the default limits allow, so it is
    // dropped and counted, not read.
    Packet deep = IntMessage("/deep");
    for (int level = 0; level < 10; ++level)
        deep = Bundle({deep});
    EXPECT_TRUE(Addresses(deep, report).empty());
    EXPECT_EQ(1, report.dropped);

    OscPacketLimits limits;
    limits.arguments = 2;
    std::vector<OscMessage> read;
    const Packet wide = IntMessage("/wide", std::vector<int>(1000, 1));
    ReadOscPacket(wide.data(), wide.size(), limits,
                  [&](const OscMessage& each) { read.push_back(each); });
    ASSERT_EQ(1u, read.size());
    // count keeps the number of arguments the message had, while arguments holds only those within
    // the limit. A reader can thus tell that some were left out.
    EXPECT_EQ(1000u, read[0].count);
    EXPECT_EQ(2u, read[0].arguments.size());
}

TEST(OscPacketTest, WhatIsNoOscIsMalformedAndNothingIsRead)
{
    const Packet message = IntMessage("/lumidrop/go", {3});
    Packet lying = Bundle({message});
    // The element claims more bytes than the bundle holds.
    lying[19] = 0x40;
    // The last four bytes are the int32, so the type tag now announces an argument that is not
    // there.
    Packet cut(message.begin(), message.end() - 4);
    Packet noComma = message;
    // "/lumidrop/go" has 12 characters and is filled up with zeros to 16 bytes, so byte 16 is the
    // comma that opens the type tags.
    noComma[16] = 'x';
    // The other cases break the form in their own ways: nothing at all, lengths that are no
    // multiple of four, an address without type tags, a start that is neither / nor #bundle, and a
    // bundle that ends before its time tag.
    const Packet cases[] = {
        {},
        {'/', 'a'},
        {'/', 'a', 0, 0},
        {'x', 'y', 'z', 0},
        {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0},
        Packet(message.begin(), message.end() - 1),
        cut,
        noComma,
        lying,
        Bundle({{'/', 'a', 'b'}}),
    };
    for (const Packet& packet : cases) {
        OscPacketReport report;
        EXPECT_TRUE(Addresses(packet, report).empty()) << packet.size();
        EXPECT_TRUE(report.malformed) << packet.size();
    }
}

} // namespace
