#pragma once

#include <string>

namespace datastore {

// Where the store is and how the game identifies itself to it. Settings of the build, never code.
struct StoreConfig {
    std::string endpoint;         // e.g. "http://127.0.0.1:8750" (scheme, host and optional port; no path)
    std::string appKey;           // the application key shared with the store
    long timeoutMs = 10000;       // whole request, after which it completes with an error
    long connectTimeoutMs = 4000;
};

// An installation's identity on the store, kept in a file of its own by the caller.
struct Credentials {
    std::string installationId;
    std::string secret;
};

// A failed request. status is the HTTP status, or 0 when no answer arrived (connection, time-out).
struct StoreError {
    int status = 0;
    std::string code;     // the store's error code, or "transport" / "bad_response"
    std::string message;
};

} // namespace datastore
