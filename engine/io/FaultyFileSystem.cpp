/*
 * Wraps another file system and decides before each changing call whether to forward it, throw an
 * injected error or play a crash. Those calls take a number from NextStep and act on its answer;
 * reads, listings and existence checks only make sure no crash has happened. Once crashed, the
 * object stays dead, so what is left on disk has to be examined through another file system
 * object.
 */
#include "engine/io/FaultyFileSystem.h"

namespace engine {

void FaultyFileSystem::CheckAlive(const std::string& what) const {
    if (mCrashed) throw SimulatedCrash(what + " after the simulated crash");
}

FaultyFileSystem::Fault FaultyFileSystem::NextStep(const std::string& what) {
    CheckAlive(what);
    // Counted before comparing, so the first step is 1 and the default 0 of both fault steps
    // matches nothing. A failed step uses up its number: after FailAt(2), a retry is step 3 and
    // goes through.
    ++mSteps;
    // Tested first, so a crash wins when both faults name the same step.
    if (mSteps == mCrashStep) {
        mCrashed = true;
        return Fault::Crash;
    }
    if (mSteps == mFailStep) return Fault::Fail;
    return Fault::None;
}

bool FaultyFileSystem::Exists(const std::string& path) {
    CheckAlive("exists " + path);
    return mInner.Exists(path);
}

void FaultyFileSystem::Remove(const std::string& path) {
    const std::string what = "delete '" + path + "'";
    switch (NextStep(what)) {
    case Fault::Crash: throw SimulatedCrash(what + ": simulated crash");
    case Fault::Fail: throw IoError(what + " failed: injected fault");
    case Fault::None: break;
    }
    mInner.Remove(path);
}

void FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    const std::string what = "rename '" + from + "' to '" + to + "'";
    switch (NextStep(what)) {
    case Fault::Crash: throw SimulatedCrash(what + ": simulated crash");
    case Fault::Fail: throw IoError(what + " failed: injected fault");
    case Fault::None: break;
    }
    mInner.Rename(from, to);
}

std::vector<uint8_t> FaultyFileSystem::ReadFile(const std::string& path, size_t maxBytes) {
    CheckAlive("read " + path);
    return mInner.ReadFile(path, maxBytes);
}

void FaultyFileSystem::WriteFileSynced(const std::string& path, std::span<const uint8_t> data) {
    const std::string what = "write '" + path + "'";
    switch (NextStep(what)) {
    // Half is rounded down: 5 bytes leave 2, and a single byte leaves none. The write goes
    // straight to mInner, as this object already counts as crashed.
    case Fault::Crash:
        // A torn write: part of the data reached the disk before the power went.
        mInner.WriteFileSynced(path, data.first(data.size() / 2));
        throw SimulatedCrash(what + ": simulated crash");
    case Fault::Fail: throw IoError(what + " failed: injected fault");
    case Fault::None: break;
    }
    // Reached only when the step itself has no fault. With a limit of 4, a write of 10 bytes
    // stores the first 4 and throws, while one of exactly 4 succeeds.
    if (mWriteLimit && data.size() > *mWriteLimit) {
        mInner.WriteFileSynced(path, data.first(*mWriteLimit));
        throw IoError(what + " failed: no space left on device (injected)");
    }
    mInner.WriteFileSynced(path, data);
}

void FaultyFileSystem::SyncDirectory(const std::string& dir) {
    const std::string what = "fsync directory '" + dir + "'";
    switch (NextStep(what)) {
    // Nothing is rolled back: a rename already passed to the inner file system stays done although
    // its directory was not synced.
    case Fault::Crash: throw SimulatedCrash(what + ": simulated crash");
    case Fault::Fail: throw IoError(what + " failed: injected fault");
    case Fault::None: break;
    }
    mInner.SyncDirectory(dir);
}

void FaultyFileSystem::CreateDirectories(const std::string& dir) {
    const std::string what = "create directory '" + dir + "'";
    switch (NextStep(what)) {
    case Fault::Crash: throw SimulatedCrash(what + ": simulated crash");
    case Fault::Fail: throw IoError(what + " failed: injected fault");
    case Fault::None: break;
    }
    mInner.CreateDirectories(dir);
}

std::vector<std::string> FaultyFileSystem::List(const std::string& dir) {
    // Not a step, so listing does not shift the numbers given to FailAt and CrashAt.
    CheckAlive("list " + dir);
    return mInner.List(dir);
}

} // namespace engine
