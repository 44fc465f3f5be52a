/*
 * Spends three random draws per colour change and none on other frames.
 */
#include "text/KirakiraColor.h"

#include "world/RandomManager.h"

std::optional<engine::Color> NextKirakiraColor(float& count, float deltaTime, float interval, float alpha) {
    count -= deltaTime;
    // Exactly 0 still waits: 0.02 less a 0.05 s frame is -0.03, which fires.
    if (count >= 0.0f) return std::nullopt;
    count = interval;
    RandomManager& random = RandomManager::Instance();
    const float r = random.GetFloatRand(0.5f, 1.0f);
    const float g = random.GetFloatRand(0.5f, 1.0f);
    const float b = random.GetFloatRand(0.5f, 1.0f);
    return engine::Color{r, g, b, alpha};
}
