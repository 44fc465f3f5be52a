#pragma once

#include <string_view>

namespace engine {

// Keys the game and the automation know. Back is the system back button: Escape on desktop,
// AC_BACK on phones.
enum class Key {
    Unknown,
    Back,
    Space,
    Return,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Count
};

// "back", "escape", "space", "return"/"enter", "backspace", "delete", "tab", "left", "right", "up",
// "down", "home", "end" (case-insensitive); Unknown otherwise.
Key KeyFromName(std::string_view name);

} // namespace engine
