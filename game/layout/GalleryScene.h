#pragma once

#include <string>
#include <vector>

#include "world/MonsterId.h"

namespace engine {
class SceneTree;
}

// A review scene ("GalleryScene") of every picture the game draws units, numbers and pattern icons
// from: the monsters (each kind cycling through its poses, then every cell by index), the three
// bitmap fonts (every glyph cell, sample rows in each alignment), the input-pattern icons, the
// weapon and armour cells, and every weapon on every armour.
//
// One page at a time. Next: the right arrow key, space or the button "Canvas/Top/Next"; back: the
// left arrow key or "Canvas/Top/Prev". Pages wrap around. Scriptable, e.g.
//   AT f2 press Canvas/Top/Next
//   AT f3 screenshot page2.png
class GalleryScene {
public:
    static constexpr const char* NAME = "GalleryScene";
    // Seconds each monster pose is shown.
    static constexpr float POSE_INTERVAL = 0.4f;

    static void Register();
    static void Build(engine::SceneTree& tree);

    // The monster-sheet cells one kind cycles through in the gallery: its base picture and the
    // poses drawn after it. A stand-in until the monsters' own animation rules exist; the gallery
    // then shows those instead.
    static std::vector<int> MonsterPoseCells(MonsterId::ID id);

    // Titles of the pages in order (the page count is their number).
    static std::vector<std::string> PageTitles();
};
