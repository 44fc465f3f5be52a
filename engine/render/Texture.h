#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

// A GPU texture (nearest-neighbour sampled, alpha blended). Without a renderer (unit tests, the
// draw-list benchmark) a texture keeps only its size and draws nothing.
//
// Textures loaded through Resources live until Resources::Clear(); textures a component creates
// itself (text) are owned by that component.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Copies a surface into a texture on the current renderer. The surface stays the caller's.
    static std::unique_ptr<Texture> FromSurface(SDL_Surface* surface);
    // From straight RGBA8 pixels, rows top to bottom (w * h * 4 bytes).
    static std::unique_ptr<Texture> FromPixels(int w, int h, const std::vector<std::uint8_t>& rgba);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    SDL_Texture* Handle() const { return mHandle; }

private:
    Texture(SDL_Texture* handle, int w, int h) : mHandle(handle), mWidth(w), mHeight(h) {}
    SDL_Texture* mHandle;
    int mWidth;
    int mHeight;
};

} // namespace engine
