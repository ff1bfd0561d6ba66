/*
 * Answers libftdi calls from one process-wide state that a test fills beforehand and reads
 * afterwards. Installing resets that state and swaps in a table whose replaced entries point at
 * the functions here; destruction puts the previous table back. Listing, string reads, opening and
 * pin reads take their answers from the state, writes are appended to it, and the line settings
 * are accepted without being recorded.
 */
#include "board/fake_adapter.h"

#include <cstdint>
#include <cstring>

namespace {

// Devices of the list are known by their position + 1.
libusb_device* DeviceAt(std::size_t position)
{
    // The pointer is only a number and must never be dereferenced. Adding 1 keeps the first
    // device, position 0, from being a null pointer.
    return reinterpret_cast<libusb_device*>(static_cast<std::uintptr_t>(position + 1));
}

const FakeListedDevice* ListedDevice(libusb_device* device)
{
    const std::uintptr_t number = reinterpret_cast<std::uintptr_t>(device);
    const std::vector<FakeListedDevice>& listed = FakeAdapter().listed;
    // With one listed device only number 1 is valid; null, or a number left over from a longer
    // list, gives no device.
    if (number == 0 || number > listed.size())
        return nullptr;
    return &listed[number - 1];
}

// As libftdi copies a string: cut to the buffer, always terminated.
void CopyString(const std::string& text, char* buffer, int length)
{
    // Without this check a length of 0 would wrap around to a huge count in the copy below.
    if (buffer == nullptr || length <= 0)
        return;
    std::strncpy(buffer, text.c_str(), static_cast<std::size_t>(length) - 1);
    // strncpy writes no terminator when the text fills its count: "FTDI" into 4 bytes copies "FTD"
    // and needs the zero put here.
    buffer[length - 1] = '\0';
}

ftdi_context* New()
{
    return new ftdi_context{};
}

void Free(ftdi_context* context)
{
    delete context;
}

int FindAll(ftdi_context*, ftdi_device_list** list, int, int)
{
    const std::size_t count = FakeAdapter().listed.size();
    *list = nullptr;
    // Each node goes in front of the list, so walking from the last position down leaves the nodes
    // in the order of `listed`.
    for (std::size_t position = count; position > 0; --position)
        *list = new ftdi_device_list{*list, DeviceAt(position - 1)};
    return static_cast<int>(count);
}

void ListFree(ftdi_device_list** list)
{
    while (*list) {
        // The link must be read before its node is deleted.
        ftdi_device_list* next = (*list)->next;
        delete *list;
        *list = next;
    }
}

int GetStrings2(ftdi_context*, libusb_device* device, char* manufacturer, int manufacturerLength,
                char* description, int descriptionLength, char* serial, int serialLength)
{
    const FakeListedDevice* listed = ListedDevice(device);
    if (listed == nullptr)
        return -1;
    if (listed->stringsResult < 0)
        return listed->stringsResult;
    CopyString("FTDI", manufacturer, manufacturerLength);
    CopyString(listed->description, description, descriptionLength);
    // Only a caller that asks for the serial number sees this failure, and by then the other two
    // strings are already filled in.
    if (serial != nullptr && listed->serial.empty())
        return -9;
    CopyString(listed->serial, serial, serialLength);
    return 0;
}

int OpenDev(ftdi_context*, libusb_device*)
{
    return FakeAdapter().openResult;
}

int Succeed(ftdi_context*)
{
    return 0;
}

int SetBaudrate(ftdi_context*, int)
{
    return 0;
}

int SetLineProperty(ftdi_context*, ftdi_bits_type, ftdi_stopbits_type, ftdi_parity_type)
{
    return 0;
}

int SetLineProperty2(ftdi_context*, ftdi_bits_type, ftdi_stopbits_type, ftdi_parity_type,
                     ftdi_break_type)
{
    return 0;
}

int SetFlowCtrl(ftdi_context*, int)
{
    return 0;
}

int SetDtrRts(ftdi_context*, int, int)
{
    return 0;
}

int WriteData(ftdi_context*, const unsigned char* buffer, int size)
{
    // Successive writes run together, so the boundaries between them are not kept.
    FakeAdapter().written.insert(FakeAdapter().written.end(), buffer, buffer + size);
    return size;
}

int SetBitmode(ftdi_context*, unsigned char, unsigned char)
{
    return 0;
}

int ReadPins(ftdi_context*, unsigned char* pins)
{
    FakeAdapterState& adapter = FakeAdapter();
    ++adapter.reads;
    if (!adapter.readings.empty()) {
        // The reading taken also becomes the resting level, so the last scripted one repeats once
        // the script is used up.
        adapter.pins = adapter.readings.front();
        adapter.readings.pop_front();
    }
    *pins = adapter.pins;
    return 0;
}

int PollModemStatus(ftdi_context*, unsigned short* status)
{
    // The transmitter is always empty: the fake's bytes are out at once.
    *status = 0x4000;
    return 0;
}

} // namespace

FakeAdapterState& FakeAdapter()
{
    static FakeAdapterState state;
    return state;
}

FakeAdapterInstalled::FakeAdapterInstalled()
{
    // Settings made before the fake is installed are lost here, so a test scripts the adapter
    // afterwards.
    FakeAdapter() = FakeAdapterState();
    // Entries not assigned below keep what LibFtdiApi supplies.
    FtdiApi api = LibFtdiApi();
    api.ftdi_new = New;
    api.ftdi_free = Free;
    api.ftdi_usb_find_all = FindAll;
    api.ftdi_list_free = ListFree;
    api.ftdi_usb_get_strings2 = GetStrings2;
    api.ftdi_usb_open_dev = OpenDev;
    api.ftdi_usb_reset = Succeed;
    api.ftdi_set_baudrate = SetBaudrate;
    api.ftdi_set_line_property = SetLineProperty;
    api.ftdi_set_line_property2 = SetLineProperty2;
    api.ftdi_setflowctrl = SetFlowCtrl;
    api.ftdi_setdtr_rts = SetDtrRts;
    api.ftdi_write_data = WriteData;
    api.ftdi_tcioflush = Succeed;
    api.ftdi_usb_close = Succeed;
    api.ftdi_set_bitmode = SetBitmode;
    api.ftdi_read_pins = ReadPins;
    api.ftdi_poll_modem_status = PollModemStatus;
    previous = SetFtdiApi(api);
}

FakeAdapterInstalled::~FakeAdapterInstalled()
{
    SetFtdiApi(previous);
}
