/*
 * Writes each log message as one line to stderr, to an optional file and to a short in-memory
 * history. All functions share a single state and lock its mutex, so concurrent calls cannot mix
 * their lines. The history fills even when both outputs are off.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool console = true;
    std::deque<std::string> recent;
};

// Built on first use, so logging also works from other static constructors.
LogState& State() {
    static LogState state;
    return state;
}

constexpr size_t kRecentMax = 256;

} // namespace

void Log::Write(std::string_view message) {
    std::string line(message);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.console) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (s.file != nullptr) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
    // Moves the text away, so this must follow both prints.
    s.recent.push_back(std::move(line));
    if (s.recent.size() > kRecentMax) s.recent.pop_front();
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    // A failed open leaves file null, which turns file output off.
    if (!path.empty()) s.file = std::fopen(path.c_str(), "a");
}

void Log::SetConsole(bool enabled) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.console = enabled;
}

std::string Log::Recent(size_t count) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string out;
    // With 10 lines kept, count 3 starts at 7 and count 20 at 0.
    size_t start = s.recent.size() > count ? s.recent.size() - count : 0;
    for (size_t i = start; i < s.recent.size(); ++i) {
        out += s.recent[i];
        out += '\n';
    }
    return out;
}

void Log::ClearRecent() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recent.clear();
}

} // namespace engine
