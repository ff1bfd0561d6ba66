#pragma once

// The packets the OSC server sends, made by liblo: replies, errors and the
// state messages, one message or a bundle of them.
#include "remote/state_messages.h"

#include <string>
#include <vector>

using OscBytes = std::vector<unsigned char>;

// /lumidrop/reply/<name> "ok"
OscBytes OscReply(const std::string& name);
// /lumidrop/error "<address>" "<reason>"
OscBytes OscError(const std::string& address, const std::string& reason);
// /lumidrop/state/<name> with its arguments; several as one bundle.
OscBytes OscState(const std::vector<StateMessage>& messages);
