#pragma once

#include <string>
#include <string_view>

namespace engine {

// The debug log: one line per call, to stderr and, once a file is set, appended to that file.
// Line breaks inside a message are turned into spaces so that every entry stays one line.
class Log {
public:
    static void Write(std::string_view message);

    // Appends every later line to this file as well (an empty path stops writing to a file).
    static void SetFile(const std::string& path);

    // Stops writing to stderr (tests that check the log keep the console quiet).
    static void SetConsole(bool enabled);

    // Last lines written, oldest first, for tests and the debug banner. Keeps at most 256.
    static std::string Recent(size_t count);
    static void ClearRecent();
};

} // namespace engine
