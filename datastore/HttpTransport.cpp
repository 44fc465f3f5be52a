/*
 * Performs HTTP requests with one reused libcurl easy handle. Perform resets the handle, sets the
 * options and headers, blocks until the transfer ends and returns either a status with its body or
 * status 0 with an error text. Since the handle is shared between calls, they must not overlap.
 */
#include "datastore/HttpTransport.h"

#include <curl/curl.h>

#include <mutex>

namespace datastore {
namespace {

// libcurl may deliver a body in several pieces, hence the append. Returning anything but the
// number of bytes given would abort the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The global setup is shared by the whole process, so call_once runs it a single time however many
// transports are built.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlTransport::CurlTransport() {
    GlobalInitOnce();
    mCurl = curl_easy_init();
}

CurlTransport::~CurlTransport() {
    if (mCurl != nullptr) curl_easy_cleanup(static_cast<CURL*>(mCurl));
}

HttpResponse CurlTransport::Perform(const HttpRequest& request) {
    HttpResponse response;
    CURL* curl = static_cast<CURL*>(mCurl);
    if (curl == nullptr) {
        response.error = "no HTTP handle";
        return response;
    }
    // Clears the previous request's options but keeps open connections, which is what allows
    // keep-alive.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for timeouts, as these do not suit a threaded program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as its own 3xx status, which ErrorOf turns into an error.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    // Names the method explicitly because POSTFIELDS alone would send a POST, and PUT takes the
    // same branch below.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // libcurl does not copy this buffer; request.body must stay unchanged until the transfer
        // ends. The explicit size keeps bodies with zero bytes whole.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) {
        std::string line = name + ": " + value;
        // The list copies the line, so the temporary string may go. The list itself must live
        // until after curl_easy_perform.
        headers = curl_slist_append(headers, line.c_str());
    }
    // libcurl would otherwise add "Expect: 100-continue" to larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        response.error = curl_easy_strerror(code);
        // Drops a partly received body, so a failed transfer leaves status 0 and the error text.
        response.body.clear();
        return response;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

} // namespace datastore
