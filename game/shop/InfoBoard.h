#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Label;
class ReferenceMap;
} // namespace engine

// The title's three lines: total play time, coins, best score.
class InfoBoard : public engine::Component {
public:
    InfoBoard() = default;
    InfoBoard(const InfoBoard&) = default;

    engine::Label* TXT_PLAY_TIME = nullptr;
    engine::Label* TXT_COIN_NUM = nullptr;
    engine::Label* TXT_BEST_SCORE = nullptr;

    void UpdatePlayTime(int sec);     // "h:mm:ss" in both languages
    void UpdateCoinNum(int num);      // "{num}G"
    void UpdateBestScore(int score);  // "BEST SCORE {floor}F.{step}"

    static std::string CreateCoinStr(int num);
    static std::string CreateBestScoreStr(int score);

    void RemapReferences(const engine::ReferenceMap& map) override;
};
