#pragma once

#include <string>

// Serial device back end of the link (termios). Same shape as the link
// operations; results as there.

int com_open(const char* name, unsigned baud);
void com_close();
bool com_isopen();
// reached (when given) receives the bytes that went to the device, also
// when the write failed part way.
unsigned com_write(const unsigned char* buffer, unsigned count, unsigned* reached = nullptr);
// Waits until what was written has left the line; false when the line did
// not take it within its write deadline (then it counts as stopped).
bool com_drain();
void com_break();

// Why the last failed open or write of this back end failed.
std::string com_error();

// The last failed open was refused for lack of permission on the device.
bool com_error_denied();
