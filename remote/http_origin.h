#pragma once

// Where the HTTP remote is served, and which names a browser may use for
// it: the Host header must name the served address or a loopback name
// (anything else is a page of some other site whose name was pointed at us,
// DNS rebinding), and an Origin header must be the served origin itself.
#include "remote/network_address.h"

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class HttpOrigin
{
public:
    // `bind`, with its port, is where the server listens.
    HttpOrigin(const NetworkAddress& bind, bool tls);

    bool Tls() const { return tls; }
    int Port() const { return port; }

    // A Host header ("192.168.1.5:8080", "localhost:8080", "[::1]:8080")
    // that names this server.
    bool HostAllowed(std::string_view host) const;
    // An Origin header ("http://192.168.1.5:8080") of a page this server
    // served.
    bool OriginAllowed(std::string_view origin) const;

    // The address a phone reaches the server at, for the pairing link: the
    // bound address, or for every interface the first of this computer's
    // network addresses; "http://192.168.1.5:8080".
    std::string BaseUrl() const;
    // Phones on the network can reach it (it is not bound to loopback).
    bool ReachableFromNetwork() const { return !bind.IsLoopback(); }

private:
    // The host part of a Host header, lower case, without brackets; false
    // for a header that is not host[:port] with our port.
    bool SplitHost(std::string_view header, std::string& name) const;
    bool NameAllowed(const std::string& name) const;
    // The addresses of this computer's interfaces, looked up at most once a
    // few seconds.
    std::vector<NetworkAddress> LocalAddresses() const;

    NetworkAddress bind;
    bool tls;
    int port;
    std::string hostName;

    mutable std::mutex mutex;
    mutable std::vector<NetworkAddress> local;
    mutable std::chrono::steady_clock::time_point localRead{};
};
