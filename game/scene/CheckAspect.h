#pragma once

#include <initializer_list>

namespace engine {
class Node;
}

// The tall-screen rule: a screen is tall when height / width (as floats) is at least 2.0.
bool IsLongPhoneScreen(int width, int height);

// On a tall screen sets the local Y of the top groups to GameConst::LONG_PHONE_TOP and of the
// bottom groups to GameConst::LONG_PHONE_BOTTOM, otherwise all to 0. Null entries are skipped.
// Uses the current screen size unless one is given.
void ApplyLongPhoneLayout(std::initializer_list<engine::Node*> topGroups, std::initializer_list<engine::Node*> bottomGroups,
                          int width, int height);
void ApplyLongPhoneLayout(std::initializer_list<engine::Node*> topGroups, std::initializer_list<engine::Node*> bottomGroups);
