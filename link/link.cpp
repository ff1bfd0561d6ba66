/*
 * Routes each operation on the line to the serial or the FTDI back end, by the kind that link_open
 * derives from the name. After a failed open the kind still tells which back end was tried, so
 * link_isopen asks that back end instead of trusting the kind. Failure texts are copied here from
 * the back end, which lets them outlive link_close.
 */
#include "link/link.h"

#include "link/com_port.h"
#include "link/ftdi_port.h"

#include <cstring>

namespace {

const char FTDI_PREFIX[] = "Lumidrop";
const unsigned NO_INPUTS = 0x0F;

int g_kind = LINK_NONE;
std::string g_error;
bool g_denied = false;
LinkTap* g_tap = nullptr;

bool BackEndDenied()
{
    switch (g_kind) {
    case LINK_COM:
        return com_error_denied();
    case LINK_FTDI:
        return ftdi_error_denied();
    default:
        return false;
    }
}

std::string BackEndError()
{
    switch (g_kind) {
    case LINK_COM:
        return com_error();
    case LINK_FTDI:
        return ftdi_error();
    default:
        return "The port is not open";
    }
}

} // namespace

bool link_names_adapter(const char* name)
{
    // sizeof counts the terminating zero, so 9 - 1 = 8 characters are compared: "Lumidrop (2)"
    // matches, "lumidrop" does not.
    return name != nullptr && std::strncmp(name, FTDI_PREFIX, sizeof FTDI_PREFIX - 1) == 0;
}

int link_open(const char* name, unsigned baud)
{
    // Opening over an open port would leak it, and its lock would keep the
    // device busy until the program ends.
    link_close();
    if (name == nullptr)
        name = "";
    int result;
    if (link_names_adapter(name)) {
        // Set before the open, because BackEndError and BackEndDenied choose the back end by it
        // when the open fails.
        g_kind = LINK_FTDI;
        result = ftdi_open(name, baud);
    } else {
        g_kind = LINK_COM;
        result = com_open(name, baud);
    }
    g_error = result == 0 ? std::string() : BackEndError();
    g_denied = result != 0 && BackEndDenied();
    return result;
}

void link_close()
{
    switch (g_kind) {
    case LINK_COM:
        com_close();
        break;
    case LINK_FTDI:
        ftdi_close();
        break;
    default:
        break;
    }
    g_kind = LINK_NONE;
}

bool link_isopen()
{
    switch (g_kind) {
    case LINK_COM:
        return com_isopen();
    case LINK_FTDI:
        return ftdi_isopen();
    default:
        return false;
    }
}

int link_kind()
{
    return g_kind;
}

unsigned link_write(const unsigned char* buffer, unsigned count)
{
    unsigned written = 0;
    unsigned reached = 0;
    switch (g_kind) {
    case LINK_COM:
        written = com_write(buffer, count, &reached);
        break;
    case LINK_FTDI:
        written = ftdi_write(buffer, count, &reached);
        break;
    default:
        break;
    }
    // What a failed write got out still reached the boards.
    if (g_tap != nullptr && reached > 0)
        g_tap->Written(buffer, reached);
    // A write of 0 bytes with no port open compares 0 with 0 and leaves the stored error as it
    // was.
    if (written != count) {
        g_error = link_isopen() ? BackEndError() : "The port is not open";
        g_denied = false;
    }
    return written;
}

bool link_drain()
{
    bool drained = true;
    switch (g_kind) {
    case LINK_COM:
        drained = com_drain();
        break;
    case LINK_FTDI:
        drained = ftdi_drain();
        break;
    default:
        break;
    }
    if (!drained) {
        g_error = BackEndError();
        g_denied = false;
    }
    return drained;
}

std::string link_error()
{
    return g_error;
}

bool link_error_denied()
{
    return g_denied;
}

void link_break()
{
    // The tap hears of the break before the back end starts it; link_isopen filters out a kind
    // left over from a failed open.
    if (g_tap != nullptr && link_isopen())
        g_tap->LineBreak();
    switch (g_kind) {
    case LINK_COM:
        com_break();
        break;
    case LINK_FTDI:
        ftdi_break();
        break;
    default:
        break;
    }
}

unsigned link_inputs(unsigned directions, unsigned values)
{
    if (g_kind == LINK_FTDI)
        return ftdi_inputs(directions, values);
    // All four bits high reads as no switch closed, since closed switches read low.
    return NO_INPUTS;
}

LinkTap* link_set_tap(LinkTap* tap)
{
    LinkTap* replaced = g_tap;
    g_tap = tap;
    return replaced;
}

LinkTap* link_tap()
{
    return g_tap;
}
