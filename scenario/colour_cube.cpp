/*
 * Converts cube indexes to colours and back.
 */
#include "scenario/colour_cube.h"

namespace {

unsigned char LevelValue(int level)
{
    return static_cast<unsigned char>(40 + 43 * level);
}

} // namespace

Rgb CubeColour(int index)
{
    return Rgb{LevelValue((index / 36) % 6), LevelValue((index / 6) % 6), LevelValue(index % 6)};
}

int CubeIndex(const Rgb& colour)
{
    // Level 5 gives 255, and 255 / 43 is 5 again, so cube colours keep their index.
    return 36 * (colour.red / 43) + 6 * (colour.green / 43) + colour.blue / 43;
}
