#pragma once

// The line read back as the boards read it: bytes split into messages and
// each message decoded, so that what a scene sends can be shown and checked
// without boards.
#include "board/scene_encoding.h"
#include "scenario/colour_cube.h"

#include <cstddef>
#include <string>
#include <vector>

enum class BoardMessageKind
{
    Select,
    Colour,
    Fade,
    Blink,
    LineSpeed,
    Store,
    Erase,
    KeepAlive,
    // Bytes the boards drop: a message cut short by the next command byte
    // (or by the end of the bytes), a command byte the boards do not know,
    // or data bytes that follow no command.
    Stray,
};

struct BoardMessage
{
    BoardMessageKind kind = BoardMessageKind::Stray;
    // The message's bytes as they were on the line.
    BoardBytes bytes;
    // Select only.
    SelectedBoards boards;
    // Colour index, fade, blink speed or line speed code; the hold byte of a
    // Store.
    int value = 0;
    // Store only: the scene number it stores under.
    int sceneNumber = 0;
};

// Splits bytes into messages as the boards read them: a byte of 0xF1 or
// above always starts a message.
std::vector<BoardMessage> DecodeBoardLine(const unsigned char* bytes, std::size_t size);
std::vector<BoardMessage> DecodeBoardLine(const BoardBytes& bytes);

// The data bytes that follow a command byte; -1 for a byte that starts no
// message the boards know (a data byte, 0xF0 or an unused code).
int BoardMessageDataBytes(unsigned char byte);

// A message in words: "select boards 1-4", "colour 180 (255,40,40)".
std::string DescribeBoardMessage(const BoardMessage& message);
