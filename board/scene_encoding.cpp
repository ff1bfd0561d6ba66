#include "board/scene_encoding.h"

#include "scenario/number_text.h"

#include <cmath>
#include <initializer_list>

namespace {

unsigned char LowByte(unsigned long value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

void AppendWrite(BoardWrites& writes, std::initializer_list<unsigned char> bytes)
{
    writes.emplace_back(bytes);
}

void AppendSelect(BoardWrites& writes, const std::array<unsigned char, 5>& message)
{
    writes.push_back({message[0]});
    writes.push_back(BoardBytes(message.begin() + 1, message.end()));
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

unsigned char BlinkByte(const wxString& text)
{
    long blink = 0;
    if (text.empty() || !ParseWholeNumber(text, &blink))
        return 0;
    return LowByte(static_cast<unsigned long>(blink));
}

BoardWrites SceneTransmission(const Scenario& scenario, const Scene& scene)
{
    BoardWrites writes;
    AppendSelect(writes, SELECT_ALL_MESSAGE);
    AppendWrite(writes, {COMMAND_FADE});
    AppendWrite(writes, {LowByte(static_cast<unsigned long>(scene.fade))});

    for (const SceneRow& row : scene.rows) {
        BoardRange range;
        if (!RowBoardRange(row, &range))
            continue;
        AppendSelect(writes, SelectMessage(range.from, range.to));
        AppendWrite(writes, {COMMAND_COLOUR});
        AppendWrite(writes, {LowByte(static_cast<unsigned long>(scenario.ColourIndex(row)))});
        AppendWrite(writes, {COMMAND_BLINK});
        AppendWrite(writes, {BlinkByte(row.Text(COLUMN_BLINK))});
    }
    return writes;
}
