#pragma once

#include <string>

// The one serial line to the boards, reached either through an ordinary
// serial port or through a Lumidrop FTDI adapter. At most one port is open at
// a time; the module keeps it, there is no port object. Transmit only.

enum LinkKind
{
    LINK_NONE = 0,
    LINK_COM = 1,
    LINK_FTDI = 2
};

// Result of link_open when the port cannot be opened (0 means open).
constexpr int LINK_CANNOT_OPEN = 6;

// Opens the port by name: a name whose first 8 characters are "Lumidrop"
// (case-sensitive) is an FTDI adapter, anything else a serial device. The
// line is 8N1 at the given rate. Returns 0 or LINK_CANNOT_OPEN; a failed open
// leaves the kind set until link_close.
int link_open(const char* name, unsigned baud);

// The name denotes an FTDI adapter: its first 8 characters are "Lumidrop".
bool link_names_adapter(const char* name);

// Closes the port of the current kind; the kind becomes LINK_NONE.
void link_close();

bool link_isopen();

// Kind chosen by the last link_open, LINK_NONE after link_close.
int link_kind();

// Number of bytes written; 0 when the write failed or no port is open. On a
// serial device a write that the line has not taken by its deadline
// (WriteDeadlineMilliseconds in link/wait.h) fails as well: what is still
// queued is discarded, and link_close then does not wait for it.
unsigned link_write(const unsigned char* buffer, unsigned count);

// Waits until everything written has left the line, so that a pause after
// a write counts from the moment the boards have the bytes (a write returns
// once the system or the adapter has them, which at a low rate is seconds
// earlier). Gives up at the deadline a write of what is still queued would
// have: false then, the line counts as stopped (what is queued is
// discarded) and link_error says why. True with no port open.
bool link_drain();

// Why the last open or write failed, in the system's words ("Input/output
// error" for a serial device, libftdi's text for an adapter). Empty after an
// open that succeeded until something fails again; link_close keeps it, so
// that a caller can close first and report afterwards.
std::string link_error();

// The last failure was an open refused for lack of permission: the user is
// not in the dialout group, or the udev rule for adapters is missing.
bool link_error_denied();

// Holds the line in the break state for 200 ms, once what was written has
// left; nothing when no port is open.
void link_break();

// State of the four CBUS input lines of an FTDI adapter (bit i = pin i).
// directions: bit set = pin is an output; values: levels of the outputs.
// 0x0F when the port is not an FTDI adapter.
unsigned link_inputs(unsigned directions, unsigned values);

// Sees what the line really carries: the bytes each write got onto the
// line and every break, in order. One tap at a time; it is called on the
// writer's thread.
class LinkTap
{
public:
    virtual ~LinkTap() = default;
    virtual void Written(const unsigned char* bytes, unsigned count) = 0;
    virtual void LineBreak() = 0;
};

// Sets the tap (nullptr: none) and returns the one it replaces.
LinkTap* link_set_tap(LinkTap* tap);
LinkTap* link_tap();
