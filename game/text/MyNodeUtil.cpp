/*
 * Changes parts of a node's transform by reading the current value, replacing the named components
 * and writing the whole back. The setters that receive every component the node keeps skip the
 * read. Each call stands alone and checks for null before touching the node.
 */
#include "text/MyNodeUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"

void MyNodeUtil::SetLocalPosition(engine::Node* node, float x, float y, float z) {
    if (node == nullptr) return;
    node->SetLocalPosition(engine::Vec3{x, y, z});
}

void MyNodeUtil::SetLocalPositionXY(engine::Node* node, float x, float y) {
    if (node == nullptr) return;
    // The depth is read back because the node takes its position only as a whole vector.
    const engine::Vec3 p = node->GetLocalPosition();
    node->SetLocalPosition(engine::Vec3{x, y, p.z});
}

void MyNodeUtil::SetLocalPositionX(engine::Node* node, float x) {
    if (node == nullptr) return;
    const engine::Vec3 p = node->GetLocalPosition();
    node->SetLocalPosition(engine::Vec3{x, p.y, p.z});
}

void MyNodeUtil::SetLocalPositionY(engine::Node* node, float y) {
    if (node == nullptr) return;
    const engine::Vec3 p = node->GetLocalPosition();
    node->SetLocalPosition(engine::Vec3{p.x, y, p.z});
}

void MyNodeUtil::SetLocalPositionZ(engine::Node* node, float z) {
    if (node == nullptr) return;
    const engine::Vec3 p = node->GetLocalPosition();
    node->SetLocalPosition(engine::Vec3{p.x, p.y, z});
}

void MyNodeUtil::SetLocalEuler(engine::Node* node, float x, float y, float z) {
    if (node == nullptr) return;
    // The warning is written on each such call, and the Z angle is still applied below.
    if (x != 0.0f || y != 0.0f) {
        engine::Log::Write("MyNodeUtil: '" + node->GetPath() + "' turns about Z only; X and Y angles are ignored");
    }
    node->SetLocalRotation(z);
}

void MyNodeUtil::SetLocalEulerZ(engine::Node* node, float z) {
    if (node == nullptr) return;
    node->SetLocalRotation(z);
}

// Turns relative to the current angle, unlike SetLocalEulerZ, which replaces it. The sum is not
// wrapped here: 350 plus 20 is passed on as 370.
void MyNodeUtil::AddLocalEulerZ(engine::Node* node, float z) {
    if (node == nullptr) return;
    node->SetLocalRotation(node->GetLocalRotation() + z);
}

// Has the same effect as SetLocalScaleXY; z is accepted and dropped.
void MyNodeUtil::SetLocalScale(engine::Node* node, float x, float y, float /*z*/) {
    if (node == nullptr) return;
    node->SetLocalScale(x, y);
}

void MyNodeUtil::SetLocalScaleXY(engine::Node* node, float x, float y) {
    if (node == nullptr) return;
    node->SetLocalScale(x, y);
}

void MyNodeUtil::SetLocalScaleX(engine::Node* node, float x) {
    if (node == nullptr) return;
    // The current y factor goes back in with the new x, since both are set in one call.
    node->SetLocalScale(x, node->GetLocalScale().y);
}

void MyNodeUtil::SetLocalScaleY(engine::Node* node, float y) {
    if (node == nullptr) return;
    node->SetLocalScale(node->GetLocalScale().x, y);
}
