/*
 * Small stateless text helpers: reading a whole file, cutting comments, trimming blanks and
 * parsing strict number lists.
 */
#include "TextUtil.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace soundgen {

std::string StripComment(const std::string& line) {
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // A blank or empty string stops here, before the search from the end.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<double> ParseNumbers(const std::string& s) {
    std::istringstream in(s);
    std::vector<double> out;
    std::string tok;
    while (in >> tok) {
        size_t used = 0;
        const double v = std::stod(tok, &used);
        // stod stops at the first character it cannot use: "1.5x" yields 1.5 with 3 of 4
        // characters used, and is refused here.
        if (used != tok.size()) throw std::invalid_argument("not a number: " + tok);
        out.push_back(v);
    }
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

} // namespace soundgen
