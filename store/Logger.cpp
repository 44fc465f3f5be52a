#include "Logger.h"

#include <cstdio>

#include "Dates.h"

namespace cmstore {

void Logger::Write(const char* level, const char* event, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  line["ts"] = Dates::Format(Dates::NowMicros());
  line["level"] = level;
  line["event"] = event;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // replace: a stray invalid byte in a message must not turn a log line into an exception.
  WriteFormatted(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Logger::WriteFormatted(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace cmstore
