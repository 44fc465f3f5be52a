/*
 * Turns the command line into an AppOptions value. Parse resets the result, walks the words from
 * left to right and stops at the first bad one with a message in error, leaving the options read
 * so far in out. Numbers are checked against their limits here, so the code using them can rely on
 * the ranges. An option given twice keeps its last value.
 */
#include "engine/core/AppOptions.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace engine {
namespace {

// Accepts a decimal number only if it fills the whole string and lies in lo..hi: "12x" fails
// because end stops at the x. out is left alone on failure.
bool ToLong(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

} // namespace

const char* AppOptions::Usage() {
    return "usage: cindermount [--headless] [--data-dir DIR] [--seed N] [--fixed-step SECONDS] [--frames N]\n"
           "                   [--script FILE] [--screenshot FILE] [--dump-state] [--scene NAME]\n"
           "                   [--resources DIR] [--window WxH]\n";
}

bool AppOptions::Parse(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    out = AppOptions{};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an option. The next
            // word is taken whatever it looks like: "--seed --headless" fails as a bad number.
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--dump-state") {
            out.dumpState = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only noted; parsing goes on, so a bad option after it still fails.
            out.help = true;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = v;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            long long n = 0;
            if (!ToLong(v, INT_MIN, INT_MAX, n)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
            out.seed = static_cast<int>(n);
        } else if (arg == "--fixed-step") {
            if (!value(v)) return false;
            char* end = nullptr;
            const float f = std::strtof(v.c_str(), &end);
            // strtof also reads "nan" and "inf". The isfinite test is needed for nan, which would
            // slip through both comparisons.
            if (end != v.c_str() + v.size() || !std::isfinite(f) || f <= 0.0f || f > 1.0f) {
                error = "--fixed-step needs seconds in (0, 1], not '" + v + "'";
                return false;
            }
            out.fixedStep = f;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            long long n = 0;
            if (!ToLong(v, 1, LLONG_MAX, n)) {
                error = "--frames needs a positive number, not '" + v + "'";
                return false;
            }
            out.frames = static_cast<std::uint64_t>(n);
        } else if (arg == "--script") {
            if (!value(v)) return false;
            out.script = v;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (arg == "--scene") {
            if (!value(v)) return false;
            out.scene = v;
        } else if (arg == "--resources") {
            if (!value(v)) return false;
            out.resources = v;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            long long w = 0;
            long long h = 0;
            // Splits at the first x: "432x768" gives 432 and 768. "432x" fails because ToLong
            // refuses an empty part.
            if (x == std::string::npos || !ToLong(v.substr(0, x), 64, 8192, w) || !ToLong(v.substr(x + 1), 64, 8192, h)) {
                error = "--window needs WxH in pixels (64..8192), not '" + v + "'";
                return false;
            }
            out.windowWidth = static_cast<int>(w);
            out.windowHeight = static_cast<int>(h);
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

} // namespace engine
