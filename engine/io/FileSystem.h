#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Thrown by every FileSystem operation that fails; what() names the operation, the path and the
// system's reason, so a caller can log it in full.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// All file access of the game goes through this interface, so tests can put a fault-injecting
// file system under the save store. Paths are plain UTF-8 paths of the host.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual bool Exists(const std::string& path) = 0;

    // Deletes a file. Throws when it does not exist or cannot be deleted.
    virtual void Remove(const std::string& path) = 0;

    // Renames a file, atomically replacing `to` when it exists.
    virtual void Rename(const std::string& from, const std::string& to) = 0;

    // The whole content of a file. Throws when the file is larger than maxBytes, so a hostile or
    // damaged file never makes us allocate without bound.
    virtual std::vector<uint8_t> ReadFile(const std::string& path, size_t maxBytes) = 0;

    // Creates or replaces `path` with `data`, flushes it and fsyncs it before returning. Not atomic
    // on its own: a crash in the middle can leave a short file (see WriteFileDurable).
    virtual void WriteFileSynced(const std::string& path, std::span<const uint8_t> data) = 0;

    // fsyncs a directory so that renames and creations inside it survive a power cut.
    virtual void SyncDirectory(const std::string& dir) = 0;

    // Creates a directory and its missing parents; an existing directory is fine.
    virtual void CreateDirectories(const std::string& dir) = 0;

    // Names (not paths) of the entries of a directory, sorted, without "." and "..".
    virtual std::vector<std::string> List(const std::string& dir) = 0;

    // Replaces `path` so that a crash at any moment leaves either the old or the new content:
    // writes a temp file next to it, fsyncs it, renames it into place and fsyncs the directory.
    void WriteFileDurable(const std::string& path, std::span<const uint8_t> data);

    // The temp file name WriteFileDurable uses for `path` (same directory, so rename stays atomic).
    static std::string TempPathFor(const std::string& path);

    // The directory part of a path ("." when it has none).
    static std::string DirectoryOf(const std::string& path);

    // The real file system of the host (POSIX calls). Lives for the whole process.
    static FileSystem& Host();
};

} // namespace engine
