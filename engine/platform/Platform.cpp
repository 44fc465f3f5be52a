/*
 * Wraps two system services, language lookup and opening addresses, with an environment variable
 * and a headless flag that bypass the system.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace engine {

std::string Platform::SystemLanguage() {
    std::string lang;
    if (const char* env = std::getenv("CM_LANGUAGE"); env != nullptr && *env != '\0') {
        lang = env;
    } else if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language != nullptr) lang = locales[0].language;
        // SDL hands out the whole locale list as one block, so a single free releases it.
        SDL_free(locales);
    }
    std::string out;
    for (char c : lang) {
        // Cuts region and encoding: "ja_JP.UTF-8" becomes "ja".
        if (c == '_' || c == '-' || c == '.') break;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out.empty() ? "en" : out;
}

bool Platform::OpenURL(const std::string& url) {
    Log::Write("OpenURL: " + url);
    // Reports success, so callers behave as in a normal run.
    if (sHeadless) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Write(std::string("OpenURL failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

} // namespace engine
