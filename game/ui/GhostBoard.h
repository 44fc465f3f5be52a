#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Label;
class Node;
class ReferenceMap;
} // namespace engine

// Compares the current ghost with the run that has just ended and lets the player make that run
// the new ghost.
class GhostBoard : public engine::Component {
public:
    GhostBoard() = default;
    GhostBoard(const GhostBoard&) = default;

    engine::Node* BTN_GHOST = nullptr;
    engine::Label* TXT_OLD_LAST_FLOOR = nullptr;
    engine::Label* TXT_NEW_LAST_FLOOR = nullptr;

    void OpenGhostBoard();
    void CloseGhostBoard();
    bool IsOpenGhostBoard() const;
    void BtnYes();
    void BtnNo();

    // "Old ghost : {0}F ({1}sec)" / "前回　{0}階突破（{1}秒）" (newFlg: "New" / "今回").
    static std::string CreateGhostStr(const std::map<int, float>& timeMap, bool newFlg, bool eng);

    void RemapReferences(const engine::ReferenceMap& map) override;
};
