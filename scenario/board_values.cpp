#include "scenario/board_values.h"

#include <cmath>

namespace {

unsigned char LowByte(unsigned long value)
{
    return static_cast<unsigned char>(value & 0xFF);
}

} // namespace

unsigned char HoldByte(double holdSeconds)
{
    // Computed in floating point: a hold far outside the editor's range
    // (read from a file) must still give its low 8 bits, not overflow.
    const double halfSeconds = std::trunc(holdSeconds * 2 + 0.5);
    if (!std::isfinite(halfSeconds))
        return 0;
    double low = std::fmod(halfSeconds, 256.0);
    if (low < 0)
        low += 256.0;
    return static_cast<unsigned char>(low);
}

std::array<unsigned char, 4> SelectData(long from, long to)
{
    // Unsigned arithmetic: IDs far outside the editor's range must wrap, not
    // overflow, and only the low 14 bits travel anyway.
    const unsigned long start = static_cast<unsigned long>(from) - 1;
    const unsigned long count =
        static_cast<unsigned long>(to) - static_cast<unsigned long>(from) + 1;
    return {LowByte(start & 0x7F), LowByte((start >> 7) & 0x7E), LowByte(count & 0x7F),
            LowByte((count >> 7) & 0x7E)};
}

long SevenBitPair(unsigned char low, unsigned char high)
{
    return static_cast<long>(low) | (static_cast<long>(high) << 7);
}

SelectedBoards BoardsSelectedFor(long from, long to)
{
    const std::array<unsigned char, 4> data = SelectData(from, to);
    SelectedBoards boards;
    boards.first = SevenBitPair(data[0], data[1]) + 1;
    boards.count = SevenBitPair(data[2], data[3]);
    boards.all = data == SELECT_ALL_DATA;
    return boards;
}
