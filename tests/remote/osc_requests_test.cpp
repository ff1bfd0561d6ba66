// The OSC address space on the command table: addresses and argument types
// to requests, releases, feedback ports, and every refusal with its reason.
#include "remote/osc_requests.h"

#include <gtest/gtest.h>

namespace {

using RequestKind = OscRequest::Kind;

// Int, Float and Text build single arguments with the type letter OSC gives them, and Message puts
// them under an address, so ReadOscRequest is tested without packing any bytes. Int and Float both
// fill number, which leaves the letter as the only difference between 3 and 3.0.
OscArgument Int(int value)
{
    OscArgument argument;
    argument.type = 'i';
    argument.number = value;
    return argument;
}

OscArgument Float(float value)
{
    OscArgument argument;
    argument.type = 'f';
    argument.number = value;
    return argument;
}

OscArgument Text(const char* text)
{
    OscArgument argument;
    argument.type = 's';
    argument.text = text;
    return argument;
}

OscMessage Message(const std::string& address, std::vector<OscArgument> arguments = {})
{
    OscMessage message;
    message.address = address;
    // Taken before the vector is moved from on the next line; afterwards its size would be 0.
    message.count = arguments.size();
    message.arguments = std::move(arguments);
    return message;
}

TEST(OscRequestsTest, AddressesAndArgumentsBecomeRequests)
{
    // A number after an address without a value of its own is a button's state: 1 acts and 0 is
    // the release, so pressing and letting go acts once. That holds for go/12 too, where the scene
    // stands in the address and the argument is only the press. For go the argument is the scene,
    // and for autotransfer 0 is a real value, off, and no release.
    const struct
    {
        OscMessage message;
        RequestKind kind;
        const char* name;
        // Compared only in COMMAND rows. The STOP in the other rows fills the place and is not
        // expected of the request.
        RunCommand::Kind command;
        // Counted from 0, while addresses and arguments count from 1: go/12 gives 11. A command
        // without a scene has -1.
        int scene;
        // 0 where the message names no port, as with a bare subscribe. Only subscribe and
        // unsubscribe rows have another value, and 9001.0 is taken like 9001.
        int port;
    } cases[] = {
        {Message("/lumidrop/next"), RequestKind::COMMAND, "next", RunCommand::Kind::NEXT, -1, 0},
        {Message("/lumidrop/next", {Float(1.0f)}), RequestKind::COMMAND, "next",
         RunCommand::Kind::NEXT, -1, 0},
        {Message("/lumidrop/next", {Float(0.0f)}), RequestKind::RELEASE, "next",
         RunCommand::Kind::STOP, -1, 0},
        {Message("/lumidrop/run", {Int(2)}), RequestKind::COMMAND, "run", RunCommand::Kind::START,
         1, 0},
        {Message("/lumidrop/go", {Float(3.0f)}), RequestKind::COMMAND, "go",
         RunCommand::Kind::GO_TO, 2, 0},
        {Message("/lumidrop/go/3"), RequestKind::COMMAND, "go", RunCommand::Kind::GO_TO, 2, 0},
        {Message("/lumidrop/go/12", {Int(1)}), RequestKind::COMMAND, "go", RunCommand::Kind::GO_TO,
         11, 0},
        {Message("/lumidrop/go/3", {Float(0.0f)}), RequestKind::RELEASE, "go",
         RunCommand::Kind::STOP, -1, 0},
        {Message("/lumidrop/autotransfer", {Int(0)}), RequestKind::COMMAND, "autotransfer",
         RunCommand::Kind::AUTO_TRANSFER, -1, 0},
        {Message("/lumidrop/subscribe"), RequestKind::SUBSCRIBE, "subscribe",
         RunCommand::Kind::STOP, -1, 0},
        {Message("/lumidrop/subscribe", {Int(9001)}), RequestKind::SUBSCRIBE, "subscribe",
         RunCommand::Kind::STOP, -1, 9001},
        // A button's press value is no port: the sender's own is taken.
        {Message("/lumidrop/subscribe", {Float(1.0f)}), RequestKind::SUBSCRIBE, "subscribe",
         RunCommand::Kind::STOP, -1, 0},
        {Message("/lumidrop/subscribe", {Int(0)}), RequestKind::RELEASE, "subscribe",
         RunCommand::Kind::STOP, -1, 0},
        {Message("/lumidrop/unsubscribe", {Float(9001.0f)}), RequestKind::UNSUBSCRIBE,
         "unsubscribe", RunCommand::Kind::STOP, -1, 9001},
        {Message("/lumidrop/state"), RequestKind::STATE, "state", RunCommand::Kind::STOP, -1, 0},
    };
    for (const auto& entry : cases) {
        const OscRequest request = ReadOscRequest(entry.message);
        const std::string& address = entry.message.address;
        // Stops at the first wrong kind, since the fields checked below depend on it.
        ASSERT_EQ(entry.kind, request.kind) << address << ": " << request.reason;
        EXPECT_EQ(entry.name, request.name) << address;
        EXPECT_EQ(entry.port, request.port) << address;
        if (request.kind == RequestKind::COMMAND) {
            EXPECT_EQ(entry.command, request.command.kind) << address;
            EXPECT_EQ(entry.scene, request.command.scene) << address;
        }
    }
}

TEST(OscRequestsTest, WhatCannotBeTakenIsRefusedWithAReason)
{
    // Where the fault lies decides the code. go/x has no number, so there is no such address, but
    // go/0 has one that is out of range and is a bad argument. The text "3" is not turned into a
    // number. autotransfer has no default, so it needs its argument, and 1.5 names no scene.
    // Subscribe refuses 70000 as a port, though it took 1 as a button's press in the test above.
    const struct
    {
        OscMessage message;
        const char* code;
        // A piece of the reason and not the whole, so the sentence around it may change without
        // touching the row.
        const char* reasonHas;
    } cases[] = {
        {Message("/lumidrop/program"), REMOTE_UNKNOWN_COMMAND, "the commands are run, stop"},
        {Message("/lumidrop/erase"), REMOTE_UNKNOWN_COMMAND, "No such address: /lumidrop/erase"},
        {Message("/lumidrop/reset"), REMOTE_UNKNOWN_COMMAND, "No such address"},
        {Message("/lumidrop/open", {Text("/etc/passwd")}), REMOTE_UNKNOWN_COMMAND,
         "No such address"},
        {Message("/other/next"), REMOTE_UNKNOWN_COMMAND, "only to /lumidrop/ addresses"},
        {Message("/lumidrop/*"), REMOTE_UNKNOWN_COMMAND, "patterns are not taken"},
        {Message("/lumidrop/{next,stop}"), REMOTE_UNKNOWN_COMMAND, "patterns are not taken"},
        {Message("/lumidrop/go/x"), REMOTE_UNKNOWN_COMMAND, "/lumidrop/go/N"},
        {Message("/lumidrop/go/"), REMOTE_UNKNOWN_COMMAND, "/lumidrop/go/N"},
        {Message("/lumidrop/go/0"), REMOTE_BAD_ARGUMENT, "a scene number from 1"},
        {Message("/lumidrop/go", {Text("3")}), REMOTE_BAD_ARGUMENT, "not type 's'"},
        {Message("/lumidrop/go", {Int(1), Int(2)}), REMOTE_BAD_ARGUMENT, "at most one argument"},
        {Message("/lumidrop/go", {Float(1.5f)}), REMOTE_BAD_ARGUMENT, "a scene number from 1"},
        {Message("/lumidrop/go/2", {Text("x")}), REMOTE_BAD_ARGUMENT, "int32 or float32"},
        {Message("/lumidrop/input", {Int(-2)}), REMOTE_BAD_ARGUMENT, "an input number from 1"},
        {Message("/lumidrop/autotransfer"), REMOTE_BAD_ARGUMENT, "0 (off) or 1 (on)"},
        {Message("/lumidrop/subscribe", {Int(70000)}), REMOTE_BAD_ARGUMENT, "1024 to 65535"},
    };
    for (const auto& entry : cases) {
        const OscRequest request = ReadOscRequest(entry.message);
        const std::string& address = entry.message.address;
        // Code and reason are looked at only once the request is known to be refused.
        ASSERT_EQ(RequestKind::REFUSED, request.kind) << address;
        EXPECT_EQ(entry.code, request.code) << address;
        EXPECT_NE(std::string::npos, request.reason.find(entry.reasonHas))
            << address << ": " << request.reason;
    }
}

} // namespace
