/*
 * Splits a rectangle into a 3 by 3 grid whose outer rows and columns take their size from the
 * corner cells, and adds one command per visible cell. Pointer hits go to a separate command
 * covering the whole frame.
 */
#include "engine/render/NineSlice.h"

#include "engine/core/Node.h"
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void NineSlice::SetCells(const std::vector<Sprite>& sheet, size_t first) {
    // Each slot is rewritten, so a sheet that ends early leaves no cell from an earlier call.
    for (size_t i = 0; i < 9; ++i) mCells[i] = first + i < sheet.size() ? sheet[first + i] : Sprite{};
}

void NineSlice::Draw(DrawList& list) {
    const float w = std::max(0.0f, mSize.x);
    const float h = std::max(0.0f, mSize.y);
    // Corner sizes from the cells, squeezed evenly when the frame is smaller than two corners.
    float left = static_cast<float>(mCells[0].rect.w);
    float right = static_cast<float>(mCells[2].rect.w);
    float top = static_cast<float>(mCells[0].rect.h);
    float bottom = static_cast<float>(mCells[6].rect.h);
    if (left + right > w && left + right > 0.0f) {
        // Two 8 pixel corners in width 8 give k = 0.5: each becomes 4 wide and the middle column
        // vanishes.
        const float k = w / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > h && top + bottom > 0.0f) {
        const float k = h / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Width 24 with 8 pixel corners gives -12, -4, 4, 12.
    const float xs[4] = {-w * 0.5f, -w * 0.5f + left, w * 0.5f - right, w * 0.5f};
    const float ys[4] = {h * 0.5f, h * 0.5f - top, -h * 0.5f + bottom, -h * 0.5f}; // top to bottom

    DrawCommand cmd;
    cmd.world = GetNode()->GetWorldMatrix();
    cmd.color = mColor;
    cmd.node = GetNode();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Sprite& s = mCells[static_cast<size_t>(row * 3 + col)];
            const float cw = xs[col + 1] - xs[col];
            const float ch = ys[row] - ys[row + 1];
            // Skips null cells and columns or rows squeezed to nothing.
            if (!s || cw <= 0.0f || ch <= 0.0f) continue;
            cmd.texture = s.texture;
            cmd.src = s.rect;
            cmd.local = Rect{xs[col], ys[row + 1], cw, ch};
            cmd.raycast = false;
            list.Add(cmd);
        }
    }
    if (mRaycast) {
        // One invisible command for the whole rectangle, so gaps and a missing centre still hit.
        DrawCommand hit;
        hit.world = cmd.world;
        hit.local = Rect{-w * 0.5f, -h * 0.5f, w, h};
        // Alpha 0 makes the renderer skip it, while HitTest doesn't look at colour.
        hit.color = Color{0, 0, 0, 0};
        hit.node = GetNode();
        hit.raycast = true;
        list.Add(hit);
    }
}

} // namespace engine
