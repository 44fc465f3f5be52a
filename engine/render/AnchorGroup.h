#pragma once

#include "engine/core/Component.h"

namespace engine {

// Pins its node to the top or bottom edge of the canvas: every frame (and when it wakes) the node's
// local Y becomes +-CanvasHeight/2 plus Offset. Meant for top-level nodes (their parent is the
// canvas). Put the groups that the layout moves (e.g. for tall screens) under it as children.
class AnchorGroup : public Component {
public:
    enum class Edge { Top, Bottom };
    explicit AnchorGroup(Edge edge = Edge::Top, float offset = 0.0f) : mEdge(edge), mOffset(offset) {}

    Edge GetEdge() const { return mEdge; }
    void SetOffset(float offset) { mOffset = offset; }
    // Places the node now.
    void Apply();

protected:
    void Awake() override { Apply(); }
    void Update(float) override { Apply(); }

private:
    Edge mEdge;
    float mOffset;
};

} // namespace engine
