// The presentation helpers: transform and colour setters, the sparkle's cadence, the language
// switches and the frame-rate banner, each in a small scene driven with a fixed step.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "../io/TempDir.h"
#include "TextFixture.h"
#include "data/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/PersistentDataPath.h"
#include "engine/ui/Label.h"
#include "text/DebugBanner.h"
#include "text/InitEngText.h"
#include "text/KirakiraImage.h"
#include "text/KirakiraText.h"
#include "text/MyImageUtil.h"
#include "text/MyNodeUtil.h"
#include "text/MySpriteUtil.h"
#include "text/MyTextUtil.h"
#include "text/SwitchEngObject.h"
#include "world/RandomManager.h"

using engine::Color;
using engine::Image;
using engine::Label;
using engine::Node;
using engine::Vec2;
using engine::Vec3;

namespace {

using MyNodeUtilTest = TextFixture;

} // namespace

// Runs each setter from the same starting transform and compares position, rotation and scale
// afterwards, so a setter that also touches a neighbouring part fails. Each expected row is the
// start with the named part replaced.
TEST_F(MyNodeUtilTest, EachSetterChangesOnlyItsComponents) {
    Node* n = NN(tree.CreateNode("N"));
    // The six start values all differ, so a value left on or written to the wrong axis cannot pass
    // by coincidence.
    const auto reset = [n] {
        n->SetLocalPosition(Vec3{1, 2, 3});
        n->SetLocalRotation(10);
        n->SetLocalScale(4, 5);
    };
    struct Case {
        const char* name;
        // A plain function pointer will do because the lambdas capture nothing. The node is an
        // argument, which lets the same table run once more with null.
        void (*apply)(Node*);
        Vec3 position;
        float rotation;
        Vec2 scale;
    };
    // AddEulerZ counts from the starting angle: 10 - 25 = -15. EulerZ keeps 270 as given and does
    // not turn it into -90. The third argument of SetLocalScale has no counterpart in the node's
    // two-part scale, so it leaves no trace.
    const Case cases[] = {
        {"Position", [](Node* m) { MyNodeUtil::SetLocalPosition(m, 7, 8, 9); }, {7, 8, 9}, 10, {4, 5}},
        {"PositionXY", [](Node* m) { MyNodeUtil::SetLocalPositionXY(m, 7, 8); }, {7, 8, 3}, 10, {4, 5}},
        {"PositionX", [](Node* m) { MyNodeUtil::SetLocalPositionX(m, 7); }, {7, 2, 3}, 10, {4, 5}},
        {"PositionY", [](Node* m) { MyNodeUtil::SetLocalPositionY(m, 8); }, {1, 8, 3}, 10, {4, 5}},
        {"PositionZ", [](Node* m) { MyNodeUtil::SetLocalPositionZ(m, 9); }, {1, 2, 9}, 10, {4, 5}},
        {"Euler", [](Node* m) { MyNodeUtil::SetLocalEuler(m, 0, 0, -30); }, {1, 2, 3}, -30, {4, 5}},
        {"EulerZ", [](Node* m) { MyNodeUtil::SetLocalEulerZ(m, 270); }, {1, 2, 3}, 270, {4, 5}},
        {"AddEulerZ", [](Node* m) { MyNodeUtil::AddLocalEulerZ(m, -25); }, {1, 2, 3}, -15, {4, 5}},
        {"Scale", [](Node* m) { MyNodeUtil::SetLocalScale(m, 2, 3, 1); }, {1, 2, 3}, 10, {2, 3}},
        {"ScaleXY", [](Node* m) { MyNodeUtil::SetLocalScaleXY(m, 2, 3); }, {1, 2, 3}, 10, {2, 3}},
        {"ScaleX mirror", [](Node* m) { MyNodeUtil::SetLocalScaleX(m, -1); }, {1, 2, 3}, 10, {-1, 5}},
        {"ScaleY", [](Node* m) { MyNodeUtil::SetLocalScaleY(m, 0.5f); }, {1, 2, 3}, 10, {4, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this each case would start from what the one before it left behind.
        reset();
        c.apply(n);
        EXPECT_EQ(n->GetLocalPosition(), c.position);
        EXPECT_FLOAT_EQ(n->GetLocalRotation(), c.rotation);
        EXPECT_EQ(n->GetLocalScale(), c.scale);
    }
    // A null node is no fault.
    for (const Case& c : cases) c.apply(nullptr);
}

TEST_F(MyNodeUtilTest, TwoQuarterTurnsMakeAHalfTurnAndMoveTheWorld) {
    Node* parent = NN(tree.CreateNode("P"));
    Node* child = NN(parent->CreateChild("C"));
    child->SetLocalPosition(10, 0);
    // The angle is added to the stored one, 0 + 90 + 90 = 180, and does not replace it.
    MyNodeUtil::AddLocalEulerZ(parent, 90);
    MyNodeUtil::AddLocalEulerZ(parent, 90);
    EXPECT_FLOAT_EQ(parent->GetLocalRotation(), 180);
    // The half turn takes the child from (10, 0) to (-10, 0). The tolerance is there because the
    // sine and cosine of a float angle are not exact, so y may end up slightly off zero.
    EXPECT_NEAR(child->GetPosition().x, -10, 1e-4);
    EXPECT_NEAR(child->GetPosition().y, 0, 1e-4);
}

TEST_F(MyNodeUtilTest, XAndYAnglesAreRefusedWithALogLine) {
    Node* n = NN(tree.CreateNode("Flat"));
    // The expected line is kept off the console. Clearing the recent lines below ensures that the
    // search at the end cannot find an older mention of the node.
    engine::Log::SetConsole(false);
    engine::Log::ClearRecent();
    // Only the x angle is refused; the z angle of the same call is still applied.
    MyNodeUtil::SetLocalEuler(n, 30, 0, 5);
    // The console switch is shared by the whole program, so it is turned back on before a check
    // can fail.
    engine::Log::SetConsole(true);
    EXPECT_FLOAT_EQ(n->GetLocalRotation(), 5);
    // Looks for the node's name and not for the wording, so the message can change as long as it
    // says which node was meant.
    EXPECT_NE(engine::Log::Recent(4).find("Flat"), std::string::npos);
}

TEST_F(MyNodeUtilTest, ColourSettersKeepOrReplaceAlpha) {
    Node* n = NN(tree.CreateNode("Targets"));
    Image* img = NN(n->AddComponent<Image>());
    Image* sprite = NN(n->CreateChild("S")->AddComponent<Image>());
    Label* label = NN(n->CreateChild("L")->AddComponent<Label>("x"));

    // MyImageUtil and MySpriteUtil both work on an engine::Image, so each gets an object of its
    // own and neither can hide a failure of the other.
    MyImageUtil::SetColor(img, 0.1f, 0.2f, 0.3f, 0.4f);
    MySpriteUtil::SetColor(sprite, 0.5f, 0.6f, 0.7f, 0.8f);
    MyTextUtil::SetColor(label, 0.9f, 0.8f, 0.7f, 0.6f);
    EXPECT_EQ(img->GetColor(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(sprite->GetColor(), (Color{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(label->GetColor(), (Color{0.9f, 0.8f, 0.7f, 0.6f}));

    // The new alpha replaces the old one and does not multiply it: 0.4 becomes 1.0, and 0.6
    // becomes 0.25. Red, green and blue stay.
    MyImageUtil::SetOpacity(img, 1.0f);
    MySpriteUtil::SetOpacity(sprite, 0.0f);
    MyTextUtil::SetOpacity(label, 0.25f);
    EXPECT_EQ(img->GetColor(), (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(sprite->GetColor(), (Color{0.5f, 0.6f, 0.7f, 0.0f}));
    EXPECT_EQ(label->GetColor(), (Color{0.9f, 0.8f, 0.7f, 0.25f}));

    // A null target is skipped. There is nothing to compare, so getting past these calls is the
    // check.
    MyImageUtil::SetOpacity(nullptr, 0.5f);
    MyTextUtil::SetColor(nullptr, 1, 1, 1, 1);
}

// ---- sparkle ----

namespace {

// The same cases for the image and the text sparkle.
template <class Sparkle, class Target>
class SparkleScene {
public:
    // Target and sparkle sit on the same node, so destroying that node removes both.
    explicit SparkleScene(engine::SceneTree& tree) {
        Node* n = NN(tree.CreateNode("Sparkle"));
        // Decided at compile time, because a Label is created with a text and an Image without
        // arguments.
        if constexpr (std::is_same_v<Target, Label>) {
            target = NN(n->AddComponent<Label>("Best!"));
        } else {
            target = NN(n->AddComponent<Image>());
        }
        // Created switched off; a test that wants colours has to call SetEnableFlg(true).
        sparkle = NN(n->AddComponent<Sparkle>(target, false));
    }
    // Neither pointer owns anything. Both are stale once the node has been destroyed and flushed.
    Target* target = nullptr;
    Sparkle* sparkle = nullptr;
};

// The parameter is a whole scene, a sparkle with its matching target, so the test bodies need not
// know which kind they run.
template <class T>
class SparkleTest : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        // The seed goes in before the reset, so that the instance created next starts from it and
        // the colours are repeatable.
        RandomManager::SetSeedOption(4242);
        RandomManager::ResetInstance();
    }
    void TearDown() override {
        // Takes the fixed seed away and drops the seeded instance, so later tests do not inherit
        // this sequence.
        RandomManager::SetSeedOption(std::nullopt);
        RandomManager::ResetInstance();
        TextFixture::TearDown();
    }

    // Frames (1-based) in which the target's colour changed, over `frames` frames of dt each.
    template <class Scene>
    std::vector<int> ChangeFrames(Scene& s, float dt, int frames) {
        std::vector<int> changed;
        for (int i = 1; i <= frames; ++i) {
            // Comparing the colour before and after the frame counts at most one change per frame.
            // A new colour equal to the old one would go unnoticed, but the fixed seed keeps the
            // outcome the same on every run.
            const Color before = s.target->GetColor();
            Frame(dt);
            const Color after = s.target->GetColor();
            if (!(after == before)) changed.push_back(i);
            // Sparkle colours stay in the bright half of each channel. Frames before the first
            // change pass as well, because enabling the sparkle paints the target white.
            EXPECT_GE(after.r, 0.5f);
            EXPECT_GE(after.g, 0.5f);
            EXPECT_GE(after.b, 0.5f);
            EXPECT_LE(after.r, 1.0f);
            EXPECT_EQ(after.a, before.a);  // the transparency stays
        }
        return changed;
    }
};

using SparkleKinds = ::testing::Types<SparkleScene<KirakiraImage, Image>, SparkleScene<KirakiraText, Label>>;
// Runs every TYPED_TEST below twice, once with the image scene and once with the text scene as
// TypeParam.
TYPED_TEST_SUITE(SparkleTest, SparkleKinds);

} // namespace

TYPED_TEST(SparkleTest, ChangesEveryIntervalAndDropsTheRemainder) {
    // For 0.04 s frames the counter goes 0.15, 0.11, 0.07, 0.03, -0.01, so the change comes on
    // frame 4. For 0.02 s frames 0.01 is left after seven frames and the eighth takes it below
    // zero.
    struct Case {
        float dt;
        int frames;
        std::vector<int> changes;
    };
    // 0.1 s frames: 0.15 -> 0.05 -> below 0 (change, back to a full 0.15) -> ...; carrying the
    // remainder over would change on frames 2, 3, 5, 6, 8 instead.
    const Case cases[] = {
        {0.2f, 6, {1, 2, 3, 4, 5, 6}},  // slower than the interval: every frame, never more
        {0.1f, 8, {2, 4, 6, 8}},
        {0.04f, 8, {4, 8}},
        {0.02f, 16, {8, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        TypeParam s(this->tree);
        s.sparkle->SetEnableFlg(true);
        // Has to follow SetEnableFlg, which paints the target opaque white. An alpha of 0.6 then
        // lets ChangeFrames see that sparkling leaves the transparency alone.
        s.target->SetOpacity(0.6f);
        EXPECT_EQ(this->ChangeFrames(s, c.dt, c.frames), c.changes);
        // All cases share one tree, so the old scene is removed first. The step of 0 flushes it
        // without letting any time pass.
        s.sparkle->GetNode()->Destroy();
        this->Frame(0);
    }
}

TYPED_TEST(SparkleTest, SwitchingOffKeepsOrWhitensTheColour) {
    TypeParam s(this->tree);
    // Off from the scene: nothing happens.
    this->Frame(0.2f);
    // 0.2 s is longer than the interval of 0.15 s, so a sparkle that was on would have changed the
    // colour by now.
    EXPECT_EQ(s.target->GetColor(), Color::White());

    s.target->SetColor(Color{0.1f, 0.1f, 0.1f, 0.3f});
    s.sparkle->SetEnableFlg(true);
    EXPECT_EQ(s.target->GetColor(), Color::White());  // opaque white, whatever it was
    // Switching on fills the counter, so the first random colour comes a full interval later.
    EXPECT_FLOAT_EQ(s.sparkle->mKiraKiraCount, 0.15f);
    this->Frame(0.2f);
    const Color sparkled = s.target->GetColor();
    // If the random colour were white, the checks below could not tell keeping it from whitening
    // it.
    ASSERT_NE(sparkled, Color::White());

    // Turned off without the setter: the last random colour stays.
    s.sparkle->ENABLE_FLG = false;
    this->Frame(0.2f);
    this->Frame(0.2f);
    EXPECT_EQ(s.target->GetColor(), sparkled);
    // Through the setter: white again.
    s.sparkle->SetEnableFlg(false);
    EXPECT_EQ(s.target->GetColor(), Color::White());
    this->Frame(0.2f);
    EXPECT_EQ(s.target->GetColor(), Color::White());
}

TYPED_TEST(SparkleTest, SameSeedSameColours) {
    auto run = [this] {
        // Restarts the random sequence at the seed from SetUp; the second run would otherwise
        // carry on where the first one stopped.
        RandomManager::ResetInstance();
        TypeParam s(this->tree);
        s.sparkle->SetEnableFlg(true);
        std::vector<float> reds;
        for (int i = 0; i < 4; ++i) {
            this->Frame(0.2f);
            reds.push_back(s.target->GetColor().r);
        }
        // A sparkle left in the tree would go on drawing random numbers during the next run and
        // shift its sequence.
        s.sparkle->GetNode()->Destroy();
        this->Frame(0);
        return reds;
    };
    const std::vector<float> first = run();
    EXPECT_EQ(run(), first);
    // Rules out a constant colour, which would make the two runs equal whatever the seed.
    EXPECT_NE(first[0], first[1]);
}

// ---- language switches and the banner ----

namespace {

// For components that read Global or the clock. Both are shared by the whole program, so they are
// set up before and put back after each test.
class GlobalSceneTest : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        // The path comes before the reset, so that the next Global instance already finds the
        // temporary directory.
        engine::SetPersistentDataPath(mDir.Path());
        Global::ResetInstance();
    }
    void TearDown() override {
        Global::ResetInstance();
        engine::SetPersistentDataPath("");
        // The banner test fixes the clock and moves it by hand; later tests must find neither.
        engine::Time::SetFixedStep(false);
        engine::Time::SetFrame(0, 0, 0);
        TextFixture::TearDown();
    }

    // Destroyed with the fixture, after TearDown has cleared the path that points to it.
    TempDir mDir;
};

} // namespace

TEST_F(GlobalSceneTest, LanguageSwitchesFollowTheFlagWhenTheirNodeStarts) {
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Japanese");
        // The flag is read when the nodes start, so it has to be set before the first Frame.
        Global::Instance().mEnglishFlg = english;
        Node* root = NN(tree.CreateNode("Board"));
        Label* title = NN(root->CreateChild("Title")->AddComponent<Label>("ランキング"));
        title->GetNode()->AddComponent<InitEngText>("RANKING");
        // No label on the node: nothing to change, and no fault.
        root->CreateChild("Bare")->AddComponent<InitEngText>("x");
        Node* eng = NN(root->CreateChild("Eng"));
        Node* jpn = NN(root->CreateChild("Jpn"));
        root->AddComponent<SwitchEngObject>(eng, jpn);
        // Both objects are left unset here, which must be no fault when the node starts.
        root->CreateChild("Unset")->AddComponent<SwitchEngObject>();

        EXPECT_EQ(title->GetText(), "ランキング");  // nothing happens before the first frame
        Frame(0.1f);
        EXPECT_EQ(title->GetText(), english ? "RANKING" : "ランキング");
        EXPECT_EQ(eng->IsActiveSelf(), english);
        EXPECT_EQ(jpn->IsActiveSelf(), !english);

        // Once only: a later change of the flag does not reach a started node.
        Global::Instance().mEnglishFlg = !english;
        Frame(0.1f);
        EXPECT_EQ(title->GetText(), english ? "RANKING" : "ランキング");
        EXPECT_EQ(eng->IsActiveSelf(), english);
        // Removes the whole board, so the pass for the other language starts with new nodes that
        // have not started yet.
        root->Destroy();
        Frame(0);
    }
}

TEST_F(GlobalSceneTest, BannerHidesWithoutTheDebugFlag) {
    Global::Instance().mDebugFlg = false;
    Node* n = NN(tree.CreateNode("Banner"));
    n->AddComponent<DebugBanner>(NN(n->AddComponent<Label>("")));
    // The banner checks the flag once it runs, not when it is added, so a frame is needed before
    // its node goes off.
    Frame(0.1f);
    EXPECT_FALSE(n->IsActiveSelf());
}

TEST_F(GlobalSceneTest, BannerMeasuresOverHalfASecondOfRealTime) {
    Global::Instance().mDebugFlg = true;
    engine::Time::SetFixedStep(true);  // real time follows the fixed clock
    Node* n = NN(tree.CreateNode("Banner"));
    Label* text = NN(n->AddComponent<Label>(""));
    DebugBanner* banner = NN(n->AddComponent<DebugBanner>(text));

    // Eighth-second frames; the first measurement comes on the first frame at or after 0.5 s and
    // divides everything counted so far by the whole time since start-up.
    std::vector<std::string> shown;
    for (int frame = 1; frame <= 9; ++frame) {
        const double now = frame * 0.125;
        // The clock is moved before the frame because the banner reads the time while it updates.
        // 0.125 is exact in binary, so the sums hit 0.5 and 1.0 without rounding and the measuring
        // frame is certain.
        engine::Time::SetFrame(0.125f, now, static_cast<std::uint64_t>(frame));
        Frame(0.125f);
        shown.push_back(text->GetText());
    }
    EXPECT_TRUE(n->IsActiveSelf());
    // Frames 1 to 4 give 4 / 0.5 = 8, and frames 5 to 8 give 4 / (1.0 - 0.5) = 8 again. Until the
    // first measurement the text stays at 0.
    const std::vector<std::string> expected{"FPS:0", "FPS:0", "FPS:0", "FPS:8", "FPS:8",
                                            "FPS:8", "FPS:8", "FPS:8", "FPS:8"};
    EXPECT_EQ(shown, expected);
    // Frame 9 is the only one counted since the measurement at 1.0 s, which set the count back.
    EXPECT_EQ(banner->mFrameCount, 1);
    EXPECT_FLOAT_EQ(banner->mPrevTime, 1.0f);

    // A slow frame: the two frames since the last measurement over half a second.
    engine::Time::SetFrame(0.5f, 1.5, 10);
    Frame(0.5f);
    EXPECT_EQ(text->GetText(), "FPS:4");
}

// The text is the shortest decimal that reads back as the same float: no trailing zeros for 60,
// and for 100 / 3 the digits of the nearest float, which end in 2.
TEST(DebugBannerText, RateInShortestFloatForm) {
    EXPECT_EQ(DebugBanner::FormatFps(0.0f), "FPS:0");
    EXPECT_EQ(DebugBanner::FormatFps(60.0f), "FPS:60");
    EXPECT_EQ(DebugBanner::FormatFps(59.5f), "FPS:59.5");
    EXPECT_EQ(DebugBanner::FormatFps(100.0f / 3.0f), "FPS:33.333332");
}
