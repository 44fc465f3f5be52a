#pragma once

#include "engine/core/Component.h"

namespace engine {
class Node;
class ReferenceMap;
} // namespace engine

// Shows the English or the Japanese variant of a piece of screen, once, when its node starts.
class SwitchEngObject : public engine::Component {
public:
    SwitchEngObject() = default;
    SwitchEngObject(engine::Node* engObj, engine::Node* jpnObj) : ENG_OBJ(engObj), JPN_OBJ(jpnObj) {}
    SwitchEngObject(const SwitchEngObject&) = default;

    engine::Node* ENG_OBJ = nullptr;
    engine::Node* JPN_OBJ = nullptr;

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void Start() override;
};
