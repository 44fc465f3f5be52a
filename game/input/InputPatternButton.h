#pragma once

#include "engine/core/Component.h"

namespace engine {
class ReferenceMap;
}
class OptionBoard;

// One button of the option board's grid of the 18 input patterns.
class InputPatternButton : public engine::Component {
public:
    InputPatternButton() = default;
    InputPatternButton(const InputPatternButton&) = default;

    OptionBoard* OPTION_BOARD = nullptr;
    int mTypeIndex = 0;

    // Stores the pattern and shows its picture when the node carries an image.
    void InitInputPatternButton(int typeIndex);
    void BtnAction();

    void RemapReferences(const engine::ReferenceMap& map) override;
};
