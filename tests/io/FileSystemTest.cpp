/*
 * Checks the host file system in real temporary directories, then a wrapper that injects faults
 * around that same host, and last the choice of the persistent data folder. Expected I/O errors
 * are turned into text, so that a test can look for the words and the path it needs. A fault is
 * set before the operation it should hit, and the outcome is read back through the wrapper or,
 * after a simulated crash, through the host, because the crashed wrapper throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/io/FaultyFileSystem.h"
#include "engine/io/FileSystem.h"
#include "engine/io/PersistentDataPath.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string Text(const std::vector<uint8_t>& b) {
    return {b.begin(), b.end()};
}

// Gives the message of an IoError, or an empty string when f returns normally. An operation that
// wrongly succeeds therefore fails a later search for expected words. Exceptions of other types
// pass through.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const engine::IoError& e) {
        return e.what();
    }
    return "";
}

TEST(PosixFileSystem, DurableWriteReplacesContentAndLeavesNoTempFile) {
    TempDir dir;
    engine::FileSystem& fs = engine::FileSystem::Host();
    const std::string path = dir.File("a.bytes");
    fs.WriteFileDurable(path, Bytes("first"));
    fs.WriteFileDurable(path, Bytes("second, longer"));
    EXPECT_EQ(Text(fs.ReadFile(path, 100)), "second, longer");
    // The whole listing is compared, so a temporary file left beside the target would show up as a
    // second entry.
    EXPECT_EQ(fs.List(dir.Path()), std::vector<std::string>{"a.bytes"});
}

TEST(PosixFileSystem, OperationsOnFilesAndDirectories) {
    TempDir dir;
    engine::FileSystem& fs = engine::FileSystem::Host();
    const std::string nested = dir.File("x/y/z");
    fs.CreateDirectories(nested);
    fs.CreateDirectories(nested);  // existing is fine
    fs.WriteFileSynced(nested + "/b", Bytes("bb"));
    // Written after b, so the expected order a, b cannot come from the order of creation.
    fs.WriteFileSynced(nested + "/a", Bytes("aa"));
    EXPECT_EQ(fs.List(nested), (std::vector<std::string>{"a", "b"}));
    fs.Rename(nested + "/a", nested + "/b");  // replaces b
    EXPECT_FALSE(fs.Exists(nested + "/a"));
    EXPECT_EQ(Text(fs.ReadFile(nested + "/b", 10)), "aa");
    fs.Remove(nested + "/b");
    EXPECT_FALSE(fs.Exists(nested + "/b"));
    // Nothing to observe here: the check is that syncing an existing directory does not throw.
    fs.SyncDirectory(nested);
}

TEST(PosixFileSystem, FailuresThrowWithPathAndReason) {
    TempDir dir;
    engine::FileSystem& fs = engine::FileSystem::Host();
    const std::string missing = dir.File("missing");
    // 101 bytes is the smallest size that breaks the limit of 100 used below.
    fs.WriteFileSynced(dir.File("big"), std::vector<uint8_t>(101, 7));
    struct Case {
        const char* name;
        // Runs later, in the loop. The lambdas capture by reference, so dir, fs and missing must
        // outlive the array.
        std::function<void()> op;
        const char* expected;
    };
    const Case cases[] = {
        {"delete missing", [&] { fs.Remove(missing); }, "No such file"},
        {"read missing", [&] { fs.ReadFile(missing, 10); }, "No such file"},
        {"rename missing", [&] { fs.Rename(missing, dir.File("b")); }, "No such file"},
        {"read beyond limit", [&] { fs.ReadFile(dir.File("big"), 100); }, "limit of 100"},
        {"read a directory", [&] { fs.ReadFile(dir.Path(), 100); }, "not a regular file"},
        {"write into missing dir", [&] { fs.WriteFileSynced(dir.File("no/such"), Bytes("x")); }, "No such file"},
        {"directory over a file", [&] { fs.CreateDirectories(dir.File("big")); }, "a file of that name"},
        {"list missing", [&] { fs.List(missing); }, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ErrorOf(c.op);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        // The paths in the table all start with the test directory, so one check proves that a
        // message names its path.
        EXPECT_NE(message.find(dir.Path()), std::string::npos) << message;
    }
}

TEST(FaultyFileSystem, FailedStepHasNoEffectAndLaterStepsWork) {
    TempDir dir;
    engine::FaultyFileSystem fs(engine::FileSystem::Host());
    fs.FailAt(2);
    fs.WriteFileSynced(dir.File("a"), Bytes("one"));                          // step 1
    EXPECT_THROW(fs.Rename(dir.File("a"), dir.File("b")), engine::IoError);  // step 2
    EXPECT_TRUE(fs.Exists(dir.File("a")));
    fs.Rename(dir.File("a"), dir.File("b"));  // step 3
    EXPECT_EQ(Text(fs.ReadFile(dir.File("b"), 10)), "one");
    // The two writes to the name "a" and "b" are renames after one file write, which makes 3; the
    // Exists and ReadFile calls in between did not count as steps.
    EXPECT_EQ(fs.Steps(), 3);
    EXPECT_FALSE(fs.Crashed());
}

TEST(FaultyFileSystem, CrashTearsTheWriteAndStopsEverything) {
    TempDir dir;
    engine::FaultyFileSystem fs(engine::FileSystem::Host());
    fs.CrashAt(1);
    // The crash comes in the middle of the write: of the 8 bytes, the first 4 reach the disk, as
    // the last check shows.
    EXPECT_THROW(fs.WriteFileSynced(dir.File("a"), Bytes("abcdefgh")), engine::FaultyFileSystem::SimulatedCrash);
    EXPECT_TRUE(fs.Crashed());
    EXPECT_THROW(fs.Exists(dir.File("a")), engine::FaultyFileSystem::SimulatedCrash);
    EXPECT_THROW(fs.Remove(dir.File("a")), engine::FaultyFileSystem::SimulatedCrash);
    // Goes round the wrapper, which after the crash throws even for a plain query.
    EXPECT_EQ(Text(engine::FileSystem::Host().ReadFile(dir.File("a"), 10)), "abcd");
}

TEST(FaultyFileSystem, TruncatedWriteStoresAPrefixAndFails) {
    TempDir dir;
    engine::FaultyFileSystem fs(engine::FileSystem::Host());
    fs.TruncateWritesTo(3);
    // 6 bytes against a limit of 3: "abc" is stored and the call still reports an error, so a
    // failed write can leave a partial file behind.
    EXPECT_NE(ErrorOf([&] { fs.WriteFileSynced(dir.File("a"), Bytes("abcdef")); }).find("no space"), std::string::npos);
    EXPECT_EQ(Text(fs.ReadFile(dir.File("a"), 10)), "abc");
    fs.WriteFileSynced(dir.File("b"), Bytes("ab"));  // short enough: fine
    EXPECT_EQ(Text(fs.ReadFile(dir.File("b"), 10)), "ab");
}

TEST(PersistentDataPath, PlatformFolderUnlessOverridden) {
    TempDir home;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);  // keep the real home untouched
    engine::SetPersistentDataPath("/tmp/somewhere//");
    EXPECT_EQ(engine::GetPersistentDataPath(), "/tmp/somewhere");
    // An empty path drops the override and brings the platform folder back.
    engine::SetPersistentDataPath("");
    EXPECT_EQ(engine::GetPersistentDataPath(), home.Path() + "/Cindermount/Cindermount");
    EXPECT_TRUE(engine::FileSystem::Host().Exists(engine::GetPersistentDataPath()));
}

} // namespace
