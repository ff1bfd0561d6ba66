#pragma once

// The HTTP remote's handling of a request, apart from the bytes on the
// socket: the defences (the Host and Origin checks, the connection and body
// limits, JSON only for what changes anything), the device a request comes
// from and its role, the routes of API v1 and the phone page, and the
// answers with their error codes:
//   400 bad body or argument, 401 not paired, 403 a viewer, a foreign origin
//   or not JSON, 404 no such route or scene, 405 wrong method, 409 refused by
//   the session, 413 body over 1 KiB, 421 wrong Host, 429 pairing locked,
//   503 too many connections or commands.
// Every answer carries the security headers; none carries a CORS header.
// Program, Erase, Reset and file names are not reachable: only the shared
// command table's commands are.
#include "remote/http_exchange.h"
#include "remote/http_origin.h"
#include "remote/paired_devices.h"
#include "remote/pairing_codes.h"
#include "session/run_command.h"

#include <cstddef>
#include <string>

// The cookie that holds a paired browser's token.
inline const char* const DEVICE_COOKIE = "lumidrop_device";

struct HttpAction
{
    enum class Kind
    {
        // Answer with `response` now.
        RESPOND,
        // The headers pass: read the body, then Finish.
        READ_BODY,
        // Post `command` into the session and answer with CommandAnswer.
        POST,
        // Open an event stream for `device`.
        EVENTS,
    };
    Kind kind = Kind::RESPOND;
    HttpResponse response;
    RunCommand command;
    PairedDevice device;
};

class HttpApi
{
public:
    static constexpr std::size_t BODY_LIMIT = 1024;
    static constexpr int CONNECTION_LIMIT = 64;

    HttpApi(const HttpOrigin& origin, PairedDevices& devices, PairingCodes& pairing,
            int connectionLimit = CONNECTION_LIMIT);

    // The request's headers have come: a refusal, or READ_BODY.
    HttpAction Begin(const HttpRequest& request) const;
    // The whole request has come: what to do. `stateJson` is the session's
    // state as GET /api/v1/state gives it.
    HttpAction Finish(const HttpRequest& request, const std::string& stateJson) const;

    // The answer to a command the session did (200 with the new state) or
    // refused.
    static HttpResponse CommandAnswer(const CommandResult& result, const std::string& stateJson);
    // An error answer: {"error": reason, "code": code}.
    static HttpResponse Error(int status, const std::string& code, const std::string& reason);
    // The headers every answer carries.
    static void AddSecurityHeaders(HttpResponse& response, bool api);
    // The token a request presents: a bearer token, else the device cookie.
    static std::string PresentedToken(const HttpRequest& request);

private:
    // Begin's checks; with `device` set for a request from a paired device.
    bool Screen(const HttpRequest& request, HttpAction& refusal, PairedDevice& device) const;
    HttpAction Pair(const HttpRequest& request) const;
    HttpAction Command(const HttpRequest& request, const PairedDevice& device) const;

    const HttpOrigin& origin;
    PairedDevices& devices;
    PairingCodes& pairing;
    int connectionLimit;
};
