#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An automation script: one command per line, "AT <when> <command> [args]".
//   <when>   seconds of game time ("1.5") or a frame number ("f90", frames counted from 0).
//   press <node path>          pointer down on the node's centre, up in the next frame
//   touch <x> <y>              pointer down at a canvas point (units, y up), up in the next frame
//   down <x> <y> / drag <x> <y> / up <x> <y>   the pointer's parts one by one
//   wheel <x> <y> <steps>      mouse wheel over a point (positive scrolls up)
//   key <name>                 key down, up in the next frame (back, space, left, right, up, down,
//                              return, backspace, ...)
//   slider <node path> <value> sets a slider (0..1) as a user would
//   text <utf8 text>           types the rest of the line into the focused text field
//   background / foreground    the app goes to the background / comes back
//   screenshot <file>          writes this frame to a PNG file
//   quit                       ends the run after this frame
// Blank lines and lines starting with '#' are ignored. A command runs in the first frame whose start
// time (or number) reaches <when>; commands due in the same frame run in file order.
struct ScriptCommand {
    bool byFrame = false;
    double seconds = 0.0;
    std::uint64_t frame = 0;
    std::string verb;
    std::vector<std::string> args; // words after the verb ("text" keeps the rest of the line as one)
    int line = 0;
};

class Script {
public:
    // Parses text; on failure returns false and describes the first bad line in error.
    bool Parse(std::string_view text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    const std::vector<ScriptCommand>& Commands() const { return mCommands; }

    // Removes and returns the commands due at the start of frame `frame` (game time `seconds`).
    std::vector<ScriptCommand> TakeDue(std::uint64_t frame, double seconds);
    bool Finished() const { return mCommands.empty(); }

private:
    std::vector<ScriptCommand> mCommands; // pending, in file order
};

} // namespace engine
