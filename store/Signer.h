#pragma once
// The request-signing scheme shared by the store, its clients and its tests, plus the random
// tokens the store hands out. See README.md, "Signing, step by step".

#include <map>
#include <string>
#include <string_view>

namespace cmstore {

struct SignedParts {
  std::string method;
  std::string host;
  std::string path;
  std::string canonicalQuery;
  std::string bodySha256;
  std::string timestamp;
  std::string nonce;
  std::string installationId;
};

class Signer {
 public:
  static std::string Sha256Hex(std::string_view data);
  static std::string HmacSha256Hex(std::string_view key, std::string_view message);
  // Length-independent timing for equal-length inputs; a length mismatch is not secret.
  static bool ConstantTimeEqual(std::string_view a, std::string_view b);

  // Decoded name/value pairs; sorted and re-encoded (RFC 3986 unreserved kept).
  static std::string CanonicalQuery(const std::multimap<std::string, std::string>& params);
  static std::string PercentEncode(std::string_view s);
  static std::string StringToSign(const SignedParts& parts);
  static std::string Sign(std::string_view key, const SignedParts& parts);

  // Cryptographically random text from [A-Za-z0-9]; throws if the system RNG fails.
  static std::string RandomAlnum(size_t length);
  static std::string RandomHex(size_t bytes);
};

}  // namespace cmstore
