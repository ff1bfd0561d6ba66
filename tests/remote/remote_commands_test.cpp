// The shared command table: what each command and argument posts, a
// button's release, the arguments refused, and what a viewer may not do.
#include "remote/remote_commands.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using Outcome = RemoteCall::Outcome;
using Kind = RunCommand::Kind;

TEST(RemoteCommandsTest, EachCallPostsItsCommandFromOneOrIsRefused)
{
    // Marks a row without an argument. NaN is not equal even to itself, so the loop has to ask
    // with isnan().
    const double none = std::numeric_limits<double>::quiet_NaN();
    // The last four columns are compared for rows that post a command. In refused and released
    // rows they are only filler, which is why those say STOP.
    const struct
    {
        const char* name;
        double value; // NaN: no argument
        // Whether a 0 means a button let go. Without it, 0 is a plain number: "run 0" is then
        // refused as a scene, and "stop 1" is refused because stop takes no argument.
        bool releases;
        Outcome outcome;
        Kind kind;
        // Counted from 0, while the argument counts from 1: "go 64" gives 63. -1 means that no
        // scene was named.
        int scene;
        // Counted from 0 as well: "input 4" gives 3. Commands without a line leave it at 0.
        int line;
        bool on;
    } cases[] = {
        {"run", none, true, Outcome::POST, Kind::START, -1, 0, false},
        {"run", 3, true, Outcome::POST, Kind::START, 2, 0, false},
        {"run", 3.0, false, Outcome::POST, Kind::START, 2, 0, false},
        {"run", 0, true, Outcome::RELEASE, Kind::STOP, -1, 0, false},
        {"run", 0, false, Outcome::REFUSED, Kind::STOP, -1, 0, false},
        {"stop", none, true, Outcome::POST, Kind::STOP, -1, 0, false},
        {"stop", 1, true, Outcome::POST, Kind::STOP, -1, 0, false},
        {"stop", 0.0, true, Outcome::RELEASE, Kind::STOP, -1, 0, false},
        {"stop", 1, false, Outcome::REFUSED, Kind::STOP, -1, 0, false},
        {"next", 0.5, true, Outcome::POST, Kind::NEXT, -1, 0, false},
        {"previous", none, true, Outcome::POST, Kind::PREVIOUS, -1, 0, false},
        {"go", 1, true, Outcome::POST, Kind::GO_TO, 0, 0, false},
        {"go", 64, true, Outcome::POST, Kind::GO_TO, 63, 0, false},
        // The session says there is no such scene; the table only counts.
        {"go", 900, true, Outcome::POST, Kind::GO_TO, 899, 0, false},
        {"go", none, true, Outcome::REFUSED, Kind::STOP, -1, 0, false},
        {"go", 2.5, true, Outcome::REFUSED, Kind::STOP, -1, 0, false},
        {"go", -1, true, Outcome::REFUSED, Kind::STOP, -1, 0, false},
        {"go", 1e12, true, Outcome::REFUSED, Kind::STOP, -1, 0, false},
        {"go", std::numeric_limits<double>::infinity(), true, Outcome::REFUSED, Kind::STOP, -1, 0,
         false},
        {"pause", none, true, Outcome::POST, Kind::PAUSE, -1, 0, false},
        {"resume", none, true, Outcome::POST, Kind::RESUME, -1, 0, false},
        {"input", 4, true, Outcome::POST, Kind::INPUT, -1, 3, false},
        {"input", 0, true, Outcome::RELEASE, Kind::STOP, -1, 0, false},
        // A switch's 0 is off, not a release.
        {"autotransfer", 0, true, Outcome::POST, Kind::AUTO_TRANSFER, -1, 0, false},
        {"autotransfer", 1.0, true, Outcome::POST, Kind::AUTO_TRANSFER, -1, 0, true},
        {"autotransfer", 2, true, Outcome::REFUSED, Kind::STOP, -1, 0, false},
        {"autotransfer", none, true, Outcome::REFUSED, Kind::STOP, -1, 0, false},
    };
    for (const auto& entry : cases) {
        // The result points to an entry or is null; it is dereferenced below, so a missing name
        // has to end the test here.
        const RemoteCommand* command = FindRemoteCommand(entry.name);
        ASSERT_NE(nullptr, command) << entry.name;
        const RemoteValue value =
            std::isnan(entry.value) ? RemoteValue::None() : RemoteValue::Of(entry.value);
        const RemoteCall call =
            MakeRemoteCall(*command, value, RemoteRole::OPERATOR, entry.releases);
        const std::string label = std::string(entry.name) + " " + std::to_string(entry.value);
        // The outcome decides which fields mean anything, so a wrong one ends the test before they
        // are compared.
        ASSERT_EQ(entry.outcome, call.outcome) << label << ": " << call.refusal.reason;
        if (call.outcome == Outcome::REFUSED) {
            EXPECT_EQ(REMOTE_BAD_ARGUMENT, call.refusal.code) << label;
            // The sentence names the command it refuses.
            EXPECT_NE(std::string::npos, call.refusal.reason.find(entry.name)) << label;
            continue;
        }
        // A release passes the outcome check above and is done: there is no command to compare.
        if (call.outcome != Outcome::POST)
            continue;
        EXPECT_EQ(entry.kind, call.command.kind) << label;
        EXPECT_EQ(entry.scene, call.command.scene) << label;
        EXPECT_EQ(entry.line, call.command.line) << label;
        EXPECT_EQ(entry.on, call.command.on) << label;
    }
}

TEST(RemoteCommandsTest, TheTableOffersNoBoardMemoryCommandAndAViewerDrivesNothing)
{
    int count = 0;
    for (const RemoteCommand* command = RemoteCommandsBegin(); command != RemoteCommandsEnd();
         ++command) {
        ++count;
        // Compares the entries themselves, not their names. If two entries shared a name, the
        // lookup would return one of them and the check would fail for the other.
        EXPECT_EQ(command, FindRemoteCommand(command->name));
        // Sending a scene without its checks is the window's own.
        EXPECT_NE(Kind::SEND_SCENE, command->kind) << command->name;
        EXPECT_EQ(RemoteRole::OPERATOR, command->role) << command->name;
        // The role is looked at before the argument: "stop" with a 1 and no releases is a bad
        // argument for an operator, as the rows above show, but a viewer hears that it is not
        // allowed.
        const RemoteCall call =
            MakeRemoteCall(*command, RemoteValue::Of(1), RemoteRole::VIEWER, false);
        EXPECT_EQ(Outcome::REFUSED, call.outcome) << command->name;
        EXPECT_EQ(REMOTE_NOT_ALLOWED, call.refusal.code) << command->name;
    }
    // Run, stop, next, previous, go, pause, resume, input and autotransfer. A command added to the
    // table has to be counted here, and needs rows in the test above.
    EXPECT_EQ(9, count);
    for (const char* name : {"program", "erase", "reset", "open", "save", "load", ""})
        EXPECT_EQ(nullptr, FindRemoteCommand(name)) << name;
}

} // namespace
