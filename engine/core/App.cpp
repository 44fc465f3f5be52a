/*
 * Runs the game as a process: starts SDL and the renderer, then once per frame feeds input,
 * advances the scene tree, draws it and takes screenshots. Init has to succeed before Frame is
 * called, because Frame ticks the clock that Init creates. SDL events and script commands end in
 * the same Input calls, so the scene cannot tell a scripted press from a real one by its route.
 * Delayed releases and screenshot paths wait in member queues that Frame empties. Static accessors
 * such as Options reach the live object through sInstance and give a default when there is none.
 */
#include "engine/core/App.h"

#include "engine/automation/Script.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Log.h"
#include "engine/core/RealClock.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/input/IValueControl.h"
#include "engine/input/Input.h"
#include "engine/io/PersistentDataPath.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Resources.h"
#include "engine/render/Screen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

// Goes by the key symbol, so the keyboard layout counts and not the key's position. Escape and
// Android's back button both give Back, and the keypad's Enter counts as Return. PollEvents passes
// Unknown on to Input like the other results.
Key KeyFromSdl(const SDL_Keysym& k) {
    switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Back;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    default:
        return Key::Unknown;
    }
}

// Built on first use and independent of the App object, so a dumper may be set before an App
// exists. It also outlasts the App, so whatever the function captures has to stay valid until it
// is replaced.
std::function<std::string()>& Dumper() {
    static std::function<std::string()> d;
    return d;
}

} // namespace

// Touches neither SDL nor the window; that waits for Init, which can report failure.
App::App(AppOptions options)
    : mOptions(std::move(options)), mTree(std::make_unique<SceneTree>()), mDrawList(std::make_unique<DrawList>()),
      mRenderer(std::make_unique<Renderer>()) {
    sInstance = this;
}

App::~App() {
    Log::SetFile("");
    // Components (and the textures they own) go before the renderer they were made on.
    mTree.reset();
    // Input holds a plain pointer to mDrawList since Init, so it is taken back before the list is
    // freed with the other members.
    Input::SetRoutingList(nullptr);
    Input::StopTextInput();
    // Cleared while the renderer still exists, and the renderer goes before SDL_Quit: each layer
    // is released ahead of the one it was built on.
    Resources::Clear();
    mRenderer.reset();
    // False when Init was not called or SDL_Init failed, so SDL is shut down only if this object
    // started it.
    if (mSdlStarted) {
        IMG_Quit();
        SDL_Quit();
    }
    // A later App may have taken over the pointer; then it must stay.
    if (sInstance == this) sInstance = nullptr;
}

SceneTree& App::Tree() { return *mTree; }
const DrawList& App::LastDrawList() const { return *mDrawList; }

// The reference points into the live App, or at a static set of defaults, so don't keep it beyond
// the App's life.
const AppOptions& App::Options() {
    static const AppOptions none;
    return sInstance != nullptr ? sInstance->mOptions : none;
}

std::optional<int> App::SeedOption() { return sInstance != nullptr ? sInstance->mOptions.seed : std::nullopt; }

std::optional<std::string> App::DataDirOption() {
    return sInstance != nullptr ? sInstance->mOptions.dataDir : std::nullopt;
}

void App::SetTargetFrameRate(int fps) {
    // A negative rate becomes 0, which turns off the limiter at the end of Frame. A paused frame
    // still waits as if the rate were 60.
    if (sInstance != nullptr) sInstance->mTargetFps = fps < 0 ? 0 : fps;
}

int App::TargetFrameRate() { return sInstance != nullptr ? sInstance->mTargetFps : 0; }

// Raises a flag only. Frame reads it after the tree update, so a call made from a component's
// update still ends the run with that same frame.
void App::Quit() {
    if (sInstance != nullptr) sInstance->mQuit = true;
}

void App::RequestScreenshot(const std::string& path) {
    if (sInstance != nullptr) sInstance->mScreenshots.push_back(path);
}

void App::SetStateDumper(std::function<std::string()> dumper) { Dumper() = std::move(dumper); }

void App::NotifyStateChanged() {
    if (sInstance == nullptr || !sInstance->mOptions.dumpState || !Dumper()) return;
    const std::string line = Dumper()();
    std::fprintf(stdout, "%s\n", line.c_str());
    // Flushed per line, so a program reading stdout through a pipe gets each state at once.
    std::fflush(stdout);
}

bool App::IsPaused() { return sInstance != nullptr && sInstance->mPaused; }

// Notifies the tree even when the state does not change, so PollEvents and Stop compare with
// mPaused before calling.
void App::SetPaused(bool paused) {
    mPaused = paused;
    Log::Write(paused ? "App: pause" : "App: resume");
    // Without this a real-time clock would count the whole stay in the background as one huge
    // delta. The clock is still null if this runs before Init has made it.
    if (!paused && mClock) mClock->Resync();
    mTree->NotifyPause(paused);
}

// May return false halfway; the destructor then releases whatever was started.
bool App::Init(const std::string& defaultScene, std::string& error) {
    if (mOptions.headless) {
        // SDL reads these variables while it starts, so they are set before SDL_Init. The final 1
        // overrides values already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // One pointer: touches arrive as mouse events, and only the first finger makes them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps the system from acting on Android's back button itself; the press arrives as
    // SDLK_AC_BACK and becomes Key::Back.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Compositions longer than 31 bytes (about ten kana) come whole in SDL_TEXTEDITING_EXT.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    // Set at once, so that SDL is also shut down when a later step of Init fails.
    mSdlStarted = true;
    IMG_Init(IMG_INIT_PNG);
    SDL_StopTextInput(); // SDL starts with text input on; only a focused text field wants it

    if (mOptions.resources) Resources::SetRoot(*mOptions.resources);
    // Has to come before OpenLogFile, which places the log in this directory.
    if (mOptions.dataDir) SetPersistentDataPath(*mOptions.dataDir);
    OpenLogFile();
    Platform::SetHeadless(mOptions.headless);

    Renderer::Config rc;
    rc.width = mOptions.windowWidth;
    rc.height = mOptions.windowHeight;
    rc.headless = mOptions.headless;
    rc.vsync = !mOptions.headless;
    if (!mRenderer->Init(rc)) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // Frame refills this same DrawList object instead of replacing it, so the pointer stays good
    // for the whole run.
    Input::SetRoutingList(mDrawList.get());

    if (mOptions.fixedStep) {
        mClock = std::make_unique<FixedStepClock>(*mOptions.fixedStep);
    } else {
        mClock = std::make_unique<RealClock>();
    }
    Time::SetFixedStep(mOptions.fixedStep.has_value());

    if (mOptions.script) {
        mScript = std::make_unique<Script>();
        // A script that fails to load ends Init before any scene is created; LoadFile has filled
        // in error.
        if (!mScript->LoadFile(*mOptions.script, error)) return false;
    }

    const std::string scene = mOptions.scene.value_or(defaultScene);
    if (!Scenes::Has(scene)) {
        error = "no scene named '" + scene + "'; known:";
        for (const auto& n : Scenes::Names()) error += " " + n;
        return false;
    }
    Scenes::LoadNow(*mTree, scene);
    // Taken after the scene has loaded, so loading time does not use up the script's first
    // seconds.
    mStartTime = std::chrono::steady_clock::now();
    return true;
}

void App::OpenLogFile() {
    // The debug log also goes to a file next to the saves; the previous run's big log is kept once.
    namespace fs = std::filesystem;
    const fs::path path = fs::path(GetPersistentDataPath()) / "debug.log";
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The limit is 512 * 1024 = 524288 bytes: a log of exactly that size stays, one byte more
    // renames it to debug.log.old, replacing an earlier one. The calls taking ec report errors
    // there instead of throwing, so a file system error does not abort startup.
    if (fs::exists(path, ec) && fs::file_size(path, ec) > kMaxLogBytes) {
        fs::rename(path, fs::path(path).concat(".old"), ec);
    }
    Log::SetFile(path.string());
}

void App::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            mQuit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // Minimising and going to the background can both be reported for one switch; the
            // check keeps components from being notified twice.
            if (!mPaused) SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (mPaused) SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                if (!mPaused) SetPaused(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                if (mPaused) SetPaused(false);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                mRenderer->RefreshSize();
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key k = KeyFromSdl(e.key.keysym);
            if (e.key.repeat != 0) {
                // Held editing keys repeat inside a text field only.
                if (e.type == SDL_KEYDOWN && Input::TextInputTarget() != nullptr &&
                    (k == Key::Backspace || k == Key::Delete || k == Key::Left || k == Key::Right)) {
                    // A repeat is passed on as a release and a new press, so each one looks like a
                    // separate stroke to Input.
                    Input::InjectKey(k, false);
                    Input::InjectKey(k, true);
                }
                break;
            }
            Input::InjectKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            const float r = mRenderer->PixelRatio();
            const int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
            const int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
            // SDL gives mouse positions in window units, while PixelToCanvas wants pixels. With a
            // pixel ratio of 2, x = 100 becomes pixel 200 first.
            const Vec2 p = Screen::PixelToCanvas(Vec2{static_cast<float>(x) * r, static_cast<float>(y) * r});
            if (e.type == SDL_MOUSEMOTION) {
                Input::InjectPointerMove(p);
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    Input::InjectPointerDown(p);
                } else {
                    Input::InjectPointerUp(p);
                }
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            int mx = 0;
            int my = 0;
            // The wheel event is placed at the mouse's current position, as its x and y hold
            // scroll amounts.
            SDL_GetMouseState(&mx, &my);
            const float r = mRenderer->PixelRatio();
            const Vec2 p = Screen::PixelToCanvas(Vec2{static_cast<float>(mx) * r, static_cast<float>(my) * r});
            // With flipped (natural) scrolling SDL reports the opposite sign, so a preciseY of 1.5
            // becomes -1.5 here and positive keeps meaning up.
            const float steps = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            Input::InjectWheel(p, steps);
            break;
        }
        case SDL_TEXTINPUT:
            Input::InjectText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            Input::InjectEditing(e.edit.text, e.edit.start, e.edit.length);
            break;
        case SDL_TEXTEDITING_EXT:
            Input::InjectEditing(e.editExt.text != nullptr ? e.editExt.text : "", e.editExt.start, e.editExt.length);
            // SDL hands ownership of this text to the receiver, so it is freed here, after Input
            // has used it.
            SDL_free(e.editExt.text);
            break;
        default:
            break;
        }
    }
}

void App::RunScript() {
    if (!mScript) return;
    // Script time runs on while the game is paused: frames on a fixed step, else the wall clock.
    const double elapsed = mOptions.fixedStep
                               ? static_cast<double>(mFrame) * static_cast<double>(*mOptions.fixedStep)
                               : std::chrono::duration<double>(std::chrono::steady_clock::now() - mStartTime).count();
    // With a fixed step of 0.25, frame 6 gives 6 * 0.25 = 1.5 seconds, on every machine. mFrame
    // also counts paused frames, so a script can bring the app back with a later "foreground".
    for (const ScriptCommand& cmd : mScript->TakeDue(mFrame, elapsed)) Execute(cmd);
}

// Runs one command. A failure is logged and counted but does not stop the script; Run turns the
// count into the exit code. Arguments are read by position, so the command must carry those its
// verb needs.
void App::Execute(const ScriptCommand& cmd) {
    auto fail = [&](const std::string& why) {
        ++mScriptErrors;
        Log::Write("Script line " + std::to_string(cmd.line) + ": " + why);
    };
    auto number = [](const std::string& s) { return std::strtof(s.c_str(), nullptr); };
    const std::string& v = cmd.verb;
    Log::Write("Script line " + std::to_string(cmd.line) + ": " + v + (cmd.args.empty() ? "" : " " + cmd.args[0]) +
               " (frame " + std::to_string(mFrame) + ")");
    if (v == "press" || v == "touch") {
        Vec2 p;
        if (v == "press") {
            Node* n = mTree->Find(cmd.args[0]);
            if (n == nullptr || !n->IsActiveInHierarchy()) {
                fail("no active node '" + cmd.args[0] + "'");
                return;
            }
            // Aims at the centre in the last drawn frame, and at the node's own position if the
            // draw list has no centre for it.
            if (!mDrawList->CenterOf(n, p.x, p.y)) p = n->GetPosition();
            // Only logged, not counted as an error: the pointer goes down anyway and may reach
            // whatever covers the node, as a finger would.
            if (mDrawList->HitTest(p.x, p.y) != n) {
                Log::Write("Script line " + std::to_string(cmd.line) + ": '" + cmd.args[0] +
                           "' is not the top-most target at its centre");
            }
        } else {
            p = Vec2{number(cmd.args[0]), number(cmd.args[1])};
        }
        Input::InjectPointerDown(p);
        // p is copied into the callback, which runs in the next frame when this call's locals are
        // gone.
        mNextFrame.push_back([p] { Input::InjectPointerUp(p); });
    } else if (v == "down") {
        Input::InjectPointerDown(Vec2{number(cmd.args[0]), number(cmd.args[1])});
    } else if (v == "drag") {
        Input::InjectPointerMove(Vec2{number(cmd.args[0]), number(cmd.args[1])});
    } else if (v == "up") {
        Input::InjectPointerUp(Vec2{number(cmd.args[0]), number(cmd.args[1])});
    } else if (v == "wheel") {
        Input::InjectWheel(Vec2{number(cmd.args[0]), number(cmd.args[1])}, number(cmd.args[2]));
    } else if (v == "key") {
        const Key k = KeyFromName(cmd.args[0]);
        if (k == Key::Unknown) {
            fail("unknown key '" + cmd.args[0] + "'");
            return;
        }
        Input::InjectKey(k, true);
        mNextFrame.push_back([k] { Input::InjectKey(k, false); });
    } else if (v == "slider") {
        Node* n = mTree->Find(cmd.args[0]);
        IValueControl* control = nullptr;
        // Takes the node's first component that is an IValueControl. A missing node skips the loop
        // and ends in the same failure as a node without such a component.
        for (size_t i = 0; n != nullptr && i < n->GetComponentCount() && control == nullptr; ++i) {
            control = dynamic_cast<IValueControl*>(n->GetComponentAt(i));
        }
        if (control == nullptr) {
            fail("no slider at '" + cmd.args[0] + "'");
            return;
        }
        control->SetValueByUser(number(cmd.args[1]));
    } else if (v == "text") {
        if (Input::TextInputTarget() == nullptr) {
            fail("no text field is listening");
            return;
        }
        Input::InjectText(cmd.args[0]);
    } else if (v == "background") {
        SetPaused(true);
    } else if (v == "foreground") {
        SetPaused(false);
    } else if (v == "screenshot") {
        mScreenshots.push_back(cmd.args[0]);
    } else if (v == "quit") {
        mQuit = true;
    }
}

// Pauses only if the app is not already in the background, so components don't get a second pause
// notice at the end. After this, Frame returns false at once.
void App::Stop() {
    if (mStopped) return;
    if (!mPaused) SetPaused(true);
    mStopped = true;
}

bool App::Frame() {
    if (mStopped) return false;
    const Uint64 frameStart = SDL_GetPerformanceCounter();

    Input::BeginFrame();
    PollEvents();
    std::vector<std::function<void()>> deferred;
    // Swapped out before running, so the queue is empty when this frame's script adds to it. A
    // press in frame 90 is released in frame 91, ahead of that frame's own commands.
    deferred.swap(mNextFrame);
    for (auto& f : deferred) f();
    RunScript();

    // In the background a phone app gets no frames: events and the script still run, the game
    // does not (no clock, no updates, no drawing) until it comes back.
    if (mPaused && !mQuit && !(mOptions.frames && mFrame + 1 >= *mOptions.frames)) {
        ++mFrame;
        // Nothing is drawn while paused, so requests made now are dropped and not saved up for the
        // return.
        mScreenshots.clear();
        // Keeps the paused loop from spinning, as there is no Present to wait on: at 60 frames per
        // second 1000 / 60 gives 16 ms.
        if (!mOptions.headless) SDL_Delay(static_cast<Uint32>(1000 / (mTargetFps > 0 ? mTargetFps : 60)));
        return true;
    }

    const float dt = mClock->Tick();
    Time::SetFrame(dt, mClock->Now(), mFrame);
    mTree->Update(dt);
    // Done before the draw list is built, so the list does not pick up nodes that are about to be
    // deleted.
    mTree->FlushDestroyed();

    BuildDrawList(*mTree, *mDrawList);
    // Worked out after the update, so that a Quit from game code counts for this frame.
    const bool last = mQuit || (mOptions.frames && mFrame + 1 >= *mOptions.frames);
    mRenderer->Render(*mDrawList);
    if (last && mOptions.screenshot) mScreenshots.push_back(*mOptions.screenshot);
    for (const std::string& path : mScreenshots) {
        // Has to sit between Render and Present: SDL does not promise the back buffer's content
        // after presenting.
        if (mRenderer->Capture(path)) Log::Write("Screenshot: " + path);
    }
    mScreenshots.clear();
    mRenderer->Present();

    if (Scenes::ApplyPending(*mTree)) mDrawList->Clear(); // the old scene's nodes are gone
    ++mFrame;

    if (last) {
        Stop();
        return false;
    }
    if (!mOptions.headless && mTargetFps > 0) {
        const double period = 1.0 / mTargetFps;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        // Sleeps off the rest of the period, rounded down to whole milliseconds: at 60 frames per
        // second, 10 ms of work leaves 6.67, so 6. Time spent waiting for vsync in Present is
        // already part of spent.
        if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
    }
    return true;
}

int App::Run() {
    while (Frame()) {
    }
    // Failed script commands let the run finish and show up only here, as exit code 3.
    return mScriptErrors > 0 ? 3 : 0;
}

} // namespace engine
