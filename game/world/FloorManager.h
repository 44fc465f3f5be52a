#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class ReferenceMap;
}
class Floor;

// Keeps the eleven floor objects of the tower in order around the hero's floor (five below, five
// above), refills the floor that falls out at the bottom as the hero climbs, and forwards the
// world's per-action calls to every floor. No floor is made or destroyed during play.
class FloorManager : public engine::Component {
public:
    static constexpr int MAX_FLOOR_NUM = 11;
    static constexpr int YOBI_FLOOR_NUM = 5;

    FloorManager() = default;
    FloorManager(const FloorManager&) = default;

    std::vector<Floor*> LIST_FLOOR;  // set by the scene: at least one, the first is the template

    std::vector<Floor*> mFloorList;  // tower order, lowest first; element 5 is the base floor
    std::vector<Floor*> mWorkList;   // scratch while reordering
    int mCacheGhostFloorNum = 0;
    int mCacheGhostStepNum = 0;

    // A new ring for a run (every floor drawn afresh) around baseFloor.
    void InitFloorManager(int baseFloor);
    // Reorders the ring around a new base floor; floors already in it keep their monsters.
    void RefleshFloorManager(int baseFloor);
    void UpdateFloorManager(float actionRatio);
    void UpdateMonstersActionTurn();
    Floor* GetBaseFloor() const;
    // Null for floors outside the ring.
    Floor* GetFloor(int floorNum) const;
    void UpdateMagmaVolume(int floorNum, int stepNum, float actionTime);
    void UpdateGhostPosition(int floorNum, int stepNum);

    void RemapReferences(const engine::ReferenceMap& map) override;
};
