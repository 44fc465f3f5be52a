#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// The command line of the game binary.
//   --headless            no display: offscreen video, software renderer, dummy audio
//   --data-dir DIR        persistent data directory instead of the system's
//   --seed N              fixes the game's random source
//   --fixed-step SECONDS  every frame advances the clock by exactly this much
//   --frames N            ends after N frames
//   --script FILE         automation script (see Script.h)
//   --screenshot FILE     writes the last frame to a PNG file
//   --dump-state          prints the game's state as a JSON line after each move
//   --scene NAME          the first scene
//   --resources DIR       resource root
//   --window WxH          window size in pixels (default 432x768)
struct AppOptions {
    bool headless = false;
    std::optional<std::string> dataDir;
    std::optional<int> seed;
    std::optional<float> fixedStep;
    std::optional<std::uint64_t> frames;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    bool dumpState = false;
    std::optional<std::string> scene;
    std::optional<std::string> resources;
    int windowWidth = 432;
    int windowHeight = 768;
    bool help = false;

    // Parses argv (argv[0] is skipped). On failure returns false and describes the problem.
    static bool Parse(int argc, const char* const* argv, AppOptions& out, std::string& error);
    static const char* Usage();
};

} // namespace engine
