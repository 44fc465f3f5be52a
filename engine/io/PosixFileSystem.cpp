/*
 * Does each file operation as one or a few system calls and turns a failure into an IoError,
 * except in Exists, which answers false. Reads and writes go in loops because the system may
 * handle fewer bytes than asked or be interrupted by a signal. The functions that open a
 * descriptor hold it in an Fd, so a throw halfway still closes it.
 */
#include "engine/io/PosixFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Takes the error number by value, since building the message may itself change errno.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw IoError(what + " '" + path + "' failed: " + std::strerror(err));
}

// Closes a descriptor on every path out of a function.
class Fd {
public:
    explicit Fd(int fd) : mFd(fd) {}
    ~Fd() {
        if (mFd >= 0) ::close(mFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return mFd; }
    // Closes now so that the close's own error (delayed write errors on some systems) is seen.
    int Close() {
        const int rc = ::close(mFd);
        // Cleared even when close failed, so the destructor can't close a number the system has
        // since given to another file.
        mFd = -1;
        return rc;
    }

private:
    int mFd;
};

} // namespace

// True for directories too; a dangling link or a path that may not be searched counts as missing.
bool PosixFileSystem::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void PosixFileSystem::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) Fail("delete", path, errno);
}

void PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("rename '" + from + "' to", to, errno);
}

std::vector<uint8_t> PosixFileSystem::ReadFile(const std::string& path, size_t maxBytes) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) Fail("open", path, errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) Fail("stat", path, errno);
    if (!S_ISREG(st.st_mode)) throw IoError("read '" + path + "' failed: not a regular file");
    // Checked before the reserve below, so an oversized file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        throw IoError("read '" + path + "' failed: " + std::to_string(st.st_size) +
                      " bytes is more than the limit of " + std::to_string(maxBytes));
    }
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("read", path, errno);
        }
        if (n == 0) break;
        // The file can grow after fstat, so the limit is applied again to the bytes really read.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            throw IoError("read '" + path + "' failed: grew beyond the limit of " + std::to_string(maxBytes));
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    return data;
}

void PosixFileSystem::WriteFileSynced(const std::string& path, std::span<const uint8_t> data) {
    // O_TRUNC drops the old content right here, before any new byte is written. The mode counts
    // only for a new file.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0) Fail("create", path, errno);
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd.Get(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write", path, errno);
        }
        // A short write is normal; the next turn continues from the first unwritten byte.
        done += static_cast<size_t>(n);
    }
    // Must come before the close, as it needs the open descriptor.
    if (::fsync(fd.Get()) != 0) Fail("fsync", path, errno);
    if (fd.Close() != 0) Fail("close", path, errno);
}

void PosixFileSystem::SyncDirectory(const std::string& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) Fail("open directory", dir, errno);
    // Some file systems (and Emscripten's) cannot fsync a directory; that is not a lost write.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) Fail("fsync directory", dir, errno);
}

void PosixFileSystem::CreateDirectories(const std::string& dir) {
    if (dir.empty()) return;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a", then, with pos at
        // npos, "/a/b" itself.
        pos = dir.find('/', pos + 1);
        const std::string part = dir.substr(0, pos);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) Fail("create directory", part, errno);
    }
    struct stat st {};
    // EEXIST above is also what a plain file of that name gives, so the final path is checked to
    // be a directory.
    if (::stat(dir.c_str(), &st) != 0) Fail("create directory", dir, errno);
    if (!S_ISDIR(st.st_mode)) throw IoError("create directory '" + dir + "' failed: a file of that name exists");
}

std::vector<std::string> PosixFileSystem::List(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) Fail("list", dir, errno);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    // readdir gives no particular order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine
