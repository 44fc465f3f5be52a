/*
 * Computes the signature that goes with each store request. StringToSign joins the request's parts
 * into one text, with the query normalised by CanonicalQuery and the body replaced by its SHA-256,
 * and Sign runs HMAC-SHA256 over it. The functions keep no state between calls, and failures of
 * the crypto library are thrown as runtime_error.
 */
#include "datastore/Signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>
#include <vector>

namespace datastore {
namespace {

// Writes the high half of each byte first, in lower case: 0xAF becomes "af".
std::string Hex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0f];
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns "%41" into "A". An incomplete or invalid escape such as "%4" or "%zz" is kept as it
// stands, and a plus sign is not turned into a space.
std::string PercentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = HexValue(s[i + 1]);
            int lo = HexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string PercentEncode(std::string_view s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could give a negative
        // index into digits.
        unsigned char c = static_cast<unsigned char>(ch);
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            // Escapes use upper-case digits, unlike Hex: a slash becomes "%2F". The case matters
            // because this text is hashed.
            out += digits[c & 0x0f];
        }
    }
    return out;
}

} // namespace

std::string Signer::Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    // SHA-256 fills 32 bytes of the larger buffer, so the result has 64 characters.
    return Hex(digest, size);
}

std::string Signer::HmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &size) == nullptr) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return Hex(digest, size);
}

// Gives equal queries one spelling whatever their order or escaping: "b=2&a=%7e&&c" becomes
// "a=~&b=2&c=". Empty parts are dropped, and a name without an equals sign gets an empty value.
std::string Signer::CanonicalQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start <= query.size() && !query.empty()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view part = query.substr(start, end - start);
        if (!part.empty()) {
            size_t eq = part.find('=');
            std::string name = PercentDecode(part.substr(0, eq));
            std::string value = eq == std::string_view::npos ? std::string() : PercentDecode(part.substr(eq + 1));
            pairs.emplace_back(std::move(name), std::move(value));
        }
        // For the last part end equals the query's size, so start passes it and the loop ends.
        start = end + 1;
    }
    // Sorts the decoded text, so different escapes of the same character cannot change the order.
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out += '&';
        out += PercentEncode(name);
        out += '=';
        out += PercentEncode(value);
    }
    return out;
}

// Order and separators are part of the signature, so any change here alters each result. An empty
// query or installation id still takes up its line, and no newline follows the last one.
std::string Signer::StringToSign(const Input& in) {
    std::string s;
    s += in.method;
    s += '\n';
    std::string host = in.host;
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    s += host;
    s += '\n';
    s += in.path;
    s += '\n';
    s += CanonicalQuery(in.query);
    s += '\n';
    s += Sha256Hex(in.body);
    s += '\n';
    s += in.timestamp;
    s += '\n';
    s += in.nonce;
    s += '\n';
    s += in.installationId;
    return s;
}

std::string Signer::Sign(std::string_view key, const Input& in) {
    return HmacSha256Hex(key, StringToSign(in));
}

std::string Signer::NewNonce() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[32];
    // Throws rather than going on with bytes that were never filled in.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a nonce");
    std::string out;
    // One byte picks one character, so 32 bytes give 32 characters; byte 65 gives 65 % 62 = 3,
    // which is "D".
    for (unsigned char b : bytes) out += alphabet[b % 62];
    return out;
}

} // namespace datastore
