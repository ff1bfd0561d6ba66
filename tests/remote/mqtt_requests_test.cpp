// What an MQTT player makes of a message: the topic names the command, the
// payload is the command's JSON body with an id and a time; every payload
// that cannot be used is refused with its word and a sentence, and the
// reply carries the id back.
#include "remote/mqtt_requests.h"
#include "remote/recent_ids.h"
#include "remote/timed_calls.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Follows an MQTT command from its topic to its reply: topics are built and taken apart,
// ReadMqttRequest turns a payload into a request or a refusal, and MqttReplyText writes the answer
// from that same request. ReadMqttRequest is handed the current time, so those cases measure "at"
// against the fixed NOW and not the real clock. The helpers around it are tested on their own:
// time texts, the memory of ids, and the calls that wait for their time. Only the test of timed
// calls runs on the real clock. Time uses ParseUtcTime itself, so a broken parser also shows in
// NOW.
WallClock::time_point Time(const char* text)
{
    WallClock::time_point time;
    EXPECT_TRUE(ParseUtcTime(text, time)) << text;
    return time;
}

// The limits in the cases count from here: ten seconds back is 20:14:50, and 24 hours ahead is
// 20:15:00 on 2 June.
const WallClock::time_point NOW = Time("2025-06-01T20:15:00Z");

TEST(MqttTopicsTest, APlayerHearsItsNameItsGroupsAndAll)
{
    // The command topics are compared as a whole list, so their order counts too: the player's own
    // name, its groups in the order given, then "all".
    const MqttTopics topics = MakeMqttTopics("site/lumidrop", "shop-1", {"windows", "front"});
    EXPECT_EQ("site/lumidrop/shop-1/state", topics.state);
    EXPECT_EQ("site/lumidrop/shop-1/status", topics.status);
    EXPECT_EQ("site/lumidrop/shop-1/reply", topics.reply);
    EXPECT_EQ(
        (std::vector<std::string>{"site/lumidrop/shop-1/cmd/+", "site/lumidrop/group/windows/cmd/+",
                                  "site/lumidrop/group/front/cmd/+", "site/lumidrop/all/cmd/+"}),
        topics.commands);
    // TopicCommand finds the command after the "cmd" level whatever the prefix. An empty result
    // means the topic carries no command: "state" has no "cmd" level before it, and "go/extra" has
    // one level too many.
    EXPECT_EQ("go", TopicCommand("lumidrop/group/windows/cmd/go"));
    EXPECT_EQ("", TopicCommand("lumidrop/shop-1/state"));
    EXPECT_EQ("", TopicCommand("lumidrop/shop-1/cmd/go/extra"));
}

TEST(MqttRequestsTest, EachCommandOfTheTableTakesItsBody)
{
    using Kind = RunCommand::Kind;
    // An empty payload, blanks, {} and null all mean a body without arguments. A number may be
    // written 3.0 as long as it is whole, and "on" takes 0 as well as false.
    const struct
    {
        const char* command;
        const char* payload;
        Kind kind;
        // Scenes count from 1 in the payload and from 0 in the request, so "scene": 3 is expected
        // as 2 and "from": 2 as 1. When the body names no scene the request holds -1.
        int scene;
        // Input lines are shifted in the same way, "line": 4 becoming 3, but commands without a
        // line leave 0 here and not -1. Only the kind tells whether the field means anything.
        int line;
        bool on;
    } cases[] = {
        {"next", "", Kind::NEXT, -1, 0, false},
        {"next", "  \n", Kind::NEXT, -1, 0, false},
        {"previous", "{}", Kind::PREVIOUS, -1, 0, false},
        {"stop", "{\"id\": 4}", Kind::STOP, -1, 0, false},
        {"run", "", Kind::START, -1, 0, false},
        {"run", "{\"from\": 2}", Kind::START, 1, 0, false},
        {"go", "{\"scene\": 3}", Kind::GO_TO, 2, 0, false},
        {"go", "{\"scene\": 3.0}", Kind::GO_TO, 2, 0, false},
        {"pause", "null", Kind::PAUSE, -1, 0, false},
        {"resume", "{}", Kind::RESUME, -1, 0, false},
        {"input", "{\"line\": 4}", Kind::INPUT, -1, 3, false},
        {"autotransfer", "{\"on\": true}", Kind::AUTO_TRANSFER, -1, 0, true},
        {"autotransfer", "{\"on\": 0}", Kind::AUTO_TRANSFER, -1, 0, false},
    };
    for (const auto& entry : cases) {
        const MqttRequest request = ReadMqttRequest(entry.command, entry.payload, false, NOW);
        // ASSERT and not EXPECT, because the fields of a refused request say nothing worth
        // comparing. The reason is printed to show why the case was refused.
        ASSERT_FALSE(request.refused) << entry.payload << ": " << request.refusal.reason;
        EXPECT_EQ(entry.kind, request.run.kind) << entry.payload;
        EXPECT_EQ(entry.scene, request.run.scene) << entry.payload;
        EXPECT_EQ(entry.line, request.run.line) << entry.payload;
        EXPECT_EQ(entry.on, request.run.on) << entry.payload;
        EXPECT_FALSE(request.timed);
    }
}

TEST(MqttRequestsTest, WhatCannotBeUsedIsRefusedWithItsReason)
{
    // The order of the checks shows in some rows. 1025 spaces are refused for their size, not as a
    // body without a scene. A quoted byte 0xff has the shape of a JSON string but is not UTF-8, so
    // it is bad_json, not a body of the wrong type. The time 20:14:49.500 lies 10.5 s before NOW,
    // just over the ten seconds allowed, and 20:15:01 on the next day lies one second beyond the
    // 24 hours.
    const struct
    {
        const char* command;
        // A std::string and not a pointer, so that a row can build its payload, as the one of 1025
        // bytes does.
        std::string payload;
        bool retained;
        const char* code;
        const char* reason;
    } cases[] = {
        {"go", "{\"scene\": 2", false, "bad_json",
         "The payload is not JSON: send a JSON object such as {\"scene\": 3}, or nothing."},
        {"go", "\"\xff\"", false, "bad_json",
         "The payload is not JSON: send a JSON object such as {\"scene\": 3}, or nothing."},
        {"go", "[2]", false, "bad_argument", "The body of go must be a JSON object."},
        {"go", "{}", false, "bad_argument", "go needs a scene number from 1."},
        {"go", "{\"scene\": 0}", false, "bad_argument", "go takes a scene number from 1."},
        {"go", "{\"scene\": 1.5}", false, "bad_argument", "go takes a scene number from 1."},
        {"go", "{\"scene\": \"2\"}", false, "bad_argument", "\"scene\" of go must be a number."},
        {"next", "{\"scene\": 2}", false, "bad_argument", "next takes no \"scene\"."},
        {"autotransfer", "{\"on\": \"yes\"}", false, "bad_argument",
         "\"on\" of autotransfer must be true or false."},
        {"erase", "", false, "unknown_command",
         "There is no command \"erase\"; the commands are run, stop, next, previous, go, pause, "
         "resume, input, autotransfer."},
        {"next", "", true, "retained",
         "A retained command is not acted on: it would act again on every connection. "
         "Publish it without retain, and clear the retained one with an empty retained "
         "message."},
        {"go", std::string(1025, ' '), false, "too_large",
         "The payload has 1025 bytes; a command takes at most 1024."},
        {"go", "{\"scene\": 2, \"id\": [1]}", false, "bad_argument",
         "The \"id\" must be a string of at most 128 bytes or a whole number."},
        {"next", "{\"at\": \"2025-06-01T20:15:01Z\"}", false, "bad_argument",
         "Only go and run take \"at\"; next acts at once."},
        {"go", "{\"scene\": 2, \"at\": \"2025-06-01 20:15:01\"}", false, "bad_argument",
         "\"at\" must be a time in ISO 8601 with its zone, such as "
         "\"2025-06-01T20:15:00.000Z\"."},
        {"go", "{\"scene\": 2, \"at\": \"2025-06-01T20:14:49.500Z\"}", false, "too_late",
         "The time 2025-06-01T20:14:49.500Z is 10.5 s past by this player's clock; a command "
         "more than 10 s late is not done."},
        {"run", "{\"at\": \"2025-06-02T20:15:01Z\"}", false, "bad_argument",
         "The time 2025-06-02T20:15:01.000Z is more than 24 hours ahead; a command is taken "
         "for the next 24 hours only."},
    };
    for (const auto& entry : cases) {
        const MqttRequest request =
            ReadMqttRequest(entry.command, entry.payload, entry.retained, NOW);
        EXPECT_TRUE(request.refused) << entry.payload;
        EXPECT_EQ(entry.code, request.refusal.code) << entry.payload;
        // The whole sentence is compared, so a change of wording or a new command in the list must
        // be made here as well.
        EXPECT_EQ(entry.reason, request.refusal.reason) << entry.payload;
    }
}

TEST(MqttRequestsTest, AtIsTakenWithinTenSecondsPastAndAheadAndTheReplyCarriesTheId)
{
    // 22:15:02.250 at +02:00 is 20:15:02.250 in UTC, which is 2250 ms after NOW.
    const MqttRequest ahead = ReadMqttRequest(
        "go", "{\"scene\": 2, \"id\": \"cue-7\", \"at\": \"2025-06-01T22:15:02.250+02:00\"}", false,
        NOW);
    ASSERT_FALSE(ahead.refused) << ahead.refusal.reason;
    EXPECT_TRUE(ahead.timed);
    EXPECT_EQ(NOW + std::chrono::milliseconds(2250), ahead.at);
    // A null refusal makes the reply say "ok":true. The id goes back as it was sent: a string with
    // its quotes, a number without.
    EXPECT_EQ("{\"id\":\"cue-7\",\"command\":\"go\",\"ok\":true}", MqttReplyText(ahead, nullptr));

    // Nine seconds past is still taken. The request stays timed, with its time already behind NOW.
    const MqttRequest late =
        ReadMqttRequest("run", "{\"id\": 12, \"at\": \"2025-06-01T20:14:51Z\"}", false, NOW);
    ASSERT_FALSE(late.refused) << late.refusal.reason;
    EXPECT_TRUE(late.timed);
    // The key of a numeric id is the bare number. The test of RecentIds uses keys of this form,
    // with strings keeping their quotes, so 12 and "12" would be two different ids.
    EXPECT_EQ("12", late.IdKey());

    // The refusal here is made by hand and passed to MqttReplyText beside the request, as for a
    // reason found only after the payload was read. The reply takes id and command from the
    // request, code and sentence from the refusal.
    const MqttRequest bad = ReadMqttRequest("go", "{\"scene\": 99, \"id\": 5}", false, NOW);
    const RemoteRefusal refusal = {"no_such_scene", "There is no scene 99."};
    EXPECT_EQ(
        "{\"id\":5,\"command\":\"go\",\"ok\":false,\"error\":\"There is no scene "
        "99.\",\"code\":\"no_such_scene\"}",
        MqttReplyText(bad, &refusal));
    // Without an id; a name no command has is shown as JSON text.
    const MqttRequest unknown = ReadMqttRequest("pr\"og", "", false, NOW);
    // The name is escaped twice inside the error: once when the sentence shows it as JSON text,
    // pr\"og, and again when the sentence becomes a JSON string, pr\\\"og. In "command" it is
    // escaped once. Without an id the reply has no "id" key at all.
    EXPECT_EQ(
        "{\"command\":\"pr\\\"og\",\"ok\":false,\"error\":\"There is no command "
        "\\\"pr\\\\\\\"og\\\"; the commands are run, stop, next, previous, go, pause, "
        "resume, input, autotransfer.\",\"code\":\"unknown_command\"}",
        MqttReplyText(unknown, &unknown.refusal));
}

TEST(UtcTimeTest, TimesWithTheirZoneOnly)
{
    // The zone is required, and the offset is taken off to reach UTC: 20:15 at -01:30 is 21:45.
    // Lower-case t and z are accepted, and a long fraction is kept to three digits. 29 February
    // passes in 2024 but not in 2025, and times before 1970 are refused.
    const struct
    {
        const char* text;
        bool valid;
        const char* utc;
    } cases[] = {
        {"2025-06-01T20:15:00Z", true, "2025-06-01T20:15:00.000Z"},
        {"2025-06-01t20:15:00.1234567z", true, "2025-06-01T20:15:00.123Z"},
        {"2025-06-01T20:15:00-01:30", true, "2025-06-01T21:45:00.000Z"},
        {"2024-02-29T23:59:59+0000", true, "2024-02-29T23:59:59.000Z"},
        {"2025-02-29T00:00:00Z", false, ""},
        {"2025-06-01T20:15:00", false, ""},
        {"2025-06-01T24:00:00Z", false, ""},
        {"2025-06-01", false, ""},
        {"2025-06-01T20:15:00.Z", false, ""},
        {"2025-06-01T20:15:00Z ", false, ""},
        {"1969-12-31T23:59:59Z", false, ""},
    };
    for (const auto& entry : cases) {
        WallClock::time_point time;
        EXPECT_EQ(entry.valid, ParseUtcTime(entry.text, time)) << entry.text;
        if (entry.valid) {
            EXPECT_EQ(entry.utc, UtcTimeText(time)) << entry.text;
        }
    }
}

TEST(RecentIdsTest, AnIdActsOnceAmongTheLastOnes)
{
    // Room for two ids. After "a" and "b", the 3 pushes out "a", so "a" counts as new again and in
    // turn pushes out "b". The 3 is still held and is refused at the end.
    RecentIds ids(2);
    EXPECT_TRUE(ids.FirstTime("\"a\""));
    EXPECT_FALSE(ids.FirstTime("\"a\""));
    EXPECT_TRUE(ids.FirstTime("\"b\""));
    EXPECT_TRUE(ids.FirstTime("3"));
    // The oldest was forgotten to keep the memory bounded.
    EXPECT_TRUE(ids.FirstTime("\"a\""));
    EXPECT_FALSE(ids.FirstTime("3"));
}

TEST(TimedCallsTest, CallsComeInTheirOrderAtTheirTimeAndABoundedNumberWait)
{
    TimedCalls calls;
    std::mutex mutex;
    std::vector<int> order;
    const WallClock::time_point start = WallClock::now();
    std::atomic<int> done{0};
    // Added as 3, 1, 2 and due after 60, 20 and 40 ms, so only sorting by time gives 1, 2, 3. Each
    // call copies i, since the loop variable is gone by the time it runs.
    for (int i : {3, 1, 2})
        ASSERT_TRUE(calls.Add(start + std::chrono::milliseconds(20 * i), [&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
            EXPECT_GE(WallClock::now(), start + std::chrono::milliseconds(20 * i));
            // Counted after the push, so once the waiting loop sees 3 all the entries are in the
            // vector.
            ++done;
        }));
    while (done < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), order);

    TimedCalls full;
    // An hour ahead, so none of these comes due while the limit is being counted. They are still
    // waiting when full goes out of scope, so the test ends soon only if its destructor does not
    // wait for them.
    for (std::size_t i = 0; i < TimedCalls::LIMIT; ++i)
        EXPECT_TRUE(full.Add(start + std::chrono::hours(1), [] {}));
    EXPECT_FALSE(full.Add(start + std::chrono::hours(1), [] {}));
    // The call that was refused must not be counted among the waiting ones.
    EXPECT_EQ(TimedCalls::LIMIT, full.Waiting());
}

} // namespace
