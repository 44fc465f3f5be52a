/*
 * Moves groups of nodes vertically to suit the screen's proportions. The short overload reads the
 * current screen size and hands over to the long one, which decides once through IsLongPhoneScreen
 * and applies the result to both lists.
 */
#include "scene/CheckAspect.h"

#include "engine/core/Node.h"
#include "engine/render/Screen.h"
#include "world/GameConst.h"

bool IsLongPhoneScreen(int width, int height) {
    // Keeps a zero width out of the division; such a screen counts as not tall.
    if (width <= 0) return false;
    // 1080 x 2160 gives exactly 2.0 and is tall; 1080 x 1920 gives about 1.78 and is not.
    return static_cast<float>(height) / static_cast<float>(width) >= 2.0f;
}

void ApplyLongPhoneLayout(std::initializer_list<engine::Node*> topGroups, std::initializer_list<engine::Node*> bottomGroups,
                          int width, int height) {
    const bool tall = IsLongPhoneScreen(width, height);
    for (engine::Node* n : topGroups) {
        // Writing 0 in the other case, instead of leaving the node alone, lets a later call undo
        // an earlier tall layout.
        if (n != nullptr) n->SetLocalPositionY(tall ? GameConst::LONG_PHONE_TOP : 0.0f);
    }
    for (engine::Node* n : bottomGroups) {
        if (n != nullptr) n->SetLocalPositionY(tall ? GameConst::LONG_PHONE_BOTTOM : 0.0f);
    }
}

void ApplyLongPhoneLayout(std::initializer_list<engine::Node*> topGroups, std::initializer_list<engine::Node*> bottomGroups) {
    ApplyLongPhoneLayout(topGroups, bottomGroups, engine::Screen::Width(), engine::Screen::Height());
}
