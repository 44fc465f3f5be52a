/*
 * Keeps a fixed ring of floor objects and reuses them as the base floor moves. LIST_FLOOR holds
 * them in creation order and serves the broadcasts and the lookup by number, while mFloorList
 * holds the same pointers in tower order and is rebuilt on each reorder. InitFloorManager has to
 * come first, because it clones the template up to the full count and numbers the floors;
 * RefleshFloorManager then matches floors by those numbers, places them and updates them once.
 */
#include "world/FloorManager.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "engine/render/Image.h"
#include "world/Floor.h"

void FloorManager::InitFloorManager(int baseFloor) {
    // Made once, on the first build of the scene; afterwards only renumbered and refilled.
    while (!LIST_FLOOR.empty() && LIST_FLOOR.size() < MAX_FLOOR_NUM) {
        engine::Node* first = LIST_FLOOR.front()->GetNode();
        engine::Node* copy = first->Clone(first->GetParent());
        // The copy's scale and position are reset here; its height in the tower is set later by
        // the reorder.
        copy->SetLocalScale(1.0f, 1.0f);
        copy->SetLocalPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        LIST_FLOOR.push_back(copy->GetComponent<Floor>());
    }
    // The numbers run from baseFloor - 5 to baseFloor + 5, exactly those the reorder below looks
    // for, so it finds every floor and refills none a second time.
    for (size_t j = 0; j < LIST_FLOOR.size(); ++j) {
        if (LIST_FLOOR[j] != nullptr) LIST_FLOOR[j]->InitFloor(baseFloor - YOBI_FLOOR_NUM + static_cast<int>(j));
    }
    RefleshFloorManager(baseFloor);
}

void FloorManager::RefleshFloorManager(int baseFloor) {
    mWorkList = LIST_FLOOR;
    mFloorList.clear();
    // Going up from base 10 to 11, the wanted numbers are 6 to 16. Floors 6 to 15 are found and
    // taken out of the work list first, so only floor 5 is left when 16 is wanted.
    for (size_t j = 0; j < LIST_FLOOR.size(); ++j) {
        const int n = baseFloor - YOBI_FLOOR_NUM + static_cast<int>(j);
        auto it = std::find_if(mWorkList.begin(), mWorkList.end(),
                               [n](const Floor* f) { return f != nullptr && f->GetFloorNum() == n; });
        if (it == mWorkList.end()) {
            // The floor that fell out at the bottom comes back as a fresh one on top.
            it = mWorkList.begin();
            if (*it != nullptr) (*it)->InitFloor(n);
        }
        mFloorList.push_back(*it);
        mWorkList.erase(it);
    }
    for (size_t k = 0; k < mFloorList.size(); ++k) {
        Floor* floor = mFloorList[k];
        if (floor == nullptr) continue;
        // Slot 5 lands at Y 0, slot 0 at -120 and slot 10 at 120, so the base floor is always at
        // the centre.
        floor->GetNode()->SetLocalPositionY((static_cast<float>(k) - YOBI_FLOOR_NUM) * Floor::FLOOR_DIFF_Y);
    }
    // Lower floors draw over higher ones, so the units of a floor stand in front of the stone of
    // the floor above.
    for (size_t k = mFloorList.size(); k-- > 0;) {
        if (mFloorList[k] != nullptr) mFloorList[k]->GetNode()->SetAsLastSibling();
    }
    UpdateFloorManager(1.0f);
}

void FloorManager::UpdateFloorManager(float actionRatio) {
    for (Floor* floor : LIST_FLOOR) {
        if (floor != nullptr) floor->UpdateFloor(actionRatio);
    }
}

void FloorManager::UpdateMonstersActionTurn() {
    for (Floor* floor : LIST_FLOOR) {
        if (floor != nullptr) floor->UpdateMonstersActionTurn();
    }
}

Floor* FloorManager::GetBaseFloor() const {
    return mFloorList.size() > YOBI_FLOOR_NUM ? mFloorList[YOBI_FLOOR_NUM] : nullptr;
}

Floor* FloorManager::GetFloor(int floorNum) const {
    for (Floor* floor : LIST_FLOOR) {
        if (floor != nullptr && floor->GetFloorNum() == floorNum) return floor;
    }
    return nullptr;
}

void FloorManager::UpdateMagmaVolume(int floorNum, int stepNum, float actionTime) {
    for (Floor* floor : LIST_FLOOR) {
        if (floor == nullptr) continue;
        const int n = floor->GetFloorNum();
        if (n < floorNum) {
            floor->SetMagmaVolume(10, actionTime);
        } else if (n == floorNum) {
            floor->SetMagmaVolume(stepNum, actionTime);
        } else {
            floor->SetMagmaVolume(0, actionTime);
        }
    }
}

void FloorManager::UpdateGhostPosition(int floorNum, int stepNum) {
    if (floorNum != mCacheGhostFloorNum) {
        // The number is cached rather than the pointer, since a floor object can be renumbered by
        // a reorder. The lookup gives null once that floor has left the ring.
        if (Floor* old = GetFloor(mCacheGhostFloorNum)) {
            if (old->IMG_GHOST != nullptr) old->IMG_GHOST->SetOpacity(0.0f);
        }
        mCacheGhostFloorNum = floorNum;
    }
    if (stepNum != mCacheGhostStepNum) {
        mCacheGhostStepNum = stepNum;
        if (Floor* floor = GetFloor(floorNum)) floor->DoGhostFlash(stepNum);
    }
}

void FloorManager::RemapReferences(const engine::ReferenceMap& map) {
    map.Refs(LIST_FLOOR);
    map.Refs(mFloorList);
    map.Refs(mWorkList);
}
