#pragma once

#include <string>
#include <utility>
#include <vector>

namespace datastore {

struct HttpRequest {
    std::string method;   // "GET", "POST", "PUT", "DELETE"
    std::string url;      // full address
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long timeoutMs = 10000;
    long connectTimeoutMs = 4000;
};

struct HttpResponse {
    int status = 0;        // 0 when no answer arrived
    std::string body;
    std::string error;     // why no answer arrived
};

// Performs one request synchronously. Called on the client's worker thread only.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse Perform(const HttpRequest& request) = 0;
};

// libcurl, one easy handle kept for keep-alive across requests.
class CurlTransport final : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    HttpResponse Perform(const HttpRequest& request) override;

private:
    void* mCurl = nullptr;
};

} // namespace datastore
