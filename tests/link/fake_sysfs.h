#pragma once

// A device tree laid out as the kernel lays out /sys, built in a temporary
// folder: class/tty entries with their device links, and the devices they
// lead to.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class FakeSysfs
{
public:
    FakeSysfs()
    {
        char pattern[] = "/tmp/lumidrop-sysfs-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr)
            root = made;
    }
    ~FakeSysfs()
    {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    bool Ok() const { return !root.empty(); }
    std::string Root() const { return root.string(); }

    // A tty whose device link leads to `device` (below devices/); with a
    // `type` file when `type` is not empty.
    void Tty(const std::string& name, const std::string& device, const std::string& type = "")
    {
        const std::filesystem::path entry = root / "class" / "tty" / name;
        std::filesystem::create_directories(entry);
        if (!device.empty()) {
            const std::filesystem::path target = root / "devices" / device;
            std::filesystem::create_directories(target);
            std::filesystem::create_directory_symlink(target, entry / "device");
        }
        if (!type.empty())
            Write(entry / "type", type + "\n");
    }

    // A tty whose device link leads nowhere.
    void BrokenTty(const std::string& name)
    {
        const std::filesystem::path entry = root / "class" / "tty" / name;
        std::filesystem::create_directories(entry);
        std::filesystem::create_directory_symlink(root / "devices" / "gone", entry / "device");
    }

    // The device goes away, as an unplugged adapter does.
    void RemoveTty(const std::string& name)
    {
        std::error_code ignored;
        std::filesystem::remove_all(root / "class" / "tty" / name, ignored);
    }

    // The USB device folder (below devices/) of a serial device.
    void UsbDevice(const std::string& device, const std::string& maker, const std::string& product)
    {
        const std::filesystem::path folder = root / "devices" / device;
        std::filesystem::create_directories(folder);
        Write(folder / "idVendor", "0403\n");
        if (!maker.empty())
            Write(folder / "manufacturer", maker + "\n");
        if (!product.empty())
            Write(folder / "product", product + "\n");
    }

private:
    static void Write(const std::filesystem::path& file, const std::string& text)
    {
        std::ofstream out(file);
        out << text;
    }

    std::filesystem::path root;
};
