#pragma once

// A small scene for widget tests: nodes in a real SceneTree, a draw list built as a frame would,
// and pointer events fed through the engine's input routing (never by calling handlers directly).

#include <gtest/gtest.h>

#include "../support/NonNull.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"


class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Input::Reset();
        engine::Input::StopTextInput();
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Input::StopTextInput();
        engine::Input::SetRoutingList(nullptr);
    }

    // One frame: behaviour, then the draw list that the next pointer events hit-test.
    void Frame(float dt = 1.0f / 60.0f) {
        engine::Input::BeginFrame();
        tree.Update(dt);
        tree.FlushDestroyed();
        engine::BuildDrawList(tree, list);
        engine::Input::SetRoutingList(&list);
    }

    // A node with a raycast Image of the given size (plain rectangle, no sprite).
    engine::Node* Box(const char* name, float w, float h, engine::Node* parent = nullptr) {
        engine::Node* n = NN(tree.CreateNode(name, parent));
        NN(n->AddComponent<engine::Image>())->SetSize(w, h);
        return n;
    }

    void Down(engine::Vec2 p) { engine::Input::InjectPointerDown(p); }
    void Move(engine::Vec2 p) { engine::Input::InjectPointerMove(p); }
    void Up(engine::Vec2 p) { engine::Input::InjectPointerUp(p); }
    void Tap(engine::Vec2 p) {
        Down(p);
        Up(p);
    }
    // Press, move in a few steps (one frame each), release.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
        Down(from);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Move(engine::Vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Frame();
        }
        Up(to);
    }

    engine::SceneTree tree;
    engine::DrawList list;
};
