#pragma once
// A column value as it travels between a request, the validator and a database backend.

#include <cstdint>
#include <string>
#include <variant>

namespace cmstore {

// monostate is SQL NULL; dates travel as int64 microseconds since the Unix epoch.
using Value = std::variant<std::monostate, std::int64_t, bool, std::string>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace cmstore
