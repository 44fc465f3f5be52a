#pragma once

#include "engine/core/Color.h"

#include <optional>

// The sparkle's clock shared by KirakiraImage and KirakiraText: counts `count` down by deltaTime
// and, once it runs out, restarts it at a full interval (not the remainder, so a slow frame never
// queues up changes) and gives the next light colour: red, green and blue each drawn from
// 0.5..1 by the game's random source, with the given alpha.
std::optional<engine::Color> NextKirakiraColor(float& count, float deltaTime, float interval, float alpha);
