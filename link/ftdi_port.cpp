#include "link/ftdi_port.h"

#include "link/ftdi_api.h"
#include "link/link.h"
#include "link/wait.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int BREAK_MILLISECONDS = 200;
const unsigned char ALL_PINS_HIGH = 0xFF;
const unsigned INVALID_HANDLE_INPUTS = 0xFF;
const unsigned PIN_MASK = 0x0F;
const unsigned DEFAULT_CHUNK_BYTES = 4096;
const unsigned SLOWEST_RATE = 300;
// What libftdi answers when the device may not be opened (libusb refused
// it), or the kernel's driver may not be detached from it.
const int OPEN_REFUSED = -4;
const int DETACH_REFUSED = -8;

// libftdi's modem status: the line status register is its second byte,
// and bit 6 of that register says that the transmitter is empty.
const unsigned short TRANSMITTER_EMPTY = 0x4000;
// The largest transmit buffer of the chips libftdi drives (FT2232H); what
// the adapter may still hold after a write.
const unsigned LARGEST_CHIP_BUFFER = 4096;
const int STATUS_POLL_MS = 2;

ftdi_context* g_context = nullptr;
unsigned g_baud = 0;
// Bytes the adapter took since its transmitter was last seen empty.
unsigned g_unsent = 0;
std::string g_error;
bool g_denied = false;

// libftdi keeps the text of its last error in the context; taken before the
// context is freed.
void NoteError(const ftdi_context* context, int code)
{
    if (context != nullptr && context->error_str != nullptr && context->error_str[0] != '\0')
        g_error = context->error_str;
    else
        g_error = "libftdi error " + std::to_string(code);
}

// The adapter's position in the device list: the number after the first "("
// of the name, minus 1; a name without "(" means the first adapter.
// -1 when the name gives no usable position.
int DeviceIndexFromName(const char* name)
{
    const char* parenthesis = std::strchr(name, '(');
    if (parenthesis == nullptr)
        return 0;
    errno = 0;
    const long number = std::strtol(parenthesis + 1, nullptr, 10);
    if (errno != 0 || number < 1 || number > INT_MAX)
        return -1;
    return static_cast<int>(number - 1);
}

libusb_device* DeviceAt(ftdi_device_list* list, int found, int index)
{
    if (index >= found)
        return nullptr;
    for (int position = 0; list != nullptr; ++position, list = list->next) {
        if (position == index)
            return list->dev;
    }
    return nullptr;
}

// libftdi writes in chunks and gives up on a chunk after usb_write_timeout
// ms; at low rates a whole chunk takes longer than the default 5 s.
int WriteTimeoutFor(const ftdi_context& context, unsigned baud)
{
    const unsigned chunk =
        context.writebuffer_chunksize != 0 ? context.writebuffer_chunksize : DEFAULT_CHUNK_BYTES;
    const unsigned long long rate = std::max(baud, SLOWEST_RATE);
    // 10 bits per byte on an 8N1 line, twice over, plus a second of slack.
    const unsigned long long chunkMilliseconds = chunk * 10ULL * 1000ULL / rate;
    const unsigned long long timeout = 2 * chunkMilliseconds + 1000;
    const unsigned long long current =
        context.usb_write_timeout > 0 ? context.usb_write_timeout : 0;
    return static_cast<int>(std::min<unsigned long long>(std::max(timeout, current), INT_MAX));
}

} // namespace

int ftdi_open(const char* name, unsigned baud)
{
    ftdi_close();
    g_denied = false;
    if (name == nullptr)
        return LINK_CANNOT_OPEN;
    const int index = DeviceIndexFromName(name);
    if (index < 0) {
        g_error = "No valid adapter number in the name";
        return LINK_CANNOT_OPEN;
    }

    const FtdiApi& api = CurrentFtdiApi();
    ftdi_context* context = api.ftdi_new();
    if (context == nullptr) {
        g_error = "libftdi could not be started";
        return LINK_CANNOT_OPEN;
    }
    // Give the kernel's serial driver (and /dev/ttyUSBn) back after closing.
    context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;

    ftdi_device_list* list = nullptr;
    const int found = api.ftdi_usb_find_all(context, &list, 0, 0);
    libusb_device* device = DeviceAt(list, found, index);
    // The device belongs to the list, which must stay until the open is done.
    const int opened = device != nullptr ? api.ftdi_usb_open_dev(context, device) : -1;
    if (list != nullptr)
        api.ftdi_list_free(&list);
    if (device == nullptr || opened < 0) {
        if (found < 0)
            NoteError(context, found);
        else if (device == nullptr)
            g_error = "Adapter not found";
        else
            NoteError(context, opened);
        g_denied = device != nullptr && (opened == OPEN_REFUSED || opened == DETACH_REFUSED);
        api.ftdi_free(context);
        return LINK_CANNOT_OPEN;
    }

    // Once the device is open the set-up statuses are not examined.
    api.ftdi_usb_reset(context);
    api.ftdi_set_baudrate(context, static_cast<int>(std::min<unsigned>(baud, INT_MAX)));
    api.ftdi_set_line_property(context, BITS_8, STOP_BIT_1, NONE);
    api.ftdi_setflowctrl(context, SIO_DISABLE_FLOW_CTRL);
    api.ftdi_setdtr_rts(context, 0, 0);
    context->usb_write_timeout = WriteTimeoutFor(*context, baud);
    g_context = context;
    g_baud = baud;
    g_unsent = 0;
    g_error.clear();
    return 0;
}

void ftdi_close()
{
    if (g_context == nullptr)
        return;
    const FtdiApi& api = CurrentFtdiApi();
    api.ftdi_tcioflush(g_context);
    api.ftdi_usb_close(g_context);
    api.ftdi_free(g_context);
    g_context = nullptr;
}

bool ftdi_isopen()
{
    return g_context != nullptr;
}

unsigned ftdi_write(const unsigned char* buffer, unsigned count, unsigned* reached)
{
    unsigned written = 0;
    if (reached != nullptr)
        *reached = 0;
    if (g_context == nullptr) {
        g_error = "The port is not open";
        return 0;
    }
    if (buffer == nullptr || count == 0)
        return 0;
    const FtdiApi& api = CurrentFtdiApi();
    while (written < count) {
        const int piece = static_cast<int>(std::min<unsigned>(count - written, INT_MAX));
        const int n = api.ftdi_write_data(g_context, buffer + written, piece);
        if (n < 0)
            NoteError(g_context, n);
        else if (n == 0)
            g_error = "The adapter took no bytes";
        if (n <= 0) {
            if (reached != nullptr)
                *reached = written;
            return 0;
        }
        written += static_cast<unsigned>(n);
        g_unsent += static_cast<unsigned>(n);
    }
    if (reached != nullptr)
        *reached = written;
    return written;
}

bool ftdi_drain()
{
    // ftdi_write_data returns once its USB bulk transfers are done, that is
    // once the chip has taken the bytes into its transmit buffer (128 bytes
    // to 4 KiB, by chip), not once they have left the line: the last of
    // them are still going out at the line's rate. The chip says when its
    // transmitter has run empty.
    if (g_context == nullptr || g_unsent == 0)
        return true;
    using Clock = std::chrono::steady_clock;
    const FtdiApi& api = CurrentFtdiApi();
    const unsigned held = std::min(g_unsent, LARGEST_CHIP_BUFFER);
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(WriteDeadlineMilliseconds(held, g_baud));
    for (;;) {
        unsigned short status = 0;
        // An adapter that cannot tell has gone away; its next write says so.
        if (api.ftdi_poll_modem_status(g_context, &status) < 0 || (status & TRANSMITTER_EMPTY) != 0)
            break;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            g_error = "The adapter took no bytes in time";
            g_unsent = 0;
            api.ftdi_tcioflush(g_context);
            return false;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        PassRealTime(static_cast<int>(std::min<long long>(STATUS_POLL_MS, left)));
    }
    g_unsent = 0;
    return true;
}

void ftdi_break()
{
    if (g_context == nullptr)
        return;
    // A break cuts off whatever is still on its way.
    ftdi_drain();
    // The line settings travel with each break call.
    const FtdiApi& api = CurrentFtdiApi();
    api.ftdi_set_line_property2(g_context, BITS_8, STOP_BIT_1, NONE, BREAK_ON);
    WaitMilliseconds(BREAK_MILLISECONDS);
    api.ftdi_set_line_property2(g_context, BITS_8, STOP_BIT_1, NONE, BREAK_OFF);
}

unsigned ftdi_inputs(unsigned directions, unsigned values)
{
    if (g_context == nullptr)
        return INVALID_HANDLE_INPUTS;
    directions &= PIN_MASK;
    values &= PIN_MASK;
    const FtdiApi& api = CurrentFtdiApi();
    api.ftdi_set_bitmode(g_context, ALL_PINS_HIGH, BITMODE_CBUS);
    api.ftdi_set_bitmode(g_context, static_cast<unsigned char>((directions << 4) | values),
                         BITMODE_CBUS);
    // A failed read must not look like closed switches (which read low), or
    // the run would react to inputs nobody touched.
    unsigned char pins = ALL_PINS_HIGH;
    if (api.ftdi_read_pins(g_context, &pins) < 0)
        pins = ALL_PINS_HIGH;
    return (directions | pins) & PIN_MASK;
}

std::string ftdi_error()
{
    return g_error;
}

bool ftdi_error_denied()
{
    return g_denied;
}
