// The whole frame through App, headless, on the fixed clock.
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The log is a static pointer because the scene callback adds the component without passing it
// anything. SetUp points it at the fixture's vector; a Counter that updates before then would
// write through null.
struct Counter : engine::Component {
    static inline std::vector<std::string>* log = nullptr;
    // Adding 0.5 before the cast rounds to whole milliseconds, so a step of 0.05 reads "update 50"
    // even if the float product lands just below 50.
    void Update(float dt) override { log->push_back("update " + std::to_string(static_cast<int>(dt * 1000.0f + 0.5f))); }
    void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        // Scene registrations outlive a single test, so they are cleared here and again in
        // TearDown. Otherwise a scene from one case, with its callback, would still be there in
        // the next.
        engine::Scenes::ResetForTesting();
        Counter::log = &log;
        engine::Scenes::Register("Test", [](engine::SceneTree& t) { t.CreateNode("Counter")->AddComponent<Counter>(); });
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process reuse the same path, which works because TearDown deletes it.
        dir = std::filesystem::temp_directory_path() / ("cm_app_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        engine::Scenes::ResetForTesting();
        std::filesystem::remove_all(dir);
        engine::Log::SetConsole(true);
    }
    // Builds a headless run of at most `frames` frames at 0.05 s each. An empty script writes no
    // file and leaves the script option unset. The script file goes into `dir`, so SetUp must have
    // created that first.
    engine::AppOptions Options(const std::string& script, int frames) {
        engine::AppOptions o;
        o.headless = true;
        o.fixedStep = 0.05f;
        o.frames = static_cast<std::uint64_t>(frames);
        o.dataDir = (dir / "data").string();
        o.seed = 1234;
        if (!script.empty()) {
            const auto path = dir / "script.txt";
            std::ofstream(path) << script;
            o.script = path.string();
        }
        return o;
    }
    std::vector<std::string> log;
    std::filesystem::path dir;
};

} // namespace

TEST_F(AppTest, BackgroundStopsUpdatesUntilForegroundAndTheEndSendsPause) {
    engine::App app(Options("AT f2 background\nAT f5 foreground\n", 8));
    std::string error;
    ASSERT_TRUE(app.Init("Test", error)) << error;
    EXPECT_EQ(engine::App::SeedOption(), 1234);
    // Counts only the calls that return true, so the total is one less than the number of frames
    // run.
    int frames = 0;
    while (app.Frame()) ++frames;
    EXPECT_EQ(frames, 7); // the eighth frame returns false
    // Frames 2, 3 and 4 are in the background; 0, 1, 5, 6 and 7 run the game.
    const std::vector<std::string> expected{"update 50", "update 50", "pause",     "resume",
                                            "update 50", "update 50", "update 50", "pause"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(app.ScriptErrors(), 0);
    // Five updates of 0.05 s give 0.25 s. Had the three background frames counted too, the clock
    // would show 0.4 s.
    EXPECT_NEAR(engine::Time::TimeSinceStart(), 5 * 0.05, 1e-6); // the clock stood still meanwhile
}

TEST_F(AppTest, QuitFromTheGameEndsAfterThatFrame) {
    struct Quitter : engine::Component {
        int n = 0;
        void Update(float) override {
            if (++n == 3) engine::App::Quit();
        }
    };
    engine::Scenes::Register("Quit", [](engine::SceneTree& t) {
        engine::Node* n = t.CreateNode("Q");
        n->AddComponent<Quitter>();
        // Counter sits beside Quitter so that the log also shows the pause sent when the run ends.
        n->AddComponent<Counter>();
    });
    // The limit of 100 frames is far beyond the third, so only the quit request can explain an
    // early end.
    engine::App app(Options("", 100));
    std::string error;
    ASSERT_TRUE(app.Init("Quit", error)) << error;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.FrameIndex(), 3u); // quit asked in the third frame, which is then the last
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "pause");
}

TEST_F(AppTest, SceneLoadsAtTheEndOfTheFrameThatAsked) {
    // Asker requests the load on each update, so a second "asker" in the log would mean its scene
    // had survived the first frame.
    struct Asker : engine::Component {
        void Update(float) override {
            log->push_back("asker");
            engine::Scenes::Load("Test");
        }
        std::vector<std::string>* log = nullptr;
    };
    // The list is handed over after AddComponent returns, which is in time because Asker first
    // uses it in Update.
    engine::Scenes::Register("Ask", [this](engine::SceneTree& t) { t.CreateNode("A")->AddComponent<Asker>()->log = &log; });
    engine::App app(Options("", 2));
    std::string error;
    ASSERT_TRUE(app.Init("Ask", error)) << error;
    ASSERT_TRUE(app.Frame());
    EXPECT_EQ(app.Tree().Find("A"), nullptr);
    EXPECT_NE(app.Tree().Find("Counter"), nullptr);
    EXPECT_TRUE(app.LastDrawList().Commands().empty()); // the old scene's draw list is gone
    EXPECT_FALSE(app.Frame()); // the last of two
    // Frame one logs "asker" and swaps the scenes, and the new Counter gets no update in it. Frame
    // two gives that Counter its one update, then the end of the run sends the pause.
    EXPECT_EQ(log, (std::vector<std::string>{"asker", "update 50", "pause"}));
}
