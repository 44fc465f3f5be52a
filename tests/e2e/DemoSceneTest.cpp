// Runs the real binary headless with a script and checks what it drew and logged.
#include "engine/render/PngFile.h"

#include <gtest/gtest.h>

#include "../support/ProcessTest.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    // Stays -1 when the command did not exit normally, so it can't be mistaken for an exit code of
    // the game.
    int exitCode = -1;
    std::string log; // stderr: the debug log
    std::string out; // stdout: --dump-state lines
};

// Runs cindermount with args; stderr (the debug log) is captured.
RunResult Cindermount(const std::string& args, const fs::path& dir, const std::string& launcher = "",
                      bool headless = true) {
    // The command goes through the shell. Args are inserted as they are, so callers put quotes
    // around their paths, and launcher stands in front of the binary to wrap it. system waits for
    // the end, so both files are complete when they are read.
    const fs::path logFile = dir / "log.txt";
    const fs::path outFile = dir / "out.txt";
    const std::string cmd = launcher + " '" + Env("CM_BINARY_DIR") + "/bin/cindermount' " +
                            (headless ? "--headless " : "") + args + " 2>'" +
                            logFile.string() + "' >'" + outFile.string() + "'";
    RunResult r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = Slurp(logFile);
    r.out = Slurp(outFile);
    return r;
}

// Gives each test its own folder, named after the process and the test, so parallel runs don't
// share files. Leftovers under the same name are removed first.
class E2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cm_e2e_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // After a failure the folder stays, so the screenshot and logs can be looked at.
        if (!HasFailure()) fs::remove_all(dir);
    }
    fs::path dir;
};

// 30 frames of a sixtieth of a second make half a second of game time, the same on a slow or fast
// machine. The windowed and the headless test share these arguments, so they can be held against
// the same reference.
std::string DemoArgs(const fs::path& shot, const fs::path& dataDir) {
    return "--scene DemoScene --fixed-step 0.0166666667 --frames 30 --dump-state --data-dir '" + dataDir.string() + "' --script '" +
           Env("CM_SOURCE_DIR") + "/tests/e2e/scripts/demo.txt' --screenshot '" + shot.string() + "'";
}

// Counts pixels that differ in red, green or blue; alpha is ignored. The loop runs over the size
// of a and reads b at the same index, so callers check first that both images have the same size.
size_t DifferingPixels(const engine::PngImage& a, const engine::PngImage& b) {
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
    }
    return n;
}

} // namespace

TEST_F(E2E, DemoScriptMatchesTheReferenceScreenshot) {
    const fs::path shot = dir / "demo.png";
    const RunResult r = Cindermount(DemoArgs(shot, dir / "data"), dir);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    // The script's steps all happened, in order, and the run ended with the pause notification.
    const size_t press = r.log.find("press Canvas/Button (frame 5)");
    const size_t slider = r.log.find("slider Canvas/Slider (frame 10)");
    const size_t back = r.log.find("key back (frame 18)");
    const size_t shotLine = r.log.find("Screenshot: ");
    // find returns npos, the largest size_t, for a line that is missing. A missing slider or back
    // line therefore breaks the chain of comparisons at the next step. A missing screenshot line
    // is caught by the pause check, as a search starting at npos finds nothing.
    EXPECT_NE(press, std::string::npos) << r.log;
    EXPECT_LT(press, slider);
    EXPECT_LT(slider, back);
    EXPECT_LT(back, shotLine);
    EXPECT_NE(r.log.find("App: pause", shotLine), std::string::npos) << "no pause before the end";
    EXPECT_NE(Slurp(dir / "data" / "debug.log").find("Screenshot: "), std::string::npos) << "no log file";
    // One state line per change: the click, the slider, the name typed into the field.
    EXPECT_EQ(r.out,
              "{\"scene\":\"DemoScene\",\"clicks\":1,\"slider\":0.650,\"scroll\":1.000,\"name\":\"\"}\n"
              "{\"scene\":\"DemoScene\",\"clicks\":1,\"slider\":0.300,\"scroll\":1.000,\"name\":\"\"}\n"
              "{\"scene\":\"DemoScene\",\"clicks\":1,\"slider\":0.300,\"scroll\":1.000,\"name\":\"ナイト7\"}\n");

    engine::PngImage got;
    engine::PngImage want;
    ASSERT_TRUE(engine::ReadPng(shot.string(), got));
    ASSERT_TRUE(engine::ReadPng(Env("CM_SOURCE_DIR") + "/tests/e2e/reference/demo.png", want));
    // The sizes are checked before the pixels, so a wrong resolution is reported as such and the
    // comparison stays inside both buffers.
    ASSERT_EQ(got.width, 432);
    ASSERT_EQ(got.height, 768);
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    // The software renderer is exact; allow nothing to drift silently.
    EXPECT_EQ(DifferingPixels(got, want), 0u) << "screenshot kept in " << shot;
}

TEST_F(E2E, AWindowedRunGivesTheSameFrames) {
    // A real window on a virtual X display, driven by the same script on the fixed clock. The
    // desktop libraries (D-Bus, X11) keep allocations to the end, so a sanitizer build does not
    // count leaks here; the headless runs do.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = dir / "window.png";
    // Clearing SDL_VIDEODRIVER keeps a driver set in the caller's environment from replacing the
    // X11 window. The software renderer is forced because the picture must match the headless
    // reference exactly. The last argument leaves out --headless.
    const RunResult r = Cindermount(DemoArgs(shot, dir / "data"), dir,
                                    "env -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 800x900x24'",
                                    false);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.log.find("Renderer: software 432x768"), r.log.find("Renderer: "));
    engine::PngImage got;
    engine::PngImage want;
    ASSERT_TRUE(engine::ReadPng(shot.string(), got));
    ASSERT_TRUE(engine::ReadPng(Env("CM_SOURCE_DIR") + "/tests/e2e/reference/demo.png", want));
    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    EXPECT_EQ(DifferingPixels(got, want), 0u) << "screenshot kept in " << shot;
}

// Here the input comes from outside through the X server, not from the game's own script, so the
// path from a window event to the button is tested as well. The helper script gets the binary, the
// output file and the data folder.
TEST_F(E2E, ARealMouseClickInAWindowPressesTheButtonAndClosingPauses) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    }
    const fs::path out = dir / "out.txt";
    const std::string cmd = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "
                            "'-screen 0 800x900x24' sh '" +
                            Env("CM_SOURCE_DIR") + "/tests/e2e/scripts/xdotool_click.sh' '" + Env("CM_BINARY_DIR") +
                            "/bin/cindermount' '" + out.string() + "' '" + (dir / "data").string() + "'";
    const int status = std::system(cmd.c_str());
    // The debug log of this run lies next to the output file, under its name with .log added.
    const std::string log = Slurp(fs::path(out.string() + ".log"));
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_NE(Slurp(out).find("\"clicks\":1"), std::string::npos) << log;
    EXPECT_NE(log.find("App: pause"), std::string::npos) << "closing did not send the pause first";
}

TEST_F(E2E, TheScriptChangesThePicture) {
    // Without the script the button and slider stay as built: the reference must differ, so the
    // comparison above really sees the press and the slider.
    const fs::path shot = dir / "idle.png";
    // Same scene, clock and frame count as the reference run, so the script is what accounts for
    // the difference.
    const RunResult r = Cindermount("--scene DemoScene --fixed-step 0.0166666667 --frames 30 --screenshot '" + shot.string() +
                                  "'",
                              dir);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    engine::PngImage idle;
    engine::PngImage want;
    ASSERT_TRUE(engine::ReadPng(shot.string(), idle));
    ASSERT_TRUE(engine::ReadPng(Env("CM_SOURCE_DIR") + "/tests/e2e/reference/demo.png", want));
    ASSERT_EQ(idle.rgba.size(), want.rgba.size());
    // A margin above zero, so that a few stray pixels would not pass for the pressed button and
    // the moved slider.
    EXPECT_GT(DifferingPixels(idle, want), 100u);
}

// The exit code tells the kinds of failure apart: 1 for a script or scene that can't be loaded, 2
// for a bad command line, and 3 for a script step that fails while the game runs.
TEST_F(E2E, BadScriptsAndMissingNodesFailTheRun) {
    const fs::path bad = dir / "bad.txt";
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before the game starts.
    std::ofstream(bad) << "AT 1 jump\n";
    RunResult r = Cindermount("--scene DemoScene --frames 2 --script '" + bad.string() + "'", dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("script line 1: unknown command 'jump'"), std::string::npos) << r.log;

    const fs::path missing = dir / "missing.txt";
    // The syntax is valid, so the script loads; the missing node is noticed when frame 1 is
    // reached, which is why the run needs more than one frame.
    std::ofstream(missing) << "AT f1 press Canvas/NoSuchButton\n";
    r = Cindermount("--scene DemoScene --fixed-step 0.02 --frames 3 --script '" + missing.string() + "'", dir);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.log.find("no active node 'Canvas/NoSuchButton'"), std::string::npos) << r.log;

    r = Cindermount("--scene NoSuchScene --frames 1", dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("no scene named 'NoSuchScene'"), std::string::npos);

    r = Cindermount("--frames zero", dir);
    EXPECT_EQ(r.exitCode, 2);
}

TEST_F(E2E, QuitCommandEndsTheRunAfterAPause) {
    const fs::path script = dir / "quit.txt";
    // A plain number is a time in seconds, while an f in front means a frame. At 0.05 seconds a
    // frame, 0.1 falls on frame 2, long before the limit of 1000 frames.
    std::ofstream(script) << "AT 0.1 quit\n";
    const RunResult r = Cindermount("--scene DemoScene --fixed-step 0.05 --frames 1000 --script '" + script.string() + "'", dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.log.find("quit (frame 2)"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("App: pause"), std::string::npos);
}
