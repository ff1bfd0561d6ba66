#pragma once

// One HTTP request as the remote's handling reads it, and the answer it
// gives: plain values, so that the handling is the same whatever carries
// the bytes (libmicrohttpd, a test, the fuzzer).
#include <string>
#include <utility>
#include <vector>

struct HttpRequest
{
    std::string method;
    // The URL's path; a query after it is no part of any route.
    std::string path;
    // The headers that matter here; each empty when it was not sent.
    std::string host;
    std::string origin;
    bool hasOrigin = false;
    std::string contentType;
    std::string cookie;
    std::string authorization;
    // Sec-Fetch-Site, as browsers tell where a request comes from.
    std::string fetchSite;
    // Content-Length as sent; -1 for none.
    long long contentLength = -1;
    std::string body;
    // More body came than may.
    bool bodyTooLarge = false;
    // The connections open now, this one included.
    int connections = 1;
};

struct HttpResponse
{
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    // The value of a header set here; empty for none.
    std::string Header(const std::string& name) const;
};
