#pragma once

struct SDL_Renderer;

namespace engine {

// The SDL renderer that new textures are created on; null when no window exists (tests, benches).
// Set by Renderer; engine-internal.
class RenderContext {
public:
    static SDL_Renderer* Current() { return sCurrent; }
    static void SetCurrent(SDL_Renderer* r) { sCurrent = r; }

private:
    static inline SDL_Renderer* sCurrent = nullptr;
};

} // namespace engine
