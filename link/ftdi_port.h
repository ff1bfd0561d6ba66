#pragma once

#include <string>

// FTDI adapter back end of the link (libftdi1, through the table of
// link/ftdi_api.h). Same shape as the link operations; results as there.

int ftdi_open(const char* name, unsigned baud);
void ftdi_close();
bool ftdi_isopen();
// reached (when given) receives the bytes the adapter took, also when the
// write failed part way.
unsigned ftdi_write(const unsigned char* buffer, unsigned count, unsigned* reached = nullptr);
// Waits until the adapter's transmitter is empty; false when it did not
// empty within the write deadline of what it can hold.
bool ftdi_drain();
void ftdi_break();
unsigned ftdi_inputs(unsigned directions, unsigned values);

// Why the last failed open or write of this back end failed.
std::string ftdi_error();

// The last failed open was refused for lack of permission on the adapter.
bool ftdi_error_denied();
