#pragma once

#include <optional>

#include "engine/io/FileSystem.h"

namespace engine {

// A file system for tests that passes every call to another one but can fail or "crash" at a
// chosen step. Steps are the changing operations only (Remove, Rename, WriteFileSynced,
// SyncDirectory, CreateDirectories), numbered from 1 in call order.
//  - FailAt(n): step n throws IoError and has no effect; later steps work again.
//  - CrashAt(n): step n is torn (a write leaves only the first half of its bytes, unsynced; other
//    steps do nothing) and throws SimulatedCrash; every later call throws too, as if the process
//    had died. The files on disk are what a restart would find.
//  - TruncateWritesTo(bytes): every write stores at most that many bytes and then fails like a full
//    disk.
class FaultyFileSystem final : public FileSystem {
public:
    class SimulatedCrash : public IoError {
    public:
        using IoError::IoError;
    };

    explicit FaultyFileSystem(FileSystem& inner) : mInner(inner) {}

    void FailAt(int step) { mFailStep = step; }
    void CrashAt(int step) { mCrashStep = step; }
    void TruncateWritesTo(size_t bytes) { mWriteLimit = bytes; }

    int Steps() const { return mSteps; }
    bool Crashed() const { return mCrashed; }

    bool Exists(const std::string& path) override;
    void Remove(const std::string& path) override;
    void Rename(const std::string& from, const std::string& to) override;
    std::vector<uint8_t> ReadFile(const std::string& path, size_t maxBytes) override;
    void WriteFileSynced(const std::string& path, std::span<const uint8_t> data) override;
    void SyncDirectory(const std::string& dir) override;
    void CreateDirectories(const std::string& dir) override;
    std::vector<std::string> List(const std::string& dir) override;

private:
    enum class Fault { None, Fail, Crash };
    void CheckAlive(const std::string& what) const;
    Fault NextStep(const std::string& what);

    FileSystem& mInner;
    int mSteps = 0;
    int mFailStep = 0;
    int mCrashStep = 0;
    std::optional<size_t> mWriteLimit;
    bool mCrashed = false;
};

} // namespace engine
