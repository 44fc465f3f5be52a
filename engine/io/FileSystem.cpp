/*
 * Replaces a file through a temporary sibling and provides the shared POSIX-backed instance.
 */
#include "engine/io/FileSystem.h"

#include "engine/io/PosixFileSystem.h"

namespace engine {

void FileSystem::WriteFileDurable(const std::string& path, std::span<const uint8_t> data) {
    const std::string temp = TempPathFor(path);
    // The data must be synced before the rename exposes it, or a crash could leave path naming a
    // partial file.
    WriteFileSynced(temp, data);
    Rename(temp, path);
    // Makes the rename itself survive a crash.
    SyncDirectory(DirectoryOf(path));
}

std::string FileSystem::TempPathFor(const std::string& path) {
    return path + ".tmp";
}

std::string FileSystem::DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

FileSystem& FileSystem::Host() {
    static PosixFileSystem host;
    return host;
}

} // namespace engine
