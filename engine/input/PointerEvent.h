#pragma once

#include "engine/core/Vec2.h"

namespace engine {

class Node;

// One pointer event, positions in canvas units (y up, origin at the screen centre).
struct PointerEvent {
    Vec2 position;          // where the pointer is now
    Vec2 pressPosition;     // where it went down
    Vec2 delta;             // movement since the previous event (drag)
    float wheel = 0.0f;     // wheel steps, positive away from the user (scroll up)
    Node* hit = nullptr;    // the top-most raycast target under the pointer now (may be null)
    // On release: the pointer is still over the node that handles the press (a click).
    bool overPressTarget = false;
    // On release: the press was taken over by another handler (a drag went to a scroll view).
    bool cancelled = false;
};

} // namespace engine
