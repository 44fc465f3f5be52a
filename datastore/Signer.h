#pragma once

#include <string>
#include <string_view>

namespace datastore {

// The store's request signature: HMAC-SHA256 over eight lines (method, host, path,
// canonical query, body hash, timestamp, nonce, installation id), hex encoded.
class Signer {
public:
    struct Input {
        std::string method;          // upper case
        std::string host;            // the Host header as sent
        std::string path;            // without the query
        std::string query;           // the raw query after '?', may be empty
        std::string body;
        std::string timestamp;       // Unix seconds, decimal
        std::string nonce;
        std::string installationId;  // empty for registration and master requests
    };

    static std::string StringToSign(const Input& in);
    static std::string Sign(std::string_view key, const Input& in);

    static std::string Sha256Hex(std::string_view data);
    static std::string HmacSha256Hex(std::string_view key, std::string_view message);
    // name=value pairs decoded, sorted by name then value, encoded again (RFC 3986) and joined by '&'.
    static std::string CanonicalQuery(std::string_view query);
    // 32 characters of [A-Za-z0-9] from the system's cryptographic random source.
    static std::string NewNonce();
};

} // namespace datastore
