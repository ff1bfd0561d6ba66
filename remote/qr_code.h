#pragma once

// The QR code of a pairing link (libqrencode makes it), and its drawing on
// a terminal.
#include <string>
#include <vector>

struct QrCode
{
    // Modules per side, the quiet zone not counted.
    int size = 0;
    std::vector<bool> dark;

    bool Dark(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < size && y < size &&
               dark[static_cast<std::size_t>(y) * size + x];
    }
};

// The light border a reader needs around the code, in modules.
constexpr int QR_QUIET_ZONE = 4;

// False when the text cannot be made a code (too long; out of memory).
bool MakeQrCode(const std::string& text, QrCode& code);

// The code as lines of text, two modules to a character (half blocks),
// the quiet zone included. `colours`: dark on light whatever the terminal's
// own colours are (ANSI escapes), as a phone's camera needs it; without, the
// blocks stand for the dark modules.
std::string QrTerminalText(const QrCode& code, bool colours);
