#pragma once

#include <memory>
#include <string>

#include "../io/TempDir.h"
#include "audio/AudioManager.h"
#include "audio/SoundId.h"
#include "data/Global.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/io/PersistentDataPath.h"
#include "engine/render/Image.h"
#include "layout/FloorLayout.h"
#include "world/Floor.h"
#include "world/FloorManager.h"
#include "world/RandomManager.h"
#include "world/ScoreProgressRing.h"
#include "world/StageManager.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"
#include "world/WorldManager.h"

// The smallest scene a run needs: the real stage with its floor ring and hero, a curtain, the shop
// button and its hint, the result buttons and the score ring, a fresh player record in a temporary
// data folder, a fixed seed and a recording audio device. Boards of later features stay unset.
class WorldTestScene {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    WorldTestScene() {
        engine::SetPersistentDataPath(mDir.Path());
        Global::ResetInstance();
        RandomManager::ResetInstance();
        RandomManager::SetSeedOption(12345);
        auto device = std::make_unique<engine::RecordingAudioDevice>();
        audio = device.get();
        engine::Audio::SetDevice(std::move(device));
        AudioManager::ResetInstance();
        AudioManager::SetSceneTree(&tree);

        engine::Node* root = tree.CreateNode("Main");
        FloorLayout::Stage stage = FloorLayout::BuildStage(root);
        world = root->CreateChild("World")->AddComponent<WorldManager>();
        world->STAGE_MANAGER = stage.stageManager;
        world->FLOOR_MANAGER = stage.floorManager;
        world->UNIT_HERO = stage.hero;
        world->IMG_CURTAIN = root->CreateChild("Curtain")->AddComponent<engine::Image>();
        world->SHOP_BUTTON = root->CreateChild("ShopButton");
        world->SHOP_INTRODUCTION = root->CreateChild("ShopIntroduction");
        world->RESULT_BUTTONS = root->CreateChild("ResultButtons");
        world->BTN_RESULT_GHOST = world->RESULT_BUTTONS->CreateChild("Ghost");
        engine::Node* ringNode = root->CreateChild("Ring");
        ring = ringNode->AddComponent<ScoreProgressRing>();
        ring->IMG_RING = ringNode->AddComponent<engine::Image>();
        world->SCORE_PROGRESS_RING = ring;
    }

    ~WorldTestScene() {
        AudioManager::ResetInstance();
        AudioManager::SetSceneTree(nullptr);
        engine::Audio::Close();
        RandomManager::SetSeedOption(std::nullopt);
        RandomManager::ResetInstance();
        Global::ResetInstance();
        engine::SetPersistentDataPath("");
    }

    WorldTestScene(const WorldTestScene&) = delete;
    WorldTestScene& operator=(const WorldTestScene&) = delete;

    SystemSaveData& Record() { return Global::Instance().GetSystemSD(); }
    ShareData& Share() { return Global::Instance().GetShareData(); }

    // One frame as the main scene drives it: the world first, then every component's own update.
    void Frame(float dt = kFrame) {
        world->UpdateWorldManager(dt);
        tree.Update(dt);
        tree.FlushDestroyed();
    }
    // Frames of dt for about `seconds`; stops early when `until` becomes true.
    template <class Pred>
    float RunFor(float seconds, Pred until, float dt = kFrame) {
        float t = 0.0f;
        for (int i = 0; t < seconds && !until(); ++i) {
            Frame(dt);
            t += dt;
        }
        return t;
    }
    float RunFor(float seconds, float dt = kFrame) {
        return RunFor(seconds, [] { return false; }, dt);
    }
    // Waits in the current state until the world reaches `state` (or gives up after `limit` s).
    bool RunUntil(WorldManager::STATE state, float limit = 30.0f) {
        RunFor(limit, [&] { return world->GetState() == state; });
        return world->GetState() == state;
    }

    // Opens the title and takes the first step: the run is under way in GAME_MAIN at floor 1,
    // step 1, with the magma still at its start.
    void StartRun() {
        world->InitWorldManager();
        RunUntil(WorldManager::TITLE_MAIN);
        world->BtnHeroMoveEx(true);
        RunUntil(WorldManager::GAME_MAIN);
    }

    Floor* BaseFloor() const { return world->FLOOR_MANAGER->GetBaseFloor(); }
    // Puts a monster of kind id on step k of the base floor so that after the next move's turn it
    // reports turn `turn` (moves advance every monster one turn before they are decided).
    UnitMonster* Place(int k, MonsterId::ID id, int turn = 0) {
        UnitMonster* m = BaseFloor()->GetTargetMonster(k);
        m->InitMonster(id);
        const int interval = MonsterId::GetActionInterval(id);
        m->mActionTurn = ((turn - 1) % interval + interval) % interval;
        return m;
    }
    // Empties every step of the base floor but the side needle.
    void ClearBaseFloor() {
        for (int k = 0; k < 9; ++k) BaseFloor()->GetTargetMonster(k)->InitMonster(MonsterId::ZERO);
    }
    // Moves the hero to a step of the base floor without a move, as if he had walked there.
    void PutHero(int step) {
        world->mStepNum = step;
        world->UNIT_HERO->SetPos(world->mFloorNum, step, 0.0f);
        const int score = world->mFloorNum * 10 + step;
        if (score > world->mResultData.mScore) world->mResultData.SetScore(score, world->mFloorNum, step);
    }

    // One-shot plays of an effect since the last ClearSounds().
    int CountSe(SoundId::ID id) const {
        const std::string path = SoundId::GetResourcePath(id);
        int n = 0;
        for (const auto& e : audio->Events()) {
            if (e.op == engine::RecordingAudioDevice::Op::OneShot && e.path.find(path) != std::string::npos) ++n;
        }
        return n;
    }
    void ClearSounds() { audio->ClearEvents(); }

    TempDir mDir;
    engine::SceneTree tree;
    engine::RecordingAudioDevice* audio = nullptr;
    WorldManager* world = nullptr;
    ScoreProgressRing* ring = nullptr;
};
