/*
 * Picks the clock behind Monotonic(): the frame time in fixed-step runs, otherwise steady_clock
 * counted from the first such call.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace engine {

double Time::Monotonic() {
    if (sFixed) return sNow;
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace engine
