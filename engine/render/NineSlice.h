#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/render/Sprite.h"

#include <array>
#include <vector>

namespace engine {

// A frame of any size drawn from nine cells: corners at their own pixel size, edges stretched
// along their length, the centre stretched both ways. Cells in reading order: top left, top, top
// right, left, centre, right, bottom left, bottom, bottom right. Size is in local units, centred
// on the node; a size smaller than two corners squeezes the corners. Null cells draw nothing
// (a frame without a centre). A raycast target takes presses over its whole rectangle.
class NineSlice : public Component {
public:
    void SetCells(const std::array<Sprite, 9>& cells) { mCells = cells; }
    // Nine consecutive cells of a sheet starting at first (missing ones stay null).
    void SetCells(const std::vector<Sprite>& sheet, size_t first);
    const std::array<Sprite, 9>& GetCells() const { return mCells; }

    void SetSize(float w, float h) { mSize = Vec2{w, h}; }
    Vec2 GetSize() const { return mSize; }
    Color GetColor() const { return mColor; }
    void SetColor(Color c) { mColor = c; }
    void SetOpacity(float a) { mColor.a = a; }
    bool IsRaycastTarget() const { return mRaycast; }
    void SetRaycastTarget(bool on) { mRaycast = on; }

    void Draw(DrawList& list) override;

private:
    std::array<Sprite, 9> mCells{};
    Vec2 mSize{24.0f, 24.0f};
    Color mColor = Color::White();
    bool mRaycast = true;
};

} // namespace engine
