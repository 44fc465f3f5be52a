#pragma once

#include <string>

#include "engine/core/Component.h"

// Sits on a text label whose scene text is Japanese: when the node starts and the game is in
// English, the label shows STR_ENG instead.
class InitEngText : public engine::Component {
public:
    InitEngText() = default;
    explicit InitEngText(std::string strEng) : STR_ENG(std::move(strEng)) {}
    InitEngText(const InitEngText&) = default;

    std::string STR_ENG;

protected:
    void Start() override;
};
