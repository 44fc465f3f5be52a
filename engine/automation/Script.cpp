/*
 * Reads a text script of timed commands and hands them out as their time or frame arrives. Parse()
 * checks every line against the verb table and stores the commands in file order; LoadFile() feeds
 * it a whole file. TakeDue() is then called with the current frame and time, and removes what it
 * returns, so a command is delivered once.
 */
#include "engine/automation/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {
namespace {

// Strips a carriage return only at the end, which lets files with Windows line ends parse.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Cuts the first word off s and returns it; an empty result means the line is used up. The view
// points into the caller's text.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    std::string_view w = s.substr(0, end);
    s.remove_prefix(end);
    return w;
}

// The whole word must be one finite number: "5px", "nan" and "1e999" all fail.
bool IsNumber(const std::string& w) {
    if (w.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(w.c_str(), &end);
    return end == w.c_str() + w.size() && errno == 0 && std::isfinite(v);
}

// Argument shapes: 'n' number, 'w' word, 's' rest of line, 'k' key-like word.
const std::map<std::string, std::string, std::less<>>& Verbs() {
    // One letter per argument, in order, so "slider" takes a word and then a number. Parse()
    // accepts only the verbs listed here.
    static const std::map<std::string, std::string, std::less<>> verbs{
        {"press", "w"},       {"touch", "nn"},      {"down", "nn"},   {"up", "nn"},     {"drag", "nn"},
        {"wheel", "nnn"},     {"key", "w"},         {"slider", "wn"}, {"text", "s"},    {"background", ""},
        {"foreground", ""},   {"screenshot", "w"},  {"quit", ""}};
    return verbs;
}

} // namespace

// All or nothing: earlier commands are dropped at the start, and an error on any line leaves the
// list empty.
bool Script::Parse(std::string_view text, std::string& error) {
    mCommands.clear();
    int lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        line = Trim(line);
        // A '#' opens a comment only at the start of a line; after a complete command it is
        // reported as unexpected text.
        if (line.empty() || line.front() == '#') continue;

        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            mCommands.clear();
            return false;
        };
        std::string_view rest = line;
        if (NextWord(rest) != "AT") return fail("expected 'AT <time> <command>'");
        ScriptCommand cmd;
        cmd.line = lineNo;
        const std::string when(NextWord(rest));
        if (!when.empty() && (when[0] == 'f' || when[0] == 'F')) {
            const std::string digits = when.substr(1);
            // "f120" means frame 120. The limit of 12 digits keeps std::stoull below from
            // overflowing.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 12) {
                return fail("bad frame number '" + when + "'");
            }
            cmd.byFrame = true;
            cmd.frame = std::stoull(digits);
        } else {
            // A missing time also ends up here, since IsNumber() rejects an empty word.
            if (!IsNumber(when) || std::strtod(when.c_str(), nullptr) < 0.0) return fail("bad time '" + when + "'");
            cmd.seconds = std::strtod(when.c_str(), nullptr);
        }
        cmd.verb = std::string(NextWord(rest));
        auto it = Verbs().find(cmd.verb);
        if (it == Verbs().end()) return fail("unknown command '" + cmd.verb + "'");
        for (char shape : it->second) {
            // Takes the rest of the line as one argument, inner spaces included.
            if (shape == 's') {
                const std::string_view all = Trim(rest);
                if (all.empty()) return fail(cmd.verb + " needs text");
                cmd.args.emplace_back(all);
                rest = {};
                break;
            }
            const std::string w(NextWord(rest));
            if (w.empty()) return fail(cmd.verb + " needs more arguments");
            // Numbers are only checked here and stay stored as text.
            if (shape == 'n' && !IsNumber(w)) return fail("'" + w + "' is not a number");
            cmd.args.push_back(w);
        }
        if (!Trim(rest).empty()) return fail("unexpected '" + std::string(Trim(rest)) + "'");
        mCommands.push_back(std::move(cmd));
    }
    error.clear();
    return true;
}

// If the file cannot be opened, Parse() is not reached and the commands already loaded stay.
bool Script::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

std::vector<ScriptCommand> Script::TakeDue(std::uint64_t frame, double seconds) {
    // Mixed frame and time commands: scan all pending ones in file order and take what is due.
    std::vector<ScriptCommand> due;
    std::vector<ScriptCommand> keep;
    for (const ScriptCommand& c : mCommands) {
        // Comparing with >= still catches a command whose frame was skipped. The 1e-9 absorbs
        // rounding in summed time: ten steps of 0.1 add up to slightly less than 1, yet a command
        // at 1 is due.
        const bool isDue = c.byFrame ? frame >= c.frame : seconds + 1e-9 >= c.seconds;
        if (isDue) {
            // Due commands keep file order, not time order: if "AT 2" stands above "AT 1" and both
            // are due, the first is returned first.
            due.push_back(c);
        } else {
            keep.push_back(c);
        }
    }
    mCommands = std::move(keep);
    return due;
}

} // namespace engine
