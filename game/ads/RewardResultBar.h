#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Label;
class Node;
class ReferenceMap;
} // namespace engine

// The bar that reports the bonus coins of a completed rewarded video.
class RewardResultBar : public engine::Component {
public:
    static constexpr float ACTION_TIME = 0.5f;

    RewardResultBar() = default;
    RewardResultBar(const RewardResultBar&) = default;

    engine::Label* TXT_MESSAGE = nullptr;
    engine::Node* MSG_BOARD = nullptr;
    float mActionCount = 0.0f;

    void ShowRewardResultBar(int prevCoin, int newCoin);
    void HideRewardResultBar();

    static std::string CreateMessage(int prevCoin, int newCoin, bool eng);

    void RemapReferences(const engine::ReferenceMap& map) override;
};
