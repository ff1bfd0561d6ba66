/*
 * Copies libqrencode's symbol into a QrCode and draws one as text. The drawing walks past the
 * code's edges on purpose: Dark() answers false out there, which makes the quiet zone.
 */
#include "remote/qr_code.h"

#include <qrencode.h>

bool MakeQrCode(const std::string& text, QrCode& code)
{
    // Medium error correction: a code on a screen is read whole, and a
    // smaller code is read from further away.
    QRcode* made = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!made)
        return false;
    code.size = made->width;
    code.dark.assign(static_cast<std::size_t>(made->width) * made->width, false);
    // Only the lowest bit of a libqrencode byte tells dark from light; the others describe the
    // kind of module.
    for (std::size_t i = 0; i < code.dark.size(); ++i)
        code.dark[i] = (made->data[i] & 1) != 0;
    QRcode_free(made);
    return true;
}

std::string QrTerminalText(const QrCode& code, bool colours)
{
    const int from = -QR_QUIET_ZONE;
    const int to = code.size + QR_QUIET_ZONE;
    std::string text;
    for (int y = from; y < to; y += 2) {
        if (colours)
            text += "\033[30;107m";
        for (int x = from; x < to; ++x) {
            const bool top = code.Dark(x, y);
            // A code of 21 modules has 29 rows with its border, so the 15th line has no lower row
            // and takes it as light.
            const bool bottom = y + 1 < to && code.Dark(x, y + 1);
            text += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        if (colours)
            text += "\033[0m";
        text += "\n";
    }
    return text;
}
