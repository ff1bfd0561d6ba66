/*
 * Turns a scene into the byte messages the boards read. SceneBytes builds the whole stream:
 * RowBoardRange decides which rows take part, and the message helpers supply the bytes.
 * SceneTransmission then cuts that same stream into link writes, so the two cannot differ in
 * content or order. Nothing here keeps state or touches the link.
 */
#include "board/scene_encoding.h"

#include "scenario/number_text.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace {

// Values wrap instead of being clamped: 300 goes out as 44, and -1 as 255.
unsigned char LowByte(unsigned long value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

// Select, colour and blink of one row.
constexpr std::size_t ROW_MESSAGE_BYTES = 9;
constexpr std::size_t SELECT_DATA_BYTES = 4;

void Append(BoardBytes& bytes, std::initializer_list<unsigned char> more)
{
    bytes.insert(bytes.end(), more);
}

void Append(BoardBytes& bytes, const std::array<unsigned char, 5>& message)
{
    bytes.insert(bytes.end(), message.begin(), message.end());
}

} // namespace

std::array<unsigned char, 5> SelectMessage(long from, long to)
{
    const std::array<unsigned char, 4> data = SelectData(from, to);
    return {COMMAND_SELECT, data[0], data[1], data[2], data[3]};
}

std::array<unsigned char, 3> StoreMessage(double holdSeconds, int sceneNumber)
{
    return {COMMAND_STORE, HoldByte(holdSeconds), LowByte(static_cast<unsigned long>(sceneNumber))};
}

// `range` may be null when only the yes or no matters; it stays untouched when the row is skipped.
bool RowBoardRange(const SceneRow& row, BoardRange* range)
{
    // Read from the cells' bytes: a run sends every row of a scene at each
    // scene change.
    const Utf8Text& fromText = row.cells[COLUMN_FROM];
    if (fromText.empty())
        return false;
    const long from = LeadingNumberInUtf8(fromText.Bytes());
    const Utf8Text& toText = row.cells[COLUMN_TO];
    const long to = toText.empty() ? from : LeadingNumberInUtf8(toText.Bytes());
    if (from == 0 || to < from)
        return false;
    if (range)
        *range = {from, to};
    return true;
}

unsigned char BlinkByte(std::string_view utf8)
{
    long blink = 0;
    if (utf8.empty() || !ParseWholeNumberInUtf8(utf8, &blink))
        return 0;
    return LowByte(static_cast<unsigned long>(blink));
}

BoardBytes SceneBytes(const Scenario& scenario, const Scene& scene)
{
    BoardBytes bytes;
    // An upper bound, since skipped rows add nothing: two rows need at most 5 + 2 + 18 = 25 bytes.
    bytes.reserve(SELECT_ALL_MESSAGE.size() + 2 + ROW_MESSAGE_BYTES * scene.rows.size());
    Append(bytes, SELECT_ALL_MESSAGE);
    // Must come before the first row's Select, which would narrow the fade to that row's boards.
    Append(bytes, {COMMAND_FADE, LowByte(static_cast<unsigned long>(scene.fade))});

    for (const SceneRow& row : scene.rows) {
        BoardRange range;
        if (!RowBoardRange(row, &range))
            continue;
        Append(bytes, SelectMessage(range.from, range.to));
        Append(bytes,
               {COMMAND_COLOUR, LowByte(static_cast<unsigned long>(scenario.ColourIndex(row))),
                COMMAND_BLINK, BlinkByte(row.cells[COLUMN_BLINK].Bytes())});
    }
    return bytes;
}

BoardWrites SceneTransmission(const Scenario& scenario, const Scene& scene)
{
    // Split by the messages' lengths, not by value: a data byte may have a
    // command byte's value (a fade above 240).
    const BoardBytes bytes = SceneBytes(scenario, scene);
    BoardWrites writes;
    for (std::size_t at = 0; at < bytes.size();) {
        // Each message SceneBytes emits, apart from Select, has one data byte; one of another
        // length needs its own case here, or every later split lands wrong. With no rows, the 7
        // bytes become four writes of 1, 4, 1 and 1 bytes.
        const std::size_t data = bytes[at] == COMMAND_SELECT ? SELECT_DATA_BYTES : 1;
        writes.push_back({bytes[at]});
        writes.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + data));
        at += 1 + data;
    }
    return writes;
}
