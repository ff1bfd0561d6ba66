#pragma once

// OSC packets made by liblo, and what a packet holds as text, for the
// tests of the OSC server.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <lo/lo.h>

using Packet = std::vector<unsigned char>;

inline Packet Serialised(lo_message message, const char* address)
{
    std::size_t size = 0;
    void* data = lo_message_serialise(message, address, nullptr, &size);
    lo_message_free(message);
    const auto* bytes = static_cast<unsigned char*>(data);
    Packet packet(bytes, bytes + size);
    std::free(data);
    return packet;
}

// A message of int32 arguments.
inline Packet IntMessage(const char* address, std::vector<int> values = {})
{
    lo_message message = lo_message_new();
    for (int value : values)
        lo_message_add_int32(message, value);
    return Serialised(message, address);
}

inline Packet FloatMessage(const char* address, float value)
{
    lo_message message = lo_message_new();
    lo_message_add_float(message, value);
    return Serialised(message, address);
}

// A bundle of the packets (messages or bundles), as bytes.
inline Packet Bundle(const std::vector<Packet>& elements)
{
    Packet packet = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (const Packet& element : elements) {
        const std::size_t size = element.size();
        packet.push_back(static_cast<unsigned char>(size >> 24));
        packet.push_back(static_cast<unsigned char>(size >> 16));
        packet.push_back(static_cast<unsigned char>(size >> 8));
        packet.push_back(static_cast<unsigned char>(size));
        packet.insert(packet.end(), element.begin(), element.end());
    }
    return packet;
}

// "/lumidrop/reply/next s ok", as oscdump prints a message without its time.
inline std::string MessageText(const void* data, std::size_t size)
{
    int result = 0;
    lo_message message = lo_message_deserialise(const_cast<void*>(data), size, &result);
    if (message == nullptr)
        return "(no message)";
    std::string text = static_cast<const char*>(data);
    const char* types = lo_message_get_types(message);
    text += std::string(" ") + types;
    lo_arg** values = lo_message_get_argv(message);
    for (int at = 0; types[at] != 0; ++at) {
        text += " ";
        // The values are not aligned for liblo's union: copied out as bytes.
        const void* value = values[at];
        switch (types[at]) {
        case 'i': {
            int32_t number = 0;
            std::memcpy(&number, value, sizeof number);
            text += std::to_string(number);
            break;
        }
        case 'f': {
            float real = 0;
            std::memcpy(&real, value, sizeof real);
            char number[32];
            std::snprintf(number, sizeof number, "%g", real);
            text += number;
            break;
        }
        case 's':
            text += std::string("\"") + static_cast<const char*>(value) + "\"";
            break;
        default:
            text += "?";
        }
    }
    lo_message_free(message);
    return text;
}

// Every message of a packet as text, one per line; a bundle's in order.
inline std::vector<std::string> PacketTexts(const Packet& packet)
{
    if (packet.size() >= 16 &&
        std::string(reinterpret_cast<const char*>(packet.data())) == "#bundle") {
        std::vector<std::string> texts;
        std::size_t at = 16;
        while (at + 4 <= packet.size()) {
            const std::size_t size = (std::size_t(packet[at]) << 24) |
                                     (std::size_t(packet[at + 1]) << 16) |
                                     (std::size_t(packet[at + 2]) << 8) | packet[at + 3];
            at += 4;
            texts.push_back(MessageText(packet.data() + at, size));
            at += size;
        }
        return texts;
    }
    return {MessageText(packet.data(), packet.size())};
}
