#pragma once

#include "engine/io/FileSystem.h"

namespace engine {

// The host's file system through POSIX calls; every failure throws IoError with errno's text.
class PosixFileSystem final : public FileSystem {
public:
    bool Exists(const std::string& path) override;
    void Remove(const std::string& path) override;
    void Rename(const std::string& from, const std::string& to) override;
    std::vector<uint8_t> ReadFile(const std::string& path, size_t maxBytes) override;
    void WriteFileSynced(const std::string& path, std::span<const uint8_t> data) override;
    void SyncDirectory(const std::string& dir) override;
    void CreateDirectories(const std::string& dir) override;
    std::vector<std::string> List(const std::string& dir) override;
};

} // namespace engine
