// The save tool as a developer runs it: JSON in, the game's file out, and back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../io/TempDir.h"
#include "data/SaveDataCodec.h"
#include "engine/io/FileSystem.h"

namespace {

// The status is what pclose returned, or -1 if the command could not be started, so 0 alone means
// success.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool through a shell and collects its output until the pipe closes. The arguments go in
// unquoted, which lets callers add redirections and pipes, but paths with spaces would be split.
// Standard error is merged in, so messages can be searched in the output.
ToolRun Tool(const std::string& args) {
    const std::string cmd = std::string(CM_SAVE_TOOL) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ToolRun r{-1, ""};
    if (p == nullptr) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

TEST(SaveTool, WritesWithTheGameWriterAndDumpsBack) {
    TempDir dir;
    const std::string file = dir.File("cindermount_top10.bytes");
    const std::string json = dir.File("in.json");
    FILE* f = std::fopen(json.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"class":"RankingSaveData","members":{"mMaxRecordNum":2,"mNameArray":["ナイト",""],
                 "mScoreArray":[345,0],"mUuid1Array":null}})",
               f);
    // Closing flushes the text to disk, which has to happen before the tool reads the file.
    std::fclose(f);
    const ToolRun w = Tool("write " + file + " < " + json);
    ASSERT_EQ(w.status, 0) << w.out;

    RankingSaveData r;
    // Decodes with the codec directly, not with the tool's dump, so matching mistakes in write and
    // dump cannot hide each other.
    SaveDataCodec::Decode(engine::FileSystem::Host().ReadFile(file, 4096), r);
    EXPECT_EQ(r.mMaxRecordNum, 2);
    EXPECT_EQ(r.mNameArray, (std::vector<std::string>{"ナイト", ""}));
    EXPECT_EQ(r.mScoreArray, (std::vector<int32_t>{345, 0}));
    EXPECT_FALSE(r.mUuid1Array.has_value());

    const ToolRun d = Tool("dump " + file);
    ASSERT_EQ(d.status, 0) << d.out;
    EXPECT_NE(d.out.find("\"mNameArray\": [\n      \"ナイト\","), std::string::npos) << d.out;
    // dump | write gives the same bytes
    const std::string again = dir.File("again.bytes");
    // The status of a pipeline is that of its last command, here the write. A fault in the dump
    // that still yields readable JSON is left to the byte comparison below.
    ASSERT_EQ(Tool("dump " + file + " | " + CM_SAVE_TOOL " write " + again).status, 0);
    EXPECT_EQ(engine::FileSystem::Host().ReadFile(again, 4096), engine::FileSystem::Host().ReadFile(file, 4096));
}

TEST(SaveTool, RefusesBadInputWithTheReason) {
    TempDir dir;
    const std::string file = dir.File("p.bytes");
    SystemSaveData d;
    d.InitSystemSaveData();
    std::vector<uint8_t> bytes = SaveDataCodec::Encode(d);
    // Half of a valid file: the start is fine, and the data then stops in the middle.
    bytes.resize(bytes.size() / 2);
    engine::FileSystem::Host().WriteFileSynced(file, bytes);
    const struct {
        std::string args;
        std::string input;
        const char* expected;
    } cases[] = {
        {"dump " + file, "", "unexpected end of data"},
        {"dump " + dir.File("missing"), "", "No such file"},
        {"write " + dir.File("w"), R"({"class":"SystemSaveData","members":{"mCoinNum":"many"}})", "mCoinNum: expected an integer"},
        {"write " + dir.File("w"), R"({"class":"SystemSaveData","members":{"mCoinNum":4294967296}})", "does not fit"},
        {"write " + dir.File("w"), R"({"class":"SystemSaveData","members":{"mCoins":1}})", "unknown member mCoins"},
        {"write " + dir.File("w"), R"({"class":"Nope"})", "unknown class"},
        {"write " + dir.File("w"), "not json", "parse error"},
        {"frobnicate " + file, "", "usage"},
    };
    // Cases without input run without a redirection. For the others the JSON goes through a file,
    // which spares quoting it for the shell; 4294967296 is 2 to the 32nd, which would turn into 0
    // if it were cut to 32 bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string args = c.args;
        if (!c.input.empty()) {
            FILE* f = std::fopen(dir.File("in.json").c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(c.input.c_str(), f);
            std::fclose(f);
            args += " < " + dir.File("in.json");
        }
        const ToolRun run = Tool(args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    }
}

} // namespace
