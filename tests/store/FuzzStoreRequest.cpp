// Fuzzes the store's request gate: every body either comes out as a request that respects
// the schema and the bounds, or is refused with a 4xx ApiError. Anything else is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ApiError.h"
#include "BuiltinSchema.h"
#include "Dates.h"
#include "RequestParser.h"
#include "Schema.h"

using namespace cmstore;

namespace {

// Aborts rather than asserts, so the checks also hold in builds with NDEBUG and the fuzzer sees a
// crash.
void Check(bool ok) {
  if (!ok) std::abort();
}

// NULL passes for every column type; callers that forbid it, such as the query conditions, test
// for it themselves.
bool TypeMatches(const ColumnDef& col, const Value& v) {
  if (IsNull(v)) return true;
  switch (col.type) {
    case ColumnType::Int: {
      auto* n = std::get_if<std::int64_t>(&v);
      // An Int travels as 64 bits but must fit the signed 32-bit range.
      return n && *n >= -2147483648LL && *n <= 2147483647LL;
    }
    case ColumnType::Bool: return std::holds_alternative<bool>(v);
    case ColumnType::String: {
      auto* s = std::get_if<std::string>(&v);
      // A UTF-8 character takes at most four bytes, so a maxLength of 10 permits up to 40 bytes.
      return s && s->find('\0') == std::string::npos && s->size() <= static_cast<size_t>(col.maxLength) * 4;
    }
    case ColumnType::Date: return std::holds_alternative<std::int64_t>(v);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Schema schema = Schema::Parse(kBuiltinSchema);
  // This reference points into the schema, which is static too and therefore outlives it.
  static const ClassDef& cls = *schema.FindClass("RankingDataClass");
  if (size == 0) return 0;
  const RequestLimits limits;
  RequestParser parser(cls, limits);
  // The first byte picks the parser and the rest is the body, which is empty for a one-byte input.
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 4) {
      case 0: {
        WriteRequest w = parser.ParseWrite(body);
        Check(w.values.size() <= limits.maxColumns);
        for (const auto& [col, v] : w.values) {
          // Compares addresses: the column must be the class's own definition, and never a system
          // column.
          Check(col != nullptr && cls.Find(col->name) == col && !col->system);
          Check(TypeMatches(*col, v));
        }
        break;
      }
      case 1:
      case 2: {
        bool count = data[0] % 4 == 2;
        QueryRequest q = parser.ParseQuery(body, count);
        Check(q.where.size() <= limits.maxConditions);
        Check(q.order.size() <= limits.maxOrderKeys);
        Check(q.limit >= 1 && q.limit <= limits.maxLimit);
        // The request does not show which of the two skip bounds applied, so the larger one is the
        // limit here.
        Check(q.skip >= 0 && q.skip <= std::max(limits.maxSkip, limits.maxIndexedSkip));
        if (count) Check(q.order.empty() && q.limit == 100 && q.skip == 0);
        for (const auto& c : q.where) Check(c.column && !IsNull(c.value) && TypeMatches(*c.column, c.value));
        for (const auto& k : q.order) Check(k.column && cls.Find(k.column->name) == k.column);
        break;
      }
      default: {
        // Dates that parse must print back to the same text.
        auto micros = Dates::Parse(body);
        // Text that does not parse is fine, but an accepted date must already be in the exact form
        // that Format prints.
        if (micros) Check(Dates::Format(*micros) == body);
        break;
      }
    }
  } catch (const ApiError& e) {
    // Only these two statuses count as a refusal. Exceptions of other types are not caught and end
    // the run as a crash.
    Check(e.Status() == 400 || e.Status() == 413);
  }
  return 0;
}
