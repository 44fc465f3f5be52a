#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/Key.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

using engine::InputField;
using engine::Key;
using engine::Label;
using engine::Node;

namespace {

// A 80x12 field at the origin with a text label and a placeholder as children.
class InputFieldTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Node* n = Box("Field", 80, 12);
        field = n->AddComponent<InputField>();
        field->SetSize(80, 12);
        text = tree.CreateNode("Text", n)->AddComponent<Label>();
        text->SetSize(76, 10);
        placeholder = tree.CreateNode("Placeholder", n)->AddComponent<Label>("名前を入力");
        field->SetTextLabel(text);
        field->SetPlaceholder(placeholder);
        field->AddOnValueChanged([this](const std::string& s) { changes.push_back(s); });
        field->AddOnEndEdit([this](const std::string& s) { ends.push_back(s); });
        Frame();
    }

    void PressKey(engine::Key k) {
        engine::Input::InjectKey(k, true);
        engine::Input::InjectKey(k, false);
    }
    void Type(const char* s) { engine::Input::InjectText(s); }
    void Compose(const char* s) { engine::Input::InjectEditing(s, 0, 0); }

    InputField* field = nullptr;
    Label* text = nullptr;
    Label* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

} // namespace

TEST_F(InputFieldTest, PressStartsEditingAndTypingAppends) {
    Type("x");  // not editing yet: ignored
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(placeholder->IsEnabled());

    Tap({0, 0});
    ASSERT_TRUE(field->IsEditing());
    EXPECT_EQ(engine::Input::TextInputTarget(), field);

    Type("ab");
    Type("c");
    EXPECT_EQ(field->GetText(), "abc");
    EXPECT_EQ(text->GetText(), "abc");
    EXPECT_FALSE(placeholder->IsEnabled());
    PressKey(Key::Backspace);
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc", "ab"}));

    Type("ラ\r\nン\tク");  // control characters never get in
    EXPECT_EQ(field->GetText(), "abランク");
    for (int i = 0; i < 3; ++i) PressKey(Key::Backspace);  // whole characters go
    EXPECT_EQ(field->GetText(), "ab");
    PressKey(Key::Backspace);
    PressKey(Key::Backspace);
    PressKey(Key::Backspace);  // on empty: nothing, no handler
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(placeholder->IsEnabled());
    EXPECT_EQ(changes.size(), 9u);
}

TEST_F(InputFieldTest, ImeCompositionShowsInlineUntilCommitted) {
    Tap({0, 0});
    Type("ID");
    Compose("に");
    EXPECT_EQ(field->GetText(), "ID");
    EXPECT_EQ(field->GetComposition(), "に");
    EXPECT_EQ(text->GetText(), "IDに");
    Compose("にほん");
    EXPECT_EQ(text->GetText(), "IDにほん");
    PressKey(Key::Backspace);  // the IME edits its own composition: the text stays
    EXPECT_EQ(field->GetText(), "ID");

    Compose("");  // composition cancelled
    EXPECT_EQ(text->GetText(), "ID");
    Compose("にほん");
    Type("日本");  // conversion committed
    EXPECT_EQ(field->GetText(), "ID日本");
    EXPECT_EQ(field->GetComposition(), "");
    EXPECT_EQ(text->GetText(), "ID日本");
    EXPECT_EQ(changes, (std::vector<std::string>{"ID", "ID日本"}));

    // While composing an empty field the placeholder is hidden.
    field->SetText("");
    Compose("a");
    EXPECT_FALSE(placeholder->IsEnabled());
}

TEST_F(InputFieldTest, CharacterLimitCountsCodePointsAndCutsWhatDoesNotFit) {
    field->SetCharacterLimit(4);
    Tap({0, 0});
    Type("ab");
    Type("日本語");  // only two fit
    EXPECT_EQ(field->GetText(), "ab日本");
    Type("x");
    EXPECT_EQ(field->GetText(), "ab日本");
    EXPECT_EQ(changes.size(), 2u);
    Compose("ごご");  // a composition may run past the limit while it is shown
    EXPECT_EQ(text->GetText(), "ab日本ごご");
    Type("午後");
    EXPECT_EQ(field->GetText(), "ab日本");
    EXPECT_EQ(text->GetText(), "ab日本");

    field->SetText("abcdefg");  // code sets text within the limit too, silently
    EXPECT_EQ(field->GetText(), "abcd");
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->GetText(), "ab");
    field->SetCharacterLimit(0);
    Type("cdefgh");
    EXPECT_EQ(field->GetText(), "abcdefgh");
}

TEST_F(InputFieldTest, ReturnBackKeyAndOutsidePressEndEditing) {
    struct Case {
        const char* name;
        int how;  // 0 return, 1 back key, 2 press outside
    };
    const Case cases[] = {{"return", 0}, {"back", 1}, {"outside", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ends.clear();
        Tap({0, 0});
        Frame();
        ASSERT_TRUE(field->IsEditing());
        Type("k");
        Compose("ち");
        if (c.how < 2) {
            PressKey(c.how == 0 ? Key::Return : Key::Back);  // the IME's key while composing
            EXPECT_TRUE(field->IsEditing());
            Compose("");
        }
        if (c.how == 0) PressKey(Key::Return);
        if (c.how == 1) PressKey(Key::Back);
        if (c.how == 2) {
            Down({0, 60});
            Frame();
            Up({0, 60});
        }
        EXPECT_FALSE(field->IsEditing());
        EXPECT_EQ(engine::Input::TextInputTarget(), nullptr);
        EXPECT_EQ(field->GetComposition(), "");
        EXPECT_EQ(ends, std::vector<std::string>{field->GetText()});
        Type("z");  // no longer listening
        EXPECT_EQ(field->GetText().back(), 'k');
    }

    // A press on the field itself keeps editing.
    Tap({0, 0});
    Frame();
    Down({10, 2});
    Frame();
    Up({10, 2});
    EXPECT_TRUE(field->IsEditing());

    // Hiding the field stops editing without an end-edit.
    ends.clear();
    field->GetNode()->SetActive(false);
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(engine::Input::TextInputTarget(), nullptr);
    EXPECT_TRUE(ends.empty());
}

TEST_F(InputFieldTest, CaretBlinksAndSitsAfterTheText) {
    Tap({0, 0});
    Type("ab");
    Frame();
    EXPECT_TRUE(field->IsCaretVisible());
    // The caret is the last command; it starts where the 8-unit-wide "ab" ends.
    const auto& caret = list.Commands().back();
    EXPECT_EQ(caret.texture, nullptr);
    EXPECT_FLOAT_EQ(caret.local.x, text->GetTextRect().x + 8.0f);
    EXPECT_FLOAT_EQ(caret.local.w, 1.0f);

    for (int i = 0; i < 30; ++i) Frame();  // half a second
    EXPECT_FALSE(field->IsCaretVisible());
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(field->IsCaretVisible());
    Type("c");  // typing shows it at once
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_TRUE(field->IsCaretVisible());

    // Composition: underline under the uncommitted part, then the caret after it.
    Compose("に");
    Frame();
    const auto& cmds = list.Commands();
    ASSERT_GE(cmds.size(), 2u);
    const auto& underline = cmds[cmds.size() - 2];
    EXPECT_FLOAT_EQ(underline.local.x, text->GetTextRect().x + 12.0f);
    EXPECT_FLOAT_EQ(underline.local.w, 8.0f);
}

TEST_F(InputFieldTest, CaretKeysMoveWhereTypingAndDeletingHappen) {
    Tap({0, 0});
    Type("ナイト");
    EXPECT_EQ(field->GetCaret(), 3u);
    PressKey(Key::Left);
    PressKey(Key::Left);
    Type("ー");
    EXPECT_EQ(field->GetText(), "ナーイト");
    EXPECT_EQ(field->GetCaret(), 2u);

    Compose("き");  // the composition shows at the caret, and keys are the IME's meanwhile
    EXPECT_EQ(text->GetText(), "ナーきイト");
    PressKey(Key::Home);
    EXPECT_EQ(field->GetCaret(), 2u);
    Compose("");

    PressKey(Key::Delete);  // the character after the caret
    EXPECT_EQ(field->GetText(), "ナート");
    PressKey(Key::Backspace);  // the one before it
    EXPECT_EQ(field->GetText(), "ナト");
    EXPECT_EQ(field->GetCaret(), 1u);

    PressKey(Key::Home);
    PressKey(Key::Backspace);  // nothing before the start
    PressKey(Key::Left);
    EXPECT_EQ(field->GetCaret(), 0u);
    PressKey(Key::End);
    PressKey(Key::Delete);  // nothing after the end
    PressKey(Key::Right);
    EXPECT_EQ(field->GetCaret(), 2u);
    EXPECT_EQ(field->GetText(), "ナト");

    // The caret is drawn after the characters before it: "ナ" is 8 units wide.
    PressKey(Key::Left);
    Frame();
    EXPECT_FLOAT_EQ(list.Commands().back().local.x, text->GetTextRect().x + 8.0f);

    // Editing again starts at the end.
    PressKey(Key::Return);
    Tap({0, 0});
    EXPECT_EQ(field->GetCaret(), 2u);
}
