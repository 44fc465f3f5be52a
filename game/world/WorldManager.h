#pragma once

#include <string>

#include "engine/core/Component.h"
#include "world/ResultData.h"

namespace engine {
class Image;
class Node;
class ReferenceMap;
} // namespace engine
class AdCoinButton;
class AdGuardBlock;
class FloorManager;
class InfoBoard;
class InputPanelManager;
class OptionBoard;
class RankingBoard;
class ResultBoard;
class ReviewBoard;
class RewardResultBar;
class ScoreProgressRing;
class ShopBoard;
class StageManager;
class UnitHero;

// One run of the main scene, from the curtain opening on the title to the retry: ten states on
// timers, the clock of the hero's current action (every animation of the run is a function of its
// ratio), the rising magma, the ghost, the result screen and the retry. The touch panels call the
// three move entry points; the main scene calls the frame and once-a-second steps.
class WorldManager : public engine::Component {
public:
    enum STATE : int {
        ZERO = 0,
        TITLE_OPEN = 1,    // 0.6 s: the curtain opens over a fresh tower
        TITLE_MAIN = 2,    // 0.8 s repeating: demo beats until the first step
        GAME_START = 3,    // 0.3 s: the shop button shrinks away
        GAME_MAIN = 4,     // the run: magma, ghost, stage scroll
        GAME_DAMAGE = 5,   // 1.0 s: the death animation
        GAME_OVER = 6,     // 0.6 s: the curtain closes half-transparent
        RESULT_OPEN = 7,   // 0.6 s: the result board and its buttons unfold
        RESULT_MAIN = 8,   // waits for the result buttons
        RESULT_CLOSE = 9,  // 0.1 s: the board folds away
        RETRY = 10,        // 1.0 s: the curtain darkens, then the next run
    };

    static constexpr float CURTAIN_MOVE_SPEED = 0.6f;      // seconds to open or close
    static constexpr float RESULT_CURTAIN_OPACITY = 0.5f;
    static constexpr float MAX_ACTION_TIME = 0.9f;          // seconds
    static constexpr float MIN_ACTION_TIME = 0.3f;          // seconds
    static constexpr float TITLE_BEAT_TIME = 0.8f;          // the title's demo beat
    static constexpr int SHOP_INTRODUCTION_MARGIN = 50;     // coins left after a purchase

    WorldManager() = default;
    WorldManager(const WorldManager&) = default;

    // Set by the scene.
    InputPanelManager* INPUT_PANEL_MANAGER = nullptr;
    ScoreProgressRing* SCORE_PROGRESS_RING = nullptr;
    InfoBoard* INFO_BOARD = nullptr;
    OptionBoard* OPTION_BOARD = nullptr;
    ResultBoard* RESULT_BOARD = nullptr;
    ShopBoard* SHOP_BOARD = nullptr;
    RankingBoard* RANKING_BOARD = nullptr;
    ReviewBoard* REVIEW_BOARD = nullptr;
    engine::Node* RESULT_BUTTONS = nullptr;
    engine::Node* BTN_RESULT_GHOST = nullptr;
    AdCoinButton* BTN_AD_COIN = nullptr;
    RewardResultBar* REWARD_RESULT_BAR = nullptr;
    engine::Node* SHOP_BUTTON = nullptr;
    engine::Node* SHOP_INTRODUCTION = nullptr;
    engine::Image* IMG_CURTAIN = nullptr;
    StageManager* STAGE_MANAGER = nullptr;
    FloorManager* FLOOR_MANAGER = nullptr;
    UnitHero* UNIT_HERO = nullptr;
    AdGuardBlock* AD_GUARD_BLOCK = nullptr;

    STATE mState = ZERO;
    ResultData mResultData;
    float mStateCount = 0.0f;       // seconds left of the state's timer
    float mStateTime = 0.0f;        // full length of that timer
    float mMagmaGuardNum = 0.0f;    // magma guards of this run (0..10)
    float mMagmaPosition = 0.0f;    // in steps from step 0 of floor 0
    int mMagmaCache = 0;            // last whole magma level handed to the floors
    int mFloorNum = 0;              // the hero's floor, 1 at the start
    int mStepNum = 0;               // the hero's step, 0..9
    float mFloorPassTime = 0.0f;    // seconds on this floor during GAME_MAIN
    int mGhostFloorNum = 0;
    float mGhostFloorPassCount = 0.0f;  // seconds the ghost still needs; 0: stopped
    float mGhostFloorPassTime = 0.0f;
    float mActionTimeNow = 0.0f;    // seconds left of the current action
    float mActionTimeMax = 0.75f;   // length of the current action
    float mActionIntervalCheckTimer = 0.0f;  // seconds since the previous move
    float mProgressBunbo = 1.0f;    // denominator of the score ring

    void InitWorldManager();
    void UpdateWorldManager(float deltaTime);
    void UpdateWorldManagerBySec();
    STATE GetState() const { return mState; }
    void BackKeyAction();
    void BtnResultClose();
    void OpenRankingBoard();
    void DoTweet();

    // Moves, from the touch panels. Ignored outside TITLE_MAIN, GAME_START and GAME_MAIN.
    void BtnHeroMoveEx(bool frontFlg);  // relative to the floor's walking direction
    void BtnHeroMove(bool leftFlg);     // toward screen left (true) or right (false)
    void BtnHeroHop();

    // The run's state as one JSON line (the --dump-state output): what wrote it ("state" change or
    // "move"), the moves so far, state, floor, step, score, coins, the hero's action and its length,
    // the killer, the base floor's monsters (id, turn, hp, state), the magma position, the ghost floor
    // and the play time.
    std::string CalcStateJson() const;
    // Registers CalcStateJson with the app and prints a line after every move and state change.
    void EnableStateDump();
    static const char* GetStateName(STATE state);

    void RemapReferences(const engine::ReferenceMap& map) override;

protected:
    void OnDestroy() override;

private:
    void ChangeState(STATE state);
    void UpdateByState(float deltaTime);
    void UpdateShopIntroduction();
    void UpdateMagma(float deltaTime);
    void UpdateGhost(float deltaTime);

    bool BtnBeforeProcess();
    void BtnAfterProcess(bool deathFlg, bool goFront);
    void SetHeroPos(int floorNum, int stepNum);
    void UpdateBackgroundStepVolume(int floorNum, int stepNum);
    void ApplyBounceRule(bool goFront);
    void ShowCoinNum();
    void NotifyStateChanged(const char* event);

    bool mStateDumpFlg = false;
    const char* mDumpEvent = "state";  // what wrote the current state line: "state" or "move"
    int mMoveCount = 0;                // moves taken since the scene started, for the state line
};
