#pragma once

// Addresses of the remote controls' peers: an IPv4 or IPv6 address with its
// port as the sockets take it, the address to listen on, and the allow-list
// of addresses and networks ("192.168.1.20, 10.0.0.0/24") that may talk.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/socket.h>

struct NetworkAddress
{
    sockaddr_storage storage{};
    socklen_t length = 0;

    // A numeric address ("127.0.0.1", "::1") or "localhost", and a port;
    // false for anything else (no name is looked up).
    static bool Parse(const std::string& host, int port, NetworkAddress& address);
    static NetworkAddress From(const sockaddr* address, socklen_t length);

    const sockaddr* Socket() const { return reinterpret_cast<const sockaddr*>(&storage); }
    int Family() const { return storage.ss_family; }
    // "192.168.1.20", "::1".
    std::string Host() const;
    int Port() const;
    void SetPort(int port);
    // "192.168.1.20:9000", "[::1]:9000".
    std::string Text() const;
    bool IsLoopback() const;
    // The any-address ("0.0.0.0", "::"): every interface.
    bool IsAny() const;
    bool SameHost(const NetworkAddress& other) const;
    bool operator==(const NetworkAddress& other) const;
};

// The addresses and networks that may talk; empty lets in loopback only.
class AllowList
{
public:
    // Entries separated by commas or spaces: an address, or a network as
    // address/prefix. False, with `error` saying which entry and why, for
    // anything else.
    static bool Parse(const std::string& text, AllowList& list, std::string& error);

    bool Empty() const { return ranges.empty(); }
    bool Allows(const NetworkAddress& address) const;
    // The entries as they were understood, comma-separated.
    std::string Text() const;

private:
    struct Range
    {
        int family = 0;
        std::array<unsigned char, 16> bytes{};
        int prefix = 0;
        std::string text;
    };
    std::vector<Range> ranges;
};
