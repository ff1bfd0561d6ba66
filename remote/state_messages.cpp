/*
 * Flattens a session's state into named messages with typed arguments, and picks out those that
 * differ from an earlier list. StateMessages writes them in a fixed order, the schedule last and
 * only while a schedule file is set. ChangedStateMessages depends on that order, because it
 * compares the two lists place by place.
 */
#include "remote/state_messages.h"

#include "remote/utc_time.h"

#include <wx/filename.h>

const char* LinkStateName(LinkState link)
{
    switch (link) {
    case LinkState::OPEN:
        return "open";
    case LinkState::FAILED:
        return "failed";
    case LinkState::CLOSED:
        break;
    }
    return "closed";
}

std::vector<StateMessage> StateMessages(const SessionState& state)
{
    using Arg = StateArgument;
    // The file's name alone: where the shows are kept on this computer is
    // nobody's business on the network.
    const std::string file =
        state.file.empty() ? std::string() : wxFileName(state.file).GetFullName().utf8_string();
    // The position is checked against the list before it is used as an index. Position 2 of 3
    // scenes is sent as 3 with its name, none as 0 with an empty name.
    const bool active = state.active >= 0 && state.active < static_cast<int>(state.scenes.size());
    const int number = active ? state.active + 1 : 0;
    const std::string name = active ? state.scenes[state.active].name.utf8_string() : std::string();
    // -1.0 stands for no time left to tell, as a float argument has no null.
    const double remaining =
        state.remainingTenths >= 0 ? static_cast<double>(state.remainingTenths) / 10.0 : -1.0;
    std::vector<StateMessage> messages = {
        {"show",
         {Arg::String(file), Arg::Int(static_cast<int>(state.scenes.size())),
          Arg::Int(state.modified ? 1 : 0)}},
        {"scene", {Arg::Int(number), Arg::String(name)}},
        {"running", {Arg::Int(state.running ? 1 : 0)}},
        {"paused", {Arg::Int(state.paused ? 1 : 0)}},
        {"remaining", {Arg::Float(remaining)}},
        {"autotransfer", {Arg::Int(state.autoTransfer ? 1 : 0)}},
        {"link", {Arg::String(LinkStateName(state.link)), Arg::String(state.port.utf8_string())}},
    };
    // The entries by name only: the schedule's file is not told.
    if (!state.schedule.file.empty())
        messages.push_back({"schedule",
                            {Arg::String(state.schedule.current.utf8_string()),
                             Arg::String(state.schedule.next.utf8_string()),
                             Arg::String(UtcTimeText(state.schedule.nextAt))}});
    return messages;
}

std::vector<StateMessage> ChangedStateMessages(const std::vector<StateMessage>& before,
                                               const std::vector<StateMessage>& now)
{
    // A schedule that begins or ends changes the count between 7 and 8, and then the whole new
    // list is returned. An empty earlier list also gets everything.
    if (before.size() != now.size())
        return now;
    std::vector<StateMessage> changed;
    for (std::size_t at = 0; at < now.size(); ++at) {
        // Different names in one place mean that the lists cannot be matched, so the changes
        // gathered so far are dropped for the full list.
        if (before[at].name != now[at].name)
            return now;
        if (before[at] != now[at])
            changed.push_back(now[at]);
    }
    return changed;
}
