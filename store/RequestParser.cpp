/*
 * Checks a body in stages: size, JSON syntax and nesting, then the column or query key names, then
 * each value against its column's type. ParseObject does the first stages, and ParseWrite and
 * ParseQuery both start with it before walking the keys. They share Column for name lookup and
 * ParseValue for typed values. The first failure throws, so a caller gets a complete request or
 * none. Results hold pointers to the column definitions of the class given at construction, so
 * that class must outlive both parser and results.
 */
#include "RequestParser.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <set>

#include "ApiError.h"
#include "Dates.h"

namespace cmstore {

using nlohmann::json;

namespace {

// Being noreturn lets value-returning functions end in a call to this, and lets code after a
// failed check rely on the check having passed.
[[noreturn]] void Bad(const std::string& code, const std::string& message) { throw ApiError(400, code, message); }

// Unrelated to json::exception, so ParseObject can catch excessive nesting apart from syntax
// errors and report it with its own message.
struct TooDeep {};

// Code points of valid UTF-8 (the JSON parser has already rejected ill-formed text).
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts once at
    // its lead byte: C3 A9 (é) adds 1 for C3 and nothing for A9.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

// Null means the body left the column out. A column sent as null still yields a pointer, to an
// empty Value, so callers can tell the two apart.
const Value* WriteRequest::Get(std::string_view column) const {
  for (const auto& [col, v] : values) {
    if (col->name == column) return &v;
  }
  return nullptr;
}

json RequestParser::ParseObject(std::string_view body, const RequestLimits& limits) {
  // Checked before parsing, so an oversized body costs no parse work or memory.
  if (body.size() > limits.maxBodyBytes) throw ApiError(413, "body_too_large", "the body is larger than allowed");
  json j;
  try {
    const int maxDepth = limits.maxDepth;
    j = json::parse(
        body.begin(), body.end(),
        [maxDepth](int depth, json::parse_event_t event, json&) {
          // The root container starts at depth 0, so with maxDepth 8 depths 0 to 7 pass and the
          // ninth nested container throws. Returning false instead would only drop that value and
          // let the parse go on.
          if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
              depth >= maxDepth) {
            throw TooDeep{};
          }
          return true;
        },
        true);
  } catch (const TooDeep&) {
    Bad("invalid_json", "the body is nested too deeply");
  } catch (const json::exception&) {
    Bad("invalid_json", "the body is not valid JSON");
  }
  // A bare number, string or array is valid JSON and gets this far, but the callers walk keys.
  if (!j.is_object()) Bad("invalid_request", "the body must be a JSON object");
  return j;
}

const ColumnDef& RequestParser::Column(const std::string& name) const {
  const ColumnDef* col = mClass.Find(name);
  if (!col) Bad("unknown_column", "unknown column for this class");
  return *col;
}

Value RequestParser::ParseValue(const ColumnDef& col, const json& j, bool allowNull) const {
  if (j.is_null()) {
    if (allowNull) return {};
    Bad("invalid_value", "null is not allowed here");
  }
  switch (col.type) {
    case ColumnType::Int: {
      // A number written with a fraction, such as 1.0, is parsed as floating point and refused
      // here, even when it is whole.
      if (!j.is_number_integer()) Bad("invalid_value", "column " + col.name + " takes an integer");
      // Unsigned values above INT64_MAX are refused before they can wrap.
      if (j.is_number_unsigned() && j.get<std::uint64_t>() > 2147483647ULL) {
        Bad("invalid_value", "column " + col.name + " is a 32-bit integer");
      }
      std::int64_t v = j.get<std::int64_t>();
      // The parser stores non-negative literals as unsigned, so for parsed bodies this mainly
      // guards the lower end: -2147483648 passes and -2147483649 is refused.
      if (v < -2147483648LL || v > 2147483647LL) Bad("invalid_value", "column " + col.name + " is a 32-bit integer");
      return v;
    }
    case ColumnType::Bool:
      if (!j.is_boolean()) Bad("invalid_value", "column " + col.name + " takes true or false");
      return j.get<bool>();
    case ColumnType::String: {
      if (!j.is_string()) Bad("invalid_value", "column " + col.name + " takes a string");
      const auto& s = j.get_ref<const std::string&>();
      if (s.find('\0') != std::string::npos) Bad("invalid_value", "strings may not contain U+0000");
      if (CodePoints(s) > static_cast<size_t>(col.maxLength)) {
        Bad("invalid_value", "column " + col.name + " holds at most " + std::to_string(col.maxLength) + " characters");
      }
      return s;
    }
    case ColumnType::Date: {
      if (!j.is_string()) Bad("invalid_value", "column " + col.name + " takes a date string");
      auto micros = Dates::Parse(j.get_ref<const std::string&>());
      if (!micros) Bad("invalid_value", "dates are written YYYY-MM-DDTHH:MM:SS.mmmZ");
      return *micros;
    }
  }
  Bad("invalid_value", "unsupported column type");
}

WriteRequest RequestParser::ParseWrite(std::string_view body) const {
  json j = ParseObject(body, mLimits);
  if (j.size() > mLimits.maxColumns) Bad("invalid_request", "too many columns");
  WriteRequest req;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const ColumnDef& col = Column(it.key());
    if (col.system) Bad("read_only_column", "column " + col.name + " is kept by the store");
    // Null is accepted in a write, for any column that is not a system column. JSON objects hold
    // unique keys, so no column appears twice in values.
    req.values.emplace_back(&col, ParseValue(col, it.value(), true));
  }
  return req;
}

QueryRequest RequestParser::ParseQuery(std::string_view body, bool forCount) const {
  json j = ParseObject(body, mLimits);
  QueryRequest q;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (key == "where") {
      if (!v.is_object()) Bad("invalid_request", "where must be an object");
      for (auto c = v.begin(); c != v.end(); ++c) {
        const ColumnDef& col = Column(c.key());
        const json& cond = c.value();
        // An object lists operators that must all be given by name, and any other value is
        // shorthand for $eq. {"level":{"$gt":3,"$lte":9}} adds two conditions, {"level":3} adds
        // one.
        if (cond.is_object()) {
          if (cond.empty()) Bad("invalid_request", "a condition needs an operator");
          for (auto op = cond.begin(); op != cond.end(); ++op) {
            CompareOp cop;
            if (op.key() == "$eq") {
              cop = CompareOp::Eq;
            } else if (op.key() == "$gt") {
              cop = CompareOp::Gt;
            } else if (op.key() == "$lte") {
              cop = CompareOp::Lte;
            } else {
              Bad("invalid_request", "operators are $eq, $gt and $lte");
            }
            q.where.push_back({&col, cop, ParseValue(col, op.value(), false)});
          }
        } else {
          q.where.push_back({&col, CompareOp::Eq, ParseValue(col, cond, false)});
        }
        // Tested after each column rather than each operator. A column adds at most three
        // conditions, so the list can pass the limit only slightly before this throws.
        if (q.where.size() > mLimits.maxConditions) Bad("invalid_request", "too many conditions");
      }
    } else if (key == "order" && !forCount) {
      if (!v.is_array()) Bad("invalid_request", "order must be a list of column names");
      if (v.size() > mLimits.maxOrderKeys) Bad("invalid_request", "too many order keys");
      std::set<std::string> seen;
      for (const auto& o : v) {
        if (!o.is_string()) Bad("invalid_request", "order keys are column names");
        std::string name = o.get<std::string>();
        bool desc = false;
        // "-score" becomes column score, descending. A lone "-" leaves an empty name, which Column
        // then looks up like any other.
        if (!name.empty() && name[0] == '-') {
          desc = true;
          name.erase(0, 1);
        }
        const ColumnDef& col = Column(name);
        // The name is compared without its sign, so "score" together with "-score" is also a
        // repeat.
        if (!seen.insert(col.name).second) Bad("invalid_request", "an order names a column twice");
        q.order.push_back({&col, desc});
      }
    } else if (key == "limit" && !forCount) {
      if (!v.is_number_integer()) Bad("invalid_value", "limit must be an integer");
      // Unsigned values are compared as unsigned, so a huge one cannot turn negative and slip
      // under the bound. Once this passes, the value fits an int.
      if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(mLimits.maxLimit)
                                 : (v.get<std::int64_t>() < 1 || v.get<std::int64_t>() > mLimits.maxLimit)) {
        Bad("invalid_value", "limit must be 1.." + std::to_string(mLimits.maxLimit));
      }
      q.limit = v.get<int>();
      // Zero is parsed as unsigned and passes the upper-bound test above, so it is caught here.
      if (q.limit < 1) Bad("invalid_value", "limit must be 1.." + std::to_string(mLimits.maxLimit));
    } else if (key == "skip" && !forCount) {
      if (!v.is_number_integer()) Bad("invalid_value", "skip must be an integer");
      // The tighter bound for queries SQL answers is checked where that is known.
      const std::int64_t bound = std::max(mLimits.maxSkip, mLimits.maxIndexedSkip);
      if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(bound)
                                 : (v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > bound)) {
        Bad("invalid_value", "skip must be 0.." + std::to_string(bound));
      }
      q.skip = v.get<std::int64_t>();
    } else {
      Bad("invalid_request", "unknown key in a query");
    }
  }
  return q;
}

}  // namespace cmstore
