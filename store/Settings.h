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
  int threads = 8;
  // "auto": on for SQLite (one serve process per file), off for PostgreSQL, where other
  // processes' writes would not reach this process's index; "on" / "off" force it.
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
