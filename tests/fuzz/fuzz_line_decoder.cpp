// The line decoder on arbitrary bytes, as a line with lost or garbled bytes
// would give them: every byte lands in exactly one message, in order; a byte
// of 0xF1 or above always starts a message and never sits inside one; a
// decoded message has its command's length; and describing any message
// works. Nothing may trip the sanitizers either.

#include "fuzz_input.h"

#include "board/line_decoder.h"

namespace {

std::size_t LengthOf(BoardMessageKind kind)
{
    switch (kind) {
    case BoardMessageKind::Select:
        return 5;
    case BoardMessageKind::Store:
    case BoardMessageKind::Erase:
        return 3;
    case BoardMessageKind::KeepAlive:
        return 1;
    default:
        return 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::vector<BoardMessage> messages = DecodeBoardLine(bytes, size);
    std::size_t at = 0;
    for (const BoardMessage& message : messages) {
        FUZZ_CHECK(!message.bytes.empty(), "an empty message at byte %zu", at);
        FUZZ_CHECK(at + message.bytes.size() <= size, "messages past the end at byte %zu", at);
        for (std::size_t i = 0; i < message.bytes.size(); ++i) {
            FUZZ_CHECK(message.bytes[i] == bytes[at + i], "byte %zu changed", at + i);
            FUZZ_CHECK(i == 0 || message.bytes[i] < FIRST_COMMAND_BYTE,
                       "command byte inside a message at byte %zu", at + i);
        }
        if (message.kind != BoardMessageKind::Stray)
            FUZZ_CHECK(message.bytes.size() == LengthOf(message.kind),
                       "message of %zu bytes at byte %zu", message.bytes.size(), at);
        FUZZ_CHECK(!DescribeBoardMessage(message).empty(), "no description at byte %zu", at);
        at += message.bytes.size();
    }
    FUZZ_CHECK(at == size, "%zu of %zu bytes in messages", at, size);
    return 0;
}
