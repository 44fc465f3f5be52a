#pragma once

// Small helpers of the tests that run the real binaries: the environment and whole files.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The variable's value, or "" when it is not set.
inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// The whole file as text ("" when it cannot be read).
inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
