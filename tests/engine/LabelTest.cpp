/*
 * Checks how a label's text, size, alignment and scale turn into line counts, measurements and
 * draw commands. Measuring calls answer straight after a setter, while a check on drawing needs a
 * Frame() first and then finds the command by the label's node. In a command, src is measured in
 * texture pixels and local in the node's own units, so the two can differ under scaling. The
 * expected numbers rest on glyph widths: at size 8 an ASCII character is 4 wide and a Japanese one
 * 8.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Label.h"

using engine::HAlign;
using engine::Label;
using engine::Node;
using engine::VAlign;

namespace {

class LabelTest : public UiFixture {
protected:
    Label* MakeLabel(const char* text, float size = 8) {
        Node* n = tree.CreateNode("Label");
        return n->AddComponent<Label>(text, size);
    }
    // The draw command of the label's node, or null.
    const engine::DrawCommand* CommandOf(const Label* l) const {
        // The result points into the draw list, so look it up again after each Frame() instead of
        // keeping it.
        for (const auto& c : list.Commands())
            if (c.node == l->GetNode()) return &c;
        return nullptr;
    }
};

} // namespace

TEST_F(LabelTest, AlignmentPlacesTheTextInsideItsRectangle) {
    struct Case {
        HAlign h;
        VAlign v;
        float x;
        float y;
    };
    // Rectangle 40x20 centred on the node; "ab" is 8x8.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, -20, 2},     {HAlign::Center, VAlign::Middle, -4, -4},
        {HAlign::Right, VAlign::Bottom, 12, -10}, {HAlign::Left, VAlign::Bottom, -20, -10},
        {HAlign::Right, VAlign::Top, 12, 2},
    };
    Label* l = MakeLabel("ab");
    l->SetSize(40, 20);
    for (const Case& c : cases) {
        l->SetAlignment(c.h, c.v);
        Frame();
        const engine::DrawCommand* cmd = CommandOf(l);
        ASSERT_NE(cmd, nullptr);
        // local.x and local.y are the lower-left corner, with y pointing up. The rectangle spans
        // -20..20 by -10..10, so Right gives 20 - 8 = 12 and Top gives 10 - 8 = 2.
        EXPECT_FLOAT_EQ(cmd->local.x, c.x);
        EXPECT_FLOAT_EQ(cmd->local.y, c.y);
        EXPECT_FLOAT_EQ(cmd->local.w, 8);
        EXPECT_FLOAT_EQ(cmd->local.h, 8);
        EXPECT_EQ(cmd->src.w, 8);
        EXPECT_FALSE(cmd->raycast);  // captions let presses through
    }
}

TEST_F(LabelTest, CrLfTextGivesLinesAndATallerBlock) {
    Label* l = MakeLabel("{0}F.{1}step\r\n name");
    EXPECT_EQ(l->GetLineCount(), 2);
    EXPECT_FLOAT_EQ(l->GetPreferredHeight(), 16.0f);
    // A CR LF pair counts as one break, the same as a lone LF, so this is three lines. At size 16
    // they stand 3 * 16 = 48 high, and a single digit is 8 wide.
    l->SetText("1\r\n2\n3");
    EXPECT_EQ(l->GetLineCount(), 3);
    l->SetFontSize(16);
    EXPECT_FLOAT_EQ(l->GetPreferredHeight(), 48.0f);
    EXPECT_FLOAT_EQ(l->GetPreferredWidth(), 8.0f);
}

TEST_F(LabelTest, ScaledDownLabelIsRasterisedForItsCanvasSize) {
    // Font size 20 under a 0.4 scale is 8 units on the canvas: the crisp 8-pixel design.
    Label* l = MakeLabel("ランキング", 20);
    l->GetNode()->SetLocalScale(0.4f, 0.4f);
    Frame();
    const engine::DrawCommand* cmd = CommandOf(l);
    ASSERT_NE(cmd, nullptr);
    // Five characters of 8 pixels give the 40x8 source, while local stays in unscaled units: 20
    // high, which the 0.4 scale brings to 8.
    EXPECT_EQ(cmd->src.h, 8);
    EXPECT_EQ(cmd->src.w, 40);
    EXPECT_NEAR(cmd->local.h * 0.4f, 8.0f, 1e-4f);  // on the canvas: 8 units, one per pixel
    EXPECT_NEAR(cmd->local.w * 0.4f, 40.0f, 1e-4f);

    // Unscaled, the same label uses the nearest crisp step (20 / 8 = 2.5 rounds to 3: 24 pixels).
    l->GetNode()->SetLocalScale(1, 1);
    Frame();
    cmd = CommandOf(l);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->src.h, 24);
    EXPECT_FLOAT_EQ(cmd->local.h, 20.0f);
}

TEST_F(LabelTest, ColourChangesKeepTheTextureAndTextChangesReplaceIt) {
    Label* l = MakeLabel("SCORE");
    Frame();
    const engine::Texture* first = NN(CommandOf(l))->texture;
    ASSERT_NE(first, nullptr);

    l->SetColor({1, 0.5f, 0.5f, 1});
    l->SetOpacity(0.25f);
    Frame();
    EXPECT_EQ(NN(CommandOf(l))->texture, first);
    EXPECT_FLOAT_EQ(NN(CommandOf(l))->color.g, 0.5f);
    EXPECT_FLOAT_EQ(NN(CommandOf(l))->color.a, 0.25f);

    l->SetText("SCORE 10");
    Frame();
    // Eight characters of 4 pixels make 32, where "SCORE" alone would be 20, so the width proves
    // the new text was rasterised.
    EXPECT_EQ(NN(CommandOf(l))->src.w, 32);

    // Empty text draws nothing at all.
    l->SetText("");
    Frame();
    EXPECT_EQ(CommandOf(l), nullptr);
}

TEST_F(LabelTest, UnrotatedTextSnapsToWholeCanvasUnits) {
    Label* l = MakeLabel("abc");  // 12 wide, centred: corner at -6
    l->SetHAlign(HAlign::Center);
    l->GetNode()->SetLocalPosition(0.4f, 0.3f);
    Frame();
    const engine::DrawCommand* cmd = CommandOf(l);
    ASSERT_NE(cmd, nullptr);
    // The upper-left corner in canvas space. Without snapping, x would be -6 + 0.4 = -5.6.
    const engine::Vec2 corner = cmd->world.Apply({cmd->local.x, cmd->local.y + cmd->local.h});
    EXPECT_NEAR(corner.x, std::round(corner.x), 1e-4f);
    EXPECT_NEAR(corner.y, std::round(corner.y), 1e-4f);
}

TEST_F(LabelTest, WrappingBreaksAtTheRectangleWidth) {
    Label* l = MakeLabel("まだデータがありません");
    l->SetSize(40, 40);
    EXPECT_EQ(l->GetLineCount(), 1);
    l->SetWrap(true);
    // Eleven characters of 8 units: five fit in 40, giving 5 + 5 + 1, and six fit in 48, giving 6
    // + 5.
    EXPECT_EQ(l->GetLineCount(), 3);
    l->SetSize(48, 40);
    EXPECT_EQ(l->GetLineCount(), 2);
}

TEST_F(LabelTest, CloneDrawsTheSameTextWithItsOwnTexture) {
    Label* l = MakeLabel("1F");
    l->SetColor({1, 0, 0, 1});
    Node* copy = l->GetNode()->Clone();
    ASSERT_NE(copy, nullptr);
    Label* cl = copy->GetComponent<Label>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->GetText(), "1F");
    EXPECT_EQ(cl->GetColor(), l->GetColor());
    Frame();
    ASSERT_NE(CommandOf(cl), nullptr);
    EXPECT_NE(NN(CommandOf(cl))->texture, NN(CommandOf(l))->texture);
}
