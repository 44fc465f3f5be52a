/*
 * Maps an input pattern to a panel layout and to the actions of its three areas, using static
 * tables. InitPanelManager applies a pattern by switching the panel nodes and storing one function
 * pointer per area; the DoTouchProcess methods later call those pointers with the current world.
 * The static lookups need no instance, so other code can ask what a pattern does without applying
 * it.
 */
#include "input/InputPanelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/ReferenceMap.h"
#include "input/InputPanel.h"
#include "world/WorldManager.h"

namespace {
using A = InputPanelManager::TouchAction;

// Areas 1, 2 and 3 of the nine triples.
constexpr InputPanelManager::Triple kTriples[9] = {
    {A::HOP, A::LEFT, A::RIGHT},  {A::LEFT, A::HOP, A::RIGHT},  {A::LEFT, A::RIGHT, A::HOP},
    {A::HOP, A::BACK, A::FRONT},  {A::BACK, A::HOP, A::FRONT},  {A::BACK, A::FRONT, A::HOP},
    {A::HOP, A::FRONT, A::BACK},  {A::FRONT, A::HOP, A::BACK},  {A::FRONT, A::BACK, A::HOP},
};

// Pattern -> triple, in three groups of six: A, B, C with hop first, then D with hop on 1, 2, 3.
constexpr int kPatternTriple[InputPanelManager::PATTERN_NUM] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 4, 5, 6, 6, 6, 6, 7, 8};
// Read in step with kPatternTriple: pattern 10 gives triple 4 (BACK, HOP, FRONT) on panel 3, which
// is D. The last three patterns of each group share panel D and differ only in where the hop sits.
constexpr int kPatternPanel[InputPanelManager::PATTERN_NUM] = {0, 1, 2, 3, 3, 3, 0, 1, 2, 3, 3, 3, 0, 1, 2, 3, 3, 3};
// Pattern 3 is hop, left, right on panel D.
constexpr int kFallbackPattern = 3;

// The world is passed in on each call and not stored with the binding, so a binding stays valid
// when WORLD_MANAGER changes. Like the four functions below, this does nothing when the world is
// null.
void Hop(WorldManager* w) {
    if (w != nullptr) w->BtnHeroHop();
}
void Left(WorldManager* w) {
    if (w != nullptr) w->BtnHeroMove(true);
}
void Right(WorldManager* w) {
    if (w != nullptr) w->BtnHeroMove(false);
}
void Front(WorldManager* w) {
    if (w != nullptr) w->BtnHeroMoveEx(true);
}
void Back(WorldManager* w) {
    if (w != nullptr) w->BtnHeroMoveEx(false);
}
// Bound by the constructor, so that a touch arriving before InitPanelManager writes a log line and
// does not call through an unset pointer.
void Default1(WorldManager*) { engine::Log::Write("varek touch process1"); }
void Default2(WorldManager*) { engine::Log::Write("varek touch process2"); }
void Default3(WorldManager*) { engine::Log::Write("varek touch process3"); }

// Both pattern tables are read through this, so a bad index picks a panel and a triple that belong
// together.
int NormalizePattern(int typeIndex) {
    return (typeIndex < 0 || typeIndex >= InputPanelManager::PATTERN_NUM) ? kFallbackPattern : typeIndex;
}
} // namespace

InputPanelManager::InputPanelManager() : TouchProcess1(&Default1), TouchProcess2(&Default2), TouchProcess3(&Default3) {}

int InputPanelManager::GetPanelIndex(int typeIndex) { return kPatternPanel[NormalizePattern(typeIndex)]; }

int InputPanelManager::GetTripleIndex(int typeIndex) { return kPatternTriple[NormalizePattern(typeIndex)]; }

const InputPanelManager::Triple& InputPanelManager::GetTriple(int tripleIndex) {
    if (tripleIndex < 0 || tripleIndex >= 9) return kTriples[0];
    return kTriples[tripleIndex];
}

InputPanelManager::TouchProcess InputPanelManager::GetTouchProcess(TouchAction action) {
    switch (action) {
    case TouchAction::HOP: return &Hop;
    case TouchAction::LEFT: return &Left;
    case TouchAction::RIGHT: return &Right;
    case TouchAction::FRONT: return &Front;
    case TouchAction::BACK: return &Back;
    }
    // Reached only when the value is not one of the enumerators, as after a cast from an integer.
    return &Hop;
}

InputPanel* InputPanelManager::GetPanel(int panelIndex) const {
    switch (panelIndex) {
    case 0: return PANEL_A;
    case 1: return PANEL_B;
    case 2: return PANEL_C;
    case 3: return PANEL_D;
    default: return nullptr;
    }
}

void InputPanelManager::InitPanelManager(int typeIndex) {
    // The raw index is stored, even when out of range; the lookups normalise it on each use, so a
    // stored 20 still behaves as pattern 3.
    mTypeIndex = typeIndex;
    // Hiding all four first means the panel of the previous pattern needs no tracking. Panels that
    // are unset or have no node are skipped.
    for (int i = 0; i < PANEL_NUM; ++i) {
        if (InputPanel* p = GetPanel(i); p != nullptr && p->GetNode() != nullptr) p->GetNode()->SetActive(false);
    }
    if (InputPanel* p = GetPanel(GetPanelIndex(typeIndex)); p != nullptr && p->GetNode() != nullptr) {
        p->GetNode()->SetActive(true);
    }
    const Triple& t = GetPatternActions(typeIndex);
    TouchProcess1 = GetTouchProcess(t[0]);
    TouchProcess2 = GetTouchProcess(t[1]);
    TouchProcess3 = GetTouchProcess(t[2]);
}

void InputPanelManager::DoTouchProcess1() { TouchProcess1(WORLD_MANAGER); }
void InputPanelManager::DoTouchProcess2() { TouchProcess2(WORLD_MANAGER); }
void InputPanelManager::DoTouchProcess3() { TouchProcess3(WORLD_MANAGER); }

void InputPanelManager::DoDemoFlash() {
    // Hidden panels are skipped, so their demonstration counters do not advance.
    for (int i = 0; i < PANEL_NUM; ++i) {
        InputPanel* p = GetPanel(i);
        if (p != nullptr && p->GetNode() != nullptr && p->GetNode()->IsActiveInHierarchy()) p->DoDemoFlash();
    }
}

void InputPanelManager::RemapReferences(const engine::ReferenceMap& map) {
    map.Ref(WORLD_MANAGER);
    map.Ref(PANEL_A);
    map.Ref(PANEL_B);
    map.Ref(PANEL_C);
    map.Ref(PANEL_D);
}
