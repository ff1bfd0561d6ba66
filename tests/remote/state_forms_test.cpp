// The state as the remote controls report it: the OSC state messages and
// their changes, and the JSON of the state and of a refusal, from one
// session state.
#include "remote/state_json.h"
#include "remote/state_messages.h"

#include <gtest/gtest.h>

namespace {

// A show that runs, with scene indexes counted from 0: `selected` and `active` are both 1, the
// second scene, which the reports call 2.
SessionState RunningShow()
{
    SessionState state;
    state.file = "/home/someone/shows/gala show.cfg";
    state.title = "gala show.cfg";
    state.modified = true;
    SceneSummary intro;
    intro.number = 1;
    intro.name = "Intro";
    intro.hold = 1.5;
    // Written as "#28d4ff" in the JSON. The other scene sets no colour and is reported as null.
    intro.firstColour = Rgb{40, 212, 255};
    SceneSummary finale;
    finale.number = 2;
    finale.name = wxString::FromUTF8("Fin\xC3\xA9");
    finale.hold = 0.0;
    state.scenes = {intro, finale};
    state.selected = 1;
    state.active = 1;
    state.running = true;
    // Tenths of a second: 25 is reported as 2.5.
    state.remainingTenths = 25;
    state.countdown = "2.5";
    state.link = LinkState::OPEN;
    state.port = "/dev/ttyUSB0";
    return state;
}

// Writes one line per message, the name and then its arguments. Texts are put in quotes, so an
// empty one can still be seen.
std::string Text(const std::vector<StateMessage>& messages)
{
    std::string text;
    for (const StateMessage& message : messages) {
        text += message.name;
        for (const StateArgument& argument : message.arguments) {
            text += " ";
            // std::to_string() gives six decimals, and the first four characters are kept:
            // 2.500000 becomes "2.50" and -1.000000 becomes "-1.0".
            if (argument.type == StateArgument::Type::INT)
                text += std::to_string(argument.integer);
            else if (argument.type == StateArgument::Type::FLOAT)
                text += std::to_string(argument.real).substr(0, 4);
            else
                text += "\"" + argument.text + "\"";
        }
        text += "\n";
    }
    return text;
}

TEST(StateFormsTest, StateMessagesTellTheShowTheSceneOnTheBoardsAndTheRun)
{
    // The file's name only, never where it is kept.
    EXPECT_EQ(
        "show \"gala show.cfg\" 2 1\n"
        "scene 2 \"Fin\xC3\xA9\"\n"
        "running 1\n"
        "paused 0\n"
        "remaining 2.50\n"
        "autotransfer 0\n"
        "link \"open\" \"/dev/ttyUSB0\"\n",
        Text(StateMessages(RunningShow())));

    // With nothing loaded, all seven messages are still sent. Scene 0 with an empty name means no
    // scene, and a remaining time of -1 means no time is running.
    SessionState stopped;
    EXPECT_EQ(
        "show \"\" 0 0\nscene 0 \"\"\nrunning 0\npaused 0\nremaining -1.0\n"
        "autotransfer 0\nlink \"closed\" \"\"\n",
        Text(StateMessages(stopped)));
}

TEST(StateFormsTest, AChangeTellsOnlyWhatChangedInOrder)
{
    const SessionState before = RunningShow();
    SessionState after = before;
    // Index 0 is reported as scene 1. The message carries the name as well, so number and name
    // always change together.
    after.active = 0;
    after.remainingTenths = 15;
    EXPECT_EQ("scene 1 \"Intro\"\nremaining 1.50\n",
              Text(ChangedStateMessages(StateMessages(before), StateMessages(after))));
    EXPECT_TRUE(ChangedStateMessages(StateMessages(before), StateMessages(before)).empty());
    // Nothing told yet: everything.
    EXPECT_EQ(7u, ChangedStateMessages({}, StateMessages(after)).size());
    // A change beside the reported ones (the selection) tells nothing.
    after = before;
    // The JSON does report the selection, the messages do not, so this change concerns one form
    // only.
    after.selected = 0;
    EXPECT_TRUE(ChangedStateMessages(StateMessages(before), StateMessages(after)).empty());
}

TEST(StateFormsTest, TheStateAsJsonCountsScenesFromOne)
{
    EXPECT_EQ(R"({"show":{"name":"gala show.cfg","modified":true},)"
              R"("scenes":[{"number":1,"name":"Intro","hold":1.5,"colour":"#28d4ff"},)"
              R"({"number":2,"name":"Fin\u00e9","hold":0.0,"colour":null}],)"
              R"("selected":2,"active":2,"running":true,"paused":false,"remaining":2.5,)"
              R"("autoTransfer":false,"link":{"state":"open","port":"/dev/ttyUSB0"}})",
              StateJson(RunningShow()).dump(-1, ' ', true));

    SessionState none;
    none.selected = 3; // no such scene: none
    // Where the messages say 0 or -1 for something absent, the JSON says null.
    EXPECT_EQ(R"({"show":{"name":"","modified":false},"scenes":[],"selected":null,)"
              R"("active":null,"running":false,"paused":false,"remaining":null,)"
              R"("autoTransfer":false,"link":{"state":"closed","port":""}})",
              StateJson(none).dump());
}

// While a schedule drives the session: its entries by name, the next one's
// start in UTC, and never the schedule's file.
TEST(StateFormsTest, AScheduleAddsItsEntriesToBothForms)
{
    SessionState state = RunningShow();
    // Given a path so that the search at the end of the JSON checks has something that must not be
    // found.
    state.schedule.file = "/srv/lumidrop/schedule.ini";
    state.schedule.current = "Entry2";
    state.schedule.next = "Idle";
    state.schedule.nextAt = 1830290400; // 2027-12-31 22:00 UTC
    const std::vector<StateMessage> messages = StateMessages(state);
    // The schedule adds one message after the usual seven, so back() is that one.
    ASSERT_EQ(8u, messages.size());
    EXPECT_EQ("schedule \"Entry2\" \"Idle\" \"2027-12-31T22:00:00Z\"\n", Text({messages.back()}));
    const std::string json = StateJson(state).dump();
    EXPECT_NE(std::string::npos, json.find(R"("schedule":{"current":"Entry2","next":"Idle",)"
                                           R"("nextAt":"2027-12-31T22:00:00Z"}})"))
        << json;
    EXPECT_EQ(std::string::npos, json.find("schedule.ini")) << json;

    // Nothing comes within a year.
    state.schedule.next.clear();
    // No next start: the message then carries an empty text for the time, and the JSON carries
    // null.
    state.schedule.nextAt = -1;
    EXPECT_EQ("schedule \"Entry2\" \"\" \"\"\n", Text({StateMessages(state).back()}));
    EXPECT_NE(std::string::npos, StateJson(state).dump().find(
                                     R"("schedule":{"current":"Entry2","next":"","nextAt":null})"));

    // A change of entry is told as one message.
    SessionState later = state;
    // The entry, the next one and its time travel in one message, so a change of the first sends
    // all three again.
    later.schedule.current = "Idle";
    EXPECT_EQ("schedule \"Idle\" \"\" \"\"\n",
              Text(ChangedStateMessages(StateMessages(state), StateMessages(later))));
}

TEST(StateFormsTest, ARefusalAsJsonHasItsSentenceAndWord)
{
    // The sentence is passed on unchanged for people to read; the code becomes a fixed word that a
    // program can compare.
    EXPECT_EQ(
        R"({"error":"There is no scene 9: the show has scenes 1 to 2.","code":"no_such_scene"})",
        ResultJson(CommandResult::Refused(ResultCode::NO_SUCH_SCENE,
                                          "There is no scene 9: the show has scenes 1 to 2."))
            .dump());
    // Success has no body at all: null, rather than an object with an empty error.
    EXPECT_TRUE(ResultJson(CommandResult::Success()).is_null());
    EXPECT_EQ(R"({"error":"go needs a scene number from 1.","code":"bad_argument"})",
              RefusalJson({REMOTE_BAD_ARGUMENT, "go needs a scene number from 1."}).dump());
}

} // namespace
