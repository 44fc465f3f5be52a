#pragma once

#include <string>

namespace engine {

// What the game asks of the operating system.
class Platform {
public:
    // The user's preferred language as a lower-case ISO 639 code ("ja", "en"...), from the system's
    // preferred locales; the environment variable CM_LANGUAGE overrides it (automation). "en" when
    // nothing is known.
    static std::string SystemLanguage();
    static bool IsJapanese() { return SystemLanguage() == "ja"; }

    // Opens an address in the system browser or store. Every request is logged ("OpenURL: ...");
    // in a headless run nothing is opened. Returns false when the system refused.
    static bool OpenURL(const std::string& url);
    static void SetHeadless(bool headless) { sHeadless = headless; }

private:
    static inline bool sHeadless = false;
};

} // namespace engine
