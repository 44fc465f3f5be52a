/*
 * Builds the tutorial screen: a row of cells with the hero, a ledge with three monsters, the
 * buttons and a curtain, wired to one manager. Button presses reach the manager through lambdas
 * that hold its pointer, keys through a component on its own node. The manager is created before
 * these parts because they capture it or are stored in its fields.
 */
#include "layout/TutorialSceneLayout.h"

#include "data/Global.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnchorGroup.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "input/TutorialKeyInput.h"
#include "layout/FloorLayout.h"
#include "layout/LayoutUtil.h"
#include "scene/TutorialSceneManager.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"

namespace {

using engine::HAlign;
using engine::Node;
using L = LayoutUtil;

constexpr float FULL_W = 144.0f;
constexpr float FULL_H = 320.0f;
// The row's origin: position 0 stands here, -3..5 fit the screen.
constexpr float ROW_X = -12.0f;
constexpr float ROW_Y = -16.0f;

} // namespace

void TutorialSceneLayout::Build(engine::SceneTree& tree) { BuildInto(tree); }

TutorialSceneManager* TutorialSceneLayout::BuildInto(engine::SceneTree& tree) {
    const bool eng = Global::Instance().IsEnglish();
    Node* root = tree.CreateNode("Canvas");
    L::AddRect(root, "Background", 0.0f, 0.0f, FULL_W, FULL_H, L::PLAIN_WHITE, L::Rgb(0x222034));

    Node* managerNode = root->CreateChild("TutorialSceneManager");
    auto* manager = managerNode->AddComponent<TutorialSceneManager>();

    // The row: a back wall, the stones of positions -3..5, and a lit wall at the exit on the right.
    Node* row = L::AddNode(root, "Row", ROW_X, ROW_Y);
    // One cell more on each side than the positions -3..5, so the floor runs on to the end walls,
    // which are centred on the outer edges at -4.5 and 6.5 cells.
    for (int p = -4; p <= 6; ++p) {
        const float x = static_cast<float>(p) * TutorialSceneManager::CELL_WIDTH;
        L::AddImage(row, "Wall", x, 12.0f, "Sprites/Stage/block12x12", 6);
        L::AddImage(row, "WallUpper", x, 24.0f, "Sprites/Stage/block12x12", 7);
        // 12 high and centred on -6, so the top of the stone is the row's y = 0. Cells beyond
        // GOAL_POS use picture 2.
        L::AddImage(row, "Stone", x, -6.0f, "Sprites/Stage/block12x12", p >= TutorialSceneManager::GOAL_POS + 1 ? 2 : 0);
    }
    L::AddImage(row, "ExitWall", 6.5f * TutorialSceneManager::CELL_WIDTH, 12.0f, "Sprites/Stage/wall12x24", 1);
    L::AddImage(row, "EndWall", -4.5f * TutorialSceneManager::CELL_WIDTH, 12.0f, "Sprites/Stage/wall12x24", 0);
    manager->UNIT_HERO = FloorLayout::BuildHero(row);

    // Three monsters on a ledge above, acting their turns with every move.
    Node* ledge = L::AddNode(root, "Ledge", 0.0f, 40.0f);
    for (int i = 0; i < 3; ++i) {
        // Gives -36, 0 and 36, so the manager's list is filled from left to right.
        const float x = -36.0f + 36.0f * static_cast<float>(i);
        L::AddImage(ledge, "Stone", x, -6.0f, "Sprites/Stage/block12x12", 0);
        UnitMonster* m = FloorLayout::BuildMonster(ledge, "Monster");
        m->GetNode()->SetLocalPosition(x, 0.0f);
        manager->LIST_UNIT_MONSTER.push_back(m);
    }

    // The three move buttons, low where the thumbs are; their icons say what they do.
    Node* bottomAnchor = root->CreateChild("BottomAnchor");
    bottomAnchor->AddComponent<engine::AnchorGroup>(engine::AnchorGroup::Edge::Bottom);
    Node* bottom = bottomAnchor->CreateChild("Bottom");
    // Three buttons of 36 at a distance of 44 leave gaps of 8 and span -62 to 62.
    engine::Button* left = L::AddTextButton(bottom, "BtnLeft", -44.0f, 28.0f, 36.0f, 28.0f, "←", [manager] { manager->BtnLeft(); });
    engine::Button* top = L::AddTextButton(bottom, "BtnTop", 0.0f, 28.0f, 36.0f, 28.0f, "↑", [manager] { manager->BtnTop(); });
    engine::Button* right = L::AddTextButton(bottom, "BtnRight", 44.0f, 28.0f, 36.0f, 28.0f, "→", [manager] { manager->BtnRight(); });
    (void)left;
    (void)top;
    (void)right;

    Node* topAnchor = root->CreateChild("TopAnchor");
    topAnchor->AddComponent<engine::AnchorGroup>(engine::AnchorGroup::Edge::Top);
    Node* topGroup = topAnchor->CreateChild("Top");
    // 56 wide around x = 40, it ends at 68, 4 units short of the canvas edge at 72.
    L::AddTextButton(topGroup, "BtnGameStart", 40.0f, -16.0f, 56.0f, 20.0f, eng ? "START" : "スタート", [manager] { manager->BtnGameStart(); });

    managerNode->AddComponent<TutorialKeyInput>()->TUTORIAL_SCENE_MANAGER = manager;

    // Made last to lie over everything, and starts at alpha 0, so the scene is visible at once.
    // AddRect leaves raycasting off; with it on, this full-screen image would keep presses from
    // the buttons below.
    engine::Image* curtain = L::AddRect(root, "Curtain", 0.0f, 0.0f, FULL_W, FULL_H, L::PLAIN_BLACK, L::Rgb(0x000000, 0.0f));
    manager->IMG_CURTAIN = curtain;
    return manager;
}
