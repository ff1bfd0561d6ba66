// Raw UDP payloads through liblo's reading of OSC packets into the remote
// command table, as the OSC server takes them: nothing may trip the
// sanitizers; no more messages are read than the limits allow; every
// request is a command of the table with a scene and an input counted from
// 0, a release, feedback to a port, or a refusal that says why; and the
// error reply made of any address reads back as an error.

#include "fuzz_input.h"

#include "remote/osc_encoding.h"
#include "remote/osc_packet.h"
#include "remote/osc_requests.h"

#include <cstring>

namespace {

bool InTable(const std::string& name, RunCommand::Kind kind)
{
    const RemoteCommand* command = FindRemoteCommand(name);
    return command != nullptr && command->kind == kind;
}

void CheckRequest(const OscMessage& message)
{
    const OscRequest request = ReadOscRequest(message);
    switch (request.kind) {
    case OscRequest::Kind::COMMAND:
        FUZZ_CHECK(InTable(request.name, request.command.kind), "%s is no command of the table",
                   request.name.c_str());
        FUZZ_CHECK(request.command.kind != RunCommand::Kind::SEND_SCENE, "a scene sent unchecked");
        FUZZ_CHECK(request.command.scene >= -1 && request.command.scene < 1000000, "scene %d",
                   request.command.scene);
        FUZZ_CHECK(request.command.line >= 0 && request.command.line < 1000000, "input %d",
                   request.command.line);
        break;
    case OscRequest::Kind::SUBSCRIBE:
    case OscRequest::Kind::UNSUBSCRIBE:
    case OscRequest::Kind::STATE:
        FUZZ_CHECK(request.port == 0 || (request.port >= 1024 && request.port <= 65535), "port %d",
                   request.port);
        break;
    case OscRequest::Kind::RELEASE:
        break;
    case OscRequest::Kind::REFUSED: {
        FUZZ_CHECK(!request.code.empty() && !request.reason.empty(), "a refusal without a reason");
        const OscBytes error = OscError(message.address, request.reason);
        int errors = 0;
        ReadOscPacket(error.data(), error.size(), OscPacketLimits(), [&](const OscMessage& reply) {
            FUZZ_CHECK(reply.address == OSC_ERROR_ADDRESS, "reply to %s", reply.address.c_str());
            ++errors;
        });
        FUZZ_CHECK(errors == 1, "the error reply reads back as %d messages", errors);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // The server reads into a buffer one byte longer than the packet, zeroed.
    std::vector<unsigned char> packet(bytes, bytes + size);
    packet.push_back(0);
    const OscPacketLimits limits;
    int seen = 0;
    const OscPacketReport report =
        ReadOscPacket(packet.data(), size, limits, [&](const OscMessage& message) {
            ++seen;
            FUZZ_CHECK(message.arguments.size() <= limits.arguments, "%zu arguments kept",
                       message.arguments.size());
            FUZZ_CHECK(message.arguments.size() <= message.count, "more kept than came");
            CheckRequest(message);
        });
    FUZZ_CHECK(seen == report.messages, "%d messages told, %d read", report.messages, seen);
    FUZZ_CHECK(seen <= limits.messages, "%d messages past the limit", seen);
    return 0;
}
