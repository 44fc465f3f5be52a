#pragma once
// The store's settings: a JSON file, then environment variables, then command-line flags.
// Keys are held here and never written to a log.

#include <cstdint>
#include <string>

namespace cmstore {

struct Settings {
  std::string listen = "127.0.0.1";
  int port = 8750;
  std::string database;
  std::string schema;  // empty: the built-in ranking schema
  std::string appKey;
  std::string masterKey;
  std::string installationKey;
  bool masterRemote = false;
  std::int64_t maxSkip = 1000000;
  // Requests at work at once, each with its own database connection.
  int threads = 8;
  // Client connections served at once; each holds a thread while open (keep-alive included).
  int connections = 256;
  // "on" / "auto": the in-memory rank index (on PostgreSQL following the other processes
  // through LISTEN/NOTIFY); "off": every query by SQL.
  std::string rankIndex = "auto";
  std::string portFile;

  // Reads a settings file; with createIfMissing, writes one with fresh random keys (mode 0600).
  // Throws std::runtime_error on an unreadable or malformed file.
  static Settings Load(const std::string& path, bool createIfMissing);
  void ApplyEnvironment();
  // Throws when a required key is missing or a value is out of range.
  void Check() const;
};

}  // namespace cmstore
