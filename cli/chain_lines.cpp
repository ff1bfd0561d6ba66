/*
 * Turns the bytes of the line into words and a coloured strip by feeding them to a simulated
 * chain. The chain calls back for a message, Describe words it, and Feed returns the lines
 * gathered during that one call. Strip reads the state the chain has reached by then.
 */
#include "cli/chain_lines.h"

#include "scenario/colour_cube.h"

#include <cstdio>

namespace {

// Characters per board in the strip.
constexpr int CELL_WIDTH = 3;

std::string Format(const char* format, long a, long b = 0, long c = 0, long d = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

} // namespace

ChainLines::ChainLines()
{
    // The callback holds this object's address, so the object must stay where it was constructed.
    // An empty description, as for a keep-alive, adds no line.
    chain.applied = [this](const BoardMessage& message) {
        std::string line = Describe(message);
        if (!line.empty())
            lines.push_back(std::move(line));
    };
}

std::vector<std::string> ChainLines::Feed(const unsigned char* bytes, std::size_t size)
{
    // Needed because the last call moved the lines out, which leaves the vector in an unspecified
    // state.
    lines.clear();
    chain.Feed(bytes, size);
    return std::move(lines);
}

std::vector<std::string> ChainLines::Reset()
{
    chain.Reset();
    return {"reset"};
}

std::string ChainLines::Describe(const BoardMessage& message) const
{
    switch (message.kind) {
    case BoardMessageKind::Select: {
        // What the boards took, in the words bytes uses for the message:
        // a range past the chain's last ID ends there.
        if (message.boards.all)
            return DescribeBoardMessage(message);
        const BoardIdRange& selected = chain.Selection();
        if (selected.last < selected.first)
            return "select no board";
        if (selected.last == selected.first)
            return Format("select board %ld", selected.first);
        return Format("select boards %ld-%ld", selected.first, selected.last);
    }
    case BoardMessageKind::KeepAlive:
        return "";
    case BoardMessageKind::Stray:
        return "dropped " + DescribeBoardMessage(message);
    default:
        return DescribeBoardMessage(message);
    }
}

std::string ChainLines::Strip(int width) const
{
    long shown = 0;
    // Looks from the far end for the last board with a colour, so uncoloured boards after it are
    // not drawn; with none coloured the strip is empty.
    for (long id = FIRMWARE_LAST_BOARD_ID; id >= 1 && shown == 0; --id) {
        if (chain.Board(id)->colour != NO_COLOUR)
            shown = id;
    }
    // 80 columns give 26 cells.
    const long fits = width / CELL_WIDTH;
    if (shown > fits)
        shown = fits;
    std::string strip;
    for (long id = 1; id <= shown; ++id) {
        const BoardState& board = *chain.Board(id);
        if (board.colour == NO_COLOUR) {
            strip += "\x1b[2m . \x1b[0m";
            continue;
        }
        const Rgb rgb = CubeColour(board.colour);
        // Dark text on light colours, light text on dark ones.
        const bool light = rgb.red * 299 + rgb.green * 587 + rgb.blue * 114 > 128000;
        strip += Format("\x1b[48;2;%ld;%ld;%ldm", rgb.red, rgb.green, rgb.blue);
        // The weights add up to 1000, so the limit is a brightness of 128: (255,40,40) gives
        // 104285 and gets white text.
        strip += light ? "\x1b[38;2;0;0;0m" : "\x1b[38;2;255;255;255m";
        // The remainder keeps the number within the three columns of a cell.
        strip += board.blink > 0 ? Format("%-3ld", board.blink % 1000) : "   ";
        strip += "\x1b[0m";
    }
    return strip;
}
