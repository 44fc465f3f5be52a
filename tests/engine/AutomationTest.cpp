/*
 * Pins down the text inputs that drive an automated run: timed script commands, command-line flags
 * and key names. A script goes through Parse, which yields either a command list or an error, and
 * then TakeDue hands the commands out as the frame number and start time advance. Flags are read
 * into an AppOptions in a single call, with failures reported through the same kind of error
 * string. Each test builds its own objects, so the cases share no state and can run in any order.
 */
#include "engine/automation/Script.h"
#include "engine/core/AppOptions.h"
#include "engine/core/FixedStepClock.h"
#include "engine/input/Key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AppOptions;
using engine::Script;

TEST(ScriptParse, AcceptsEveryCommandWithItsArguments) {
    const char* text =
        "# demo\n"
        "\n"
        "AT 0.5 press Canvas/Button\n"
        "AT f10 touch -12.5 40\n"
        "AT 1 down 0 0\n"
        "AT 1 drag 0 10\n"
        "AT 1 up 0 10\n"
        "AT 1.25 wheel 0 0 -2\n"
        "AT 2 key back\n"
        "AT 2 slider Canvas/Slider 0.25\n"
        "AT 3 text  ランキング 123 \r\n"
        "AT 4 background\n"
        "AT 4.5 foreground\n"
        "AT 5 screenshot /tmp/a.png\n"
        "AT 6 quit\n";
    Script s;
    std::string error;
    ASSERT_TRUE(s.Parse(text, error)) << error;
    const auto& c = s.Commands();
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].verb, "press");
    EXPECT_EQ(c[0].args, std::vector<std::string>{"Canvas/Button"});
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    // The "f" prefix makes the time a frame number, so this command is matched by frame and not by
    // seconds.
    EXPECT_TRUE(c[1].byFrame);
    EXPECT_EQ(c[1].frame, 10u);
    // Arguments stay as the strings that were written, even for commands whose arguments must be
    // numbers.
    EXPECT_EQ(c[1].args, (std::vector<std::string>{"-12.5", "40"}));
    // Trimming takes the second leading space and the trailing space with the carriage return, but
    // keeps the space inside the text.
    EXPECT_EQ(c[8].args, std::vector<std::string>{"ランキング 123"}); // rest of the line, trimmed
    EXPECT_EQ(c[8].line, 11);
    EXPECT_TRUE(c[12].args.empty());
}

TEST(ScriptParse, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"press X\n", "line 1: expected 'AT"},
        {"AT soon press X\n", "bad time"},
        {"AT -1 quit\n", "bad time"},
        {"AT fx quit\n", "bad frame"},
        {"AT 1 jump\n", "unknown command 'jump'"},
        {"AT 1 touch 3\n", "needs more arguments"},
        {"AT 1 touch 3 four\n", "'four' is not a number"},
        {"AT 1 quit now\n", "unexpected 'now'"},
        {"AT 1 text\n", "text needs text"},
        {"\n# ok\nAT 1 quit\nAT 2 slider A nan\n", "line 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // Parsing is all or nothing: commands read before the bad line must not remain, or half a
        // script could run.
        EXPECT_TRUE(s.Commands().empty());
    }
}

TEST(ScriptRun, CommandsComeDueOnceInFileOrderByTimeOrFrame) {
    Script s;
    std::string error;
    // The times are deliberately out of order: "c" is third in the file but due first, while "a"
    // and "d" share a time and so must keep their file order.
    ASSERT_TRUE(s.Parse("AT 0.05 key a\nAT f2 key b\nAT 0 key c\nAT 0.05 key d\n", error)) << error;
    engine::FixedStepClock clock(1.0f / 60.0f);
    std::vector<std::string> seen;
    // Six frames run past the last due time at frame 3, so a command handed out twice would show
    // up in `seen`.
    for (std::uint64_t frame = 0; frame < 6; ++frame) {
        // Frame start time as App computes it for a fixed step.
        for (const auto& c : s.TakeDue(frame, static_cast<double>(frame) * clock.Step())) {
            seen.push_back(std::to_string(frame) + c.args[0]);
        }
        clock.Tick();
    }
    // 0.05 s is frame 3 (3/60); frame commands count from 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"0c", "2b", "3a", "3d"}));
    EXPECT_TRUE(s.Finished());
}

TEST(AppOptionsParse, ReadsEveryFlag) {
    const char* argv[] = {"cindermount", "--headless", "--data-dir", "/tmp/d", "--seed", "-42", "--fixed-step",
                          "0.02", "--frames", "90", "--script", "s.txt", "--screenshot", "o.png", "--dump-state",
                          "--scene", "MainScene", "--resources", "/r", "--window", "360x720"};
    AppOptions o;
    std::string error;
    // Unlike the array main receives, this one has no null at its end, so the count passed here is
    // what bounds the parsing.
    ASSERT_TRUE(AppOptions::Parse(static_cast<int>(std::size(argv)), argv, o, error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    // The value after --seed starts with a dash and must still be read as a number, not as another
    // flag.
    EXPECT_EQ(o.seed, -42);
    EXPECT_FLOAT_EQ(*o.fixedStep, 0.02f);
    EXPECT_EQ(o.frames, 90u);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.screenshot, "o.png");
    EXPECT_TRUE(o.dumpState);
    EXPECT_EQ(o.scene, "MainScene");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.windowWidth, 360);
    EXPECT_EQ(o.windowHeight, 720);

    // With the program name alone, parsing succeeds and the defaults stay. The seed is then
    // absent, which callers can tell apart from a seed of 0.
    AppOptions d;
    const char* none[] = {"cindermount"};
    ASSERT_TRUE(AppOptions::Parse(1, none, d, error));
    EXPECT_FALSE(d.seed.has_value());
    EXPECT_EQ(d.windowWidth, 432);
    EXPECT_EQ(d.windowHeight, 768);
}

TEST(AppOptionsParse, RejectsBadValues) {
    // Covers a missing value, text for a number, a seed beyond the 32-bit range, steps and frame
    // counts that are not positive, an exponent in a whole number, a window without a height, one
    // that is well formed but too small, and an unknown flag.
    const std::vector<std::vector<const char*>> cases = {
        {"--seed"},           {"--seed", "x"},         {"--seed", "99999999999"}, {"--fixed-step", "0"},
        {"--fixed-step", "-1"}, {"--frames", "0"},     {"--frames", "1e3"},       {"--window", "432"},
        {"--window", "10x10"}, {"--bogus"},
    };
    for (const auto& c : cases) {
        // The program name goes in front because the parser expects the layout of main's
        // arguments, with the first flag at index 1.
        std::vector<const char*> argv{"cindermount"};
        argv.insert(argv.end(), c.begin(), c.end());
        AppOptions o;
        std::string error;
        EXPECT_FALSE(AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), o, error)) << c[0];
        EXPECT_FALSE(error.empty());
    }
}

// Several names may share a key, as "back" and "Escape" do, and capitals are accepted. A name with
// no key gives Key::Unknown, so a caller has to check for that value.
TEST(KeyNames, MapTheScriptNames) {
    EXPECT_EQ(engine::KeyFromName("back"), engine::Key::Back);
    EXPECT_EQ(engine::KeyFromName("Escape"), engine::Key::Back);
    EXPECT_EQ(engine::KeyFromName("SPACE"), engine::Key::Space);
    EXPECT_EQ(engine::KeyFromName("enter"), engine::Key::Return);
    EXPECT_EQ(engine::KeyFromName("left"), engine::Key::Left);
    EXPECT_EQ(engine::KeyFromName("f13"), engine::Key::Unknown);
}
