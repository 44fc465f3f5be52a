#pragma once
// Structured logging: one JSON object per line on stderr. Callers never pass keys or secrets.

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace cmstore {

class Logger {
 public:
  // fields: extra key/values; "ts", "level" and "event" are added here.
  static void Write(const char* level, const char* event, nlohmann::json fields = nlohmann::json::object());
  static void Info(const char* event, nlohmann::json fields = nlohmann::json::object()) {
    Write("info", event, std::move(fields));
  }
  static void Error(const char* event, nlohmann::json fields = nlohmann::json::object()) {
    Write("error", event, std::move(fields));
  }
  // A line the caller already formatted as one JSON object (the access log, written for
  // every request, skips building a json value).
  static void WriteFormatted(const std::string& line);
};

}  // namespace cmstore
