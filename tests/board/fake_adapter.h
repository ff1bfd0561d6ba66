#pragma once

// A stand-in for an FTDI adapter behind the libftdi1 table: it takes every
// write and answers pin reads from a script, so tests can press and bounce
// the auxiliary input switches.
#include "link/ftdi_api.h"

#include <deque>
#include <vector>

struct FakeAdapterState
{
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
