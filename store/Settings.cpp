/*
 * Loads, overrides and validates the store's settings. Load reads a JSON file, creating it with
 * random keys first if asked to, and starts from the defaults in the struct, so a file need name
 * only what differs. ApplyEnvironment then replaces single values from environment variables.
 * Check belongs after all sources have been applied, because the earlier steps test types and
 * names but not ranges or missing keys.
 */
#include "Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "Logger.h"
#include "Signer.h"

namespace cmstore {

using nlohmann::json;

namespace {

// Writes only the three keys, each longer than the 16 characters Check demands; the other settings
// keep their defaults.
void WriteNewFile(const std::string& path) {
  json j;
  j["app_key"] = Signer::RandomAlnum(32);
  j["master_key"] = Signer::RandomAlnum(40);
  j["installation_key"] = Signer::RandomAlnum(48);
  std::string text = j.dump(2) + "\n";
  // O_EXCL: two stores starting on one folder must not overwrite each other's keys.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    // Another process created the file between the stat in Load and this open. Its file is kept,
    // the keys generated here are dropped, and Load reads the existing ones.
    if (errno == EEXIST) return;
    throw std::runtime_error("cannot create settings file " + path);
  }
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // fsync stands first in the expression so that it runs even when the write has failed, and
  // either failure leaves ok false.
  ok = ::fsync(fd) == 0 && ok;
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot write settings file " + path);
}

}  // namespace

Settings Settings::Load(const std::string& path, bool createIfMissing) {
  struct stat st {};
  if (createIfMissing && ::stat(path.c_str(), &st) != 0) WriteNewFile(path);
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read settings file " + path);
  // The mask 077 picks the group and other permission bits: 0640 gives 040 and a warning, 0600
  // gives 0. Loading continues either way.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
    Logger::Write("warning", "settings_readable", {{"path", path}, {"hint", "the settings hold keys: chmod 600"}});
  }
  std::stringstream ss;
  ss << in.rdbuf();
  json j;
  try {
    j = json::parse(ss.str());
  } catch (const json::exception&) {
    throw std::runtime_error("settings file " + path + " is not valid JSON");
  }
  if (!j.is_object()) throw std::runtime_error("settings file " + path + " must hold an object");
  Settings s;
  try {
    // An unknown key is an error, so a misspelt setting cannot silently leave a default in place.
    // That runtime_error is not a json::exception, so it passes the catch below with its own
    // message.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const json& v = it.value();
      if (k == "listen") s.listen = v.get<std::string>();
      else if (k == "port") s.port = v.get<int>();
      else if (k == "database") s.database = v.get<std::string>();
      else if (k == "schema") s.schema = v.get<std::string>();
      else if (k == "app_key") s.appKey = v.get<std::string>();
      else if (k == "master_key") s.masterKey = v.get<std::string>();
      else if (k == "installation_key") s.installationKey = v.get<std::string>();
      else if (k == "master_remote") s.masterRemote = v.get<bool>();
      else if (k == "max_skip") s.maxSkip = v.get<std::int64_t>();
      else if (k == "threads") s.threads = v.get<int>();
      else if (k == "connections") s.connections = v.get<int>();
      else if (k == "rank_index") s.rankIndex = v.get<std::string>();
      else throw std::runtime_error("unknown setting " + k);
    }
  } catch (const json::exception&) {
    throw std::runtime_error("settings file " + path + " has a value of the wrong type");
  }
  return s;
}

void Settings::ApplyEnvironment() {
  // A variable that is set but empty counts as unset, so it cannot blank out a value from the
  // file.
  auto env = [](const char* name) -> const char* {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
  };
  if (auto v = env("CM_STORE_LISTEN")) listen = v;
  if (auto v = env("CM_STORE_PORT")) port = std::atoi(v);
  if (auto v = env("CM_STORE_DATABASE")) database = v;
  if (auto v = env("CM_STORE_SCHEMA")) schema = v;
  if (auto v = env("CM_STORE_APP_KEY")) appKey = v;
  if (auto v = env("CM_STORE_MASTER_KEY")) masterKey = v;
  if (auto v = env("CM_STORE_INSTALLATION_KEY")) installationKey = v;
  // Only "1" and "true", in lower case, switch this on. Any other non-empty value switches it off,
  // even if the file had enabled it.
  if (auto v = env("CM_STORE_MASTER_REMOTE")) masterRemote = std::string(v) == "1" || std::string(v) == "true";
  if (auto v = env("CM_STORE_MAX_SKIP")) maxSkip = std::atoll(v);
  // atoi yields 0 for text that is not a number, and Check refuses 0 for both threads and
  // connections.
  if (auto v = env("CM_STORE_THREADS")) threads = std::atoi(v);
  if (auto v = env("CM_STORE_CONNECTIONS")) connections = std::atoi(v);
  if (auto v = env("CM_STORE_RANK_INDEX")) rankIndex = v;
}

void Settings::Check() const {
  if (appKey.size() < 16) throw std::runtime_error("app_key must be set (at least 16 characters)");
  if (masterKey.size() < 16) throw std::runtime_error("master_key must be set (at least 16 characters)");
  if (installationKey.size() < 16) throw std::runtime_error("installation_key must be set (at least 16 characters)");
  // Clients send the application key in a request header, so a master key equal to it would be
  // known to all of them.
  if (masterKey == appKey) throw std::runtime_error("master_key must differ from app_key");
  // Port 0 is valid and makes the server bind any free port.
  if (port < 0 || port > 65535) throw std::runtime_error("port must be 0..65535");
  if (database.empty()) throw std::runtime_error("database must be set (a file path or a postgresql:// URL)");
  if (maxSkip < 0 || maxSkip > 100000000) throw std::runtime_error("max_skip must be 0..100000000");
  if (threads < 1 || threads > 256) throw std::runtime_error("threads must be 1..256");
  if (connections < 1 || connections > 10000) throw std::runtime_error("connections must be 1..10000");
  if (rankIndex != "auto" && rankIndex != "on" && rankIndex != "off") {
    throw std::runtime_error("rank_index must be auto, on or off");
  }
}

}  // namespace cmstore
