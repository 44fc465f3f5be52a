/*
 * Implements the request signature and the random tokens. Sign joins the request's parts into one
 * text with StringToSign and returns its HMAC-SHA256 as lowercase hex; client and store must build
 * that text byte for byte alike, so changing the order, encoding or case here breaks existing
 * clients. The functions keep no state, and a failure in OpenSSL is thrown as a runtime_error.
 */
#include "Signer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace cmstore {

namespace {

// The high four bits come first, so the byte 0xAF becomes "af" and the output is twice as long as
// the input.
std::string ToHex(const unsigned char* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 15];
  }
  return out;
}

}  // namespace

std::string Signer::Sha256Hex(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return ToHex(md, len);
}

std::string Signer::HmacSha256Hex(std::string_view key, std::string_view message) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), md, &len)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return ToHex(md, len);
}

bool Signer::ConstantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Empty views may hold null pointers, so they are settled here without being passed on.
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Signer::PercentEncode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Reading bytes as unsigned keeps c >> 4 within 0..15 for non-ASCII text. A space becomes %20,
  // and the two UTF-8 bytes C3 A9 become %C3%A9.
  for (unsigned char c : s) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Signer::CanonicalQuery(const std::multimap<std::string, std::string>& params) {
  std::vector<std::pair<std::string, std::string>> pairs(params.begin(), params.end());
  // The multimap orders names but keeps equal names in insertion order. Sorting the pairs also
  // orders the values, so a=2&a=1 and a=1&a=2 both give a=1&a=2.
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

// Method and host are folded by ASCII arithmetic, free of the locale, because letter case in them
// may differ between client and server. The path is left alone, since its case matters.
std::string Signer::StringToSign(const SignedParts& p) {
  std::string host = p.host;
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  std::string method = p.method;
  std::transform(method.begin(), method.end(), method.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return method + "\n" + host + "\n" + p.path + "\n" + p.canonicalQuery + "\n" + p.bodySha256 + "\n" + p.timestamp +
         "\n" + p.nonce + "\n" + p.installationId;
}

std::string Signer::Sign(std::string_view key, const SignedParts& parts) {
  return HmacSha256Hex(key, StringToSign(parts));
}

std::string Signer::RandomAlnum(size_t length) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  out.reserve(length);
  unsigned char buf[64];
  while (out.size() < length) {
    if (RAND_bytes(buf, sizeof buf) != 1) throw std::runtime_error("system random source failed");
    for (unsigned char b : buf) {
      // 248 = 4 * 62: reject the tail so every character is equally likely.
      if (b < 248 && out.size() < length) out += alphabet[b % 62];
    }
  }
  return out;
}

// The argument counts bytes, not characters: 16 gives 32 hex digits.
std::string Signer::RandomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) throw std::runtime_error("system random source failed");
  return ToHex(buf.data(), buf.size());
}

}  // namespace cmstore
