#pragma once

#include "engine/core/Component.h"

// Delivers the ranking client's finished requests once per frame. Lives on a node that
// survives scene loads, so a download started on one board still lands after a reload.
class RankingClientPump final : public engine::Component {
public:
    void Update(float deltaTime) override;

    // Connects the ranking client to the store named by the settings (if any) and puts the
    // pump into the scene tree's persistent root. Call once at start-up.
    static void Install();
};
