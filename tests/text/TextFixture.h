#pragma once

// Scenes for the text and presentation tests: a real SceneTree driven frame by frame with a fixed
// step, the built sheets as resources, and the sprite catalogues loaded afresh for every test.

#include <gtest/gtest.h>

#include "../support/NonNull.h"
#include "../support/GameResources.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "text/OtherSpriteMaster.h"
#include "text/UnitSpriteMaster.h"


class TextFixture : public ::testing::Test {
protected:
    void SetUp() override { UseResources(CM_RESOURCE_DIR); }
    void TearDown() override { UseResources(CM_RESOURCE_DIR); }


    void Frame(float dt) {
        tree.Update(dt);
        tree.FlushDestroyed();
    }

    // Live (not destroyed) children of a node.
    static size_t LiveChildren(const engine::Node* n) {
        size_t count = 0;
        for (size_t i = 0; i < n->GetChildCount(); ++i) count += n->GetChild(i)->IsDestroying() ? 0 : 1;
        return count;
    }

    engine::SceneTree tree;
};
