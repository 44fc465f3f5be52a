// The bitmap font: metrics, alignment, the reuse rule of updates, colour and opacity, and the
// characters it has no glyph for.
#include <string>
#include <vector>

#include "TextFixture.h"
#include "engine/core/Color.h"
#include "text/AsciiMaster.h"
#include "text/BitmapFont.h"
#include "text/OtherSpriteMaster.h"

using engine::Color;
using engine::Image;
using engine::Node;

namespace {

// Each font gets a node of its own in the fixture's tree. Xs reads back where the glyphs stand,
// and Glyph looks up the sprite a character should have, so the tests compare with the catalogue
// and hold no sheet positions themselves.
class BitmapFontTest : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        // The scene keeps its glyph template under a hidden holder, as the game's scenes do.
        Node* holder = NN(tree.CreateNode("Templates"));
        // With the holder off, a glyph that stayed under it would be inactive in the hierarchy;
        // the metrics test checks that glyphs are active.
        holder->SetActive(false);
        mTemplate = NN(holder->CreateChild("GlyphTemplate"));
        // Raycasts are on here so that the later check, that no glyph is a raycast target, shows
        // the font turning them off.
        NN(mTemplate->AddComponent<Image>())->SetRaycastTarget(true);
        mTemplate->SetLocalScale(3.0f, 3.0f);  // whatever the template's transform, glyphs get scale 1
        mTemplate->SetLocalRotation(45.0f);
    }

    // With an empty default text the font has no glyphs on return and the test calls InitString
    // itself. With a text the row is already built, in the given alignment.
    BitmapFont* MakeFont(BitmapFont::TYPE type, std::string defaultText = {},
                         BitmapFont::ALIGN align = BitmapFont::LEFT) {
        Node* n = NN(tree.CreateNode("Font"));
        return NN(n->AddComponent<BitmapFont>(mTemplate, type, std::move(defaultText), align));
    }

    // Positions are relative to the font's node, since the glyphs are its direct children, and
    // they come in the order of the text.
    static std::vector<float> Xs(const BitmapFont* f) {
        std::vector<float> xs;
        for (const Image* img : f->mImageList) xs.push_back(img->GetNode()->GetLocalPosition().x);
        return xs;
    }

    // The character is turned into a code index that all three sheets share. The default branch
    // serves FONT_8X9 and also unknown type values, which the font draws from the 8x9 sheet too.
    static engine::Sprite Glyph(BitmapFont::TYPE type, const char* ch) {
        const int index = AsciiMaster::GetCodeIndex(ch);
        switch (type) {
        case BitmapFont::FONT_9X9: return OtherSpriteMaster::GetFont9x9Sprite(index);
        case BitmapFont::FONT_10X12: return OtherSpriteMaster::GetFont10x12Sprite(index);
        default: return OtherSpriteMaster::GetFont8x9Sprite(index);
        }
    }

    // One template shared by the fonts of MakeFont. It lives under the holder and not under a
    // font, so removing glyphs cannot reach it.
    Node* mTemplate = nullptr;
};

} // namespace

TEST_F(BitmapFontTest, CentredOneFInTheTallFont) {
    BitmapFont* f = MakeFont(BitmapFont::FONT_10X12);
    f->InitString("1F", BitmapFont::CENTER);
    ASSERT_EQ(f->mImageList.size(), 2u);
    // A row of n glyphs spans n - 1 advances. With the advance of 7 a centred pair starts at -(2 -
    // 1) * 7 / 2 = -3.5, and the second glyph stands 7 further on, at 3.5.
    EXPECT_EQ(Xs(f), (std::vector<float>{-3.5f, 3.5f}));
    EXPECT_EQ(f->mImageList[0]->GetSprite(), Glyph(BitmapFont::FONT_10X12, "1"));
    EXPECT_EQ(f->mImageList[1]->GetSprite(), Glyph(BitmapFont::FONT_10X12, "F"));
    // If both characters had fallen back to the same glyph, the two checks above would still pass;
    // this one would not.
    EXPECT_NE(f->mImageList[0]->GetSprite(), f->mImageList[1]->GetSprite());
}

TEST_F(BitmapFontTest, MetricsAndAlignmentOfEveryFont) {
    struct Metric {
        BitmapFont::TYPE type;
        float width;
        float height;
        // The step from one glyph to the next, which does not follow from the width: the 9x9 font
        // leaves a gap (12 against 9), while the 8x9 font steps by half its width (4 against 8).
        float advance;
    };
    // An unknown type keeps the creation defaults and draws from the 8x9 sheet.
    const Metric metrics[] = {{BitmapFont::FONT_8X9, 8, 9, 4},
                              {BitmapFont::FONT_9X9, 9, 9, 12},
                              {BitmapFont::FONT_10X12, 10, 12, 7},
                              {static_cast<BitmapFont::TYPE>(7), 8, 10, 7}};
    struct Align {
        BitmapFont::ALIGN align;
        float firstInAdvances;  // first glyph x of a three-glyph row, in advances
    };
    // For three glyphs CENTER moves the start back by (3 - 1) / 2 = 1 advance and RIGHT by 3 - 1 =
    // 2. ZERO and LEFT both start on the origin.
    const Align aligns[] = {{BitmapFont::ZERO, 0}, {BitmapFont::LEFT, 0}, {BitmapFont::CENTER, -1},
                            {BitmapFont::RIGHT, -2}};
    for (const Metric& m : metrics) {
        for (const Align& a : aligns) {
            SCOPED_TRACE(testing::Message() << "type " << m.type << " align " << a.align);
            BitmapFont* f = MakeFont(m.type);
            // The alignment given here replaces the LEFT that MakeFont passed at creation.
            f->InitString("12A", a.align);
            EXPECT_EQ(f->FONT_ALIGN, a.align);
            EXPECT_EQ(f->mIntervalX, m.advance);
            const float first = a.firstInAdvances * m.advance;
            // Exact comparison works because these positions are small whole numbers, which a
            // float holds without rounding.
            EXPECT_EQ(Xs(f), (std::vector<float>{first, first + m.advance, first + 2 * m.advance}));
            for (size_t i = 0; i < 3; ++i) {
                const Image* img = f->mImageList[i];
                const Node* n = img->GetNode();
                EXPECT_EQ(n->GetParent(), f->GetNode());
                EXPECT_TRUE(n->IsActiveInHierarchy());
                EXPECT_EQ(n->GetLocalPosition().y, 0.0f);
                EXPECT_EQ(n->GetLocalScale(), (engine::Vec2{1, 1}));
                EXPECT_EQ(n->GetLocalRotation(), 0.0f);
                EXPECT_EQ(img->GetSize(), (engine::Vec2{m.width, m.height}));
                EXPECT_FALSE(img->IsRaycastTarget());
            }
            // For the unknown type 7, Glyph takes its default branch, so this also checks the
            // fallback to the 8x9 sheet.
            EXPECT_EQ(f->mImageList[2]->GetSprite(), Glyph(m.type, "A"));
        }
    }
}

TEST_F(BitmapFontTest, CharactersWithoutAGlyphAreDrawnAsQuestionMarks) {
    const engine::Sprite question = Glyph(BitmapFont::FONT_9X9, "?");
    // A missing sheet would give an empty sprite for every character, and the comparisons below
    // would then pass without proving anything.
    ASSERT_TRUE(question);
    // The kana takes three bytes in UTF-8 and still has to be looked up as one character.
    for (const char* ch : {"b", "\\", "\n", "`", "あ", "｡"}) {
        EXPECT_EQ(BitmapFont::GetSprite(BitmapFont::FONT_9X9, ch), question) << ch;
    }
    BitmapFont* f = MakeFont(BitmapFont::FONT_9X9);
    f->InitString("ab\\\nd", BitmapFont::LEFT);
    ASSERT_EQ(f->mImageList.size(), 5u);  // one line: the break is a glyph like any other
    EXPECT_EQ(f->mImageList[0]->GetSprite(), Glyph(BitmapFont::FONT_9X9, "a"));
    // Indices 1 to 3 are the b, the backslash and the line break. A dropped character would also
    // move the d away from index 4.
    for (size_t i : {1u, 2u, 3u}) EXPECT_EQ(f->mImageList[i]->GetSprite(), question) << i;
    EXPECT_EQ(f->mImageList[4]->GetSprite(), Glyph(BitmapFont::FONT_9X9, "d"));

    // One UTF-16 unit per glyph: a character outside the BMP takes two; half-width kana one each.
    f->InitString("\xF0\x9F\x98\x80" "ｶﾞ", BitmapFont::LEFT);
    // Two units for the surrogate pair, one for the kana and one for its voiced mark: 2 + 1 + 1 =
    // 4. The mark is not merged with the kana before it.
    ASSERT_EQ(f->mImageList.size(), 4u);
    // Neither half of the pair has a glyph by itself, so one character shows as two question
    // marks.
    EXPECT_EQ(f->mImageList[0]->GetSprite(), question);
    EXPECT_EQ(f->mImageList[1]->GetSprite(), question);
    EXPECT_EQ(f->mImageList[2]->GetSprite(), Glyph(BitmapFont::FONT_9X9, "ｶ"));
    EXPECT_EQ(f->mImageList[3]->GetSprite(), Glyph(BitmapFont::FONT_9X9, "ﾞ"));
}

TEST_F(BitmapFontTest, UpdateOfTheSameLengthSwapsSpritesOnly) {
    BitmapFont* f = MakeFont(BitmapFont::FONT_8X9);
    f->InitString("12", BitmapFont::RIGHT);
    f->SetColor(Color{1, 0, 0, 1});
    f->SetOpacity(0.5f);
    Frame(0.1f);
    // A copy of the pointers, so the comparison after the update is about identity: a new row that
    // merely looks the same would fail it.
    const std::vector<Image*> before = f->mImageList;
    const std::vector<float> xs = Xs(f);

    f->UpdateString("34");
    EXPECT_EQ(f->mImageList, before);
    EXPECT_EQ(Xs(f), xs);
    EXPECT_EQ(f->mImageList[0]->GetSprite(), Glyph(BitmapFont::FONT_8X9, "3"));
    EXPECT_EQ(f->mImageList[1]->GetSprite(), Glyph(BitmapFont::FONT_8X9, "4"));
    for (const Image* img : f->mImageList) {
        EXPECT_FALSE(img->GetNode()->IsDestroying());
        // The alpha of 0.5 comes from SetOpacity, not from the red's own alpha of 1. Swapping the
        // sprites must not reset it.
        EXPECT_EQ(img->GetColor(), (Color{1, 0, 0, 0.5f}));
    }
    Frame(0.1f);
    // Counts the nodes and not the list, so a glyph made by the update and left beside the reused
    // ones would be noticed.
    EXPECT_EQ(LiveChildren(f->GetNode()), 2u);
}

TEST_F(BitmapFontTest, UpdateOfAnotherLengthRebuildsWithTheStoredAlignment) {
    BitmapFont* f = MakeFont(BitmapFont::FONT_10X12);
    f->InitString("12", BitmapFont::RIGHT);
    Frame(0.1f);
    // These pointers stay readable after the rebuild because destroyed nodes are only marked until
    // Frame flushes them. They must not be used after the next Frame.
    const std::vector<Image*> before = f->mImageList;

    // UpdateString takes no alignment, so the rebuild depends on the one InitString stored: three
    // glyphs under RIGHT start at -(3 - 1) * 7 = -14.
    f->UpdateString("123");
    ASSERT_EQ(f->mImageList.size(), 3u);
    for (const Image* old : before) EXPECT_TRUE(old->GetNode()->IsDestroying());
    for (const Image* img : f->mImageList) EXPECT_FALSE(img->GetNode()->IsDestroying());
    EXPECT_EQ(Xs(f), (std::vector<float>{-14, -7, 0}));  // RIGHT: the last glyph on the origin
    EXPECT_EQ(f->FONT_ALIGN, BitmapFont::RIGHT);
    EXPECT_EQ(f->mImageList[2]->GetSprite(), Glyph(BitmapFont::FONT_10X12, "3"));
    Frame(0.1f);
    EXPECT_EQ(LiveChildren(f->GetNode()), 3u);

    // An empty string removes every glyph, and the next text rebuilds again.
    f->UpdateString("");
    // The list is empty at once, before the flush in the next Frame removes the nodes.
    EXPECT_TRUE(f->mImageList.empty());
    Frame(0.1f);
    EXPECT_EQ(LiveChildren(f->GetNode()), 0u);
    f->UpdateString("7");
    // A single glyph needs no shift under RIGHT, -(1 - 1) * 7 = 0, so this shows the rebuild but
    // says nothing about the alignment.
    EXPECT_EQ(Xs(f), (std::vector<float>{0}));
}

TEST_F(BitmapFontTest, OpacityAndColourRules) {
    BitmapFont* f = MakeFont(BitmapFont::FONT_8X9);
    // SetOpacity has not been called yet, so the first two colour checks run with the full opacity
    // a new font starts with.
    f->InitString("99", BitmapFont::CENTER);

    // With full opacity the colour's own alpha does not reach the glyphs already there...
    f->SetColor(Color{0.2f, 0.4f, 0.6f, 0.2f});
    for (const Image* img : f->mImageList) EXPECT_EQ(img->GetColor(), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    // ...but a rebuild uses it, since the opacity is not below 1.
    f->InitString("999", BitmapFont::CENTER);
    for (const Image* img : f->mImageList) EXPECT_EQ(img->GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.2f}));
    // The opacity wins over any colour alpha, now and in later rebuilds and colour changes.
    f->SetOpacity(0.5f);
    for (const Image* img : f->mImageList) EXPECT_EQ(img->GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    f->InitString("12", BitmapFont::CENTER);
    for (const Image* img : f->mImageList) EXPECT_EQ(img->GetColor(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    f->SetColor(Color{1, 1, 0, 1});
    for (const Image* img : f->mImageList) EXPECT_EQ(img->GetColor(), (Color{1, 1, 0, 0.5f}));
    // The stored colour keeps its own alpha of 1 and the opacity is kept beside it. Only the
    // glyphs get the two combined.
    EXPECT_EQ(f->mColor, (Color{1, 1, 0, 1}));
    EXPECT_EQ(f->mOpacity, 0.5f);
}

TEST_F(BitmapFontTest, DefaultTextShowsAtCreationAndTheTemplateSurvivesRebuilds) {
    BitmapFont* f = MakeFont(BitmapFont::FONT_9X9, "10", BitmapFont::CENTER);
    ASSERT_EQ(f->mImageList.size(), 2u);
    EXPECT_TRUE(f->mInitFlg);
    // Two glyphs with the advance of 12 start at -(2 - 1) * 12 / 2 = -6.
    EXPECT_EQ(Xs(f), (std::vector<float>{-6, 6}));

    // No default text: nothing is built and the metrics wait for the first InitString.
    BitmapFont* empty = MakeFont(BitmapFont::FONT_9X9);
    EXPECT_TRUE(empty->mImageList.empty());
    EXPECT_FALSE(empty->mInitFlg);
    // 7 is the creation default, the same one the unknown type keeps. The 9x9 font's own 12 is set
    // when a text is built.
    EXPECT_EQ(empty->mIntervalX, 7.0f);

    // A template kept under the font itself is not destroyed with the glyphs.
    Node* own = NN(tree.CreateNode("OwnTemplateFont"));
    Node* tmpl = NN(own->CreateChild("Tmpl"));
    tmpl->AddComponent<Image>();
    tmpl->SetActive(false);
    auto* g = NN(own->AddComponent<BitmapFont>(tmpl, BitmapFont::FONT_8X9, "12"));
    // Three glyphs in place of two force a rebuild. Removing every child of the font node, instead
    // of just the listed glyphs, would take the template along.
    g->UpdateString("345");
    Frame(0.1f);
    EXPECT_FALSE(tmpl->IsDestroying());
    // Three new glyphs and the template; the two old glyphs have been flushed.
    EXPECT_EQ(LiveChildren(own), 4u);
    EXPECT_FALSE(tmpl->IsActiveSelf());
    // The template is off, so the font has to switch on what it makes from it.
    for (const Image* img : g->mImageList) EXPECT_TRUE(img->GetNode()->IsActiveInHierarchy());
}

TEST_F(BitmapFontTest, ClonedFontOwnsItsCopiedGlyphs) {
    BitmapFont* f = MakeFont(BitmapFont::FONT_8X9);
    f->InitString("42", BitmapFont::LEFT);
    // The copied component has to refer to the copied glyphs. A list taken over unchanged would
    // still point at the children of the first font.
    Node* copy = NN(f->GetNode()->Clone());
    auto* g = NN(copy->GetComponent<BitmapFont>());
    ASSERT_EQ(g->mImageList.size(), 2u);
    for (const Image* img : g->mImageList) EXPECT_EQ(img->GetNode()->GetParent(), copy);
    EXPECT_EQ(g->TEMPLATE_IMAGE_OBJECT, mTemplate);  // outside the clone: shared

    // Same length, so the existing images are reused and written to. If the clone still listed the
    // original's glyphs, the 4 of the first font would turn into a 7.
    g->UpdateString("77");
    EXPECT_EQ(f->mImageList[0]->GetSprite(), Glyph(BitmapFont::FONT_8X9, "4"));
    EXPECT_EQ(g->mImageList[0]->GetSprite(), Glyph(BitmapFont::FONT_8X9, "7"));
}

TEST_F(BitmapFontTest, WithoutATemplateGlyphsAreStillMade) {
    Node* n = NN(tree.CreateNode("Bare"));
    // A null template is allowed. Sprite and size come from the font type, so the glyph looks the
    // same as one made with a template.
    auto* f = NN(n->AddComponent<BitmapFont>(nullptr, BitmapFont::FONT_10X12, "5"));
    ASSERT_EQ(f->mImageList.size(), 1u);
    EXPECT_EQ(f->mImageList[0]->GetSprite(), Glyph(BitmapFont::FONT_10X12, "5"));
    EXPECT_EQ(f->mImageList[0]->GetSize(), (engine::Vec2{10, 12}));
}
