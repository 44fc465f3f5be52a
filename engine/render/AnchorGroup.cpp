/*
 * Recomputes Y from the current canvas height; a positive offset raises the node at either edge.
 */
#include "engine/render/AnchorGroup.h"

#include "engine/core/Node.h"
#include "engine/render/Screen.h"

namespace engine {

void AnchorGroup::Apply() {
    const float half = Screen::CanvasHeight() * 0.5f;
    GetNode()->SetLocalPositionY(mEdge == Edge::Top ? half + mOffset : -half + mOffset);
}

} // namespace engine
