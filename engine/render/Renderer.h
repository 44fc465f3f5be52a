#pragma once

#include "engine/core/Rect.h"

#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class DrawList;

// The window and SDL's renderer: rasterises a DrawList onto the canvas laid over the window
// (see Screen) and captures frames to PNG.
class Renderer {
public:
    struct Config {
        std::string title = "Cindermount";
        int width = 432;  // window pixels
        int height = 768;
        bool headless = false; // software renderer, hidden window
        bool vsync = true;
    };

    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts SDL's video subsystem if nobody has. False (with a log line) when no window can be made.
    bool Init(const Config& config);
    void Shutdown();

    // Re-reads the drawable size into Screen (after a resize).
    void RefreshSize();

    // Clears and draws the list. Call Capture (if wanted) and then Present.
    void Render(const DrawList& list);
    // Writes the current frame (drawn, not yet presented) to a PNG file.
    bool Capture(const std::string& path);
    void Present();

    SDL_Window* Window() const { return mWindow; }
    SDL_Renderer* Sdl() const { return mRenderer; }
    // Window coordinates (mouse events) -> drawable pixels.
    float PixelRatio() const { return mPixelRatio; }

private:
    void ClippedCopy(SDL_Texture* tex, const IntRect& src, const SDL_FRect& dst, const SDL_Rect& clip, bool flipX);

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    float mPixelRatio = 1.0f;
};

} // namespace engine
