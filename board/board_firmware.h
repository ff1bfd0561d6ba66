#pragma once

// What a board does with what the line carries, where the layout of the
// messages alone does not say: that is the boards' firmware. Every such
// assumption the board chain makes is named here, so that boards that
// behave otherwise change this file and nothing else.
#include "board/line_decoder.h"

#include <vector>

// A board that no Colour message reached since it was powered on or reset.
constexpr int NO_COLOUR = -1;

// One scene in a board's ROM: the state the board had when the Store
// message came, with the Store's hold byte and scene number.
struct StoredScene
{
    int number = 0;
    int hold = 0;
    int colour = NO_COLOUR;
    int blink = 0;
    int fade = 0;
};

// What one board shows and keeps.
struct BoardState
{
    int colour = NO_COLOUR;
    int blink = 0;
    int fade = 0;
    // By scene number, lowest first.
    std::vector<StoredScene> rom;
};

// The boards answer to IDs 1 to 16384: the 14 bits a Select message's start
// can carry (bit 7 excepted).
constexpr long FIRMWARE_LAST_BOARD_ID = 16384;

// The IDs a Select message picks, first to last; empty (last below first)
// when it picks none.
struct BoardIdRange
{
    long first = 1;
    long last = 0;

    bool Contains(long id) const { return id >= first && id <= last; }
};

// The fixed message for the whole chain selects every board. A count of 0
// (the line's form of 128, 256 and so on: the boards cannot tell) selects
// no board. A range past the last ID ends at the last ID.
BoardIdRange FirmwareSelection(const SelectedBoards& boards);

// Nothing is selected after power-on or a reset.
constexpr BoardIdRange FIRMWARE_SELECTION_AT_RESET{};

// Store and Erase are Store messages, yet a scene transmission ends with
// only its last row's boards selected: the boards must take them whatever
// is selected, or a programmed scene would keep that row alone.
constexpr bool FIRMWARE_STORE_ON_EVERY_BOARD = true;
constexpr bool FIRMWARE_ERASE_ON_EVERY_BOARD = true;

// Store: the board keeps what it shows now (colour, blink, fade) under the
// scene number with the hold byte; a scene of the same number is replaced.
void FirmwareStore(BoardState& board, int hold, int number);

// Erase: the board forgets every stored scene; what it shows stays.
void FirmwareErase(BoardState& board);

// Reset (the line break): the board starts as at power-on, with no colour,
// blink 0 and fade 0, and nothing selected; its ROM stays.
void FirmwareReset(BoardState& board);
// A message half received when the break comes is dropped.
constexpr bool FIRMWARE_RESET_DROPS_PARTIAL_MESSAGE = true;
