#pragma once

// The state of a show session as the remote controls report it: a short
// list of named messages made from SessionState, the same for every
// transport (OSC sends each as /lumidrop/state/<name>). A change of state is
// told as the messages whose values changed, in the list's order.
#include "session/session_state.h"

#include <string>
#include <vector>

struct StateArgument
{
    enum class Type
    {
        INT,
        FLOAT,
        STRING,
    };
    Type type = Type::INT;
    int integer = 0;
    double real = 0.0;
    std::string text;

    static StateArgument Int(int value) { return {Type::INT, value, 0.0, {}}; }
    static StateArgument Float(double value) { return {Type::FLOAT, 0, value, {}}; }
    static StateArgument String(std::string value)
    {
        return {Type::STRING, 0, 0.0, std::move(value)};
    }

    bool operator==(const StateArgument& other) const
    {
        return type == other.type && integer == other.integer && real == other.real &&
               text == other.text;
    }
};

struct StateMessage
{
    // "show", "scene", "running", "paused", "remaining", "autotransfer",
    // "link", "schedule".
    std::string name;
    std::vector<StateArgument> arguments;

    bool operator==(const StateMessage& other) const
    {
        return name == other.name && arguments == other.arguments;
    }
    bool operator!=(const StateMessage& other) const { return !(*this == other); }
};

// The link's state as one word: "open", "closed" or "failed".
const char* LinkStateName(LinkState link);

// The whole state, always the same messages in the same order:
//   show "<file's name>" <scenes> <modified 0|1>
//   scene <n> "<name>"     the scene on the boards, 0 "" for none
//   running 0|1, paused 0|1
//   remaining <seconds>    the running scene's hold left, in the status
//                          bar's half-second steps; -1 for none
//   autotransfer 0|1
//   link "open|closed|failed" "<port>"
// and, while a schedule drives the session, one more:
//   schedule "<current entry>" "<next entry>" "<its start, UTC>"
//                          "Entry2", "Idle" between entries; the start as
//                          2027-12-24T22:00:00Z, "" when nothing comes
//                          within a year
std::vector<StateMessage> StateMessages(const SessionState& state);

// The messages of `now` that differ from `before`, in order; all of them
// when the lists do not match.
std::vector<StateMessage> ChangedStateMessages(const std::vector<StateMessage>& before,
                                               const std::vector<StateMessage>& now);
