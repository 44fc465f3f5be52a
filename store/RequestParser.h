#pragma once
// Turns a request body into a validated request against one class of the schema, or throws an
// ApiError (400). Nothing here touches a database: this is the gate every body passes first.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Schema.h"
#include "Value.h"

namespace cmstore {

struct RequestLimits {
  size_t maxBodyBytes = 65536;
  int maxDepth = 8;
  size_t maxConditions = 16;
  size_t maxOrderKeys = 8;
  size_t maxColumns = 64;
  int maxLimit = 1000;
  // Deep skips cost SQL time in proportion to the skip; the rank index's own query shape
  // pages at any depth in O(log n), so it is bounded only by maxIndexedSkip.
  std::int64_t maxSkip = 1000000;
  std::int64_t maxIndexedSkip = 2147483647;
};

enum class CompareOp { Eq, Gt, Lte };

struct Condition {
  const ColumnDef* column = nullptr;
  CompareOp op = CompareOp::Eq;
  Value value;
};

struct OrderKey {
  const ColumnDef* column = nullptr;
  bool desc = false;
};

struct QueryRequest {
  std::vector<Condition> where;
  std::vector<OrderKey> order;
  int limit = 100;
  std::int64_t skip = 0;
};

struct WriteRequest {
  std::vector<std::pair<const ColumnDef*, Value>> values;

  const Value* Get(std::string_view column) const;
};

class RequestParser {
 public:
  RequestParser(const ClassDef& cls, const RequestLimits& limits) : mClass(cls), mLimits(limits) {}

  // Parses JSON with a nesting bound; the result must be an object.
  static nlohmann::json ParseObject(std::string_view body, const RequestLimits& limits);

  WriteRequest ParseWrite(std::string_view body) const;
  // forCount: order, limit and skip are not part of a count.
  QueryRequest ParseQuery(std::string_view body, bool forCount) const;

 private:
  Value ParseValue(const ColumnDef& col, const nlohmann::json& j, bool allowNull) const;
  const ColumnDef& Column(const std::string& name) const;

  const ClassDef& mClass;
  RequestLimits mLimits;
};

}  // namespace cmstore
