#pragma once

namespace engine {
class Node;
}
class Floor;
class FloorManager;
class StageManager;
class UnitHero;
class UnitMonster;

// Node templates of the tower: one floor, a monster unit, the hero, and the stage that holds the
// floor ring and the hero. Every builder returns the component it made; the nodes belong to the
// parent. Positions are the stage's canvas units: a floor's line is its local y 0, its stone lies
// below (y -12..0), its room above (0..12); a step is 12 wide, steps span x -54..66 on odd floors.
class FloorLayout {
public:
    struct Stage {
        engine::Node* node = nullptr;          // the stage node (StageManager on it)
        StageManager* stageManager = nullptr;
        engine::Node* floorsNode = nullptr;    // parent of the floors (FloorManager on it)
        FloorManager* floorManager = nullptr;  // LIST_FLOOR holds the template only until InitFloorManager
        UnitHero* hero = nullptr;              // drawn over every floor
    };

    // A monster unit: node (UnitMonster) > BODY_GROUP > BODY_ROTATER (at the cell centre) > body
    // image (13x13, feet on the unit's origin). Empty (ZERO) until InitMonster.
    static UnitMonster* BuildMonster(engine::Node* parent, const char* name = "Monster");
    // The knight: node (UnitHero) > BODY_GROUP > MOVE_GROUP > BODY_ROTATER > ARMOR_OFFSET > armour
    // and weapon images (16x16, feet on the unit's origin). Skins from the player record.
    static UnitHero* BuildHero(engine::Node* parent);
    // One floor with every reference set: wall, stone, far step, guards, two magma sets (with
    // their frame cycling), labels, step digits, one template monster, the coin and the ghost.
    static Floor* BuildFloor(engine::Node* parent);
    // The stage node with its floor ring (one template floor) and the hero.
    static Stage BuildStage(engine::Node* parent);
};
