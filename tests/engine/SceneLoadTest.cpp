/*
 * Checks that scene changes are put off: Scenes::Load only notes a name, and ApplyPending later
 * swaps the scene in the given tree, while LoadNow does so at once. Scenes keeps its registry in
 * static state, which the fixture resets around each test, so a test registers its builders first
 * and then loads them.
 */
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::SceneTree;
using engine::Scenes;

namespace {

class SceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        Scenes::ResetForTesting();
    }
    void TearDown() override {
        Scenes::ResetForTesting();
        engine::Log::SetConsole(true);
    }
};

// Asks for the next scene from its Update, as a boot scene does.
struct Loader : engine::Component {
    std::string next;
    std::vector<std::string>* log = nullptr;
    void Update(float) override {
        log->push_back("update " + GetNode()->GetName());
        Scenes::Load(next);
    }
    void OnDestroy() override { log->push_back("destroy " + GetNode()->GetName()); }
};

} // namespace

TEST_F(SceneLoad, LoadingWaitsForTheEndOfTheFrameAndKeepsPersistentNodes) {
    std::vector<std::string> log;
    // The builders capture the local log by reference, so they must not run after the test body;
    // TearDown drops them.
    Scenes::Register("Boot", [&](SceneTree& t) {
        log.push_back("build Boot");
        auto* l = t.CreateNode("BootManager")->AddComponent<Loader>();
        l->next = "Main";
        l->log = &log;
        t.CreateNode("Audio")->DontDestroyOnLoad();
    });
    Scenes::Register("Main", [&](SceneTree& t) {
        log.push_back("build Main");
        t.CreateNode("World");
    });

    // Declared after log and so destroyed before it, since Loader writes to log from OnDestroy.
    SceneTree tree;
    ASSERT_TRUE(Scenes::LoadNow(tree, "Boot"));
    tree.Update(0.016f);
    EXPECT_TRUE(Scenes::HasPendingLoad());
    EXPECT_NE(tree.Find("BootManager"), nullptr); // still the boot scene for the rest of the frame
    EXPECT_EQ(Scenes::Current(), "Boot");

    ASSERT_TRUE(Scenes::ApplyPending(tree));
    EXPECT_FALSE(Scenes::HasPendingLoad());
    EXPECT_EQ(Scenes::Current(), "Main");
    EXPECT_EQ(tree.Find("BootManager"), nullptr);
    EXPECT_NE(tree.Find("World"), nullptr);
    EXPECT_NE(tree.Find("Audio"), nullptr);
    // The old nodes are destroyed before the new builder runs, so apart from persistent nodes the
    // two scenes do not share the tree.
    const std::vector<std::string> expected{"build Boot", "update BootManager", "destroy BootManager", "build Main"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(Scenes::ApplyPending(tree)); // nothing more to do
}

TEST_F(SceneLoad, UnknownScenesAreLoggedAndIgnored) {
    SceneTree tree;
    Scenes::Register("Only", [](SceneTree& t) { t.CreateNode("X"); });
    ASSERT_TRUE(Scenes::LoadNow(tree, "Only"));
    Scenes::Load("Missing");
    // An unknown name is turned down in Load itself, so nothing is left for ApplyPending.
    EXPECT_FALSE(Scenes::HasPendingLoad());
    EXPECT_NE(engine::Log::Recent(1).find("no scene named 'Missing'"), std::string::npos);
    EXPECT_FALSE(Scenes::LoadNow(tree, "Missing"));
    EXPECT_NE(tree.Find("X"), nullptr); // the running scene is untouched
}

TEST_F(SceneLoad, TheLastRequestOfAFrameWins) {
    SceneTree tree;
    Scenes::Register("A", [](SceneTree& t) { t.CreateNode("a"); });
    Scenes::Register("B", [](SceneTree& t) { t.CreateNode("b"); });
    Scenes::Load("A");
    // B replaces A as the pending scene; A's builder does not run, so its node never exists.
    Scenes::Load("B");
    ASSERT_TRUE(Scenes::ApplyPending(tree));
    EXPECT_EQ(tree.Find("a"), nullptr);
    EXPECT_NE(tree.Find("b"), nullptr);
}
