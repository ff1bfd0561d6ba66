#pragma once

// The HTTP remote's server: libmicrohttpd on a listening socket of ours,
// with its own polling thread, answering through HttpApi. Commands are
// posted into the session and answered once the session replies, without
// holding up other connections (the connection waits suspended); event
// streams are fed from the session's state, a comment line every 15 s keeps
// proxies from closing them, and a stream of a removed device ends within a
// second with a last event saying so. A helper thread drops connections
// whose request has not come whole within 10 s, looks at the paired devices
// and writes their last-seen times.
#include "remote/http_origin.h"
#include "remote/network_address.h"
#include "remote/paired_devices.h"
#include "remote/pairing_codes.h"
#include "session/run_command.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

struct HttpServerOptions
{
    // Where it listens, the port included.
    NetworkAddress bind;
    // PEM texts of a certificate and its key: HTTPS. Both empty: HTTP.
    std::string certificate;
    std::string key;
    int connectionLimit = 64;
    // Commands posted and not answered yet; one more is refused as busy.
    int commandsInFlight = 32;
    std::chrono::milliseconds requestDeadline{10000};
    std::chrono::milliseconds keepAliveComment{15000};
    // How often the helper thread looks at the devices and the deadlines.
    std::chrono::milliseconds lookEvery{200};
    std::chrono::milliseconds lastSeenEvery{60000};
};

// The options from the [Remote] settings: a numeric address or
// "localhost", a port from 1 to 65535, and the certificate and key files
// read when both are named. False, with the sentence that says why,
// otherwise.
bool HttpOptionsFrom(long port, const std::string& bind, const std::string& certificateFile,
                     const std::string& keyFile, HttpServerOptions& options, std::string& error);

class HttpServer
{
public:
    // The session's answer to a command and, when done, its state after it.
    using CommandReply = std::function<void(const CommandResult& result, const std::string& state)>;
    // Posts a command into the session; `reply` is called once, from any
    // thread.
    using Poster = std::function<void(const RunCommand& command, CommandReply reply)>;

    // Listens and serves. None, with the sentence that says why (a port in
    // use, an address not of this computer, a certificate TLS refuses),
    // when it cannot.
    static std::unique_ptr<HttpServer> Start(const HttpServerOptions& options,
                                             PairedDevices& devices, PairingCodes& pairing,
                                             Poster poster, const std::string& stateJson,
                                             std::string& error);
    // Ends every stream and waiting command, then stops.
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The session's state changed: the state every request and stream gets
    // from now on.
    void StateChanged(const std::string& stateJson);

    const HttpOrigin& Origin() const;
    // "http://192.168.1.5:8080".
    std::string BaseUrl() const;
    // "127.0.0.1:8080".
    std::string Listening() const;
    int OpenStreams() const;
    int OpenConnections() const;

    class Core;

private:
    explicit HttpServer(std::shared_ptr<Core> core);
    std::shared_ptr<Core> core;
};
