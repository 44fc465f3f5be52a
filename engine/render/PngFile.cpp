/*
 * Loads a picture through SDL_image and repacks it as tight RGBA rows; on failure `out` is left
 * untouched.
 */
#include "engine/render/PngFile.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

bool ReadPng(const std::string& path, PngImage& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        Log::Write("ReadPng: cannot read " + path + ": " + IMG_GetError());
        return false;
    }
    // RGBA32 names the byte order in memory, so red comes first on little and big endian hosts
    // alike.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (s == nullptr) return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
    const auto* src = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        // Copied row by row because SDL may pad rows: pitch can exceed width * 4.
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w) * 4,
                    src + static_cast<size_t>(y) * static_cast<size_t>(s->pitch), static_cast<size_t>(s->w) * 4);
    }
    SDL_FreeSurface(s);
    return true;
}

} // namespace engine
