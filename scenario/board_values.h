#pragma once

// What the values of a scene become on the line to the boards: the byte of a
// hold time, the start and count a Select message can carry, and the bytes
// that begin a message. The board encoding sends by these rules, and the
// checks of a scenario file tell by them what the boards will receive.
#include <array>

// Every byte from here up begins a message; data bytes stay below it.
constexpr unsigned char FIRST_COMMAND_BYTE = 0xF1;

inline bool IsBoardCommandByte(unsigned char byte)
{
    return byte >= FIRST_COMMAND_BYTE;
}

// Hold time in half seconds, rounded half up, low 8 bits.
unsigned char HoldByte(double holdSeconds);

// The four data bytes of the Select message for boards `from` to `to` (IDs
// from 1): start and count, low byte then high byte each. The high bytes
// keep bit 0 clear, so bits 8 to 13 travel in bits 1 to 6 and bit 7 is lost.
std::array<unsigned char, 4> SelectData(long from, long to);

// A value of a Select message as the boards rebuild it from its two bytes:
// the high byte's bits stand from bit 7 up.
long SevenBitPair(unsigned char low, unsigned char high);

// The boards a Select message really picks, as the boards rebuild start
// and count from its bytes.
struct SelectedBoards
{
    long first = 0;   // ID of the first board (1 and up)
    long count = 0;   // 0 selects none
    bool all = false; // the fixed message for the whole chain

    long Last() const { return first + count - 1; }
};

// The boards selected by the Select message for From to To.
SelectedBoards BoardsSelectedFor(long from, long to);

// The data of the fixed message that selects the whole chain: start 0 and
// the largest count the message can carry.
constexpr std::array<unsigned char, 4> SELECT_ALL_DATA = {0x00, 0x00, 0x7F, 0x7E};
