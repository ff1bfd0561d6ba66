// The HTTP remote's handling of one request: the route, the headers it
// reads (Host, Origin, Content-Type, Cookie, Authorization, Sec-Fetch-Site,
// Content-Length) and the JSON body, from the fuzzer's bytes. Whatever comes,
// the answer is one of the API's codes with the security headers, an error
// is JSON with a code and a sentence, and only the shared table's commands
// are posted.
#include "fuzz_input.h"
#include "remote/http_api.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// Aborts instead of returning a failure, so the fuzzer keeps the input as a crash; unlike assert,
// it still works when NDEBUG is defined.
void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The api is declared after the three objects it is built from, so it is destroyed before them.
struct Server
{
    Server()
    {
        NetworkAddress bound;
        NetworkAddress::Parse("127.0.0.1", 8080, bound);
        origin = std::make_unique<HttpOrigin>(bound, false);
        api = std::make_unique<HttpApi>(*origin, devices, pairing);
        std::string error;
        PairedDevice added;
        // Add hands the new secret back through its token argument; the two strings stay in the
        // struct so that each input can put one of them into its headers.
        devices.Add("Operator", RemoteRole::OPERATOR, operatorToken, added, error);
        devices.Add("Viewer", RemoteRole::VIEWER, viewerToken, added, error);
    }

    PairedDevices devices{""};
    PairingCodes pairing;
    std::unique_ptr<HttpOrigin> origin;
    std::unique_ptr<HttpApi> api;
    std::string operatorToken;
    std::string viewerToken;
};

void Replace(std::string& text, const std::string& mark, const std::string& by)
{
    // The search resumes behind the inserted text, so a replacement that itself holds the mark is
    // not expanded again: "$T$T" with "ab" is replaced at 0, then at 2. The mark must not be
    // empty, or the loop would never end.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
}

void CheckAnswer(const HttpResponse& response)
{
    static const std::set<int> codes = {200, 400, 401, 403, 404, 405, 409, 413, 421, 429, 500, 503};
    Check(codes.count(response.status) == 1, "an answer code of the API");
    Check(!response.Header("Content-Security-Policy").empty(), "the security headers");
    Check(response.Header("Access-Control-Allow-Origin").empty(), "no CORS header");
    if (response.status != 200 && response.contentType == "application/json") {
        // With exceptions off, malformed JSON gives a discarded value; is_object() is then false
        // and the check fails, instead of a parse error being thrown.
        const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
        Check(body.is_object() && body["code"].is_string() && body["error"].is_string(),
              "an error as {error, code}");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first input and kept for the whole run, so pairing codes made for one input are
    // still there for the next.
    static Server server;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    // The first byte holds the choices that text fields can't express. For example, 0x05 uses the
    // operator's token and marks the Origin header as present, even if its text is empty.
    const unsigned char flags = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);

    HttpRequest request;
    request.method = TakeCString(input);
    request.path = TakeCString(input);
    request.host = TakeCString(input);
    request.origin = TakeCString(input);
    request.hasOrigin = (flags & 0x04) != 0;
    request.contentType = TakeCString(input);
    request.cookie = TakeCString(input);
    request.authorization = TakeCString(input);
    request.fetchSite = TakeCString(input);
    // The body takes whatever is left, NULs included, so it has to come after the delimited
    // fields.
    request.body = std::string(input);
    request.contentLength = (flags & 0x08) ? -1 : static_cast<long long>(request.body.size());
    request.bodyTooLarge = request.body.size() > HttpApi::BODY_LIMIT;
    request.connections = (flags & 0x10) ? 65 : 1;
    // The secrets are random: marks in the input stand for them.
    const std::string token = (flags & 0x01) ? server.operatorToken : server.viewerToken;
    Replace(request.cookie, "$T", token);
    Replace(request.authorization, "$T", token);
    if (flags & 0x02)
        Replace(request.body, "$C", server.pairing.NewCode(RemoteRole::OPERATOR));

    const HttpAction begun = server.api->Begin(request);
    if (begun.kind == HttpAction::Kind::RESPOND)
        CheckAnswer(begun.response);
    // Finish is called whatever Begin answered, so it must hold by itself even for a request that
    // Begin has already refused.
    const HttpAction action = server.api->Finish(request, "{}");
    switch (action.kind) {
    case HttpAction::Kind::RESPOND:
        CheckAnswer(action.response);
        break;
    case HttpAction::Kind::POST: {
        const RunCommand::Kind kind = action.command.kind;
        Check(kind != RunCommand::Kind::SEND_SCENE, "only the table's commands");
        Check(action.device.role == RemoteRole::OPERATOR, "a command from an operator only");
        const ResultCode result = static_cast<ResultCode>((flags >> 5) % 13);
        // The command isn't run here; a made-up refusal takes the place of its result, so that the
        // answer built from it is checked too.
        CheckAnswer(HttpApi::CommandAnswer(CommandResult::Refused(result, "Why."), "{}"));
        break;
    }
    case HttpAction::Kind::EVENTS:
        Check(!action.device.name.empty(), "a stream for a device");
        break;
    case HttpAction::Kind::READ_BODY:
        // Asking for the body is acceptable from Begin only; by now the body is in the request.
        Check(false, "Finish decides");
    }
    return 0;
}
