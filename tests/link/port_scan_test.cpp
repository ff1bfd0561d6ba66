// Port discovery against a device tree built in a temporary folder, laid out
// as the kernel lays out /sys, and a double of the adapter list.
#include "link/port_scan.h"

#include "board/fake_adapter.h"
#include "link/fake_sysfs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

Names NamesOf(const std::vector<PortInfo>& ports)
{
    Names names;
    for (const PortInfo& port : ports)
        names.push_back(port.name);
    return names;
}

class PortScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sysfs.Ok());
        // No adapters unless a test lists some.
        FakeAdapter().listed.clear();
    }

    // The serial devices of a typical machine: two real UARTs, two
    // placeholders, a USB serial adapter and a modem-class device, with
    // terminals that have no device.
    void TypicalMachine()
    {
        sysfs.Tty("ttyS0", "platform/serial8250/tty/ttyS0", "4");
        sysfs.Tty("ttyS1", "platform/serial8250/tty/ttyS1", "0");
        sysfs.Tty("ttyS10", "platform/serial8250/tty/ttyS10", "4");
        sysfs.Tty("ttyS2", "platform/serial8250/tty/ttyS2", "4");
        sysfs.Tty("ttyS3", "platform/serial8250/tty/ttyS3", "0");
        sysfs.UsbDevice("pci0000:00/usb1/1-1", "FTDI", "FT232R USB UART");
        sysfs.Tty("ttyUSB0", "pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0");
        sysfs.UsbDevice("pci0000:00/usb1/1-2", "Arduino (www.arduino.cc)", "");
        sysfs.Tty("ttyACM0", "pci0000:00/usb1/1-2/1-2:1.0");
        sysfs.Tty("tty0", "");
        sysfs.Tty("console", "");
        sysfs.Tty("ptmx", "");
        sysfs.BrokenTty("ttyUSB1");
    }

    FakeAdapterInstalled adapter;
    FakeSysfs sysfs;
};

TEST_F(PortScanTest, SerialDevicesArePresentOnesInNaturalOrder)
{
    TypicalMachine();

    // A placeholder UART (type 0) and a device link that leads nowhere are
    // left out; a missing type file counts as present.
    EXPECT_EQ((Names{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}),
              list_com_ports(sysfs.Root()));
}

TEST_F(PortScanTest, NumbersCompareByValue)
{
    const char* const names[] = {"ttyUSB10", "ttyS100", "ttyUSB9", "ttyS020", "ttyS3", "ttyUSB1"};
    for (const char* name : names)
        sysfs.Tty(name, std::string("platform/") + name);

    EXPECT_EQ((Names{"/dev/ttyS3", "/dev/ttyS020", "/dev/ttyS100", "/dev/ttyUSB1", "/dev/ttyUSB9",
                     "/dev/ttyUSB10"}),
              list_com_ports(sysfs.Root()));
}

TEST_F(PortScanTest, NoTtyClassGivesNoSerialDevices)
{
    EXPECT_TRUE(list_com_ports(sysfs.Root()).empty());
    EXPECT_TRUE(list_com_ports(sysfs.Root() + "/nothing-here").empty());
}

TEST_F(PortScanTest, UsbSerialDevicesAreDescribedByMakerAndProduct)
{
    TypicalMachine();

    const std::vector<PortInfo> ports = ScanComPorts(sysfs.Root());
    ASSERT_EQ(5u, ports.size());
    const struct
    {
        std::size_t position;
        const char* description;
    } cases[] = {
        {0, "Arduino (www.arduino.cc)"}, // the maker alone when there is no product name
        {1, ""},                         // a UART on the board: nothing to tell
        {4, "FTDI FT232R USB UART"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ports[c.position].name);
        EXPECT_EQ(c.description, ports[c.position].description);
    }
}

TEST_F(PortScanTest, AdaptersAreLumidropOnesNumberedByTheirPlaceInTheList)
{
    FakeAdapter().listed = {
        {"Lumidrop USB", "LD01"},     {"FT232R USB UART", "A1"}, // another product
        {"Lumidrop USB", "", -4},                                // no permission to read it
        {"lumidrop", "LD02"},         // the product word is case-sensitive
        {"Lumidrop-X", ""},           // no serial number: listed all the same
        {"Lumidrop USB", "LD03", -5}, // cannot be read for another reason
        {"Lumidrop USB", "LD04"},
    };

    EXPECT_EQ((Names{"Lumidrop USB (1)", "Lumidrop-X (5)", "Lumidrop USB (7)"}), list_ftdi_ports());

    const PortScan scan = ScanFtdiPorts();
    ASSERT_EQ(3u, scan.ports.size());
    EXPECT_EQ("Lumidrop USB, serial number LD01", scan.ports[0].description);
    EXPECT_EQ("Lumidrop-X", scan.ports[1].description);
    EXPECT_EQ("Lumidrop USB, serial number LD04", scan.ports[2].description);
    // Only the one refused for lack of permission needs the user's help.
    EXPECT_EQ(1, scan.adaptersDenied);
}

TEST_F(PortScanTest, AdaptersComeBeforeSerialDevices)
{
    TypicalMachine();
    FakeAdapter().listed = {{"FT232R USB UART", "A1"}, {"Lumidrop USB", "LD01"}};

    EXPECT_EQ((Names{"Lumidrop USB (2)", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10",
                     "/dev/ttyUSB0"}),
              list_ports(sysfs.Root()));

    const PortScan scan = ScanPorts(sysfs.Root());
    EXPECT_EQ(list_ports(sysfs.Root()), NamesOf(scan.ports));
    EXPECT_EQ(0, scan.adaptersDenied);
}

TEST_F(PortScanTest, NoAdapterListGivesNoAdapters)
{
    EXPECT_TRUE(list_ftdi_ports().empty());
    EXPECT_TRUE(list_ports(sysfs.Root()).empty());
}

TEST_F(PortScanTest, TheDefaultRootCanBeReplaced)
{
    sysfs.Tty("ttyUSB3", "usb/ttyUSB3");
    const std::string previous = SetSysfsRoot(sysfs.Root());
    EXPECT_EQ(Names{"/dev/ttyUSB3"}, list_ports());
    EXPECT_EQ(sysfs.Root(), SetSysfsRoot(previous));
    EXPECT_EQ("/sys", SysfsRoot());
}

} // namespace
