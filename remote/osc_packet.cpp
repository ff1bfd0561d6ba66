#include "remote/osc_packet.h"

#include <cstdint>
#include <cstring>

#include <lo/lo.h>

namespace {

constexpr std::size_t BUNDLE_HEADER = 16; // "#bundle\0" and the time tag
const char BUNDLE_TAG[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};

uint32_t BigEndian32(const unsigned char* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) |
           uint32_t(at[3]);
}

class PacketReader
{
public:
    PacketReader(const OscPacketLimits& packetLimits,
                 const std::function<void(const OscMessage&)>& handler)
        : limits(packetLimits), each(handler)
    {
    }

    // One element: a message, or a bundle at `depth`.
    void Element(const unsigned char* data, std::size_t size, int depth)
    {
        // OSC sizes come in whole 4-byte words.
        if (size < 4 || size % 4 != 0) {
            report.malformed = true;
            return;
        }
        if (size >= sizeof BUNDLE_TAG && std::memcmp(data, BUNDLE_TAG, sizeof BUNDLE_TAG) == 0) {
            Bundle(data, size, depth);
            return;
        }
        if (data[0] != '/') {
            report.malformed = true;
            return;
        }
        if (report.messages >= limits.messages) {
            ++report.dropped;
            return;
        }
        Message(data, size);
    }

    OscPacketReport report;

private:
    // Time tags are not waited for: a bundle acts when it comes, as the
    // controllers that send them mean it to.
    void Bundle(const unsigned char* data, std::size_t size, int depth)
    {
        if (size < BUNDLE_HEADER) {
            report.malformed = true;
            return;
        }
        if (depth >= limits.depth) {
            ++report.dropped;
            return;
        }
        std::size_t at = BUNDLE_HEADER;
        while (at < size) {
            if (size - at < 4) {
                report.malformed = true;
                return;
            }
            const uint32_t length = BigEndian32(data + at);
            at += 4;
            if (length > size - at) {
                report.malformed = true;
                return;
            }
            // Past the limit nothing more is read: the rest of a huge
            // bundle is not walked.
            if (report.messages >= limits.messages) {
                ++report.dropped;
                return;
            }
            Element(data + at, length, depth + 1);
            at += length;
        }
    }

    void Message(const unsigned char* data, std::size_t size)
    {
        int result = 0;
        // liblo reads in place and copies what it keeps; it does not write.
        lo_message message =
            lo_message_deserialise(const_cast<unsigned char*>(data), size, &result);
        if (message == nullptr) {
            report.malformed = true;
            return;
        }
        OscMessage read;
        // The address was checked by liblo: a string ending within the data.
        read.address = reinterpret_cast<const char*>(data);
        const char* types = lo_message_get_types(message);
        const int count = lo_message_get_argc(message);
        lo_arg** values = lo_message_get_argv(message);
        read.count = count > 0 ? static_cast<std::size_t>(count) : 0;
        for (int at = 0; at < count && static_cast<std::size_t>(at) < limits.arguments; ++at) {
            OscArgument argument;
            argument.type = types[at];
            // liblo's values sit at 4-byte steps in its copy of the data, not
            // where its union may be read: they are copied out as bytes.
            const void* value = values != nullptr ? values[at] : nullptr;
            if (value != nullptr) {
                if (argument.type == LO_INT32) {
                    int32_t number = 0;
                    std::memcpy(&number, value, sizeof number);
                    argument.number = number;
                } else if (argument.type == LO_FLOAT) {
                    float number = 0;
                    std::memcpy(&number, value, sizeof number);
                    argument.number = number;
                } else if (argument.type == LO_STRING || argument.type == LO_SYMBOL) {
                    argument.text =
                        std::string(static_cast<const char*>(value)).substr(0, limits.text);
                }
            }
            read.arguments.push_back(std::move(argument));
        }
        lo_message_free(message);
        ++report.messages;
        each(read);
    }

    const OscPacketLimits& limits;
    const std::function<void(const OscMessage&)>& each;
};

} // namespace

OscPacketReport ReadOscPacket(const unsigned char* data, std::size_t size,
                              const OscPacketLimits& limits,
                              const std::function<void(const OscMessage&)>& each)
{
    PacketReader reader(limits, each);
    reader.Element(data, size, 0);
    return reader.report;
}
