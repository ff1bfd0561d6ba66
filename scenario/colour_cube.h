#pragma once

// Row colours come from a cube of 6 x 6 x 6 colours; a colour travels to the
// boards and into files as its index 0..215.
struct Rgb
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;

    bool operator==(const Rgb& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

constexpr int CUBE_COLOUR_COUNT = 216;

// Colour of a cube index; each level L gives the component 40 + 43 * L.
Rgb CubeColour(int index);

// Index of the cube colour nearest below any colour (levels by integer
// division by 43).
int CubeIndex(const Rgb& colour);
