/*
 * Builds and animates one floor of the tower: its monsters, coin, guard and magma rows, labels and
 * ghost flash. InitFloor resets a Floor object for a new floor number, so one object can be
 * reused, and its monsters come step by step from LotteryMonsterId, which asks EncountMaster.
 * Later calls change single parts; those that fade only set a countdown, and Update turns the time
 * left into an opacity. Most scene references may be null, in which case that part is skipped.
 */
#include "world/Floor.h"

#include <algorithm>
#include <string>

#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "text/BitmapFont.h"
#include "world/EncountMaster.h"
#include "world/GameConst.h"
#include "world/RandomManager.h"
#include "world/UnitMonster.h"

namespace {

void Show(engine::Image* image, bool flg) {
    if (image != nullptr) image->GetNode()->SetActive(flg);
}

void Show(BitmapFont* font, bool flg) {
    if (font != nullptr) font->GetNode()->SetActive(flg);
}

void SetOpacity(engine::Image* image, float a) {
    if (image != nullptr) image->SetOpacity(a);
}

// A row n steps wide from the floor's starting end (the groups are mirrored on leftward floors).
void SizeRow(engine::Image* image, int n) {
    if (image == nullptr) return;
    const float fn = static_cast<float>(n);
    // The width grows by 12 a step while the position moves by half of that, so with a centred
    // image the starting edge stays at -54.5. One step is 13 wide at X -48, where step 0 stands;
    // nine steps are 109 wide at X 0.
    image->SetSize(GameConst::BLOCK_SIZE * fn + 1.0f, image->GetSize().y);
    image->GetNode()->SetLocalPositionX(GameConst::BLOCK_SIZE / 2.0f * fn - 54.0f);
}

// Eleven blanks: the row before the hero has passed any step, without rebuilding its glyphs.
const std::string EMPTY_STEP_ROW(11, ' ');

} // namespace

void Floor::InitFloor(int floorNum) {
    mFloorNum = floorNum;
    // Floor 0 counts as even and so runs leftward, matching CalcStepX.
    mLeftFlg = floorNum % 2 == 0;

    const float side = mLeftFlg ? -1.0f : 1.0f;
    if (IMG_WALL != nullptr) IMG_WALL->GetNode()->SetLocalPositionX(6.0f * side);
    if (IMG_STEP != nullptr) IMG_STEP->GetNode()->SetLocalPositionX(48.0f * side);
    if (MAGMA_GROUP != nullptr) MAGMA_GROUP->SetLocalScale(side, MAGMA_GROUP->GetLocalScale().y);
    if (GUARD_GROUP != nullptr) GUARD_GROUP->SetLocalScale(side, GUARD_GROUP->GetLocalScale().y);

    // Made once, on the first build; afterwards only refilled.
    while (!LIST_MONSTER.empty() && LIST_MONSTER.size() < STEP_NUM) {
        // The first monster is the template, so that entry must not be null when the list is
        // short. An empty list skips the loop and the floor simply has no step monsters.
        engine::Node* first = LIST_MONSTER.front()->GetNode();
        engine::Node* copy = first->Clone(first->GetParent());
        copy->SetLocalScale(1.0f, 1.0f);
        copy->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        LIST_MONSTER.push_back(copy->GetComponent<UnitMonster>());
    }

    // Holds the monster of the step before, which the placement rule in LotteryMonsterId checks;
    // the steps therefore have to be filled in rising order.
    MonsterId::ID prev = MonsterId::ZERO;
    const int count = std::min<int>(static_cast<int>(LIST_MONSTER.size()), STEP_NUM);
    for (int k = 0; k < count; ++k) {
        UnitMonster* monster = LIST_MONSTER[static_cast<size_t>(k)];
        if (monster == nullptr) continue;
        MonsterId::ID id = MonsterId::ZERO;
        if (floorNum < 1) {
            id = MonsterId::ZERO;
        } else if (floorNum == 1 && k == 1) {
            // The first step forward of a run is always free.
            id = MonsterId::ZERO;
        } else {
            id = LotteryMonsterId(floorNum, k, prev);
        }
        monster->InitMonster(id);
        prev = id;
        // Monsters face the hero coming along the floor.
        monster->SetLeftFlg(!mLeftFlg);
        monster->SetPos(floorNum, k, 0.0f);
    }

    if (COIN_MONSTER != nullptr) {
        if (floorNum >= 1) {
            COIN_MONSTER->InitMonster(MonsterId::COIN);
            COIN_MONSTER->SetPos(floorNum, 8, GameConst::BLOCK_SIZE);
        } else {
            COIN_MONSTER->InitMonster(MonsterId::ZERO);
        }
    }

    // Only floor 0 carries a guard, as long as the saved guard number says. Other floors pass 0,
    // which hides a guard left from an earlier use of this object.
    SetGuardVolume(floorNum == 0 ? Global::Instance().GetSystemSD().mMagmaGuardNum : 0);

    // Twice: both magma sets at the same level, no fade.
    const int magma = floorNum < 0 ? 10 : 0;
    SetMagmaVolume(magma, 0.0f);
    SetMagmaVolume(magma, 0.0f);

    Show(BF_FLOOR_NUM_LEFT, false);
    Show(BF_FLOOR_NUM_RIGHT, false);
    // The first floors spell the title over the starting floor.
    BitmapFont* label = nullptr;
    const char* text = nullptr;
    float opacity = 1.0f;
    if (floorNum == 1) {
        label = BF_FLOOR_NUM_LEFT;
        text = "1F";
        opacity = FLOOR_LABEL_OPACITY;
    } else if (floorNum == 2) {
        label = BF_FLOOR_NUM_RIGHT;
        text = "DUZADU";
    } else if (floorNum == 3) {
        label = BF_FLOOR_NUM_LEFT;
        text = "  CINDER";
    }
    if (label != nullptr) {
        label->UpdateString(text);
        label->SetOpacity(opacity);
        Show(label, true);
    }
    // Ends a label fade still running from the previous floor; otherwise Update would overwrite
    // the opacity just set.
    mFloorLabelPrintCount = 0.0f;

    // Below every real step, so that SetStepVolume accepts step 0 as the first change.
    mCacheHeroStepNum = -1;
    if (BF_STEP_NUM != nullptr) {
        BF_STEP_NUM->UpdateString(EMPTY_STEP_ROW);
        BF_STEP_NUM->SetOpacity(FLOOR_LABEL_OPACITY);
    }
    if (BF_STEP_NUM_9 != nullptr) {
        BF_STEP_NUM_9->UpdateString("9");
        BF_STEP_NUM_9->SetOpacity(FLOOR_LABEL_OPACITY);
        Show(BF_STEP_NUM_9, false);
        BF_STEP_NUM_9->GetNode()->SetLocalPositionX(48.0f * side);
    }
}

void Floor::UpdateFloor(float actionRatio) {
    for (UnitMonster* monster : LIST_MONSTER) {
        if (monster != nullptr) monster->SubUpdateObj(actionRatio);
    }
    if (COIN_MONSTER != nullptr) COIN_MONSTER->SubUpdateObj(actionRatio);
}

void Floor::UpdateMonstersActionTurn() {
    for (UnitMonster* monster : LIST_MONSTER) {
        if (monster != nullptr) monster->UpdateActionTurn();
    }
    if (COIN_MONSTER != nullptr) COIN_MONSTER->UpdateActionTurn();
}

UnitMonster* Floor::GetTargetMonster(int stepNum) const {
    // Callers have to expect null both for a step outside the list and for an unset entry.
    if (stepNum < 0 || stepNum >= static_cast<int>(LIST_MONSTER.size())) return nullptr;
    return LIST_MONSTER[static_cast<size_t>(stepNum)];
}

void Floor::AttackToTargetMonster(int stepNum) {
    if (UnitMonster* monster = GetTargetMonster(stepNum)) monster->AddDamage(1);
}

int Floor::ChangeMonster2Coin() {
    // Counted even without a coin object: three monsters that can change make 4 coins. A second
    // call on the same floor would count this one again.
    int coins = 1;  // the floor's own coin
    for (UnitMonster* monster : LIST_MONSTER) {
        if (monster == nullptr || !MonsterId::IsAbleChangeCoin(monster->GetMonsterId())) continue;
        monster->InitMonster(MonsterId::COIN_EFFECT);
        coins += 1;
    }
    if (COIN_MONSTER != nullptr) COIN_MONSTER->InitMonster(MonsterId::COIN_EFFECT);
    return coins;
}

void Floor::SetFloorVisible(bool flg) {
    if (!flg) {
        Show(BF_FLOOR_NUM_LEFT, false);
        Show(BF_FLOOR_NUM_RIGHT, false);
        return;
    }
    BitmapFont* start = mLeftFlg ? BF_FLOOR_NUM_RIGHT : BF_FLOOR_NUM_LEFT;
    BitmapFont* other = mLeftFlg ? BF_FLOOR_NUM_LEFT : BF_FLOOR_NUM_RIGHT;
    if (start != nullptr) {
        start->UpdateString(std::to_string(mFloorNum) + "F");
        // Starts invisible; the countdown set below lets Update bring the label in.
        start->SetOpacity(0.0f);
        Show(start, true);
    }
    Show(other, false);
    mFloorLabelPrintCount = FLOOR_LABEL_PRINT_TIME;
}

std::string Floor::CalcStepNumText(int stepNum, bool leftFlg) {
    // The row is always 11 characters, with blanks for steps not reached, so digits keep their
    // place as it grows. Step 3 gives a blank, 0123 and six blanks on a rightward floor, and six
    // blanks, 3210 and a blank on a leftward one.
    std::string row;
    row.reserve(11);
    auto digit = [stepNum](int d) { return d <= stepNum ? static_cast<char>('0' + d) : ' '; };
    if (leftFlg) {
        for (int d = 9; d >= 0; --d) row.push_back(digit(d));
        row.push_back(' ');
    } else {
        row.push_back(' ');
        for (int d = 0; d <= 9; ++d) row.push_back(digit(d));
    }
    return row;
}

void Floor::SetStepVolume(int stepNum) {
    // The row only grows.
    if (stepNum <= mCacheHeroStepNum) return;
    // The uncapped step is remembered, so going from 9 to 10 still counts as growth and reaches
    // the branch below.
    mCacheHeroStepNum = stepNum;
    int shown = stepNum;
    // From step 10 on the row stops at 8 and the separate glyph shows the 9. At step 9 itself the
    // row still holds all ten digits.
    if (stepNum >= 10) {
        Show(BF_STEP_NUM_9, true);
        shown = 8;
    } else {
        Show(BF_STEP_NUM_9, false);
    }
    if (BF_STEP_NUM != nullptr) BF_STEP_NUM->UpdateString(CalcStepNumText(shown, mLeftFlg));
}

void Floor::SetGuardVolume(int stepNum) {
    if (GUARD_GROUP == nullptr) return;
    if (stepNum <= 0) {
        GUARD_GROUP->SetActive(false);
        return;
    }
    GUARD_GROUP->SetActive(true);
    Show(IMG_GUARD_BOTTOM, true);
    Show(IMG_GUARD_TOP, stepNum > 9);
    // The bottom image covers at most nine steps; a guard of 10 or more adds the top image instead
    // of growing further.
    SizeRow(IMG_GUARD_BOTTOM, std::min(stepNum, 9));
}

void Floor::SetMagmaVolume(int stepNum, float actionTime) {
    // The two image sets take turns: each call makes the set that was behind the new front and
    // gives it the new level. Calling twice with one level therefore brings both sets to it.
    mMagmaSwitchFlg = !mMagmaSwitchFlg;
    // The previous fade ends at once.
    SetOpacity(mImgFrontMagmaTop, 1.0f);
    SetOpacity(mImgFrontMagmaBottom, 1.0f);

    engine::Node* front = mMagmaSwitchFlg ? MAGMA_IMG_GROUP1 : MAGMA_IMG_GROUP2;
    engine::Node* back = mMagmaSwitchFlg ? MAGMA_IMG_GROUP2 : MAGMA_IMG_GROUP1;
    mImgFrontMagmaTop = mMagmaSwitchFlg ? IMG_MAGMA1_TOP : IMG_MAGMA2_TOP;
    mImgFrontMagmaBottom = mMagmaSwitchFlg ? IMG_MAGMA1_BOTTOM : IMG_MAGMA2_BOTTOM;
    // The old level stays visible behind the new one while it fades in.
    if (front != nullptr && MAGMA_FRONT_GROUP != nullptr) front->SetParent(MAGMA_FRONT_GROUP, false);
    if (back != nullptr && MAGMA_BACK_GROUP != nullptr) back->SetParent(MAGMA_BACK_GROUP, false);

    Show(mImgFrontMagmaBottom, stepNum > 0);
    Show(mImgFrontMagmaTop, stepNum > 9);
    SizeRow(mImgFrontMagmaBottom, stepNum);

    // With a time given, the new front starts transparent and Update fades it in over the old
    // level; without one it appears at once.
    if (actionTime > 0.0f) {
        SetOpacity(mImgFrontMagmaTop, 0.0f);
        SetOpacity(mImgFrontMagmaBottom, 0.0f);
        mMagmaActionCount = actionTime;
        mMagmaActionTime = actionTime;
    } else {
        SetOpacity(mImgFrontMagmaTop, 1.0f);
        SetOpacity(mImgFrontMagmaBottom, 1.0f);
        mMagmaActionCount = 0.0f;
        // Update divides by this value, so it is kept above zero even when no fade runs.
        mMagmaActionTime = 1.0f;
    }
}

void Floor::StopGhostFlash() { SetOpacity(IMG_GHOST, 0.0f); }

void Floor::DoGhostFlash(int stepNum) {
    // Steps 0 and 1 share X -60 and differ only in height, -6 against 6. Each further step adds a
    // block: step 3 is at 2 * 12 - 60 = -36, or at 36 on a leftward floor.
    float x = stepNum <= 0 ? -60.0f : static_cast<float>(stepNum - 1) * GameConst::BLOCK_SIZE - 60.0f;
    const float y = stepNum <= 0 ? -6.0f : 6.0f;
    if (mLeftFlg) x = -x;
    if (IMG_GHOST != nullptr) {
        IMG_GHOST->GetNode()->SetLocalPosition(x, y);
        IMG_GHOST->SetOpacity(1.0f);
    }
    mGhostFlashCount = GHOST_FLASH_TIME;
}

void Floor::SetLabelOpacity(float opacity) {
    if (BF_FLOOR_NUM_LEFT != nullptr) BF_FLOOR_NUM_LEFT->SetOpacity(opacity);
    if (BF_FLOOR_NUM_RIGHT != nullptr) BF_FLOOR_NUM_RIGHT->SetOpacity(opacity);
}

// The three countdowns run independently. Each stops at exactly 0, so its last frame sets the
// exact final opacity and later frames leave the images alone.
void Floor::Update(float deltaTime) {
    if (mMagmaActionCount > 0.0f) {
        mMagmaActionCount = std::max(0.0f, mMagmaActionCount - deltaTime);
        // With 0.05 left of a 0.2 second fade, the opacity is 1 - 0.25 = 0.75.
        const float a = 1.0f - mMagmaActionCount / mMagmaActionTime;
        SetOpacity(mImgFrontMagmaTop, a);
        SetOpacity(mImgFrontMagmaBottom, a);
    }
    if (mFloorLabelPrintCount > 0.0f) {
        mFloorLabelPrintCount = std::max(0.0f, mFloorLabelPrintCount - deltaTime);
        // The factor is below zero while more than half a second is left, so the label rises only
        // in the last half second: 0.25 left gives half of FLOOR_LABEL_OPACITY.
        SetLabelOpacity((1.0f - 2.0f * mFloorLabelPrintCount) * FLOOR_LABEL_OPACITY);
    }
    if (mGhostFlashCount > 0.0f) {
        mGhostFlashCount = std::max(0.0f, mGhostFlashCount - deltaTime);
        SetOpacity(IMG_GHOST, mGhostFlashCount / GHOST_FLASH_TIME);
    }
}

MonsterId::ID Floor::LotteryMonsterId(int floorNum, int stepNum, MonsterId::ID prevMnsId) {
    // The starting step stays free, and neither end of the floor uses a random draw.
    if (stepNum == 0) return MonsterId::ZERO;
    if (stepNum == 9) return MonsterId::NEEDLE_SIDE;  // every floor ends in a side needle
    const ShareData& share = Global::Instance().GetShareData();
    for (int tryNum = 0; tryNum < GameConst::LOTTERY_MONSTER_RETRY_NUM; ++tryNum) {
        MonsterId::ID id = EncountMaster::LotteryMonster(floorNum);
        // The favourite is filled in before the hate check, so a monster that is both can still be
        // swapped for a plant.
        if (id == MonsterId::ZERO) id = share.mFavariteMonsterId;
        if (id == share.mHateMonsterId &&
            RandomManager::Instance().GetFloatRand(0.0f, 1.0f) < GameConst::HATE_MONSTER_CHANGE_RATIO) {
            id = MonsterId::PLANT;
        }
        // A refused monster costs one try, and the next try repeats the table draw and the hate
        // roll. EncountMaster keeps its row for the floor meanwhile, so only the slot or option
        // roll changes.
        if (MonsterId::IsAblePutNear(id, prevMnsId) && MonsterId::IsAblePutPosition(id, stepNum)) return id;
    }
    // Bounds the search when no draw fits; the plant is returned here without the placement
    // checks.
    return MonsterId::PLANT;
}

void Floor::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(IMG_WALL);
    map.Ref(IMG_STEP);
    map.Ref(GUARD_GROUP);
    map.Ref(IMG_GUARD_BOTTOM);
    map.Ref(IMG_GUARD_TOP);
    map.Ref(MAGMA_GROUP);
    map.Ref(MAGMA_BACK_GROUP);
    map.Ref(MAGMA_FRONT_GROUP);
    map.Ref(MAGMA_IMG_GROUP1);
    map.Ref(IMG_MAGMA1_BOTTOM);
    map.Ref(IMG_MAGMA1_TOP);
    map.Ref(MAGMA_IMG_GROUP2);
    map.Ref(IMG_MAGMA2_BOTTOM);
    map.Ref(IMG_MAGMA2_TOP);
    map.Ref(BF_FLOOR_NUM_LEFT);
    map.Ref(BF_FLOOR_NUM_RIGHT);
    map.Ref(BF_STEP_NUM);
    map.Ref(BF_STEP_NUM_9);
    map.Refs(LIST_MONSTER);
    map.Ref(COIN_MONSTER);
    map.Ref(IMG_GHOST);
    // These two point at images of the sets above, so they must be remapped along with them, or a
    // running fade would act on images other than this floor's.
    map.Ref(mImgFrontMagmaTop);
    map.Ref(mImgFrontMagmaBottom);
}
