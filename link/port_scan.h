#pragma once

// Port discovery: the ports the settings offer, in the names link_open
// takes. First every attached Lumidrop FTDI adapter, named after its
// description and its position in the adapter list ("Lumidrop USB (1)"),
// then every serial device present ("/dev/ttyUSB0"). No window: a
// command-line tool can list ports as well.
#include <string>
#include <vector>

// One port as the settings offer it.
struct PortInfo
{
    // The name stored in the settings and given to link_open.
    std::string name;
    // What the system tells about the device (maker and product of a USB
    // serial device; description and serial number of an adapter); empty
    // when it tells nothing.
    std::string description;
};

struct PortScan
{
    std::vector<PortInfo> ports;
    // FTDI adapters that are present but were left out because this user
    // may not open them (the udev rule is not installed).
    int adaptersDenied = 0;
};

// Where the serial-device scan reads the kernel's device tree; "/sys" unless
// a test put a tree of its own in place. Returns the root that was in use.
std::string SetSysfsRoot(const std::string& root);
const std::string& SysfsRoot();

// Lumidrop adapters in adapter-list order. An adapter whose description
// cannot be read is left out, but keeps its position, so the numbers of the
// others do not change.
PortScan ScanFtdiPorts();
// Serial devices of <root>/class/tty with a device behind them, without the
// placeholder UARTs that have no hardware, in natural order (ttyS2 before
// ttyS10).
std::vector<PortInfo> ScanComPorts(const std::string& sysfsRoot = SysfsRoot());
// The adapters, then the serial devices.
PortScan ScanPorts(const std::string& sysfsRoot = SysfsRoot());

// The names alone, in the same order.
std::vector<std::string> list_ftdi_ports();
std::vector<std::string> list_com_ports(const std::string& sysfsRoot = SysfsRoot());
std::vector<std::string> list_ports(const std::string& sysfsRoot = SysfsRoot());

// What to do when a port may not be opened for lack of permission.
extern const char* const SERIAL_PERMISSION_ADVICE;
extern const char* const ADAPTER_PERMISSION_ADVICE;
