// The hero's poses through his actions, placement on floors and steps, and the stage scroll.
#include <gtest/gtest.h>

#include <cmath>

#include "UnitFixture.h"
#include "engine/render/Image.h"
#include "layout/FloorLayout.h"
#include "text/UnitSpriteMaster.h"
#include "world/StageManager.h"
#include "world/UnitHero.h"

namespace {

using Act = UnitHero::ACTION;

class UnitHeroTest : public UnitFixture {
protected:
    // The base SetUp must run first: it sets the resource folder and creates the root that the
    // hero is built under.
    void SetUp() override {
        UnitFixture::SetUp();
        hero = NN(FloorLayout::BuildHero(root));
    }
    UnitHero* hero = nullptr;
};

TEST_F(UnitHeroTest, StepsArePlacedFromTheFloorsStartingEnd) {
    struct Case {
        int floor;
        int step;
        float x;
    };
    // Steps are 12 units apart. Odd floors run from -48 to the right, even floors from 48 to the
    // left: floor 0, step 8 gives 48 - 96 = -48. Floor -3 counts as odd, although -3 % 2 is -1 in
    // C++.
    const Case cases[] = {{1, 0, -48}, {1, 9, 60}, {1, 4, 0}, {2, 0, 48}, {2, 9, -60}, {0, 8, -48}, {-3, 0, -48}};
    for (const Case& c : cases) {
        hero->SetPos(c.floor, c.step, 5.0f);
        EXPECT_FLOAT_EQ(hero->GetNode()->GetLocalPosition().x, c.x) << c.floor << "/" << c.step;
        EXPECT_FLOAT_EQ(hero->GetNode()->GetLocalPosition().y, 5.0f);
    }
    hero->SetLeftFlg(true);
    EXPECT_TRUE(hero->IsLeft());
    EXPECT_FLOAT_EQ(hero->BODY_GROUP->GetLocalScale().x, -1.0f);
    hero->SetLeftFlg(false);
    EXPECT_FLOAT_EQ(hero->BODY_GROUP->GetLocalScale().x, 1.0f);
}

// The action ratio runs from 1 down to 0. The start pose is checked right after SetAction, before
// any update, so SetAction itself must put the hero into it.
TEST_F(UnitHeroTest, PosesAtTheStartMiddleAndEndOfAnAction) {
    struct Pose {
        float x, y, sx, sy, rot;
    };
    struct Case {
        Act act;
        Pose start;  // ratio 1
        Pose half;   // ratio 0.5
        Pose end;    // ratio 0
    };
    // A moved hero already belongs to his new step, so his picture starts where he came from and
    // catches up: -12 is one step behind, -24 one floor below. The bounce at half time keeps its
    // squash balanced, as 1.0588 and 0.9412 add up to 2.
    const Case cases[] = {
        {Act::HOP, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}},
        {Act::STEP_FRONT, {-12, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}},
        {Act::STEP_BACK, {12, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}},
        {Act::GO_NEXT_FLOOR, {0, -24, -1, 1, 0}, {0, -12, -1, 1, 0}, {0, 0, 1, 1, 0}},
        {Act::DEATH_FRONT, {0, 0, 1, 1, 0}, {2, 0, 1, 1, 90}, {2, 0, 1, 1, 90}},
        {Act::DEATH_BACK, {0, 0, 1, 1, 0}, {-2, 0, -1, 1, -90}, {-2, 0, -1, 1, -90}},
        {Act::DEATH_HOP, {0, 0, 1, 1, 0}, {-10, 0, 1, 1, 90}, {-10, 0, 1, 1, 90}},
        {Act::DEATH_ATTACK, {0, 0, 1, 1, 0}, {-8.56f, 0.618034f, 1, 1, 72}, {-10, 0, 1, 1, 90}},
        {Act::ATTACK_THROUGH, {-12, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}},
        {Act::ATTACK_REFLECT, {0, 0, 1, 1, 0}, {0, 0, 1.0587785f, 0.9412215f, 0}, {0, 0, 1, 1, 0}},
    };
    // Position, squash and rotation sit on three different nodes. Facing left is on a fourth,
    // BODY_GROUP, so the -1 scales in the table are turns within an action.
    auto check = [this](const Pose& p, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_NEAR(hero->MOVE_GROUP->GetLocalPosition().x, p.x, 1e-3f);
        EXPECT_NEAR(hero->MOVE_GROUP->GetLocalPosition().y, p.y, 1e-3f);
        EXPECT_NEAR(hero->ARMOR_OFFSET->GetLocalScale().x, p.sx, 1e-3f);
        EXPECT_NEAR(hero->ARMOR_OFFSET->GetLocalScale().y, p.sy, 1e-3f);
        EXPECT_NEAR(hero->BODY_ROTATER->GetLocalRotation(), p.rot, 1e-3f);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.act));
        hero->SetAction(c.act);
        EXPECT_EQ(hero->GetAction(), c.act);
        check(c.start, "start");
        hero->SubUpdateObj(0.5f);
        check(c.half, "half");
        hero->SubUpdateObj(0.0f);
        check(c.end, "end");
    }
}

TEST_F(UnitHeroTest, PosesBetweenTheEnds) {
    // A hop peaks at 2 units; a bounce throws the hero back 4 units; the slash dashes through.
    hero->SetAction(Act::HOP);
    // The jump peaks here, the landing squash follows at 0.625, and by 0.5 the hero is at rest, as
    // the table above has it.
    hero->SubUpdateObj(0.875f);
    EXPECT_NEAR(hero->MOVE_GROUP->GetLocalPosition().y, UnitHero::HOP_HEIGHT, 1e-3f);
    hero->SubUpdateObj(0.625f);
    EXPECT_NEAR(hero->ARMOR_OFFSET->GetLocalScale().x, 1.1f, 1e-3f);
    EXPECT_NEAR(hero->ARMOR_OFFSET->GetLocalScale().y, 0.9f, 1e-3f);
    hero->SetAction(Act::ATTACK_REFLECT);
    hero->SubUpdateObj(0.9f);
    EXPECT_NEAR(hero->MOVE_GROUP->GetLocalPosition().x, 4.0f, 1e-3f);
    hero->SetAction(Act::ATTACK_THROUGH);
    // The dash is faster than an even slide: from -12 at ratio 1 to 0 at 0.5 an even one would
    // still be at -7.2.
    hero->SubUpdateObj(0.8f);
    EXPECT_NEAR(hero->MOVE_GROUP->GetLocalPosition().x, -4.0f, 1e-3f);
    EXPECT_NEAR(hero->BODY_ROTATER->GetLocalRotation(), -10.0f, 1e-3f);
    // Halfway through the turn onto the new floor the hero is edge-on.
    hero->SetAction(Act::GO_NEXT_FLOOR);
    // The 2 is the hop's height and the -6 is half of the climb left from -12 at ratio 0.5.
    hero->SubUpdateObj(0.375f);
    EXPECT_NEAR(hero->ARMOR_OFFSET->GetLocalScale().x, 0.0f, 1e-3f);
    EXPECT_NEAR(hero->MOVE_GROUP->GetLocalPosition().y, 2.0f - 6.0f, 1e-3f);
}

TEST_F(UnitHeroTest, MagmaTurnsTheHeroRedUntilHeIsGoneAndTheNextActionRestoresHim) {
    hero->SetAction(Act::DEATH_MAGMA);
    // Green and blue drain during the first half, so 0.75 leaves 0.5 of each; the second half
    // fades the red hero out.
    hero->SubUpdateObj(0.75f);
    EXPECT_NEAR(hero->IMG_ARMOR->GetColor().g, 0.5f, 1e-4f);
    EXPECT_NEAR(hero->IMG_WEAPON->GetColor().b, 0.5f, 1e-4f);
    hero->SubUpdateObj(0.25f);
    EXPECT_EQ(hero->IMG_ARMOR->GetColor(), (engine::Color{1, 0, 0, 0.5f}));
    hero->SubUpdateObj(0.0f);
    EXPECT_FLOAT_EQ(hero->IMG_ARMOR->GetOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(hero->IMG_WEAPON->GetOpacity(), 0.0f);
    // SetAction has to restore colour and opacity, or the hero would stay invisible after a magma
    // death.
    hero->SetAction(Act::HOP);
    EXPECT_EQ(hero->IMG_ARMOR->GetColor(), engine::Color::White());
    EXPECT_EQ(hero->IMG_WEAPON->GetColor(), engine::Color::White());
}

TEST_F(UnitHeroTest, SkinsComeFromTheUnitSheets) {
    hero->SetWeaponSkin(3);
    hero->SetArmorSkin(5);
    EXPECT_EQ(hero->IMG_WEAPON->GetSprite(), UnitSpriteMaster::GetWeaponSprite(3));
    EXPECT_EQ(hero->IMG_ARMOR->GetSprite(), UnitSpriteMaster::GetArmorSprite(5));
    // Two empty sprites could compare equal above, so this makes sure that one was really loaded.
    EXPECT_TRUE(static_cast<bool>(hero->IMG_ARMOR->GetSprite()));
    hero->InitObj();
    EXPECT_EQ(hero->GetAction(), Act::ZERO);
}

TEST_F(UnitHeroTest, TheStageHoldsThenSlidesDownOneFloor) {
    FloorLayout::Stage stage = FloorLayout::BuildStage(root);
    StageManager* sm = NN(stage.stageManager);
    sm->DoScroll();
    struct Case {
        float dt;
        float y;
    };
    // The times add up, so the order matters: 24 is held until 0.3 s, 0.45 s is half way down at
    // 12, and from 0.6 s the stage rests at 0.
    const Case cases[] = {{0.0f, 24.0f}, {0.2f, 24.0f}, {0.1f, 24.0f}, {0.15f, 12.0f}, {0.15f, 0.0f}, {0.5f, 0.0f}};
    for (const Case& c : cases) {
        sm->UpdateStageManager(c.dt);
        EXPECT_NEAR(stage.node->GetLocalPosition().y, c.y, 1e-3f);
    }
    sm->DoScroll();
    // 0.4 s is inside the slide, at about 16 units, so the reset is tested on a moving stage.
    sm->UpdateStageManager(0.4f);
    sm->InitStageManager();
    EXPECT_FLOAT_EQ(stage.node->GetLocalPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(sm->mScrollCount, 0.0f);
}

} // namespace
