// The floor ring and one floor: the first ring of a run, recycling as the hero climbs, the monster
// lottery's placement rules, coins, magma, guards, labels, step digits and the ghost marker, on
// floors made by the real floor builder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "UnitFixture.h"
#include "data/Global.h"
#include "engine/render/Image.h"
#include "engine/render/DrawList.h"
#include "engine/render/Resources.h"
#include "layout/FloorLayout.h"
#include "layout/TiledImage.h"
#include "text/BitmapFont.h"
#include "world/BaseObj.h"
#include "world/EncountMaster.h"
#include "world/Floor.h"
#include "world/FloorManager.h"
#include "world/UnitMonster.h"

namespace {

using M = MonsterId;

// Gives each test a freshly built stage and its floor manager. BuildStage already fills
// LIST_FLOOR, so a test can take LIST_FLOOR[0] and call InitFloor on it without setting up the
// ring; tests about the ring call InitFloorManager first.
class FloorTest : public UnitFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because BuildStage hangs the stage under the inherited
        // root.
        UnitFixture::SetUp();
        stage = FloorLayout::BuildStage(root);
        fm = NN(stage.floorManager);
    }
    void TearDown() override {
        // The lottery's row cache lives for the process; leave it as a fresh process has it.
        EncountMaster::msCacheFloor = -999;
        UnitFixture::TearDown();
    }

    // Keeps the order of the list, so comparing the result checks the order of the ring as well as
    // which floors it holds.
    static std::vector<int> Numbers(const std::vector<Floor*>& floors) {
        std::vector<int> out;
        for (const Floor* f : floors) out.push_back(NN(f)->GetFloorNum());
        return out;
    }
    // The index in the result is the step number: 0 is the starting end of the floor and 9 the far
    // end.
    static std::vector<M::ID> Ids(const Floor* floor) {
        std::vector<M::ID> out;
        for (const UnitMonster* m : floor->LIST_MONSTER) out.push_back(NN(m)->GetMonsterId());
        return out;
    }
    // Asks for activity in the whole hierarchy, so a picture under a switched-off group counts as
    // hidden. Opacity plays no part: a fully transparent picture still counts as shown.
    static bool Shown(const engine::Image* image) { return NN(image)->GetNode()->IsActiveInHierarchy(); }
    static bool Shown(const BitmapFont* font) { return NN(font)->GetNode()->IsActiveInHierarchy(); }
    // The text a bitmap-font row shows, read back from its glyph pictures (blank for a space).
    static std::string RowText(const BitmapFont* font, const std::string& expected) {
        std::string out;
        const std::u32string units = BitmapFont::SplitCodeUnits(expected);
        // A row of another length comes back as its glyph count, which makes the failure readable
        // and keeps the loop below inside mImageList.
        if (units.size() != font->mImageList.size()) return "<" + std::to_string(font->mImageList.size()) + " glyphs>";
        for (size_t i = 0; i < units.size(); ++i) {
            // A glyph can only be confirmed, not recognised: where the sprite differs from the
            // expected one, '#' is put out. A row showing 3F read against "2F" gives "#F". Callers
            // therefore pass the same text here and to the comparison, and the cast to char limits
            // that text to ASCII.
            const bool same = font->mImageList[i]->GetSprite() == BitmapFont::GetSprite(font->FONT_TYPE, units[i]);
            out.push_back(same ? static_cast<char>(units[i]) : '#');
        }
        return out;
    }
    // Builds floor n with every step's lottery drawing only the favourite monster.
    void InitWithFavouriteOnly(Floor* floor, int n, M::ID favourite, M::ID hate = M::ZERO) {
        ShareData& share = Global::Instance().GetShareData();
        share.mFavariteMonsterId = favourite;
        share.mHateMonsterId = hate;
        // The cached row must carry the number n before InitFloor runs, so that the lottery takes
        // this emptied row as the one for floor n. With another number there, the ordinary
        // monsters of the floor could be drawn as well.
        EncountMaster::msCacheFloor = n;
        EncountMaster::msCacheOptionIdx = 0;
        for (M::ID& slot : EncountMaster::msCacheMonsterArray) slot = M::ZERO;
        floor->InitFloor(n);
    }

    FloorLayout::Stage stage;
    FloorManager* fm = nullptr;
};

TEST_F(FloorTest, TheFirstRingHoldsFloorsMinusFourToSix) {
    // Set before the ring is built, because floor 0 takes its guards during InitFloorManager. The
    // width checked at the end of the test depends on this 3.
    Global::Instance().GetSystemSD().mMagmaGuardNum = 3;
    fm->InitFloorManager(1);
    ASSERT_EQ(fm->LIST_FLOOR.size(), 11u);
    // The ring spans five floors either side of the base, so base 1 gives -4 to 6, listed from the
    // bottom up.
    EXPECT_EQ(Numbers(fm->mFloorList), (std::vector<int>{-4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(fm->GetBaseFloor()->GetFloorNum(), 1);
    for (size_t k = 0; k < fm->mFloorList.size(); ++k) {
        Floor* floor = fm->mFloorList[k];
        const int n = floor->GetFloorNum();
        SCOPED_TRACE("floor " + std::to_string(n));
        // The base floor sits at index 5 and height 0, with 24 units between floors: floor -4 at
        // index 0 lies at -120 and floor 6 at index 10 at 120.
        EXPECT_FLOAT_EQ(floor->GetNode()->GetLocalPosition().y, (static_cast<float>(k) - 5.0f) * 24.0f);
        EXPECT_EQ(floor->IsLeftDirFloor(), n % 2 == 0);
        // Asserted rather than expected, since the lines below index steps up to 9.
        ASSERT_EQ(floor->LIST_MONSTER.size(), 10u);
        for (int s = 0; s < 10; ++s) {
            EXPECT_FLOAT_EQ(floor->LIST_MONSTER[static_cast<size_t>(s)]->GetNode()->GetLocalPosition().x,
                            BaseObj::CalcStepX(n, s));
        }
        // Floor 0 and the floors under it hold neither monsters nor a coin; the lottery starts at
        // floor 1.
        if (n <= 0) {
            EXPECT_EQ(Ids(floor), std::vector<M::ID>(10, M::ZERO));
            EXPECT_EQ(floor->COIN_MONSTER->GetMonsterId(), M::ZERO);
        } else {
            // Both ends of a numbered floor are fixed: the wall needle on step 9 and nothing on
            // step 0. Only the steps between them are drawn.
            EXPECT_EQ(floor->LIST_MONSTER[9]->GetMonsterId(), M::NEEDLE_SIDE);
            EXPECT_EQ(floor->LIST_MONSTER[0]->GetMonsterId(), M::ZERO);
            EXPECT_EQ(floor->COIN_MONSTER->GetMonsterId(), M::COIN);
            EXPECT_FLOAT_EQ(floor->COIN_MONSTER->GetNode()->GetLocalPosition().y, 12.0f);
        }
        // Floors below the first are full of magma; floor 0 carries the guards.
        EXPECT_EQ(Shown(floor->mImgFrontMagmaBottom), n < 0);
        EXPECT_EQ(Shown(floor->mImgFrontMagmaTop), n < 0);
        EXPECT_EQ(floor->GUARD_GROUP->IsActiveSelf(), n == 0);
    }
    Floor* first = fm->GetFloor(1);
    EXPECT_EQ(first->LIST_MONSTER[1]->GetMonsterId(), M::ZERO) << "the first step forward is free";
    Floor* zero = fm->GetFloor(0);
    // Three guards of 12 units plus one closing column: 3 * 12 + 1 = 37.
    EXPECT_FLOAT_EQ(zero->IMG_GUARD_BOTTOM->GetSize().x, 37.0f);
    EXPECT_FALSE(Shown(zero->IMG_GUARD_TOP));
    // Floor 7 is one above the top of the ring, and a floor outside the ring is reported as null.
    EXPECT_EQ(fm->GetFloor(7), nullptr);
}

TEST_F(FloorTest, ClimbingRebuildsOnlyTheFloorThatFallsOutAtTheBottom) {
    fm->InitFloorManager(1);
    // The object is remembered by pointer, because its floor number changes when it is reused at
    // the top.
    Floor* lowest = fm->GetFloor(-4);
    // Keyed by floor object and not by number, so that each kept floor can be matched with its own
    // earlier state after the move.
    std::map<const Floor*, std::vector<M::ID>> before;
    std::map<const Floor*, std::vector<int>> turns;
    for (Floor* f : fm->LIST_FLOOR) {
        before[f] = Ids(f);
        for (UnitMonster* m : f->LIST_MONSTER) turns[f].push_back(m->GetActionTurn());
    }
    const size_t nodes = stage.floorsNode->GetChildCount();

    // One step up moves the window from -4..6 to -3..7. The object that was floor -4 becomes floor
    // 7 and goes to the end of mFloorList, while the other ten move down so that the new base lies
    // at height 0.
    fm->RefleshFloorManager(2);
    EXPECT_EQ(Numbers(fm->mFloorList), (std::vector<int>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(lowest->GetFloorNum(), 7);
    EXPECT_EQ(fm->mFloorList.back(), lowest);
    EXPECT_EQ(fm->GetBaseFloor()->GetFloorNum(), 2);
    EXPECT_FLOAT_EQ(fm->GetBaseFloor()->GetNode()->GetLocalPosition().y, 0.0f);
    EXPECT_EQ(lowest->LIST_MONSTER[9]->GetMonsterId(), M::NEEDLE_SIDE) << "a fresh lottery";
    for (Floor* f : fm->LIST_FLOOR) {
        // The recycled floor has drawn new monsters, so its old row is no measure for it.
        if (f == lowest) continue;
        SCOPED_TRACE("floor " + std::to_string(f->GetFloorNum()));
        EXPECT_EQ(Ids(f), before[f]);
        std::vector<int> now;
        for (UnitMonster* m : f->LIST_MONSTER) now.push_back(m->GetActionTurn());
        // Turns are compared along with the ids, so a kept floor fails if its monsters stay the
        // same but their action turns were disturbed.
        EXPECT_EQ(now, turns[f]);
    }

    // A long climb keeps the invariant and never makes a node.
    for (int base = 3; base <= 40; ++base) {
        fm->RefleshFloorManager(base);
        std::vector<int> expected;
        for (int n = base - 5; n <= base + 5; ++n) expected.push_back(n);
        // Asserting stops the climb at the first base with a wrong ring. At base 40 the expected
        // floors are 35 to 45.
        ASSERT_EQ(Numbers(fm->mFloorList), expected);
    }
    Frame(0.016f);
    EXPECT_EQ(stage.floorsNode->GetChildCount(), nodes);
    for (Floor* f : fm->LIST_FLOOR) EXPECT_EQ(f->LIST_MONSTER.size(), 10u);
}

// Draws are random, so the rules are checked over many floors: four settings of 150 floors each,
// with the eight drawn steps of every floor tested against their neighbour and their position.
TEST_F(FloorTest, TheLotteryKeepsThePlacementRulesOnEveryFloor) {
    struct Setting {
        M::ID favourite;
        M::ID hate;
    };
    // Bat, copter and floor needle are favourites that may not follow themselves, and bat and
    // copter are also barred from step 8. Favouring them makes the lottery run into refusals
    // often.
    const Setting settings[] = {{M::PLANT, M::ZERO}, {M::BAT, M::SLIME}, {M::COPTER, M::MUSH}, {M::NEEDLE_UP, M::GHOST}};
    Floor* floor = fm->LIST_FLOOR[0];
    for (const Setting& s : settings) {
        Global::Instance().GetShareData().mFavariteMonsterId = s.favourite;
        Global::Instance().GetShareData().mHateMonsterId = s.hate;
        for (int n = 1; n <= 150; ++n) {
            floor->InitFloor(n);
            const std::vector<M::ID> ids = Ids(floor);
            SCOPED_TRACE("floor " + std::to_string(n));
            ASSERT_EQ(ids[0], M::ZERO);
            ASSERT_EQ(ids[9], M::NEEDLE_SIDE);
            for (int k = 1; k <= 8; ++k) {
                const M::ID id = ids[static_cast<size_t>(k)];
                const M::ID prev = ids[static_cast<size_t>(k - 1)];
                // The order of the arguments matters, since the rule is not symmetric: a copter
                // may not follow a bat, but a bat may follow a copter. Step 1 is compared with the
                // empty step 0.
                ASSERT_TRUE(M::IsAblePutNear(id, prev)) << "step " << k << ": " << id << " after " << prev;
                ASSERT_TRUE(M::IsAblePutPosition(id, k)) << "step " << k << ": " << id;
            }
        }
    }
}

TEST_F(FloorTest, RefusedDrawsEndInAPlant) {
    Floor* floor = fm->LIST_FLOOR[0];
    // A bat may never stand on step 8.
    InitWithFavouriteOnly(floor, 5, M::BAT);
    // Bats may not follow bats, so they alternate with plants along the floor. One still stands on
    // step 7, and the draw for step 8 falls back to a plant.
    EXPECT_EQ(floor->LIST_MONSTER[8]->GetMonsterId(), M::PLANT);
    EXPECT_EQ(floor->LIST_MONSTER[7]->GetMonsterId(), M::BAT);
    // Two mimics may not stand side by side: every second step gives way to a plant.
    InitWithFavouriteOnly(floor, 6, M::MIMIC);
    // Step 1 follows an empty step and takes the mimic; step 2 would put a second one beside it
    // and gets a plant; step 3 follows that plant and takes a mimic again. This runs on to the
    // plant on step 8, and step 9 keeps its needle.
    EXPECT_EQ(Ids(floor), (std::vector<M::ID>{M::ZERO, M::MIMIC, M::PLANT, M::MIMIC, M::PLANT, M::MIMIC, M::PLANT,
                                               M::MIMIC, M::PLANT, M::NEEDLE_SIDE}));
}

TEST_F(FloorTest, TheHatedMonsterTurnsIntoAPlantOneTimeInFive) {
    Floor* floor = fm->LIST_FLOOR[0];
    int plants = 0;
    int slimes = 0;
    for (int n = 1; n <= 400; ++n) {
        // Slime is both favourite and hated. Slimes may stand side by side and on step 8, so no
        // plant comes from a refused placement, and the plants counted measure the hate rule
        // alone.
        InitWithFavouriteOnly(floor, n, M::SLIME, M::SLIME);
        for (int k = 1; k <= 8; ++k) {
            const M::ID id = floor->LIST_MONSTER[static_cast<size_t>(k)]->GetMonsterId();
            plants += id == M::PLANT ? 1 : 0;
            slimes += id == M::SLIME ? 1 : 0;
        }
    }
    // Only plants and slimes enter the share, so a step left empty does not shift it. With about
    // 3200 draws at one in five the standard deviation is near 0.007, which puts the limits of
    // 0.16 and 0.24 more than five deviations from 0.2.
    const double share = static_cast<double>(plants) / static_cast<double>(plants + slimes);
    EXPECT_GT(share, 0.16);
    EXPECT_LT(share, 0.24);
}

TEST_F(FloorTest, ClearingAFloorPaysOneCoinPlusOnePerStandingMonster) {
    Floor* floor = fm->LIST_FLOOR[0];
    floor->InitFloor(3);
    // Wipes the random row, so that the coin count depends only on the monsters placed below.
    for (UnitMonster* m : floor->LIST_MONSTER) m->InitMonster(M::ZERO);
    floor->LIST_MONSTER[2]->InitMonster(M::SLIME);
    floor->LIST_MONSTER[4]->InitMonster(M::PLANT);
    floor->LIST_MONSTER[6]->InitMonster(M::FLAME);
    floor->LIST_MONSTER[7]->InitMonster(M::NEEDLE_UP);
    floor->LIST_MONSTER[9]->InitMonster(M::NEEDLE_SIDE);
    // Slime, plant and flame turn into coins and the floor's own coin adds one: 3 + 1 = 4. The two
    // needles and the empty steps pay nothing.
    EXPECT_EQ(floor->ChangeMonster2Coin(), 4);
    EXPECT_EQ(Ids(floor), (std::vector<M::ID>{M::ZERO, M::ZERO, M::COIN_EFFECT, M::ZERO, M::COIN_EFFECT, M::ZERO,
                                               M::COIN_EFFECT, M::NEEDLE_UP, M::ZERO, M::NEEDLE_SIDE}));
    EXPECT_EQ(floor->COIN_MONSTER->GetMonsterId(), M::COIN_EFFECT);
    // The effects are gone once their action has played.
    floor->UpdateFloor(0.0f);
    EXPECT_EQ(floor->LIST_MONSTER[2]->GetMonsterId(), M::ZERO);
    EXPECT_EQ(floor->COIN_MONSTER->GetMonsterId(), M::ZERO);
    EXPECT_EQ(floor->LIST_MONSTER[7]->GetMonsterId(), M::NEEDLE_UP);
}

TEST_F(FloorTest, StepDigitsOnlyGrowAndShowTheNineOnceTheFloorIsDone) {
    struct Case {
        int step;
        bool left;
        const char* row;
    };
    // A row is 11 characters wide. On a rightward floor digit d stands at index d + 1 behind a
    // leading blank; on a leftward floor it stands at index 9 - d and the blank comes last. Step
    // -1 means no digit yet.
    const Case cases[] = {
        {-1, false, "           "}, {0, false, " 0         "}, {3, false, " 0123      "}, {3, true, "      3210 "},
        {9, false, " 0123456789"},  {9, true, "9876543210 "},  {8, true, " 876543210 "},
    };
    for (const Case& c : cases) EXPECT_EQ(Floor::CalcStepNumText(c.step, c.left), c.row) << c.step << " " << c.left;

    Floor* floor = fm->LIST_FLOOR[0];
    floor->InitFloor(3);
    EXPECT_EQ(RowText(floor->BF_STEP_NUM, "           "), "           ");
    floor->SetStepVolume(3);
    EXPECT_EQ(RowText(floor->BF_STEP_NUM, " 0123      "), " 0123      ");
    floor->SetStepVolume(2);
    EXPECT_EQ(RowText(floor->BF_STEP_NUM, " 0123      "), " 0123      ") << "the row never shrinks";
    EXPECT_FALSE(Shown(floor->BF_STEP_NUM_9));
    // At volume 10 the row itself stops at 8, and the nine appears in its own label, which can
    // then be shown apart from the others.
    floor->SetStepVolume(10);
    EXPECT_EQ(RowText(floor->BF_STEP_NUM, " 012345678 "), " 012345678 ");
    EXPECT_TRUE(Shown(floor->BF_STEP_NUM_9));
    EXPECT_FLOAT_EQ(floor->BF_STEP_NUM_9->GetNode()->GetLocalPosition().x, 48.0f);
    // Floor 4 runs leftward, so the nine moves to the mirrored side. Reinitialising also puts the
    // step cache back to -1; as the row never shrinks, a recycled floor would otherwise keep the
    // digits of its former number.
    floor->InitFloor(4);
    EXPECT_FALSE(Shown(floor->BF_STEP_NUM_9));
    EXPECT_FLOAT_EQ(floor->BF_STEP_NUM_9->GetNode()->GetLocalPosition().x, -48.0f);
    EXPECT_EQ(floor->mCacheHeroStepNum, -1);
}

TEST_F(FloorTest, GuardsAndMagmaCoverStepsFromTheStartingEnd) {
    Floor* floor = fm->LIST_FLOOR[0];
    floor->InitFloor(2);
    EXPECT_FLOAT_EQ(floor->MAGMA_GROUP->GetLocalScale().x, -1.0f) << "mirrored on a leftward floor";
    struct Guard {
        int n;
        bool shown;
        float width;
        float x;
        bool top;
    };
    // The width is 12 * n + 1 and x keeps the left edge at -54.5: three guards give -36 - 18.5,
    // nine give 0 - 54.5. The tenth guard does not widen the bottom row but switches on the top
    // picture. The zeros in the first row are not compared, as the group is hidden.
    const Guard guards[] = {{0, false, 0, 0, false}, {3, true, 37, -36, false}, {9, true, 109, 0, false}, {10, true, 109, 0, true}};
    for (const Guard& g : guards) {
        SCOPED_TRACE("guards " + std::to_string(g.n));
        floor->SetGuardVolume(g.n);
        EXPECT_EQ(floor->GUARD_GROUP->IsActiveSelf(), g.shown);
        if (!g.shown) continue;
        EXPECT_FLOAT_EQ(floor->IMG_GUARD_BOTTOM->GetSize().x, g.width);
        EXPECT_FLOAT_EQ(floor->IMG_GUARD_BOTTOM->GetNode()->GetLocalPosition().x, g.x);
        EXPECT_EQ(Shown(floor->IMG_GUARD_TOP), g.top);
    }

    // A rise fades in in front while the old level stays behind.
    floor->SetMagmaVolume(4, 0.5f);
    // The pointer is saved because the member refers to the other set of pictures after the next
    // change.
    engine::Image* front = floor->mImgFrontMagmaBottom;
    // Four steps give 4 * 12 + 1 = 49, and -30 - 24.5 puts the left edge at the same -54.5 as the
    // guards.
    EXPECT_FLOAT_EQ(front->GetSize().x, 49.0f);
    EXPECT_FLOAT_EQ(front->GetNode()->GetLocalPosition().x, -30.0f);
    EXPECT_EQ(front->GetNode()->GetParent()->GetParent(), floor->MAGMA_FRONT_GROUP);
    EXPECT_FLOAT_EQ(front->GetOpacity(), 0.0f);
    Frame(0.25f);
    EXPECT_NEAR(front->GetOpacity(), 0.5f, 1e-4f);
    // The next change ends that fade at once and swaps the sets.
    floor->SetMagmaVolume(5, 0.5f);
    EXPECT_FLOAT_EQ(front->GetOpacity(), 1.0f);
    EXPECT_EQ(front->GetNode()->GetParent()->GetParent(), floor->MAGMA_BACK_GROUP);
    EXPECT_NE(floor->mImgFrontMagmaBottom, front);
    // Longer than the fade of 0.5 seconds, so this also shows that the opacity stops at 1.
    Frame(0.6f);
    EXPECT_FLOAT_EQ(floor->mImgFrontMagmaBottom->GetOpacity(), 1.0f);

    fm->InitFloorManager(1);
    // Magma reaching step 4 of floor 3 fills the floors below completely, 10 * 12 + 1 = 121 wide
    // with the top shown, covers four steps of floor 3 without a top, and leaves the floors above
    // dry. A duration of 0 applies it at once.
    fm->UpdateMagmaVolume(3, 4, 0.0f);
    for (Floor* f : fm->LIST_FLOOR) {
        const int n = f->GetFloorNum();
        SCOPED_TRACE("floor " + std::to_string(n));
        EXPECT_EQ(Shown(f->mImgFrontMagmaBottom), n <= 3);
        EXPECT_EQ(Shown(f->mImgFrontMagmaTop), n < 3);
        if (n < 3) { EXPECT_FLOAT_EQ(f->mImgFrontMagmaBottom->GetSize().x, 121.0f); }
        if (n == 3) { EXPECT_FLOAT_EQ(f->mImgFrontMagmaBottom->GetSize().x, 49.0f); }
    }
}

TEST_F(FloorTest, TitleLabelsAndTheFloorNumberFadeIn) {
    fm->InitFloorManager(1);
    EXPECT_TRUE(Shown(fm->GetFloor(1)->BF_FLOOR_NUM_LEFT));
    EXPECT_EQ(RowText(fm->GetFloor(1)->BF_FLOOR_NUM_LEFT, "1F"), "1F");
    EXPECT_FLOAT_EQ(fm->GetFloor(1)->BF_FLOOR_NUM_LEFT->mOpacity, 0.9f);
    EXPECT_TRUE(Shown(fm->GetFloor(2)->BF_FLOOR_NUM_RIGHT));
    EXPECT_EQ(RowText(fm->GetFloor(2)->BF_FLOOR_NUM_RIGHT, "DUZADU"), "DUZADU");
    // The leading blanks are glyphs too, so they must be part of the expected text.
    EXPECT_EQ(RowText(fm->GetFloor(3)->BF_FLOOR_NUM_LEFT, "  CINDER"), "  CINDER");
    EXPECT_FALSE(Shown(fm->GetFloor(4)->BF_FLOOR_NUM_LEFT));
    EXPECT_FALSE(Shown(fm->GetFloor(4)->BF_FLOOR_NUM_RIGHT));

    Floor* two = fm->GetFloor(2);
    // The title on floor 2 gives way to the floor number in the same right-hand label, which
    // starts again from transparent.
    two->SetFloorVisible(true);
    EXPECT_EQ(RowText(two->BF_FLOOR_NUM_RIGHT, "2F"), "2F");
    EXPECT_FALSE(Shown(two->BF_FLOOR_NUM_LEFT));
    EXPECT_FLOAT_EQ(two->BF_FLOOR_NUM_RIGHT->mOpacity, 0.0f);
    Frame(0.25f);
    // Half of the way to 0.9, the full opacity of a label. The next frame runs past the end and
    // must stay at 0.9.
    EXPECT_NEAR(two->BF_FLOOR_NUM_RIGHT->mOpacity, 0.45f, 1e-4f);
    Frame(0.5f);
    EXPECT_NEAR(two->BF_FLOOR_NUM_RIGHT->mOpacity, 0.9f, 1e-4f);
    two->SetFloorVisible(false);
    EXPECT_FALSE(Shown(two->BF_FLOOR_NUM_RIGHT));
}

TEST_F(FloorTest, TheGhostMarkerFlashesAtItsStepIndex) {
    struct Case {
        int index;
        float x;
        float y;
    };
    // From index 1 on, x is -60 + 12 * (index - 1): index 2 gives -48, index 6 gives 0 and index
    // 11 gives 60. Index 0 and anything below it share one place at the starting end, 12 units
    // lower.
    const Case cases[] = {{0, -60, -6}, {-3, -60, -6}, {1, -60, 6}, {2, -48, 6}, {6, 0, 6}, {11, 60, 6}};
    Floor* floor = fm->LIST_FLOOR[0];
    for (int n : {3, 4}) {
        floor->InitFloor(n);
        // Even floors run leftward, so only x changes its sign; the height is the same in both
        // directions.
        const float side = n % 2 == 0 ? -1.0f : 1.0f;
        for (const Case& c : cases) {
            SCOPED_TRACE("floor " + std::to_string(n) + " index " + std::to_string(c.index));
            floor->DoGhostFlash(c.index);
            const engine::Vec3 p = floor->IMG_GHOST->GetNode()->GetLocalPosition();
            EXPECT_FLOAT_EQ(p.x, c.x * side);
            EXPECT_FLOAT_EQ(p.y, c.y);
            EXPECT_FLOAT_EQ(floor->IMG_GHOST->GetOpacity(), 1.0f);
        }
    }
    // Half of the opacity is gone after 0.15 seconds; the following 0.2 carry the fade past its
    // end, where it must rest at 0.
    Frame(0.15f);
    EXPECT_NEAR(floor->IMG_GHOST->GetOpacity(), 0.5f, 1e-4f);
    Frame(0.2f);
    EXPECT_FLOAT_EQ(floor->IMG_GHOST->GetOpacity(), 0.0f);

    fm->InitFloorManager(1);
    fm->UpdateGhostPosition(1, 3);
    Floor* one = fm->GetFloor(1);
    EXPECT_FLOAT_EQ(one->IMG_GHOST->GetOpacity(), 1.0f);
    // Lets the marker fade partly first. At full opacity a repeated flash could not be told from
    // no flash.
    Frame(0.1f);
    const float fading = one->IMG_GHOST->GetOpacity();
    fm->UpdateGhostPosition(1, 3);
    EXPECT_FLOAT_EQ(one->IMG_GHOST->GetOpacity(), fading) << "no new flash without a new index";
    fm->UpdateGhostPosition(2, 0);
    EXPECT_FLOAT_EQ(one->IMG_GHOST->GetOpacity(), 0.0f) << "the old floor's marker goes out";
    EXPECT_FLOAT_EQ(fm->GetFloor(2)->IMG_GHOST->GetOpacity(), 1.0f);
    // Floor 50 is outside the ring, so there is no marker to flash, yet the position is still
    // remembered.
    fm->UpdateGhostPosition(50, 4);
    EXPECT_EQ(fm->mCacheGhostFloorNum, 50);
    EXPECT_EQ(fm->mCacheGhostStepNum, 4);
}

} // namespace

namespace {

using TiledImageTest = UnitFixture;

// Checks the draw commands of a row directly: full cells from left to right, then a narrow slice
// for whatever width is left over.
TEST_F(TiledImageTest, RowsRepeatTheCellAndEndOnItsEdgeColumn) {
    struct Case {
        float width;
        std::vector<int> srcWidths;
    };
    const engine::Sprite cell = engine::Resources::LoadSprite("Sprites/Stage/block12x12", 4);
    ASSERT_TRUE(static_cast<bool>(cell));
    // 37 is three cells of 12 plus one column, 12 is exactly one cell with no slice, and 121 is
    // ten cells plus one column.
    const Case cases[] = {{37.0f, {12, 12, 12, 1}}, {12.0f, {12}}, {121.0f, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // A new scene for each case keeps the draw list down to the commands of this one row.
        engine::SceneTree scene;
        engine::Node* node = scene.CreateNode("Row");
        // The offset of 10 must not appear in the positions checked below, which shows that
        // cmd.local is relative to the node.
        node->SetLocalPosition(10.0f, 0.0f);
        auto* row = node->AddComponent<TiledImage>(cell);
        row->SetSize(c.width, 12.0f);
        engine::DrawList list;
        engine::BuildDrawList(scene, list);
        ASSERT_EQ(list.Commands().size(), c.srcWidths.size());
        // The row is centred on its node. For width 37 the tiles start at -18.5, -6.5, 5.5 and
        // 17.5, and the last column ends at 18.5.
        float x = -c.width / 2.0f;
        for (size_t i = 0; i < c.srcWidths.size(); ++i) {
            const engine::DrawCommand& cmd = list.Commands()[i];
            EXPECT_EQ(cmd.src.w, c.srcWidths[i]);
            EXPECT_EQ(cmd.src.x, cell.rect.x) << "every tile starts at the cell's edge column";
            EXPECT_FLOAT_EQ(cmd.local.x, x);
            EXPECT_FLOAT_EQ(cmd.local.w, static_cast<float>(c.srcWidths[i]));
            x += cmd.local.w;
        }
        EXPECT_FLOAT_EQ(x, c.width / 2.0f);
    }
}

} // namespace
