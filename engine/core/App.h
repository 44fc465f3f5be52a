#pragma once

#include "engine/core/AppOptions.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SceneTree;
class DrawList;
class Renderer;
class Clock;
class Script;
struct ScriptCommand;

// The process: SDL, the window, the scene tree, the clock, the automation, and the frame.
//
// Frame() is the whole frame as one call, so that a desktop loop (Run), a browser
// (emscripten_set_main_loop) or a phone's app loop can drive it. In order:
//   1. input: SDL events (keys, the pointer routed against the last drawn frame, text, pause),
//      then the script's commands due this frame
//   2. clock tick; SceneTree::Update(dt) (Start, then Update of every active component)
//   3. destroyed nodes are deleted
//   4. the draw list is built and rasterised; screenshots; present
//   5. a requested scene load happens (end of frame)
// While the app is in the background (paused) frames only take events and script commands.
// The debug log goes to stderr and to debug.log in the persistent data directory.
// Before the app stops (window closed, --frames reached, script quit) every component gets
// OnApplicationPause(true), as a phone app goes to the background before it is closed.
class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Starts SDL, opens the window, loads the first scene (options.scene, else defaultScene).
    // False, with a message in error, when that fails.
    bool Init(const std::string& defaultScene, std::string& error);
    // One frame; false once the app should stop.
    bool Frame();
    // Calls Frame until it returns false; returns the process exit code.
    int Run();

    SceneTree& Tree();
    const DrawList& LastDrawList() const;
    std::uint64_t FrameIndex() const { return mFrame; }

    // ---- process-wide accessors (valid while an App exists) ----
    static App* Get() { return sInstance; }
    static const AppOptions& Options();
    // --seed, for the game's random source.
    static std::optional<int> SeedOption();
    // --data-dir.
    static std::optional<std::string> DataDirOption();
    // Target frames per second for real-time runs (0: as fast as vsync allows).
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    // Ends the run after this frame (pause(true) first).
    static void Quit();
    // Writes the current frame to a PNG at the end of this frame's drawing.
    static void RequestScreenshot(const std::string& path);
    // The game's state as one JSON line; printed to stdout after each NotifyStateChanged() when
    // --dump-state is on.
    static void SetStateDumper(std::function<std::string()> dumper);
    static void NotifyStateChanged();
    // Is the app in the background right now.
    static bool IsPaused();
    // Sends the pause notification to every component (also used by the automation).
    void SetPaused(bool paused);
    // Script commands that failed (a missing node, an unknown key); Run() then exits with 3.
    int ScriptErrors() const { return mScriptErrors; }

private:
    static constexpr std::uintmax_t kMaxLogBytes = 512 * 1024;
    void OpenLogFile();
    void PollEvents();
    void RunScript();
    void Execute(const ScriptCommand& cmd);
    void Stop();

    static inline App* sInstance = nullptr;

    AppOptions mOptions;
    std::unique_ptr<SceneTree> mTree;
    std::unique_ptr<DrawList> mDrawList;
    std::unique_ptr<Renderer> mRenderer;
    std::unique_ptr<Clock> mClock;
    std::unique_ptr<Script> mScript;
    std::vector<std::function<void()>> mNextFrame; // deferred halves of script presses
    std::vector<std::string> mScreenshots;
    std::uint64_t mFrame = 0;
    int mTargetFps = 60;
    bool mQuit = false;
    bool mPaused = false;
    bool mSdlStarted = false;
    bool mStopped = false;
    int mScriptErrors = 0;
    std::chrono::steady_clock::time_point mStartTime{};
};

} // namespace engine
