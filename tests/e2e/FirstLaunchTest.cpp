// A new player's road through the real binary: the tutorial, the main scene, a run by key and by
// mouse, the result and the retry, and a restart that keeps the record.
#include <gtest/gtest.h>

#include "../support/ProcessTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

class FirstLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cm_first_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // Runs the game headless on this test's data folder with a script; returns the dumped lines.
    std::string Run(const std::string& script, int frames, const std::string& extra = "") {
        const fs::path scriptFile = dir / "script.txt";
        std::ofstream(scriptFile) << script;
        const std::string cmd = "CM_LANGUAGE=en '" + Env("CM_BINARY_DIR") + "/bin/cindermount' --headless --seed 3 --fixed-step 0.0166666667 --frames " +
                                std::to_string(frames) + " --dump-state --data-dir '" + (dir / "data").string() + "' --script '" +
                                scriptFile.string() + "' " + extra + " 2>'" + (dir / "log.txt").string() + "' >'" + (dir / "out.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return Slurp(dir / "out.txt");
    }
    fs::path dir;
    int exitCode = -1;
};

TEST_F(FirstLaunch, TutorialLeadsToTheMainSceneAndARunStartsByKey) {
    // Five steps right walk out of the tutorial; the fade takes a second.
    std::string script;
    for (int i = 0; i < 5; ++i) script += "AT f" + std::to_string(20 + i * 10) + " key right\n";
    script += "AT f200 key right\n";  // first step on the title starts the run
    const std::string out = Run(script, 260);
    ASSERT_EQ(exitCode, 0) << Slurp(dir / "log.txt");
    EXPECT_NE(out.find("\"state\":\"TITLE_OPEN\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"state\":\"GAME_START\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"score\":11"), std::string::npos) << out;
}

TEST_F(FirstLaunch, MouseRunEndsInTheResultAndRetriesThenTheRecordSurvives) {
    // Straight to the main scene; the mouse presses the lower right quarter (area 3 of the default
    // panel: a step right, front on floor 1), then the magma ends the run; retry.
    const std::string script =
        "AT f100 touch 36 -60\n"
        "AT f1000 press Canvas/MostBottomAnchor/MostBottom/ResultButtons/BtnRetry\n";
    const std::string out = Run(script, 1150, "--scene MainScene");
    ASSERT_EQ(exitCode, 0) << Slurp(dir / "log.txt");
    EXPECT_NE(out.find("\"attacker\":\"MAGMA\""), std::string::npos) << out;
    EXPECT_EQ(Count(out, "\"state\":\"RESULT_MAIN\""), 1) << out;
    EXPECT_EQ(Count(out, "\"state\":\"RETRY\""), 1) << out;
    EXPECT_EQ(Count(out, "\"state\":\"TITLE_OPEN\""), 2) << out;

    // One counted run: the next launch still shows the tutorial (no world state in its first
    // frames); a second run makes it boot into the main scene.
    const std::string again = Run("", 20);
    EXPECT_EQ(again.find("TITLE_OPEN"), std::string::npos) << again;
    Run("AT f100 key right\nAT f200 quit\n", 240, "--scene MainScene");
    const std::string third = Run("", 20);
    EXPECT_NE(third.find("\"state\":\"TITLE_OPEN\""), std::string::npos) << third;
}

} // namespace
