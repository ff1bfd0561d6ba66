#pragma once

// The chain of boards as the line leaves it: fed the bytes the program
// writes, it keeps for every board ID what the board shows and what its ROM
// holds, decoded as the boards decode the line. Where the line's layout
// leaves a board's reaction open, board_firmware.h decides.
#include "board/board_firmware.h"
#include "board/line_decoder.h"
#include "board/scene_encoding.h"

#include <cstddef>
#include <functional>
#include <vector>

class BoardChain
{
public:
    // Without keepRom the chain keeps only what the boards show: Store and
    // Erase leave it as it is. A picture of the boards needs no more, and
    // Program stores every scene on every one of 16,384 boards.
    explicit BoardChain(bool keepRom = true);

    // Bytes in the order they travel. A message may be split over several
    // feeds, as over several writes; one cut short by a command byte is
    // dropped.
    void Feed(const unsigned char* bytes, std::size_t size);
    void Feed(const BoardBytes& bytes);
    void Feed(const BoardWrites& writes);

    // The line break that resets the boards.
    void Reset();

    // The board with that ID; none outside 1 to FIRMWARE_LAST_BOARD_ID.
    const BoardState* Board(long id) const;
    bool Selected(long id) const { return selection.Contains(id); }
    const BoardIdRange& Selection() const { return selection; }

    // The messages the boards dropped: cut short, unknown, or data bytes
    // without a command.
    const std::vector<BoardMessage>& Dropped() const { return dropped; }
    // The last line speed code a Line speed message carried; 0 for none.
    int LineSpeedCode() const { return lineSpeedCode; }

    // Called with each message once the boards took it, for a view that
    // tells what happens as it happens.
    std::function<void(const BoardMessage&)> applied;

private:
    void Apply(const BoardMessage& message);
    template <typename Change> void ForSelected(Change change);
    template <typename Change> void ForEvery(Change change);

    // Index: ID - 1.
    std::vector<BoardState> boards;
    BoardIdRange selection = FIRMWARE_SELECTION_AT_RESET;
    // The start of a message that the next bytes may complete.
    BoardBytes pending;
    std::vector<BoardMessage> dropped;
    int lineSpeedCode = 0;
    bool keepsRom = true;
};
