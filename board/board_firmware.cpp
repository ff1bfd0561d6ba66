/*
 * Changes the selection and single board states by the rules the header sets out, keeping each ROM
 * sorted by scene number.
 */
#include "board/board_firmware.h"

#include <algorithm>

BoardIdRange FirmwareSelection(const SelectedBoards& boards)
{
    if (boards.all)
        return {1, FIRMWARE_LAST_BOARD_ID};
    if (boards.count <= 0 || boards.first > FIRMWARE_LAST_BOARD_ID)
        return {};
    // With first 16380 and Last() 16390, the range is 16380 to 16384.
    return {boards.first, std::min(boards.Last(), FIRMWARE_LAST_BOARD_ID)};
}

void FirmwareStore(BoardState& board, int hold, int number)
{
    const StoredScene scene{number, hold, board.colour, board.blink, board.fade};
    // Finds the first scene not below number: with 1 and 3 stored, 2 goes in before 3.
    auto at = std::lower_bound(
        board.rom.begin(), board.rom.end(), number,
        [](const StoredScene& stored, int wanted) { return stored.number < wanted; });
    if (at != board.rom.end() && at->number == number)
        *at = scene;
    else
        board.rom.insert(at, scene);
}

void FirmwareErase(BoardState& board)
{
    board.rom.clear();
}

void FirmwareReset(BoardState& board)
{
    board.colour = NO_COLOUR;
    board.blink = 0;
    board.fade = 0;
}
