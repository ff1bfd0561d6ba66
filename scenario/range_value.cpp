/*
 * Reads up to four integers from a view of bytes and judges whether they make a usable row.
 * ScanRangeValue moves one cursor through the text, which ScanInt advances past each number, until
 * something fails to match. EndsSceneRows then sees only the resulting fields.
 */
#include "scenario/range_value.h"

#include "scenario/colour_cube.h"

#include <climits>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

Scanned ScanInt(const char*& text, const char* end, int* value)
{
    const char* c = text;
    while (c != end && IsAsciiSpace(*c))
        ++c;
    bool negative = false;
    if (c != end && (*c == '+' || *c == '-')) {
        negative = *c == '-';
        ++c;
    }
    // Neither text nor *value has changed here, even if blanks or a sign were passed.
    if (c == end || !IsDigit(*c))
        return Scanned::NoNumber;
    // The magnitude; it stops growing once it is past any int.
    constexpr long long LIMIT = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; c != end && IsDigit(*c); ++c) {
        // The check precedes the multiplication, so magnitude stays below about 2.2e10 while the
        // remaining digits are still consumed.
        if (magnitude <= LIMIT)
            magnitude = magnitude * 10 + (*c - '0');
    }
    text = c;
    // -2147483648 fits, 2147483648 does not.
    if (magnitude > LIMIT || (!negative && magnitude == LIMIT))
        return Scanned::TooLarge;
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    return Scanned::Number;
}

RangeValue ScanRangeValue(std::string_view value)
{
    RangeValue range;
    int* const fields[] = {&range.from, &range.to, &range.colour, &range.blink};
    const char separators[] = {':', ';', ';'};
    const char* text = value.data();
    const char* const end = text + value.size();
    const auto stop = [&] {
        range.end = static_cast<std::size_t>(text - value.data());
        return range;
    };
    for (int field = 0; field < 4; ++field) {
        if (field > 0) {
            while (text != end && IsAsciiSpace(*text))
                ++text;
            if (text == end || *text != separators[field - 1])
                return stop();
            ++text;
        }
        const Scanned scanned = ScanInt(text, end, fields[field]);
        if (scanned != Scanned::Number) {
            range.tooLarge = scanned == Scanned::TooLarge;
            return stop();
        }
        // "3:5;;1" leaves fields at 2 and end at 4, on the second ";".
        range.fields = field + 1;
    }
    return stop();
}

bool EndsSceneRows(const RangeValue& range)
{
    // A missing To is 0, hence below From, but a missing colour passes as 0.
    return range.tooLarge || range.from < 1 || range.to < range.from || range.colour < 0 ||
           range.colour >= CUBE_COLOUR_COUNT;
}
