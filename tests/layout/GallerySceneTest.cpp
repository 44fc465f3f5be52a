// The gallery scene built in a test tree: its pages, every weapon on every armour, page turning
// and the monsters' pose cycle.
#include <gtest/gtest.h>

#include "../support/NonNull.h"
#include "../support/GameResources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/ArmorId.h"
#include "data/WeaponId.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"
#include "engine/ui/Button.h"
#include "layout/GalleryScene.h"
#include "text/BitmapFont.h"
#include "text/OtherSpriteMaster.h"
#include "text/UnitSpriteMaster.h"

using engine::Image;
using engine::Node;

namespace {


// Holds a gallery scene whose frames the tests run by hand. Input is static and outlives a test,
// so it is reset before the scene is built and again afterwards; otherwise a key could leak into
// the next test.
class GallerySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseResources(CM_RESOURCE_DIR);
        engine::Input::Reset();
        GalleryScene::Build(tree);
        // A frame of zero length runs the first update without moving the pose clock.
        Frame(0.0f);
    }
    void TearDown() override { engine::Input::Reset(); }

    // Input is opened before the update that reads it, and destroyed nodes are flushed after it,
    // so a test looks at the tree as it stands at the end of the frame.
    void Frame(float dt) {
        engine::Input::BeginFrame();
        tree.Update(dt);
        tree.FlushDestroyed();
    }
    // A key goes down in one frame and up in the next, as the App feeds it.
    void Key(engine::Key key) {
        // Each half opens its own frame before injecting, so the update sees the event as new. The
        // release lets a second call with the same key count as another press, and the zero time
        // step keeps paging from advancing the poses.
        for (bool down : {true, false}) {
            engine::Input::BeginFrame();
            engine::Input::InjectKey(key, down);
            tree.Update(0.0f);
        }
    }

    // Lists the pages in child order, so an index here is a page number counted from 0. The tree
    // keeps ownership of the nodes.
    std::vector<Node*> Pages() const {
        Node* pages = NN(tree.Find("Canvas/Pages"));
        std::vector<Node*> out;
        for (size_t i = 0; i < pages->GetChildCount(); ++i) out.push_back(pages->GetChild(i));
        return out;
    }
    // Gives the index of the page switched on, or -1 if there is none. A second active page is
    // reported as a failure and the last one is returned. The check is an EXPECT because a fatal
    // assertion cannot be used in a function that returns a value.
    int ActivePage() const {
        const auto pages = Pages();
        int active = -1;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (!pages[i]->IsActiveSelf()) continue;
            EXPECT_EQ(active, -1) << "two pages shown";
            active = static_cast<int>(i);
        }
        return active;
    }
    // Stands in for reading the title: the font has one image for each character, so the count is
    // compared with the length of the text. Two titles of equal length look the same to this
    // check.
    size_t TitleGlyphs() const {
        return NN(NN(tree.Find("Canvas/Top/Title"))->GetComponent<BitmapFont>())->mImageList.size();
    }

    engine::SceneTree tree;
};

} // namespace

TEST_F(GallerySceneTest, OnePageShownAtATimeAndTheTitleFollows) {
    const std::vector<std::string> titles = GalleryScene::PageTitles();
    ASSERT_EQ(Pages().size(), titles.size());
    EXPECT_EQ(ActivePage(), 0);
    EXPECT_EQ(TitleGlyphs(), titles[0].size());

    Key(engine::Key::Right);
    EXPECT_EQ(ActivePage(), 1);
    EXPECT_EQ(TitleGlyphs(), titles[1].size());
    Key(engine::Key::Left);
    Key(engine::Key::Left);  // wraps to the last page
    EXPECT_EQ(ActivePage(), static_cast<int>(titles.size()) - 1);
    EXPECT_EQ(TitleGlyphs(), titles.back().size());

    // The keys left the last page showing, so both clicks cross the wrap: Next goes from the last
    // page to 0 and Prev goes back. No frame runs in between, so a click must turn the page at
    // once.
    NN(NN(tree.Find("Canvas/Top/Next"))->GetComponent<engine::Button>())->Click();
    EXPECT_EQ(ActivePage(), 0);
    NN(NN(tree.Find("Canvas/Top/Prev"))->GetComponent<engine::Button>())->Click();
    EXPECT_EQ(ActivePage(), static_cast<int>(titles.size()) - 1);
}

// Turns the sprites on each knight tile back into ids and collects the pairs over all pages,
// hidden ones included.
TEST_F(GallerySceneTest, EveryWeaponOnEveryArmour) {
    std::set<std::pair<int, int>> seen;
    std::vector<engine::Sprite> armours;
    std::vector<engine::Sprite> weapons;
    for (int i = 0; i < ArmorId::NUM; ++i) armours.push_back(UnitSpriteMaster::GetArmorSprite(i));
    for (int i = 0; i < WeaponId::NUM; ++i) weapons.push_back(UnitSpriteMaster::GetWeaponSprite(i));
    // A sprite that is not in the list gives the list's size, which equals NUM, so the ASSERT_LT
    // checks below catch it.
    auto indexOf = [](const std::vector<engine::Sprite>& list, const engine::Sprite& s) {
        return static_cast<int>(std::find(list.begin(), list.end(), s) - list.begin());
    };
    for (Node* page : Pages()) {
        for (size_t i = 0; i < page->GetChildCount(); ++i) {
            Node* knight = page->GetChild(i);
            if (knight->GetName() != "Knight") continue;
            const Image* armour = NN(NN(knight->Find("Armour"))->GetComponent<Image>());
            const Image* weapon = NN(NN(knight->Find("Weapon"))->GetComponent<Image>());
            // The weapon is drawn over the armour, both in the same frame.
            EXPECT_EQ(knight->Find("Armour")->GetSiblingIndex(), 0);
            EXPECT_EQ(knight->Find("Weapon")->GetLocalPosition(), knight->Find("Armour")->GetLocalPosition());
            const int a = indexOf(armours, armour->GetSprite());
            const int w = indexOf(weapons, weapon->GetSprite());
            ASSERT_LT(a, ArmorId::NUM);
            ASSERT_LT(w, WeaponId::NUM);
            // The insert reports false for a pair that was already there, which exposes a repeated
            // tile.
            EXPECT_TRUE(seen.insert({a, w}).second) << "armour " << a << " weapon " << w << " twice";
        }
    }
    // Id 0 is left out on both sides. With no repeats, ids from 1 to NUM - 1 and this count, each
    // pair must appear exactly once: 4 armour ids and 5 weapon ids, for example, would need 3 * 4
    // = 12 tiles.
    EXPECT_EQ(seen.size(), static_cast<size_t>((ArmorId::NUM - 1) * (WeaponId::NUM - 1)));
    for (const auto& [a, w] : seen) {
        EXPECT_GE(a, 1);
        EXPECT_GE(w, 1);
    }
}

TEST_F(GallerySceneTest, MonstersCycleThroughTheirPoses) {
    Node* page = Pages()[0];
    std::vector<Image*> monsters;
    for (size_t i = 0; i < page->GetChildCount(); ++i) {
        if (page->GetChild(i)->GetName() == "Monster") monsters.push_back(NN(page->GetChild(i)->GetComponent<Image>()));
    }
    ASSERT_FALSE(monsters.empty());
    // The drill slime has the most poses; find its tile by its first picture.
    const std::vector<int> drill = GalleryScene::MonsterPoseCells(MonsterId::DRILLSLIME);
    // With only two poses, going forwards and backwards would look the same; three or more make
    // the order visible.
    ASSERT_GT(drill.size(), 2u);
    Image* tile = nullptr;
    for (Image* m : monsters) {
        // Must run before time advances, while the tiles still show their first pose.
        if (m->GetSprite() == UnitSpriteMaster::GetMonsterSprite(drill[0])) tile = m;
    }
    ASSERT_NE(tile, nullptr);
    // Begins at 1 because pose 0 was just matched, and runs one step past the last pose to prove
    // the wrap: three poses are expected as 1, 2, 0.
    for (size_t step = 1; step <= drill.size(); ++step) {
        Frame(GalleryScene::POSE_INTERVAL);
        EXPECT_EQ(tile->GetSprite(), UnitSpriteMaster::GetMonsterSprite(drill[step % drill.size()])) << step;
    }
}

TEST(GalleryPoses, EveryKindCyclesOnlyThroughItsOwnPictures) {
    std::set<int> bases;
    // A sorted set of where each kind's pictures begin. Kinds that share a base become one entry,
    // so the search below finds the next different base and not merely the next id.
    for (int i = MonsterId::MAGMA; i < MonsterId::NUM; ++i) bases.insert(MonsterId::GetBasePicIndex(static_cast<MonsterId::ID>(i)));
    for (int i = MonsterId::MAGMA; i < MonsterId::NUM; ++i) {
        const auto id = static_cast<MonsterId::ID>(i);
        const std::vector<int> cells = GalleryScene::MonsterPoseCells(id);
        ASSERT_FALSE(cells.empty()) << i;
        EXPECT_EQ(cells.front(), MonsterId::GetBasePicIndex(id)) << i;
        // No pose may run into the next kind's pictures.
        const auto next = bases.upper_bound(cells.front());
        // With bases 10, 14 and 20, a kind starting at 10 must end below 14, while the one at 20
        // has no upper bound to check. Comparing the last cell alone is enough as long as the
        // cells are in ascending order.
        if (next != bases.end()) {
            EXPECT_LT(cells.back(), *next) << i;
        }
    }
}

TEST(GalleryPoses, ScreenshotScriptCoversEveryPageInOrder) {
    const char* source = std::getenv("CM_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest, which sets CM_SOURCE_DIR";
    std::ifstream in(std::string(source) + "/docs/gallery/gallery.txt");
    ASSERT_TRUE(in) << "docs/gallery/gallery.txt";
    // The whole line must match, so other commands in the script are passed over. The groups take
    // the two-digit page number and the slug.
    const std::regex shot(R"(^AT f\d+ screenshot docs/gallery/(\d\d)-([a-z0-9-]+)\.png$)");
    std::vector<std::string> slugs;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // A picture counts only if its number is the next one due: after two slugs, only 03 is
        // taken. A gap or a wrong order leaves the list short and fails the size check.
        if (std::regex_match(line, m, shot) && std::stoi(m[1]) == static_cast<int>(slugs.size()) + 1) slugs.push_back(m[2]);
    }
    const std::vector<std::string> titles = GalleryScene::PageTitles();
    ASSERT_EQ(slugs.size(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        // Builds the file name from the title: letters and digits in lower case, each run of other
        // characters as one dash, and no dash at the start. "Ice & Fire 2" becomes "ice-fire-2"; a
        // title ending in a bracket would keep a dash at its end.
        std::string slug;
        for (char c : titles[i]) {
            // The character functions are undefined for negative values, which a plain char can
            // hold.
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u)) {
                slug += static_cast<char>(std::tolower(u));
            } else if (!slug.empty() && slug.back() != '-') {
                slug += '-';
            }
        }
        EXPECT_EQ(slugs[i], slug) << i;
    }
}
