#pragma once

namespace engine {
class Node;
}

// Setters of one or more components of a node's local transform; the others keep their values.
// Positions in canvas units, angles in degrees (counter-clockwise), scales as factors (a negative
// x mirrors). A null node is ignored.
//
// Nodes are flat and turn about Z only: SetLocalEuler takes all three angles for the callers'
// convenience but only Z has an effect (a non-zero X or Y is logged).
class MyNodeUtil {
public:
    static void SetLocalPosition(engine::Node* node, float x, float y, float z);
    static void SetLocalPositionXY(engine::Node* node, float x, float y);
    static void SetLocalPositionX(engine::Node* node, float x);
    static void SetLocalPositionY(engine::Node* node, float y);
    static void SetLocalPositionZ(engine::Node* node, float z);

    static void SetLocalEuler(engine::Node* node, float x, float y, float z);
    static void SetLocalEulerZ(engine::Node* node, float z);
    static void AddLocalEulerZ(engine::Node* node, float z);

    // Scale z has no meaning for a flat node and is not kept.
    static void SetLocalScale(engine::Node* node, float x, float y, float z);
    static void SetLocalScaleXY(engine::Node* node, float x, float y);
    static void SetLocalScaleX(engine::Node* node, float x);
    static void SetLocalScaleY(engine::Node* node, float y);
};
