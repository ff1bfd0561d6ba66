#pragma once

// The bytes the boards understand. Every message is one command byte 0xF1 to
// 0xF8 followed by a fixed number of data bytes; a Select message picks the
// boards that the colour, fade and blink messages after it apply to.
#include "scenario/board_values.h"
#include "scenario/scenario_model.h"

#include <array>
#include <string_view>
#include <vector>

using BoardBytes = std::vector<unsigned char>;
// Bytes grouped as they are handed to the link, one entry per write.
using BoardWrites = std::vector<BoardBytes>;

constexpr unsigned char COMMAND_COLOUR = FIRST_COMMAND_BYTE;
constexpr unsigned char COMMAND_FADE = 0xF2;
constexpr unsigned char COMMAND_BLINK = 0xF3;
constexpr unsigned char COMMAND_SELECT = 0xF5;
constexpr unsigned char COMMAND_LINE_SPEED = 0xF6;
constexpr unsigned char COMMAND_STORE = 0xF7;
constexpr unsigned char KEEP_ALIVE = 0xF8;

// The whole chain: start 0 and the largest count the message can carry.
constexpr std::array<unsigned char, 5> SELECT_ALL_MESSAGE = {
    COMMAND_SELECT, SELECT_ALL_DATA[0], SELECT_ALL_DATA[1], SELECT_ALL_DATA[2], SELECT_ALL_DATA[3]};
// Tells the boards to continue at 115200 baud.
constexpr std::array<unsigned char, 2> LINE_SPEED_MESSAGE = {COMMAND_LINE_SPEED, 0x02};
// A Store message with hold 0 and the scene number 0xDF wipes the ROM.
constexpr std::array<unsigned char, 3> ERASE_MESSAGE = {COMMAND_STORE, 0x00, 0xDF};

// Boards `from` to `to` (IDs from 1), with the data of SelectData.
std::array<unsigned char, 5> SelectMessage(long from, long to);

// Stores the scene just sent under its number (position + 1).
std::array<unsigned char, 3> StoreMessage(double holdSeconds, int sceneNumber);

// The boards a row addresses, when it addresses any.
struct BoardRange
{
    long from = 0;
    long to = 0;
};

// From and To are read up to the first character that is no part of a
// number; an empty From skips the row, an empty To means From alone, and
// From 0 or To below From skips it too.
bool RowBoardRange(const SceneRow& row, BoardRange* range);

// A blink speed that is not wholly a number sends 0; the cell's text as
// UTF-8.
unsigned char BlinkByte(std::string_view utf8);

// One scene as the boards receive it: select all and the fade, then select,
// colour and blink for each row that addresses boards, in row order.
BoardBytes SceneBytes(const Scenario& scenario, const Scene& scene);

// The same bytes in the writes of the original program: each command byte
// alone, then its data bytes.
BoardWrites SceneTransmission(const Scenario& scenario, const Scene& scene);
