/*
 * Splits a captured run of line bytes into board messages and puts each message into words.
 * DecodeBoardLine walks the bytes once, takes the expected length from DataBytesOf and hands whole
 * messages to Decoded and everything else to AddStray; DescribeBoardMessage then works on the
 * result alone. Every input byte lands in exactly one message, in its original order. Nothing is
 * kept between calls, so a message split over two buffers comes out as a cut-short stray and then
 * data without a command.
 */
#include "board/line_decoder.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned char HIGH_SPEED_CODE = 0x02;

bool IsCommandByte(unsigned char byte)
{
    // True does not mean a known command: DataBytesOf can still give -1 for such a byte.
    return IsBoardCommandByte(byte);
}

// Data bytes after each command byte; -1 for a byte the boards ignore.
int DataBytesOf(unsigned char command)
{
    // A command added here also needs its case in Decoded and in DescribeBoardMessage.
    switch (command) {
    case COMMAND_COLOUR:
    case COMMAND_FADE:
    case COMMAND_BLINK:
    case COMMAND_LINE_SPEED:
        return 1;
    case COMMAND_SELECT:
        return 4;
    case COMMAND_STORE:
        return 2;
    case KEEP_ALIVE:
        return 0;
    default:
        return -1;
    }
}

// Needs a complete message: the data bytes are indexed without a check, so the caller compares the
// size with DataBytesOf first.
BoardMessage Decoded(const BoardBytes& bytes)
{
    BoardMessage message;
    message.bytes = bytes;
    switch (bytes[0]) {
    case COMMAND_COLOUR:
        message.kind = BoardMessageKind::Colour;
        message.value = bytes[1];
        break;
    case COMMAND_FADE:
        message.kind = BoardMessageKind::Fade;
        message.value = bytes[1];
        break;
    case COMMAND_BLINK:
        message.kind = BoardMessageKind::Blink;
        message.value = bytes[1];
        break;
    case COMMAND_LINE_SPEED:
        message.kind = BoardMessageKind::LineSpeed;
        message.value = bytes[1];
        break;
    case COMMAND_SELECT:
        message.kind = BoardMessageKind::Select;
        // The line counts boards from 0, the description from 1: a pair worth 0 is board 1.
        message.boards.first = SevenBitPair(bytes[1], bytes[2]) + 1;
        message.boards.count = SevenBitPair(bytes[3], bytes[4]);
        message.boards.all = std::equal(bytes.begin(), bytes.end(), SELECT_ALL_MESSAGE.begin());
        break;
    case COMMAND_STORE:
        // Erase shares its command byte with Store, so only a match of all three bytes tells them
        // apart.
        message.kind = std::equal(bytes.begin(), bytes.end(), ERASE_MESSAGE.begin())
                           ? BoardMessageKind::Erase
                           : BoardMessageKind::Store;
        message.value = bytes[1];
        message.sceneNumber = bytes[2];
        break;
    case KEEP_ALIVE:
        message.kind = BoardMessageKind::KeepAlive;
        break;
    default:
        break;
    }
    return message;
}

// The kind stays at the default of BoardMessage, which has to be Stray for the description to come
// out right.
void AddStray(std::vector<BoardMessage>& messages, BoardBytes&& bytes)
{
    if (bytes.empty())
        return;
    BoardMessage stray;
    stray.bytes = std::move(bytes);
    messages.push_back(std::move(stray));
}

std::string HexByte(unsigned char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", byte);
    return text;
}

// Integer arithmetic gives the decimal: 7 half seconds become 7 / 2 = 3 and 7 % 2 * 5 = 5, so
// "3.5".
std::string HalfSeconds(int halfSeconds)
{
    char text[16];
    // One decimal, as the file and every hold the tool prints give it.
    std::snprintf(text, sizeof text, "%d.%d", halfSeconds / 2, halfSeconds % 2 * 5);
    return text;
}

} // namespace

std::vector<BoardMessage> DecodeBoardLine(const unsigned char* bytes, std::size_t size)
{
    std::vector<BoardMessage> messages;
    std::size_t at = 0;
    while (at < size) {
        const unsigned char byte = bytes[at];
        const int dataBytes = IsCommandByte(byte) ? DataBytesOf(byte) : -1;
        if (dataBytes < 0) {
            // An unknown command byte, or data bytes that follow no
            // command: dropped up to the next command byte.
            BoardBytes stray{byte};
            // The first byte is taken untested, since it may itself be an unknown command byte;
            // this also keeps the outer loop moving.
            ++at;
            while (at < size && !IsCommandByte(bytes[at]))
                stray.push_back(bytes[at++]);
            AddStray(messages, std::move(stray));
            continue;
        }
        std::size_t end = at + 1;
        // Stops after the data bytes or at the next command byte, whichever comes first. A Select
        // at 0 ends at 5 when whole; if a command byte stands at 3, the three bytes before it
        // become a stray and the command there is still decoded.
        while (end < size && end - at <= static_cast<std::size_t>(dataBytes) &&
               !IsCommandByte(bytes[end]))
            ++end;
        BoardBytes message(bytes + at, bytes + end);
        at = end;
        if (message.size() == static_cast<std::size_t>(dataBytes) + 1)
            messages.push_back(Decoded(message));
        else
            AddStray(messages, std::move(message));
    }
    return messages;
}

std::vector<BoardMessage> DecodeBoardLine(const BoardBytes& bytes)
{
    return DecodeBoardLine(bytes.data(), bytes.size());
}

// 0 means a command complete in itself, as the keep-alive is, so callers must not treat it like
// -1.
int BoardMessageDataBytes(unsigned char byte)
{
    return IsCommandByte(byte) ? DataBytesOf(byte) : -1;
}

std::string DescribeBoardMessage(const BoardMessage& message)
{
    switch (message.kind) {
    case BoardMessageKind::Select: {
        const SelectedBoards& boards = message.boards;
        if (boards.all)
            return "select all boards";
        if (boards.count == 0)
            return "select no board (count 0)";
        if (boards.count == 1)
            return "select board " + std::to_string(boards.first);
        return "select boards " + std::to_string(boards.first) + "-" +
               std::to_string(boards.Last());
    }
    case BoardMessageKind::Colour: {
        // Checked first so that CubeColour is only asked for a colour inside the cube.
        if (message.value >= CUBE_COLOUR_COUNT)
            return "colour " + std::to_string(message.value) + " (outside the cube)";
        const Rgb rgb = CubeColour(message.value);
        return "colour " + std::to_string(message.value) + " (" + std::to_string(rgb.red) + "," +
               std::to_string(rgb.green) + "," + std::to_string(rgb.blue) + ")";
    }
    case BoardMessageKind::Fade:
        return "fade " + std::to_string(message.value);
    case BoardMessageKind::Blink:
        return "blink " + std::to_string(message.value);
    case BoardMessageKind::LineSpeed:
        if (message.value == HIGH_SPEED_CODE)
            return "line speed 115200 baud";
        return "line speed code " + std::to_string(message.value) + " (unknown)";
    case BoardMessageKind::Store:
        return "store scene " + std::to_string(message.sceneNumber) + " hold " +
               HalfSeconds(message.value) + " s";
    case BoardMessageKind::Erase:
        return "erase the stored scenario";
    case BoardMessageKind::KeepAlive:
        return "keep-alive";
    case BoardMessageKind::Stray:
        break;
    }
    // Relies on a stray holding at least one byte, which AddStray ensures.
    const unsigned char first = message.bytes.front();
    // A known command becomes a stray only when its data bytes ran out, so this test must come
    // before the one for unknown command bytes.
    if (IsCommandByte(first) && DataBytesOf(first) >= 0)
        return "stray: message cut short";
    if (IsCommandByte(first))
        return "stray: " + HexByte(first) + " is no command";
    return "stray: data without a command";
}
