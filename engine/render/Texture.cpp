/*
 * Makes textures from surfaces or raw pixels. FromPixels wraps its buffer in a temporary surface
 * and goes through FromSurface, so both kinds get the same sampling and blending.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/RenderContext.h"

#include <SDL.h>

namespace engine {

Texture::~Texture() {
    // SDL frees a renderer's textures along with it, so a Texture has to go while its renderer
    // still exists.
    if (mHandle != nullptr) SDL_DestroyTexture(mHandle);
}

std::unique_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    if (surface == nullptr) return nullptr;
    SDL_Texture* handle = nullptr;
    if (SDL_Renderer* r = RenderContext::Current()) {
        handle = SDL_CreateTextureFromSurface(r, surface);
        if (handle == nullptr) {
            Log::Write(std::string("Texture: cannot create: ") + SDL_GetError());
        } else {
            SDL_SetTextureScaleMode(handle, SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        }
    }
    // The size is kept even with a null handle, so sheets can still be cut into cells. The private
    // constructor rules out make_unique.
    return std::unique_ptr<Texture>(new Texture(handle, surface->w, surface->h));
}

std::unique_ptr<Texture> Texture::FromPixels(int w, int h, const std::vector<std::uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return nullptr;
    // The surface only borrows the pixels for the copy.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return nullptr;
    auto t = FromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

} // namespace engine
