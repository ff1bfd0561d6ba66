#pragma once

// What the boards do, in words and in colour: a chain fed the bytes of the
// line, told one line per message it takes ("select 1-4", "colour 180
// (255,40,40)", "blink 3", "store scene 2 hold 5.0 s", "reset"), and drawn
// as a strip of coloured cells for a terminal.
#include "board/board_chain.h"

#include <string>
#include <vector>

class ChainLines
{
public:
    ChainLines();

    // The lines for what the bytes did, in order.
    std::vector<std::string> Feed(const unsigned char* bytes, std::size_t size);
    // The boards' reset: "reset".
    std::vector<std::string> Reset();

    // The first boards, up to `width` columns of a terminal, as cells of
    // 24-bit colour escapes; a board without a colour is a dim dot, a
    // blinking one carries its speed.
    std::string Strip(int width) const;

    const BoardChain& Chain() const { return chain; }

private:
    std::string Describe(const BoardMessage& message) const;

    BoardChain chain;
    std::vector<std::string> lines;
};
