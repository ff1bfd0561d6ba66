/*
 * Decides whether the Host and Origin headers of a request name this server, and builds the base
 * URL that a phone opens. A Host value is split into a lower-case name and a port, and the name is
 * then compared with localhost, the machine's host name and numeric addresses. An Origin value
 * loses its scheme and goes through the same test. The interface addresses matter only when the
 * server is bound to every interface; they are cached under a mutex, because the const methods may
 * run on several threads.
 */
#include "remote/http_origin.h"

#include <algorithm>
#include <cctype>

#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds LOCAL_ADDRESSES_KEPT{5};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Five digits cover 65535 and keep std::stoi from overflowing. 99999 passes here and then fails
// the comparison with the port.
bool AllDigits(std::string_view text)
{
    return !text.empty() && text.size() <= 5 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

HttpOrigin::HttpOrigin(const NetworkAddress& bound, bool secure)
    : bind(bound), tls(secure), port(bound.Port())
{
    // The zeroed buffer and the size less one keep the name terminated even if it is cut. When the
    // call fails, hostName stays empty and NameAllowed skips it.
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) == 0)
        hostName = Lower(name);
}

bool HttpOrigin::SplitHost(std::string_view header, std::string& name) const
{
    const int defaultPort = tls ? 443 : 80;
    std::string_view host = header;
    std::string_view portText;
    // "[::1]:8080" gives the host "::1" and, from the rest ":8080", the port text "8080".
    if (!header.empty() && header.front() == '[') {
        const std::size_t close = header.find(']');
        if (close == std::string_view::npos)
            return false;
        host = header.substr(1, close - 1);
        const std::string_view rest = header.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            portText = rest.substr(1);
        }
    } else {
        const std::size_t colon = header.rfind(':');
        if (colon != std::string_view::npos) {
            host = header.substr(0, colon);
            portText = header.substr(colon + 1);
            // Only a bracketed IPv6 address may hold colons.
            if (host.find(':') != std::string_view::npos)
                return false;
        }
    }
    int given = defaultPort;
    // "localhost:" has a colon but no port, and AllDigits refuses the empty text.
    if (!portText.empty() || header.find(':') != std::string_view::npos) {
        if (!AllDigits(portText))
            return false;
        given = std::stoi(std::string(portText));
    }
    // A missing port counts as the scheme's default: plain "localhost" passes on port 80 without
    // TLS, but not on 8080.
    if (given != port || host.empty())
        return false;
    name = Lower(host);
    // "localhost." is the same name, fully qualified.
    if (name.size() > 1 && name.back() == '.')
        name.pop_back();
    return true;
}

std::vector<NetworkAddress> HttpOrigin::LocalAddresses() const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    if (localRead != std::chrono::steady_clock::time_point{} &&
        now - localRead < LOCAL_ADDRESSES_KEPT)
        return local;
    // Set before the lookup, so that a failed one is not repeated within the interval either; the
    // list is empty until then.
    localRead = now;
    local.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return local;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null pointer here.
        if (!entry->ifa_addr)
            continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        local.push_back(NetworkAddress::From(
            entry->ifa_addr, family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6)));
    }
    freeifaddrs(list);
    return local;
}

bool HttpOrigin::NameAllowed(const std::string& name) const
{
    if (name == "localhost")
        return true;
    if (!hostName.empty() && (name == hostName || name == hostName + ".local"))
        return true;
    NetworkAddress named;
    // Only numeric addresses: no name is looked up.
    if (!NetworkAddress::Parse(name, port, named))
        return false;
    if (named.IsAny())
        return false;
    if (named.IsLoopback() || named.SameHost(bind))
        return true;
    // Bound to a single address, the server does not answer to the computer's other ones.
    if (!bind.IsAny())
        return false;
    const std::vector<NetworkAddress> addresses = LocalAddresses();
    return std::any_of(addresses.begin(), addresses.end(),
                       [&](const NetworkAddress& a) { return a.SameHost(named); });
}

bool HttpOrigin::HostAllowed(std::string_view host) const
{
    std::string name;
    return SplitHost(host, name) && NameAllowed(name);
}

bool HttpOrigin::OriginAllowed(std::string_view origin) const
{
    const std::string_view scheme = tls ? "https://" : "http://";
    // A shorter origin, such as "null", simply compares unequal, since substr stops at the end.
    if (origin.substr(0, scheme.size()) != scheme)
        return false;
    const std::string_view host = origin.substr(scheme.size());
    // An origin is scheme, host and port, nothing after them.
    if (host.find_first_of("/?#@") != std::string_view::npos)
        return false;
    return HostAllowed(host);
}

std::string HttpOrigin::BaseUrl() const
{
    NetworkAddress shown = bind;
    if (bind.IsAny()) {
        for (const NetworkAddress& address : LocalAddresses()) {
            // A phone finds an IPv4 address easiest; link-local ones are no
            // use to it.
            if (address.Family() == AF_INET && !address.IsLoopback() &&
                address.Host().rfind("169.254.", 0) != 0) {
                shown = address;
                break;
            }
        }
        // No interface had a suitable address, so the link falls back to loopback.
        if (shown.IsAny())
            NetworkAddress::Parse("127.0.0.1", port, shown);
        // An interface address does not carry the server's port.
        shown.SetPort(port);
    }
    return std::string(tls ? "https://" : "http://") + shown.Text();
}
