#pragma once

// The OSC address space of the program, on the shared command table:
//   /lumidrop/<command> [n]   a command of the table (run, stop, next, ...)
//   /lumidrop/go/<n>          the same as /lumidrop/go n
//   /lumidrop/subscribe [port], /lumidrop/unsubscribe [port], /lumidrop/state [port]
// Arguments may be int32 or float32. A trigger with one argument of 0 is a
// button's release and does nothing.
#include "remote/osc_packet.h"
#include "remote/remote_commands.h"

#include <string>

inline const char* const OSC_PREFIX = "/lumidrop/";
inline const char* const OSC_REPLY_PREFIX = "/lumidrop/reply/";
inline const char* const OSC_ERROR_ADDRESS = "/lumidrop/error";
inline const char* const OSC_STATE_PREFIX = "/lumidrop/state/";

struct OscRequest
{
    enum class Kind
    {
        // Post `command`; the reply goes to /lumidrop/reply/<name>.
        COMMAND,
        // A button's release: nothing is done and nothing is said.
        RELEASE,
        SUBSCRIBE,
        UNSUBSCRIBE,
        // The whole state once.
        STATE,
        // Refused: /lumidrop/error "<address>" "<reason>".
        REFUSED,
    };
    Kind kind = Kind::REFUSED;
    // The command's name in the table ("go" for /lumidrop/go/3), or
    // "subscribe", "unsubscribe", "state".
    std::string name;
    RunCommand command;
    // For subscribe, unsubscribe and state: where the state goes, 0 for the
    // sender's own port.
    int port = 0;
    std::string code;
    std::string reason;
};

OscRequest ReadOscRequest(const OscMessage& message);
