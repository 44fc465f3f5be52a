/*
 * Turns resource paths into lists of sprites and remembers them in one process-wide map.
 * LoadSprites looks in the map first and decodes a PNG under the root on a miss; its result and
 * AddTexture's both go through Store, which cuts the picture and files it. Failed loads are filed
 * too, as empty lists, so asking again doesn't reach the disk.
 */
#include "engine/render/Resources.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <map>

namespace engine {
namespace {

struct Entry {
    std::unique_ptr<Texture> texture;
    std::vector<Sprite> sprites;
};

struct State {
    std::string root;
    bool rootSet = false;
    // std::less<> lets find take a string_view without building a string. Map nodes don't move, so
    // returned list references survive later insertions.
    std::map<std::string, Entry, std::less<>> cache;
};

State& S() {
    static State s;
    return s;
}

const std::vector<Sprite>& Store(std::string_view path, std::unique_ptr<Texture> texture) {
    Entry e;
    if (texture) {
        int cw = 0;
        int ch = 0;
        // Both sizes stay 0 when the name carries none, and CutCells then gives the whole picture.
        Resources::ParseCellSize(path, cw, ch);
        for (const IntRect& r : Resources::CutCells(texture->Width(), texture->Height(), cw, ch)) {
            e.sprites.push_back(Sprite{texture.get(), r});
        }
        e.texture = std::move(texture);
    }
    // Replaces an entry already under this path and destroys its texture, so sprites copied from
    // the old entry must not be used afterwards.
    auto [it, inserted] = S().cache.insert_or_assign(std::string(path), std::move(e));
    return it->second.sprites;
}

} // namespace

void Resources::SetRoot(std::string root) {
    S().root = std::move(root);
    S().rootSet = true;
}

const std::string& Resources::Root() {
    State& s = S();
    if (!s.rootSet) {
        s.rootSet = true;
        if (const char* env = std::getenv("CM_RESOURCE_DIR"); env != nullptr && *env != '\0') {
            s.root = env;
        } else if (char* base = SDL_GetBasePath()) {
            // SDL's base path already ends in a separator.
            s.root = std::string(base) + "../resources";
            SDL_free(base);
        } else {
            s.root = "resources";
        }
    }
    return s.root;
}

bool Resources::ParseCellSize(std::string_view path, int& w, int& h) {
    // Trailing "<digits>x<digits>" of the last path element.
    size_t end = path.size();
    // For "monster13x13" i stops at 10, just after the 'x', and j at 7, giving 13 and 13.
    size_t i = end;
    while (i > 0 && path[i - 1] >= '0' && path[i - 1] <= '9') --i;
    if (i == end || i == 0 || path[i - 1] != 'x') return false;
    const size_t hStart = i;
    size_t xPos = i - 1;
    size_t j = xPos;
    while (j > 0 && path[j - 1] >= '0' && path[j - 1] <= '9') --j;
    if (j == xPos) return false;
    const int cw = std::atoi(std::string(path.substr(j, xPos - j)).c_str());
    const int chh = std::atoi(std::string(path.substr(hStart, end - hStart)).c_str());
    if (cw <= 0 || chh <= 0) return false;
    w = cw;
    h = chh;
    return true;
}

std::vector<IntRect> Resources::CutCells(int w, int h, int cellW, int cellH) {
    std::vector<IntRect> out;
    if (w <= 0 || h <= 0) return out;
    if (cellW <= 0 || cellH <= 0) {
        out.push_back(IntRect{0, 0, w, h});
        return out;
    }
    // Only full cells count: a picture 30 wide cut by 13 gives x = 0 and 13, and the last 4
    // columns are dropped.
    for (int y = 0; y + cellH <= h; y += cellH) {
        for (int x = 0; x + cellW <= w; x += cellW) out.push_back(IntRect{x, y, cellW, cellH});
    }
    return out;
}

const std::vector<Sprite>& Resources::LoadSprites(std::string_view path) {
    State& s = S();
    auto it = s.cache.find(path);
    if (it != s.cache.end()) return it->second.sprites;

    const std::string file = Root() + "/" + std::string(path) + ".png";
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (surface == nullptr) {
        Log::Write("Resources: cannot load '" + std::string(path) + "' from " + file + ": " + IMG_GetError());
        return Store(path, nullptr); // cached as missing: logged once
    }
    auto texture = Texture::FromSurface(surface);
    SDL_FreeSurface(surface);
    return Store(path, std::move(texture));
}

// A path whose load failed gives a pointer to an empty list, not null.
const std::vector<Sprite>* Resources::Find(std::string_view path) {
    auto it = S().cache.find(path);
    return it != S().cache.end() ? &it->second.sprites : nullptr;
}

Sprite Resources::LoadSprite(std::string_view path, int index) {
    const auto& list = LoadSprites(path);
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return Sprite{};
    return list[static_cast<size_t>(index)];
}

const std::vector<Sprite>& Resources::AddTexture(std::string_view path, std::unique_ptr<Texture> texture) {
    return Store(path, std::move(texture));
}

// Failed paths are forgotten too, so they are tried and logged again; the root stays.
void Resources::Clear() { S().cache.clear(); }

} // namespace engine
