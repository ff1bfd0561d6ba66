#include "link/link.h"

#include "link/com_port.h"
#include "link/ftdi_port.h"

#include <cstring>

namespace {

const char FTDI_PREFIX[] = "Lumidrop";
const unsigned NO_INPUTS = 0x0F;

int g_kind = LINK_NONE;
std::string g_error;

bool NamesFtdiAdapter(const char* name)
{
    return std::strncmp(name, FTDI_PREFIX, sizeof FTDI_PREFIX - 1) == 0;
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

int link_open(const char* name, unsigned baud)
{
    // Opening over an open port would leak it, and its lock would keep the
    // device busy until the program ends.
    link_close();
    if (name == nullptr)
        name = "";
    int result;
    if (NamesFtdiAdapter(name)) {
        g_kind = LINK_FTDI;
        result = ftdi_open(name, baud);
    } else {
        g_kind = LINK_COM;
        result = com_open(name, baud);
    }
    g_error = result == 0 ? std::string() : BackEndError();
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
    switch (g_kind) {
    case LINK_COM:
        written = com_write(buffer, count);
        break;
    case LINK_FTDI:
        written = ftdi_write(buffer, count);
        break;
    default:
        break;
    }
    if (written != count)
        g_error = link_isopen() ? BackEndError() : "The port is not open";
    return written;
}

std::string link_error()
{
    return g_error;
}

void link_break()
{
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
    return NO_INPUTS;
}
