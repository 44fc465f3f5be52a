#pragma once
// The store's dates: int64 microseconds since the Unix epoch inside, ISO 8601 UTC text outside.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cmstore {

class Dates {
 public:
  static std::int64_t NowMicros();
  // "YYYY-MM-DDTHH:MM:SS.mmmZ"
  static std::string Format(std::int64_t micros);
  // Accepts exactly the form Format writes (years 1970..9999); nullopt otherwise.
  static std::optional<std::int64_t> Parse(std::string_view text);
};

}  // namespace cmstore
