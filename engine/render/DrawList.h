#pragma once

#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"

#include <vector>

namespace engine {

class Node;
class Texture;

// One textured (or plain coloured) rectangle to draw.
struct DrawCommand {
    const Texture* texture = nullptr; // null: a plain rectangle in `color`
    IntRect src;                      // pixels of the texture
    Affine world;                     // local -> canvas, the view already applied
    Rect local;                       // the rectangle in local units (x, y lower-left, y up)
    Color color;
    float fill = 1.0f;                // radial fill 0..1, clockwise from the top
    int clip = -1;                    // index into DrawList::Clips(), -1 none
    Node* node = nullptr;             // who drew it (hit testing)
    bool raycast = false;             // takes pointer hits
};

// The frame's draw commands in painter's order (later on top), with clip rectangles and a view
// transform stack (cameras). Built once per frame by walking the active nodes; also used for hit
// testing, so the pointer hits what the player saw.
class DrawList {
public:
    void Clear();

    // Adds a command; its world transform is pre-multiplied by the current view, and it takes the
    // current clip.
    void Add(DrawCommand cmd);

    // Clip rectangles in canvas units; nested clips intersect.
    void PushClip(Rect canvasRect);
    void PopClip();
    // View transforms (canvas <- world), nested views multiply.
    void PushView(const Affine& view);
    void PopView();
    const Affine& View() const { return mView; }

    const std::vector<DrawCommand>& Commands() const { return mCommands; }
    const std::vector<Rect>& Clips() const { return mClips; }

    // The node of the top-most raycast command that contains the canvas point, or null.
    Node* HitTest(float x, float y) const;
    // The canvas centre of the last command drawn by node, if any.
    bool CenterOf(const Node* node, float& x, float& y) const;

private:
    std::vector<DrawCommand> mCommands;
    std::vector<Rect> mClips;
    std::vector<int> mClipStack;
    std::vector<Affine> mViewStack;
    Affine mView;
};

// Builds the draw list of a tree: active nodes in order, parents before children, siblings in order;
// each enabled component's Draw before the children and DrawAfterChildren after them.
class SceneTree;
void BuildDrawList(const SceneTree& tree, DrawList& list);

} // namespace engine
