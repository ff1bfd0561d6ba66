#pragma once

// A stand-in for an FTDI adapter behind the libftdi1 table: it takes every
// write and answers pin reads from a script, so tests can press and bounce
// the auxiliary input switches.
#include "link/ftdi_api.h"

#include <deque>
#include <string>
#include <vector>

// One device of the adapter list, as the listing reads it.
struct FakeListedDevice
{
    std::string description;
    // Empty: the device has no serial number, and reading it fails.
    std::string serial;
    // libftdi's answer when the strings cannot be read (-4: no permission to
    // open the device); 0 reads them.
    int stringsResult = 0;
};

struct FakeAdapterState
{
    // The adapter list; the adapter that is opened is one of them.
    std::vector<FakeListedDevice> listed = {{"Lumidrop USB", "LD000001"}};
    // libftdi's answer to the open; 0 opens.
    int openResult = 0;

    std::vector<unsigned char> written;
    // Pin levels for the coming reads; once used up, `pins` is read.
    std::deque<unsigned char> readings;
    unsigned char pins = 0x0F;
    int reads = 0;
};

FakeAdapterState& FakeAdapter();

// Puts the fake in place for the lifetime of the object.
class FakeAdapterInstalled
{
public:
    FakeAdapterInstalled();
    ~FakeAdapterInstalled();
    FakeAdapterInstalled(const FakeAdapterInstalled&) = delete;
    FakeAdapterInstalled& operator=(const FakeAdapterInstalled&) = delete;

private:
    FtdiApi previous;
};
