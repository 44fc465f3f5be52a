/*
 * Builds the main scene in code: it creates nodes under one canvas, adds their components and
 * stores the pointers through which world, input panels, scene manager and boards reach each
 * other. A press on a touch area goes to its panel, which holds the panel manager, which in turn
 * holds the world; the buttons call the scene manager or a board directly. Creation order matters
 * in two ways: a component must exist before a lambda captures it or a field points to it, and
 * later siblings lie over earlier ones. Boards that open on demand start inactive.
 */
#include "layout/MainSceneLayout.h"

#include "ads/AdCoinButton.h"
#include "ads/RewardResultBar.h"
#include "audio/AudioManager.h"
#include "data/Global.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AnchorGroup.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "input/DesktopKeyInput.h"
#include "input/InputPanel.h"
#include "input/InputPanelManager.h"
#include "input/TouchArea.h"
#include "layout/FloorLayout.h"
#include "layout/LayoutUtil.h"
#include "ranking/RankingBoard.h"
#include "scene/MainSceneManager.h"
#include "shop/AdGuardBlock.h"
#include "shop/InfoBoard.h"
#include "shop/ShopBoard.h"
#include "text/BitmapFont.h"
#include "text/KirakiraImage.h"
#include "ui/GhostBoard.h"
#include "ui/OptionBoard.h"
#include "ui/ResultBoard.h"
#include "ui/ReviewBoard.h"
#include "world/ScoreProgressRing.h"
#include "world/StageManager.h"
#include "world/UnitHero.h"
#include "world/UnitMonster.h"
#include "world/WorldManager.h"

namespace {

using engine::HAlign;
using engine::Node;
using L = LayoutUtil;

// Button sheet cells.
constexpr int BTN_SHOP = 1, BTN_OPTION = 2, BTN_RETRY = 3, BTN_RANKING = 4, BTN_SHARE = 5, BTN_GHOST = 6, BTN_YES = 8,
              BTN_NO = 9, BTN_VIDEO = 12;

// The floor line of the hero's floor sits a little below the middle: more of the tower above
// him (where he is going) than below (where the magma comes from).
constexpr float STAGE_Y = -16.0f;

// Taller than any phone: areas and the curtain must reach the screen's edges.
constexpr float FULL_H = 320.0f;
constexpr float FULL_W = 144.0f;

// x and y are the centre of the area, not a corner, with the origin in the middle of the canvas.
// Area 1 of layout A has y = 80 and h = 160, so it spans 0 to 160, the upper half.
struct AreaRect {
    float x, y, w, h;
};

// Area 1, 2, 3 of each layout, in the same split as the pattern icons.
// A: hop on the upper half, steps on the lower quarters (thumbs rest low, reach up to hop).
// B: hop on the lower half, steps on the upper quarters.
// C: three bands, top to bottom. D: three columns, left to right.
const AreaRect kAreas[4][3] = {
    {{0, FULL_H / 4, FULL_W, FULL_H / 2}, {-FULL_W / 4, -FULL_H / 4, FULL_W / 2, FULL_H / 2}, {FULL_W / 4, -FULL_H / 4, FULL_W / 2, FULL_H / 2}},
    {{0, -FULL_H / 4, FULL_W, FULL_H / 2}, {-FULL_W / 4, FULL_H / 4, FULL_W / 2, FULL_H / 2}, {FULL_W / 4, FULL_H / 4, FULL_W / 2, FULL_H / 2}},
    {{0, FULL_H / 3, FULL_W, FULL_H / 3}, {0, 0, FULL_W, FULL_H / 3}, {0, -FULL_H / 3, FULL_W, FULL_H / 3}},
    {{-FULL_W / 3, 0, FULL_W / 3, FULL_H}, {0, 0, FULL_W / 3, FULL_H}, {FULL_W / 3, 0, FULL_W / 3, FULL_H}},
};
// Read with the same index as kAreas, so both must stay in the order A, B, C, D.
const char* const kPanelNames[4] = {"PanelA", "PanelB", "PanelC", "PanelD"};

// Makes one layout's panel with three touch areas taken from kAreas; index must be 0 to 3. The
// four layouts cover the same part of the canvas, so each panel is returned inactive and has to be
// switched on elsewhere.
InputPanel* BuildPanel(Node* parent, int index, InputPanelManager* manager) {
    Node* node = parent->CreateChild(kPanelNames[index]);
    auto* panel = node->AddComponent<InputPanel>();
    panel->INPUT_PANEL_MANAGER = manager;
    // Addresses of the panel's three image fields, so the loop can fill the one that belongs to
    // area i.
    engine::Image** overlays[3] = {&panel->IMG_SCREEN_1, &panel->IMG_SCREEN_2, &panel->IMG_SCREEN_3};
    const char* const names[3] = {"Area1", "Area2", "Area3"};
    for (int i = 0; i < 3; ++i) {
        const AreaRect& r = kAreas[index][i];
        // Alpha 0 keeps the area unseen, but the tint is already in place, so showing it later
        // takes no more than a higher alpha.
        engine::Image* img = L::AddRect(node, names[i], r.x, r.y, r.w, r.h, L::PLAIN_WHITE, L::Rgb(0xcbdbfc, 0.0f));
        img->SetRaycastTarget(true);
        *overlays[i] = img;
        // Both values are captured by copy because the lambda runs long after the loop has ended;
        // a reference to i would dangle. Index 0 calls TouchPanel1, 1 calls TouchPanel2 and 2
        // calls TouchPanel3.
        img->GetNode()->AddComponent<TouchArea>([panel, i] {
            if (i == 0) panel->TouchPanel1();
            if (i == 1) panel->TouchPanel2();
            if (i == 2) panel->TouchPanel3();
        });
    }
    node->SetActive(false);
    return panel;
}

// A group pinned to a screen edge, with an inner group the tall-screen check moves.
Node* AddEdgeGroup(Node* parent, const char* outerName, const char* innerName, engine::AnchorGroup::Edge edge) {
    // The anchor component stays on the outer node and the inner one is returned. Content and
    // later shifts go to the inner node, so they add to the anchored position instead of competing
    // with it.
    Node* outer = parent->CreateChild(outerName);
    outer->AddComponent<engine::AnchorGroup>(edge);
    return outer->CreateChild(innerName);
}

BitmapFont* AddBitmapText(Node* parent, const char* name, float x, float y, BitmapFont::TYPE type, const std::string& text,
                          BitmapFont::ALIGN align) {
    // The font component is given a template node to work from. It is a sibling of the text, not a
    // child, is named after it ("Num" gives "NumGlyph") and stays inactive so that it is not shown
    // itself.
    Node* templ = parent->CreateChild(std::string(name) + "Glyph");
    templ->AddComponent<engine::Image>()->SetRaycastTarget(false);
    templ->SetActive(false);
    Node* n = L::AddNode(parent, name, x, y);
    return n->AddComponent<BitmapFont>(templ, type, text, align);
}

// Lays out the board and hands its component the labels and units it works with. The language
// matters just for the new-record line, as the other labels start empty and are reached through
// the board's fields.
ResultBoard* BuildResultBoard(Node* parent, bool eng) {
    Node* node = L::AddNode(parent, "ResultBoard", 0.0f, 20.0f);
    auto* board = node->AddComponent<ResultBoard>();
    L::AddFrame(node, "Frame", 0.0f, 0.0f, 132.0f, 104.0f, 0);
    L::AddImage(node, "TitleBar", 0.0f, 50.0f, "Sprites/Ui/titlebar64x12", 2)->GetNode()->SetLocalRotation(4.0f);
    board->TXT_NEW_RECORD = L::AddLabel(node, "NewRecord", 0.0f, 50.0f, eng ? "NEW RECORD!" : "新記録！", HAlign::Center, L::Rgb(0x222034));
    board->TXT_SCORE = L::AddLabel(node, "Score", 0.0f, 34.0f, "", HAlign::Center, L::Rgb(0xfbf236));
    // Left-aligned inside a box centred on the board.
    // Wrapped: a long cause in Japanese takes a fourth line.
    board->TXT_MESSAGE = L::AddLabel(node, "Message", 0.0f, 4.0f, "", HAlign::Left);
    // 122 of the frame's 132 units leave a margin of 5 on both sides. Centred on y = 4 with a
    // height of 40, the box spans -16 to 24, between the score line at 34 and the miniature at
    // -40.
    board->TXT_MESSAGE->SetSize(122.0f, 40.0f);
    board->TXT_MESSAGE->SetVAlign(engine::VAlign::Top);
    board->TXT_MESSAGE->SetWrap(true);
    Node* mini = L::AddNode(node, "Miniature", 0.0f, -40.0f);
    // The strip is 4 high and centred on -2, so its top edge is at y = 0 of the miniature. Both
    // units are placed at that height and therefore stand on it; change the two together.
    L::AddRect(mini, "Ground", 0.0f, -2.0f, 60.0f, 4.0f, L::PLAIN_WHITE, L::Rgb(0x45283c));
    board->UNIT_HERO = FloorLayout::BuildHero(mini);
    board->UNIT_HERO->GetNode()->SetLocalPosition(-12.0f, 0.0f);
    board->UNIT_MONSTER = FloorLayout::BuildMonster(mini, "Monster");
    board->UNIT_MONSTER->GetNode()->SetLocalPosition(12.0f, 0.0f);
    board->TXT_ACTION_TURN = L::AddLabel(mini, "ActionTurn", 30.0f, 8.0f, "", HAlign::Center, L::Rgb(0xfbf236));
    node->SetActive(false);
    return board;
}

// Yes and No call the board itself. BTN_GHOST is not set here, because that button belongs to the
// result row; BuildInto fills it in once the board is returned.
GhostBoard* BuildGhostBoard(Node* parent, MainSceneManager* manager, bool eng) {
    Node* node = L::AddNode(parent, "GhostBoard", 0.0f, 10.0f);
    auto* board = node->AddComponent<GhostBoard>();
    // Swallows presses so the result buttons underneath wait until the board is answered.
    L::AddRect(node, "Block", 0.0f, 0.0f, FULL_W, FULL_H, L::PLAIN_BLACK, L::Rgb(0x000000, 0.5f))->SetRaycastTarget(true);
    L::AddFrame(node, "Frame", 0.0f, 0.0f, 128.0f, 72.0f, 0);
    L::AddImage(node, "Icon", -52.0f, 24.0f, "Sprites/Ui/icon12x12", 4);
    board->TXT_OLD_LAST_FLOOR = L::AddLabel(node, "OldLastFloor", 0.0f, 20.0f, "");
    board->TXT_NEW_LAST_FLOOR = L::AddLabel(node, "NewLastFloor", 0.0f, 8.0f, "", HAlign::Center, L::Rgb(0xfbf236));
    L::AddIconButton(node, "Yes", -20.0f, -18.0f, BTN_YES, [board] { board->BtnYes(); });
    L::AddIconButton(node, "No", 20.0f, -18.0f, BTN_NO, [board] { board->BtnNo(); });
    (void)manager;
    (void)eng;
    node->SetActive(false);
    return board;
}

ReviewBoard* BuildReviewBoard(Node* parent, bool eng) {
    Node* node = L::AddNode(parent, "ReviewBoard", 0.0f, 10.0f);
    auto* board = node->AddComponent<ReviewBoard>();
    // Has to be made before the frame and the buttons: they then lie above it and can still be
    // pressed, while presses beside them end here.
    L::AddRect(node, "Block", 0.0f, 0.0f, FULL_W, FULL_H, L::PLAIN_BLACK, L::Rgb(0x000000, 0.5f))->SetRaycastTarget(true);
    L::AddFrame(node, "Frame", 0.0f, 0.0f, 128.0f, 64.0f, 0);
    L::AddLabel(node, "Message", 0.0f, 14.0f, eng ? "Enjoying the climb? Rate it!" : "レビューで応援してください！");
    L::AddIconButton(node, "Yes", -20.0f, -12.0f, BTN_YES, [board] { board->BtnReviewYes(); });
    L::AddIconButton(node, "No", 20.0f, -12.0f, BTN_NO, [board] { board->BtnReviewNo(); });
    node->SetActive(false);
    return board;
}

} // namespace

// Matches the function type that scenes are registered with, so the manager returned by BuildInto
// is dropped.
void MainSceneLayout::Build(engine::SceneTree& tree) { BuildInto(tree); }

MainSceneManager* MainSceneLayout::BuildInto(engine::SceneTree& tree) {
    // Read once per build: texts chosen with it keep their language until the scene is built
    // again.
    const bool eng = Global::Instance().IsEnglish();
    Node* root = tree.CreateNode("Canvas");

    // The first child of the canvas, so that whatever is created later is drawn over it.
    L::AddRect(root, "Background", 0.0f, 0.0f, FULL_W, FULL_H, L::PLAIN_WHITE, L::Rgb(0x222034));

    // The tower.
    Node* stageHolder = L::AddNode(root, "StageHolder", 0.0f, STAGE_Y);
    FloorLayout::Stage stage = FloorLayout::BuildStage(stageHolder);

    Node* worldNode = root->CreateChild("World");
    auto* world = worldNode->AddComponent<WorldManager>();
    // BuildStage has already created these three objects under the stage holder; the world just
    // gets pointers to them.
    world->STAGE_MANAGER = stage.stageManager;
    world->FLOOR_MANAGER = stage.floorManager;
    world->UNIT_HERO = stage.hero;

    // The touch panels, under everything that has a button of its own.
    Node* panels = root->CreateChild("Panels");
    // The panels take their manager as an argument, so it is created first and then receives the
    // four of them in its own fields.
    auto* panelManager = panels->AddComponent<InputPanelManager>();
    panelManager->WORLD_MANAGER = world;
    panelManager->PANEL_A = BuildPanel(panels, 0, panelManager);
    panelManager->PANEL_B = BuildPanel(panels, 1, panelManager);
    panelManager->PANEL_C = BuildPanel(panels, 2, panelManager);
    panelManager->PANEL_D = BuildPanel(panels, 3, panelManager);
    // Closes the circle: the panel manager already points to the world, and now the world points
    // back. Links in both directions are why these are fields set afterwards and not constructor
    // arguments.
    world->INPUT_PANEL_MANAGER = panelManager;
    auto* keys = panels->AddComponent<DesktopKeyInput>();
    // Keys work on the same panel manager and world as the touch areas, so both kinds of input
    // share one state.
    keys->INPUT_PANEL_MANAGER = panelManager;
    keys->WORLD_MANAGER = world;

    // Created early because the lambdas of the result buttons capture it. Its edge groups and
    // ghost board are filled in further down, as each of them is made.
    auto* manager = root->CreateChild("MainSceneManager")->AddComponent<MainSceneManager>();
    manager->WORLD_MANAGER = world;
    manager->INPUT_PANEL_MANAGER = panelManager;

    // The title HUD along the top edge.
    Node* top = AddEdgeGroup(root, "TopAnchor", "Top", engine::AnchorGroup::Edge::Top);
    manager->TOP_GROUP = top;
    // A dark band keeps the HUD readable over the tower; it reaches above the edge for the
    // tall-screen offset.
    L::AddRect(top, "Band", 0.0f, -9.0f, FULL_W, 50.0f, L::PLAIN_WHITE, L::Rgb(0x222034));
    auto* info = top->AddComponent<InfoBoard>();
    info->TXT_BEST_SCORE = L::AddLabel(top, "BestScore", -68.0f, -8.0f, "", HAlign::Left, L::Rgb(0xfbf236));
    info->TXT_COIN_NUM = L::AddLabel(top, "CoinNum", -58.0f, -18.0f, "", HAlign::Left);
    // At 0.75 the 12-unit icon is 9 wide and spans -67.5 to -58.5, which just clears the start of
    // the number at -58.
    L::AddImage(top, "CoinIcon", -63.0f, -18.0f, "Sprites/Ui/icon12x12", 0)->GetNode()->SetLocalScale(0.75f, 0.75f);
    info->TXT_PLAY_TIME = L::AddLabel(top, "PlayTime", -68.0f, -28.0f, "", HAlign::Left, L::Rgb(0x9badb7));
    world->INFO_BOARD = info;

    Node* ringNode = L::AddNode(top, "ScoreRing", 0.0f, -22.0f);
    // The track comes before the ring so that it lies underneath. Both need the same scale, 48
    // down to 36 units, or the ring would no longer run along its track.
    L::AddImage(ringNode, "Track", 0.0f, 0.0f, "Sprites/Ui/ring48x48", 1)->GetNode()->SetLocalScale(0.75f, 0.75f);
    engine::Image* ringImg = L::AddImage(ringNode, "Ring", 0.0f, 0.0f, "Sprites/Ui/ring48x48", 0);
    ringImg->GetNode()->SetLocalScale(0.75f, 0.75f);
    auto* ring = ringNode->AddComponent<ScoreProgressRing>();
    ring->IMG_RING = ringImg;
    // Matching the best score makes the ring sparkle.
    ring->KIRAKIRA_RING = ringNode->AddComponent<KirakiraImage>(ringImg, false);
    world->SCORE_PROGRESS_RING = ring;

    auto* option = root->CreateChild("OptionBoard")->AddComponent<OptionBoard>();
    option->INPUT_PANEL_MANAGER = panelManager;
    // The node starts inactive, yet the option button can still open the board: its lambda calls
    // the component straight through the captured pointer. The shop board works the same way.
    option->GetNode()->SetActive(false);
    world->OPTION_BOARD = option;
    L::AddIconButton(top, "BtnOption", 56.0f, -16.0f, BTN_OPTION, [option] { option->BtnOpenOptionBoard(); });

    auto* shop = root->CreateChild("ShopBoard")->AddComponent<ShopBoard>();
    shop->WORLD_MANAGER = world;
    shop->GetNode()->SetActive(false);
    world->SHOP_BOARD = shop;
    engine::Button* shopBtn = L::AddIconButton(top, "BtnShop", 56.0f, -44.0f, BTN_SHOP, [shop] { shop->BtnOpenShopBoard(); });
    world->SHOP_BUTTON = shopBtn->GetNode();
    // The badge overlaps the shop button's upper left corner: the button's left edge is at 56 - 12
    // = 44, and the badge reaches from 36 to 48. It is made after the button so that it lies on
    // top.
    Node* hint = L::AddNode(top, "ShopIntroduction", 42.0f, -36.0f);
    L::AddImage(hint, "Badge", 0.0f, 0.0f, "Sprites/Ui/icon12x12", 8);
    hint->SetActive(false);
    world->SHOP_INTRODUCTION = hint;

    // The throw is relative to the block's own origin, so it sits inside a placed holder.
    Node* adGuardHolder = L::AddNode(top, "AdGuardHolder", 30.0f, -44.0f);
    Node* adGuardNode = L::AddNode(adGuardHolder, "AdGuardBlock", 0.0f, 0.0f);
    L::AddImage(adGuardNode, "Block", 0.0f, 0.0f, "Sprites/Ui/adguard24x24", 0);
    auto* adGuard = adGuardNode->AddComponent<AdGuardBlock>();
    // The number is a child of the block, so it moves along when the block is thrown, and it is
    // added after the picture so that it stays readable on it.
    adGuard->BF_NUM = AddBitmapText(adGuardNode, "Num", 0.0f, 0.0f, BitmapFont::FONT_9X9, "3", BitmapFont::CENTER);
    world->AD_GUARD_BLOCK = adGuard;

    Node* bottom = AddEdgeGroup(root, "BottomAnchor", "Bottom", engine::AnchorGroup::Edge::Bottom);
    manager->BOTTOM_GROUP = bottom;

    // The curtain over the tower and the HUD; presses go through it to the panels.
    engine::Image* curtain = L::AddRect(root, "Curtain", 0.0f, 0.0f, FULL_W, FULL_H, L::PLAIN_BLACK, L::Rgb(0x000000));
    world->IMG_CURTAIN = curtain;

    // The result screen.
    Node* mostTop = AddEdgeGroup(root, "MostTopAnchor", "MostTop", engine::AnchorGroup::Edge::Top);
    manager->MOST_TOP_GROUP = mostTop;
    Node* centre = root->CreateChild("Centre");
    ResultBoard* resultBoard = BuildResultBoard(centre, eng);
    world->RESULT_BOARD = resultBoard;

    Node* mostBottom = AddEdgeGroup(root, "MostBottomAnchor", "MostBottom", engine::AnchorGroup::Edge::Bottom);
    manager->MOST_BOTTOM_GROUP = mostBottom;
    // Four 24-unit buttons in steps of 28 leave gaps of 4 and span -54 to 54, within the canvas
    // width of 144.
    Node* buttons = L::AddNode(mostBottom, "ResultButtons", 0.0f, 52.0f);
    L::AddIconButton(buttons, "BtnRanking", -42.0f, 0.0f, BTN_RANKING, [manager] { manager->BtnRanking(); });
    L::AddIconButton(buttons, "BtnShare", -14.0f, 0.0f, BTN_SHARE, [manager] { manager->BtnShare(); });
    engine::Button* ghostBtn = L::AddIconButton(buttons, "BtnGhost", 14.0f, 0.0f, BTN_GHOST, [manager] { manager->BtnGhost(); });
    L::AddIconButton(buttons, "BtnRetry", 42.0f, 0.0f, BTN_RETRY, [manager] { manager->BtnRetry(); });
    buttons->SetActive(false);
    world->RESULT_BUTTONS = buttons;
    // Passed separately from the row, so this one button can be hidden while the other three are
    // shown.
    world->BTN_RESULT_GHOST = ghostBtn->GetNode();

    Node* adCoinNode = L::AddNode(mostBottom, "BtnAdCoin", 0.0f, 80.0f);
    auto* adCoin = adCoinNode->AddComponent<AdCoinButton>();
    L::AddFrame(adCoinNode, "Frame", 0.0f, 0.0f, 128.0f, 20.0f, 5);
    L::AddImage(adCoinNode, "Video", -54.0f, 0.0f, LayoutUtil::BUTTON_SHEET, BTN_VIDEO)->GetNode()->SetLocalScale(0.5f, 0.5f);
    adCoin->TXT_MESSAGE = L::AddLabel(adCoinNode, "Message", 4.0f, 0.0f, "");
    // Added last so that it lies over the frame, icon and label and the whole board takes the
    // press. As in AddTextButton, the raycast target is a child while the button component sits on
    // the parent, but no target graphic is set.
    engine::Image* adHit = L::AddRect(adCoinNode, "Hit", 0.0f, 0.0f, 128.0f, 20.0f, L::PLAIN_WHITE, L::Rgb(0xffffff, 0.0f));
    adHit->SetRaycastTarget(true);
    adCoinNode->AddComponent<engine::Button>()->SetOnClick([adCoin] { adCoin->BtnAction(); });
    adCoin->INFO_BOARD = info;
    adCoinNode->SetActive(false);
    world->BTN_AD_COIN = adCoin;

    Node* barNode = L::AddNode(mostTop, "RewardResultBar", 0.0f, -60.0f);
    auto* bar = barNode->AddComponent<RewardResultBar>();
    bar->MSG_BOARD = L::AddFrame(barNode, "MsgBoard", 0.0f, 0.0f, 128.0f, 20.0f, 5);
    // The label hangs under the frame, so hiding or moving MSG_BOARD takes the text along.
    bar->TXT_MESSAGE = L::AddLabel(bar->MSG_BOARD, "Message", 0.0f, 0.0f, "");
    barNode->SetActive(false);
    // The ad button and the world share this one bar. The link is made here because the ad button
    // was built before the bar existed.
    adCoin->REWARD_RESULT_BAR = bar;
    world->REWARD_RESULT_BAR = bar;

    auto* ranking = root->CreateChild("RankingBoard")->AddComponent<RankingBoard>();
    ranking->GetNode()->SetActive(false);
    world->RANKING_BOARD = ranking;

    // The two dialogs come last, so their dimming covers the result buttons too.
    Node* dialogs = root->CreateChild("Dialogs");
    world->REVIEW_BOARD = BuildReviewBoard(dialogs, eng);
    GhostBoard* ghost = BuildGhostBoard(dialogs, manager, eng);
    ghost->BTN_GHOST = ghostBtn->GetNode();
    manager->GHOST_BOARD = ghost;

    // Done after the wiring, so that the dump is switched on when the links set above are in
    // place.
    if (engine::App::Options().dumpState) world->EnableStateDump();
    return manager;
}
