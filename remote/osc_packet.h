#pragma once

// Reading an OSC packet as it came off the network: a message, or a bundle
// of messages and bundles, each message read by liblo. What does not parse
// is dropped, and so are messages beyond the limits: a huge bundle or a deep
// nest of bundles costs no more than its first few messages.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct OscArgument
{
    // The OSC type tag: 'i' int32, 'f' float32, 's' string, others as sent.
    char type = 'i';
    double number = 0.0;
    std::string text;

    bool IsNumber() const { return type == 'i' || type == 'f'; }
};

struct OscMessage
{
    std::string address;
    // The first arguments (up to the limit), and how many came.
    std::vector<OscArgument> arguments;
    std::size_t count = 0;
};

struct OscPacketLimits
{
    // Messages read from one packet, bundles included.
    int messages = 16;
    // Bundles inside bundles.
    int depth = 4;
    // Arguments of a message kept, and characters of a string argument.
    std::size_t arguments = 4;
    std::size_t text = 256;
};

struct OscPacketReport
{
    int messages = 0;
    // Messages left out past the limits.
    int dropped = 0;
    // Parts that were no OSC (a bad size, a message liblo refused).
    bool malformed = false;
};

// Calls `each` for every message of the packet, in order, within the
// limits.
OscPacketReport ReadOscPacket(const unsigned char* data, std::size_t size,
                              const OscPacketLimits& limits,
                              const std::function<void(const OscMessage&)>& each);
