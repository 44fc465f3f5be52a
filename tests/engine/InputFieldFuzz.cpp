// Fuzzes a text field with a stream of typed text, IME compositions and editing keys: whatever
// arrives, the text stays valid UTF-8 without control characters, within the limit, and the caret
// stays inside it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/text/Utf8.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

namespace {

void Check(const engine::InputField& f, int limit) {
    const std::string& t = f.GetText();
    if (engine::Utf8::Encode(engine::Utf8::Decode(t)) != t) std::abort();  // valid UTF-8
    for (char32_t c : engine::Utf8::Decode(t))
        if (c < 0x20 || c == 0x7F) std::abort();
    const size_t len = engine::Utf8::Length(t);
    if (limit > 0 && len > static_cast<size_t>(limit)) std::abort();
    if (f.GetCaret() > len) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int limit = data[0] % 12;
    engine::SceneTree tree;
    engine::Node* n = tree.CreateNode("Field");
    auto* field = n->AddComponent<engine::InputField>();
    auto* label = n->CreateChild("Text")->AddComponent<engine::Label>();
    field->SetTextLabel(label);
    field->SetCharacterLimit(limit);
    field->BeginEdit();

    // Records: one op byte, one length byte, then that many bytes of text.
    static const engine::Key kKeys[] = {engine::Key::Backspace, engine::Key::Delete, engine::Key::Left,
                                        engine::Key::Right,     engine::Key::Home,   engine::Key::End,
                                        engine::Key::Return};
    size_t pos = 1;
    while (pos + 1 < size) {
        const std::uint8_t op = data[pos];
        const size_t len = std::min<size_t>(data[pos + 1], size - pos - 2);
        const std::string_view arg(reinterpret_cast<const char*>(data + pos + 2), len);
        pos += 2 + len;
        switch (op % 5) {
        case 0: engine::Input::InjectText(arg); break;
        case 1: engine::Input::InjectEditing(arg, 0, 0); break;
        case 2:
            engine::Input::InjectKey(kKeys[(op / 5) % 7], true);
            engine::Input::InjectKey(kKeys[(op / 5) % 7], false);
            break;
        case 3: field->SetText(std::string(arg)); break;
        case 4: field->BeginEdit(); break;
        }
        Check(*field, limit);
        if (label->GetText() != field->GetDisplayText()) std::abort();
    }
    field->EndEdit();
    engine::Input::Reset();
    return 0;
}
