/*
 * Reads, prints and compares numeric socket addresses, and matches a peer against a list of
 * permitted ranges. Both classes get at the raw address through AddressBytes, which hands out 4 or
 * 16 bytes in network order, so one byte comparison serves both families. AllowList::Parse reads
 * each host with NetworkAddress::Parse and stores its bytes with a prefix length; Allows then
 * compares only that many leading bits. A storage of any other family has no bytes and fails all
 * of these tests.
 */
#include "remote/network_address.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

// The address bytes of an IPv4 or IPv6 address, and how many there are.
const unsigned char* AddressBytes(const sockaddr_storage& storage, int& count)
{
    // The pointer returned leads into the caller's storage, so it is good only as long as that
    // storage lives.
    if (storage.ss_family == AF_INET) {
        count = 4;
        return reinterpret_cast<const unsigned char*>(
            &reinterpret_cast<const sockaddr_in*>(&storage)->sin_addr);
    }
    if (storage.ss_family == AF_INET6) {
        count = 16;
        return reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr.s6_addr;
    }
    count = 0;
    return nullptr;
}

// inet_pton gives 1 only for a well-formed address; 0 (bad text) and -1 (unknown family) both
// count as failure. `bytes` needs room for 4 or 16 bytes, by family.
bool ParseNumeric(const std::string& host, int family, unsigned char* bytes)
{
    return inet_pton(family, host.c_str(), bytes) == 1;
}

std::string Trimmed(const std::string& text)
{
    // Once a non-blank character is found here, the search from the end must find one too, so
    // `last` needs no test of its own.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

bool NetworkAddress::Parse(const std::string& host, int port, NetworkAddress& address)
{
    address = NetworkAddress();
    // Port 0 passes; AllowList::Parse uses it where only the host matters. The range check also
    // keeps the casts to uint16_t below from wrapping.
    if (port < 0 || port > 65535)
        return false;
    // "localhost" always becomes the IPv4 loopback address, not "::1".
    const std::string numeric = host == "localhost" ? std::string("127.0.0.1") : host;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    if (ParseNumeric(numeric, AF_INET, reinterpret_cast<unsigned char*>(&v4->sin_addr))) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        address.length = sizeof(sockaddr_in);
        return true;
    }
    // Starts again from zeroed storage, so that nothing of the IPv4 attempt stays under the larger
    // IPv6 layout.
    address = NetworkAddress();
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
    if (ParseNumeric(numeric, AF_INET6, v6->sin6_addr.s6_addr)) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        address.length = sizeof(sockaddr_in6);
        return true;
    }
    address = NetworkAddress();
    return false;
}

NetworkAddress NetworkAddress::From(const sockaddr* socketAddress, socklen_t length)
{
    NetworkAddress address;
    // Cuts the length to the storage's size, so the copy cannot run past it.
    if (length > sizeof address.storage)
        length = sizeof address.storage;
    std::memcpy(&address.storage, socketAddress, length);
    address.length = length;
    return address;
}

std::string NetworkAddress::Host() const
{
    int count = 0;
    const unsigned char* bytes = AddressBytes(storage, count);
    if (bytes == nullptr)
        return "?";
    // INET6_ADDRSTRLEN is enough for the longer of the two families; the empty start leaves a
    // valid string should inet_ntop fail.
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(Family(), bytes, text, sizeof text);
    return text;
}

int NetworkAddress::Port() const
{
    if (Family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    if (Family() == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return 0;
}

void NetworkAddress::SetPort(int port)
{
    if (Family() == AF_INET)
        reinterpret_cast<sockaddr_in*>(&storage)->sin_port = htons(static_cast<uint16_t>(port));
    else if (Family() == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port = htons(static_cast<uint16_t>(port));
}

std::string NetworkAddress::Text() const
{
    // The brackets keep the colons of an IPv6 host apart from the one before the port.
    const std::string host = Family() == AF_INET6 ? "[" + Host() + "]" : Host();
    return host + ":" + std::to_string(Port());
}

bool NetworkAddress::IsLoopback() const
{
    int count = 0;
    const unsigned char* bytes = AddressBytes(storage, count);
    if (count == 4)
        return bytes[0] == 127;
    if (count == 16) {
        const auto* address = reinterpret_cast<const in6_addr*>(bytes);
        if (IN6_IS_ADDR_LOOPBACK(address))
            return true;
        // An IPv4 loopback address carried in IPv6.
        return IN6_IS_ADDR_V4MAPPED(address) && bytes[12] == 127;
    }
    return false;
}

bool NetworkAddress::IsAny() const
{
    int count = 0;
    const unsigned char* bytes = AddressBytes(storage, count);
    for (int at = 0; at < count; ++at) {
        if (bytes[at] != 0)
            return false;
    }
    // Without this test an address of an unknown family, whose loop runs zero times, would count
    // as the any-address.
    return count > 0;
}

bool NetworkAddress::SameHost(const NetworkAddress& other) const
{
    int count = 0;
    int otherCount = 0;
    const unsigned char* bytes = AddressBytes(storage, count);
    const unsigned char* otherBytes = AddressBytes(other.storage, otherCount);
    // The byte counts stand in for the families: 4 against 16 is never the same host, even when
    // the IPv6 address carries that IPv4 one. Ports are left out.
    return count > 0 && count == otherCount && std::memcmp(bytes, otherBytes, count) == 0;
}

bool NetworkAddress::operator==(const NetworkAddress& other) const
{
    return SameHost(other) && Port() == other.Port();
}

// Stops at the first bad entry; `list` then holds the entries before it. Empty entries, as in
// "a,,b", are passed over.
bool AllowList::Parse(const std::string& text, AllowList& list, std::string& error)
{
    list = AllowList();
    std::string entry;
    // An entry is handled only when a separator follows it, so the added comma is what brings in
    // the last one.
    const std::string separated = text + ",";
    for (char c : separated) {
        if (c != ',' && c != ' ' && c != '\t' && c != ';') {
            entry += c;
            continue;
        }
        entry = Trimmed(entry);
        if (entry.empty())
            continue;
        Range range;
        range.text = entry;
        std::string host = entry;
        const std::size_t slash = entry.find('/');
        // -1 means that no prefix was written, which is not the same as "/0".
        int prefix = -1;
        if (slash != std::string::npos) {
            host = entry.substr(0, slash);
            const std::string bits = entry.substr(slash + 1);
            // Three digits at most keep std::stoi within range; a value such as 999 gets through
            // here and is refused below by the address length.
            if (bits.empty() || bits.size() > 3 ||
                bits.find_first_not_of("0123456789") != std::string::npos) {
                error = "\"" + entry + "\" has no prefix length after the /";
                return false;
            }
            prefix = std::stoi(bits);
        }
        NetworkAddress address;
        if (!NetworkAddress::Parse(host, 0, address)) {
            error = "\"" + entry + "\" is not an IPv4 or IPv6 address or network";
            return false;
        }
        int count = 0;
        const unsigned char* bytes = AddressBytes(address.storage, count);
        if (prefix > count * 8) {
            error = "\"" + entry + "\" has a prefix longer than its address";
            return false;
        }
        range.family = address.Family();
        std::memcpy(range.bytes.data(), bytes, count);
        range.prefix = prefix < 0 ? count * 8 : prefix;
        list.ranges.push_back(range);
        entry.clear();
    }
    return true;
}

// One matching range is enough. A list without ranges gives false for every address, loopback
// included, so that case has to be told apart with Empty().
bool AllowList::Allows(const NetworkAddress& address) const
{
    int count = 0;
    const unsigned char* bytes = AddressBytes(address.storage, count);
    if (bytes == nullptr)
        return false;
    for (const Range& range : ranges) {
        if (range.family != address.Family())
            continue;
        // Whole bytes are compared first, then the bits left over. A prefix of 20 gives 2 bytes
        // and 4 bits, so the mask is 0xF0: a third byte of 16 in the range matches 31 (both 0x10)
        // but not 32 (0x20).
        const int whole = range.prefix / 8;
        const int rest = range.prefix % 8;
        if (std::memcmp(range.bytes.data(), bytes, whole) != 0)
            continue;
        // A full-length prefix ends here: for an IPv6 /128 `whole` is 16, and index 16 would be
        // past the array.
        if (rest != 0) {
            const unsigned char mask = static_cast<unsigned char>(0xFF << (8 - rest));
            if ((range.bytes[whole] & mask) != (bytes[whole] & mask))
                continue;
        }
        return true;
    }
    return false;
}

std::string AllowList::Text() const
{
    std::string text;
    for (const Range& range : ranges)
        text += (text.empty() ? "" : ", ") + range.text;
    return text;
}
