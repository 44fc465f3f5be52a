#pragma once

// Scenes for the floor, monster and hero tests: a real SceneTree, the built sheets as resources,
// a fresh player record in a temporary data folder and a seeded random source.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "../io/TempDir.h"
#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/io/PersistentDataPath.h"
#include "engine/render/Resources.h"
#include "text/OtherSpriteMaster.h"
#include "text/UnitSpriteMaster.h"
#include "world/RandomManager.h"

template <class T>
T* NN(T* p) {
    if (p == nullptr) {
        std::fputs("unexpected null pointer in a test scene\n", stderr);
        std::abort();
    }
    return p;
}

class UnitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        OtherSpriteMaster::ResetForTesting();
        UnitSpriteMaster::ResetForTesting();
        engine::Resources::Clear();
        engine::Resources::SetRoot(CM_RESOURCE_DIR);
        engine::SetPersistentDataPath(mDir.Path());
        Global::ResetInstance();
        RandomManager::ResetInstance();
        RandomManager::SetSeedOption(4242);
        root = tree.CreateNode("Root");
    }
    void TearDown() override {
        RandomManager::SetSeedOption(std::nullopt);
        RandomManager::ResetInstance();
        Global::ResetInstance();
        engine::SetPersistentDataPath("");
    }

    void Frame(float dt) {
        tree.Update(dt);
        tree.FlushDestroyed();
    }

    TempDir mDir;
    engine::SceneTree tree;
    engine::Node* root = nullptr;
};
