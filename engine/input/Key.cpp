/*
 * Translates a key name by lowering its case and scanning a small fixed table, in which several
 * names may share one Key.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {

Key KeyFromName(std::string_view name) {
    std::string n;
    // The cast matters: tolower is undefined for negative values other than EOF, which bytes above
    // 127 become where char is signed.
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The size has to match the entries. A larger number would leave pairs with a null text, and
    // comparing a string with null is undefined.
    static const std::array<std::pair<const char*, Key>, 14> names{{{"back", Key::Back},
                                                                      {"escape", Key::Back},
                                                                      {"space", Key::Space},
                                                                      {"return", Key::Return},
                                                                      {"enter", Key::Return},
                                                                      {"backspace", Key::Backspace},
                                                                      {"delete", Key::Delete},
                                                                      {"tab", Key::Tab},
                                                                      {"left", Key::Left},
                                                                      {"right", Key::Right},
                                                                      {"up", Key::Up},
                                                                      {"down", Key::Down},
                                                                      {"home", Key::Home},
                                                                      {"end", Key::End}}};
    for (const auto& [text, key] : names) {
        // The whole name must match: "ESCAPE" becomes "escape" and gives Key::Back, while "Esc" or
        // an empty name matches no entry and ends as Unknown.
        if (n == text) return key;
    }
    return Key::Unknown;
}

} // namespace engine
