#pragma once

#include "engine/input/Key.h"

#include <string_view>

namespace engine {

// The receiver of text input while it is started (Input::StartTextInput). UTF-8 throughout.
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    // Committed text (a typed character, an IME conversion, a script's "text" command).
    virtual void OnTextInput(std::string_view utf8) = 0;
    // The IME's composition in progress (empty when it ends); start/length select within it.
    virtual void OnTextEditing(std::string_view /*composition*/, int /*start*/, int /*length*/) {}
    // Editing keys while text input is on: Backspace, Delete, Return, Left, Right, Home, End, Back.
    virtual void OnTextKey(Key /*key*/) {}
};

} // namespace engine
