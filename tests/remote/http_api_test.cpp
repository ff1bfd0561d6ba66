// The HTTP remote's handling of requests without a socket: which requests
// pass the defences, which device and role they come from, what each route
// does, and the pairing exchange with its one-time code and cookie.
#include "remote/http_api.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// The Host and Origin texts in the tests spell 8080 out, so a new value here has to be carried
// into them too; a Host with another port is answered 421.
constexpr int PORT = 8080;

// Holds one HttpApi with two paired devices, an operator and a viewer, built afresh for each test.
// Tests take a request that would pass from Request, spoil or adjust it, and hand it to Finish,
// directly or through Outcome. No command is carried out here: a command route ends in an action
// of kind POST, whose fields the tests read.
class HttpApiTest : public ::testing::Test
{
protected:
    HttpApiTest() : origin(Bound("127.0.0.1"), false), api(origin, devices, pairing)
    {
        // Add hands each token back through its third argument. The api already exists at this
        // point, so the tests depend on it seeing devices that are added after it was built.
        std::string error;
        PairedDevice added;
        devices.Add("Operator phone", RemoteRole::OPERATOR, operatorToken, added, error);
        devices.Add("Wall screen", RemoteRole::VIEWER, viewerToken, added, error);
    }

    // Static because the constructor's initializer list calls it while the fixture is still being
    // built.
    static NetworkAddress Bound(const std::string& host)
    {
        NetworkAddress address;
        NetworkAddress::Parse(host, PORT, address);
        return address;
    }

    // Builds a request of the operator that passes every check, so that a test which changes one
    // thing knows what caused a refusal. Headers not set here, such as Origin and Cookie, keep the
    // defaults of HttpRequest.
    HttpRequest Request(const std::string& method, const std::string& path,
                        const std::string& body = std::string()) const
    {
        HttpRequest request;
        request.method = method;
        request.path = path;
        request.host = "127.0.0.1:8080";
        request.authorization = "Bearer " + operatorToken;
        if (method == "POST")
            request.contentType = "application/json";
        request.body = body;
        // Kept equal to the body here; the case of a length over 1 KiB later raises this number
        // alone, with an empty body, and still expects 413.
        request.contentLength = static_cast<long long>(body.size());
        return request;
    }

    // The status and the code of an answer; 0 and the action's kind for
    // one that is no answer.
    std::pair<int, std::string> Outcome(const HttpRequest& request) const
    {
        const HttpAction action = api.Finish(request, "{\"state\":1}");
        // Any kind other than RESPOND and POST is reported as "events", so a further kind of
        // action would need its own word here.
        if (action.kind != HttpAction::Kind::RESPOND)
            return {0, action.kind == HttpAction::Kind::POST ? "post" : "events"};
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
        // throw. It is no object, so an answer such as a page yields an empty code.
        const auto body = nlohmann::json::parse(action.response.body, nullptr, false);
        const std::string code =
            body.is_object() && body.contains("code") ? body["code"].get<std::string>() : "";
        return {action.response.status, code};
    }

    // Members are built in the order of their declaration, not of the initializer list. The
    // devices, the pairing codes and the origin must stay above api, which is constructed from
    // them.
    PairedDevices devices{""};
    PairingCodes pairing;
    HttpOrigin origin;
    HttpApi api;
    std::string operatorToken;
    std::string viewerToken;
};

// Each row is one request and its expected outcome. Some rows also fix which check wins: a missing
// token on an unknown path gives 401 and not 404, so an unpaired client does not learn which
// routes exist.
TEST_F(HttpApiTest, EachRequestPassesOrIsRefusedWithItsCodeAndWord)
{
    const struct
    {
        const char* what;
        // Adjusts the finished request; nullptr leaves it as Request built it.
        std::function<void(HttpRequest&)> change;
        const char* method;
        const char* path;
        const char* body;
        // 0 stands for an action that is no answer; code then holds "post" or "events", as Outcome
        // reports it.
        int status;
        const char* code;
    } cases[] = {
        {"state", nullptr, "GET", "/api/v1/state", "", 200, ""},
        {"a query is no part of the route", nullptr, "GET", "/api/v1/state?x=1", "", 200, ""},
        {"the page", nullptr, "GET", "/", "", 200, ""},
        {"HEAD of the page", nullptr, "HEAD", "/", "", 200, ""},
        {"events", nullptr, "GET", "/api/v1/events", "", 0, "events"},
        {"next", nullptr, "POST", "/api/v1/next", "", 0, "post"},
        {"next with {}", nullptr, "POST", "/api/v1/next", " {} ", 0, "post"},
        {"go", nullptr, "POST", "/api/v1/go", "{\"scene\": 2}", 0, "post"},
        {"JSON with a charset",
         [](HttpRequest& r) { r.contentType = "Application/JSON; charset=utf-8"; }, "POST",
         "/api/v1/next", "", 0, "post"},
        {"the cookie",
         [this](HttpRequest& r) {
             // Without the Authorization header only the cookie can identify the device. The pairs
             // around it check that the right one is picked out of the list.
             r.authorization.clear();
             r.cookie = "a=b; lumidrop_device=" + operatorToken + "; c=d";
         },
         "GET", "/api/v1/state", "", 200, ""},
        {"localhost", [](HttpRequest& r) { r.host = "LOCALHOST:8080"; }, "GET", "/api/v1/state", "",
         200, ""},
        {"IPv6 loopback", [](HttpRequest& r) { r.host = "[::1]:8080"; }, "GET", "/api/v1/state", "",
         200, ""},
        {"its own origin",
         [](HttpRequest& r) {
             r.hasOrigin = true;
             r.origin = "http://localhost:8080";
         },
         "POST", "/api/v1/next", "", 0, "post"},
        {"a body that is no object", nullptr, "POST", "/api/v1/go", "[2]", 400, "bad_body"},
        {"a switch as a word", nullptr, "POST", "/api/v1/autotransfer", "{\"on\": \"yes\"}", 400,
         "bad_body"},
        {"a fraction of a scene", nullptr, "POST", "/api/v1/go", "{\"scene\": 1.5}", 400,
         "bad_argument"},
        {"go without a scene", nullptr, "POST", "/api/v1/go", "{}", 400, "bad_argument"},
        {"no token", [](HttpRequest& r) { r.authorization.clear(); }, "GET", "/api/v1/state", "",
         401, "not_paired"},
        {"a token of nobody", [](HttpRequest& r) { r.authorization = "Bearer nobody"; }, "GET",
         "/api/v1/state", "", 401, "not_paired"},
        {"no token for a route that does not exist",
         [](HttpRequest& r) { r.authorization.clear(); }, "GET", "/etc/passwd", "", 401,
         "not_paired"},
        {"a viewer", [this](HttpRequest& r) { r.authorization = "Bearer " + viewerToken; }, "POST",
         "/api/v1/run", "{}", 403, "not_allowed"},
        {"a viewer reads", [this](HttpRequest& r) { r.authorization = "Bearer " + viewerToken; },
         "GET", "/api/v1/state", "", 200, ""},
        {"an origin of another port",
         [](HttpRequest& r) {
             r.hasOrigin = true;
             r.origin = "http://127.0.0.1:9999";
         },
         "POST", "/api/v1/next", "", 403, "foreign_origin"},
        {"the null origin",
         [](HttpRequest& r) {
             // Browsers send the word "null" for pages without an origin of their own, such as
             // sandboxed frames. It must not be taken for a missing header, even on a GET.
             r.hasOrigin = true;
             r.origin = "null";
         },
         "GET", "/api/v1/state", "", 403, "foreign_origin"},
        {"https for http",
         [](HttpRequest& r) {
             r.hasOrigin = true;
             r.origin = "https://127.0.0.1:8080";
         },
         "GET", "/api/v1/state", "", 403, "foreign_origin"},
        {"same site, another port", [](HttpRequest& r) { r.fetchSite = "same-site"; }, "GET",
         "/api/v1/events", "", 403, "foreign_origin"},
        {"a form's type",
         [](HttpRequest& r) { r.contentType = "application/x-www-form-urlencoded"; }, "POST",
         "/api/v1/next", "", 403, "not_json"},
        {"no type", [](HttpRequest& r) { r.contentType.clear(); }, "POST", "/api/v1/next", "", 403,
         "not_json"},
        {"Program", nullptr, "POST", "/api/v1/program", "{}", 404, "no_route"},
        {"Reset", nullptr, "POST", "/api/v1/reset", "{}", 404, "no_route"},
        {"a file's path", nullptr, "GET", "/../../etc/passwd", "", 404, "no_route"},
        {"PUT", nullptr, "PUT", "/api/v1/next", "", 405, "method_not_allowed"},
        {"POST of the state", nullptr, "POST", "/api/v1/state", "", 405, "method_not_allowed"},
        {"OPTIONS", nullptr, "OPTIONS", "/api/v1/next", "", 405, "method_not_allowed"},
        {"a length over 1 KiB", [](HttpRequest& r) { r.contentLength = 1025; }, "POST",
         "/api/v1/next", "", 413, "too_large"},
        {"a body over 1 KiB",
         [](HttpRequest& r) {
             // The length gives no number above the limit here, so the 413 has to come from the
             // flag alone.
             r.bodyTooLarge = true;
             r.contentLength = -1;
         },
         "POST", "/api/v1/next", "", 413, "too_large"},
        {"another host", [](HttpRequest& r) { r.host = "attacker.example:8080"; }, "GET",
         "/api/v1/state", "", 421, "wrong_host"},
        {"our address, another port", [](HttpRequest& r) { r.host = "127.0.0.1:8081"; }, "GET", "/",
         "", 421, "wrong_host"},
        {"no host", [](HttpRequest& r) { r.host.clear(); }, "GET", "/", "", 421, "wrong_host"},
        {"the any-address", [](HttpRequest& r) { r.host = "0.0.0.0:8080"; }, "GET", "/", "", 421,
         "wrong_host"},
        {"a port that is no number", [](HttpRequest& r) { r.host = "localhost:80x"; }, "GET", "/",
         "", 421, "wrong_host"},
        {"the 65th connection", [](HttpRequest& r) { r.connections = 65; }, "GET", "/api/v1/state",
         "", 503, "too_many_connections"},
        {"the 64th connection", [](HttpRequest& r) { r.connections = 64; }, "GET", "/api/v1/state",
         "", 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest request = Request(c.method, c.path, c.body);
        // Calling an empty std::function throws, hence the test. The change comes last so that
        // nothing in Request overwrites it.
        if (c.change)
            c.change(request);
        EXPECT_EQ(std::make_pair(c.status, std::string(c.code)), Outcome(request));
    }
}

TEST_F(HttpApiTest, EveryAnswerCarriesTheSecurityHeadersAndNoCors)
{
    // A page, the pairing path, an API route and an unknown path: the headers must be on refusals
    // as well as on successes.
    for (const char* path : {"/", "/pair", "/api/v1/state", "/nothing"}) {
        SCOPED_TRACE(path);
        const HttpAction action = api.Finish(Request("GET", path), "{}");
        const HttpResponse& response = action.response;
        EXPECT_NE(std::string::npos,
                  response.Header("Content-Security-Policy").find("default-src 'self'"));
        EXPECT_NE(std::string::npos,
                  response.Header("Content-Security-Policy").find("frame-ancestors 'none'"));
        EXPECT_EQ("nosniff", response.Header("X-Content-Type-Options"));
        EXPECT_EQ("no-referrer", response.Header("Referrer-Policy"));
        for (const auto& header : response.headers)
            EXPECT_EQ(std::string::npos, header.first.find("Access-Control"));
    }
    EXPECT_EQ("no-store",
              api.Finish(Request("GET", "/api/v1/state"), "{}").response.Header("Cache-Control"));
}

TEST_F(HttpApiTest, ACommandPostsWhatTheTableSaysInPositionsFromZero)
{
    const HttpAction go = api.Finish(Request("POST", "/api/v1/go", "{\"scene\": 3}"), "{}");
    // Stops the test here if the request was refused, since the command would then mean nothing.
    ASSERT_EQ(HttpAction::Kind::POST, go.kind);
    EXPECT_EQ(RunCommand::Kind::GO_TO, go.command.kind);
    EXPECT_EQ(2, go.command.scene);
    EXPECT_EQ("Operator phone", go.device.name);
    const HttpAction on =
        api.Finish(Request("POST", "/api/v1/autotransfer", "{\"on\": true}"), "{}");
    ASSERT_EQ(HttpAction::Kind::POST, on.kind);
    EXPECT_TRUE(on.command.on);
    const HttpAction input = api.Finish(Request("POST", "/api/v1/input", "{\"line\": 4}"), "{}");
    EXPECT_EQ(3, input.command.line);
    // An empty body is accepted for a run. The scene is then -1, which cannot be mistaken for the
    // first scene, position 0.
    const HttpAction run = api.Finish(Request("POST", "/api/v1/run", ""), "{}");
    EXPECT_EQ(-1, run.command.scene);
}

// What does not exist gives 404, what the present state forbids gives 409, and a session that
// cannot take the command gives 503. CommandAnswer is static, so no request is needed.
TEST_F(HttpApiTest, TheSessionsRefusalsAreAnsweredByKind)
{
    const struct
    {
        ResultCode code;
        int status;
    } cases[] = {
        {ResultCode::NO_SUCH_SCENE, 404}, {ResultCode::NO_SUCH_INPUT, 404},
        {ResultCode::BUSY, 409},          {ResultCode::UNTITLED, 409},
        {ResultCode::NOT_RUNNING, 409},   {ResultCode::NO_PORT, 409},
        {ResultCode::QUEUE_FULL, 503},    {ResultCode::ENDED, 503},
    };
    for (const auto& c : cases) {
        const HttpResponse answer =
            HttpApi::CommandAnswer(CommandResult::Refused(c.code, "Why."), "{}");
        EXPECT_EQ(c.status, answer.status);
        EXPECT_EQ(ResultCodeName(c.code), nlohmann::json::parse(answer.body)["code"]);
        EXPECT_EQ("Why.", nlohmann::json::parse(answer.body)["error"]);
    }
    // On success the state text passed in becomes the body unchanged.
    const HttpResponse done = HttpApi::CommandAnswer(CommandResult::Success(), "{\"a\":1}");
    EXPECT_EQ(200, done.status);
    EXPECT_EQ("{\"a\":1}", done.body);
}

TEST_F(HttpApiTest, APairingCodeGivesOneDeviceItsCookieOnce)
{
    const std::string code = pairing.NewCode(RemoteRole::VIEWER);
    // The doubled backslash leaves \n for the JSON parser, so the name really contains a line
    // break. Brackets, line break and equals sign are dropped, which turns it into "Phone1".
    HttpRequest pair =
        Request("POST", "/api/v1/pair", "{\"code\": \"" + code + "\", \"name\": \"[Phone]\\n=1\"}");
    // A device that is not yet paired has no token, so the code alone must be enough.
    pair.authorization.clear();
    const HttpAction paired = api.Finish(pair, "{}");
    ASSERT_EQ(200, paired.response.status) << paired.response.body;
    const std::string cookie = paired.response.Header("Set-Cookie");
    EXPECT_EQ(0u, cookie.find("lumidrop_device="));
    EXPECT_NE(std::string::npos, cookie.find("; HttpOnly"));
    EXPECT_NE(std::string::npos, cookie.find("; SameSite=Strict"));
    // This origin is plain HTTP, and browsers generally keep Secure cookies to HTTPS.
    EXPECT_EQ(std::string::npos, cookie.find("Secure"));
    EXPECT_EQ("{\"name\":\"Phone1\",\"role\":\"viewer\"}", paired.response.body);

    // "lumidrop_device=" is 16 characters long, so the token starts at 16 and runs to the first
    // semicolon; with that at 48 it would be 32 characters.
    const std::string token = cookie.substr(16, cookie.find(';') - 16);
    HttpRequest state = Request("GET", "/api/v1/device");
    state.authorization = "Bearer " + token;
    EXPECT_EQ("{\"name\":\"Phone1\",\"role\":\"viewer\"}", api.Finish(state, "{}").response.body);
    // The same request again: the first use spent the code.
    EXPECT_EQ(std::make_pair(401, std::string("wrong_code")), Outcome(pair));
}

TEST(HttpOriginTest, UnderHttpsTheCookieIsSecureAndOnlyHttpsOriginsPass)
{
    NetworkAddress bound;
    NetworkAddress::Parse("127.0.0.1", 8443, bound);
    HttpOrigin origin(bound, true);
    EXPECT_TRUE(origin.OriginAllowed("https://localhost:8443"));
    EXPECT_FALSE(origin.OriginAllowed("http://localhost:8443"));
    // An origin is scheme, host and port only, so a path or a user name makes it no match.
    EXPECT_FALSE(origin.OriginAllowed("https://localhost:8443/path"));
    EXPECT_FALSE(origin.OriginAllowed("https://user@localhost:8443"));
    EXPECT_TRUE(origin.HostAllowed("localhost.:8443"));
    // A Host without a port means the scheme's default, 443 for HTTPS, and not 8443.
    EXPECT_FALSE(origin.HostAllowed("localhost"));
    EXPECT_EQ("https://127.0.0.1:8443", origin.BaseUrl());

    PairedDevices devices("");
    PairingCodes pairing;
    HttpApi api(origin, devices, pairing);
    // Filled in by hand, since Request belongs to the fixture and names port 8080. The body has no
    // device name, which pairing accepts.
    HttpRequest pair;
    pair.method = "POST";
    pair.path = "/api/v1/pair";
    pair.host = "localhost:8443";
    pair.contentType = "application/json";
    pair.body = "{\"code\": \"" + pairing.NewCode(RemoteRole::OPERATOR) + "\"}";
    const HttpResponse answer = api.Finish(pair, "{}").response;
    ASSERT_EQ(200, answer.status);
    EXPECT_NE(std::string::npos, answer.Header("Set-Cookie").find("; Secure"));
}

TEST(HttpOriginTest, OnEveryInterfaceTheComputersOwnAddressesPassAndOthersDoNot)
{
    NetworkAddress any;
    NetworkAddress::Parse("0.0.0.0", 8080, any);
    HttpOrigin origin(any, false);
    EXPECT_TRUE(origin.HostAllowed("127.0.0.1:8080"));
    EXPECT_TRUE(origin.HostAllowed("localhost:8080"));
    // TEST-NET-3 is no address of any computer here.
    EXPECT_FALSE(origin.HostAllowed("203.0.113.9:8080"));
    EXPECT_FALSE(origin.HostAllowed("evil.example:8080"));
    // The any-address is only good for listening, so the URL shown to users has to name another
    // host.
    EXPECT_EQ(std::string::npos, origin.BaseUrl().find("0.0.0.0"));
}

} // namespace
