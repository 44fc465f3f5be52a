/*
 * Runs a small turn-based scene on two countdown timers. A button press goes through BtnAction,
 * which picks the hero's move, lets the monsters take their turn and restarts mActionCount;
 * SubUpdate then plays that move over the following frames. Once the hero stands at GOAL_POS, the
 * next press also starts mCurtainCount, whose end loads the main scene. The start button and the
 * back key skip both timers and load it directly.
 */
#include "scene/TutorialSceneManager.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/core/Scenes.h"
#include "engine/render/Image.h"
#include "world/MonsterId.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"

void TutorialSceneManager::SubStart() {
    if (UNIT_HERO != nullptr) UNIT_HERO->InitObj();
    const MonsterId::ID kinds[3] = {MonsterId::BAT, MonsterId::SLIME, MonsterId::FLAME};
    const bool lefts[3] = {false, false, true};
    // The bound of 3 matches the two tables above; a longer list is not read past them, and a
    // shorter one uses only their first entries.
    for (size_t i = 0; i < LIST_UNIT_MONSTER.size() && i < 3; ++i) {
        if (UnitMonster* m = LIST_UNIT_MONSTER[i]) {
            m->InitMonster(kinds[i]);
            m->SetLeftFlg(lefts[i]);
        }
    }
    for (UnitMonster* m : LIST_UNIT_MONSTER) {
        // Ratio 0 is the end of a move, so the monsters begin in their resting pose before any
        // button is pressed.
        if (m != nullptr) m->UpdateObj(0.0f);
    }
    if (IMG_CURTAIN != nullptr) IMG_CURTAIN->SetOpacity(0.0f);
    AudioManager::Instance().PlayBgm(SoundId::BGM_TITLE, true);
}

void TutorialSceneManager::SubUpdate(float deltaTime) {
    if (mActionCount > 0.0f) {
        // Clamping at 0 guarantees one last update with ratio exactly 0. With 0.01 s left and a
        // 0.016 s frame, the units still receive their final pose instead of a negative ratio.
        mActionCount = std::max(0.0f, mActionCount - deltaTime);
        // Runs from 1 down to 0 as the move plays: 0.45 s left of 0.9 gives 0.5.
        const float r = mActionCount / ACTION_TIME;
        if (UNIT_HERO != nullptr) UNIT_HERO->UpdateObj(r);
        for (UnitMonster* m : LIST_UNIT_MONSTER) {
            if (m != nullptr) m->UpdateObj(r);
        }
    }
    if (mCurtainCount > 0.0f) {
        mCurtainCount -= deltaTime;
        if (mCurtainCount <= 0.0f) {
            // Set to exactly 0 so that this block is not entered again next frame and the opacity
            // below comes out as exactly 1.
            mCurtainCount = 0.0f;
            engine::Scenes::Load("MainScene");
        }
        // Works without a division because CURTAIN_TIME is 1: 0.25 s left gives 0.75. Another fade
        // length would need the count divided by it.
        if (IMG_CURTAIN != nullptr) IMG_CURTAIN->SetOpacity(1.0f - mCurtainCount);
    }
}

void TutorialSceneManager::SubBackKeyAction() { BtnGameStart(); }

void TutorialSceneManager::BtnGameStart() {
    AudioManager::Instance().PlayOneShotSe(SoundId::SE_OK);
    engine::Scenes::Load("MainScene");
}

void TutorialSceneManager::BtnAction(int dir) {
    const int p = mHeroPos;
    UnitHero::ACTION act = UnitHero::HOP;
    SoundId::ID se = SoundId::SE_STEP;
    // Tested before the direction, so left and hop also walk right from here. Stepping from 3 to 4
    // does not start the fade; the next press does, and moves him to 5.
    if (p >= GOAL_POS) {
        // Further presses while the fade runs leave its timer alone, so tapping cannot postpone
        // the main scene.
        if (mCurtainCount <= 0.0f) mCurtainCount = CURTAIN_TIME;
        SetHeroPos(p + 1);
        act = UnitHero::STEP_FRONT;
    } else if (dir < 0) {
        if (p > MIN_POS) {
            SetHeroPos(p - 1);
            act = UnitHero::STEP_BACK;
        } else {
            // The edge of the row bites: he stays and the tutorial goes on.
            act = UnitHero::DEATH_BACK;
            se = SoundId::SE_DAMAGE;
        }
    } else if (dir == 0) {
        act = UnitHero::HOP;
    } else {
        SetHeroPos(p + 1);
        act = UnitHero::STEP_FRONT;
    }
    if (UNIT_HERO != nullptr) UNIT_HERO->SetAction(act);
    AudioManager::Instance().PlayOneShotSe(se);
    for (UnitMonster* m : LIST_UNIT_MONSTER) {
        if (m != nullptr) m->UpdateActionTurn();
    }
    // A press during a running move is not blocked; it restarts the full animation time with the
    // new action.
    mActionCount = ACTION_TIME;
}

// Does no range check, since BtnAction applies the limits. The position is kept even without a
// hero node; position 4 is local x 48, and -3 is -36.
void TutorialSceneManager::SetHeroPos(int pos) {
    mHeroPos = pos;
    if (UNIT_HERO != nullptr && UNIT_HERO->GetNode() != nullptr) UNIT_HERO->GetNode()->SetLocalPositionX(static_cast<float>(pos) * CELL_WIDTH);
}

void TutorialSceneManager::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(IMG_CURTAIN);
    map.Ref(UNIT_HERO);
    map.Refs(LIST_UNIT_MONSTER);
}
