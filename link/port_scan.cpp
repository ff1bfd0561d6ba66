#include "link/port_scan.h"

#include "link/ftdi_api.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

const char* const SERIAL_PERMISSION_ADVICE =
    "To use serial ports, join the dialout group (sudo usermod -aG dialout $USER) and log in "
    "again.";
const char* const ADAPTER_PERMISSION_ADVICE =
    "To use FTDI adapters, install the udev rule 70-lumidrop.rules (the Debian package does; "
    "from the sources: sudo cp res/70-lumidrop.rules /etc/udev/rules.d/) and plug the adapter "
    "in again.";

namespace {

const char FTDI_PREFIX[] = "Lumidrop";
// USB string descriptors hold at most 126 characters.
const int USB_STRING_BYTES = 128;
// libftdi's answer when the device could not be opened; for a device that
// is present that means this user may not open it.
const int FTDI_OPEN_FAILED = -4;
// A serial device's USB device lies at most this far above its tty device
// (port, interface, device).
const int USB_DEVICE_LEVELS = 3;

std::string g_sysfsRoot = "/sys";

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Natural order: runs of digits compare by their value, so that ttyS2 comes
// before ttyS10.
bool NaturalLess(const std::string& left, const std::string& right)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (IsDigit(left[i]) && IsDigit(right[j])) {
            std::size_t iEnd = i;
            while (iEnd < left.size() && IsDigit(left[iEnd]))
                ++iEnd;
            std::size_t jEnd = j;
            while (jEnd < right.size() && IsDigit(right[jEnd]))
                ++jEnd;
            // Leading zeros do not change the value.
            std::size_t iStart = i;
            while (iStart + 1 < iEnd && left[iStart] == '0')
                ++iStart;
            std::size_t jStart = j;
            while (jStart + 1 < jEnd && right[jStart] == '0')
                ++jStart;
            const std::string leftNumber = left.substr(iStart, iEnd - iStart);
            const std::string rightNumber = right.substr(jStart, jEnd - jStart);
            if (leftNumber.size() != rightNumber.size())
                return leftNumber.size() < rightNumber.size();
            if (leftNumber != rightNumber)
                return leftNumber < rightNumber;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (left[i] != right[j])
            return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
        ++i;
        ++j;
    }
    if (left.size() - i != right.size() - j)
        return left.size() - i < right.size() - j;
    // Equal by value ("ttyS01" and "ttyS1"): any fixed order will do.
    return left < right;
}

// The first line of a small sysfs file, without trailing blanks; empty
// when it cannot be read.
std::string ReadAttribute(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::string();
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// Maker and product of the USB device that a serial device belongs to.
std::string UsbDescription(const fs::path& device)
{
    std::error_code error;
    fs::path directory = fs::canonical(device, error);
    if (error)
        return std::string();
    for (int level = 0; level < USB_DEVICE_LEVELS && !directory.empty(); ++level) {
        if (fs::exists(directory / "idVendor", error)) {
            const std::string maker = ReadAttribute(directory / "manufacturer");
            const std::string product = ReadAttribute(directory / "product");
            if (maker.empty() || product.empty())
                return maker + product;
            return maker + " " + product;
        }
        if (directory == directory.root_path())
            break;
        directory = directory.parent_path();
    }
    return std::string();
}

std::string AdapterDescription(const char* description, const char* serial)
{
    std::string text = description;
    if (serial[0] != '\0')
        text += std::string(", serial number ") + serial;
    return text;
}

} // namespace

std::string SetSysfsRoot(const std::string& root)
{
    std::string previous = g_sysfsRoot;
    g_sysfsRoot = root;
    return previous;
}

const std::string& SysfsRoot()
{
    return g_sysfsRoot;
}

PortScan ScanFtdiPorts()
{
    PortScan scan;
    const FtdiApi& api = CurrentFtdiApi();
    ftdi_context* context = api.ftdi_new();
    if (context == nullptr)
        return scan;
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: every standard FTDI product.
    if (api.ftdi_usb_find_all(context, &list, 0, 0) > 0) {
        int position = 0;
        for (ftdi_device_list* node = list; node != nullptr; node = node->next, ++position) {
            char description[USB_STRING_BYTES] = {};
            const int read = api.ftdi_usb_get_strings2(context, node->dev, nullptr, 0, description,
                                                       USB_STRING_BYTES, nullptr, 0);
            if (read < 0) {
                if (read == FTDI_OPEN_FAILED)
                    ++scan.adaptersDenied;
                continue;
            }
            description[USB_STRING_BYTES - 1] = '\0';
            if (std::strncmp(description, FTDI_PREFIX, sizeof FTDI_PREFIX - 1) != 0)
                continue;
            // Read on its own: an adapter without a serial number is still
            // listed.
            char serial[USB_STRING_BYTES] = {};
            if (api.ftdi_usb_get_strings2(context, node->dev, nullptr, 0, nullptr, 0, serial,
                                          USB_STRING_BYTES) < 0)
                serial[0] = '\0';
            serial[USB_STRING_BYTES - 1] = '\0';
            PortInfo port;
            port.name = std::string(description) + " (" + std::to_string(position + 1) + ")";
            port.description = AdapterDescription(description, serial);
            scan.ports.push_back(port);
        }
    }
    if (list != nullptr)
        api.ftdi_list_free(&list);
    api.ftdi_free(context);
    return scan;
}

std::vector<PortInfo> ScanComPorts(const std::string& sysfsRoot)
{
    std::vector<PortInfo> ports;
    std::vector<std::string> entries;
    std::error_code error;
    const fs::path classDirectory = fs::path(sysfsRoot) / "class" / "tty";
    for (fs::directory_iterator it(classDirectory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        const fs::path device = it->path() / "device";
        // Virtual terminals and pseudo-terminals have no device behind them.
        std::error_code missing;
        if (!fs::exists(device, missing))
            continue;
        // A UART that the kernel set up but found no hardware for.
        if (ReadAttribute(it->path() / "type") == "0")
            continue;
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), NaturalLess);
    for (const std::string& entry : entries) {
        PortInfo port;
        port.name = "/dev/" + entry;
        port.description = UsbDescription(classDirectory / entry / "device");
        ports.push_back(port);
    }
    return ports;
}

PortScan ScanPorts(const std::string& sysfsRoot)
{
    PortScan scan = ScanFtdiPorts();
    const std::vector<PortInfo> com = ScanComPorts(sysfsRoot);
    scan.ports.insert(scan.ports.end(), com.begin(), com.end());
    return scan;
}

namespace {

std::vector<std::string> Names(const std::vector<PortInfo>& ports)
{
    std::vector<std::string> names;
    for (const PortInfo& port : ports)
        names.push_back(port.name);
    return names;
}

} // namespace

std::vector<std::string> list_ftdi_ports()
{
    return Names(ScanFtdiPorts().ports);
}

std::vector<std::string> list_com_ports(const std::string& sysfsRoot)
{
    return Names(ScanComPorts(sysfsRoot));
}

std::vector<std::string> list_ports(const std::string& sysfsRoot)
{
    return Names(ScanPorts(sysfsRoot).ports);
}
