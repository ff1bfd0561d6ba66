/*
 * Decides what an HTTP request to the remote gets, without touching a socket or running a command
 * itself. Begin screens a request before its body is read; Finish screens it again with the body,
 * then answers with a page, the state or the device, starts an event stream, pairs a phone or
 * hands back a command to post. Screen holds the checks in a fixed order, and both it and Finish
 * take their routes from FindRoute. The result of a posted command becomes a response through
 * CommandAnswer.
 */
#include "remote/http_api.h"

#include "remote/command_body.h"
#include "remote/page_files.h"
#include "remote/remote_commands.h"
#include "remote/state_json.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

constexpr std::string_view API_PREFIX = "/api/v1/";
constexpr std::string_view EVENTS = "/api/v1/events";
constexpr std::string_view STATE = "/api/v1/state";
constexpr std::string_view DEVICE = "/api/v1/device";
constexpr std::string_view PAIR = "/api/v1/pair";
// A year: a phone stays paired until it is removed.
constexpr int COOKIE_SECONDS = 365 * 24 * 3600;

const char* const NOT_PAIRED =
    "This device is not paired: pair it at the computer (Control > Remote control > Pair a "
    "phone) or with lumidrop-cli run --pair.";
const char* const REMOVED = "This device was removed; pair it again.";

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The sizes have to match first, since std::equal reads as many characters of b as a has. The
    // lambda takes unsigned char because tolower is undefined for most negative values.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// application/json, with parameters (charset) or without.
bool IsJson(std::string_view contentType)
{
    const std::size_t semicolon = contentType.find(';');
    return EqualsNoCase(Trim(contentType.substr(0, semicolon)), "application/json");
}

std::string_view PathOnly(std::string_view path)
{
    // "/api/v1/state?x=1" becomes "/api/v1/state": routes are compared without query or fragment.
    return path.substr(0, path.find_first_of("?#"));
}

enum class Route
{
    NONE,
    PAGE,
    STATE,
    EVENTS,
    DEVICE,
    PAIR,
    COMMAND,
};

struct Found
{
    Route route = Route::NONE;
    const PageFile* page = nullptr;
    const RemoteCommand* command = nullptr;
    // Whether it is served without a device token. It stays false for an unknown path, so an
    // unpaired client gets 401 there, not 404.
    bool forAnyone = false;
    // The methods it takes, as the Allow header lists them.
    const char* allow = "";
};

Found FindRoute(std::string_view path)
{
    Found found;
    if (const PageFile* page = FindPageFile(path)) {
        found.route = Route::PAGE;
        found.page = page;
        found.forAnyone = page->forAnyone;
        found.allow = "GET, HEAD";
    } else if (path == STATE) {
        found.route = Route::STATE;
        found.allow = "GET, HEAD";
    } else if (path == EVENTS) {
        found.route = Route::EVENTS;
        found.allow = "GET";
    } else if (path == DEVICE) {
        found.route = Route::DEVICE;
        found.allow = "GET, HEAD";
    } else if (path == PAIR) {
        found.route = Route::PAIR;
        found.forAnyone = true;
        // Comes after the fixed API paths, which share the prefix. A name that FindRemoteCommand
        // does not find leaves the route at NONE.
        found.allow = "POST";
    } else if (path.substr(0, API_PREFIX.size()) == API_PREFIX) {
        if (const RemoteCommand* command = FindRemoteCommand(path.substr(API_PREFIX.size()))) {
            found.route = Route::COMMAND;
            found.command = command;
            found.allow = "POST";
        }
    }
    return found;
}

bool MethodAllowed(const Found& found, std::string_view method)
{
    const std::string_view allow = found.allow;
    if (method == "HEAD")
        return allow.find("HEAD") != std::string_view::npos;
    if (method != "GET" && method != "POST")
        return false;
    // GET or POST stands first in the lists of FindRoute, so comparing the start is enough: "GET,
    // HEAD" begins with GET. The empty list of an unknown path takes no method.
    return allow.substr(0, method.size()) == method;
}

// The status of a refusal word of the command table.
int RefusalStatus(const std::string& code)
{
    if (code == REMOTE_NOT_ALLOWED)
        return 403;
    if (code == REMOTE_UNKNOWN_COMMAND)
        return 404;
    return 400;
}

HttpAction Respond(HttpResponse response)
{
    HttpAction action;
    action.kind = HttpAction::Kind::RESPOND;
    action.response = std::move(response);
    return action;
}

// Text that is not UTF-8 (a name from a request) is written with
// replacement characters rather than stopping the answer.
std::string Dump(const nlohmann::ordered_json& json)
{
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

HttpResponse Json(int status, const std::string& body)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = body;
    HttpApi::AddSecurityHeaders(response, true);
    return response;
}

// What a browser that opens the page without being paired shows.
HttpResponse NotPairedPage(const char* why)
{
    HttpResponse page;
    page.status = 401;
    page.contentType = "text/html; charset=utf-8";
    // The reason is put into the HTML as it stands, so it must be fixed text without tags; Screen
    // passes NOT_PAIRED or REMOVED.
    page.body = std::string("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                            "<meta name=\"viewport\" content=\"width=device-width, "
                            "initial-scale=1\"><title>Lumidrop remote</title>"
                            "<link rel=\"stylesheet\" href=\"/remote.css\"></head><body>"
                            "<main class=\"pairing\"><h1>Not paired</h1><p>") +
                why + "</p></main></body></html>\n";
    HttpApi::AddSecurityHeaders(page, true);
    return page;
}

// The argument of a command from its JSON body, read as every transport
// that carries JSON reads it. False with the sentence for anything else.
bool ReadArgument(const RemoteCommand& command, const std::string& body, RemoteValue& value,
                  std::string& error)
{
    value = RemoteValue::None();
    // A blank body means no argument. Any other body must be an object: a JSON null is refused
    // here, though RemoteArgumentFromBody would accept it.
    if (body.find_first_not_of(" \t\r\n") == std::string::npos)
        return true;
    const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        error = "The body is no JSON object.";
        return false;
    }
    return RemoteArgumentFromBody(command, parsed, {}, value, error);
}

// Walks the Cookie header piece by piece: in "a=1; b=x=y", b gives "x=y", since only the first
// equals sign divides. The first cookie of that name wins; empty when there is none.
std::string CookieValue(std::string_view cookies, std::string_view name)
{
    while (!cookies.empty()) {
        const std::size_t end = cookies.find(';');
        const std::string_view pair = Trim(cookies.substr(0, end));
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && Trim(pair.substr(0, equals)) == name)
            return std::string(Trim(pair.substr(equals + 1)));
        if (end == std::string_view::npos)
            break;
        cookies.remove_prefix(end + 1);
    }
    return {};
}

} // namespace

std::string HttpResponse::Header(const std::string& name) const
{
    for (const auto& header : headers) {
        if (EqualsNoCase(header.first, name))
            return header.second;
    }
    return {};
}

HttpApi::HttpApi(const HttpOrigin& servedOrigin, PairedDevices& paired, PairingCodes& codes,
                 int limit)
    : origin(servedOrigin), devices(paired), pairing(codes), connectionLimit(limit)
{
}

void HttpApi::AddSecurityHeaders(HttpResponse& response, bool api)
{
    response.headers.emplace_back("Content-Security-Policy",
                                  "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; "
                                  "form-action 'self'");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.headers.emplace_back("X-Frame-Options", "DENY");
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
    // no-store keeps API answers and the not-paired page out of caches; no-cache lets a browser
    // keep a page file but makes it ask again before using it.
    response.headers.emplace_back("Cache-Control", api ? "no-store" : "no-cache");
}

HttpResponse HttpApi::Error(int status, const std::string& code, const std::string& reason)
{
    return Json(status, Dump(ErrorJson(code, reason)));
}

// A bearer token comes before the cookie: once the header has one, the cookie is not looked at,
// even if the token turns out to be unknown.
std::string HttpApi::PresentedToken(const HttpRequest& request)
{
    const std::string_view authorization = Trim(request.authorization);
    if (authorization.size() > 7 && EqualsNoCase(authorization.substr(0, 7), "Bearer "))
        return std::string(Trim(authorization.substr(7)));
    return CookieValue(request.cookie, DEVICE_COOKIE);
}

// Checks in this order: host, connections, origin, pairing, route, method, and for a POST the
// role, content type and size. The first that fails fills refusal. device is filled only on routes
// that need pairing; on the others it stays as the caller passed it. Begin and Finish both call
// this, so the pairing is looked up again once the body has arrived.
bool HttpApi::Screen(const HttpRequest& request, HttpAction& refusal, PairedDevice& device) const
{
    if (!origin.HostAllowed(request.host)) {
        refusal = Respond(Error(421, "wrong_host",
                                "This server answers only to its own address and to "
                                "localhost; the request named another host."));
        return false;
    }
    if (request.connections > connectionLimit) {
        HttpResponse busy = Error(503, "too_many_connections",
                                  "Too many connections are open (at most " +
                                      std::to_string(connectionLimit) + "); try again later.");
        busy.headers.emplace_back("Retry-After", "5");
        refusal = Respond(std::move(busy));
        return false;
    }
    const std::string_view path = PathOnly(request.path);
    const bool api = path.substr(0, API_PREFIX.size()) == API_PREFIX;
    // same-site is another origin of the same site and counts as foreign too. This header matters
    // for the API only, so a link elsewhere to a page passes this test.
    const bool crossSite = request.fetchSite == "cross-site" || request.fetchSite == "same-site";
    // An Origin header is judged on every path, but its absence is no failure: browsers leave it
    // out of ordinary page loads.
    if ((request.hasOrigin && !origin.OriginAllowed(request.origin)) || (api && crossSite)) {
        refusal = Respond(Error(403, "foreign_origin",
                                "Only the remote's own page may use the API; this request came "
                                "from another site."));
        return false;
    }
    const Found found = FindRoute(path);
    if (!found.forAnyone) {
        const std::string token = PresentedToken(request);
        const std::optional<PairedDevice> known = devices.Find(token);
        if (!known) {
            // A token that Find does not know is reported as a removed device, a request without
            // any token as not paired.
            const char* const why = token.empty() ? NOT_PAIRED : REMOVED;
            refusal = Respond(found.route == Route::PAGE ? NotPairedPage(why)
                                                         : Error(401, "not_paired", why));
            return false;
        }
        device = *known;
    }
    if (found.route == Route::NONE) {
        refusal = Respond(Error(404, "no_route", "There is no such page or API here."));
        return false;
    }
    if (!MethodAllowed(found, request.method)) {
        HttpResponse wrong = Error(405, "method_not_allowed",
                                   "This address takes " + std::string(found.allow) + " only.");
        wrong.headers.emplace_back("Allow", found.allow);
        refusal = Respond(std::move(wrong));
        return false;
    }
    if (request.method != "POST")
        return true;
    if (found.route == Route::COMMAND) {
        // A trial call without argument, made only to learn whether the role may use the command,
        // so that Begin can refuse before the body is read. Other refusals are passed over;
        // Command makes the real call with the argument.
        const RemoteCall call =
            MakeRemoteCall(*found.command, RemoteValue::None(), device.role, false);
        if (call.outcome == RemoteCall::Outcome::REFUSED &&
            call.refusal.code == REMOTE_NOT_ALLOWED) {
            refusal = Respond(Error(403, call.refusal.code, call.refusal.reason));
            return false;
        }
    }
    // A plain HTML form cannot send this type, and a script on another site needs the server's
    // consent in a CORS preflight first.
    if (!IsJson(request.contentType)) {
        refusal = Respond(
            Error(403, "not_json", "A command must be sent as Content-Type: application/json."));
        return false;
    }
    // The announced length lets Begin refuse before the body is read. The cast keeps the
    // comparison signed, so a negative length does not count as too large.
    if (request.contentLength > static_cast<long long>(BODY_LIMIT) || request.bodyTooLarge) {
        refusal = Respond(Error(
            413, "too_large", "The body is larger than " + std::to_string(BODY_LIMIT) + " bytes."));
        return false;
    }
    return true;
}

// READ_BODY comes back for whatever passes, a GET included, and Finish is the next step. A refusal
// goes back as the RESPOND action that Screen filled in.
HttpAction HttpApi::Begin(const HttpRequest& request) const
{
    HttpAction action;
    PairedDevice device;
    if (!Screen(request, action, device))
        return action;
    action.kind = HttpAction::Kind::READ_BODY;
    return action;
}

HttpAction HttpApi::Finish(const HttpRequest& request, const std::string& stateJson) const
{
    HttpAction action;
    PairedDevice device;
    if (!Screen(request, action, device))
        return action;
    // Screen has passed, so the route is not NONE, and page or command is set where the route is
    // PAGE or COMMAND.
    const Found found = FindRoute(PathOnly(request.path));
    switch (found.route) {
    case Route::PAGE: {
        HttpResponse page;
        page.contentType = std::string(found.page->contentType);
        page.body = std::string(found.page->body);
        AddSecurityHeaders(page, false);
        return Respond(std::move(page));
    }
    case Route::STATE:
        return Respond(Json(200, stateJson));
    case Route::DEVICE:
        return Respond(
            Json(200, Dump({{"name", device.name}, {"role", RemoteRoleName(device.role)}})));
    case Route::EVENTS:
        action.kind = HttpAction::Kind::EVENTS;
        action.device = device;
        return action;
    case Route::PAIR:
        return Pair(request);
    case Route::COMMAND:
        return Command(request, device);
    case Route::NONE:
        break;
    }
    return Respond(Error(404, "no_route", "There is no such page or API here."));
}

HttpAction HttpApi::Command(const HttpRequest& request, const PairedDevice& device) const
{
    const Found found = FindRoute(PathOnly(request.path));
    RemoteValue value;
    std::string error;
    if (!ReadArgument(*found.command, request.body, value, error))
        return Respond(Error(400, "bad_body", error));
    const RemoteCall call = MakeRemoteCall(*found.command, value, device.role, false);
    if (call.outcome != RemoteCall::Outcome::POST)
        return Respond(
            Error(RefusalStatus(call.refusal.code), call.refusal.code, call.refusal.reason));
    HttpAction action;
    // The command is only handed back, not run; CommandAnswer makes the response once there is a
    // result.
    action.kind = HttpAction::Kind::POST;
    action.command = call.command;
    action.device = device;
    return action;
}

HttpAction HttpApi::Pair(const HttpRequest& request) const
{
    const nlohmann::json parsed = nlohmann::json::parse(request.body, nullptr, false);
    // The order matters: contains comes before the lookup, because reading a missing key of a
    // const object is undefined. A malformed body returns before Take, so it is not tried as a
    // code.
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("code") ||
        !parsed["code"].is_string() || (parsed.contains("name") && !parsed["name"].is_string()))
        return Respond(Error(400, "bad_body",
                             "Pairing takes {\"code\": \"<the code>\", \"name\": \"<a name>\"}."));
    RemoteRole role = RemoteRole::VIEWER;
    switch (pairing.Take(parsed["code"].get<std::string>(), role)) {
    case PairingCodes::Outcome::LOCKED: {
        HttpResponse locked = Error(429, "pairing_locked",
                                    "Too many wrong pairing codes: pairing is locked for a "
                                    "minute.");
        locked.headers.emplace_back("Retry-After", "60");
        return Respond(std::move(locked));
    }
    case PairingCodes::Outcome::WRONG:
        return Respond(Error(401, "wrong_code",
                             "This pairing code is wrong, used or expired: show a new one at "
                             "the computer."));
    case PairingCodes::Outcome::PAIRED:
        break;
    }
    const std::string wanted = parsed.contains("name") ? parsed["name"].get<std::string>() : "";
    std::string token;
    PairedDevice added;
    std::string error;
    if (!devices.Add(wanted, role, token, added, error))
        return Respond(Error(500, "not_saved", error));
    HttpResponse paired =
        Json(200, Dump({{"name", added.name}, {"role", RemoteRoleName(added.role)}}));
    // HttpOnly keeps the token from page scripts, and SameSite=Strict keeps the browser from
    // sending it with requests that other sites start. Max-Age comes to 31536000 seconds.
    std::string cookie = std::string(DEVICE_COOKIE) + "=" + token +
                         "; Path=/; Max-Age=" + std::to_string(COOKIE_SECONDS) +
                         "; HttpOnly; SameSite=Strict";
    // Browsers do not send a Secure cookie over plain HTTP, so without TLS the attribute would
    // make the phone look unpaired on its next request.
    if (origin.Tls())
        cookie += "; Secure";
    paired.headers.emplace_back("Set-Cookie", cookie);
    return Respond(std::move(paired));
}

HttpResponse HttpApi::CommandAnswer(const CommandResult& result, const std::string& stateJson)
{
    if (result.Done())
        return Json(200, stateJson);
    // 409 is the answer for a failure without a status of its own; the cases below pick out what
    // does not exist (404) and a full queue or an ended run (503).
    int status = 409;
    switch (result.code) {
    case ResultCode::NO_SUCH_SCENE:
    case ResultCode::NO_SUCH_INPUT:
        status = 404;
        break;
    case ResultCode::QUEUE_FULL:
    case ResultCode::ENDED:
        status = 503;
        break;
    default:
        break;
    }
    return Json(status, Dump(ResultJson(result)));
}
