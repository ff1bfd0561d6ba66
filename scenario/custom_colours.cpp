/*
 * Fills empty slots with white for the dialog and skips white on the way back, so both directions
 * must share WHITE.
 */
#include "scenario/custom_colours.h"

namespace {

const Rgb WHITE{255, 255, 255};

} // namespace

std::array<Rgb, CUSTOM_COLOUR_COUNT> CustomColoursForDialog(const CustomColours& stored)
{
    std::array<Rgb, CUSTOM_COLOUR_COUNT> entries;
    for (int i = 0; i < CUSTOM_COLOUR_COUNT; ++i)
        entries[i] = stored[i] ? *stored[i] : WHITE;
    return entries;
}

CustomColours CustomColoursFromDialog(const CustomColours& stored, const CustomColours& shown)
{
    CustomColours colours = stored;
    for (int i = 0; i < CUSTOM_COLOUR_COUNT; ++i) {
        // A component of 100 has level 100 / 43 = 2 and is stored as 126.
        if (shown[i] && *shown[i] != WHITE)
            colours[i] = CubeColour(CubeIndex(*shown[i]));
    }
    return colours;
}
