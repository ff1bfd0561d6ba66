#pragma once

// The numbers of a scenario file's values as the reader takes them: each
// "%d" of a pattern reads blanks, a sign and decimal digits, and stops at
// the first other byte.

#include <cstddef>
#include <string_view>

enum class Scanned
{
    Number,
    NoNumber,
    TooLarge,
};

// One "%d" from text on (which moves past the number); a number that does
// not fit an int is reported instead of being wrapped into another, valid
// looking one. The text ends at end: values are views into a file's text,
// not C strings.
Scanned ScanInt(const char*& text, const char* end, int* value);

// A "rangeN" value, "From:To; colour; blink[; description]", read with the
// pattern "%d : %d ; %d ; %d" (a blank of the pattern matches any run of
// blanks): fields after the point where the text stops matching keep 0.
struct RangeValue
{
    int from = 0;
    int to = 0;
    int colour = 0;
    int blink = 0;
    // How many of the four numbers the text gave, and whether one of them
    // did not fit.
    int fields = 0;
    bool tooLarge = false;
    // Where the reading stopped, from the start of the value.
    std::size_t end = 0;
};

RangeValue ScanRangeValue(std::string_view value);

// A range that ends the scene's rows: no usable From and To, or a colour
// off the cube.
bool EndsSceneRows(const RangeValue& range);

bool IsAsciiSpace(char c);
