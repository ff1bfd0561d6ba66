// The FTDI back end against a double of the libftdi1 table: what the adapter
// is asked to do, in which order, and what the link makes of its answers.
#include "link/ftdi_api.h"
#include "link/link.h"
#include "link/wait.h"
#include "link/wait_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Calls = std::vector<std::string>;

// FakeNew puts these two values into each new context. The write timeout test relies on both: the
// link may raise the default timeout but not go below it, and CHUNK_BYTES is the amount that has
// to leave within it.
const int DEFAULT_WRITE_TIMEOUT = 5000;
const unsigned CHUNK_BYTES = 4096;

// What the double answers, and what it was asked.
struct FakeAdapter
{
    // Length of the list FakeFindAll builds, and its return value. It must not exceed the 32
    // elements of deviceTokens, because the loop there does not check; the largest value used here
    // is 12.
    int devices = 1;
    int findAllResult = 0; // used instead of the list when negative
    int openResult = 0;
    bool newFails = false;
    int writeResult = 0; // used instead of writing when negative
    int writeLimit = 0;  // most bytes taken per call; 0 = all
    unsigned char pins = 0x0F;
    int readPinsResult = 0;
    // Polls of the modem status that still find the transmitter busy; -1
    // keeps it busy for ever.
    int busyPolls = 0;
    int modemStatusResult = 0;
    // What libftdi leaves in the context when a call fails; none when null.
    const char* errorText = nullptr;

    // One text per call, in order, with the arguments that matter. Tests compare these texts
    // exactly or by prefix, so changing the wording in a fake changes what they expect. The
    // replaced wait function logs here too, which puts pauses in order with the library calls.
    Calls calls;
    Bytes written;
    // Timeout found in the context at the latest write. It is copied because the link owns the
    // context and the tests have no access to it.
    int writeTimeoutSeen = 0;
    // Up in FakeNew, down in FakeFree. TearDown requires zero, so a leak on any path a test takes
    // fails that test.
    int liveContexts = 0;
    int liveListNodes = 0;
    // Whether the device list still existed when the device was opened. Real libftdi drops its
    // references to the USB devices with the list, so the open has to come before list_free.
    bool listAliveAtOpen = false;
    // Just the addresses count: list node i carries the address of element i, posing as a
    // libusb_device pointer that the fakes do not dereference. FakeOpenDev subtracts the start of
    // the array to get the position back.
    char deviceTokens[32] = {};
};

// The library's functions are plain C functions with no argument for user data, so the fakes find
// their state through this pointer. SetUp sets it and TearDown clears it; a fake called outside
// that span would dereference null.
FakeAdapter* g_adapter = nullptr;

// Pads to two lower-case digits, so 0 gives "0x00" and 0xF4 gives "0xf4". The expected texts in
// the tests depend on this form.
std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

// Gives the usual short form, such as "8N1". The distinctions are coarse: any parity but NONE
// shows as P, and any stop setting but one bit shows as 2.
std::string LineText(ftdi_bits_type bits, ftdi_stopbits_type stop, ftdi_parity_type parity)
{
    std::string text = bits == BITS_8 ? "8" : bits == BITS_7 ? "7" : "?";
    text += parity == NONE ? "N" : "P";
    text += stop == STOP_BIT_1 ? "1" : "2";
    return text;
}

// The call is logged even when it fails, but a failed one returns before the counter goes up, so
// the link owes no free for it.
ftdi_context* FakeNew()
{
    g_adapter->calls.push_back("new");
    if (g_adapter->newFails)
        return nullptr;
    ++g_adapter->liveContexts;
    // The parentheses zero the structure, so error_str starts as null and bitbang_enabled as 0;
    // the other fakes read or set those fields.
    ftdi_context* context = new ftdi_context();
    context->usb_write_timeout = DEFAULT_WRITE_TIMEOUT;
    context->writebuffer_chunksize = CHUNK_BYTES;
    return context;
}

void FakeFree(ftdi_context* context)
{
    g_adapter->calls.push_back("free");
    --g_adapter->liveContexts;
    delete context;
}

// On failure the caller gets a null list, a negative code and the error text in the context; on
// success, the number of nodes. The list then belongs to the caller, who must hand it to
// FakeListFree or TearDown reports it.
int FakeFindAll(ftdi_context* context, ftdi_device_list** list, int vendor, int product)
{
    g_adapter->calls.push_back("find_all " + std::to_string(vendor) + " " +
                               std::to_string(product));
    *list = nullptr;
    if (g_adapter->findAllResult < 0) {
        context->error_str = g_adapter->errorText;
        return g_adapter->findAllResult;
    }
    // tail points at the link to be filled next: first the caller's own pointer, then the next
    // field of the node just added. Nodes therefore stay in index order, and with no devices the
    // list stays null.
    ftdi_device_list** tail = list;
    for (int i = 0; i < g_adapter->devices; ++i) {
        *tail = new ftdi_device_list{nullptr,
                                     reinterpret_cast<libusb_device*>(&g_adapter->deviceTokens[i])};
        tail = &(*tail)->next;
        ++g_adapter->liveListNodes;
    }
    return g_adapter->devices;
}

void FakeListFree(ftdi_device_list** list)
{
    g_adapter->calls.push_back("list_free");
    while (*list != nullptr) {
        // The successor has to be read before the node is deleted. At the end the caller's pointer
        // is null, so freeing the same list again would add a log entry but delete nothing.
        ftdi_device_list* next = (*list)->next;
        delete *list;
        *list = next;
        --g_adapter->liveListNodes;
    }
}

// Logs and fails. Opening an adapter does not need the strings: the exact call list in the first
// test has no such entry, so a lookup added to the open would show there.
int FakeGetStrings2(ftdi_context*, libusb_device*, char*, int, char*, int, char*, int)
{
    g_adapter->calls.push_back("get_strings2");
    return -9;
}

int FakeOpenDev(ftdi_context* context, libusb_device* device)
{
    // Pointer difference from the start of the array: the second node's token gives 1, which is
    // logged as "open_dev 1".
    const long position = reinterpret_cast<char*>(device) - g_adapter->deviceTokens;
    // The detach mode is a field of the context, not an argument, so it has to be read at the
    // moment of the open. With the reattach mode, libftdi gives the kernel driver back when the
    // adapter is closed.
    const bool reattach = context->module_detach_mode == AUTO_DETACH_REATACH_SIO_MODULE;
    g_adapter->calls.push_back("open_dev " + std::to_string(position) +
                               (reattach ? " reattach" : " detach"));
    g_adapter->listAliveAtOpen = g_adapter->liveListNodes > 0;
    if (g_adapter->openResult < 0)
        context->error_str = g_adapter->errorText;
    return g_adapter->openResult;
}

int FakeReset(ftdi_context*)
{
    g_adapter->calls.push_back("reset");
    return 0;
}

// The suffix makes a rate set during bit-bang differ from the plain "baudrate 9600", so tests that
// compare the whole text fail on it.
int FakeSetBaudrate(ftdi_context* context, int baud)
{
    // libftdi multiplies the rate by four while a bit-bang mode is on.
    g_adapter->calls.push_back("baudrate " + std::to_string(baud) +
                               (context->bitbang_enabled ? " bitbang" : ""));
    return 0;
}

int FakeSetLineProperty(ftdi_context*, ftdi_bits_type bits, ftdi_stopbits_type stop,
                        ftdi_parity_type parity)
{
    g_adapter->calls.push_back("line " + LineText(bits, stop, parity));
    return 0;
}

// Logs the frame as well as the break state, so a break that altered the 8N1 setting would be
// noticed.
int FakeSetLineProperty2(ftdi_context*, ftdi_bits_type bits, ftdi_stopbits_type stop,
                         ftdi_parity_type parity, ftdi_break_type breakType)
{
    g_adapter->calls.push_back("line " + LineText(bits, stop, parity) +
                               (breakType == BREAK_ON ? " break_on" : " break_off"));
    return 0;
}

int FakeSetFlowCtrl(ftdi_context*, int flowControl)
{
    g_adapter->calls.push_back(flowControl == SIO_DISABLE_FLOW_CTRL
                                   ? std::string("flow off")
                                   : "flow " + Hex(static_cast<unsigned>(flowControl)));
    return 0;
}

int FakeSetDtrRts(ftdi_context*, int dtr, int rts)
{
    g_adapter->calls.push_back("dtr_rts " + std::to_string(dtr) + " " + std::to_string(rts));
    return 0;
}

// The log holds the size offered, while the return value is the size taken. The timeout is noted
// before the failure check, so a failing write records it too.
int FakeWriteData(ftdi_context* context, const unsigned char* buffer, int size)
{
    g_adapter->calls.push_back("write " + std::to_string(size));
    g_adapter->writeTimeoutSeen = context->usb_write_timeout;
    if (g_adapter->writeResult < 0) {
        context->error_str = g_adapter->errorText;
        return g_adapter->writeResult;
    }
    // With a limit of 300, an offer of 1000 bytes takes 300, and the caller has to offer the other
    // 700 again. A limit of 0 takes the whole offer.
    const int taken =
        g_adapter->writeLimit > 0 && size > g_adapter->writeLimit ? g_adapter->writeLimit : size;
    g_adapter->written.insert(g_adapter->written.end(), buffer, buffer + taken);
    return taken;
}

int FakeTcIoFlush(ftdi_context*)
{
    g_adapter->calls.push_back("tcioflush");
    return 0;
}

int FakeUsbClose(ftdi_context*)
{
    g_adapter->calls.push_back("usb_close");
    return 0;
}

// Keeps the flag in the context as libftdi does: set by any mode except the reset mode.
// FakeSetBaudrate reads it.
int FakeSetBitmode(ftdi_context* context, unsigned char mask, unsigned char mode)
{
    g_adapter->calls.push_back("bitmode " + Hex(mask) + " " + Hex(mode));
    context->bitbang_enabled = mode != BITMODE_RESET;
    return 0;
}

int FakeReadPins(ftdi_context*, unsigned char* pins)
{
    g_adapter->calls.push_back("read_pins");
    if (g_adapter->readPinsResult < 0)
        return g_adapter->readPinsResult; // the byte is left as it was
    *pins = g_adapter->pins;
    return 0;
}

// The chip's transmitter-empty bit, in libftdi's layout of the status.
const unsigned short TRANSMITTER_EMPTY = 0x4000;

// Each successful poll uses up one busy answer, so a count of 3 takes four polls until the
// transmitter reports empty. A count of -1 is not lowered and stays busy. A failing poll leaves
// both the status and the count alone.
int FakePollModemStatus(ftdi_context*, unsigned short* status)
{
    g_adapter->calls.push_back("modem_status");
    if (g_adapter->modemStatusResult < 0)
        return g_adapter->modemStatusResult;
    const bool busy = g_adapter->busyPolls != 0;
    if (g_adapter->busyPolls > 0)
        --g_adapter->busyPolls;
    // Clear to send and the transmitter holding register empty, as a real
    // chip reports them, beside the bit that counts.
    *status = static_cast<unsigned short>(0x2010 | (busy ? 0 : TRANSMITTER_EMPTY));
    return 0;
}

// The entries are matched to the fields of FtdiApi by position. FakeReset, FakeTcIoFlush and
// FakeUsbClose share a signature, so the compiler would accept them in the wrong order; keep this
// list in step with the structure.
FtdiApi FakeApi()
{
    return FtdiApi{FakeNew,
                   FakeFree,
                   FakeFindAll,
                   FakeListFree,
                   FakeGetStrings2,
                   FakeOpenDev,
                   FakeReset,
                   FakeSetBaudrate,
                   FakeSetLineProperty,
                   FakeSetLineProperty2,
                   FakeSetFlowCtrl,
                   FakeSetDtrRts,
                   FakeWriteData,
                   FakeTcIoFlush,
                   FakeUsbClose,
                   FakeSetBitmode,
                   FakeReadPins,
                   FakePollModemStatus};
}

// Puts the double under the link for the length of one test: the library table and the wait
// function are replaced, and both are put back afterwards because they outlive the fixture.
class FtdiPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A port left open by an earlier test has to be closed while the table it was opened with
        // is still installed; closing it later would pass a foreign context to the fakes.
        link_close();
        g_adapter = &fake;
        previousApi = SetFtdiApi(FakeApi());
        // Logs the pause instead of sleeping, so a 200 ms break costs the tests no time. The
        // lambda holds this fixture's address, so it must be removed before the fixture is
        // destroyed.
        previousWait = SetWaitFunction([this](int milliseconds) {
            fake.calls.push_back("wait " + std::to_string(milliseconds));
        });
    }

    void TearDown() override
    {
        // Closing calls the fakes, so it comes before the table and g_adapter are taken away, and
        // before the counters are checked.
        link_close();
        EXPECT_EQ(0, fake.liveContexts) << "a context was not freed";
        EXPECT_EQ(0, fake.liveListNodes) << "a device list was not freed";
        SetWaitFunction(previousWait);
        SetFtdiApi(previousApi);
        g_adapter = nullptr;
    }

    // Starts afresh with another adapter set-up, keeping the counters honest.
    void Reset(const FakeAdapter& adapter)
    {
        // Close first: the assignment below overwrites the counters, and a context still open
        // would later take liveContexts to -1. The assignment also empties the call log, and
        // g_adapter stays valid because the object itself is the same. A failed ASSERT leaves this
        // function but not the test that called it.
        link_close();
        ASSERT_EQ(0, fake.liveContexts);
        fake = adapter;
    }

    // mark is a value of fake.calls.size() taken earlier in the test. It means nothing after
    // Reset, which replaces the log.
    Calls CallsAfter(std::size_t mark) const
    {
        return Calls(fake.calls.begin() + static_cast<long>(mark), fake.calls.end());
    }

    bool Called(const std::string& prefix) const
    {
        for (const std::string& call : fake.calls) {
            // Searching backwards from position 0 can match just at the start, so this is a prefix
            // test. A number at the end of the prefix needs a space after it: "open_dev 1" would
            // also match "open_dev 11 reattach".
            if (call.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    FakeAdapter fake;
    FtdiApi previousApi{};
    WaitFunction previousWait;
};

TEST_F(FtdiPortTest, OpenFindsTheAdapterAndSetsUpTheLine)
{
    fake.devices = 3;
    ASSERT_EQ(0, link_open("Lumidrop USB (2)", 9600));
    EXPECT_EQ(LINK_FTDI, link_kind());
    EXPECT_TRUE(link_isopen());
    // The 0 0 passed to find_all makes libftdi search for its own default vendor and product
    // numbers. Name number 2 becomes position 1, and the list is freed after the open, not before.
    // Line settings follow the reset, and both control lines end up at 0.
    const Calls expected = {"new",       "find_all 0 0", "open_dev 1 reattach",
                            "list_free", "reset",        "baudrate 9600",
                            "line 8N1",  "flow off",     "dtr_rts 0 0"};
    EXPECT_EQ(expected, fake.calls);
    EXPECT_TRUE(fake.listAliveAtOpen);
}

struct IndexCase
{
    const char* name;
    int devices;
    int position; // -1: the open fails
};

// The number in the name counts from 1 and the position from 0. No number at all means the first
// adapter, but a parenthesis without a usable number is an error and does not fall back to the
// first.
TEST_F(FtdiPortTest, DevicePositionComesFromTheNumberInTheName)
{
    const IndexCase cases[] = {
        {"Lumidrop USB (1)", 3, 0},
        {"Lumidrop USB (2)", 3, 1},
        {"Lumidrop USB (3)", 3, 2},
        {"Lumidrop USB", 3, 0},
        {"Lumidrop", 1, 0},
        {"Lumidrop USB (12)", 12, 11},
        {"Lumidrop USB (2x)", 3, 1},
        {"Lumidrop USB ( 2)", 3, 1},
        {"Lumidrop USB (2) (3)", 3, 1}, // the first parenthesis counts
        {"Lumidrop USB (4)", 3, -1},    // beyond the list
        {"Lumidrop USB (1)", 0, -1},    // no adapter at all
        {"Lumidrop USB (0)", 3, -1},
        {"Lumidrop USB (-1)", 3, -1},
        {"Lumidrop USB ()", 3, -1},
        {"Lumidrop USB (x)", 3, -1},
        {"Lumidrop USB (99999999999999999999)", 3, -1},
    };
    for (const IndexCase& test : cases) {
        SCOPED_TRACE(test.name);
        FakeAdapter adapter;
        adapter.devices = test.devices;
        Reset(adapter);

        const int result = link_open(test.name, 9600);
        EXPECT_EQ(LINK_FTDI, link_kind());
        if (test.position < 0) {
            EXPECT_EQ(LINK_CANNOT_OPEN, result);
            EXPECT_FALSE(link_isopen());
            // A bad number or a position past the list must be refused before any device is
            // opened, so that a wrong name cannot drive another adapter.
            EXPECT_FALSE(Called("open_dev"));
            EXPECT_EQ(0, fake.liveContexts);
        } else {
            EXPECT_EQ(0, result);
            EXPECT_TRUE(link_isopen());
            // The trailing space ends the number, so position 1 is not mistaken for 11.
            EXPECT_TRUE(Called("open_dev " + std::to_string(test.position) + " "));
        }
        EXPECT_EQ(0, fake.liveListNodes);
    }
}

// One failing step per case; the other two fields keep the values that succeed. The results are
// the negative codes the double returns.
struct FailureCase
{
    const char* what;
    bool newFails;
    int findAllResult;
    int openResult;
};

// A failed open still sets the kind, and link_close resets it to LINK_NONE. In between, the link
// has a kind but no port, and its functions must cope with that.
TEST_F(FtdiPortTest, FailedOpenGivesSixAndLeavesTheKindWithoutAPort)
{
    const FailureCase cases[] = {
        {"no context", true, 0, 0},          {"listing fails", false, -3, 0},
        {"adapter not found", false, 0, -3}, {"no permission", false, 0, -4},
        {"busy or claimed", false, 0, -5},   {"kernel driver stays", false, 0, -8},
    };
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.what);
        FakeAdapter adapter;
        adapter.newFails = test.newFails;
        adapter.findAllResult = test.findAllResult;
        adapter.openResult = test.openResult;
        Reset(adapter);

        EXPECT_EQ(LINK_CANNOT_OPEN, link_open("Lumidrop USB (1)", 9600));
        EXPECT_EQ(LINK_FTDI, link_kind());
        EXPECT_FALSE(link_isopen());
        EXPECT_EQ(0, fake.liveContexts);
        EXPECT_EQ(0, fake.liveListNodes);
        // The reset is the first call after a successful open, so its absence shows that the
        // set-up stopped at the failure.
        EXPECT_FALSE(Called("reset"));

        const std::size_t mark = fake.calls.size();
        const unsigned char byte = 0xF8;
        EXPECT_EQ(0u, link_write(&byte, 1));
        link_break();
        // Without a port the answer is 0xFF. An open port whose pin read fails gives 0x0F instead,
        // so the two cases can be told apart.
        EXPECT_EQ(0xFFu, link_inputs(0, 0));
        link_close();
        EXPECT_EQ(Calls{}, CallsAfter(mark)) << "the adapter was used without being open";
        EXPECT_EQ(LINK_NONE, link_kind());
    }
}

// The reason comes from libftdi if it left a text, from the error code if it did not ("libftdi
// error -5"), and from the link itself when the library call was not what failed or when there is
// no context to ask.
TEST_F(FtdiPortTest, FailuresKeepLibftdisReason)
{
    struct ReasonCase
    {
        const char* what;
        const char* name;
        FakeAdapter adapter;
        const char* reason;
    };
    auto adapter = [](int findAll, int open, const char* text) {
        FakeAdapter made;
        made.findAllResult = findAll;
        made.openResult = open;
        made.errorText = text;
        return made;
    };
    FakeAdapter noContext;
    noContext.newFails = true;
    FakeAdapter twoDevices;
    twoDevices.devices = 2;
    const ReasonCase cases[] = {
        {"listing fails", "Lumidrop USB (1)", adapter(-3, 0, "libusb_get_device_list() failed"),
         "libusb_get_device_list() failed"},
        {"no permission", "Lumidrop USB (1)", adapter(0, -4, "libusb_open() failed"),
         "libusb_open() failed"},
        {"no text left", "Lumidrop USB (1)", adapter(0, -5, nullptr), "libftdi error -5"},
        {"no such position", "Lumidrop USB (3)", twoDevices, "Adapter not found"},
        {"no number", "Lumidrop USB (x)", twoDevices, "No valid adapter number in the name"},
        {"no context", "Lumidrop USB (1)", noContext, "libftdi could not be started"},
    };
    for (const ReasonCase& test : cases) {
        SCOPED_TRACE(test.what);
        Reset(test.adapter);
        EXPECT_EQ(LINK_CANNOT_OPEN, link_open(test.name, 9600));
        // The reason is read after the close. The context that held libftdi's text is gone by
        // then, so the link must have kept the reason independently of it.
        link_close();
        EXPECT_EQ(test.reason, link_error());
    }
}

TEST_F(FtdiPortTest, FailedWriteKeepsLibftdisReason)
{
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    // A successful open leaves no reason, so the text checked at the end must come from the failed
    // write.
    EXPECT_EQ("", link_error());
    fake.writeResult = -1;
    fake.errorText = "usb bulk write failed";
    const unsigned char byte = 0xF8;
    EXPECT_EQ(0u, link_write(&byte, 1));
    link_close();
    EXPECT_EQ("usb bulk write failed", link_error());
}

// The pause must lie between the two line calls, and both repeat the 8N1 frame. No modem status is
// polled here because nothing has been written since the open.
TEST_F(FtdiPortTest, BreakHoldsTheLineForTwoHundredMilliseconds)
{
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    const std::size_t mark = fake.calls.size();
    link_break();
    const Calls expected = {"line 8N1 break_on", "wait 200", "line 8N1 break_off"};
    EXPECT_EQ(expected, CallsAfter(mark));
}

TEST_F(FtdiPortTest, CloseDiscardsQueuedDataThenReleasesTheAdapter)
{
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    const std::size_t mark = fake.calls.size();
    link_close();
    const Calls expected = {"tcioflush", "usb_close", "free"};
    EXPECT_EQ(expected, CallsAfter(mark));
    EXPECT_EQ(LINK_NONE, link_kind());
    EXPECT_FALSE(link_isopen());

    // The second close is measured from the same mark, so the unchanged list proves that it made
    // no calls and did not free the context twice.
    link_close();
    EXPECT_EQ(expected, CallsAfter(mark));
}

TEST_F(FtdiPortTest, OpeningAgainClosesTheOpenAdapterFirst)
{
    fake.devices = 2;
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    const std::size_t mark = fake.calls.size();
    ASSERT_EQ(0, link_open("Lumidrop USB (2)", 115200));
    const Calls after = CallsAfter(mark);
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    ASSERT_GE(after.size(), 4u);
    const Calls closing(after.begin(), after.begin() + 4);
    // The first adapter is flushed, closed and freed before a context for the second is created;
    // the rest of the list is an ordinary open and is not compared here.
    EXPECT_EQ((Calls{"tcioflush", "usb_close", "free", "new"}), closing);
    EXPECT_EQ(1, fake.liveContexts);
}

struct InputCase
{
    unsigned directions;
    unsigned values;
    unsigned char pins;
    const char* mask;
    unsigned expected;
};

// The mask has the directions in its upper four bits and the values in the lower four: directions
// 0x3 and values 0x1 give 0x31. The result is the low four pin bits with the output pins forced to
// 1, so the same case with all pins low reads 0x03. Each read first sends the mask 0xff and then
// the real one, both in mode 0x20.
TEST_F(FtdiPortTest, InputsReadTheCbusPins)
{
    const InputCase cases[] = {
        {0x0, 0x0, 0x0B, "0x00", 0x0B}, // switch on CBUS pin 2 closed
        {0x0, 0x0, 0x0F, "0x00", 0x0F}, // all open
        {0x0, 0x0, 0x00, "0x00", 0x00}, // all closed
        {0x0, 0x0, 0xF4, "0x00", 0x04}, // only the four CBUS bits count
        {0x3, 0x1, 0x00, "0x31", 0x03}, // outputs always read 1
        {0xF, 0xA, 0x00, "0xfa", 0x0F},
        {0x1F, 0x3F, 0x00, "0xff", 0x0F}, // bits beyond the four pins ignored
    };
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    for (const InputCase& test : cases) {
        SCOPED_TRACE("pins " + Hex(test.pins) + " mask " + test.mask);
        fake.pins = test.pins;
        // The port stays open across the cases and the log keeps growing, so each case needs its
        // own mark.
        const std::size_t mark = fake.calls.size();
        EXPECT_EQ(test.expected, link_inputs(test.directions, test.values));
        const Calls expected = {"bitmode 0xff 0x20", std::string("bitmode ") + test.mask + " 0x20",
                                "read_pins"};
        EXPECT_EQ(expected, CallsAfter(mark));
    }
}

TEST_F(FtdiPortTest, FailedPinReadLooksLikeOpenSwitches)
{
    // Closed switches read low: a failed read must not look like all four
    // pressed, or a run would react to inputs nobody touched.
    fake.readPinsResult = -1;
    // All pins low would read as 0x00. The double does not store this value when the read fails,
    // so the expected 0x0F has to come from the link's handling of the failure.
    fake.pins = 0x00;
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    EXPECT_EQ(0x0Fu, link_inputs(0, 0));
}

TEST_F(FtdiPortTest, ReadingInputsNeverChangesTheLineRate)
{
    // While bit-bang is on, libftdi would set four times the rate asked for.
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    link_inputs(0, 0);
    link_inputs(0, 0);
    // Counting by prefix also catches an entry with the bitbang suffix. The one entry expected is
    // from the open.
    EXPECT_EQ(1, std::count_if(fake.calls.begin(), fake.calls.end(), [](const std::string& call) {
                  return call.rfind("baudrate", 0) == 0;
              }));

    const std::size_t mark = fake.calls.size();
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 115200));
    const Calls after = CallsAfter(mark);
    // The whole text is compared, so an entry with the bitbang suffix would not count: after the
    // inputs were read, a new open must set its rate outside bit-bang mode.
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), "baudrate 115200"));
}

TEST_F(FtdiPortTest, WriteReportsTheCountWritten)
{
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    // Byte i holds i modulo 256. As 300 is no multiple of 256, a block sent from the wrong offset
    // shows up: byte 0 is 0x00 but byte 300 is 0x2C.
    Bytes bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i);

    EXPECT_EQ(1000u, link_write(bytes.data(), 1000));
    EXPECT_EQ(bytes, fake.written);

    // The adapter takes less than offered: the rest follows.
    fake.written.clear();
    fake.writeLimit = 300;
    // The calls offer 1000, 700, 400 and 100 bytes. The link must advance through the buffer by
    // what was taken and return the total, not the last count.
    EXPECT_EQ(1000u, link_write(bytes.data(), 1000));
    EXPECT_EQ(bytes, fake.written);

    // An empty write succeeds with 0 and must not reach the library.
    const std::size_t mark = fake.calls.size();
    EXPECT_EQ(0u, link_write(bytes.data(), 0));
    EXPECT_EQ(Calls{}, CallsAfter(mark));

    // The adapter went away (libusb error): nothing written.
    fake.writeResult = -666;
    EXPECT_EQ(0u, link_write(bytes.data(), 10));
}

// ftdi_write_data returns once the chip holds the bytes: the drain asks the
// chip until its transmitter is empty, and only after a write.
TEST_F(FtdiPortTest, DrainWaitsForTheTransmitterToRunEmpty)
{
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    std::size_t mark = fake.calls.size();
    EXPECT_TRUE(link_drain());
    EXPECT_EQ(Calls{}, CallsAfter(mark)) << "nothing written, nothing to wait for";

    const Bytes scene(300, 0x01);
    ASSERT_EQ(300u, link_write(scene.data(), 300));
    // Three busy answers and one empty make the four polls expected below. The exact comparison
    // also rules out any "wait" entry between them.
    fake.busyPolls = 3;
    mark = fake.calls.size();
    EXPECT_TRUE(link_drain());
    const Calls polls(4, "modem_status");
    EXPECT_EQ(polls, CallsAfter(mark)) << "no pause of the board commands is spent on it";

    // A break after a write lets the bytes out first.
    ASSERT_EQ(300u, link_write(scene.data(), 300));
    // One busy answer gives two polls, and the break may start only after the second, or it would
    // cut into bytes still on their way out.
    fake.busyPolls = 1;
    mark = fake.calls.size();
    link_break();
    const Calls expected = {"modem_status", "modem_status", "line 8N1 break_on", "wait 200",
                            "line 8N1 break_off"};
    EXPECT_EQ(expected, CallsAfter(mark));
}

TEST_F(FtdiPortTest, TransmitterThatNeverEmptiesIsAStalledLineAtTheDeadline)
{
    ASSERT_EQ(0, link_open("Lumidrop USB (1)", 9600));
    const Bytes scene(300, 0x01);
    ASSERT_EQ(300u, link_write(scene.data(), 300));
    fake.busyPolls = -1;
    // Sets the limit to 30 ms, so the stall ends quickly, and records what a deadline was
    // requested for: one request, for the 300 bytes written at 9600 baud.
    FixedWriteDeadline deadline(30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link_drain());
    const auto took = std::chrono::steady_clock::now() - start;
    // Measured with the real clock, since the replaced wait function does not sleep. The lower
    // bound catches a drain that gives up early; the upper one is wide so that a slow machine
    // still passes.
    EXPECT_GE(took, std::chrono::milliseconds(30));
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(std::vector<std::string>{"300@9600"}, deadline.Requests());
    EXPECT_EQ("The adapter took no bytes in time", link_error());
    EXPECT_TRUE(Called("tcioflush")) << "what the chip holds is dropped";

    // An adapter that cannot say is not waited for: its next write tells.
    ASSERT_EQ(300u, link_write(scene.data(), 300));
    // busyPolls is still -1, so the transmitter would look busy for ever. The drain returns true
    // because the failed poll ends the waiting.
    fake.modemStatusResult = -1;
    EXPECT_TRUE(link_drain());
}

// The timeout must cover a full chunk plus more than 500 ms, and must not drop below libftdi's
// default.
TEST_F(FtdiPortTest, WriteTimeoutLetsAWholeChunkLeaveAtTheLineRate)
{
    for (unsigned baud : {1200u, 9600u, 115200u}) {
        SCOPED_TRACE(baud);
        Reset(FakeAdapter());
        ASSERT_EQ(0, link_open("Lumidrop USB (1)", baud));
        // The double sees the timeout just when something is written, so one byte has to be sent.
        const unsigned char byte = 0xF8;
        ASSERT_EQ(1u, link_write(&byte, 1));
        // An 8N1 byte takes ten bits on the line. 4096 bytes need 34133 ms at 1200 baud, 4266 ms
        // at 9600 and 355 ms at 115200, so of these rates only 1200 needs more than the default
        // 5000 ms.
        const int chunkMilliseconds = static_cast<int>(CHUNK_BYTES * 10 * 1000 / baud);
        EXPECT_GT(fake.writeTimeoutSeen, chunkMilliseconds + 500);
        EXPECT_GE(fake.writeTimeoutSeen, DEFAULT_WRITE_TIMEOUT);
    }
}

struct KindCase
{
    const char* name;
    int kind;
};

// The name must begin with "Lumidrop", in exactly that case; what follows does not matter.
// Everything else, the empty name included, is treated as a serial port.
TEST_F(FtdiPortTest, NameChoosesThePortKind)
{
    const KindCase cases[] = {
        {"Lumidrop USB (1)", LINK_FTDI},
        {"Lumidrop", LINK_FTDI},
        {"LumidropX (1)", LINK_FTDI},
        {"lumidrop USB (1)", LINK_COM},
        {"LUMIDROP USB (1)", LINK_COM},
        {"Lumidro", LINK_COM},
        {" Lumidrop USB (1)", LINK_COM},
        {"/dev/Lumidrop", LINK_COM},
        {"", LINK_COM},
    };
    for (const KindCase& test : cases) {
        SCOPED_TRACE(test.name);
        Reset(FakeAdapter());
        // The result is ignored: whether a serial port of that name can be opened depends on the
        // machine, but the kind is set either way.
        link_open(test.name, 9600);
        EXPECT_EQ(test.kind, link_kind());
        // Works in both directions: an adapter name must reach the library, and a serial name must
        // not create a context.
        EXPECT_EQ(test.kind == LINK_FTDI, Called("new"));
    }
}

TEST(FtdiApiTest, LibraryTableCallsTheNamedFunctions)
{
    // Several entries share a signature; a swap would still compile.
    const FtdiApi& api = LibFtdiApi();
    EXPECT_EQ(&::ftdi_new, api.ftdi_new);
    EXPECT_EQ(&::ftdi_free, api.ftdi_free);
    EXPECT_EQ(&::ftdi_usb_find_all, api.ftdi_usb_find_all);
    EXPECT_EQ(&::ftdi_list_free, api.ftdi_list_free);
    EXPECT_EQ(&::ftdi_usb_get_strings2, api.ftdi_usb_get_strings2);
    EXPECT_EQ(&::ftdi_usb_open_dev, api.ftdi_usb_open_dev);
    EXPECT_EQ(&::ftdi_usb_reset, api.ftdi_usb_reset);
    EXPECT_EQ(&::ftdi_set_baudrate, api.ftdi_set_baudrate);
    EXPECT_EQ(&::ftdi_set_line_property, api.ftdi_set_line_property);
    EXPECT_EQ(&::ftdi_set_line_property2, api.ftdi_set_line_property2);
    EXPECT_EQ(&::ftdi_setflowctrl, api.ftdi_setflowctrl);
    EXPECT_EQ(&::ftdi_setdtr_rts, api.ftdi_setdtr_rts);
    EXPECT_EQ(&::ftdi_write_data, api.ftdi_write_data);
    EXPECT_EQ(&::ftdi_tcioflush, api.ftdi_tcioflush);
    EXPECT_EQ(&::ftdi_usb_close, api.ftdi_usb_close);
    EXPECT_EQ(&::ftdi_set_bitmode, api.ftdi_set_bitmode);
    EXPECT_EQ(&::ftdi_read_pins, api.ftdi_read_pins);
    EXPECT_EQ(&::ftdi_poll_modem_status, api.ftdi_poll_modem_status);
    // With no double installed, the table in use is the library's own. This also relies on the
    // fixture having restored the previous table after its tests.
    EXPECT_EQ(api.ftdi_new, CurrentFtdiApi().ftdi_new);
}

// A plain TEST without the fixture, so the calls go through the real table and a real device
// search.
TEST(FtdiApiTest, AbsentAdapterOnTheRealLibraryGivesSix)
{
    // No machine has 99 adapters: the open fails cleanly whatever is attached.
    EXPECT_EQ(LINK_CANNOT_OPEN, link_open("Lumidrop USB (99)", 9600));
    EXPECT_EQ(LINK_FTDI, link_kind());
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(0xFFu, link_inputs(0, 0));
    // Needed even after a failed open, because the kind would otherwise stay LINK_FTDI for the
    // next test.
    link_close();
    EXPECT_EQ(LINK_NONE, link_kind());
}

} // namespace
